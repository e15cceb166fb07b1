#include "VLUniDiffWholeLines.h"

#include <algorithm>
#include <vector>

namespace {

// A change as half-open ranges of both texts.
struct Change
{
    qsizetype beginA = 0;
    qsizetype endA = 0;
    qsizetype beginB = 0;
    qsizetype endB = 0;
};

// The changes of the list, those with no equal text between them joined.
std::vector<Change> changesOf(const VLTextDiffList &diffs)
{
    std::vector<Change> changes;
    for (const VLTextDiff &diff : diffs) {
        if (diff.type() == VLTextDiffTypeEqual)
            continue;
        const VLRange a = diff.rangeA();
        const VLRange b = diff.rangeB();
        const Change change{qsizetype(a.location), qsizetype(a.end()), qsizetype(b.location), qsizetype(b.end())};
        if (!changes.empty() && change.beginA <= changes.back().endA && change.beginB <= changes.back().endB) {
            changes.back().endA = std::max(changes.back().endA, change.endA);
            changes.back().endB = std::max(changes.back().endB, change.endB);
            continue;
        }
        changes.push_back(change);
    }
    return changes;
}

} // namespace

VLTextDiffList VLUniDiffWholeLineChanges(const VLTextDiffList &diffs, const QString &stringA, const QString &stringB)
{
    const std::vector<Change> changes = changesOf(diffs);
    std::vector<Change> widened;
    widened.reserve(changes.size());
    // The text between two changes is the same on both sides, so a line
    // feed found in A's share of it stands at the same distance in B's. Each
    // stretch of equal text is searched once, forwards and backwards, so a
    // one-line text of megabytes with thousands of changes costs its length.
    qsizetype nextLineFeed = -1;
    for (std::size_t index = 0; index < changes.size(); ++index) {
        Change change = changes[index];
        const qsizetype equalBegin = widened.empty() ? 0 : widened.back().endA;
        qsizetype lineStart = change.beginA;
        // The change before ends after a line feed on both sides.
        while (lineStart > equalBegin && stringA.at(lineStart - 1) != u'\n')
            --lineStart;
        change.beginB -= change.beginA - lineStart;
        change.beginA = lineStart;
        while (!(change.endA == stringA.size() && change.endB == stringB.size())
               && !(VLUniDiffIsLineStart(stringA, change.endA) && VLUniDiffIsLineStart(stringB, change.endB))) {
            const qsizetype equalEnd = index + 1 < changes.size() ? changes[index + 1].beginA : stringA.size();
            if (nextLineFeed < change.endA && nextLineFeed != -2) {
                nextLineFeed = stringA.indexOf(u'\n', change.endA);
                if (nextLineFeed < 0)
                    nextLineFeed = -2;
            }
            if (nextLineFeed >= 0 && nextLineFeed < equalEnd) {
                const qsizetype distance = nextLineFeed + 1 - change.endA;
                change.endA += distance;
                change.endB += distance;
                break;
            }
            if (index + 1 == changes.size()) {
                change.endA = stringA.size();
                change.endB = stringB.size();
                break;
            }
            // The line runs on into the next change: one change.
            ++index;
            change.endA = changes[index].endA;
            change.endB = changes[index].endB;
        }
        widened.push_back(change);
    }

    VLTextDiffList output;
    output.reserve(qsizetype(widened.size()) * 2);
    for (const Change &change : widened) {
        const VLRange rangeA{VLInteger(change.beginA), VLInteger(change.endA - change.beginA)};
        const VLRange rangeB{VLInteger(change.beginB), VLInteger(change.endB - change.beginB)};
        if (rangeA.length > 0) {
            VLTextDiff deletion = VLTextDiff::diffWithRangeA(rangeA, {rangeB.location, 0}, VLTextDiffTypeDelete);
            deletion.setString(stringA.mid(change.beginA, change.endA - change.beginA));
            output.append(deletion);
        }
        if (rangeB.length > 0) {
            VLTextDiff insertion = VLTextDiff::diffWithRangeA({rangeA.end(), 0}, rangeB, VLTextDiffTypeInsert);
            insertion.setString(stringB.mid(change.beginB, change.endB - change.beginB));
            output.append(insertion);
        }
    }
    return output;
}
