/*
 * Builds merge results from empty differences, two marker triplets and a merged text, and checks
 * what the rep hands back. Since the three differences are made with the same empty contents, the
 * tests go by the identity of the objects. The merged text comes back wrapped in a plain-text rep
 * of its own, and that inner rep, not the outer one, answers for a data type.
 */
#include "TSText3UpDifferenceRep.h"

#include "TSDataType.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

TSTextDifferenceRep::Pointer emptyDifference()
{
    return std::make_shared<TSTextDifferenceRep>(VLTextDiffList(), VLTextDiffList(), VLTextEditPairList(),
                                                 TSTextLayoutMarkerPairList(), nullptr);
}

TSTextLayoutMarkerTriplet::Pointer tripletAt(VLInteger location)
{
    // Each call makes a new marker, so the three places of a triplet are filled by separate calls
    // with the same range.
    const auto marker = [location] {
        return TSTextLayoutMarker::markerWithRange({location, 1}, TSTextLayoutMarkerTypeEquality);
    };
    return TSTextLayoutMarkerTriplet::markerTripletWithMarkerA(marker(), marker(), marker());
}

struct MergeFixture
{
    TSTextDifferenceRep::Pointer aAndB = emptyDifference();
    TSTextDifferenceRep::Pointer baseAndA = emptyDifference();
    TSTextDifferenceRep::Pointer baseAndB = emptyDifference();
    TSTextLayoutMarkerTripletList triplets{tripletAt(0), tripletAt(5)};
    TSStringEncoding latin1 = TSStringEncoding::fromIANACharSetName("ISO-8859-1");

    TSText3UpDifferenceRep::Pointer make(const QString &merged, qint64 conflicts, qint64 unresolved) const
    {
        return TSText3UpDifferenceRep::text3UpDifferenceRepWithFileAAndFileBDiff(
            aAndB, baseAndA, baseAndB, merged, latin1, triplets, conflicts, unresolved);
    }
};

} // namespace

TEST(TSText3UpDifferenceRep, KeepsTheThreeDifferencesItWasMadeFrom)
{
    const MergeFixture fixture;
    // The counts 2 and 1 differ, so that passing them on in the wrong order would show.
    const auto rep = fixture.make(QStringLiteral("merged\n"), 2, 1);
    // Shared pointers compare by address, so a rep that swapped or copied its differences would
    // fail here.
    EXPECT_EQ(rep->fileAAndFileBDiffRep(), fixture.aAndB);
    EXPECT_EQ(rep->baseFileAndFileADiffRep(), fixture.baseAndA);
    EXPECT_EQ(rep->baseFileAndFileBDiffRep(), fixture.baseAndB);
    EXPECT_EQ(rep->conflictsCount(), 2);
    EXPECT_EQ(rep->unresolvedConflictsCount(), 1);
}

TEST(TSText3UpDifferenceRep, CombinedTextIsAnUnfilteredPlainTextOfTheMerge)
{
    const MergeFixture fixture;
    const auto rep = fixture.make(QStringLiteral("one\ntwo"), 0, 0);
    const std::shared_ptr<TSPlainTextRep> &combined = rep->combinedTextRep();
    ASSERT_NE(combined, nullptr);
    EXPECT_EQ(combined->rawText(), "one\ntwo");
    EXPECT_EQ(combined->rawMergedText(), "one\ntwo");
    EXPECT_EQ(combined->encoding(), fixture.latin1);
    EXPECT_FALSE(combined->isFiltered());
    EXPECT_EQ(combined->trailingLineBreakString(), "\n");
    EXPECT_EQ(combined->representedDataType(), TSDataTypeTextPlain);
}

TEST(TSText3UpDifferenceRep, TripletsPassedInAreNotChangedLater)
{
    MergeFixture fixture;
    const auto rep = fixture.make(QString(), 0, 0);
    // Taken before the fixture's list is changed, this copy still holds the triplets at 0 and 5;
    // the rep must show those two and not the ones at 7 and 9.
    const TSTextLayoutMarkerTripletList passed = fixture.triplets;
    fixture.triplets.append(tripletAt(9));
    fixture.triplets[0] = tripletAt(7);
    ASSERT_EQ(rep->layoutMarkerTriplets().size(), 2);
    EXPECT_EQ(rep->layoutMarkerTriplets()[0], passed[0]);
    EXPECT_EQ(rep->layoutMarkerTriplets()[1], passed[1]);
}

TEST(TSText3UpDifferenceRep, StandsForNoDataTypeOfItsOwn)
{
    const MergeFixture fixture;
    EXPECT_THROW(fixture.make(QString(), 0, 0)->representedDataType(), std::logic_error);
}
