// The bounded search must not change a single result where the shortest
// script stays within its budget, and must still find the edits where it
// does not.
#include "VLBoundedEditScript.h"
#include "VLDiffTokenizer.h"
#include "VLEditCountLowerBound.h"
#include "VLMiddleSnake.h"
#include "VLSESGenerator.h"
#include "VLScriptSearch.h"
#include "VLTextDiffGenerator.h"
#include "VLTextDiffGeneratorAdjusted.h"
#include "VLTextDiffInequalitiesByWordOperation.h"

#include "SESTestSupport.h"
#include "TextDiffTestSupport.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <optional>
#include <random>

using namespace text_diff_test;

namespace {

// A text of distinct lines with a few repeated ones, and B made from it by
// edits every `editEvery` lines: a line replaced, one inserted, one deleted.
TextPair longTextPair(int lineCount, int editEvery, std::uint32_t seed)
{
    std::mt19937 random(seed);
    const auto line = [&](int salt) {
        return std::uniform_int_distribution<int>(0, 9)(random) < 2
            ? QStringLiteral("}")
            : QStringLiteral("    value%1 = compute(%2, %3);").arg(salt).arg(random() % 1000).arg(random() % 1000);
    };
    QStringList linesA, linesB;
    for (int i = 0; i < lineCount; ++i) {
        const QString text = line(i);
        linesA.append(text);
        switch (i % editEvery == editEvery / 2 ? random() % 3 : 3) {
        case 0:
            linesB.append(line(i) + QStringLiteral(" // changed"));
            break;
        case 1:
            linesB.append(line(-i));
            linesB.append(text);
            break;
        case 2:
            break;
        default:
            linesB.append(text);
        }
    }
    return {linesA.join('\n') + '\n', linesB.join('\n') + '\n'};
}

// Real files of this tree that resemble each other (one generator against
// the other, and so on), and real files against an edited copy: a comment
// added to every twentieth line, a run of lines dropped, a block inserted;
// and a word renamed throughout a file.
// Copies of the files as they once were, not the live ones: a pair must not
// change, and leave its budget, when someone edits the engine.
std::vector<TextPair> realTextPairs()
{
    const QDir folder(QStringLiteral(TS_REAL_TEXT_DIR));
    const auto read = [&](const char *name) {
        QFile file(folder.filePath(QString::fromLatin1(name) + QStringLiteral(".txt")));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
        return QString::fromUtf8(file.readAll());
    };
    const std::pair<const char *, const char *> names[] = {
        {"VLTextDiffGenerator.cpp", "VLTextDiffGeneratorAdjusted.cpp"},
        {"VLTextComparisonPair.cpp", "VLTextComparisonTriplet.cpp"},
        {"VLUniqueTokenSplitter.cpp", "VLSESGenerator.cpp"},
    };
    std::vector<TextPair> pairs;
    for (const auto &[a, b] : names)
        pairs.push_back({read(a), read(b)});
    for (const char *name : {"VLTextDiffInequalitiesByWordOperation.cpp", "VLDiffTokenizer.cpp"}) {
        const QString text = read(name);
        QStringList lines = text.split('\n');
        for (qsizetype line = 0; line < lines.size(); line += 20)
            lines[line] += QStringLiteral(" // reviewed");
        lines.remove(lines.size() / 3, 6);
        lines.insert(lines.size() / 2, QStringLiteral("    // A new paragraph\n    int added = 0;\n    ++added;"));
        pairs.push_back({text, lines.join('\n')});
    }
    // A word renamed on every line that holds it: long blocks whose lines all
    // changed, yet share most of their words.
    const QString generator = read("VLTextDiffGenerator.cpp");
    pairs.push_back({generator, QString(generator).replace(QStringLiteral("diff"), QStringLiteral("change"))});
    return pairs;
}

std::vector<TextPair> pairsWithinTheBudget()
{
    std::vector<TextPair> pairs;
    for (std::uint32_t seed = 1; seed <= 60; ++seed)
        pairs.push_back(generatedTextPair(seed));
    pairs.push_back(longTextPair(3000, 10, 1));
    pairs.push_back(longTextPair(20000, 100, 2));
    for (TextPair &pair : realTextPairs())
        pairs.push_back(std::move(pair));
    return pairs;
}

std::string renderResult(const VLTextDiffResult &result)
{
    std::string text;
    for (const VLTextDiffList *diffs : {&result.lineDiffs(), &result.wordDiffs()}) {
        for (const VLTextDiff &diff : *diffs) {
            text += std::to_string(diff.type()) + (diff.isChange() ? "* " : " ")
                + VLStringFromRange(diff.rangeA()).toStdString() + " " + VLStringFromRange(diff.rangeB()).toStdString()
                + "\n";
        }
        text += "--\n";
    }
    for (const auto &pair : result.layoutMarkerPairs()) {
        text += std::to_string(pair->type()) + " " + VLStringFromRange(pair->rawMarkerA().range()).toStdString() + " "
            + VLStringFromRange(pair->rawMarkerB().range()).toStdString() + "\n";
    }
    return text;
}

VLTextDiffResult compare(const GeneratorKind &kind, const TextPair &pair, VLInteger whitespace, bool bounded)
{
    std::unique_ptr<VLTextDiffGenerator> generator = kind.make(nullptr);
    generator->setWhitespaceHandling(whitespace);
    generator->setBoundedSearch(bounded);
    std::optional<VLTextDiffResult> result = generator->differencesBetweenString(pair.stringA, pair.stringB);
    EXPECT_TRUE(result);
    return result ? *result : VLTextDiffResult();
}

// The line tokens of a pair and the outcome of the bounded search over all of them.
VLSESOutcome lineSearchOutcome(const TextPair &pair)
{
    const VLTokenHashResult hash = VLDiffTokenizer().createLineHashForStringA(pair.stringA, {0, pair.stringA.size()},
                                                                              pair.stringB, {0, pair.stringB.size()});
    VLSESGenerator generator(nullptr);
    generator.setBoundedSearch(true);
    VLSESOutcome outcome = VLSESOutcome::Exhausted;
    generator.sesArrayA(hash.infoA.tokenNumbers, {0, hash.infoA.count()}, hash.infoB.tokenNumbers,
                        {0, hash.infoB.count()}, false, &outcome);
    return outcome;
}

// How many lines of B the line differences leave equal to lines of A.
VLInteger equalLinesOfB(const VLTextDiffResult &result, const QString &stringB)
{
    VLInteger inserted = 0;
    for (const VLTextDiff &diff : result.lineDiffs()) {
        if (diff.type() == VLTextDiffTypeInsert)
            inserted += stringB.mid(diff.rangeB().location, diff.rangeB().length).count('\n');
    }
    return stringB.count('\n') - inserted;
}

class BoundedSearch : public testing::TestWithParam<GeneratorKind>
{
};

} // namespace

TEST_P(BoundedSearch, GivesTheSameResultsWhereTheShortestScriptStaysWithinItsBudget)
{
    const std::vector<TextPair> pairs = pairsWithinTheBudget();
    for (std::size_t index = 0; index < pairs.size(); ++index) {
        SCOPED_TRACE(index);
        // The whole texts as one line search stay within the budget. That
        // does not hold every word search of a block within its own, which
        // is why the pairs are fixed texts.
        ASSERT_EQ(lineSearchOutcome(pairs[index]), VLSESOutcome::Shortest);
        for (const VLInteger whitespace : {0, 2}) {
            SCOPED_TRACE(whitespace);
            EXPECT_EQ(renderResult(compare(GetParam(), pairs[index], whitespace, true)),
                      renderResult(compare(GetParam(), pairs[index], whitespace, false)));
        }
    }
}

TEST_P(BoundedSearch, AboveItsBudgetItStillFindsTheEdits)
{
    // The two halves swapped: a shortest script of 40,000 edits, far above the budget.
    const TextPair halves = longTextPair(20000, 1000000, 3);
    const QStringList lines = halves.stringA.split('\n', Qt::SkipEmptyParts);
    const TextPair swapped{halves.stringA, (lines.mid(10000) + lines.mid(0, 10000)).join('\n') + '\n'};
    // Unrelated blocks between lines that both texts share, in the same order.
    QString a, b;
    for (int block = 0; block < 300; ++block) {
        a += QStringLiteral("anchor %1\n").arg(block);
        b += QStringLiteral("anchor %1\n").arg(block);
        for (int line = 0; line < 20; ++line) {
            a += QStringLiteral("a%1.%2\n").arg(block).arg(line);
            b += QStringLiteral("b%1.%2\n").arg(block).arg(line);
        }
    }
    const TextPair anchored{a, b};

    for (const auto &[pair, equalLines] : {std::pair{swapped, 9900}, std::pair{anchored, 300}}) {
        ASSERT_EQ(lineSearchOutcome(pair), VLSESOutcome::Bounded);
        const VLTextDiffResult result = compare(GetParam(), pair, 0, true);
        expectSoundResult(result, pair.stringA, pair.stringB);
        EXPECT_GE(equalLinesOfB(result, pair.stringB), equalLines);
    }
}

INSTANTIATE_TEST_SUITE_P(Generators, BoundedSearch, testing::Values(kLegacyGenerator, kAdjustedGenerator),
                         generatorName);

TEST(BoundedWordSearch, ALongLineWithEditsEverywhereIsStillRefinedWordByWord)
{
    // One line of 40,000 words, every fifth one changed: far too many edits for a shortest script.
    QString a, b;
    for (int word = 0; word < 40000; ++word) {
        a += QStringLiteral("w%1 ").arg(word);
        b += word % 5 == 0 ? QStringLiteral("x%1 ").arg(word) : QStringLiteral("w%1 ").arg(word);
    }
    const TextPair pair{a + '\n', b + '\n'};
    const VLTextDiffResult result = compare(kAdjustedGenerator, pair, 0, true);
    expectSoundResult(result, pair.stringA, pair.stringB);
    qsizetype changedWords = 0;
    for (const VLTextDiff &diff : result.wordDiffs())
        changedWords += diff.type() == VLTextDiffTypeDelete;
    EXPECT_EQ(changedWords, 8000);
}

TEST(VLMiddleSnakeLimits, ACapSplitsStrictlyInsideAndASpentBudgetStops)
{
    ses_test::Tokens a, b;
    for (VLTokenNumber i = 0; i < 400; ++i) {
        a.push_back(i);
        b.push_back(1000 + i);
    }
    VLMiddleSnakeWorkspace workspace;
    const VLMiddleSnake capped = VLMiddleSnakeGenericArray(a, {0, 400}, b, {0, 400}, workspace, nullptr, {nullptr, 16});
    EXPECT_EQ(capped.D, VLMiddleSnakeCapped);
    EXPECT_EQ(capped.x, capped.u);
    EXPECT_GT(capped.x + capped.y, 0);
    EXPECT_LT(capped.x + capped.y, 800);

    std::int64_t workLeft = 100;
    const VLMiddleSnake stopped
        = VLMiddleSnakeGenericArray(a, {0, 400}, b, {0, 400}, workspace, nullptr, {&workLeft, 0});
    EXPECT_EQ(stopped.D, VLMiddleSnakeOutOfBudget);
    EXPECT_LT(workLeft, 0);
}

TEST(VLEditCountLowerBound, CountsEachNumbersSurplusAndLumpsNumbersAboveTheCount)
{
    const VLTokenNumber blank = VLTokenHashBlankMarker;
    struct Row
    {
        ses_test::Tokens a, b;
        VLInteger edits;
    };
    const Row rows[] = {
        {{}, {}, 0},
        {{1, 2, 3}, {3, 2, 1}, 0},
        {{1, 1, 2}, {2, 3}, 3},
        {{0, 0, 0, 0}, {0}, 3},
        // Numbers at or above the count (4 here) are one number, as blanks are.
        {{blank, 1}, {4, 1}, 0},
        {{blank, blank, 1}, {1}, 2},
        // Surpluses beyond what 16 bits count, on either side.
        {ses_test::Tokens(70000, 2), ses_test::Tokens(3, 2), 69997},
        {ses_test::Tokens(3, 1), ses_test::Tokens(70000, 1), 69997},
    };
    for (const Row &row : rows) {
        EXPECT_EQ(VLEditCountLowerBound(row.a, {0, VLInteger(row.a.size())}, row.b, {0, VLInteger(row.b.size())}, 4),
                  row.edits);
    }
    // Only the ranges count.
    const ses_test::Tokens a{0, 1, 2, 3}, b{3, 2, 9, 9};
    EXPECT_EQ(VLEditCountLowerBound(a, {2, 2}, b, {0, 2}, 10), 0);
}

TEST(VLEditCountLowerBound, NeverExceedsTheShortestScript)
{
    std::mt19937 random(7);
    for (int round = 0; round < 200; ++round) {
        const auto tokens = [&](VLTokenNumber alphabet) {
            ses_test::Tokens t(std::uniform_int_distribution<int>(0, 40)(random));
            for (VLTokenNumber &token : t)
                token = std::uniform_int_distribution<VLTokenNumber>(0, alphabet)(random);
            return t;
        };
        const ses_test::Tokens a = tokens(6 + round % 20), b = tokens(6 + round % 20);
        const VLInteger n = a.size(), m = b.size();
        EXPECT_LE(VLEditCountLowerBound(a, {0, n}, b, {0, m}, 64), ses_test::minimalDistance(a.data(), n, b.data(), m));
    }
}

// Ranges shorter than the numbering are counted by sorting, longer ones
// through a table of every number: both give each number's surplus, with the
// numbers at or above the count lumped together.
TEST(VLEditCountLowerBound, CountsTheSameOnShortAndLongRanges)
{
    std::mt19937 random(11);
    const VLTokenNumber count = 24;
    for (int round = 0; round < 200; ++round) {
        const auto tokens = [&] {
            ses_test::Tokens t(std::uniform_int_distribution<int>(0, 30)(random));
            for (VLTokenNumber &token : t) {
                const VLTokenNumber drawn = std::uniform_int_distribution<VLTokenNumber>(0, count + 3)(random);
                token = drawn > count ? VLTokenHashBlankMarker - (drawn - count) : drawn;
            }
            return t;
        };
        const ses_test::Tokens a = tokens(), b = tokens();
        std::map<VLTokenNumber, std::int64_t> balance;
        for (const VLTokenNumber token : a)
            ++balance[std::min(token, count)];
        for (const VLTokenNumber token : b)
            --balance[std::min(token, count)];
        VLInteger expected = 0;
        for (const auto &[number, surplus] : balance)
            expected += static_cast<VLInteger>(std::abs(surplus));
        EXPECT_EQ(VLEditCountLowerBound(a, {0, VLInteger(a.size())}, b, {0, VLInteger(b.size())}, count), expected);
    }
}

namespace {

// The script and outcome of a bounded search, told the count of the token
// numbers or not.
std::pair<std::string, VLSESOutcome> boundedScript(const ses_test::Tokens &a, const ses_test::Tokens &b,
                                                   VLTokenNumber tokenNumberCount)
{
    VLSESGenerator generator(nullptr);
    generator.setBoundedSearch(true);
    generator.setTokenNumberCount(tokenNumberCount);
    VLSESOutcome outcome = VLSESOutcome::Exhausted;
    const VLTextDiffList diffs
        = generator.sesArrayA(a, {0, VLInteger(a.size())}, b, {0, VLInteger(b.size())}, true, &outcome);
    return {ses_test::render(diffs), outcome};
}

} // namespace

// A bounded search told the token numbers' count skips the shortest-script
// search only where that search would run out of its budget: the scripts
// and outcomes stay the same from ranges whose shortest script is cheap,
// through those just below and above the budget, to unrelated ones.
TEST(VLSESGeneratorTokenCount, SkipsOnlySearchesThatWouldRunOutOfTheirBudget)
{
    std::map<VLSESOutcome, int> outcomes;
    const auto expectSameScript = [&](const ses_test::Tokens &a, const ses_test::Tokens &b, VLTokenNumber count) {
        const auto skipping = boundedScript(a, b, count);
        const auto searching = boundedScript(a, b, 0);
        EXPECT_EQ(skipping, searching);
        ++outcomes[searching.second];
    };
    std::mt19937 random(11);
    for (VLInteger length = 100; length <= 1500; length += 40) {
        for (const VLTokenNumber shared : {0, 20, 60, 100}) {
            SCOPED_TRACE(testing::Message() << length << " tokens, alphabets sharing " << shared);
            // A draws from 0..99, B from a window that overlaps it by `shared` numbers.
            ses_test::Tokens a(length), b(length + length / 7);
            for (VLTokenNumber &token : a)
                token = std::uniform_int_distribution<VLTokenNumber>(0, 99)(random);
            for (VLTokenNumber &token : b)
                token = std::uniform_int_distribution<VLTokenNumber>(100 - shared, 199 - shared)(random);
            if (shared == 100) {
                // Mostly A itself: a cheap script.
                for (VLInteger i = 0; i < length; ++i)
                    b[i] = i % 13 == 0 ? b[i] : a[i];
            }
            expectSameScript(a, b, 200);
        }
    }
    // One token against many distinct ones: the search that comes closest
    // to the least work the count predicts, swept across the budget.
    for (VLInteger length = 500; length <= 800; length += 2) {
        SCOPED_TRACE(testing::Message() << length << " distinct tokens against one");
        ses_test::Tokens a(length);
        for (VLInteger i = 0; i < length; ++i)
            a[i] = i;
        expectSameScript(a, {VLTokenNumber(length)}, length + 1);
    }
    // The table reaches both sides of the budget.
    EXPECT_GT(outcomes[VLSESOutcome::Shortest], 0);
    EXPECT_GT(outcomes[VLSESOutcome::Bounded], 0);
}

// Long ranges whose counted edits come close to the budget run the bounded
// search beside the shortest-script search: the script and the outcome are
// those of the searches one after the other (no count, no bounded search
// beside), whether the shortest script then stays within its budget or not.
TEST(VLSESGeneratorTokenCount, RunsTheBoundedSearchBesideALongSearchWithTheSameResult)
{
    constexpr VLInteger kLength = 40000;
    std::mt19937 random(5);
    ses_test::Tokens a(kLength);
    for (VLTokenNumber &token : a)
        token = std::uniform_int_distribution<VLTokenNumber>(0, 999)(random);
    const VLTokenNumber count = 1000 + kLength;
    // Tokens replaced by new ones, which the count sees, every `replaceEvery`
    // tokens; neighbours swapped, which it does not see, every `swapEvery`.
    const auto edited = [&](VLInteger replaceEvery, VLInteger swapEvery) {
        ses_test::Tokens b = a;
        for (VLInteger i = 0; i + 1 < kLength; ++i) {
            if (i % replaceEvery == 0)
                b[i] = VLTokenNumber(1000 + i);
            else if (i % swapEvery == 0 && b[i] != b[i + 1])
                std::swap(b[i], b[i + 1]);
        }
        return b;
    };
    const struct
    {
        ses_test::Tokens b;
        VLSESOutcome outcome;
    } cases[] = {
        {edited(100, 7), VLSESOutcome::Bounded},
        {edited(50, kLength), VLSESOutcome::Shortest},
    };
    for (const auto &testCase : cases) {
        const auto beside = boundedScript(a, testCase.b, count);
        EXPECT_EQ(beside.second, testCase.outcome);
        EXPECT_EQ(beside, boundedScript(a, testCase.b, 0));
    }
}

// Dense numbers (a block's words) are renumbered through a plain table,
// numbers spread far apart through a hash table: the script is the same.
TEST(VLBoundedEditScript, GivesTheSameScriptForDenseAndSpreadNumbers)
{
    std::mt19937 random(5);
    for (const VLInteger length : {0, 1, 40, 700, 2000}) {
        SCOPED_TRACE(testing::Message() << length << " tokens");
        const auto tokens = [&](VLInteger count) {
            ses_test::Tokens t(count);
            for (VLTokenNumber &token : t) {
                const VLTokenNumber drawn = std::uniform_int_distribution<VLTokenNumber>(0, 40)(random);
                token = drawn == 40 ? VLTokenHashBlankMarker : drawn;
            }
            return t;
        };
        const ses_test::Tokens a = tokens(length), b = tokens(length + length / 5);
        const auto spread = [](ses_test::Tokens t) {
            for (VLTokenNumber &token : t)
                token = token == VLTokenHashBlankMarker ? token : token * 50000017u + 3;
            return t;
        };
        const ses_test::Tokens spreadA = spread(a), spreadB = spread(b);
        const VLRange rangeA{0, VLInteger(a.size())}, rangeB{0, VLInteger(b.size())};
        bool denseExhausted = true, spreadExhausted = true;
        const VLTextDiffList dense = VLBoundedEditScript(a, rangeA, b, rangeB, nullptr, 1 << 24, denseExhausted);
        const VLTextDiffList far
            = VLBoundedEditScript(spreadA, rangeA, spreadB, rangeB, nullptr, 1 << 24, spreadExhausted);
        EXPECT_EQ(ses_test::render(dense), ses_test::render(far));
        EXPECT_FALSE(denseExhausted);
        EXPECT_FALSE(spreadExhausted);
        EXPECT_TRUE(ses_test::scriptRebuildsBothRanges(dense, a, rangeA, b, rangeB));
    }
}

namespace {

// The budgeted search as it runs without giving up early, until a middle
// snake runs out of the budget.
std::optional<std::string> searchSpendingTheWholeBudget(const ses_test::Tokens &a, const ses_test::Tokens &b,
                                                        std::int64_t &workLeft)
{
    const std::optional<VLTextDiffList> diffs = ses_test::searchEveryPartBySnakes(a, b, 0, workLeft);
    if (!diffs)
        return std::nullopt;
    return ses_test::render(*diffs);
}

} // namespace

// A budgeted search gives up once the parts still waiting must spend more
// than is left; it must give up exactly where spending the whole budget
// would fail, and otherwise find the same script with the same work left.
TEST(VLScriptSearch, GivesUpEarlyOnlyWhereTheBudgetWouldRunOut)
{
    std::mt19937 random(29);
    int gaveUpWithBudgetLeft = 0;
    int succeeded = 0;
    for (int round = 0; round < 240; ++round) {
        const auto tokens = [&](int length, int alphabet) {
            ses_test::Tokens t(length);
            for (VLTokenNumber &token : t)
                token = std::uniform_int_distribution<VLTokenNumber>(0, alphabet - 1)(random);
            return t;
        };
        const int alphabet = 2 + round % 9;
        const ses_test::Tokens a = tokens(10 + round % 70, alphabet);
        ses_test::Tokens b = round % 3 == 0 ? a : tokens(10 + (round * 7) % 90, alphabet);
        if (round % 3 == 0) {
            // A with scattered edits: parts of every kind, one-sided ones too.
            for (std::size_t i = round % 5; i < b.size(); i += 4 + round % 6)
                b[i] = alphabet + static_cast<VLTokenNumber>(i % 3);
            b.insert(b.begin() + static_cast<std::ptrdiff_t>(b.size() / 2), {VLTokenNumber(alphabet), 0, 1});
        }
        std::int64_t unlimited = std::int64_t{1} << 40;
        ASSERT_TRUE(searchSpendingTheWholeBudget(a, b, unlimited));
        const std::int64_t spent = (std::int64_t{1} << 40) - unlimited;
        // Coarse steps up to the work the whole search needs, then every
        // budget just below it, where the last snakes decide.
        std::vector<std::int64_t> budgets;
        for (std::int64_t budget = 0; budget < spent - 40; budget += std::max<std::int64_t>(1, spent / 41))
            budgets.push_back(budget);
        for (std::int64_t budget = std::max<std::int64_t>(0, spent - 40); budget <= spent + 1; ++budget)
            budgets.push_back(budget);
        for (const std::int64_t budget : budgets) {
            SCOPED_TRACE(testing::Message() << "round " << round << ", budget " << budget << " of " << spent);
            std::int64_t referenceLeft = budget;
            const std::optional<std::string> reference = searchSpendingTheWholeBudget(a, b, referenceLeft);
            std::int64_t workLeft = budget;
            VLScriptSearch<VLTokenNumber> search(a, b, nullptr, {&workLeft, 0});
            const bool found = search.appendScript({0, VLInteger(a.size())}, {0, VLInteger(b.size())});
            ASSERT_EQ(found, reference.has_value());
            if (found) {
                EXPECT_EQ(ses_test::render(search.takeDiffs()), *reference);
                EXPECT_EQ(workLeft, referenceLeft);
                ++succeeded;
            } else {
                gaveUpWithBudgetLeft += workLeft >= 0;
            }
        }
    }
    // Both ways out are taken, and giving up early often.
    EXPECT_GT(succeeded, 500);
    EXPECT_GT(gaveUpWithBudgetLeft, 3000);
}

namespace {

struct FramedRoute
{
    const char *name;
    VLSESOutcome outcome;
    // The middle of B, made from the middle of A (0, 1, … 999); both ends
    // differ, so that the head and tail are exactly the common ones.
    ses_test::Tokens (*middleB)(const ses_test::Tokens &middleA);
};

} // namespace

// Whichever way a budgeted search finds the script between a common head and
// tail, the head's equality comes first and the tail's last, and the whole
// script tiles both ranges: through the shortest script, through the bounded
// search after the shortest one ran out of its budget (A's middle reversed:
// the same tokens, nothing in order), and through the bounded search alone
// when the token counts already rule the shortest one out.
TEST(VLSESGeneratorTokenCount, FramesEveryRouteWithTheHeadAndTailEqualities)
{
    const FramedRoute routes[] = {
        {"shortest", VLSESOutcome::Shortest,
         [](const ses_test::Tokens &middle) {
             ses_test::Tokens b = middle;
             for (std::size_t i = 0; i < b.size(); i += 97)
                 b[i] += 5000;
             b.back() += 5000;
             return b;
         }},
        {"shortest runs out", VLSESOutcome::Bounded,
         [](const ses_test::Tokens &middle) { return ses_test::Tokens(middle.rbegin(), middle.rend()); }},
        {"counts rule it out", VLSESOutcome::Bounded,
         [](const ses_test::Tokens &middle) {
             ses_test::Tokens b = middle;
             for (VLTokenNumber &token : b)
                 token += 5000;
             return b;
         }},
    };
    const ses_test::Tokens head{7001, 7002, 7003, 7004, 7005};
    const ses_test::Tokens tail{7006, 7007, 7008};
    ses_test::Tokens middleA(1000);
    for (std::size_t i = 0; i < middleA.size(); ++i)
        middleA[i] = static_cast<VLTokenNumber>(i);
    for (const FramedRoute &route : routes) {
        SCOPED_TRACE(route.name);
        const ses_test::Tokens middleB = route.middleB(middleA);
        ses_test::Tokens a = head, b = head;
        a.insert(a.end(), middleA.begin(), middleA.end());
        b.insert(b.end(), middleB.begin(), middleB.end());
        a.insert(a.end(), tail.begin(), tail.end());
        b.insert(b.end(), tail.begin(), tail.end());
        const VLRange rangeA{0, VLInteger(a.size())};
        const VLRange rangeB{0, VLInteger(b.size())};

        VLSESGenerator generator(nullptr);
        generator.setBoundedSearch(true);
        generator.setTokenNumberCount(8000);
        VLSESOutcome outcome = VLSESOutcome::Exhausted;
        const VLTextDiffList diffs = generator.sesArrayA(a, rangeA, b, rangeB, true, &outcome);
        EXPECT_EQ(outcome, route.outcome);
        ASSERT_GE(diffs.size(), 3);
        EXPECT_EQ(ses_test::render({diffs.first()}), "= A0,5 B0,5");
        EXPECT_EQ(ses_test::render({diffs.last()}), "= A1005,3 B1005,3");
        EXPECT_EQ(std::count_if(diffs.begin(), diffs.end(),
                                [](const VLTextDiff &diff) { return diff.type() == VLTextDiffTypeEqual; }),
                  2);
        EXPECT_TRUE(ses_test::scriptRebuildsBothRanges(diffs, a, rangeA, b, rangeB));
    }
}

// Giant ranges whose token counts alone force an eighth of the shortest
// script's budget go to the bounded search without trying the shortest one;
// with fewer counted edits the shortest one is still searched. Unique tokens
// give the bounded search every anchor, so its script is as short either way.
TEST(VLSESGeneratorTokenCount, GiantRangesLikelyOverBudgetTakeTheBoundedSearchAtOnce)
{
    struct Row
    {
        const char *name;
        std::size_t replacedEvery;
        VLSESOutcome outcome;
    };
    // 280,000 elements: a budget of about 18 M, whose eighth 4,000 counted
    // edits pass (about 4 M of work) and 1,000 do not.
    const Row rows[] = {
        {"4,000 counted edits", 70, VLSESOutcome::Bounded},
        {"1,000 counted edits", 280, VLSESOutcome::Shortest},
    };
    constexpr std::size_t kLength = 140000;
    ses_test::Tokens a(kLength);
    for (std::size_t i = 0; i < kLength; ++i)
        a[i] = static_cast<VLTokenNumber>(i);
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        ses_test::Tokens b = a;
        std::size_t replaced = 0;
        for (std::size_t i = row.replacedEvery / 2; i < kLength; i += row.replacedEvery, ++replaced)
            b[i] = static_cast<VLTokenNumber>(2 * kLength + i);
        const VLRange range{0, VLInteger(kLength)};
        VLSESGenerator generator(nullptr);
        generator.setBoundedSearch(true);
        generator.setTokenNumberCount(VLInteger(3 * kLength));
        VLSESOutcome outcome = VLSESOutcome::Exhausted;
        const VLTextDiffList diffs = generator.sesArrayA(a, range, b, range, false, &outcome);
        EXPECT_EQ(outcome, row.outcome);
        EXPECT_TRUE(ses_test::scriptRebuildsBothRanges(diffs, a, range, b, range));
        VLInteger edited = 0;
        for (const VLTextDiff &diff : diffs)
            edited += diff.rangeA().length + diff.rangeB().length;
        EXPECT_EQ(edited, 2 * replaced);
    }
}
