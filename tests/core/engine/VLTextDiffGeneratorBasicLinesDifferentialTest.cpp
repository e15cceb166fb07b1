/*
 * Makes random pairs of line texts, turns each into token numbers with occurrence counts, and
 * requires two patience searches to give the same list of diffs. The reference peels equal and
 * one-sided lines off both ends, splits what is left at a line found once on each side, and does
 * the same to both halves. Its decisions rest on counts that describe the current stretch, so each
 * line that is peeled or handed to another half is taken off the table. Fixed seeds let a failing
 * pair come up again.
 */
#include "VLTextDiffGeneratorBasicLines.h"

#include "VLDiffTokenizer.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

// The generator walks its stretches from a work list and keeps counts for one
// stretch at a time. This file checks it against the search in its plain
// recursive form, which copies the whole occurrence table for every left
// half and reads the blank entry's counts as the tokenizer left them.

namespace {

class RecursivePatience
{
public:
    explicit RecursivePatience(const VLTokenHashResult &hash)
        : m_hash(hash)
    {
    }

    VLTextDiffList diffs(VLRange rangeA, VLRange rangeB)
    {
        // A copy, because the search uses up the counts and the caller goes on to use the same
        // hash. The counts are not cut down to the given ranges, so the ranges should be the ones
        // the table was counted over, as they are in the test below.
        std::vector<VLTokenOccurrence> table = m_hash.occurrences;
        return patience(table, rangeA, rangeB);
    }

private:
    using Table = std::vector<VLTokenOccurrence>;

    VLTokenNumber tokenA(VLInteger index) const { return m_hash.infoA.tokenNumbers[index]; }
    VLTokenNumber tokenB(VLInteger index) const { return m_hash.infoB.tokenNumbers[index]; }
    // Blank lines carry a marker in place of their table index, so each access by token goes
    // through here to land on the blank entry.
    VLTokenOccurrence &entry(Table &table, VLTokenNumber token) const
    {
        return table[token == VLTokenHashBlankMarker ? m_hash.blankNumber : token];
    }
    static VLTextDiff diff(VLRange a, VLRange b, VLTextDiffType type) { return VLTextDiff::diffWithRangeA(a, b, type); }

    VLTextDiffList patience(Table &table, VLRange a, VLRange b)
    {
        // Both peeling calls shorten a and b in place, so they have to run before the pivot search
        // even though the trailing diffs are appended after its result.
        VLTextDiffList diffs = leading(table, a, b);
        const VLTextDiffList trailingDiffs = trailing(table, a, b);
        diffs.append(pivot(table, a, b));
        diffs.append(trailingDiffs);
        return diffs;
    }

    VLTextDiffList leading(Table &table, VLRange &a, VLRange &b)
    {
        VLTextDiffList diffs;
        // One round can open the way for another. With A = x y and B = n x y nothing matches at
        // first; n does not occur in A and is peeled as an insert, and the next round finds x y
        // equal. The loop ends after a round that peels nothing.
        for (bool added = true; added;) {
            added = false;
            VLInteger i = 0;
            for (; i < a.length && i < b.length && tokenA(a.location + i) == tokenB(b.location + i); ++i) {
                --entry(table, tokenA(a.location + i)).countA;
                --entry(table, tokenA(a.location + i)).countB;
            }
            if (i > 0) {
                diffs.append(diff({a.location, i}, {b.location, i}, VLTextDiffTypeEqual));
                a = {a.location + i, a.length - i};
                b = {b.location + i, b.length - i};
                added = true;
            }
            // A count of 0 in A means that the line has no partner left in this stretch, so it can
            // be an insert without further search. Blank lines stop the peeling here whatever
            // their count is.
            for (i = 0; i < b.length && tokenB(b.location + i) != VLTokenHashBlankMarker
                 && entry(table, tokenB(b.location + i)).countA == 0;
                 ++i)
                --entry(table, tokenB(b.location + i)).countB;
            if (i > 0) {
                diffs.append(diff({a.location, 0}, {b.location, i}, VLTextDiffTypeInsert));
                b = {b.location + i, b.length - i};
                added = true;
            }
            for (i = 0; i < a.length && tokenA(a.location + i) != VLTokenHashBlankMarker
                 && entry(table, tokenA(a.location + i)).countB == 0;
                 ++i)
                --entry(table, tokenA(a.location + i)).countA;
            if (i > 0) {
                // b has already moved past any insert of this round, so the delete stands after it
                // in B.
                diffs.append(diff({a.location, i}, {b.location, 0}, VLTextDiffTypeDelete));
                a = {a.location + i, a.length - i};
                added = true;
            }
        }
        return diffs;
    }

    // The mirror image of leading(), collected from the end backwards. Deletes are tried before
    // inserts here, so that after the final reversal an insert again comes before the delete
    // beside it.
    VLTextDiffList trailing(Table &table, VLRange &a, VLRange &b)
    {
        VLTextDiffList collected;
        for (bool added = true; added;) {
            added = false;
            VLInteger i = 0;
            for (; i < a.length && i < b.length && tokenA(a.end() - 1 - i) == tokenB(b.end() - 1 - i); ++i) {
                --entry(table, tokenA(a.end() - 1 - i)).countA;
                --entry(table, tokenA(a.end() - 1 - i)).countB;
            }
            if (i > 0) {
                collected.append(diff({a.end() - i, i}, {b.end() - i, i}, VLTextDiffTypeEqual));
                a.length -= i;
                b.length -= i;
                added = true;
            }
            for (i = 0; i < a.length && tokenA(a.end() - 1 - i) != VLTokenHashBlankMarker
                 && entry(table, tokenA(a.end() - 1 - i)).countB == 0;
                 ++i)
                --entry(table, tokenA(a.end() - 1 - i)).countA;
            if (i > 0) {
                // b is still uncut, so the delete stands at the end of an insert peeled next. With
                // b ending at 6 and one inserted line, the delete is at B6 and the insert is B{5,
                // 1}.
                collected.append(diff({a.end() - i, i}, {b.end(), 0}, VLTextDiffTypeDelete));
                a.length -= i;
                added = true;
            }
            for (i = 0; i < b.length && tokenB(b.end() - 1 - i) != VLTokenHashBlankMarker
                 && entry(table, tokenB(b.end() - 1 - i)).countA == 0;
                 ++i)
                --entry(table, tokenB(b.end() - 1 - i)).countB;
            if (i > 0) {
                collected.append(diff({a.end(), 0}, {b.end() - i, i}, VLTextDiffTypeInsert));
                b.length -= i;
                added = true;
            }
        }
        std::reverse(collected.begin(), collected.end());
        return collected;
    }

    VLTextDiffList pivot(Table &table, VLRange a, VLRange b)
    {
        // Marks the lines that occur once in A and once in B within this stretch, before the table
        // is changed below.
        std::vector<bool> unique(m_hash.distinctCount);
        for (VLTokenNumber token = 0; token < m_hash.distinctCount; ++token)
            unique[token] = table[token] == VLTokenOccurrence{1, 1};
        // The size is checked first, so a token number outside the table is not used as an index
        // and counts as not unique.
        const auto isUnique = [&](VLTokenNumber token) { return token < unique.size() && unique[token]; };

        VLRange best{0, 0};
        VLRange run{0, 0};
        for (VLInteger index = a.location; index < a.end(); ++index) {
            if (isUnique(tokenA(index))) {
                if (run.length == 0)
                    run.location = index;
                ++run.length;
            } else {
                // Strictly longer, so of two runs with the same length the earlier one in A is
                // kept. The other search must settle ties the same way or the lists differ.
                if (run.length > best.length)
                    best = run;
                run.length = 0;
            }
        }
        // A run that reaches the end of the stretch has not been compared inside the loop.
        if (run.length > best.length)
            best = run;

        VLInteger pivotA = VLNotFound;
        VLInteger pivotB = VLNotFound;
        // The pivot is the first line of B that belongs to the chosen run, which need not be the
        // run's first line in A. It is unique, so the inner loop can match it at one index at
        // most.
        for (VLInteger index = b.location; index < b.end() && pivotB == VLNotFound; ++index) {
            if (!isUnique(tokenB(index)))
                continue;
            for (VLInteger runIndex = best.location; runIndex < best.end(); ++runIndex) {
                if (tokenA(runIndex) == tokenB(index)) {
                    pivotA = runIndex;
                    pivotB = index;
                }
            }
        }
        // Without a pivot the rest is one insert and one delete, even if some repeated lines occur
        // on both sides. The delete stands at the end of the insert.
        if (pivotB == VLNotFound) {
            VLTextDiffList diffs;
            if (b.length > 0)
                diffs.append(diff({a.location, 0}, b, VLTextDiffTypeInsert));
            if (a.length > 0)
                diffs.append(diff(a, {b.end(), 0}, VLTextDiffTypeDelete));
            return diffs;
        }

        // The pivot belongs to neither half, so its counts go to zero before the table is divided.
        table[tokenA(pivotA)] = {};
        const VLRange leftA{a.location, pivotA - a.location};
        const VLRange leftB{b.location, pivotB - b.location};
        // With a = {4, 6} and the pivot at 6, the left half is {4, 2} and the right half {7, 3}.
        const VLRange rightA{pivotA + 1, a.end() - pivotA - 1};
        const VLRange rightB{pivotB + 1, b.end() - pivotB - 1};
        // The copy must be taken while the table still counts both halves. The right half is then
        // taken off the copy and the left half off the original, which leaves each recursive call
        // with the counts of its own lines.
        Table leftTable = table;
        for (VLInteger index = rightA.location; index < rightA.end(); ++index)
            --entry(leftTable, tokenA(index)).countA;
        for (VLInteger index = rightB.location; index < rightB.end(); ++index)
            --entry(leftTable, tokenB(index)).countB;
        for (VLInteger index = leftA.location; index < leftA.end(); ++index)
            --entry(table, tokenA(index)).countA;
        for (VLInteger index = leftB.location; index < leftB.end(); ++index)
            --entry(table, tokenB(index)).countB;

        VLTextDiffList diffs = patience(leftTable, leftA, leftB);
        diffs.append(diff({pivotA, 1}, {pivotB, 1}, VLTextDiffTypeEqual));
        diffs.append(patience(table, rightA, rightB));
        return diffs;
    }

    // Held by reference, so the hash must outlive this object.
    const VLTokenHashResult &m_hash;
};

// Lines from a vocabulary small enough that some repeat and large enough that
// many are unique; B is A with lines replaced, dropped and added, blocks moved
// and neighbours swapped, so that peeling leaves work for the pivots. Blank,
// whitespace-only and indented lines and mixed terminators give the
// whitespace modes different tokens (and, in mode 1, several blank texts).
class PairMaker
{
public:
    explicit PairMaker(std::uint32_t seed)
        : m_random(seed)
    {
    }

    std::pair<QString, QString> next()
    {
        const int vocabulary = pick(2, 40);
        QStringList linesA;
        for (int count = pick(0, 50); count > 0; --count)
            linesA.append(line(vocabulary));
        QStringList linesB;
        for (const QString &text : std::as_const(linesA)) {
            // Of twelve equally likely draws, 0 drops the line, 1 replaces it, 2 adds one in
            // front, 3 puts it before the previous line, and the other eight keep it, one in six
            // of those with two spaces of indent.
            switch (pick(0, 11)) {
            case 0:
                break;
            case 1:
                linesB.append(line(vocabulary));
                break;
            case 2:
                linesB.append(line(vocabulary));
                linesB.append(text);
                break;
            case 3:
                // The lower bound of 0 covers an empty list, where size - 1 would be -1.
                linesB.insert(std::max<qsizetype>(0, linesB.size() - 1), text);
                break;
            default:
                linesB.append(pick(0, 5) == 0 ? "  " + text : text);
            }
        }
        if (linesB.size() > 2) {
            const qsizetype start = pick(0, linesB.size() - 2);
            // The upper limit keeps the block short of the last line, so something is left to move
            // it past. With 5 lines and start 3 the length can be just 1.
            const qsizetype length = pick(1, linesB.size() - start - 1);
            const QStringList block = linesB.mid(start, length);
            linesB.remove(start, length);
            // Drawn after the removal, so it fits the shortened list; its size is allowed and puts
            // the block at the end.
            const qsizetype target = pick(0, linesB.size());
            for (qsizetype i = 0; i < block.size(); ++i)
                linesB.insert(target + i, block[i]);
        }
        // The braces fix the order of the two calls, and so of their random draws. Line ends are
        // drawn separately for A and B, so a kept line may end in \n on one side and \r\n on the
        // other.
        return {joined(linesA), joined(linesB)};
    }

private:
    int pick(qsizetype low, qsizetype high)
    {
        return std::uniform_int_distribution<int>(int(low), int(high))(m_random);
    }

    QString line(int vocabulary)
    {
        switch (pick(0, 9)) {
        case 0:
            return {};
        case 1:
            return pick(0, 1) ? "  " : "\t";
        default:
            return QString("line %1").arg(pick(1, vocabulary));
        }
    }

    QString joined(const QStringList &lines)
    {
        QString text;
        for (const QString &line : lines)
            text += line + (pick(0, 4) == 0 ? "\r\n" : "\n");
        return text;
    }

    // Shared by all calls of next(), so a pair depends on every draw before it, and a single pair
    // can't be made without first making the earlier ones.
    std::mt19937 m_random;
};

} // namespace

TEST(VLTextDiffGeneratorBasicLinesDifferential, SameDifferencesAsTheRecursiveSearch)
{
    PairMaker maker(20240601);
    for (int index = 0; index < 600; ++index) {
        const auto [stringA, stringB] = maker.next();
        // Takes the modes 0, 1 and 2 in turn, 200 pairs each.
        const VLInteger whitespaceHandling = index % 3;
        SCOPED_TRACE(testing::Message() << "pair " << index << ", whitespace " << whitespaceHandling << "\nA:\n"
                                        << stringA.toStdString() << "B:\n"
                                        << stringB.toStdString());
        VLDiffTokenizer tokenizer;
        tokenizer.setWhitespaceHandling(whitespaceHandling);
        VLTokenHashResult hash
            = tokenizer.createLineHashForStringA(stringA, {0, stringA.size()}, stringB, {0, stringB.size()});
        const VLRange rangeA{0, hash.infoA.count()};
        const VLRange rangeB{0, hash.infoB.count()};
        // The reference works on its own copy of the counts, so running it first leaves the hash
        // as the tokenizer made it for the second search.
        const VLTextDiffList expected = RecursivePatience(hash).diffs(rangeA, rangeB);
        const VLTextDiffList actual
            = VLTextDiffGeneratorBasicLines::patienceLineDiffsForHashResult(hash, rangeA, rangeB);
        // Order and division into diffs have to agree as well, not just the edited lines. The
        // first pair that differs ends the test, with its texts in the trace.
        ASSERT_EQ(actual, expected);
    }
}
