/*
 * Checks where end-of-file markers land in a list of line diffs and which flags they carry. A
 * table feeds two texts and their diffs to the engine and compares the returned list, which mixes
 * diffs and markers, with one written out by hand. The comparison covers order as well as content,
 * so a marker on the wrong side of a diff fails. A last test compares parts of the texts and also
 * asks for single markers of an equality.
 */
#include "TSTestDiffs.h"
#include "VLTextDiffUtils.h"

#include <gtest/gtest.h>

// The location comes first here but last in the marker, which is filled in the order noNewline,
// leadingEquality, side, location. Both flags are bool, so swapping them still compiles and gives
// a different marker.
static VLTextDiffEOF markerA(VLInteger location, bool noNewline, bool leadingEquality)
{
    return {noNewline, leadingEquality, "A", location};
}

static VLTextDiffEOF markerB(VLInteger location, bool noNewline, bool leadingEquality)
{
    return {noNewline, leadingEquality, "B", location};
}

// One table row. The expected list repeats the input diffs unchanged and in order, with one marker
// for A and one for B placed among them.
struct MarkerCase
{
    const char *name;
    QString a;
    QString b;
    VLTextDiffList diffs;
    VLTextDiffEntryList expected;
};

void PrintTo(const MarkerCase &c, std::ostream *os)
{
    *os << c.name;
}

static std::string describe(const VLTextDiffEntryList &entries)
{
    QStringList lines;
    for (const VLTextDiffListEntry &entry : entries) {
        // An entry holds either a marker or a diff, and std::get throws for the alternative that
        // is not held, so the kind is tested first.
        lines.append(VLIsTextDiffEOFMarker(entry) ? std::get<VLTextDiffEOF>(entry).description()
                                                  : std::get<VLTextDiff>(entry).description());
    }
    return lines.join('\n').toStdString();
}

class VLTextDiffUtilsEOFMarkers : public testing::TestWithParam<MarkerCase>
{
};

TEST_P(VLTextDiffUtilsEOFMarkers, PlacesOneMarkerPerSide)
{
    const MarkerCase &c = GetParam();
    // Both ranges span the whole text here, so the last marker location a side can have is the
    // size of its string.
    const VLTextDiffEntryList entries = VLTextDiffUtils::lineDiffsByApplyingEOFMarkersToLineDiffs(
        c.diffs, c.a, {0, c.a.size()}, c.b, {0, c.b.size()});
    EXPECT_EQ(entries, c.expected) << describe(entries);
}

// A marker follows the diff that completes its side. In EqualThenDelete the equality already ends
// B at 2, so B's marker precedes the deletion and has leadingEquality set; A ends at 2 + 2 = 4
// with the deletion, so that flag is false. An empty side gets its marker at 0 with noNewline set,
// and NoDiffs gives the same values although both texts end in a newline. DeleteThenInsertAtTheEnd
// shows that U+2028 and a form feed count as terminators.
INSTANTIATE_TEST_SUITE_P(
    Table, VLTextDiffUtilsEOFMarkers,
    testing::Values(MarkerCase{"NoDiffs", "a\n", "a\n", {}, {markerA(0, true, false), markerB(0, true, false)}},
                    MarkerCase{"OneEqualWithTerminators",
                               "a\n",
                               "a\n",
                               {diff(E, {0, 2}, {0, 2})},
                               {diff(E, {0, 2}, {0, 2}), markerA(2, false, true), markerB(2, false, true)}},
                    MarkerCase{"OneEqualWithoutTerminators",
                               "a\nb",
                               "a\nb",
                               {diff(E, {0, 3}, {0, 3})},
                               {diff(E, {0, 3}, {0, 3}), markerA(3, true, true), markerB(3, true, true)}},
                    MarkerCase{"InsertOfAllOfB",
                               "",
                               "x\n",
                               {diff(I, {0, 0}, {0, 2})},
                               {markerA(0, true, false), diff(I, {0, 0}, {0, 2}), markerB(2, false, false)}},
                    MarkerCase{"InsertOfAllOfBWithoutTerminator",
                               "",
                               "x",
                               {diff(I, {0, 0}, {0, 1})},
                               {markerA(0, true, false), diff(I, {0, 0}, {0, 1}), markerB(1, true, false)}},
                    MarkerCase{"DeleteOfAllOfA",
                               "x\r\n",
                               "",
                               {diff(D, {0, 3}, {0, 0})},
                               {diff(D, {0, 3}, {0, 0}), markerA(3, false, false), markerB(0, true, false)}},
                    MarkerCase{"EqualThenDelete",
                               "a\nb\n",
                               "a\n",
                               {diff(E, {0, 2}, {0, 2}), diff(D, {2, 2}, {2, 0})},
                               {diff(E, {0, 2}, {0, 2}), markerB(2, false, true), diff(D, {2, 2}, {2, 0}),
                                markerA(4, false, false)}},
                    MarkerCase{"EqualThenInsert",
                               "a\n",
                               "a\nb",
                               {diff(E, {0, 2}, {0, 2}), diff(I, {2, 0}, {2, 1})},
                               {diff(E, {0, 2}, {0, 2}), markerA(2, false, true), diff(I, {2, 0}, {2, 1}),
                                markerB(3, true, false)}},
                    // Both last lines lack a terminator after an earlier change.
                    MarkerCase{"InsertThenDeleteAtTheEnd",
                               "a\nold",
                               "a\nnew",
                               {diff(E, {0, 2}, {0, 2}), diff(I, {2, 0}, {2, 3}), diff(D, {2, 3}, {5, 0})},
                               {diff(E, {0, 2}, {0, 2}), diff(I, {2, 0}, {2, 3}), markerB(5, true, false),
                                diff(D, {2, 3}, {5, 0}), markerA(5, true, false)}},
                    MarkerCase{"DeleteThenInsertAtTheEnd",
                               "old\u2028",
                               "new\f",
                               {diff(D, {0, 4}, {0, 0}), diff(I, {4, 0}, {0, 4})},
                               {diff(D, {0, 4}, {0, 0}), markerA(4, false, false), diff(I, {4, 0}, {0, 4}),
                                markerB(4, false, false)}},
                    MarkerCase{"ChangeThenEqual",
                               "x\nc\n",
                               "c\n",
                               {diff(D, {0, 2}, {0, 0}), diff(E, {2, 2}, {0, 2})},
                               {diff(D, {0, 2}, {0, 0}), diff(E, {2, 2}, {0, 2}), markerA(4, false, true),
                                markerB(2, false, true)}}),
    [](const testing::TestParamInfo<MarkerCase> &info) { return std::string(info.param.name); });

TEST(VLTextDiffUtilsEOFMarkers, TestsTheComparedRangesNotTheWholeTexts)
{
    // Only "b" of A and "b\n" of B are compared.
    const VLTextDiffInputData input{"a\nb\nc", {2, 1}, "b\nc", {0, 2}};
    // The deletion ends A's range at 2 + 1 = 3, just before a newline that is outside the range,
    // so noNewline is true. B's range ends at 2, right behind its newline, so there the flag is
    // false.
    EXPECT_EQ(VLTextDiffUtils::lineDiffsByApplyingEOFMarkersToLineDiffs({diff(D, {2, 1}, {0, 0})}, input),
              (VLTextDiffEntryList{diff(D, {2, 1}, {0, 0}), markerA(3, true, false), markerB(2, false, false)}));
    // The location is the end of the equality in the full text: 1 + 2 = 3 in B, behind "c", and 0
    // + 2 = 2 in A, behind a newline. One equality can therefore give a different noNewline for
    // each side.
    EXPECT_EQ(VLTextDiffUtils::equalEOFMarkerWithEquality(diff(E, {0, 2}, {1, 2}), "B", input), markerB(3, true, true));
    EXPECT_EQ(VLTextDiffUtils::equalEOFMarkerWithEquality(diff(E, {0, 2}, {1, 2}), "A", input),
              markerA(2, false, true));
}
