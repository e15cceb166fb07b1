/*
 * Takes documents through the shared document controller from creation to removal and checks the
 * signals, windows and bus notifications along the way. A creation context carries the files and
 * options into makeDocumentOfType, and removeDocument later undoes the work in a fixed order that
 * the tests record as lists of events. The controller is one object for the whole process, so the
 * fixture empties it after each test, and slots that capture a test's locals must be gone before
 * those locals are. The last two tests listen on the D-Bus session bus and are skipped when there
 * is none.
 */
#include "DocumentTestSupport.h"

#include "TSCLIProxyProtocol.h"
#include "TSDistributedNotificationCenter.h"
#include "TSDocumentComparisonSettings.h"
#include "TSDocumentCreationContext.h"
#include "TSDocumentFileLoading.h"
#include "TSFile.h"
#include "TSMainWindowController.h"
#include "TSResource.h"

#include "PLError.h"
#include "PLUserDefaults.h"
#include "TSLPreferenceKeys.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QTemporaryDir>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

class DocumentControllerTest : public testing::Test
{
protected:
    void TearDown() override
    {
        TSDocumentController &controller = TSDocumentController::sharedDocumentController();
        // Walks over a copy, because removeDocument changes the controller's own list during the
        // loop.
        for (TSDocument *document : QList(controller.documents()))
            controller.removeDocument(document);
        // Gives work queued by the removals a chance to run before the next test begins.
        spinFor(10);
    }

    // The files share their first line and differ in the second, so comparing them finds both
    // equal and changed text. Each call writes the same two paths again.
    QList<std::shared_ptr<TSResource>> twoTextFiles()
    {
        const QString a = m_folder.filePath(QStringLiteral("a.txt"));
        const QString b = m_folder.filePath(QStringLiteral("b.txt"));
        writeFile(a, "one\ntwo\n");
        writeFile(b, "one\nthree\n");
        return resourcesForPaths({a, b});
    }

    TSDocumentController &controller = TSDocumentController::sharedDocumentController();
    QTemporaryDir m_folder;
};

TEST_F(DocumentControllerTest, MakesAComparisonOfTwoTextFiles)
{
    auto context = TSDocumentCreationContext::context();
    context->initialDocumentResources = twoTextFiles();
    QList<TSDocument *> added;
    std::shared_ptr<TSDocumentCreationContext> addedContext;
    QObject::connect(&controller, &TSDocumentController::didAddDocument, &controller,
                     [&](TSDocument *document, const auto &documentContext) {
                         added << document;
                         addedContext = documentContext;
                     });

    TSDocument *document = controller.makeDocumentOfType(controller.defaultType(), context);
    ASSERT_TRUE(document);
    EXPECT_EQ(added, QList<TSDocument *>{document});
    // Compares pointers: listeners get the very context the caller passed in, not a copy.
    EXPECT_EQ(addedContext, context);
    EXPECT_TRUE(controller.documents().contains(document));
    EXPECT_EQ(controller.mostRecentlyUsedStillExistingDocument(), document);
    EXPECT_EQ(document->resources(), context->initialDocumentResources);
    ASSERT_TRUE(document->windows().mainWindowController());
    // Without waitForReadyToDisplay the window is already visible when the call returns.
    EXPECT_TRUE(document->windows().mainWindowController()->window()->isVisible());
    ASSERT_TRUE(document->windows().activeScopeViewController());
    EXPECT_EQ(document->windows().activeScopeViewController()->scopeIdentifier(),
              TSScopeViewControlling::TSTextScopeIdentifier);
    EXPECT_EQ(document->documentType(), TSDocument::TextType);
    EXPECT_EQ(document->names().localizedDocumentType(), QStringLiteral("Text"));
    EXPECT_EQ(document->windows().activeFileArrayController()->arrangedObjects().size(), 2);
    // The connection's context object is the shared controller, which outlives the test. Left
    // connected, the lambda would write to dead locals when the next document is added.
    QObject::disconnect(&controller, &TSDocumentController::didAddDocument, &controller, nullptr);
}

TEST_F(DocumentControllerTest, UnknownTypeFailsWithAnErrorAndAddsNothing)
{
    // Null alone does not tell the caller why there is no document. Here the error is filled in;
    // in the next test, where a handler declines, it stays null.
    PLError error;
    EXPECT_EQ(controller.makeDocumentOfType(QStringLiteral("app.tessellarium.unknown"),
                                            TSDocumentCreationContext::context(), &error),
              nullptr);
    EXPECT_FALSE(error.isNull());
    EXPECT_TRUE(controller.documents().isEmpty());
}

TEST_F(DocumentControllerTest, DecliningHandlerGivesNothingWithoutError)
{
    auto context = TSDocumentCreationContext::context();
    // The handler's null result turns the document down, and nothing may remain in the
    // controller's list afterwards.
    context->completionHandler = [](TSDocument *) { return nullptr; };
    PLError error;
    EXPECT_EQ(controller.makeDocumentOfType(controller.defaultType(), context, &error), nullptr);
    EXPECT_TRUE(error.isNull());
    EXPECT_TRUE(controller.documents().isEmpty());
}

TEST_F(DocumentControllerTest, RemovalReleasesResourcesAndClosesTheWindowBeforeTellingListeners)
{
    auto context = TSDocumentCreationContext::context();
    context->initialDocumentResources = twoTextFiles();
    TSDocument *document = controller.makeDocumentOfType(controller.defaultType(), context);
    ASSERT_TRUE(document);
    // Fetched before the removal, because the slot below checks the window while the close is
    // being announced.
    QWidget *window = document->windows().mainWindowController()->window();

    QStringList events;
    // The checks sit inside the slot because the state at the moment of the signal is what counts:
    // resources released, window hidden and document off the list. Checking after removeDocument
    // returns would not show the order.
    QObject::connect(&controller, &TSDocumentController::documentWasClosed, &controller, [&](TSDocument *closed) {
        EXPECT_EQ(closed, document);
        EXPECT_TRUE(closed->resources().isEmpty());
        EXPECT_FALSE(window->isVisible());
        EXPECT_FALSE(controller.documents().contains(closed));
        events << TSDocumentController::TSDocumentWasClosedNotification;
    });
    QList<TSDocument *> removed;
    QObject::connect(&controller, &TSDocumentController::didRemoveDocument, &controller,
                     [&](TSDocument *document, const auto &) {
                         removed << document;
                         events << TSDocumentController::TSDocumentControllerDidRemoveDocument;
                     });
    controller.removeDocument(document);
    // The close is announced first and the removal second, once each.
    EXPECT_EQ(events,
              (QStringList{TSDocumentController::TSDocumentWasClosedNotification,
                           TSDocumentController::TSDocumentControllerDidRemoveDocument}));
    EXPECT_EQ(removed, QList<TSDocument *>{document});
    // The context still holds the resources, so they outlive the removal. The test therefore asks
    // the manager whether the document is still listed as an owner.
    EXPECT_FALSE(TSResourceManager::sharedManager()
                     .ownersOfResource(context->initialDocumentResources.first())
                     .contains(document));

    // A document that is not listed still gets its DidRemove, and nothing else.
    events.clear();
    TestDocument unlisted;
    controller.removeDocument(&unlisted);
    // Had the close been announced as well, events would hold two entries, and the slot above
    // would fail too, since it expects the first document.
    EXPECT_EQ(events, QStringList{TSDocumentController::TSDocumentControllerDidRemoveDocument});
    EXPECT_EQ(removed.last(), &unlisted);
    // Drops both connections made above, whose lambdas refer to locals of this test.
    QObject::disconnect(&controller, nullptr, &controller, nullptr);
}

TEST_F(DocumentControllerTest, WaitingWindowShowsWhenReadyOrWhenAllFilesFailed)
{
    // The two turns cover the two ways out of waiting: the document becomes ready, or none of its
    // files could be loaded.
    for (bool fail : {false, true}) {
        SCOPED_TRACE(fail);
        auto context = TSDocumentCreationContext::context();
        context->initialDocumentResources = twoTextFiles();
        context->waitForReadyToDisplay = true;
        int willOpen = 0;
        auto connection
            = QObject::connect(&controller, &TSDocumentController::documentWillOpen, &controller, [&] { ++willOpen; });
        TSDocument *document = controller.makeDocumentOfType(controller.defaultType(), context);
        ASSERT_TRUE(document);
        QWidget *window = document->windows().mainWindowController()->window();
        // Gives a window that opens too early the time to do so before the checks.
        spinFor(20);
        EXPECT_FALSE(window->isVisible());
        EXPECT_EQ(willOpen, 0);
        if (fail) {
            // Each listed file is reported as failed; the document is never marked as loaded in
            // this turn, so the failures alone must bring the window up.
            for (const auto &file : document->windows().activeFileArrayController()->arrangedObjects())
                document->fileLoading().fileDidFinishLoading(file, true, PLError());
        } else {
            document->setHasLoadedInitially(true);
        }
        // The window may appear some time after the trigger, so the test waits for it.
        EXPECT_TRUE(spinUntil([&] { return window->isVisible(); }));
        EXPECT_EQ(willOpen, 1);
        // Disconnected by its handle in each turn, since the lambda refers to a counter that ends
        // with the loop body.
        QObject::disconnect(connection);
        controller.removeDocument(document);
    }
}

TEST_F(DocumentControllerTest, WhitespaceSuggestionReactsOnlyToTheDocumentsOwnDifference)
{
    PLUserDefaults::standardUserDefaults().setObject(false, TSIgnoreWhitespaceUserDefaultsKey);
    auto makeComparison = [&] {
        auto context = TSDocumentCreationContext::context();
        context->initialDocumentResources = twoTextFiles();
        TSDocument *document = controller.makeDocumentOfType(controller.defaultType(), context);
        TSFileArrayController *files = document->windows().activeFileArrayController();
        // Selects the first two files as the pair to compare, which gives the file array
        // controller the difference used below.
        files->compoundSetSelection(files->arrangedObjects().at(0), files->arrangedObjects().at(1), false);
        return document;
    };
    TSDocument *document = makeComparison();
    TSDocument *other = makeComparison();
    // The stored value is needed just while the comparisons are being built. It is gone before the
    // suggestions are posted, so the reaction is tested with no choice stored.
    PLUserDefaults::standardUserDefaults().removeObjectForKey(TSIgnoreWhitespaceUserDefaultsKey);
    auto *scope = dynamic_cast<TestScope *>(document->windows().activeScopeViewController());
    ASSERT_TRUE(scope);
    const auto ownDifference = document->windows().activeFileArrayController()->difference();
    const auto otherDifference = other->windows().activeFileArrayController()->difference();
    ASSERT_TRUE(ownDifference && otherDifference);
    // Both documents compare files at the same paths, yet each must have its own difference
    // object; otherwise the test could not tell whose suggestion was posted.
    ASSERT_NE(ownDifference, otherDifference);

    // The controller passes the suggestion on without naming a document, so this one has to
    // recognise that the difference belongs to another and leave its settings alone.
    controller.postDocumentMightConsiderIgnoringWhitespaceForDifference(otherDifference);
    EXPECT_FALSE(document->comparisonSettings().hasConsideredIgnoringWhitespace());
    EXPECT_TRUE(scope->ignoreWhitespaceRequests.isEmpty());

    controller.postDocumentMightConsiderIgnoringWhitespaceForDifference(ownDifference);
    // Posted twice on purpose: the first marks the document as having considered it, so the scope
    // gets a single request and the list is {true}, not {true, true}.
    controller.postDocumentMightConsiderIgnoringWhitespaceForDifference(ownDifference);
    EXPECT_TRUE(document->comparisonSettings().hasConsideredIgnoringWhitespace());
    EXPECT_EQ(scope->ignoreWhitespaceRequests, QList<bool>{true});
}

// A merge document whose outcome a test picks through the resolved field. The field is read when
// the controller asks, so it can be set any time before the removal.
class MergeStandIn : public TestDocument
{
public:
    bool resolved = false;
    bool isMerge() const override { return true; }
    bool shouldMarkMergeAsResolved() const override { return resolved; }
};

// The close and merge notifications on the session bus: run under a private
// bus (dbus-run-session). Only the owner of the application's bus name is heard.
TEST_F(DocumentControllerTest, DistributedNotificationsComeLastAndOnlyFromTheApplication)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        GTEST_SKIP() << "no session bus";
    const QString busName = TSCLIProxyProtocol::ApplicationBundleIdentifier;
    // Another test program on the same bus may hold the name for a moment.
    ASSERT_TRUE(spinUntil([&] { return bus.registerService(busName); }, 20000));
    // The factory returns this exact type, which is what makes the static cast of the new document
    // valid further down.
    controller.registerDocumentClass(TSDocumentController::MergeDocumentType, [] { return new MergeStandIn(); });

    QStringList received;
    QObject listener;
    for (const QString &name : {TSDocumentController::TSMergeFinishedByResolvingNotification,
                                TSDocumentController::TSMergeFinishedWithoutResolvingNotification,
                                TSDocumentController::TSCloseTabNotification}) {
        // The bus name limits the observer to signals sent by the owner of that name. The loop's
        // name is captured by value because the reference ends with each turn.
        ASSERT_TRUE(TSDistributedNotificationCenter::addObserver(
            &listener, name, busName,
            [&received, name](const QString &guid) { received << name + QLatin1Char(' ') + guid; }));
    }

    // Another process on the bus cannot forge an outcome.
    QDBusConnection forger = QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("forger"));
    // Path, interface and signal name match the real notification. Just the sending connection
    // differs, as it does not own the application's bus name.
    QDBusMessage forged = QDBusMessage::createSignal(TSDistributedNotificationCenter::ObjectPath,
                                                     TSDistributedNotificationCenter::Interface,
                                                     TSDocumentController::TSMergeFinishedByResolvingNotification);
    forged << QStringLiteral("FORGED");
    forger.send(forged);

    auto *merge = static_cast<MergeStandIn *>(
        controller.makeDocumentOfType(TSDocumentController::MergeDocumentType, TSDocumentCreationContext::context()));
    ASSERT_TRUE(merge);
    merge->resolved = true;
    // Read before the removal, so the expected strings do not depend on the document afterwards.
    const QString guid = merge->guid();
    controller.removeDocument(merge);

    // The merge outcome comes first and the tab close second, both with the document's guid.
    const QStringList expected{TSDocumentController::TSMergeFinishedByResolvingNotification + QLatin1Char(' ') + guid,
                               TSDocumentController::TSCloseTabNotification + QLatin1Char(' ') + guid};
    EXPECT_TRUE(spinUntil([&] { return received.size() >= 2; }));
    // Two messages end the wait above. The extra time lets an unwanted third one arrive, such as
    // the forged signal or the unresolved outcome, and fail the exact comparison.
    spinFor(100);
    EXPECT_EQ(received, expected);
    QDBusConnection::disconnectFromBus(QStringLiteral("forger"));
    // Gives the name back, so another test that waits for it can go on.
    bus.unregisterService(busName);
}

// git's -w waits on the close notification: it goes out once the close is
// decided, before the recents entry and the window's close. Markers posted on
// the same bus from those moments arrive in the order they were sent.
TEST_F(DocumentControllerTest, CloseNotificationGoesOutBeforeTheRecentsAndTheWindowClose)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        GTEST_SKIP() << "no session bus";
    const QString busName = TSCLIProxyProtocol::ApplicationBundleIdentifier;
    ASSERT_TRUE(spinUntil([&] { return bus.registerService(busName); }, 20000));
    // Two signal names used by this test alone. They travel the same way as the real notification,
    // so their arrival order shows when it was sent.
    const QString recentsNoted = QStringLiteral("TestRecentsNoted");
    const QString documentClosed = QStringLiteral("TestDocumentClosed");

    QStringList received;
    QObject listener;
    for (const QString &name : {TSDocumentController::TSCloseTabNotification, recentsNoted, documentClosed}) {
        ASSERT_TRUE(TSDistributedNotificationCenter::addObserver(
            &listener, name, busName, [&received, name](const QString &) { received << name; }));
    }
    TSDocument *document
        = controller.makeDocumentOfType(controller.defaultType(), TSDocumentCreationContext::context());
    ASSERT_TRUE(document);
    // A new document notes itself in the recents too: the markers start with the close.
    TSDistributedNotificationCenter &center = TSDistributedNotificationCenter::defaultCenter();
    // The listener is the context object here, so both connections end with it and need no
    // disconnect by hand.
    QObject::connect(&controller, &TSDocumentController::recentDocumentNoted, &listener,
                     [&](TSDocument *noted) { center.postNotificationName(recentsNoted, noted->guid()); });
    QObject::connect(&controller, &TSDocumentController::documentWasClosed, &listener,
                     [&](TSDocument *noted) { center.postNotificationName(documentClosed, noted->guid()); });

    controller.removeDocument(document);

    // Waits for the marker sent from the close signal; by then a notification sent before it has
    // arrived too.
    EXPECT_TRUE(spinUntil([&] { return received.contains(documentClosed); }));
    spinFor(100);
    const std::string order = received.join(QStringLiteral(", ")).toStdString();
    // value(0) gives an empty string for an empty list, so a missing notification shows as a
    // failed comparison instead of an invalid access. The joined order is printed with each
    // failure.
    EXPECT_EQ(received.value(0).toStdString(), TSDocumentController::TSCloseTabNotification.toStdString()) << order;
    EXPECT_EQ(received.count(TSDocumentController::TSCloseTabNotification), 1) << order;
    // Checks that the recents marker arrived, not its place relative to the other marker; the
    // first-place check above already puts the close notification ahead of both.
    EXPECT_TRUE(received.contains(recentsNoted)) << order;
    bus.unregisterService(busName);
}

} // namespace
