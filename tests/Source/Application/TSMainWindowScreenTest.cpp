// Document windows on a real X server: where the first window opens, the
// frame the next one restores, which comparisons share a window as tabs, and
// a file dropped onto a window. Each case opens its files through the
// application, as the command line does, and saves a picture of the screen.

#include "ApplicationShellTestSupport.h"

#include "PLUserDefaults.h"
#include "TSFile.h"
#include "TSFileArrayController.h"
#include "TSLFileShelfCollectionViewItem.h"
#include "TSLFileShelfViewController.h"
#include "TSLMainWindowTabAccessoryViewController.h"
#include "TSLTopLevelContainerView.h"
#include "TSMainWindow.h"
#include "TSMainWindowController.h"
#include "TSMainWindowTabGroup.h"
#include "TSResource.h"
#include "TSScreenshotPath.h"
#include "TSWindowFrameString.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QPointer>
#include <QProcess>
#include <QScreen>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

// The document windows on screen: single windows and tab groups.
QList<QWidget *> visibleDocumentWindows()
{
    QList<QWidget *> windows;
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        // Two comparisons sharing a group count as one window, because the group is the top-level
        // widget and its tabs are children. Hidden windows also appear in topLevelWidgets, hence
        // the visibility test below.
        const bool isDocumentWindow
            = qobject_cast<TSMainWindow *>(widget) || qobject_cast<TSMainWindowTabGroup *>(widget);
        if (isDocumentWindow && widget->isVisible())
            windows.append(widget);
    }
    return windows;
}

// Google Test builds a new fixture for each case, so every case has its own temporary folder and
// file names such as a.txt can be reused. The document controller and the user defaults are shared
// by the whole process, so whatever a case changes there must be undone in TearDown or reset by
// the case that depends on it.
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
        // Documents are closed while the folder still exists, since the members are destroyed only
        // after TearDown returns.
        closeEveryDocument();
        PLUserDefaults::standardUserDefaults().removeObjectForKey(TSApplicationController::TSApplicationFirstLaunchKey);
    }

    // Closing may need further turns of the event loop, so this waits until no document window is
    // visible. The outcome of the wait is not reported; a case that depends on it checks
    // visibleDocumentWindows itself.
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
        // The two files differ in one changed line, "two" against "2", and in one added line,
        // "four", so the comparison has both kinds of difference to show.
        writeFile(path(a), "one\ntwo\nthree\n");
        writeFile(path(b), "one\n2\nthree\nfour\n");
        return openComparison({url(a), url(b)});
    }

    // Returns the document created by this request once its window is on screen, or null after
    // recording a failure, so callers must check the result. The new document is recognised by its
    // absence from the list taken beforehand and by holding as many resources as there are URLs.
    TSDocument *openComparison(const QList<QUrl> &urls)
    {
        // Taken before the request. Without it, an earlier comparison with the same number of
        // files would match at once and be returned instead.
        const QList<TSDocument *> before = documents().documents();
        delegate.processOpenFileURLs(urls, false);
        TSDocument *opened = nullptr;
        const bool shown = spinUntil([&] {
            for (TSDocument *document : documents().documents()) {
                if (before.contains(document) || document->resources().size() != urls.size())
                    continue;
                // The controller may still be missing, or its window not yet loaded, while the
                // event loop turns. The second window() call climbs to the top-level widget, which
                // is the tab group when the comparison has joined one.
                TSMainWindowController *controller = document->windows().mainWindowController();
                if (controller && controller->isWindowLoaded() && controller->window()->window()->isVisible())
                    opened = document;
            }
            return opened != nullptr;
        });
        EXPECT_TRUE(shown) << delegate.events.join(QLatin1Char('\n')).toStdString();
        if (opened) {
            EXPECT_TRUE(QTest::qWaitForWindowExposed(opened->windows().mainWindowController()->window()->window()));
        }
        return opened;
    }

    // Three text files in one comparison, its shelf showing a tile for each.
    TSDocument *openThreeFileShelf();

    QTemporaryDir folder;
    RecordingApplicationController delegate;
};

TEST_F(TSMainWindowScreenTest, FirstWindowOpensCentredAtItsDefaultSize)
{
    // With a saved frame the window would restore that instead of using its default size, so the
    // key has to be absent before the first window opens.
    PLUserDefaults::standardUserDefaults().removeObjectForKey(TSMainWindowController::TSMainWindowFrameKey);
    TSDocument *document = openTextComparison(QStringLiteral("a.txt"), QStringLiteral("b.txt"));
    ASSERT_NE(document, nullptr);
    QWidget *window = document->windows().mainWindowController()->window();
    ASSERT_TRUE(window->isWindow());

    const QRect visible = window->screen()->availableGeometry();
    // Each side is 85 percent of the available area, rounded down: a width of 1366 gives 1161.1
    // and so 1161.
    const QSize expected(int(std::floor(visible.width() * 0.85)), int(std::floor(visible.height() * 0.85)));
    EXPECT_EQ(window->size(), expected);
    // The whole frame, decorations included, is centred.
    EXPECT_TRUE(waitForWindowDecorations(window));
    spinFor(100);
    const QPoint offCentre = window->frameGeometry().center() - visible.center();
    // Integer centres can be off by a pixel on each axis through rounding. One pixel across and
    // one down give a distance of 2, which still passes.
    EXPECT_LE(offCentre.manhattanLength(), 2) << offCentre.x() << ", " << offCentre.y();
    saveScreenshot(window, QStringLiteral("main-window-first-centred.png"));
}

TEST_F(TSMainWindowScreenTest, NextWindowRestoresTheSavedFrame)
{
    TSDocument *first = openTextComparison(QStringLiteral("a.txt"), QStringLiteral("b.txt"));
    ASSERT_NE(first, nullptr);
    QWidget *window = first->windows().mainWindowController()->window();
    ASSERT_TRUE(waitForWindowDecorations(window));
    // setGeometry places the area inside the decorations, so the frame read below can be larger
    // than 900 by 620. The window manager applies the request later, hence the wait.
    window->setGeometry(120, 90, 900, 620);
    ASSERT_TRUE(spinUntil([&] { return window->geometry() == QRect(120, 90, 900, 620); }));
    spinFor(100);
    // The frame, decorations included, is what is kept and comes back.
    const QRect moved = window->frameGeometry();
    const QString saved
        = PLUserDefaults::standardUserDefaults().stringForKey(TSMainWindowController::TSMainWindowFrameKey);
    EXPECT_EQ(saved, TSWindowFrameStringForWindow(window));
    // The saved text begins with x, y, width and height, each followed by a space. A frame at 115,
    // 60 measuring 910 by 655 would begin "115 60 910 655 ".
    EXPECT_TRUE(saved.startsWith(
        QStringLiteral("%1 %2 %3 %4 ").arg(moved.x()).arg(moved.y()).arg(moved.width()).arg(moved.height())))
        << saved.toStdString();

    // With the first window still open, the next text comparison would join it as a tab and there
    // would be no restored frame to look at.
    closeEveryDocument();
    ASSERT_TRUE(visibleDocumentWindows().isEmpty());

    TSDocument *next = openTextComparison(QStringLiteral("c.txt"), QStringLiteral("d.txt"));
    ASSERT_NE(next, nullptr);
    QWidget *nextWindow = next->windows().mainWindowController()->window();
    EXPECT_TRUE(spinUntil([&] { return nextWindow->frameGeometry() == moved; }));
    // Repeats the condition of the wait so that a failure prints both rectangles.
    EXPECT_EQ(nextWindow->frameGeometry(), moved);
    saveScreenshot(nextWindow, QStringLiteral("main-window-restored-frame.png"));
}

TEST_F(TSMainWindowScreenTest, TwoTextComparisonsShareAWindowAsTabs)
{
    TSDocument *first = openTextComparison(QStringLiteral("a.txt"), QStringLiteral("b.txt"));
    TSDocument *second = openTextComparison(QStringLiteral("c.txt"), QStringLiteral("d.txt"));
    ASSERT_TRUE(first && second);
    ASSERT_NE(first, second);
    TSMainWindowController *firstController = first->windows().mainWindowController();
    TSMainWindowController *secondController = second->windows().mainWindowController();
    // Equal identifiers let the two windows group. The folder case below shows the opposite, with
    // one identifier per document.
    EXPECT_EQ(firstController->tabbingIdentifier(), secondController->tabbingIdentifier());

    ASSERT_EQ(visibleDocumentWindows().size(), 1);
    TSMainWindowTabGroup *group = firstController->mainWindow()->tabGroup();
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(secondController->mainWindow()->tabGroup(), group);
    // List equality also checks the order: tabs stand in the order in which the comparisons were
    // opened.
    EXPECT_EQ(group->windows(), (QList<TSMainWindow *>{firstController->mainWindow(), secondController->mainWindow()}));
    EXPECT_EQ(group->tabBar()->count(), 2);

    // Each tab shows its document's kind and file count.
    for (TSMainWindowController *controller : {firstController, secondController}) {
        TSLMainWindowTabAccessoryViewController *accessory = controller->tabAccessoryViewController();
        ASSERT_NE(accessory, nullptr);
        // The symbol is waited for because it may be set after the window appears. The count is
        // then read without a further wait.
        EXPECT_TRUE(spinUntil([&] { return accessory->symbolName() == QStringLiteral("doc.fill"); }));
        EXPECT_EQ(accessory->resourceCountLabel()->text(), QStringLiteral("2"));
        // The position in the group's window list is used as the tab index, so this also checks
        // that list and tab bar stay in step.
        const int index = group->windows().indexOf(controller->mainWindow());
        EXPECT_EQ(group->tabBar()->tabButton(index, QTabBar::RightSide), accessory->view());
    }

    // The selected tab of the active window is the key window, with its own
    // background; the other tab's accessory is drawn at half opacity.
    group->activateWindow();
    // A tab becomes key only inside an active window, so activation has to be complete before the
    // selection is tested.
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
        // Each file contains the name of its own folder, so the files with the same name on the
        // two sides differ.
        writeFile(path(QLatin1String(name) + QStringLiteral("/file.txt")), name);
    }
    delegate.processOpenFileURLs({url(QStringLiteral("left-1")), url(QStringLiteral("right-1"))}, false);
    // Both requests are made before either is waited for, so the two comparisons load side by side
    // and the waits below cover both.
    delegate.processOpenFileURLs({url(QStringLiteral("left-2")), url(QStringLiteral("right-2"))}, false);
    const bool shown = spinUntil([&] {
        const QList<TSDocument *> opened = documents().documents();
        return opened.size() == 2 && std::all_of(opened.begin(), opened.end(), [](TSDocument *document) {
                   TSMainWindowController *controller = document->windows().mainWindowController();
                   return controller && controller->isWindowLoaded() && controller->window()->window()->isVisible();
               });
    });
    ASSERT_TRUE(shown) << delegate.events.join(QLatin1Char('\n')).toStdString();
    TSDocument *first = documents().documents().at(0);
    TSDocument *second = documents().documents().at(1);
    // Folders in a temporary place become the comparison's resources as copies.
    ASSERT_TRUE(spinUntil([&] { return first->resources().size() == 2 && second->resources().size() == 2; }));
    // The folder type is waited for separately, after the resources have arrived, and the
    // identifiers are read only once it is set.
    ASSERT_TRUE(spinUntil([&] {
        return first->documentType() == TSDocument::FolderType && second->documentType() == TSDocument::FolderType;
    }));

    TSMainWindowController *firstController = first->windows().mainWindowController();
    TSMainWindowController *secondController = second->windows().mainWindowController();
    // Each folder comparison uses its own guid as tabbing identifier. No two match, so neither
    // window gets a tab group and two windows stay on screen.
    EXPECT_EQ(firstController->tabbingIdentifier(), first->guid());
    EXPECT_EQ(secondController->tabbingIdentifier(), second->guid());
    EXPECT_EQ(firstController->mainWindow()->tabGroup(), nullptr);
    EXPECT_EQ(secondController->mainWindow()->tabGroup(), nullptr);
    EXPECT_EQ(visibleDocumentWindows().size(), 2);
    EXPECT_TRUE(spinUntil(
        [&] { return secondController->tabAccessoryViewController()->symbolName() == QStringLiteral("folder.fill"); }));
    saveScreenshot(firstController->window(), QStringLiteral("main-window-folder-1.png"));
    saveScreenshot(secondController->window(), QStringLiteral("main-window-folder-2.png"));
}

TEST_F(TSMainWindowScreenTest, AFileDroppedOntoTheWindowIsStaged)
{
    TSDocument *document = openTextComparison(QStringLiteral("a.txt"), QStringLiteral("b.txt"));
    ASSERT_NE(document, nullptr);
    writeFile(path(QStringLiteral("dropped.txt")), "one\ndropped\n");
    QWidget *window = document->windows().mainWindowController()->window();
    // The container view is the widget that handles drags, so the events go to it and not to the
    // window. Its own coordinates are used for the drop point.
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
    // The drag offers copy and move. The window must settle on copy, which leaves the original
    // file where it is.
    EXPECT_EQ(enter.dropAction(), Qt::CopyAction);
    // The overlay is created after the enter event has returned, so it can only be seen by letting
    // the event loop run.
    EXPECT_TRUE(spinUntil([&] { return document->windows().mainWindowController()->overlayController() != nullptr; }));
    spinFor(400);
    saveScreenshot(window, QStringLiteral("main-window-drag-over.png"));

    QDropEvent drop(QPointF(centre), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &drop);
    EXPECT_TRUE(drop.isAccepted());
    // Checked without waiting: the drop itself removes the overlay. Staging the file takes longer
    // and is waited for below.
    EXPECT_EQ(document->windows().mainWindowController()->overlayController(), nullptr);
    EXPECT_TRUE(spinUntil([&] { return resourceNames(document).contains(QStringLiteral("dropped.txt")); }))
        << resourceNames(document).join(QLatin1Char(' ')).toStdString();
    // The file joined the open comparison; a count of 2 would mean that it had opened as a new
    // document.
    EXPECT_EQ(documents().documents().size(), 1);
    spinFor(300);
    saveScreenshot(window, QStringLiteral("main-window-dropped-file-staged.png"));
}

// The shelf tiles of a document's window, once its three files are shown.
QList<TSLFileShelfCollectionViewItem *> shelfTiles(TSDocument *document)
{
    QList<TSLFileShelfCollectionViewItem *> tiles;
    for (TSLFileShelfCollectionViewItem *tile :
         document->windows().mainWindowController()->window()->findChildren<TSLFileShelfCollectionViewItem *>()) {
        // Tiles that are hidden or have no file yet are left out, so callers can wait for the
        // number of tiles to reach the number of files.
        if (tile->isVisible() && tile->file())
            tiles << tile;
    }
    // findChildren follows the widget tree, not the screen, so the tiles are sorted from left to
    // right: positions 300, 20 and 160 come back as 20, 160 and 300. The coordinates are relative
    // to the parent, so the order holds for tiles sharing one. The pointers are plain, and a shelf
    // that replaces its tiles leaves them dangling, so fetch the list again after a change.
    std::sort(tiles.begin(), tiles.end(),
              [](const QWidget *left, const QWidget *right) { return left->x() < right->x(); });
    return tiles;
}

TSDocument *TSMainWindowScreenTest::openThreeFileShelf()
{
    // Each file starts with its own name and ends with the same line, so every pair has one
    // difference and one match.
    for (const char *name : {"one.txt", "two.txt", "three.txt"})
        writeFile(path(QString::fromUtf8(name)), QByteArray(name) + "\nshared\n");
    TSDocument *document = openComparison({url("one.txt"), url("two.txt"), url("three.txt")});
    // A null document has already been reported by openComparison. The fatal assertions of Google
    // Test cannot be used in a function that returns a value, so the failure is added by hand and
    // null tells the caller to stop.
    if (document && !spinUntil([&] { return shelfTiles(document).size() == 3; })) {
        ADD_FAILURE() << "the shelf did not show three tiles";
        return nullptr;
    }
    return document;
}

// Names in the order seen on screen, read from new tiles at each call, so it can be polled while
// the shelf rearranges itself.
QStringList shelfNames(TSDocument *document)
{
    QStringList names;
    for (const TSLFileShelfCollectionViewItem *tile : shelfTiles(document))
        names << tile->file()->resource()->displayName();
    return names;
}

// A drag as a hand makes it, through the X server: press on one point, move
// in small steps (the drag starts after the first steps), release on the other.
void dragWithThePointer(const QPoint &from, const QPoint &to)
{
    QStringList arguments{QStringLiteral("mousemove"), QString::number(from.x()), QString::number(from.y()),
                          QStringLiteral("mousedown"), QStringLiteral("1")};
    constexpr int Steps = 12;
    for (int step = 1; step <= Steps; ++step) {
        // Multiplying before dividing keeps rounding from building up, and the last step lands
        // exactly on the target. Over 240 pixels the steps are 20 each; over 100 they fall at 8,
        // 17, 25 and so on up to 100.
        const QPoint point = from + (to - from) * step / Steps;
        arguments << QStringLiteral("sleep") << QStringLiteral("0.05") << QStringLiteral("mousemove")
                  << QString::number(point.x()) << QString::number(point.y());
    }
    // The pause lets the target react to the last movement before the release. With twelve steps
    // of 0.05 seconds, the whole drag takes at least 0.9 seconds.
    arguments << QStringLiteral("sleep") << QStringLiteral("0.3") << QStringLiteral("mouseup") << QStringLiteral("1");
    // Started detached because this process has to handle the pointer events while the tool is
    // still sending them. The call returns before the drag has begun, so the caller must wait for
    // its result with spinUntil.
    QProcess::startDetached(QStringLiteral("xdotool"), arguments);
}

TEST_F(TSMainWindowScreenTest, ThreeFilesShowTheShelfWhereADoubleClickedTileBecomesB)
{
    TSDocument *document = openThreeFileShelf();
    ASSERT_NE(document, nullptr);
    TSLFileShelfViewController *shelf = shelfTiles(document).first()->shelfViewController();
    ASSERT_NE(shelf, nullptr);
    // The shelf may still be growing when its tiles appear, so its full height is waited for
    // before the picture is taken.
    EXPECT_TRUE(
        spinUntil([&] { return shelf->view()->height() == TSLFileShelfViewController::FileShelfDesiredHeight; }));
    EXPECT_EQ(shelf->collectionView()->accessibleName(), QStringLiteral("File Shelf, 3 items"));
    spinFor(300);
    saveScreenshot(document->windows().mainWindowController()->window(), QStringLiteral("file-shelf-three-files.png"));

    TSLFileShelfCollectionViewItem *third = shelfTiles(document).at(2);
    // The shared pointer keeps the file alive for the comparison below even if the shelf replaces
    // the tile after the double click.
    const std::shared_ptr<TSFile> thirdFile = third->file();
    QTest::mouseDClick(third, Qt::LeftButton, Qt::NoModifier, third->iconView()->geometry().center());
    EXPECT_TRUE(spinUntil([&] { return shelf->fileArrayController()->selectionB() == thirdFile; }));
    spinFor(300);
    saveScreenshot(document->windows().mainWindowController()->window(), QStringLiteral("file-shelf-third-made-b.png"));
}

// The tile's own pixel a little inside a side button's edge, clear of its letter.
QColor sideButtonPixel(TSLFileShelfCollectionViewItem *tile, QWidget *button, int y)
{
    // The tile is drawn into an image, so other windows covering it do not matter. The button's
    // geometry is used as tile coordinates, which requires the button to be a direct child of the
    // tile. The y offset counts from the button's top edge.
    return tile->grab().toImage().pixelColor(button->geometry().left() + 3, button->geometry().top() + y);
}

TEST_F(TSMainWindowScreenTest, AShelfSideButtonShadesWhileHeldAndMakesItsFileA)
{
    TSDocument *document = openThreeFileShelf();
    ASSERT_NE(document, nullptr);
    QWidget *window = document->windows().mainWindowController()->window();
    window->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(window));
    // Held weakly: a tile the shelf replaces while the event loop turns fails the test instead of crashing it.
    const QPointer<TSLFileShelfCollectionViewItem> third = shelfTiles(document).at(2);
    const std::shared_ptr<TSFile> thirdFile = third->file();
    const QPointer<QWidget> button = third->aButton();
    const int middle = button->height() / 2;
    // Sampled before the press, as the reference for the held colour.
    const QColor resting = sideButtonPixel(third, button, middle);

    QTest::mousePress(button, Qt::LeftButton, Qt::NoModifier, button->rect().center());
    // Mixed with a tenth of black: darker in the light appearance, more opaque in the dark one.
    const auto heldPixel = [&] { return third && button ? sideButtonPixel(third, button, middle) : QColor(); };
    // The wait also ends when the tile has gone, so that the assertion below reports it without
    // running into the time limit. A tenth of black takes an opaque grey of 240 to 216, a change
    // of 24, well over the 4 required here.
    EXPECT_TRUE(spinUntil([&] { return !third || std::abs(heldPixel().lightness() - resting.lightness()) >= 4; }))
        << resting.name().toStdString() << " stayed " << heldPixel().name().toStdString();
    saveScreenshot(window, QStringLiteral("file-shelf-a-button-held.png"));
    ASSERT_TRUE(third && button) << "the shelf replaced the tile whose button is held";
    // The button acts on the release, not on the press. Side A is therefore checked only after
    // this.
    QTest::mouseRelease(button, Qt::LeftButton, Qt::NoModifier, button->rect().center());
    TSLFileShelfViewController *shelf = third->shelfViewController();
    EXPECT_TRUE(spinUntil([&] { return shelf->fileArrayController()->selectionA() == thirdFile; }));

    // The tile that now shows A: its button shades from the accent colour down to a darker one.
    const QPointer<TSLFileShelfCollectionViewItem> chosen = shelfTiles(document).at(2);
    ASSERT_EQ(chosen->file(), thirdFile);
    const auto shadesDown = [&] {
        // The two rows lie equally far from the edges: in a button 20 pixels high they are rows 2
        // and 17, each with two rows beyond it. The upper one must be lighter.
        return chosen
            && sideButtonPixel(chosen, chosen->aButton(), 2).lightness()
            > sideButtonPixel(chosen, chosen->aButton(), chosen->aButton()->height() - 3).lightness();
    };
    EXPECT_TRUE(spinUntil([&] { return !chosen || shadesDown(); }));
    EXPECT_TRUE(chosen) << "the shelf replaced the chosen tile";
    spinFor(300);
    saveScreenshot(window, QStringLiteral("file-shelf-third-made-a.png"));
}

// A press and, later, its release, made through the X server as a hand makes them.
void pressThePointerAt(const QPoint &point)
{
    // Waits for the tool to finish, unlike the drag above, because a single press can sit in the
    // event queue until the loop runs. The button stays down on the X server until
    // releaseThePointer is called.
    QProcess::execute(QStringLiteral("xdotool"),
                      {QStringLiteral("mousemove"), QString::number(point.x()), QString::number(point.y()),
                       QStringLiteral("mousedown"), QStringLiteral("1")});
}

// The release happens wherever the pointer is, so nothing may move it between the press and this
// call.
void releaseThePointer()
{
    QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("mouseup"), QStringLiteral("1")});
}

TEST_F(TSMainWindowScreenTest, AShelfSideButtonHeldWhileAnotherWindowTakesTheFocusStillMakesItsFileA)
{
    TSDocument *document = openThreeFileShelf();
    ASSERT_NE(document, nullptr);
    QWidget *window = document->windows().mainWindowController()->window();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    const QList<TSLFileShelfCollectionViewItem *> tiles = shelfTiles(document);
    // A tile in state 0 is needed. If its file were already A, the final check would pass without
    // the button having done anything.
    const auto unchosen
        = std::find_if(tiles.begin(), tiles.end(), [](const auto *tile) { return tile->selectionState() == 0; });
    ASSERT_NE(unchosen, tiles.end());
    const QPointer<TSLFileShelfCollectionViewItem> tile = *unchosen;
    const std::shared_ptr<TSFile> file = tile->file();
    TSLFileShelfViewController *shelf = tile->shelfViewController();
    const QPointer<QAbstractButton> button = tile->aButton();
    pressThePointerAt(button->mapToGlobal(button->rect().center()));
    // The press comes through the X server, so the button is down only after the event loop has
    // delivered it.
    ASSERT_TRUE(spinUntil([&] { return button && button->isDown(); }));

    // A window of another kind comes up beside it and takes the focus, then gives it back.
    QWidget other;
    other.setWindowTitle(QStringLiteral("Other"));
    // The small window sits about 20 pixels from the right and bottom edges of the screen, away
    // from the pointer.
    other.setGeometry(window->screen()->availableGeometry().right() - 220,
                      window->screen()->availableGeometry().bottom() - 120, 200, 100);
    other.show();
    other.activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&other));
    // The shelf hears of the lost focus through events. The tile is checked after it, since it
    // must turn inactive in place: a replacement would lose the pressed button.
    EXPECT_TRUE(spinUntil([&] { return !shelf->windowStateActive(); }));
    ASSERT_TRUE(tile) << "the held tile was replaced while its button was down";
    EXPECT_FALSE(tile->windowStateActive()) << "the tiles keep their active look";
    saveScreenshot(window, QStringLiteral("file-shelf-held-while-inactive.png"));
    window->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(window));
    EXPECT_TRUE(spinUntil([&] { return shelf->windowStateActive(); }));
    // The same tile and button must have survived both focus changes, still pressed, or the
    // release would not count as a click.
    EXPECT_TRUE(tile && button && button->isDown()) << "the held tile was replaced while its button was down";

    releaseThePointer();
    // Polled because the release also travels through the X server and arrives on a later turn.
    EXPECT_TRUE(spinUntil([&] { return shelf->fileArrayController()->selectionA() == file; }));
    saveScreenshot(window, QStringLiteral("file-shelf-held-made-a.png"));
}

TEST_F(TSMainWindowScreenTest, AMetaClickOnAShelfTileShowsItsMenu)
{
    TSDocument *document = openThreeFileShelf();
    ASSERT_NE(document, nullptr);
    TSLFileShelfCollectionViewItem *second = shelfTiles(document).at(1);
    // Remembered so that the end of the test can show that the click opened a menu and left the
    // choice of B alone.
    const std::shared_ptr<TSFile> before = second->shelfViewController()->fileArrayController()->selectionB();
    QTest::mouseClick(second, Qt::LeftButton, Qt::MetaModifier, second->dateField()->geometry().center());
    QMenu *menu = nullptr;
    // A popup menu is not a child that can be looked up from the tile, so it is found as the
    // application's active popup, once the event loop has shown it.
    EXPECT_TRUE(spinUntil([&] {
        menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        return menu != nullptr;
    }));
    ASSERT_NE(menu, nullptr);
    QStringList titles;
    for (const QAction *action : menu->actions())
        titles << action->text();
    EXPECT_TRUE(titles.contains(TSLFileShelfCollectionViewItem::ShowInATitle))
        << titles.join(QLatin1Char('|')).toStdString();
    saveScreenshot(document->windows().mainWindowController()->window(),
                   QStringLiteral("file-shelf-meta-click-menu.png"));
    menu->close();
    EXPECT_EQ(second->shelfViewController()->fileArrayController()->selectionB(), before);
}

TEST_F(TSMainWindowScreenTest, ATileReleasedBeforeItsDragCouldStartLeavesNoDragRunning)
{
    TSDocument *document = openThreeFileShelf();
    ASSERT_NE(document, nullptr);
    QWidget *window = document->windows().mainWindowController()->window();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    TSLFileShelfCollectionViewItem *tile = shelfTiles(document).at(0);
    TSLFileShelfViewController *shelf = tile->shelfViewController();
    // Press, a movement far enough for a drag and the release, all before the event loop turns again.
    const QPoint start = tile->dateField()->geometry().center();
    QTest::mousePress(tile, Qt::LeftButton, Qt::NoModifier, start);
    // Three times the start distance is clearly a drag: with a distance of 10 the pointer moves 30
    // pixels.
    QTest::mouseMove(tile, start + QPoint(QApplication::startDragDistance() * 3, 0));
    QTest::mouseRelease(tile, Qt::LeftButton, Qt::NoModifier, start + QPoint(QApplication::startDragDistance() * 3, 0));
    // A drag that did start waits for a release that already came: Escape ends it.
    bool dragWaited = false;
    // A running drag has an event loop of its own and would hold up spinFor, but timers still fire
    // inside it. The callback therefore records the state and ends the drag from within. It writes
    // to local variables, so it must fire before this function returns; spinning for 2500
    // milliseconds covers its 2000.
    QTimer::singleShot(2000, window, [&] {
        dragWaited = shelf->currentlyDraggedFile() != nullptr;
        if (dragWaited)
            QTest::keyClick(window, Qt::Key_Escape);
    });
    spinFor(2500);
    EXPECT_FALSE(dragWaited) << "a drag started after its button was released and waited for another release";
    EXPECT_EQ(shelf->currentlyDraggedFile(), nullptr);
}

TEST_F(TSMainWindowScreenTest, ATileDraggedToANewPlaceKeepsIt)
{
    TSDocument *document = openThreeFileShelf();
    ASSERT_NE(document, nullptr);
    QWidget *window = document->windows().mainWindowController()->window();
    window->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(window));
    // The order is read from the shelf and not assumed, so the expectation below holds whatever
    // order the files were loaded in.
    const QStringList before = shelfNames(document);
    TSLFileShelfCollectionViewItem *last = shelfTiles(document).at(2);
    TSLFileShelfCollectionViewItem *first = shelfTiles(document).at(0);
    // From the last tile's date line to the left edge of the first tile.
    dragWithThePointer(last->mapToGlobal(last->iconView()->geometry().center() + QPoint(40, 0)),
                       first->mapToGlobal(QPoint(12, first->height() / 2)));
    // The last tile moves to the front and the others shift right: one, two, three becomes three,
    // one, two.
    const QStringList expected{before.at(2), before.at(0), before.at(1)};
    EXPECT_TRUE(spinUntil([&] { return shelfNames(document) == expected; }))
        << shelfNames(document).join(QLatin1Char(' ')).toStdString();
    const TSFileArrayController *files = shelfTiles(document).first()->shelfViewController()->fileArrayController();
    ASSERT_NE(files, nullptr);
    // The file array must have the new order too; tiles that had merely moved on screen would not
    // be enough.
    EXPECT_EQ(files->arrangedObjects().first()->resource()->displayName(), before.at(2));
    spinFor(400);
    saveScreenshot(window, QStringLiteral("file-shelf-reordered.png"));
}

TEST_F(TSMainWindowScreenTest, AShelfFileDraggedToAnotherComparisonWindowMovesThere)
{
    for (const char *name : {"one.txt", "two.txt", "three.txt", "four.txt", "five.txt"})
        writeFile(path(QString::fromUtf8(name)), QByteArray(name) + "\nshared\n");
    TSDocument *source = openComparison({url("one.txt"), url("two.txt"), url("three.txt")});
    ASSERT_NE(source, nullptr);
    // Text comparisons join one window as tabs; this one keeps a window of its own.
    source->windows().mainWindowController()->setTabbingIdentifier(QStringLiteral("shelf-source"));
    TSDocument *target = openComparison({url("four.txt"), url("five.txt")});
    ASSERT_NE(target, nullptr);
    QWidget *sourceWindow = source->windows().mainWindowController()->window()->window();
    QWidget *targetWindow = target->windows().mainWindowController()->window()->window();
    ASSERT_NE(sourceWindow, targetWindow) << "the two comparisons share a window";
    // The windows lie side by side with a gap: the first covers x from 0 to 789 and the second
    // starts at 800. Neither hides the other, so the pointer meets the intended window at both
    // ends of the drag.
    sourceWindow->setGeometry(0, 0, 790, 700);
    targetWindow->setGeometry(800, 0, 790, 700);
    ASSERT_TRUE(spinUntil([&] { return shelfTiles(source).size() == 3; }));
    sourceWindow->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(sourceWindow));
    // Gives the new positions time to settle, since the drag works with global coordinates
    // computed once, before it starts.
    spinFor(400);
    TSLFileShelfCollectionViewItem *moved = shelfTiles(source).at(2);
    // Kept as text because the tile is expected to disappear from the source shelf during the
    // drag.
    const QString movedName = moved->file()->resource()->displayName();
    dragWithThePointer(moved->mapToGlobal(moved->iconView()->geometry().center() + QPoint(40, 0)),
                       targetWindow->mapToGlobal(targetWindow->rect().center()));
    EXPECT_TRUE(spinUntil([&] { return resourceNames(target).contains(movedName); }))
        << resourceNames(target).join(QLatin1Char(' ')).toStdString();
    // The move has two halves that may finish at different times: the target gains the file, then
    // the source shelf is checked for having lost it.
    EXPECT_TRUE(spinUntil([&] { return !shelfNames(source).contains(movedName); }))
        << shelfNames(source).join(QLatin1Char(' ')).toStdString();
    // Moving a file between comparisons changes only which one lists it; the file on disk stays in
    // its place.
    EXPECT_TRUE(QFileInfo::exists(path(movedName)));
    spinFor(400);
    saveScreenshot(sourceWindow, QStringLiteral("file-shelf-moved-from.png"));
    saveScreenshot(targetWindow, QStringLiteral("file-shelf-moved-to.png"));
}

} // namespace
