/*
 * Checks how the staging controller sorts files into documents. Resources are grouped by the scope
 * that can show them; a new document takes one group, an open one takes only the files of its
 * shown scope, and what is left is reported or goes to another document. The document class of the
 * fixture records each batch of files as an addition, and the fixture collects the reports.
 * Reports come through the event loop, so tests settle before they count them and clear earlier
 * ones first. Smaller tests cover the queue, the spots, the analytics event and the wait for file
 * types.
 */
#include "StagingTestSupport.h"

#include <TSLAnalytics.h>
#include <TSLAnalyticsClient.h>
#include <TSLRecordingAnalyticsSink.h>

#include "TSFileUTIFetchTask.h"
#include "TSMainWindowController.h"
#include "VLBlockOperation.h"
#include "VLOperationQueue.h"

#include <atomic>

namespace {

using Staging = TSStagingController;

TEST_F(StagingTest, QueueIsSerialAndNamedAfterTheClass)
{
    const VLOperationQueue &queue = Staging::sharedController().stagingQueue();
    // One operation at a time means that batches are staged in the order they were queued and
    // never overlap.
    EXPECT_EQ(queue.maxConcurrentOperationCount(), 1);
    EXPECT_EQ(queue.name(), QStringLiteral("app.tessellarium.TSStagingController.stagingQueue"));
}

struct GroupingRow
{
    const char *name;
    QStringList resources;
    // Key, then the resources of that group, in the order the groups were first filled.
    QList<std::pair<QString, QStringList>> groups;
};

// Names starting with t, i and u give text, image and unsupported resources. For i1, t1, i2 the
// image group comes first because i1 opened it, and i2 joins that group although t1 lies between
// them.
TEST_F(StagingTest, GroupsByScopeInOrderOfFirstUse)
{
    const QString text = TSScopeViewControlling::TSTextScopeIdentifier;
    const QString image = TSScopeViewControlling::TSImageScopeIdentifier;
    const QString unsupported = QStringLiteral("TSUnsupportedScope");
    const GroupingRow rows[] = {
        {"Nothing", {}, {}},
        {"OneText", {"t1"}, {{text, {"t1"}}}},
        {"ImagesAroundText", {"i1", "t1", "i2"}, {{image, {"i1", "i2"}}, {text, {"t1"}}}},
        {"UnsupportedFirst", {"u1", "t1", "u2"}, {{unsupported, {"u1", "u2"}}, {text, {"t1"}}}},
    };
    for (const GroupingRow &row : rows) {
        SCOPED_TRACE(row.name);
        const auto groups = Staging::_resourcesByScopeDescriptor(resourcesNamed(row.resources));
        // The sizes have to agree before the loop, which uses one index for both lists.
        ASSERT_EQ(groups.size(), row.groups.size());
        for (qsizetype index = 0; index < groups.size(); ++index) {
            EXPECT_EQ(groups.at(index).key, row.groups.at(index).first);
            EXPECT_EQ(namesOf(groups.at(index).resources), row.groups.at(index).second);
            // Compares two truth values: the descriptor must be null for the unsupported group and
            // must be set for each of the others.
            EXPECT_EQ(groups.at(index).scopeDescriptor == nullptr, groups.at(index).key == unsupported);
        }
    }
}

// The resources go in together; the other lists say where each of them should end up: shown in the
// document, reported as unsupported, or reported as out of scope.
struct NewDocumentRow
{
    const char *name;
    QStringList resources;
    QStringList shown;
    QString scope;
    QStringList unsupported;
    QStringList outOfScope;
};

// StagingTest already is a test fixture, so only the parameter interface is added. TestWithParam
// would bring in the test base class a second time.
class NewDocumentTest : public StagingTest, public testing::WithParamInterface<NewDocumentRow>
{
};

// A new document takes the largest group (the first of equally large ones);
// the rest is reported on its window.
TEST_P(NewDocumentTest, TakesTheLargestGroupAndReportsTheRest)
{
    const NewDocumentRow &row = GetParam();
    auto *document = static_cast<StagingTestDocument *>(Staging::sharedController().makeDocumentForNewTSResources(
        resourcesNamed(row.resources), std::nullopt, nullptr, false, true));
    ASSERT_NE(document, nullptr);
    ASSERT_EQ(document->additions.size(), 1);
    EXPECT_EQ(namesOf(document->additions.first().resources), row.shown);
    EXPECT_EQ(document->activeScopeIdentifier(), row.scope);
    // The report belongs to the document's window and arrives later than the document, so it can't
    // be checked right after the call.
    settle();
    ASSERT_EQ(reports.size(), 1);
    EXPECT_EQ(namesOf(reports.first().unsupported), row.unsupported);
    EXPECT_EQ(namesOf(reports.first().outOfScope), row.outOfScope);
    EXPECT_TRUE(reports.first().errors.isEmpty());
    EXPECT_EQ(reports.first().windowController, document->windows().mainWindowController());
    // The line above would also hold if both controllers were null; this one rules that out.
    EXPECT_NE(reports.first().windowController, nullptr);
}

// The first two rows hold the same two files in reverse order, so only the order can decide the
// tie. In "UnsupportedReportedApart" the two texts outnumber the single image, and u1 is reported
// in its own list rather than with i1.
INSTANTIATE_TEST_SUITE_P(
    Mixed, NewDocumentTest,
    testing::Values(
        NewDocumentRow{
            "TextAndImageFirstWins", {"t1", "i1"}, {"t1"}, TSScopeViewControlling::TSTextScopeIdentifier, {}, {"i1"}},
        NewDocumentRow{
            "ImageAndTextFirstWins", {"i1", "t1"}, {"i1"}, TSScopeViewControlling::TSImageScopeIdentifier, {}, {"t1"}},
        NewDocumentRow{"LargerImageGroupWins",
                       {"t1", "i1", "i2"},
                       {"i1", "i2"},
                       TSScopeViewControlling::TSImageScopeIdentifier,
                       {},
                       {"t1"}},
        NewDocumentRow{"UnsupportedReportedApart",
                       {"u1", "t1", "t2", "i1"},
                       {"t1", "t2"},
                       TSScopeViewControlling::TSTextScopeIdentifier,
                       {"u1"},
                       {"i1"}}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(StagingTest, OnlyUnsupportedFilesLeaveNoDocument)
{
    const qsizetype before = documentCount();
    EXPECT_EQ(Staging::sharedController().makeDocumentForNewTSResources(resourcesNamed({"u1", "u2"}), std::nullopt,
                                                                        nullptr, false, false),
              nullptr);
    // No supported group means no document, not even an empty one that would have to be closed
    // again. The report still comes, but without a window to attach it to.
    EXPECT_EQ(documentCount(), before);
    settle();
    ASSERT_EQ(reports.size(), 1);
    EXPECT_EQ(namesOf(reports.first().unsupported), QStringList({"u1", "u2"}));
    EXPECT_TRUE(reports.first().outOfScope.isEmpty());
    EXPECT_EQ(reports.first().windowController, nullptr);
}

TEST_F(StagingTest, NothingToOpenAnswersTheDocumentAndReportsNothing)
{
    auto *document = Staging::sharedController().makeDocumentForNewTSResources(resourcesNamed({"t1"}), std::nullopt,
                                                                               nullptr, false, false);
    ASSERT_NE(document, nullptr);
    settle();
    // With an empty list the document passed in comes back unchanged. The last argument allows a
    // new document, yet none is expected, since there is nothing to put in it.
    EXPECT_EQ(Staging::sharedController()._openTSResources({}, std::nullopt, document, false, true), document);
    settle();
    EXPECT_TRUE(reports.isEmpty());
}

class ShownScopeTest : public StagingTest
{
protected:
    // Opens a comparison that shows the text scope. Settling before the reports are cleared
    // matters: a late report from the opening would otherwise be counted as the test's own.
    StagingTestDocument *textDocument()
    {
        auto *document = static_cast<StagingTestDocument *>(Staging::sharedController().makeDocumentForNewTSResources(
            resourcesNamed({"t1"}), std::nullopt, nullptr, false, false));
        EXPECT_EQ(document->activeScopeIdentifier(), TSScopeViewControlling::TSTextScopeIdentifier);
        settle();
        reports.clear();
        return document;
    }
};

TEST_F(ShownScopeTest, FileOfTheShownScopeJoinsWithItsSpot)
{
    StagingTestDocument *document = textDocument();
    // Counted after the text document exists, so an equal number later means that the files joined
    // it.
    const qsizetype before = documentCount();
    // The image is not the shown scope's; the spots follow each resource's position.
    EXPECT_EQ(Staging::sharedController()._openTSResources(resourcesNamed({"t2", "i1", "t3"}), QList<int>{2, 1},
                                                           document, true, false),
              document);
    EXPECT_EQ(documentCount(), before);
    ASSERT_EQ(document->additions.size(), 2);
    EXPECT_EQ(namesOf(document->additions.last().resources), QStringList({"t2", "t3"}));
    // Spots belong to positions in the list as it was passed in, before filtering. t2 has spot 2,
    // i1 has spot 1 and is left out along with it, and t3 lies beyond the end of the list and gets
    // 0. The result is 2, 0 and not 2, 1.
    EXPECT_EQ(document->additions.last().spots, QList<int>({2, 0}));
    EXPECT_TRUE(document->shouldAutoSelectLastItem());
    settle();
    ASSERT_EQ(reports.size(), 1);
    EXPECT_EQ(namesOf(reports.first().outOfScope), QStringList({"i1"}));
    EXPECT_EQ(reports.first().windowController, document->windows().mainWindowController());
}

TEST_F(ShownScopeTest, OtherScopeGoesToANewDocumentOnlyWhenAsked)
{
    StagingTestDocument *document = textDocument();
    const qsizetype before = documentCount();
    // The two calls differ only in the last argument. With false the image has nowhere to go and
    // the answer is null; with true it gets a document of its own.
    EXPECT_EQ(
        Staging::sharedController()._openTSResources(resourcesNamed({"i1"}), std::nullopt, document, false, false),
        nullptr);
    EXPECT_EQ(documentCount(), before);

    auto *made = static_cast<StagingTestDocument *>(
        Staging::sharedController()._openTSResources(resourcesNamed({"i1"}), std::nullopt, document, false, true));
    ASSERT_NE(made, nullptr);
    EXPECT_NE(made, document);
    EXPECT_EQ(documentCount(), before + 1);
    EXPECT_EQ(made->activeScopeIdentifier(), TSScopeViewControlling::TSImageScopeIdentifier);
    EXPECT_FALSE(made->creationContext()->waitForReadyToDisplay);
    // Still only the file it was opened with: neither call may put the image into the text
    // document.
    EXPECT_EQ(document->additions.size(), 1);
    settle();
    // Unlike the mixed batch in the test above, neither of these calls is expected to leave a
    // report.
    EXPECT_TRUE(reports.isEmpty());
}

TEST_F(ShownScopeTest, ANewDocumentOfTheIntakeIsReportedOnceAsNew)
{
    // The sink keeps events in memory, where the test can look them up by name. It is installed
    // before analytics start, so nothing goes to another sink.
    auto sink = std::make_shared<TSLRecordingAnalyticsSink>();
    TSLAnalyticsClient::shared().setSink(sink);
    TSLAnalytics::sharedAnalytics().startAnalytics();
    StagingTestDocument *document = textDocument();
    // Opening the text document may have recorded events of its own. They are dropped here, and
    // the counter is read only now, so that just the new image document is measured.
    sink->clear();
    const qint64 openedBefore = TSLAnalytics::sharedAnalytics().numberOfDocumentsOpened();
    ASSERT_NE(Staging::sharedController()._openTSResources(resourcesNamed({"i1"}), std::nullopt, document, false, true),
              nullptr);
    const auto created = sink->eventsNamed(QStringLiteral("Document Created"));
    ASSERT_EQ(created.size(), 1);
    EXPECT_EQ(created.first().properties->value(QStringLiteral("Creation")), QStringLiteral("New"));
    EXPECT_EQ(created.first().properties->value(QStringLiteral("Kind")), QStringLiteral("Comparison"));
    EXPECT_EQ(TSLAnalytics::sharedAnalytics().numberOfDocumentsOpened(), openedBefore + 1);
    // Analytics and their client are shared by the process. Both are put back so that later tests
    // don't record into this sink.
    TSLAnalytics::sharedAnalytics().resetForTesting();
    TSLAnalyticsClient::shared().setSink(nullptr);
    settle();
}

TEST_F(StagingTest, DocumentThatRefusesFilesGetsThemInANewDocument)
{
    auto *refusing = static_cast<StagingTestDocument *>(Staging::sharedController().makeDocumentForNewTSResources(
        resourcesNamed({"t1"}), std::nullopt, nullptr, false, false));
    ASSERT_NE(refusing, nullptr);
    // Set only after the document has taken t1. Its single addition therefore stays, and a second
    // one would mean that it had been given t2 in spite of refusing.
    refusing->accepts = false;
    auto *made = Staging::sharedController().addResources(resourcesNamed({"t2"}), std::nullopt, refusing, true, false);
    ASSERT_NE(made, nullptr);
    EXPECT_NE(made, refusing);
    EXPECT_EQ(refusing->additions.size(), 1);
    EXPECT_EQ(namesOf(made->resources()), QStringList({"t2"}));
}

TEST_F(StagingTest, SpotsOfURLs)
{
    const QList<TSStagedURL> urls = {{QUrl::fromLocalFile("/a"), std::nullopt, {}},
                                     {QUrl::fromLocalFile("/b"), 1, {}},
                                     {QUrl::fromLocalFile("/c"), 2, {}}};
    // A URL without a spot becomes -1 instead of being skipped. The result has one entry for each
    // URL, and positions in the two lists keep matching.
    EXPECT_EQ(Staging::calculateSpotsForURLS(urls), QList<int>({-1, 1, 2}));
    EXPECT_TRUE(Staging::calculateSpotsForURLS({}).isEmpty());
}

TEST_F(StagingTest, OperationRunsOnceTheTypesAreKnown)
{
    // Fresh resources whose type detection is still pending.
    const auto resources
        = resourcesForPaths({textFile(QStringLiteral("late1.txt")), imageFile(QStringLiteral("late2.png"))});
    // The operation below follows these pointers, so each resource must have its fetch operation
    // before the test goes on.
    for (const auto &resource : resources)
        ASSERT_NE(resource->UTIFetchOperation(), nullptr);
    // Both flags are written by the operation, which may run on another thread, while the main
    // thread polls them.
    std::atomic<bool> ran = false;
    std::atomic<bool> typesKnown = false;
    auto operation = VLBlockOperation::make([&] {
        // Evaluated inside the operation, at the moment it runs. A check made afterwards could
        // pass even if the types had only become known in the meantime.
        typesKnown = std::ranges::all_of(
            resources, [](const auto &resource) { return resource->UTIFetchOperation()->isFinished(); });
        // Set last, so that once the main thread sees it, the result above has been written too.
        ran = true;
    });
    Staging::sharedController()._runOperation(operation, resources);
    ASSERT_TRUE(spinUntil([&] { return ran.load(); }));
    EXPECT_TRUE(typesKnown);
}

TEST_F(StagingTest, FilesThatFailInADocumentAreReported)
{
    auto *document = Staging::sharedController().makeDocumentForNewTSResources(resourcesNamed({"t1"}), std::nullopt,
                                                                               nullptr, false, false);
    ASSERT_NE(document, nullptr);
    settle();
    // Anything reported while the document was opened is dropped, so the single report counted
    // below can only come from the signal.
    reports.clear();
    const PLError error(PLError::CocoaDomain, 259);
    // The signal is sent by hand in place of a real failure. This tests the connection between a
    // document and the controller that made it, which has to pass on the files, the errors and the
    // window.
    emit document->unsupportedFilesAlertRequested(resourcesNamed({"t1"}), {{resourceNamed("t1").get(), error}},
                                                  document->windows().mainWindowController());
    settle();
    ASSERT_EQ(reports.size(), 1);
    EXPECT_EQ(namesOf(reports.first().unsupported), QStringList({"t1"}));
    // Errors are keyed by the resource's address. The lookup works because resourceNamed gives the
    // same object for the same name each time it is called here.
    EXPECT_EQ(reports.first().errors.value(resourceNamed("t1").get()), error);
    EXPECT_EQ(reports.first().windowController, document->windows().mainWindowController());
}

} // namespace
