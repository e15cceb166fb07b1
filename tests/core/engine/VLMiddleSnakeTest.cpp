#include "VLMiddleSnake.h"
#include "VLSESGenerator.h"

#include "SESTestSupport.h"

#include <gtest/gtest.h>

#include <random>

#include <algorithm>
#include <string>
#include <vector>

using ses_test::kNeverCancels;
using ses_test::minimalDistance;
using ses_test::PollCountingTask;
using ses_test::Tokens;

namespace {

// Every string over `alphabet` of at most maxLength letters.
std::vector<std::string> allStrings(std::string_view alphabet, int maxLength)
{
    std::vector<std::string> strings{""};
    for (std::size_t begin = 0; begin < strings.size(); ++begin) {
        if (static_cast<int>(strings[begin].size()) == maxLength)
            continue;
        for (const char letter : alphabet)
            strings.push_back(strings[begin] + letter);
    }
    return strings;
}

// Puts a sequence between two guard tokens that match nothing, so that the
// ranges do not start at 0 and nothing outside them may be read as a match.
Tokens guarded(const std::string &letters, VLTokenNumber guard)
{
    Tokens tokens{guard};
    tokens.insert(tokens.end(), letters.begin(), letters.end());
    tokens.push_back(guard + 1);
    return tokens;
}

testing::AssertionResult isMiddleSnakeOfAShortestScript(const VLMiddleSnake &snake, const Tokens &a, VLRange rangeA,
                                                        const Tokens &b, VLRange rangeB)
{
    if (!(rangeA.location <= snake.x && snake.x <= snake.u && snake.u <= rangeA.end()))
        return testing::AssertionFailure() << "x, u outside range A";
    if (!(rangeB.location <= snake.y && snake.y <= snake.v && snake.v <= rangeB.end()))
        return testing::AssertionFailure() << "y, v outside range B";
    if (snake.u - snake.x != snake.v - snake.y || !ses_test::stretchesMatch(a, snake.x, b, snake.y, snake.u - snake.x))
        return testing::AssertionFailure() << "the snake is not a diagonal of matches";
    const std::int64_t whole
        = minimalDistance(a.data() + rangeA.location, rangeA.length, b.data() + rangeB.location, rangeB.length);
    if (snake.D != whole)
        return testing::AssertionFailure() << "D " << snake.D << " but the distance is " << whole;
    const std::int64_t before = minimalDistance(a.data() + rangeA.location, snake.x - rangeA.location,
                                                b.data() + rangeB.location, snake.y - rangeB.location);
    const std::int64_t after
        = minimalDistance(a.data() + snake.u, rangeA.end() - snake.u, b.data() + snake.v, rangeB.end() - snake.v);
    if (before + after != whole)
        return testing::AssertionFailure() << "the snake lies on no shortest path";
    return testing::AssertionSuccess();
}

// The middle snake as the paper writes it, on arrays indexed by diagonal:
// forward from (0, 0) and reverse from (N, M), diagonals in ascending order,
// the forward search first within a step. No budget, no cap. work, when
// given, counts the diagonals visited and the element pairs matched.
VLMiddleSnake papersMiddleSnake(const std::string &a, const std::string &b, std::int64_t *work = nullptr)
{
    std::int64_t visited = 0;
    if (!work)
        work = &visited;
    const std::int64_t N = static_cast<std::int64_t>(a.size());
    const std::int64_t M = static_cast<std::int64_t>(b.size());
    const std::int64_t delta = N - M;
    const bool odd = (delta & 1) != 0;
    // Diagonals from -2(N + M + 1) to 2(N + M + 1), shifted to start at 0:
    // the reverse search's reach beyond delta as much as the forward's.
    const std::int64_t shift = 2 * (N + M + 1);
    std::vector<std::int64_t> forward(2 * shift + 1), reverse(2 * shift + 1);
    const auto f = [&](std::int64_t k) -> std::int64_t & { return forward[k + shift]; };
    const auto r = [&](std::int64_t k) -> std::int64_t & { return reverse[k + shift]; };
    for (std::int64_t d = 0; d <= (N + M + 1) / 2; ++d) {
        for (std::int64_t k = -d; k <= d; k += 2) {
            std::int64_t x = d == 0 ? 0 : k == -d ? f(k + 1) : k == d ? f(k - 1) + 1 : std::max(f(k - 1) + 1, f(k + 1));
            const std::int64_t startX = x, startY = x - k;
            while (x < N && x - k < M && a[x] == b[x - k])
                ++x;
            *work += 1 + x - startX;
            f(k) = x;
            if (odd && d > 0 && k >= delta - (d - 1) && k <= delta + (d - 1) && r(k) <= x)
                return {startX, startY, x, x - k, 2 * d - 1};
        }
        for (std::int64_t k = delta - d; k <= delta + d; k += 2) {
            std::int64_t x = d == 0 ? N
                : k == delta + d    ? r(k - 1)
                : k == delta - d    ? r(k + 1) - 1
                                    : std::min(r(k - 1), r(k + 1) - 1);
            const std::int64_t endX = x, endY = x - k;
            while (x > 0 && x - k > 0 && a[x - 1] == b[x - k - 1])
                --x;
            *work += 1 + endX - x;
            r(k) = x;
            if (!odd && k >= -d && k <= d && x <= f(k))
                return {x, x - k, endX, endY, 2 * d};
        }
    }
    return MiddleSnakeZero;
}

// Which of several shortest splits a search picks decides every script the
// engine reports, so the search must pick the paper's, tie for tie.
TEST(VLMiddleSnake, EveryPairOfSmallSequencesGivesThePapersSnake)
{
    for (const auto &[alphabet, maxLength] : {std::pair{std::string_view("ab"), 6}, {std::string_view("abc"), 4}}) {
        const std::vector<std::string> strings = allStrings(alphabet, maxLength);
        VLMiddleSnakeWorkspace workspace;
        for (const std::string &left : strings) {
            for (const std::string &right : strings) {
                if (left.empty() || right.empty())
                    continue;
                SCOPED_TRACE(left + " / " + right);
                const Tokens a = guarded(left, 1000);
                const Tokens b = guarded(right, 2000);
                const VLMiddleSnake snake
                    = VLMiddleSnakeGenericArray(a, {1, static_cast<VLInteger>(left.size())}, b,
                                                {1, static_cast<VLInteger>(right.size())}, workspace, nullptr);
                const VLMiddleSnake expected = papersMiddleSnake(left, right);
                ASSERT_EQ(snake,
                          (VLMiddleSnake{expected.x + 1, expected.y + 1, expected.u + 1, expected.v + 1, expected.D}));
            }
        }
    }
}

// Long sequences, unrelated or edited copies, over alphabets from two letters
// (snakes everywhere) to many (hardly any): the search settles runs of
// quiet diagonals several at a time, and must still give the paper's snake
// for the same work.
TEST(VLMiddleSnake, LongSequencesGiveThePapersSnakeForTheSameWork)
{
    std::mt19937 random(7);
    VLMiddleSnakeWorkspace workspace;
    for (int round = 0; round < 3000; ++round) {
        const int letters = 2 + round % 40;
        const auto randomString = [&](int length) {
            std::string text(length, 'a');
            for (char &letter : text)
                letter = static_cast<char>('0' + std::uniform_int_distribution<int>(0, letters - 1)(random));
            return text;
        };
        const std::string left = randomString(1 + static_cast<int>(random() % 300));
        std::string right = round % 2 == 0 ? randomString(1 + static_cast<int>(random() % 300)) : left;
        if (round % 2 == 1) {
            for (std::size_t i = random() % 7; i < right.size(); i += 1 + random() % 12)
                right[i] = random() % 3 == 0 ? '~' : right[i] == '0' ? '1' : '0';
            right.insert(random() % right.size(), randomString(static_cast<int>(random() % 9)));
        }
        if (left == right)
            continue;
        SCOPED_TRACE(left + " / " + right);
        const Tokens a = guarded(left, 1000);
        const Tokens b = guarded(right, 2000);
        std::int64_t workLeft = std::int64_t{1} << 40;
        const VLMiddleSnake snake
            = VLMiddleSnakeGenericArray(a, {1, static_cast<VLInteger>(left.size())}, b,
                                        {1, static_cast<VLInteger>(right.size())}, workspace, nullptr, {&workLeft, 0});
        std::int64_t work = 0;
        const VLMiddleSnake expected = papersMiddleSnake(left, right, &work);
        ASSERT_EQ(snake, (VLMiddleSnake{expected.x + 1, expected.y + 1, expected.u + 1, expected.v + 1, expected.D}));
        ASSERT_EQ((std::int64_t{1} << 40) - workLeft, work);
    }
}

// Small alphabets give the most ties and every shape of grid, including the
// diagonals that leave it.
TEST(VLMiddleSnake, EveryPairOfSmallSequencesGivesAShortestSplit)
{
    for (const auto &[alphabet, maxLength] : {std::pair{std::string_view("ab"), 6}, {std::string_view("abc"), 4}}) {
        const std::vector<std::string> strings = allStrings(alphabet, maxLength);
        VLMiddleSnakeWorkspace workspace;
        const VLSESGenerator generator(nullptr);
        for (const std::string &left : strings) {
            for (const std::string &right : strings) {
                SCOPED_TRACE(left + " / " + right);
                const Tokens a = guarded(left, 1000);
                const Tokens b = guarded(right, 2000);
                const VLRange rangeA{1, static_cast<VLInteger>(left.size())};
                const VLRange rangeB{1, static_cast<VLInteger>(right.size())};
                const VLTextDiffList diffs = generator.sesArrayA(a, rangeA, b, rangeB, true);
                ASSERT_TRUE(ses_test::scriptRebuildsBothRanges(diffs, a, rangeA, b, rangeB));
                ASSERT_EQ(ses_test::editDistance(diffs),
                          minimalDistance(a.data() + 1, rangeA.length, b.data() + 1, rangeB.length));
                if (left.empty() || right.empty())
                    continue;
                const VLMiddleSnake snake = VLMiddleSnakeGenericArray(a, rangeA, b, rangeB, workspace, nullptr);
                ASSERT_TRUE(isMiddleSnakeOfAShortestScript(snake, a, rangeA, b, rangeB));
            }
        }
    }
}

TEST(VLMiddleSnake, DFieldTellsWhichSearchFoundTheSnake)
{
    VLMiddleSnakeWorkspace workspace;
    // "ab" against "c": odd difference of lengths, found forward in step 2.
    const Tokens ab = ses_test::tokensOf("ab"), c = ses_test::tokensOf("c");
    EXPECT_EQ(VLMiddleSnakeGenericArray(ab, {0, 2}, c, {0, 1}, workspace, nullptr), (VLMiddleSnake{1, 1, 1, 1, 3}));
    // "ab" against "ba": found in reverse in step 1, on diagonal -1.
    const Tokens ba = ses_test::tokensOf("ba");
    EXPECT_EQ(VLMiddleSnakeGenericArray(ab, {0, 2}, ba, {0, 2}, workspace, nullptr), (VLMiddleSnake{0, 1, 1, 2, 2}));
}

TEST(VLMiddleSnake, CancelledSearchGivesTheZeroRecord)
{
    const Tokens a = ses_test::tokensOf("xaby"), b = ses_test::tokensOf("xbay");
    VLMiddleSnakeWorkspace workspace;
    PollCountingTask cancelled(1);
    EXPECT_EQ(VLMiddleSnakeGenericArray(a, {1, 2}, b, {1, 2}, workspace, &cancelled), MiddleSnakeZero);
}

TEST(VLMiddleSnake, OwnerIsPolledOnTheFirstStepAndEvery1024Steps)
{
    // Disjoint sequences of 2000 meet in the reverse search of step 2000:
    // 4002 steps, polled at steps 0, 1024, 2048 and 3072.
    Tokens a(2000), b(2000);
    for (VLTokenNumber i = 0; i < 2000; ++i) {
        a[i] = i;
        b[i] = 2000 + i;
    }
    VLMiddleSnakeWorkspace workspace;
    PollCountingTask uncancelled(kNeverCancels);
    EXPECT_EQ(VLMiddleSnakeGenericArray(a, {0, 2000}, b, {0, 2000}, workspace, &uncancelled).D, 4000);
    EXPECT_EQ(uncancelled.polls(), 4);

    PollCountingTask cancelledAtStep1024(2);
    EXPECT_EQ(VLMiddleSnakeGenericArray(a, {0, 2000}, b, {0, 2000}, workspace, &cancelledAtStep1024), MiddleSnakeZero);
    EXPECT_EQ(cancelledAtStep1024.polls(), 2);
}

TEST(VLMiddleSnakeWorkspace, HoldsTheLastStepOfAnOddSearch)
{
    // 64 against 63 disjoint elements meet forward in step 64: rows of 65.
    Tokens a(64), b(63);
    for (VLTokenNumber i = 0; i < 64; ++i)
        a[i] = i;
    for (VLTokenNumber i = 0; i < 63; ++i)
        b[i] = 100 + i;
    VLMiddleSnakeWorkspace workspace;
    EXPECT_EQ(VLMiddleSnakeGenericArray(a, {0, 64}, b, {0, 63}, workspace, nullptr).D, 127);
    EXPECT_GT(workspace.capacity(), 64);
}

TEST(VLMiddleSnakeWorkspace, GrowsByDoublingFrom32PastTheBound)
{
    struct Step
    {
        std::int64_t maxD;
        std::int64_t capacity;
    };
    const Step steps[] = {{0, 32}, {31, 32}, {32, 64}, {40, 64}, {3, 64}, {64, 128}, {1000, 1024}, {1024, 2048}};
    VLMiddleSnakeWorkspace workspace;
    EXPECT_EQ(workspace.capacity(), 0);
    for (const Step &step : steps) {
        SCOPED_TRACE(step.maxD);
        workspace.reserveForMaxD(step.maxD);
        EXPECT_EQ(workspace.capacity(), step.capacity);
    }
}

} // namespace
