// Document windows on a real X server: where the first window opens, the
// frame the next one restores, which comparisons share a window as tabs, and
// a file dropped onto a window. Each case opens its files through the
// application, as the command line does, and saves a picture of the screen.

#include "ApplicationShellTestSupport.h"

#include "PLUserDefaults.h"
#include "TSLMainWindowTabAccessoryViewController.h"
#include "TSLTopLevelContainerView.h"
#include "TSMainWindow.h"
#include "TSScreenshotPath.h"
#include "TSMainWindowTabGroup.h"
#include "TSWindowFrameString.h"

#include <QApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QMimeData>
#include <QScreen>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>

namespace {

// The document windows on screen: single windows and tab groups.
QList<QWidget *> visibleDocumentWindows()
{
    QList<QWidget *> windows;
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        const bool isDocumentWindow = qobject_cast<TSMainWindow *>(widget) || qobject_cast<TSMainWindowTabGroup *>(widget);
        if (isDocumentWindow && widget->isVisible())
            windows.append(widget);
    }
    return windows;
}

class TSMainWindowScreenTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        PLUserDefaults::standardUserDefaults().setObject(false, TSApplicationController::TSApplicationFirstLaunchKey);
    }
    void TearDown() override
    {
        closeEveryDocument();
        PLUserDefaults::standardUserDefaults().removeObjectForKey(TSApplicationController::TSApplicationFirstLaunchKey);
    }

    void closeEveryDocument()
    {
        closeAllDocuments();
        spinUntil([] { return visibleDocumentWindows().isEmpty(); });
    }

    QString path(const QString &name) const { return QDir(folder.path()).filePath(name); }
    QUrl url(const QString &name) const { return QUrl::fromLocalFile(path(name)); }
    TSDocumentController &documents() { return TSDocumentController::sharedDocumentController(); }

    // Opens two text files as one new comparison and waits for its window on screen.
    TSDocument *openTextComparison(const QString &a, const QString &b)
    {
        writeFile(path(a), "one\ntwo\nthree\n");
        writeFile(path(b), "one\n2\nthree\nfour\n");
        return openComparison({url(a), url(b)});
    }

    TSDocument *openComparison(const QList<QUrl> &urls)
    {
        const QList<TSDocument *> before = documents().documents();
        delegate.processOpenFileURLs(urls, false);
        TSDocument *opened = nullptr;
        const bool shown = spinUntil([&] {
            for (TSDocument *document : documents().documents()) {
                if (before.contains(document) || document->resources().size() != urls.size())
                    continue;
                TSMainWindowController *controller = document->mainWindowController();
                if (controller && controller->isWindowLoaded() && controller->window()->window()->isVisible())
                    opened = document;
            }
            return opened != nullptr;
        });
        EXPECT_TRUE(shown) << delegate.events.join(QLatin1Char('\n')).toStdString();
        if (opened) {
            EXPECT_TRUE(QTest::qWaitForWindowExposed(opened->mainWindowController()->window()->window()));
        }
        return opened;
    }

    QTemporaryDir folder;
    RecordingApplicationController delegate;
};

TEST_F(TSMainWindowScreenTest, FirstWindowOpensCentredAtItsDefaultSize)
{
    PLUserDefaults::standardUserDefaults().removeObjectForKey(TSMainWindowController::TSMainWindowFrameKey);
    TSDocument *document = openTextComparison(QStringLiteral("a.txt"), QStringLiteral("b.txt"));
    ASSERT_NE(document, nullptr);
    QWidget *window = document->mainWindowController()->window();
    ASSERT_TRUE(window->isWindow());

    const QRect visible = window->screen()->availableGeometry();
    const QSize expected(int(std::floor(visible.width() * 0.85)), int(std::floor(visible.height() * 0.85)));
    EXPECT_EQ(window->size(), expected);
    const QPoint offCentre = window->frameGeometry().center() - visible.center();
    EXPECT_LE(offCentre.manhattanLength(), 2) << offCentre.x() << ", " << offCentre.y();
    saveScreenshot(window, QStringLiteral("main-window-first-centred.png"));
}

TEST_F(TSMainWindowScreenTest, NextWindowRestoresTheSavedFrame)
{
    TSDocument *first = openTextComparison(QStringLiteral("a.txt"), QStringLiteral("b.txt"));
    ASSERT_NE(first, nullptr);
    QWidget *window = first->mainWindowController()->window();
    const QRect moved(120, 90, 900, 620);
    window->setGeometry(moved);
    ASSERT_TRUE(spinUntil([&] { return window->geometry() == moved; }));
    spinFor(100);
    const QString saved = PLUserDefaults::standardUserDefaults().stringForKey(TSMainWindowController::TSMainWindowFrameKey);
    EXPECT_EQ(saved, TSWindowFrameStringForWindow(window));
    EXPECT_TRUE(saved.startsWith(QStringLiteral("120 90 900 620 "))) << saved.toStdString();

    closeEveryDocument();
    ASSERT_TRUE(visibleDocumentWindows().isEmpty());

    TSDocument *next = openTextComparison(QStringLiteral("c.txt"), QStringLiteral("d.txt"));
    ASSERT_NE(next, nullptr);
    QWidget *nextWindow = next->mainWindowController()->window();
    EXPECT_EQ(nextWindow->frameGeometry(), moved);
    saveScreenshot(nextWindow, QStringLiteral("main-window-restored-frame.png"));
}

TEST_F(TSMainWindowScreenTest, TwoTextComparisonsShareAWindowAsTabs)
{
    TSDocument *first = openTextComparison(QStringLiteral("a.txt"), QStringLiteral("b.txt"));
    TSDocument *second = openTextComparison(QStringLiteral("c.txt"), QStringLiteral("d.txt"));
    ASSERT_TRUE(first && second);
    ASSERT_NE(first, second);
    TSMainWindowController *firstController = first->mainWindowController();
    TSMainWindowController *secondController = second->mainWindowController();
    EXPECT_EQ(firstController->tabbingIdentifier(), secondController->tabbingIdentifier());

    ASSERT_EQ(visibleDocumentWindows().size(), 1);
    TSMainWindowTabGroup *group = firstController->mainWindow()->tabGroup();
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(secondController->mainWindow()->tabGroup(), group);
    EXPECT_EQ(group->windows(), (QList<TSMainWindow *> {firstController->mainWindow(), secondController->mainWindow()}));
    EXPECT_EQ(group->tabBar()->count(), 2);

    // Each tab shows its document's kind and file count.
    for (TSMainWindowController *controller : {firstController, secondController}) {
        TSLMainWindowTabAccessoryViewController *accessory = controller->tabAccessoryViewController();
        ASSERT_NE(accessory, nullptr);
        EXPECT_TRUE(spinUntil([&] { return accessory->symbolName() == QStringLiteral("doc.fill"); }));
        EXPECT_EQ(accessory->resourceCountLabel()->text(), QStringLiteral("2"));
        const int index = group->windows().indexOf(controller->mainWindow());
        EXPECT_EQ(group->tabBar()->tabButton(index, QTabBar::RightSide), accessory->view());
    }

    // The selected tab of the active window is the key window, with its own
    // background; the other tab's accessory is drawn at half opacity.
    group->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(group));
    group->selectWindow(secondController->mainWindow());
    EXPECT_TRUE(spinUntil([&] { return secondController->mainWindow()->isKeyWindow(); }));
    EXPECT_FALSE(firstController->mainWindow()->isKeyWindow());
    EXPECT_NE(secondController->mainWindow()->backgroundColor(), firstController->mainWindow()->backgroundColor());
    EXPECT_DOUBLE_EQ(secondController->tabAccessoryViewController()->opacity(), 1.0);
    EXPECT_DOUBLE_EQ(firstController->tabAccessoryViewController()->opacity(), 0.5);
    saveScreenshot(group, QStringLiteral("main-window-two-text-tabs.png"));
}

TEST_F(TSMainWindowScreenTest, TwoFolderComparisonsDoNotShareAWindow)
{
    for (const char *name : {"left-1", "right-1", "left-2", "right-2"}) {
        QDir(folder.path()).mkpath(QLatin1String(name));
        writeFile(path(QLatin1String(name) + QStringLiteral("/file.txt")), name);
    }
    delegate.processOpenFileURLs({url(QStringLiteral("left-1")), url(QStringLiteral("right-1"))}, false);
    delegate.processOpenFileURLs({url(QStringLiteral("left-2")), url(QStringLiteral("right-2"))}, false);
    const bool shown = spinUntil([&] {
        const QList<TSDocument *> opened = documents().documents();
        return opened.size() == 2 && std::all_of(opened.begin(), opened.end(), [](TSDocument *document) {
                   TSMainWindowController *controller = document->mainWindowController();
                   return controller && controller->isWindowLoaded() && controller->window()->window()->isVisible();
               });
    });
    ASSERT_TRUE(shown) << delegate.events.join(QLatin1Char('\n')).toStdString();
    TSDocument *first = documents().documents().at(0);
    TSDocument *second = documents().documents().at(1);
    // Folders in a temporary place become the comparison's resources as copies.
    ASSERT_TRUE(spinUntil([&] { return first->resources().size() == 2 && second->resources().size() == 2; }));
    ASSERT_TRUE(spinUntil([&] {
        return first->documentType() == TSDocument::FolderType && second->documentType() == TSDocument::FolderType;
    }));

    TSMainWindowController *firstController = first->mainWindowController();
    TSMainWindowController *secondController = second->mainWindowController();
    EXPECT_EQ(firstController->tabbingIdentifier(), first->guid());
    EXPECT_EQ(secondController->tabbingIdentifier(), second->guid());
    EXPECT_EQ(firstController->mainWindow()->tabGroup(), nullptr);
    EXPECT_EQ(secondController->mainWindow()->tabGroup(), nullptr);
    EXPECT_EQ(visibleDocumentWindows().size(), 2);
    EXPECT_TRUE(spinUntil([&] { return secondController->tabAccessoryViewController()->symbolName() == QStringLiteral("folder.fill"); }));
    saveScreenshot(firstController->window(), QStringLiteral("main-window-folder-1.png"));
    saveScreenshot(secondController->window(), QStringLiteral("main-window-folder-2.png"));
}

TEST_F(TSMainWindowScreenTest, AFileDroppedOntoTheWindowIsStaged)
{
    TSDocument *document = openTextComparison(QStringLiteral("a.txt"), QStringLiteral("b.txt"));
    ASSERT_NE(document, nullptr);
    writeFile(path(QStringLiteral("dropped.txt")), "one\ndropped\n");
    QWidget *window = document->mainWindowController()->window();
    auto *target = window->findChild<TSLTopLevelContainerView *>();
    ASSERT_NE(target, nullptr);
    window->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(window));

    QMimeData mime;
    mime.setUrls({url(QStringLiteral("dropped.txt"))});
    const QPoint centre = target->rect().center();
    QDragEnterEvent enter(centre, Qt::CopyAction | Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &enter);
    EXPECT_TRUE(enter.isAccepted());
    EXPECT_EQ(enter.dropAction(), Qt::CopyAction);
    EXPECT_TRUE(spinUntil([&] { return document->mainWindowController()->overlayController() != nullptr; }));
    spinFor(400);
    saveScreenshot(window, QStringLiteral("main-window-drag-over.png"));

    QDropEvent drop(QPointF(centre), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &drop);
    EXPECT_TRUE(drop.isAccepted());
    EXPECT_EQ(document->mainWindowController()->overlayController(), nullptr);
    EXPECT_TRUE(spinUntil([&] { return resourceNames(document).contains(QStringLiteral("dropped.txt")); }))
        << resourceNames(document).join(QLatin1Char(' ')).toStdString();
    EXPECT_EQ(documents().documents().size(), 1);
    spinFor(300);
    saveScreenshot(window, QStringLiteral("main-window-dropped-file-staged.png"));
}

} // namespace
