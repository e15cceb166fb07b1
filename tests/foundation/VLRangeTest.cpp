/*
 * Checks range intersection and conversion, and with them the helpers that grow C arrays, count
 * equal elements at the ends of two arrays and round numbers. Intersections run from a table whose
 * row names become the test names. Ranges are written as location and length, and VLNotFoundRange
 * stands for no result. The array helpers work on raw pointers, so the tests follow capacity,
 * contents and comparator calls closely.
 */
#include "VLRange.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

// touching decides whether ranges that share no more than an edge meet there in an empty range.
// The name has to be unique and made of letters and digits, since it becomes part of a test name.
struct IntersectionCase
{
    const char *name;
    VLRange a, b;
    bool touching;
    VLRange expected;
};

// GoogleTest finds this by argument lookup and prints the row's name instead of its raw bytes.
void PrintTo(const IntersectionCase &c, std::ostream *os)
{
    *os << c.name;
}

class VLIntersectionRangeTest : public testing::TestWithParam<IntersectionCase>
{
};

TEST_P(VLIntersectionRangeTest, MatchesTable)
{
    const IntersectionCase &c = GetParam();
    EXPECT_EQ(VLIntersectionRange(c.a, c.b, c.touching), c.expected);
}

// {0, 5} ends at 5, where {5, 3} starts: apart they give nothing, touching they give {5, 0}. An
// empty range inside the other counts with or without the flag, one on the edge needs it, and two
// empty ranges meet just at the same location. For the overlap of {0, 5} and {3, 5}, the later
// start 3 and the earlier end 5 give {3, 2}.
INSTANTIATE_TEST_SUITE_P(Table, VLIntersectionRangeTest,
                         testing::Values(IntersectionCase{"AdjacentApart", {0, 5}, {5, 3}, false, VLNotFoundRange},
                                         IntersectionCase{"AdjacentTouching", {0, 5}, {5, 3}, true, {5, 0}},
                                         IntersectionCase{"BEndsWhereABegins", {5, 3}, {0, 5}, true, {5, 0}},
                                         IntersectionCase{"EmptyInside", {2, 0}, {0, 5}, false, {2, 0}},
                                         IntersectionCase{"EmptyInsideTouching", {2, 0}, {0, 5}, true, {2, 0}},
                                         IntersectionCase{"EmptyAtEndApart", {5, 0}, {0, 5}, false, VLNotFoundRange},
                                         IntersectionCase{"EmptyAtEndTouching", {5, 0}, {0, 5}, true, {5, 0}},
                                         IntersectionCase{"EmptyAtStartApart", {0, 0}, {0, 5}, false, VLNotFoundRange},
                                         IntersectionCase{"BothEmptySame", {3, 0}, {3, 0}, false, {3, 0}},
                                         IntersectionCase{"BothEmptyDifferent", {3, 0}, {4, 0}, true, VLNotFoundRange},
                                         IntersectionCase{"Overlap", {0, 5}, {3, 5}, false, {3, 2}},
                                         IntersectionCase{"Contained", {0, 10}, {3, 2}, false, {3, 2}},
                                         IntersectionCase{"Disjoint", {0, 2}, {5, 2}, true, VLNotFoundRange}),
                         [](const testing::TestParamInfo<IntersectionCase> &info) {
                             return std::string(info.param.name);
                         });

TEST(VLReallocateIfNeeded, GrowsToIndexPlus64ExactlyWhenTheWriteWouldPassTheEnd)
{
    VLInteger capacity = 0;
    int *array = nullptr;
    // A null array with capacity 0 is a valid start. The result has to be stored again each time
    // the array may grow, since the block can move.
    array = VLReallocateIfNeeded(array, 0, &capacity);
    ASSERT_NE(array, nullptr);
    EXPECT_EQ(capacity, 64);
    int *same = VLReallocateIfNeeded(array, 63, &capacity);
    EXPECT_EQ(same, array);
    EXPECT_EQ(capacity, 64);
    array = VLReallocateIfNeeded(array, 64, &capacity);
    EXPECT_EQ(capacity, 128);
    array[127] = 7;
    // The extra length replaces the usual 64: index 128 plus 10 gives 138. The 7 written to the
    // last old slot shows that the contents are carried over.
    array = static_cast<int *>(VLReallocateIfNeededWithAdditionalLength(array, 128, &capacity, sizeof(int), 10));
    EXPECT_EQ(capacity, 138);
    EXPECT_EQ(array[127], 7);
    std::free(array);
}

// i and j count from the start of the arrays, not of the ranges. The context points to a counter
// of calls.
static bool equalInts(const void *a, VLInteger i, const void *b, VLInteger j, void *context)
{
    ++*static_cast<int *>(context);
    return static_cast<const int *>(a)[i] == static_cast<const int *>(b)[j];
}

TEST(VLArrayCommonRuns, PrefixAndSuffixStopAtFirstDifference)
{
    const std::vector<int> a{1, 2, 3, 4, 5, 6};
    const std::vector<int> b{0, 1, 2, 9, 5, 6};
    int calls = 0;
    // From index 0, a reads 1, 2, 3; from index 1, b reads 1, 2, 9, so two elements match. The
    // suffix on the next line matches 6 and 5 and stops at 4 against 9.
    EXPECT_EQ(VLArrayLengthOfCommonPrefix(a.data(), {0, 6}, b.data(), {1, 5}, equalInts, &calls), 2);
    EXPECT_EQ(VLArrayLengthOfCommonSuffix(a.data(), {0, 6}, b.data(), {0, 6}, equalInts, &calls), 2);
    EXPECT_EQ(VLArrayLengthOfCommonSuffix(a.data(), {0, 2}, b.data(), {1, 2}, equalInts, &calls), 2);
}

TEST(VLArrayCommonRuns, EmptyRangeNeverCallsTheComparator)
{
    const int a[] = {1};
    int calls = 0;
    EXPECT_EQ(VLArrayLengthOfCommonPrefix(a, {0, 0}, a, {0, 1}, equalInts, &calls), 0);
    EXPECT_EQ(VLArrayLengthOfCommonSuffix(a, {0, 1}, a, {1, 0}, equalInts, &calls), 0);
    EXPECT_EQ(calls, 0);
}

TEST(VLNumbers, Rounding)
{
    // Halves come from rounding the doubled value: 1.3 becomes 2.6, then 3, then 1.5. Whole
    // numbers round ties to the even neighbour, so 2.5 gives 2 and 3.5 gives 4.
    EXPECT_DOUBLE_EQ(VLRoundToNearestHalfInteger(1.2), 1.0);
    EXPECT_DOUBLE_EQ(VLRoundToNearestHalfInteger(1.3), 1.5);
    EXPECT_DOUBLE_EQ(VLRoundToNearestHalfInteger(1.75), 2.0);
    EXPECT_DOUBLE_EQ(VLRoundToNearestInteger(2.5), 2.0);
    EXPECT_DOUBLE_EQ(VLRoundToNearestInteger(3.5), 4.0);
    EXPECT_DOUBLE_EQ(VLAbs(-0.0), 0.0);
}

TEST(VLRangeConversion, NegativeSignedRangesBecomeNotFoundAndEmpty)
{
    // A negative location turns into VLNotFound and keeps its length, while a negative length
    // becomes 0 and keeps its location. A range that was not found sorts after a real one.
    EXPECT_EQ(VLRangeFromSignedRange({-1, 4}), (VLRange{VLNotFound, 4}));
    EXPECT_EQ(VLRangeFromSignedRange({3, -2}), (VLRange{3, 0}));
    EXPECT_EQ(VLCompareRangeLocation(VLNotFoundRange, {5, 0}), 1);
    EXPECT_EQ(VLNSStringFromCFRange({2, 3}), "{2, 3}");
}
