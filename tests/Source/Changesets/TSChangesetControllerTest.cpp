/*
 * Checks when a changeset counts as finished, when the controller lets go of it, and when its
 * window is used again. The fixture gives the controller and its models one hand-run clock, so
 * timeouts are tested by advancing the clock and then calling timeoutCheckTimerFired. Documents
 * are registered with the shared document controller, mapped to a model and tracked, in that
 * order. Real sleep processes act as callers where a test needs one that is running or that exits.
 */
#include "TSChangesetController.h"
#include "ChangesetTestSupport.h"
#include "TSCLISerializedDiffInvocation.h"
#include "TSDocumentController.h"
#include "TSStagingController.h"
#include "VLOperationQueue.h"
#include "VLProcessInformation.h"

#include <QProcess>
#include <QThread>

#include <future>

#include <unistd.h>

#include <gtest/gtest.h>

namespace {

using Model = TSChangesetModel;

// A caller that runs until the test ends it.
class SleepingCaller
{
public:
    SleepingCaller()
    {
        m_process.start("/bin/sleep", {"60"});
        m_process.waitForStarted();
        // Through exec: until then /proc shows a copy of this test.
        spinUntil([&] { return VLProcessInformation(pid()).processName() == u"sleep"; });
    }
    ~SleepingCaller() { stop(); }
    void stop()
    {
        // Waiting after the kill reaps the child, so its process entry is gone when this returns.
        // The destructor may call this a second time, which does nothing to a finished process.
        m_process.kill();
        m_process.waitForFinished();
    }
    qint32 pid() const { return qint32(m_process.processId()); }

private:
    QProcess m_process;
};

// A controller of its own on a hand-run clock, and documents that are
// closed through the document controller.
class TSChangesetControllerTest : public testing::Test
{
protected:
    void TearDown() override
    {
        for (TSDocument *document : std::as_const(m_documents))
            close(document);
    }
    Model::Pointer makeModel(qint32 processIdentifier, const QString &identifier = QString())
    {
        // Sharing the clock with the controller keeps the model's times and the timeout check on
        // the same scale.
        auto model = std::make_shared<Model>(processIdentifier, clock);
        model->setUUID(identifier);
        return model;
    }
    TestChangesetDocument *track(const Model::Pointer &model)
    {
        auto *document = new TestChangesetDocument();
        TSDocumentController::sharedDocumentController().addDocument(document);
        m_documents.append(document);
        // The model has to be set first, because trackChangesetInDocument is given only the
        // document and must find the changeset through it.
        controller.setChangesetModel(document, model);
        controller.trackChangesetInDocument(document);
        return document;
    }
    void close(TSDocument *document)
    {
        // A document that the test has already closed is no longer in the list, so it is not
        // removed from the document controller twice.
        if (m_documents.removeAll(document))
            TSDocumentController::sharedDocumentController().removeDocument(document);
    }
    void addFile(const Model::Pointer &model)
    {
        // applyItems gets the present items plus the new one. The counter runs across all models
        // of a test, so names go f1.txt, f2.txt and do not repeat.
        model->applyItems(model->changesetItems() << files.item(QStringLiteral("f%1.txt").arg(++m_fileCount)), false);
    }

    // Must stay above controller, which is constructed with it.
    std::shared_ptr<ManualScheduler> clock = std::make_shared<ManualScheduler>();
    TSChangesetController controller{clock};
    ChangesetFiles files;

private:
    QList<TSDocument *> m_documents;
    int m_fileCount = 0;
};

// Files arrive at 0 s and 9 s. The check at 18 s is only 9 s after the second file, so the
// changeset stays open; measured from the first file it would have ended there. At 19 s exactly 10
// s have passed, which is not enough, and at 20 s the 11 s are.
TEST_F(TSChangesetControllerTest, NineSecondsBetweenFilesKeepElevenFinish)
{
    SleepingCaller caller;
    const auto model = makeModel(caller.pid(), "PID:1-2");
    track(model);
    EXPECT_EQ(model->status(), Model::Tracking);
    addFile(model);
    clock->advance(9.0);
    controller.timeoutCheckTimerFired();
    addFile(model);
    clock->advance(9.0);
    controller.timeoutCheckTimerFired();
    EXPECT_EQ(model->status(), Model::Tracking);
    clock->advance(1.0);
    controller.timeoutCheckTimerFired();
    EXPECT_EQ(model->status(), Model::Tracking) << "10 s is not more than 10 s";
    clock->advance(1.0);
    controller.timeoutCheckTimerFired();
    EXPECT_EQ(model->status(), Model::Finished);
    EXPECT_TRUE(controller.changesets().contains(model)) << "its window is still open";
}

TEST_F(TSChangesetControllerTest, AChangesetWithoutItemsIsMeasuredFromItsTracking)
{
    // 0x7ffffff0 is above the highest process identifier Linux hands out, so no such caller can be
    // running.
    const auto model = makeModel(0x7ffffff0, "PID:1-2");
    // These 100 s pass before tracking starts. Were they counted, the first check below would
    // already finish the changeset; instead it sees 9 s and the second sees 11 s.
    clock->advance(100);
    track(model);
    EXPECT_EQ(model->status(), Model::NotTracked) << "its caller is not running";
    clock->advance(9.0);
    controller.timeoutCheckTimerFired();
    EXPECT_EQ(model->status(), Model::NotTracked);
    clock->advance(2.0);
    controller.timeoutCheckTimerFired();
    EXPECT_EQ(model->status(), Model::Finished);
}

TEST_F(TSChangesetControllerTest, AUUIDChangesetStaysOpenUntilMarkedClosed)
{
    const auto model = makeModel(0x7ffffff0, "UUID:review-42");
    track(model);
    // The caller does not exist here either, yet a UUID changeset is tracked. The 1000 s below are
    // far beyond the 10 s limit and do not end it.
    EXPECT_EQ(model->status(), Model::Tracking);
    addFile(model);
    clock->advance(1000);
    controller.timeoutCheckTimerFired();
    EXPECT_EQ(model->status(), Model::Tracking);
    controller.markChangesetWithUUIDAsClosed("UUID:other");
    EXPECT_EQ(model->status(), Model::Tracking);
    controller.markChangesetWithUUIDAsClosed("UUID:review-42");
    EXPECT_EQ(model->status(), Model::Finished);
    EXPECT_TRUE(controller.changesets().contains(model));

    // A finished changeset with that identifier is not found for new files.
    TSCLISerializedPartialChangeset partial;
    partial.setUUID(QStringLiteral("UUID:review-42"));
    TSCLISerializedDiffInvocation invocation;
    invocation.setPartialChangeset(partial);
    EXPECT_FALSE(controller.changesetWithPartialChangesetInvocation(invocation));
}

// Every changeset of the caller is finished; those without a window leave.
TEST_F(TSChangesetControllerTest, TheCallersExitFinishesItsChangesets)
{
    SleepingCaller caller;
    const auto shown = makeModel(caller.pid(), "PID:a");
    const auto windowless = makeModel(caller.pid(), "PID:b");
    const auto laterShown = makeModel(caller.pid(), "PID:c");
    track(shown);
    TSDocument *closing = track(windowless);
    track(laterShown);
    // The item is needed for the close below to drop the mapping: a changeset without items keeps
    // its document mapped, as ClosingADocumentUnmapsItUnlessEmpty shows.
    addFile(windowless);
    close(closing);
    ASSERT_FALSE(controller.documentForChangeset(windowless));
    // All three changesets have this caller, and the lookup returns the one tracked first.
    EXPECT_EQ(controller.changesetWithParentID(caller.pid(), "sleep"), shown);

    caller.stop();
    // The clock stands still and no timeout check is called, so only the caller's exit can finish
    // them.
    ASSERT_TRUE(spinUntil([&] { return laterShown->status() == Model::Finished; }));
    EXPECT_EQ(shown->status(), Model::Finished);
    EXPECT_EQ(windowless->status(), Model::Finished);
    EXPECT_EQ(controller.changesets(), (QList<Model::Pointer>{shown, laterShown}));
    EXPECT_FALSE(controller.changesetWithParentID(caller.pid(), "sleep")) << "finished changesets are never found";
}

// A caller that ends while its last file still waits in the staging queue
// (for its type) finishes once that file's item is in: finished at once, its
// changeset would be announced one file short.
TEST_F(TSChangesetControllerTest, ACallerEndingBeforeItsLastFileIsInFinishesAfterIt)
{
    SleepingCaller caller;
    // Kept now because QProcess reports 0 as the identifier once the process has finished.
    const qint32 callerID = caller.pid();
    const auto model = makeModel(callerID, "PID:last");
    track(model);
    addFile(model);
    // Holds the staging queue at a known point: the operation blocks until the promise is
    // fulfilled, so the caller can exit with the last file still waiting. A shared_future can be
    // copied into the block, which a plain future cannot.
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    const TSChangesetItem::Pointer last = files.item(QStringLiteral("last.txt"));
    TSStagingController::sharedController().stagingQueue().addOperationWithBlock([released, model, last] {
        released.wait();
        model->applyItems(model->changesetItems() << last, false);
    });
    caller.stop();
    // Called directly so that the exit has been handled before the status is checked, without
    // relying on when the process's end is noticed.
    controller.processDidExit(callerID);
    QCoreApplication::processEvents();
    EXPECT_EQ(model->status(), Model::Tracking) << "its last file is not in yet";
    release.set_value();
    ASSERT_TRUE(spinUntil([&] { return model->status() == Model::Finished; }));
    // One item from addFile and the one that was held back.
    EXPECT_EQ(model->countOfChangesetItems(), 2);
}

TEST_F(TSChangesetControllerTest, ANewRunOfTheSameCallerGetsTheFinishedWindow)
{
    SleepingCaller caller;
    const auto first = makeModel(caller.pid(), "PID:run");
    TestChangesetDocument *document = track(first);
    addFile(first);
    clock->advance(11);
    controller.timeoutCheckTimerFired();
    ASSERT_EQ(first->status(), Model::Finished);

    // Same caller and same identifier as the finished run. The open document is emptied once and
    // mapped to the new model, and the first changeset leaves the controller.
    const auto second = makeModel(caller.pid(), "PID:run");
    EXPECT_EQ(controller.documentUpdatedWithChangeset(second), document);
    EXPECT_EQ(document->emptied, 1);
    EXPECT_EQ(controller.changesetModel(document), second);
    EXPECT_EQ(controller.documentForChangeset(second), document);
    EXPECT_FALSE(controller.documentForChangeset(first));
    EXPECT_FALSE(controller.changesets().contains(first));
    EXPECT_EQ(second->status(), Model::Tracking);

    // Another caller gets no window.
    SleepingCaller stranger;
    EXPECT_FALSE(controller.documentUpdatedWithChangeset(makeModel(stranger.pid())));
}

TEST_F(TSChangesetControllerTest, ClosingADocumentUnmapsItUnlessEmpty)
{
    const auto empty = makeModel(0x7ffffff0, "UUID:e");
    const auto full = makeModel(0x7ffffff0, "UUID:f");
    TSDocument *emptyDocument = track(empty);
    TSDocument *fullDocument = track(full);
    addFile(full);
    // Only the changeset with a file is finished; the empty one is still tracking. After both
    // documents close, the empty one keeps its mapping and its place in the list, while the
    // finished one loses both.
    full->setStatus(Model::Finished);
    close(emptyDocument);
    close(fullDocument);
    EXPECT_EQ(controller.changesetToDocumentMap().size(), 1);
    EXPECT_EQ(controller.changesetToDocumentMap().first().first, empty);
    EXPECT_EQ(controller.changesets(), (QList<Model::Pointer>{empty})) << "a finished changeset leaves with its window";
}

} // namespace
