#pragma once

// Helpers shared by the shortest-edit-script tests: lines interned to token
// numbers, the reference edit distance, and a check that a script is a valid
// edit script of its two ranges.

#include "TSCancelableTask.h"
#include "VLMiddleSnake.h"
#include "VLScriptSearch.h"
#include "VLTextDiff.h"
#include "VLTokenHashInfo.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ses_test {

using Tokens = std::vector<VLTokenNumber>;

// Answers isCancelled() with NO until its poll number `cancelAtPoll`, then YES.
class PollCountingTask : public TSCancelableTask
{
public:
    explicit PollCountingTask(int cancelAtPoll)
        : m_cancelAtPoll(cancelAtPoll)
    {
    }

    void cancel() override { m_cancelAtPoll = 0; }
    bool isCancelled() const override { return ++m_polls >= m_cancelAtPoll; }
    int polls() const { return m_polls; }

private:
    int m_cancelAtPoll;
    mutable int m_polls = 0;
};

inline constexpr int kNeverCancels = std::numeric_limits<int>::max();

// Numbers lines in first-seen order, all of one side before the next, as the
// engine's tokenizer does.
class LineInterner
{
public:
    Tokens intern(const QStringList &lines)
    {
        Tokens tokens;
        tokens.reserve(lines.size());
        for (const QString &line : lines) {
            auto found = m_numbers.constFind(line);
            if (found == m_numbers.constEnd())
                found = m_numbers.insert(line, m_numbers.size());
            tokens.push_back(*found);
        }
        return tokens;
    }

private:
    QHash<QString, VLTokenNumber> m_numbers;
};

// One token per character: "pxq" is three tokens, equal letters equal tokens.
inline Tokens tokensOf(std::string_view letters)
{
    return Tokens(letters.begin(), letters.end());
}

// "+ A1,0 B1,1 | = A1,1 B2,1": type, A range, B range of every diff.
inline std::string render(const VLTextDiffList &diffs)
{
    std::string text;
    for (const VLTextDiff &diff : diffs) {
        if (!text.empty())
            text += " | ";
        const char type = diff.type() == VLTextDiffTypeEqual ? '=' : diff.type() == VLTextDiffTypeInsert ? '+' : '-';
        const VLRange a = diff.rangeA();
        const VLRange b = diff.rangeB();
        text += type;
        text += " A" + std::to_string(a.location) + "," + std::to_string(a.length);
        text += " B" + std::to_string(b.location) + "," + std::to_string(b.length);
    }
    return text;
}

// Inserted plus deleted elements.
inline std::int64_t editDistance(const VLTextDiffList &diffs)
{
    std::int64_t distance = 0;
    for (const VLTextDiff &diff : diffs) {
        if (diff.type() == VLTextDiffTypeInsert)
            distance += diff.rangeB().length;
        else if (diff.type() == VLTextDiffTypeDelete)
            distance += diff.rangeA().length;
    }
    return distance;
}

// The least number of inserts and deletes, by the longest common subsequence.
inline std::int64_t minimalDistance(const VLTokenNumber *a, std::int64_t n, const VLTokenNumber *b, std::int64_t m)
{
    std::vector<std::int64_t> row(m + 1, 0);
    for (std::int64_t i = 1; i <= n; ++i) {
        std::int64_t diagonal = 0;
        for (std::int64_t j = 1; j <= m; ++j) {
            const std::int64_t above = row[j];
            row[j] = a[i - 1] == b[j - 1] ? diagonal + 1 : std::max(row[j], row[j - 1]);
            diagonal = above;
        }
    }
    return n + m - 2 * row[m];
}

inline bool stretchesMatch(const Tokens &a, std::int64_t locationA, const Tokens &b, std::int64_t locationB,
                           std::int64_t length)
{
    return std::equal(a.begin() + locationA, a.begin() + locationA + length, b.begin() + locationB);
}

// The diffs, in order, tile both ranges: Equals and Deletes rebuild range A,
// Equals and Inserts rebuild range B, and what lies between two diffs (the
// matches a script without inner Equals leaves out) is equal on both sides.
inline testing::AssertionResult scriptRebuildsBothRanges(const VLTextDiffList &diffs, const Tokens &a, VLRange rangeA,
                                                         const Tokens &b, VLRange rangeB)
{
    std::int64_t cursorA = rangeA.location;
    std::int64_t cursorB = rangeB.location;
    const auto skipMatches = [&](std::int64_t toA, std::int64_t toB) {
        const std::int64_t length = toA - cursorA;
        if (toA > rangeA.end() || toB > rangeB.end())
            return false;
        if (length < 0 || toB - cursorB != length || !stretchesMatch(a, cursorA, b, cursorB, length))
            return false;
        cursorA = toA;
        cursorB = toB;
        return true;
    };
    for (qsizetype index = 0; index < diffs.size(); ++index) {
        const VLTextDiff &diff = diffs[index];
        const VLRange diffA = diff.rangeA();
        const VLRange diffB = diff.rangeB();
        if (!skipMatches(diffA.location, diffB.location))
            return testing::AssertionFailure() << "diff " << index << " does not follow the previous one over a match";
        if (diffA.end() > rangeA.end() || diffB.end() > rangeB.end())
            return testing::AssertionFailure() << "diff " << index << " runs past the end of a range";
        switch (diff.type()) {
        case VLTextDiffTypeEqual:
            if (diffA.length != diffB.length || !stretchesMatch(a, diffA.location, b, diffB.location, diffA.length))
                return testing::AssertionFailure() << "Equal " << index << " covers unequal stretches";
            break;
        case VLTextDiffTypeInsert:
            if (diffA.length != 0 || diffB.length == 0)
                return testing::AssertionFailure() << "Insert " << index << " has an A length or no B length";
            break;
        case VLTextDiffTypeDelete:
            if (diffB.length != 0 || diffA.length == 0)
                return testing::AssertionFailure() << "Delete " << index << " has a B length or no A length";
            break;
        default:
            return testing::AssertionFailure() << "diff " << index << " has type " << diff.type();
        }
        cursorA += diffA.length;
        cursorB += diffB.length;
    }
    if (!skipMatches(rangeA.end(), rangeB.end()))
        return testing::AssertionFailure() << "the script does not end over a match at the ends of both ranges";
    return testing::AssertionSuccess();
}

// The budgeted search as a plain loop over middle snakes: every part is
// stripped and split at its middle snake, the part before the snake first,
// each snake searched with `cap` (0: no cap). No answer once a snake runs
// out of the budget.
inline std::optional<VLTextDiffList> searchEveryPartBySnakes(const Tokens &a, const Tokens &b, std::int64_t cap,
                                                             std::int64_t &workLeft)
{
    VLMiddleSnakeWorkspace workspace;
    VLTextDiffList diffs;
    std::vector<std::pair<VLRange, VLRange>> pending{{{0, VLInteger(a.size())}, {0, VLInteger(b.size())}}};
    while (!pending.empty()) {
        auto [rangeA, rangeB] = pending.back();
        pending.pop_back();
        const VLInteger prefix = VLCommonPrefixLength(a.data(), rangeA, b.data(), rangeB);
        rangeA = {rangeA.location + prefix, rangeA.length - prefix};
        rangeB = {rangeB.location + prefix, rangeB.length - prefix};
        const VLInteger suffix = VLCommonSuffixLength(a.data(), rangeA, b.data(), rangeB);
        rangeA.length -= suffix;
        rangeB.length -= suffix;
        if (rangeA.length == 0 || rangeB.length == 0) {
            if (rangeA.length > 0 || rangeB.length > 0)
                diffs.append(VLTextDiff::diffWithRangeA(
                    rangeA, rangeB, rangeA.length == 0 ? VLTextDiffTypeInsert : VLTextDiffTypeDelete));
            continue;
        }
        const VLMiddleSnake snake
            = VLMiddleSnakeGenericArray(a, rangeA, b, rangeB, workspace, nullptr, {&workLeft, cap});
        if (snake.D == VLMiddleSnakeOutOfBudget)
            return std::nullopt;
        pending.push_back({{snake.u, rangeA.end() - snake.u}, {snake.v, rangeB.end() - snake.v}});
        pending.push_back({{rangeA.location, snake.x - rangeA.location}, {rangeB.location, snake.y - rangeB.location}});
    }
    return diffs;
}

} // namespace ses_test
