/*
 * Feeds made-up processing statuses to two files and their difference and checks what a scope data
 * observer passes on to its delegate. An ObservedPair holds both files, the difference, the
 * observer and a recording delegate; report sets a status, with fresh data if asked, and returns
 * that data for comparison. Most tests set the starting statuses, call observe, clear the reports
 * this caused and then make the one change under test. The difference counts once both sides have
 * usable data, so the order in which the sides progress decides what is reported.
 */
#include "DocumentTestSupport.h"
#include "ScopeDataObserverTestSupport.h"

#include "TSDifferenceOptions.h"
#include "TSPlainTextRep.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>

namespace {

// One processing status with the update value expected from it, first when a file has it and then
// when the difference has it. The two differ for failed and cancelled.
struct StatusRow
{
    TSStatusType processingStatus;
    bool withData;
    // -2: nothing reported.
    qint64 fileUpdate;
    qint64 differenceUpdate;
};

// Lies outside the values 0 to 5 that the rows expect as reports, so it cannot be mistaken for
// one.
constexpr qint64 kNone = -2;

class ScopeDataObserverStatusTest : public ::testing::TestWithParam<StatusRow>
{
};

// Each processing status of a side and of the difference, as the delegate
// hears it once the observer watches them.
TEST_P(ScopeDataObserverStatusTest, MapsProcessingStatusToUpdateValue)
{
    const StatusRow row = GetParam();
    ObservedPair pair;
    // Both sides start without usable data, so the watch begins in the same state for each row;
    // what observe itself reports is cleared before the row's status is set.
    report(pair.a, TSStatus_Processing);
    report(pair.b, TSStatus_Processing);
    pair.observe();
    pair.delegate.reports.clear();

    const auto data = report(pair.a, row.processingStatus, row.withData);
    const auto fileReports = pair.delegate.reportsOfKind(QStringLiteral("file"));
    if (row.fileUpdate == kNone) {
        EXPECT_TRUE(fileReports.isEmpty());
    } else {
        ASSERT_EQ(fileReports.size(), 1);
        EXPECT_EQ(fileReports[0].status, row.fileUpdate);
        // Data goes along with the values 1 to 3. For the others a null pointer is expected, even
        // though the report itself arrives.
        EXPECT_EQ(fileReports[0].data, row.fileUpdate >= 1 && row.fileUpdate <= 3 ? data : nullptr);
        EXPECT_EQ(fileReports[0].comparisonIndex, QStringLiteral("A"));
    }

    // The difference is watched once both sides have usable data.
    ObservedPair loaded;
    report(loaded.a, TSStatus_Finished, true);
    report(loaded.b, TSStatus_Finished, true);
    loaded.observe();
    loaded.delegate.reports.clear();
    const auto differenceData = report(loaded.difference, row.processingStatus, row.withData);
    const auto differenceReports = loaded.delegate.reportsOfKind(QStringLiteral("difference"));
    if (row.differenceUpdate == kNone) {
        EXPECT_TRUE(differenceReports.isEmpty());
    } else {
        ASSERT_EQ(differenceReports.size(), 1);
        EXPECT_EQ(differenceReports[0].status, row.differenceUpdate);
        EXPECT_EQ(differenceReports[0].data,
                  row.differenceUpdate >= 1 && row.differenceUpdate <= 3 ? differenceData : nullptr);
    }
}

// Read a row as status, data present, value for a file, value for the difference. Finished with
// data gives 3 for both; Failed gives nothing for a file but 4 for the difference. Unavailable
// with data counts as finished, and the unlisted status 10 falls back to 0.
INSTANTIATE_TEST_SUITE_P(
    Statuses, ScopeDataObserverStatusTest,
    ::testing::Values(StatusRow{TSStatus_Unknown, false, kNone, kNone}, StatusRow{TSStatus_Ready, false, 0, 0},
                      StatusRow{TSStatus_Waiting, false, 0, 0}, StatusRow{TSStatus_Processing, false, 0, 0},
                      StatusRow{TSStatus_BasicStructureAvailable, true, 1, 1},
                      StatusRow{TSStatus_StructureContentAvailable, true, 2, 2},
                      StatusRow{TSStatus_Finished, true, 3, 3}, StatusRow{TSStatus_Unavailable, true, 3, 3},
                      // A failed or cancelled side goes to the document, not the scope.
                      StatusRow{TSStatus_Canceled, false, kNone, 5}, StatusRow{TSStatus_Failed, false, kNone, 4},
                      StatusRow{10, false, 0, 0},
                      // Values 1 to 3 without data are not reported.
                      StatusRow{TSStatus_Finished, false, kNone, kNone}));

TEST(ScopeDataObserverTest, SameFileOnBothSidesIsOneSideAndNeverGenerates)
{
    ObservedPair pair;
    report(pair.a, TSStatus_Finished, true);
    // The same file is passed for A and B. The observer then drops B, and as a difference needs
    // two sides, the finished difference below stays unreported although data for it exists.
    pair.observer.setFileA(pair.a, pair.a, pair.difference, kObservedType);
    EXPECT_EQ(pair.observer.fileB(), nullptr);
    pair.delegate.reports.clear();

    report(pair.a, TSStatus_Finished, true);
    report(pair.difference, TSStatus_Finished, true);
    EXPECT_TRUE(pair.delegate.reportsOfKind(QStringLiteral("difference")).isEmpty());
}

TEST(ScopeDataObserverTest, LoadedPairReportsEachFileTwiceAndTheDifferenceAtOnce)
{
    ObservedPair pair;
    const auto dataA = report(pair.a, TSStatus_Finished, true);
    const auto dataB = report(pair.b, TSStatus_Finished, true);
    // All three are finished before the watch begins, so each report below comes from observe
    // itself and not from a later status change.
    const auto differenceData = report(pair.difference, TSStatus_Finished, true);
    pair.observe();

    int aReports = 0;
    int bReports = 0;
    for (const auto &r : pair.delegate.reportsOfKind(QStringLiteral("file"))) {
        EXPECT_EQ(r.status, 3);
        if (r.comparisonIndex == QStringLiteral("A")) {
            EXPECT_EQ(r.data, dataA);
            ++aReports;
        } else {
            EXPECT_EQ(r.data, dataB);
            ++bReports;
        }
    }
    // The delegate has to cope with hearing the same status and data twice for one file; the count
    // of two is the expected behaviour and not a tolerance.
    EXPECT_EQ(aReports, 2);
    EXPECT_EQ(bReports, 2);
    const auto differenceReports = pair.delegate.reportsOfKind(QStringLiteral("difference"));
    ASSERT_FALSE(differenceReports.isEmpty());
    // The last report is checked because earlier ones may come before it; what counts is that the
    // delegate ends up with the finished data.
    EXPECT_EQ(differenceReports.last().status, 3);
    EXPECT_EQ(differenceReports.last().data, differenceData);
}

// A finished, B going 4, 5, 6: generation starts at 4; at 5 and at 6 data
// made from older file data is dropped and made again.
TEST(ScopeDataObserverTest, GenerationStartsAtFirstUsableDataAndRestartsWhenFileDataMovesOn)
{
    ObservedPair pair;
    report(pair.a, TSStatus_Finished, true);
    report(pair.b, TSStatus_Processing);
    pair.observe();
    pair.delegate.reports.clear();

    // Before B has usable data the difference is not watched.
    report(pair.difference, TSStatus_Finished, true);
    EXPECT_TRUE(pair.delegate.reportsOfKind(QStringLiteral("difference")).isEmpty());
    // Clears what the line above put in, so the first pass of the loop starts from a difference
    // for which nothing has been made.
    pair.difference->cleanUp();

    for (const TSStatusType fileStatus :
         {TSStatus_BasicStructureAvailable, TSStatus_StructureContentAvailable, TSStatus_Finished}) {
        SCOPED_TRACE(fileStatus);
        // Each pass gives B new data, which makes the difference of the pass before outdated. At
        // 5, for example, the data reported during pass 4 has to be gone before new data is
        // reported.
        report(pair.b, fileStatus, true);
        // Whatever was made before is gone and being made again.
        EXPECT_FALSE(pair.difference->dataForDataTypeIfPresent(kObservedType).isValid());
        // Restarting may cause reports of its own. Clearing them here leaves the one for the
        // finished data to be counted.
        pair.delegate.reports.clear();
        const auto made = report(pair.difference, TSStatus_Finished, true);
        const auto differenceReports = pair.delegate.reportsOfKind(QStringLiteral("difference"));
        ASSERT_EQ(differenceReports.size(), 1);
        EXPECT_EQ(differenceReports[0].status, 3);
        EXPECT_EQ(differenceReports[0].data, made);
    }

    // Finished on both sides: the difference's end ends its watch.
    pair.delegate.reports.clear();
    report(pair.difference, TSStatus_Processing);
    EXPECT_TRUE(pair.delegate.reportsOfKind(QStringLiteral("difference")).isEmpty());
}

TEST(ScopeDataObserverTest, UnchangedFileDataReportsTheDifferenceDataAlreadyMade)
{
    ObservedPair pair;
    report(pair.a, TSStatus_Finished, true);
    report(pair.b, TSStatus_Processing);
    pair.observe();
    report(pair.b, TSStatus_Finished, true);
    const auto made = report(pair.difference, TSStatus_Finished, true);
    pair.delegate.reports.clear();

    // A repeats its status: no new data, so the difference stays.
    entryOf(*pair.a).setStatus(TSStatus_Finished);
    const auto differenceReports = pair.delegate.reportsOfKind(QStringLiteral("difference"));
    ASSERT_EQ(differenceReports.size(), 1);
    // The same object as before has to arrive, which shows that the difference was not made again.
    EXPECT_EQ(differenceReports[0].data, made);
}

TEST(ScopeDataObserverTest, UnavailableDataTypeAsksForAnotherAndRestartsWithIt)
{
    ObservedPair pair;
    report(pair.a, TSStatus_Processing);
    report(pair.b, TSStatus_Finished, true);
    // The other type is ready on both sides before the watch begins, so the observer has something
    // to offer once the first type turns out to be unavailable.
    report(pair.a, TSStatus_Finished, true, kOtherType);
    report(pair.b, TSStatus_Finished, true, kOtherType);
    pair.observe();
    pair.delegate.answerType = kOtherType;

    // Unavailable without data is what triggers the question; with data the same status would be
    // reported as 3. The delegate's answer then becomes the observed type.
    report(pair.a, TSStatus_Unavailable);
    EXPECT_EQ(pair.delegate.unavailableTypes, QStringList{kObservedType});
    ASSERT_FALSE(pair.delegate.offeredTypes.isEmpty());
    EXPECT_TRUE(pair.delegate.offeredTypes.last().contains(kOtherType));
    EXPECT_EQ(pair.observer.fileDataType(), kOtherType);

    // The new type is watched; the old one no longer.
    pair.delegate.reports.clear();
    // A status of the type given up must stay silent, or the delegate would mix the states of two
    // types.
    report(pair.a, TSStatus_Processing);
    EXPECT_TRUE(pair.delegate.reportsOfKind(QStringLiteral("file")).isEmpty());
    report(pair.a, TSStatus_Processing, false, kOtherType);
    EXPECT_EQ(pair.delegate.reportsOfKind(QStringLiteral("file")).size(), 1);
}

TEST(ScopeDataObserverTest, ProgressIsClampedToZeroToOne)
{
    ObservedPair pair;
    report(pair.a, TSStatus_Processing);
    pair.observe();
    // Not-a-number compares false with everything, so the outcome depends on how the clamp is
    // written; it has to end at 1 and not reach the delegate. The value 0.25 is exact in binary,
    // so comparing for equality is fine.
    const std::pair<double, double> rows[] = {{-0.5, 0.0}, {0.25, 0.25}, {1.5, 1.0}, {std::nan(""), 1.0}};
    for (const auto &[given, told] : rows) {
        SCOPED_TRACE(given);
        pair.delegate.reports.clear();
        entryOf(*pair.a).setProgress(given);
        const auto progress = pair.delegate.reportsOfKind(QStringLiteral("fileProgress"));
        ASSERT_EQ(progress.size(), 1);
        EXPECT_EQ(progress[0].progress, told);
    }
}

TEST(ScopeDataObserverTest, FailedFileIsHandedToItsDocument)
{
    TestDocument document;
    ObservedPair pair;
    // The document is set before the failure, since the file is handed over through it. The
    // delegate hears nothing and the document gets the file in its removedFiles.
    pair.a->setDocument(&document);
    report(pair.a, TSStatus_Processing);
    pair.observe();
    pair.delegate.reports.clear();

    report(pair.a, TSStatus_Failed);
    EXPECT_TRUE(pair.delegate.reportsOfKind(QStringLiteral("file")).isEmpty());
    ASSERT_EQ(document.removedFiles.size(), 1);
    EXPECT_EQ(document.removedFiles[0], pair.a);
}

TEST(ScopeDataObserverTest, DeletedFilesAreReportedWithTheirSide)
{
    QTemporaryDir folder;
    const QString pathA = folder.filePath(QStringLiteral("a.txt"));
    const QString pathB = folder.filePath(QStringLiteral("b.txt"));
    writeFile(pathA, "a\n");
    writeFile(pathB, "b\n");
    const auto resources = resourcesForPaths({pathA, pathB});
    ObservedPair pair;
    pair.a = TSFile::makeWithResource(resources[0]);
    pair.b = TSFile::makeWithResource(resources[1]);
    // The difference is built from its two files, so replacing them in the pair means making it
    // anew, and all of this before observe is called.
    pair.difference = TSDifference::make(pair.a, pair.b, nullptr, nullptr, {});

    // Already deleted when given: told at once.
    resources[0]->setDeleted(true);
    pair.observe();
    auto deleted = pair.delegate.reportsOfKind(QStringLiteral("deleted"));
    ASSERT_EQ(deleted.size(), 1);
    EXPECT_EQ(deleted[0].comparisonIndex, QStringLiteral("A"));

    pair.delegate.reports.clear();
    resources[1]->setDeleted(true);
    // For a deletion during the watch the observer is told which file changed and has to work out
    // the side itself: pair.b gives "B".
    pair.observer.fileDeletedDidChange(pair.b);
    deleted = pair.delegate.reportsOfKind(QStringLiteral("deleted"));
    ASSERT_EQ(deleted.size(), 1);
    EXPECT_EQ(deleted[0].comparisonIndex, QStringLiteral("B"));
    resources[0]->setDeleted(false);
    resources[1]->setDeleted(false);
}

TEST(ScopeDataObserverTest, LargeTextsWithDifferentLineEndingsSuggestIgnoringWhitespace)
{
    const auto textFor = [](const QString &lineEnding) {
        // Gives 30000 lines: 390000 characters with a one-character line ending and 420000 with
        // two. The texts are equal apart from these endings.
        return std::make_shared<TSPlainTextRep>((QStringLiteral("line of text") + lineEnding).repeated(30000),
                                                TSStringEncoding::fromIANACharSetName("UTF-8"));
    };
    ObservedPair pair;
    const auto cache = [](const std::shared_ptr<TSFile> &file, const std::shared_ptr<TSPlainTextRep> &text) {
        // The pointer is converted to the base type first because a QVariant remembers the exact
        // type put in; a std::shared_ptr<TSPlainTextRep> would not be found when the base type is
        // asked for.
        TSDataRepCache::sharedCache().cacheData(QVariant::fromValue(std::shared_ptr<TSDataRep>(text)), file,
                                                kObservedType);
    };
    cache(pair.a, textFor(QStringLiteral("\n")));
    cache(pair.b, textFor(QStringLiteral("\r\n")));
    int hints = 0;
    const auto counting = QObject::connect(&TSDocumentController::sharedDocumentController(),
                                           &TSDocumentController::documentMightConsiderIgnoringWhitespaceForDifference,
                                           [&hints](const std::shared_ptr<TSDifference> &) { ++hints; });
    // Reported without data, so that the texts cached above stay in place.
    report(pair.a, TSStatus_Finished);
    report(pair.b, TSStatus_Processing);
    pair.observe();
    // The second side finishing completes the pair, and both texts can be compared.
    report(pair.b, TSStatus_Finished);
    EXPECT_EQ(hints, 0) << "posted later, on the main queue";
    EXPECT_TRUE(spinUntil([&] { return hints > 0; }));

    hints = 0;
    ObservedPair ignoring;
    // With whitespace already ignored the hint has no use. The option is set before observe,
    // because the comparison of the texts follows from it.
    ignoring.difference->setDifferenceOptions({{TSDifferenceOptionKeyIgnoreWhitespace, true}});
    cache(ignoring.a, textFor(QStringLiteral("\n")));
    cache(ignoring.b, textFor(QStringLiteral("\r\n")));
    report(ignoring.a, TSStatus_Finished);
    report(ignoring.b, TSStatus_Finished);
    ignoring.observe();
    // The hint comes through the main queue, so the queue has to run for a while before a count of
    // zero means anything.
    spinFor(50);
    EXPECT_EQ(hints, 0);
    // The lambda refers to the local counter and the sender is a shared object that outlives this
    // test, so the connection has to end here.
    QObject::disconnect(counting);
}

} // namespace
