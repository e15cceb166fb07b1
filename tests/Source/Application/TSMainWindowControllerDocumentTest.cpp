/*
 * Runs comparison documents together with their windows and checks that title, subtitle, edited
 * mark, content and closing follow the document. The documents come from the shared document
 * controller and already have a window controller when they are returned; a test then changes the
 * document and reads the effect from the window. Titles taken from files and the closing of
 * documents are settled in the event loop, so those tests spin before they look at the result.
 */
#include "ApplicationShellTestSupport.h"

#include "TSDocumentCreationContext.h"
#include "TSLMainWindowTitleResolver.h"
#include "TSLMainWindowTitleView.h"
#include "TSMainWindow.h"
#include "TSMainWindowController.h"
#include "TSMainWindowTabGroup.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

class TSMainWindowControllerDocumentTest : public ::testing::Test
{
protected:
    // The documents are held by a controller shared across tests. One left open would still be
    // listed later, when the tab group test waits for that list to become empty.
    void TearDown() override { closeAllDocuments(); }

    TSDocument *makeComparison(const std::shared_ptr<TSDocumentCreationContext> &context
                               = TSDocumentCreationContext::context())
    {
        TSDocumentController &controller = TSDocumentController::sharedDocumentController();
        return controller.makeDocumentOfType(controller.defaultType(), context);
    }
};

TEST_F(TSMainWindowControllerDocumentTest, WindowFollowsTheDocument)
{
    TSDocument *document = makeComparison();
    ASSERT_NE(document, nullptr);
    TSMainWindowController *controller = document->windows().mainWindowController();
    ASSERT_NE(controller, nullptr);
    EXPECT_EQ(controller->document(), document);
    EXPECT_EQ(controller->documentViewController(), document->windows().documentViewController());
    // QWidget::window() climbs to the top-level widget, so equality shows that the content really
    // is embedded in this window.
    EXPECT_EQ(controller->documentViewController()->view()->window(), controller->window());
    TSMainWindow *window = controller->mainWindow();
    // With neither a label nor files, the title falls back to the application's name.
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Tessellarium"));
    EXPECT_EQ(controller->tabbingIdentifier(), QStringLiteral("TSComparisonDocument"));

    document->names().setLabel(QStringLiteral("Review"));
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Review"));
    document->names().setSubtitle(QStringLiteral("Before and after"));
    EXPECT_EQ(window->subtitle(), QStringLiteral("Before and after"));
    // The structured title above the content follows too.
    ASSERT_NE(controller->mainWindowTitleView(), nullptr);
    const auto &shown = controller->mainWindowTitleView()->descriptor();
    ASSERT_TRUE(shown.has_value());
    EXPECT_EQ(shown->segments, QList{TSLWindowTitleSegment::textSegment(QStringLiteral("Review"))});
    EXPECT_EQ(shown->subtitle, QStringLiteral("Before and after"));

    // The asterisk is part of the title text itself, beside the window's modified flag. Both have
    // to appear with the change and go again when the count is cleared.
    document->updateChangeCount(TSDocument::ChangeDone);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("*Review"));
    EXPECT_TRUE(window->isWindowModified());
    document->updateChangeCount(TSDocument::ChangeCleared);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Review"));
    EXPECT_FALSE(window->isWindowModified());
}

TEST_F(TSMainWindowControllerDocumentTest, SettingTheSameDocumentTwiceObservesOnce)
{
    TSDocument *document = makeComparison();
    TSMainWindowController *controller = document->windows().mainWindowController();
    // The document is already attached when makeComparison() returns, so this is the second time
    // it is set.
    controller->setDocument(document);
    int titleChanges = 0;
    // Connected after the repeated setDocument(), so only title changes caused by the new label
    // are counted.
    QObject::connect(controller->mainWindow(), &QWidget::windowTitleChanged, [&] { ++titleChanges; });
    document->names().setLabel(QStringLiteral("Once"));
    EXPECT_EQ(titleChanges, 1);
}

TEST_F(TSMainWindowControllerDocumentTest, ANewViewControllerReplacesTheWindowContent)
{
    TSDocument *document = makeComparison();
    TSMainWindowController *controller = document->windows().mainWindowController();
    auto *replacement = new TSDocumentViewController();
    document->windows().setDocumentViewController(replacement);
    EXPECT_EQ(controller->documentViewController(), replacement);
    EXPECT_EQ(replacement->view()->window(), controller->window());
    // Counting instead of asking contains() also catches a replacement that was registered twice.
    EXPECT_EQ(controller->viewControllers().count(replacement), 1);
}

TEST_F(TSMainWindowControllerDocumentTest, DocumentWithoutFilesHasTheApplicationsTitle)
{
    TSDocument *document = makeComparison();
    const TSLWindowTitleDescriptor descriptor = TSLMainWindowTitleResolver::descriptorForDocument(document);
    EXPECT_EQ(descriptor.fallbackTitle, QStringLiteral("Tessellarium"));
    EXPECT_EQ(descriptor.segments, QList{TSLWindowTitleSegment::textSegment(QStringLiteral("Tessellarium"))});
    EXPECT_TRUE(TSLMainWindowTitleResolver::representedURLForDocument(document).isEmpty());

    // A null document is valid input and gives the same title as a document without files.
    const TSLWindowTitleDescriptor none = TSLMainWindowTitleResolver::descriptorForDocument(nullptr);
    EXPECT_EQ(none.fallbackTitle, QStringLiteral("Tessellarium"));
    EXPECT_EQ(none.subtitle, QString(QLatin1String("")));
    // QString compares a null string and an empty one as equal, so the line above would accept
    // either. Only this one demands a subtitle that is not null.
    EXPECT_FALSE(none.subtitle.isNull());
}

TEST_F(TSMainWindowControllerDocumentTest, TwoFilesReadAsTheirNamesAroundTheSeparator)
{
    QTemporaryDir folder;
    const QString a = QDir(folder.path()).filePath(QStringLiteral("left.png"));
    const QString b = QDir(folder.path()).filePath(QStringLiteral("right.png"));
    writePNG(a, 0xffff0000);
    writePNG(b, 0xff00ff00);
    TSDocument *document = makeComparison();
    document->addTSResources(TSResourceManager::sharedManager().lookupOrCreateResourcesForURLs(
        {QUrl::fromLocalFile(a), QUrl::fromLocalFile(b)}, false, TSOrigin::OpenEvent));
    // The title starts as a single segment, the application's name. Three segments, a name, the
    // bar and the other name, mean that both files have reached the document.
    ASSERT_TRUE(
        spinUntil([&] { return TSLMainWindowTitleResolver::descriptorForDocument(document).segments.size() == 3; }));
    const TSLWindowTitleDescriptor descriptor = TSLMainWindowTitleResolver::descriptorForDocument(document);
    // The outer parentheses keep the commas inside the braces from splitting the list into several
    // macro arguments.
    EXPECT_EQ(descriptor.segments,
              (QList{TSLWindowTitleSegment::textSegment(QStringLiteral("left.png")),
                     TSLWindowTitleSegment::textSegment(QStringLiteral("|")),
                     TSLWindowTitleSegment::textSegment(QStringLiteral("right.png"))}));
    // Two different files: the window stands for neither.
    EXPECT_TRUE(TSLMainWindowTitleResolver::representedURLForDocument(document).isEmpty());
}

// Closing a document window goes through the document: one that may close is
// removed (so waiting tools hear of it), one with unsaved edits keeps its window.
TEST_F(TSMainWindowControllerDocumentTest, ClosingTheWindowClosesTheDocumentWhenItMay)
{
    // The flag is both the input and the expected answer: an edited document must still be listed
    // after the close attempt, an unedited one must not.
    for (const bool edited : {false, true}) {
        SCOPED_TRACE(edited ? "edited" : "unedited");
        TSDocumentController &documents = TSDocumentController::sharedDocumentController();
        TSDocument *document = makeComparison();
        ASSERT_NE(document, nullptr);
        if (edited)
            document->updateChangeCount(TSDocument::ChangeDone);
        TSMainWindow *window = document->windows().mainWindowController()->mainWindow();
        window->show();
        QList<TSDocument *> closed;
        const auto observation = QObject::connect(&documents, &TSDocumentController::documentWasClosed,
                                                  [&](TSDocument *gone) { closed.append(gone); });
        // The document answers after the close event, so the first close leaves the window up.
        EXPECT_FALSE(window->close());
        // A fixed wait serves both rounds, since the edited one expects that nothing happens and
        // so offers no condition to wait for.
        spinFor(50);
        // The lambda refers to the local list, so it is disconnected before closeAllDocuments()
        // can report more documents and before the list goes out of scope.
        QObject::disconnect(observation);
        // After an accepted close the document may be on its way to deletion, so its pointer is
        // only compared here and not followed.
        EXPECT_EQ(documents.documents().contains(document), edited);
        EXPECT_EQ(closed, edited ? QList<TSDocument *>{} : QList<TSDocument *>{document});
        if (edited) {
            EXPECT_TRUE(window->isVisible());
            closeAllDocuments();
        }
        // Delivers the pending deferred deletions for all objects, so that what one round released
        // is gone before the next begins.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(TSMainWindowControllerDocumentTest, ClosingATabGroupAsksEveryTabsDocument)
{
    TSDocumentController &documents = TSDocumentController::sharedDocumentController();
    TSDocument *first = makeComparison();
    TSDocument *second = makeComparison();
    TSMainWindow *firstWindow = first->windows().mainWindowController()->mainWindow();
    TSMainWindow *secondWindow = second->windows().mainWindowController()->mainWindow();
    // The group is built around the first window and the second is added by hand, so the test does
    // not depend on windows joining by their identifiers.
    auto *group = new TSMainWindowTabGroup(firstWindow);
    group->addWindow(secondWindow);
    group->show();
    ASSERT_EQ(secondWindow->tabGroup(), group);
    // The group refuses the close event at first, as a single window does, because the documents
    // answer later.
    EXPECT_FALSE(group->close());
    // An empty list needs both documents to have closed, the one behind as well as the one in the
    // selected tab.
    ASSERT_TRUE(spinUntil([&] { return documents.documents().isEmpty(); }));
}
