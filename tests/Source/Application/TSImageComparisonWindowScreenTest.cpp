// An image comparison in the application's own window on a real X server:
// the window toolbar's mode group and alignment item, and the alignment panel
// opened from View > Image Alignment… by its key, with an offset typed into it.
// Screenshots go to $TS_SCREENSHOT_DIR.
#include "TSRunningApplicationTestSupport.h"
#include "TextScopeScreenSupport.h"

#include "TSLAlignmentButton.h"
#include "TSLImageAlignmentControl.h"
#include "TSLImageAlignmentToolbarItem.h"
#include "TSLImageAlignmentViewController.h"
#include "TSLImageCellAdditions.h"
#include "TSLImageComparisonAlignment.h"
#include "TSLImageComparisonDisplay.h"
#include "TSLImageComparisonModeSetting.h"
#include "TSLImageComparisonView.h"
#include "TSLImageLoadingView.h"
#include "TSLImagePixelInspectorViewController.h"
#include "TSLImageScopeBaseViewController.h"
#include "TSLImageScopeViewController.h"
#include "TSLImageView.h"
#include "TSLInfoValueField.h"
#include "TSLPixelAndImageInfoView.h"
#include "TSLPixelColorView.h"
#include "TSLPreferences.h"
#include "TSLSideBySideImageView.h"
#include "TSLTexturedPicture.h"
#include "TSLToolbarItemGroup.h"
#include "TSMainMenu.h"
#include "TSMainWindowController.h"
#include "TSRecordedAnalytics.h"

#include <QAction>
#include <QBuffer>
#include <QCursor>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QScrollArea>
#include <QSet>
#include <QTest>
#include <QTextDocumentFragment>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <iostream>

namespace {

// These tests drive image comparisons in the running application's real window and check what the
// user would see. openPictures hands two files to the application delegate, polls its documents
// until a comparison window is ready and stores that window in m_window, which the lookup, grab
// and screenshot steps then read, so it must be set before they run. Tests that wait for some
// other condition set m_window themselves. After that a test clicks, types or moves the pointer,
// spins the event loop until the controllers report the result, and often compares screen pixels
// or label texts as well.
class TSImageComparisonWindowScreenTest : public TSRunningApplicationFixture<RecordingApplicationController>
{
protected:
    // The preference is written before the base class starts the application, so a test begins
    // with automatic alignment off. Tests that need it on set it themselves before they open their
    // pictures.
    void SetUp() override
    {
        TSLPreferences::TSImageScopeAutomaticAlignmentEnabled().setValue(false);
        TSRunningApplicationFixture::SetUp();
    }
    // The application is torn down first, then the preference key is removed rather than written
    // back, so the next test falls back on the default. The last line runs the pending deleteLater
    // calls by hand, because no event loop runs between tests to do it.
    void TearDown() override
    {
        TSRunningApplicationFixture::TearDown();
        PLUserDefaults::standardUserDefaults().removeObjectForKey(
            TSLPreferences::TSImageScopeAutomaticAlignmentEnabled().name());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // A white picture with a dark block off its centre.
    QString writePicture(const QString &name, QColor block, QSize size = QSize(40, 40))
    {
        QImage image(size, QImage::Format_ARGB32);
        image.fill(Qt::white);
        // The temporary painter ends with this statement, so the image is no longer being painted
        // when it is saved. The block covers pixels 10 to 19 both ways, while the middle of the
        // default 40 by 40 picture is at 20.
        QPainter(&image).fillRect(10, 10, 10, 10, block);
        const QString file = path(name);
        image.save(file, "PNG");
        return file;
    }

    // The comparison of the two pictures once its window shows both.
    TSLImageScopeViewController *openPictures()
    {
        // Both pictures have the same size and the same block position and differ in the block's
        // colour alone, so in these tests B lies exactly on A until something moves it.
        return openPictures(writePicture(QStringLiteral("a.png"), Qt::black),
                            writePicture(QStringLiteral("b.png"), QColor(200, 0, 0)));
    }
    // Returns the comparison's controller, or nullptr when no window became ready within 20
    // seconds. Callers must check for null before they use the result or m_window.
    TSLImageScopeViewController *openPictures(const QString &fileA, const QString &fileB)
    {
        delegate.openURLs({QUrl::fromLocalFile(fileA), QUrl::fromLocalFile(fileB)});
        TSLImageScopeViewController *scope = nullptr;
        // The cast gives null for a document that shows some other kind of scope, and the tests on
        // the window, the view and the alignment follow in an order where each pointer is checked
        // before it is used. Waiting for the alignment to be available comes last, as it needs the
        // comparison view.
        spinUntil(
            [&] {
                for (TSDocument *document : documents().documents()) {
                    TSMainWindowController *controller = document->windows().mainWindowController();
                    scope
                        = dynamic_cast<TSLImageScopeViewController *>(document->windows().activeScopeViewController());
                    if (scope && controller && controller->isWindowLoaded()
                        && controller->window()->window()->isVisible() && scope->imageComparisonView()
                        && scope->imageComparisonView()->alignment()->isAvailable()) {
                        // Stored on success alone, so a failed wait leaves m_window as it was
                        // before the call.
                        m_window = controller->window()->window();
                        return true;
                    }
                }
                // The loop may leave scope pointing at a comparison that is not ready yet.
                // Clearing it here makes a timeout end with null, which is what the check after
                // the wait relies on.
                scope = nullptr;
                return false;
            },
            20000);
        if (!scope)
            return nullptr;
        activateWindowForKeys();
        return scope;
    }

    // Brings the window to the front and waits for its menu bar, whose items
    // carry the keys. The application puts the bar into the window that became
    // active from a queued call: a key sent in the same turn of the event loop
    // as the activation (QTest's clicks run no loop) would find no item to fire,
    // where a user's key always comes after that call.
    void activateWindowForKeys()
    {
        // raise and activateWindow ask the window system, which answers later, while
        // setActiveWindow tells Qt directly. The wait that follows needs both Qt's active window
        // and the menu bar to agree before a key is sent.
        m_window->raise();
        m_window->activateWindow();
        QApplication::setActiveWindow(m_window);
        spinUntil([this] {
            // Direct children only, so that a menu bar deeper in the window, or one still in
            // another window, does not end the wait.
            const auto *bar
                = m_window->findChild<QMenuBar *>(TSMainMenu::MenuBarObjectName, Qt::FindDirectChildrenOnly);
            return QApplication::activeWindow() == m_window && bar && bar->isVisible();
        });
    }

    // Gives the first visible child of the type, or nullptr. An empty name matches children of any
    // name. Hidden children are passed over, so a null result can also mean that the widget exists
    // but is not shown.
    template <typename T> T *shownInWindow(const QString &name = QString()) const
    {
        for (T *child : m_window->findChildren<T *>(name)) {
            if (child->isVisible())
                return child;
        }
        return nullptr;
    }

    // The comparison view's pixels as the X server shows them.
    QImage viewOnScreen(TSLImageComparisonView *view)
    {
        // Gives pending layout and paint events time to reach the X server. Without the pause the
        // grab could still hold the previous frame.
        spinFor(300);
        const QPoint origin = view->mapToGlobal(QPoint(0, 0));
        // Window id 0 grabs from the screen itself, so a popup lying over the view is in the
        // picture too; close it first when the view's own pixels matter. The conversion to RGB32
        // gives two grabs the same format with an opaque alpha, so that their pixels can be
        // compared directly.
        return m_window->screen()
            ->grabWindow(0, origin.x(), origin.y(), view->width(), view->height())
            .toImage()
            .convertToFormat(QImage::Format_RGB32);
    }

    // Finds the alignment panel among the application's top-level windows, because it lives in a
    // popup of its own and not below m_window. Returns nullptr while no such popup is visible,
    // which tests use both to wait for its opening and for its closing.
    static TSLImageAlignmentViewController *shownAlignmentPanel()
    {
        for (QWidget *window : QApplication::topLevelWidgets()) {
            auto *panel = window->findChild<TSLImageAlignmentViewController *>();
            // Qt::Popup contains the bit of Qt::Window, so the masked flags are compared with the
            // whole value. A plain non-zero test would also accept an ordinary window.
            if (window->isVisible() && (window->windowFlags() & Qt::Popup) == Qt::Popup && panel && panel->isVisible())
                return panel;
        }
        return nullptr;
    }

    // The fixture does not own this window and never deletes it. Tests that close their documents
    // and open others set it again for each pair.
    QWidget *m_window = nullptr;
};

// A right click on an image opens its menu: the file's name in bold as a
// title that shows (a style draws a menu section as a bare line), above the
// file's own commands; where both images lie under the pointer, each file
// is an item that opens its commands.
TEST_F(TSImageComparisonWindowScreenTest, TheImageMenuNamesEachFileAboveItsCommands)
{
    TSLImageScopeViewController *scope = openPictures();
    ASSERT_NE(scope, nullptr);
    TSLImageComparisonView *view = scope->imageComparisonView();
    // Clicks the middle of the widget with button 3, the right button in X's numbering, then waits
    // up to 5 seconds for a menu to be the active popup. A popup that is not a QMenu casts to null
    // and the wait goes on. Null means either that the click failed or that no menu came.
    const auto menuShownAfterRightClick = [&](QWidget *on) -> QMenu * {
        if (!clickAt(on, on->rect().center(), 3))
            return nullptr;
        QMenu *menu = nullptr;
        spinUntil([&] { return (menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())) != nullptr; }, 5000);
        return menu;
    };
    // Lists the visible items of a menu in order. A separator comes out as a dash even if it
    // carries a text, so a file name put into a menu section would not count as a title that
    // shows.
    const auto texts = [](const QMenu *menu) {
        QStringList shown;
        for (const QAction *item : menu->actions())
            if (item->isVisible())
                shown << (item->isSeparator() ? QStringLiteral("—") : item->text());
        return shown;
    };

    // In Two-Up each image has a view of its own, so a click in the middle of A's view has one
    // file under the pointer.
    view->setComparisonMode(TSLImageComparisonModeTwoUp);
    QWidget *imageA = view->sideBySideImageView()->imageViewA();
    ASSERT_TRUE(spinUntil([&] { return imageA->isVisible(); }));
    QMenu *menu = menuShownAfterRightClick(imageA);
    ASSERT_NE(menu, nullptr) << "a right click on image A opened no menu";
    saveScreenshot(menu, QStringLiteral("image-menu-one-file.png"));
    // The file image A shows, named once above its commands.
    const QStringList single = texts(menu);
    const QStringList named = single.filter(QStringLiteral(".png"));
    // Exactly one item may carry a file name: none would mean the title is missing, two would mean
    // B's file got into A's menu. It must stop the test, since the next line reads the first
    // entry.
    ASSERT_EQ(named.size(), 1) << single.join(u'|').toStdString();
    const qsizetype titleAt = single.indexOf(named.first());
    const QList<QAction *> singleItems = menu->actions();
    // The result is dereferenced without a check against the end, because the name was taken from
    // the texts of these same actions a moment before.
    const QAction *title
        = *std::ranges::find_if(singleItems, [&](const QAction *item) { return item->text() == named.first(); });
    EXPECT_TRUE(title->font().bold());
    EXPECT_FALSE(title->isEnabled()) << "the title is a command";
    // indexOf gives -1 for a missing command, which is never greater than the title's index of 0
    // or more. The one comparison therefore catches both a command that is absent and one placed
    // above the title.
    for (const QString &command :
         {QStringLiteral("Copy Contents"), QStringLiteral("Reveal in File Manager"), QStringLiteral("Open With")})
        EXPECT_GT(single.indexOf(command), titleAt)
            << command.toStdString() << " missing under the title: " << single.join(u'|').toStdString();
    ASSERT_TRUE(pressKeys(QStringLiteral("Escape")));
    // The old menu has to be gone before the next right click. Otherwise the helper would find it
    // as the active popup at once and return it as the new one.
    ASSERT_TRUE(spinUntil([] { return QApplication::activePopupWidget() == nullptr; }));

    // One-Up lays both images over each other, so the same click now has two files under the
    // pointer and the menu must offer each as a submenu.
    view->setComparisonMode(TSLImageComparisonModeOneUp);
    spinFor(300);
    menu = menuShownAfterRightClick(view);
    ASSERT_NE(menu, nullptr) << "a right click on the One-Up image opened no menu";
    saveScreenshot(menu, QStringLiteral("image-menu-two-files.png"));
    const QList<QAction *> items = menu->actions();
    for (const QString &name : {QStringLiteral("a.png"), QStringLiteral("b.png")}) {
        const auto found = std::ranges::find_if(items, [&](const QAction *item) { return item->text() == name; });
        ASSERT_NE(found, items.end()) << name.toStdString() << ": " << texts(menu).join(u'|').toStdString();
        // The submenu is read from the action without being opened on the screen. It has to exist
        // before its texts can be listed below.
        ASSERT_NE((*found)->menu(), nullptr) << name.toStdString() << " opens no commands";
        EXPECT_TRUE((*found)->isEnabled());
        EXPECT_TRUE(texts((*found)->menu()).contains(QStringLiteral("Copy Contents")))
            << texts((*found)->menu()).join(u'|').toStdString();
    }
    ASSERT_TRUE(pressKeys(QStringLiteral("Escape")));
}

TEST_F(TSImageComparisonWindowScreenTest, TheToolbarModeGroupSwitchesTheComparisonMode)
{
    TSLImageScopeViewController *scope = openPictures();
    ASSERT_NE(scope, nullptr);
    TSLImageComparisonView *view = scope->imageComparisonView();
    // Sets a known start through the view, not the toolbar. That the group then shows index 0
    // selected proves the way from the view back to the toolbar, before the clicks test the other
    // direction.
    view->setComparisonMode(TSLImageComparisonModeTwoUp);
    auto *group
        = m_window->findChild<TSLToolbarItemGroup *>(TSLImageScopeViewController::TSMetalImageViewModeGroupIdentifier);
    ASSERT_NE(group, nullptr) << "the window toolbar has no mode group";
    ASSERT_TRUE(spinUntil([&] { return group->isSelectedAtIndex(0); })) << "Two-Up is not shown selected";

    // The order starts away from the current mode 0 and never repeats a value, so each click is a
    // real change and the last one returns to Two-Up. The same number serves as the index in the
    // group, the index of the mode's name and the value of the mode.
    for (int mode : {3, 1, 2, 0}) {
        SCOPED_TRACE(mode);
        QToolButton *button = group->buttonForSubitemAtIndex(mode);
        ASSERT_TRUE(button && button->isVisible() && button->isEnabled());
        EXPECT_EQ(button->toolTip(), TSLImageComparisonModeSetting::modeNames().at(mode));
        QTest::mouseClick(button, Qt::LeftButton);
        // The view's mode is read right after the click with no wait, so the switch must happen
        // while the click is handled. The group's own selection may follow later and is waited
        // for.
        EXPECT_EQ(view->comparisonMode(), quint64(mode));
        EXPECT_TRUE(spinUntil([&] { return group->isSelectedAtIndex(mode) && group->selectedIndex() == mode; }));
    }
}

// The usage events of an image comparison, each where the user acts: its
// mode and zoom when it opens, a mode clicked in the toolbar group, a zoom
// chosen by its key, an anchor clicked in the alignment panel.
TEST_F(TSImageComparisonWindowScreenTest, UsageEventsFollowTheModeZoomAndAnchorTheUserChooses)
{
    // Must exist before the pictures are opened, as the first mode and zoom events are sent while
    // the comparison opens.
    TSRecordedAnalytics analytics;
    // B larger than A: the anchor decides where A sits on it.
    TSLImageScopeViewController *scope
        = openPictures(writePicture(QStringLiteral("a.png"), Qt::black),
                       writePicture(QStringLiteral("b.png"), QColor(200, 0, 0), QSize(60, 50)));
    ASSERT_NE(scope, nullptr);
    const QStringList modes = TSLImageComparisonModeSetting::modeNames();
    const QString openedMode
        = TSLImageComparisonModeSetting::nameForMode(scope->imageComparisonView()->comparisonMode());
    // Collects one property from all recorded events of a name, in the order they were sent. Index
    // 0 is thus the event from opening, and later indexes are the user's actions. The callers read
    // these with value(), which gives an empty string when an event is missing, so the check fails
    // with a message and not by reading past the end.
    const auto reported = [&](const char *event, const char *property) {
        QStringList values;
        for (const QVariantMap &properties : analytics.propertiesOf(QString::fromLatin1(event)))
            values.append(properties.value(QString::fromLatin1(property)).toString());
        return values;
    };
    EXPECT_EQ(reported("ImageComparisonMode Set", "Mode"), QStringList({openedMode}));
    // Which zoom mode the window opens with does not matter here, but there must be exactly one
    // event, because the key's event is later looked for at index 1.
    ASSERT_EQ(reported("ImageZoomMode Set", "Mode").size(), 1);

    auto *group
        = m_window->findChild<TSLToolbarItemGroup *>(TSLImageScopeViewController::TSMetalImageViewModeGroupIdentifier);
    ASSERT_NE(group, nullptr);
    QTest::mouseClick(group->buttonForSubitemAtIndex(3), Qt::LeftButton);
    EXPECT_EQ(reported("ImageComparisonMode Set", "Mode").value(1), modes.at(3));
    // Back to Two-Up, where the anchors apply.
    QTest::mouseClick(group->buttonForSubitemAtIndex(0), Qt::LeftButton);
    EXPECT_EQ(reported("ImageComparisonMode Set", "Mode").value(2), modes.at(0));

    QAction *zoomToFit = nullptr;
    // Searches View and its submenus breadth first: a submenu is appended to the list and looked
    // at after the menus before it. Each menu is validated before its actions are read. The search
    // ends after the menu that holds the item, or with null when the list runs empty.
    QList<QMenu *> menus{delegate.mainMenu()->viewMenu()};
    while (!menus.isEmpty() && !zoomToFit) {
        QMenu *menu = menus.takeFirst();
        delegate.mainMenu()->validateItems(menu);
        for (QAction *candidate : menu->actions()) {
            // An item without a key is passed over even if its text matches, because the first
            // combination of its shortcut is read below and an empty sequence has none.
            if (candidate->menu())
                menus.append(candidate->menu());
            else if (candidate->text() == QStringLiteral("Zoom To Fit") && !candidate->shortcut().isEmpty())
                zoomToFit = candidate;
        }
    }
    ASSERT_NE(zoomToFit, nullptr) << "View has no Zoom To Fit with a key";
    // The key goes to the widget that has the focus, as a typed key would, or to the window itself
    // if nothing has the focus.
    QWidget *focus = QApplication::focusWidget() ? QApplication::focusWidget() : m_window;
    const QKeyCombination key = zoomToFit->shortcut()[0];
    QTest::keyClick(focus, key.key(), key.keyboardModifiers());
    EXPECT_TRUE(spinUntil([&] { return reported("ImageZoomMode Set", "Mode").value(1) == u"Fit"; }))
        << "the zoom chosen by its key was not reported: "
        << reported("ImageZoomMode Set", "Mode").join(u',').toStdString();

    auto *item = shownInWindow<TSLImageAlignmentToolbarItem>(TSLImageComparisonView::AlignmentToolbarItemIdentifier);
    ASSERT_NE(item, nullptr);
    ASSERT_TRUE(spinUntil([&] { return item->button()->isEnabled() && item->button()->isVisible(); }));
    QTest::mouseClick(item->button(), Qt::LeftButton);
    TSLImageAlignmentViewController *panel = nullptr;
    ASSERT_TRUE(spinUntil([&] { return (panel = shownAlignmentPanel()) != nullptr; }));
    TSLImageAlignmentControl *anchors = panel->alignmentControl();
    ASSERT_TRUE(anchors && anchors->isEnabled());
    // Picks an anchor that is not the selected one, so that the click is a change and has
    // something to report. With 2 selected it takes 7; with any other value selected it takes 2.
    const quint64 chosen = anchors->selectedAlignment() == 2 ? 7 : 2;
    TSLAlignmentButton *cell = nullptr;
    // The buttons are told apart by the alignment value in their property, not by their place in
    // the list, so the test does not depend on the order of the grid.
    for (TSLAlignmentButton *button : anchors->buttons()) {
        if (button->property("alignment").toULongLong() == chosen)
            cell = button;
    }
    ASSERT_TRUE(cell && cell->isVisible());
    QTest::mouseClick(cell, Qt::LeftButton);
    // The whole list is compared, so one event with the clicked anchor's name passes, while an
    // event sent on opening the panel or a second one for the same click would fail.
    EXPECT_EQ(reported("ImageAlignment Set", "Image Alignment"),
              QStringList({TSLDisplayNameForImageAlignment(chosen)}));
    panel->window()->close();
}

TEST_F(TSImageComparisonWindowScreenTest, ImageAlignmentByItsKeyOpensThePanelAndATypedOffsetMovesB)
{
    TSLImageScopeViewController *scope = openPictures();
    ASSERT_NE(scope, nullptr);
    TSLImageComparisonView *view = scope->imageComparisonView();
    view->setComparisonMode(TSLImageComparisonModeTwoUp);
    // Looked up among the visible widgets of the window, so an item that exists but has not been
    // placed in the toolbar gives null here.
    auto *item = shownInWindow<TSLImageAlignmentToolbarItem>(TSLImageComparisonView::AlignmentToolbarItemIdentifier);
    ASSERT_NE(item, nullptr) << "the window toolbar shows no alignment item";
    ASSERT_TRUE(spinUntil([&] { return item->isEnabled() && item->button()->isVisible(); }));
    // SetUp turned automatic alignment off, so the tooltip is the summary followed by the hint
    // where to enable it.
    EXPECT_EQ(item->toolTip(),
              view->alignment()->summary() + TSLImageAlignmentToolbarItem::EnableAutomaticAlignmentHint);

    // The View menu carries the item of the scope, with its key.
    QAction *menuItem = nullptr;
    // Looks at the top level of the View menu alone; an item moved into a submenu would not be
    // found.
    for (QAction *candidate : delegate.mainMenu()->viewMenu()->actions()) {
        if (candidate->text() == QStringLiteral("Image Alignment…"))
            menuItem = candidate;
    }
    ASSERT_NE(menuItem, nullptr) << "View has no Image Alignment…";
    EXPECT_EQ(menuItem->shortcut(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_A));

    // Taken before the panel opens, and its counterpart after the panel has closed, since a grab
    // from the screen would include the popup and count its pixels as a change.
    const QImage before = viewOnScreen(view);
    before.save(screenshotPath(QStringLiteral("image-alignment-before.png")));
    QWidget *focus = m_window->focusWidget() ? m_window->focusWidget() : m_window;
    QTest::keyClick(focus, Qt::Key_A, Qt::ControlModifier | Qt::ShiftModifier);
    TSLImageAlignmentViewController *panel = nullptr;
    ASSERT_TRUE(spinUntil([&] { return (panel = shownAlignmentPanel()) != nullptr; }))
        << "Shift+Ctrl+A opened no panel";
    // The panel hangs below the toolbar item.
    const QRect itemOnScreen(item->mapToGlobal(QPoint(0, 0)), item->size());
    // QRect::bottom() is the last row inside the rectangle, so the first row below it is one more.
    // An item at y 40 with a height of 30 has its bottom at 69, and the panel should start at 70,
    // give or take 2.
    EXPECT_NEAR(panel->window()->geometry().top(), itemOnScreen.bottom() + 1, 2);
    saveScreenshot(m_window, QStringLiteral("image-alignment-panel.png"));

    // An X offset of 6 typed into the panel moves B 6 pixels.
    QLineEdit *xField = panel->offsetXField()->findChild<QLineEdit *>();
    ASSERT_TRUE(xField && xField->isEnabled());
    QTest::mouseDClick(xField, Qt::LeftButton);
    // Selecting everything makes the typed digit replace the old value. Typed next to the old
    // digits it would give another number. The Return key then commits the text.
    xField->selectAll();
    QTest::keyClicks(xField, QStringLiteral("6"));
    QTest::keyClick(xField, Qt::Key_Return);
    // An exact comparison is fine for a double here, as 6 has an exact binary form and is typed,
    // not calculated. The value is read from the alignment, so this covers the way from the field
    // to the comparison before any pixel is compared.
    ASSERT_TRUE(spinUntil([&] { return view->alignment()->manualTransform().dx() == 6.0; }))
        << "the typed offset did not reach the comparison: " << view->alignment()->manualTransform().dx();
    EXPECT_EQ(view->alignment()->manualTransform().dy(), 0.0);
    panel->window()->close();
    const QImage after = viewOnScreen(view);
    after.save(screenshotPath(QStringLiteral("image-alignment-after.png")));
    // The loops run over the size of the second grab and read the same positions in the first, so
    // the sizes have to match.
    ASSERT_EQ(before.size(), after.size());
    qsizetype changedPixels = 0;
    for (int y = 0; y < after.height(); ++y) {
        for (int x = 0; x < after.width(); ++x)
            changedPixels += before.pixel(x, y) != after.pixel(x, y);
    }
    // Drawn at one screen pixel per picture pixel, a 10 by 10 block moved by 6 uncovers 60 pixels
    // and covers 60 new ones, 120 in all. The limit of 100 lies below that and well above a few
    // stray pixels.
    EXPECT_GT(changedPixels, 100) << "the drawn comparison did not change";
}

TEST_F(TSImageComparisonWindowScreenTest, TheAlignmentItemOpensAndClosesThePanel)
{
    TSLImageScopeViewController *scope = openPictures();
    ASSERT_NE(scope, nullptr);
    auto *item = shownInWindow<TSLImageAlignmentToolbarItem>(TSLImageComparisonView::AlignmentToolbarItemIdentifier);
    ASSERT_NE(item, nullptr);
    ASSERT_TRUE(spinUntil([&] { return item->button()->isEnabled() && item->button()->isVisible(); }));
    // The full text is spelled out here, where the test by the key builds it from the summary and
    // the hint, so a change to either part shows up.
    EXPECT_EQ(item->toolTip(),
              QStringLiteral("Overlay (Automatic Disabled) - Enable Automatic Alignment in Settings > Images"));
    QTest::mouseClick(item->button(), Qt::LeftButton);
    ASSERT_TRUE(spinUntil([] { return shownAlignmentPanel() != nullptr; })) << "the toolbar item opened no panel";
    TSLImageAlignmentViewController *panel = shownAlignmentPanel();
    // Centred below the item.
    const QPoint itemBottom = item->mapToGlobal(QPoint(item->width() / 2, item->height()));
    const QRect panelOnScreen = panel->window()->geometry();
    EXPECT_GE(panelOnScreen.top(), itemBottom.y() - 1);
    EXPECT_NEAR(panelOnScreen.center().x(), itemBottom.x(), 2);
    saveScreenshot(m_window, QStringLiteral("image-alignment-item-panel.png"));
    // A second click closes it.
    QTest::mouseClick(item->button(), Qt::LeftButton);
    EXPECT_TRUE(spinUntil([] { return shownAlignmentPanel() == nullptr; }));
    // The controller is read again after its popup has closed, so closing must hide it and not
    // delete it.
    EXPECT_FALSE(panel->isVisible());
}

namespace {

    // Encodes into memory and returns the bytes, which the tests then write to a file themselves.
    // The same quality of 92 is passed for all formats; for JPEG it means a small loss, so the
    // decoded pictures are close to the originals but not equal to them.
    QByteArray encoded(const QImage &picture, const char *format)
    {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        picture.save(&buffer, format, 92);
        return bytes;
    }

    // The picture moved right and down by the offset, the uncovered edge black.
    QImage shiftedPicture(const QImage &picture, QPoint offset)
    {
        // The result keeps the size of the picture. A pixel at (x, y) lands at (x + dx, y + dy),
        // and what passes the right or bottom edge is clipped, so B shares all but a strip with A.
        QImage shifted(picture.size(), picture.format());
        shifted.fill(Qt::black);
        QPainter(&shifted).drawImage(offset, picture);
        return shifted;
    }

} // namespace

// With automatic alignment on, the toolbar item spins while B is registered
// onto A and then names the alignment found: two screenshots of one size
// shifted by a few pixels are overlaid, a shifted photo is registered (moved
// or warped onto A).
TEST_F(TSImageComparisonWindowScreenTest, TheAlignmentItemSpinsWhileAligningThenNamesTheAlignmentFound)
{
    // Switched on before any picture is opened. TearDown removes the key again, so it does not
    // reach the next test.
    TSLPreferences::TSImageScopeAutomaticAlignmentEnabled().setValue(true);
    const QImage screenshot = texturedPicture(400, 300);
    const QImage photo = texturedPicture(800, 600, 11);
    // The last field is the lowest mode that passes. The screenshots are cut from one picture 3
    // pixels right and 2 down, and the copy keeps 400 by 300 although it reaches past the edge.
    // The photo is moved by 12 and 5. A mode above the lowest also passes, which lets the photo be
    // either translated or warped.
    const struct
    {
        const char *name;
        QImage a;
        QImage b;
        const char *format;
        quint64 leastMode;
    } rows[] = {
        {"screenshots", screenshot, screenshot.copy(3, 2, 400, 300), "PNG", TSLImageAlignmentModeAnchor},
        {"photo", photo, shiftedPicture(photo, QPoint(12, 5)), "JPG", TSLImageAlignmentModeTranslational},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        QStringList files;
        for (const QImage *picture : {&row.a, &row.b}) {
            // The index is the number of files so far, read before the new name is appended: the
            // photo row gives photo-0.jpg for A and photo-1.jpg for B.
            files << path(QStringLiteral("%1-%2.%3")
                              .arg(QLatin1String(row.name))
                              .arg(files.size())
                              .arg(QString::fromLatin1(row.format).toLower()));
            // The file object goes out of scope at the end of each pass, which flushes and closes
            // the file before the application opens it.
            QFile file(files.last());
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(encoded(*picture, row.format));
        }
        // Registration may end before the window is found: the spinner is watched from the start.
        bool spinnerSeen = false;
        // Declared after the flag its lambda writes to, so it is destroyed first and cannot fire
        // into a flag that is gone, even when an ASSERT leaves the loop early.
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, [&spinnerSeen] {
            // All top-level windows are searched because m_window is not set until openPictures
            // has returned, and by then the spinner may be over.
            for (QWidget *window : QApplication::topLevelWidgets()) {
                for (auto *item : window->findChildren<TSLImageAlignmentToolbarItem *>())
                    spinnerSeen = spinnerSeen || (item->isVisible() && item->isShowingSpinner());
            }
        });
        watch.start(5);
        TSLImageScopeViewController *scope = openPictures(files[0], files[1]);
        ASSERT_NE(scope, nullptr);
        TSLImageComparisonView *view = scope->imageComparisonView();
        auto *item
            = shownInWindow<TSLImageAlignmentToolbarItem>(TSLImageComparisonView::AlignmentToolbarItemIdentifier);
        ASSERT_NE(item, nullptr);
        // The mode is 0 until an alignment has been found, and the spinner must also have stopped,
        // as the tooltip checked below names the final result. The timer keeps running during this
        // wait and is stopped after it.
        ASSERT_TRUE(spinUntil(
            [&] { return view->alignment()->effectiveAlignmentMode() != 0 && !item->isShowingSpinner(); }, 60000));
        watch.stop();
        EXPECT_TRUE(spinnerSeen);
        EXPECT_GE(view->alignment()->effectiveAlignmentMode(), row.leastMode);
        // With automatic alignment on, the tooltip is the summary alone, without the hint that the
        // tests with it off expect.
        EXPECT_EQ(item->toolTip(), view->alignment()->summary());
        if (row.leastMode == TSLImageAlignmentModeAnchor)
            EXPECT_EQ(item->toolTip(), QStringLiteral("Overlay (Automatic)"));
        else
            EXPECT_TRUE(item->toolTip().endsWith(QStringLiteral(" (Automatic)"))) << item->toolTip().toStdString();
        saveScreenshot(m_window, QStringLiteral("image-alignment-automatic-%1.png").arg(QLatin1String(row.name)));
        // The window of this row has to go before the next one opens, since openPictures takes the
        // first ready comparison it finds and could return the old one.
        closeAllDocuments();
    }
}

// Two JPEG photos of one size, B's view 17 pixels left of and above A's,
// opened with automatic alignment: the window lays B on its shift,
// every corner within half a pixel, and does not settle for a homography
// that is a little scaled.
TEST_F(TSImageComparisonWindowScreenTest, AJpegPairOfOneSizeOpensLaidOnItsShift)
{
    TSLPreferences::TSImageScopeAutomaticAlignmentEnabled().setValue(true);
    // Soft, as a photo out of focus is: little for a registration to hold on to.
    const QImage scene
        = texturedPicture(169, 129, 11).scaled(676, 516, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    const QSize size(600, 440);
    QStringList files;
    // A is cut from the scene at (34, 34) and B at (17, 17), so A's first pixel is B's pixel (17,
    // 17). The larger cut ends at 634 by 474, inside the 676 by 516 scene, so neither picture has
    // an empty edge that could give the shift away.
    for (const QPoint corner : {QPoint(34, 34), QPoint(17, 17)}) {
        files << path(QStringLiteral("shifted-%1.jpg").arg(files.size()));
        QFile file(files.last());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(encoded(scene.copy(QRect(corner, size)), "JPG"));
    }
    TSLImageScopeViewController *scope = openPictures(files[0], files[1]);
    ASSERT_NE(scope, nullptr);
    TSLImageComparisonView *view = scope->imageComparisonView();
    // Modes from the translational one upwards mean that B has been registered onto A. Waiting for
    // less would let the observation below be read before it holds a transform.
    ASSERT_TRUE(spinUntil(
        [&] { return view->alignment()->effectiveAlignmentMode() >= TSLImageAlignmentModeTranslational; }, 60000))
        << "mode " << view->alignment()->effectiveAlignmentMode();
    saveScreenshot(m_window, QStringLiteral("image-alignment-jpeg-shift.png"));
    const TSLImageAlignmentObservation &observation = view->alignment()->observation();
    // The observation is a variant. A translation gives its transform directly, and otherwise the
    // homography's warp is read; std::get throws if the variant holds neither, so this has to
    // follow the wait above.
    const QTransform placement = std::holds_alternative<TSLTranslationalAlignmentObservation>(observation)
        ? std::get<TSLTranslationalAlignmentObservation>(observation).alignmentTransform
        : std::get<TSLHomographicAlignmentObservation>(observation).warpTransform.transform();
    // B moves 17 left and 17 up to lie on A (y grows upwards in extents).
    const QRectF extent = view->alignment()->image(VLSideB).extent();
    // All four corners are checked because a scale or a tilt shows most far from the origin. A
    // scale of 1.002 moves a corner 600 pixels away by 1.2, past the limit, although the middle
    // may look right. A corner at (600, 440) has to land within half a pixel of (583, 457).
    for (const QPointF corner : {extent.topLeft(), extent.topRight(), extent.bottomLeft(), extent.bottomRight()}) {
        const QPointF placed = placement.map(corner);
        EXPECT_NEAR(placed.x(), corner.x() - 17, 0.5) << "mode " << view->alignment()->effectiveAlignmentMode();
        EXPECT_NEAR(placed.y(), corner.y() + 17, 0.5) << "mode " << view->alignment()->effectiveAlignmentMode();
    }
}

// The pixel inspector's own first sample, taken at the pictures' middle before
// automatic alignment laid B on A, follows the alignment with the pointer
// outside the window: B's coordinate becomes that of the pixel of B that now
// lies under the sampled point, 17 right of and below A's.
TEST_F(TSImageComparisonWindowScreenTest, ThePixelInspectorFollowsTheAutomaticAlignmentWithoutThePointerMoving)
{
    // Runs on every way out of the test, including an ASSERT that returns early. TearDown removes
    // the automatic alignment key but not this one.
    const auto forget = qScopeGuard([] {
        PLUserDefaults::standardUserDefaults().removeObjectForKey(
            TSLPreferences::TSImageScopeAutoShowPixelInspector().name());
    });
    TSLPreferences::TSImageScopeAutomaticAlignmentEnabled().setValue(true);
    TSLPreferences::TSImageScopeAutoShowPixelInspector().setValue(true);
    // Parks the pointer in the corner of the screen before the window opens, so that no sample
    // comes from the pointer and the inspector has to take its own.
    QCursor::setPos(QGuiApplication::primaryScreen()->geometry().bottomRight() - QPoint(2, 2));
    const QImage scene
        = texturedPicture(169, 129, 11).scaled(676, 516, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    QStringList files;
    for (const QPoint corner : {QPoint(34, 34), QPoint(17, 17)}) {
        files << path(QStringLiteral("inspected-%1.jpg").arg(files.size()));
        QFile file(files.last());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(encoded(scene.copy(QRect(corner, QSize(600, 440))), "JPG"));
    }
    TSLImageScopeViewController *scope = openPictures(files[0], files[1]);
    ASSERT_NE(scope, nullptr);
    TSLImageComparisonView *view = scope->imageComparisonView();
    TSLImagePixelInspectorViewController *inspector = scope->imagePixelInspectorCoordinator()->viewController();
    // Whether the view is loaded is asked first, so view() is not called before there is one. The
    // inspector must show before the alignment is waited for, because the test is about a sample
    // that was already there.
    ASSERT_TRUE(spinUntil([&] { return inspector->isViewLoaded() && inspector->view()->isVisible(); }, 30000))
        << "the pixel inspector did not show";
    ASSERT_TRUE(spinUntil(
        [&] { return view->alignment()->effectiveAlignmentMode() >= TSLImageAlignmentModeTranslational; }, 60000))
        << "mode " << view->alignment()->effectiveAlignmentMode();
    // "x, y" with its digits aligned; none while the field shows no pixel.
    const auto coordinate = [](TSLPixelAndImageInfoView *info) -> std::optional<QPoint> {
        // The label holds rich text, so the markup is stripped before the digits are matched. The
        // pattern allows any run of non-word characters after the comma, which takes in the
        // padding that aligns the numbers.
        const QString shown = QTextDocumentFragment::fromHtml(info->coordinateField()->text()).toPlainText();
        const QRegularExpressionMatch match = QRegularExpression(QStringLiteral("(\\d+),\\W*(\\d+)")).match(shown);
        if (!match.hasMatch())
            return std::nullopt;
        return QPoint(match.captured(1).toInt(), match.captured(2).toInt());
    };
    // Declared outside the wait so that the failure message can print the last coordinates read,
    // or -1 for a field that showed none.
    std::optional<QPoint> a, b;
    EXPECT_TRUE(spinUntil(
        [&] {
            a = coordinate(inspector->infoViewA());
            b = coordinate(inspector->infoViewB());
            // With A at 300, 220 this wants B at 317, 237, each within 1 for rounding. Equal
            // coordinates, as two unaligned pictures of one size would give, are 17 off and do not
            // pass.
            return a && b && std::abs(b->x() - a->x() - 17) <= 1 && std::abs(b->y() - a->y() - 17) <= 1;
        },
        10000))
        << "A shows " << (a ? a->x() : -1) << ", " << (a ? a->y() : -1) << " and B " << (b ? b->x() : -1) << ", "
        << (b ? b->y() : -1);
    saveScreenshot(m_window, QStringLiteral("pixel-inspector-after-alignment.png"));
}

// The transparency rendition and colour of the Images settings reach the open
// comparison: a picture with nothing opaque at its centre shows the checker
// pattern there, then the solid colour once the setting changes.
TEST_F(TSImageComparisonWindowScreenTest, TransparentAreasShowTheCheckerPatternThenTheChosenSolidColor)
{
    PLUserDefaults &defaults = PLUserDefaults::standardUserDefaults();
    // Clears all three keys on any way out of the test, so that a failed step does not leave its
    // colours to the tests after it.
    const auto forget = qScopeGuard([&defaults] {
        for (const QString &key : {TSLPreferences::ImageScopeBackgroundRendering().name(),
                                   TSLPreferences::TSImageScopeTransparencyRendition().name(),
                                   TSLPreferences::TSImageScopeTransparencySolidColor().name()})
            defaults.removeObjectForKey(key);
    });
    TSLPreferences::ImageScopeBackgroundRendering().setValue(ImageScopeBackgroundRendering(1));
    TSLPreferences::TSImageScopeTransparencyRendition().setValue(ImageScopeRenderTransparency::checkerPattern);
    // Both pictures are transparent but for a blue square in the top left corner, far from the
    // middle that is examined later. The square covers 20 by 20 of 400 by 300 pixels.
    for (const char *name : {"clear-a.png", "clear-b.png"}) {
        QImage image(400, 300, QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        QPainter(&image).fillRect(0, 0, 20, 20, Qt::blue);
        image.save(path(QLatin1String(name)), "PNG");
    }
    delegate.openURLs({QUrl::fromLocalFile(path(QStringLiteral("clear-a.png"))),
                       QUrl::fromLocalFile(path(QStringLiteral("clear-b.png")))});
    TSLImageScopeViewController *scope = nullptr;
    // A wait of its own in place of openPictures: it asks for two images and a visible window, not
    // for an available alignment, and it does not activate the window, as this test sends no keys.
    ASSERT_TRUE(spinUntil(
        [&] {
            for (TSDocument *document : documents().documents()) {
                scope = dynamic_cast<TSLImageScopeViewController *>(document->windows().activeScopeViewController());
                TSMainWindowController *controller = document->windows().mainWindowController();
                if (scope && scope->hasTwoImages() && controller && controller->isWindowLoaded()
                    && controller->window()->window()->isVisible()) {
                    m_window = controller->window()->window();
                    return true;
                }
            }
            return false;
        },
        20000));
    TSLImageComparisonView *view = scope->imageComparisonView();
    // One-Up at the Fit zoom puts the middle of the picture at the middle of the view, which is
    // where the colours are read.
    view->setComparisonMode(TSLImageComparisonModeOneUp);
    view->display()->setCurrentZoomMode(TSLImageZoomModeFit);
    view->display()->zoomImageToFit(false);
    // The colours of a square at the middle of the picture, where it is transparent.
    const auto middleColours = [&] {
        const QImage shown = viewOnScreen(view);
        QSet<QRgb> colours;
        for (int y = shown.height() / 2 - 20; y < shown.height() / 2 + 20; ++y) {
            for (int x = shown.width() / 2 - 20; x < shown.width() / 2 + 20; ++x)
                colours.insert(shown.pixel(x, y) & 0xffffff);
        }
        return colours;
    };
    QSet<QRgb> checker;
    // Exactly two colours mean a checker pattern with sharp squares. One colour would be a plain
    // fill, and more would be blending at the edges or something else drawn over the middle.
    ASSERT_TRUE(spinUntil([&] { return (checker = middleColours()).size() == 2; }, 5000))
        << "the transparent middle shows " << checker.size() << " colours, not a checker pattern";
    EXPECT_TRUE(checker.contains(0xffffff)) << "the pattern's primary colour is the setting's white";
    viewOnScreen(view).save(screenshotPath(QStringLiteral("image-transparency-checker.png")));

    // The colour is set before the rendition, so it is already in place when the view switches to
    // the solid fill.
    TSLPreferences::TSImageScopeTransparencySolidColor().setValue(QColor(0, 249, 0));
    TSLPreferences::TSImageScopeTransparencyRendition().setValue(ImageScopeRenderTransparency::solidColor);
    QSet<QRgb> solid;
    // The set must hold this one colour and nothing else, so a leftover checker square fails as
    // well. 249 is 0xf9, which makes the colour 0x00f900.
    EXPECT_TRUE(spinUntil([&] { return (solid = middleColours()) == QSet<QRgb>{0x00f900}; }, 5000))
        << "the transparent middle shows " << solid.size() << " colours, first " << std::hex << *solid.cbegin();
    viewOnScreen(view).save(screenshotPath(QStringLiteral("image-transparency-solid.png")));
}

// The pixel inspector shows a sample as soon as it shows, the pointer never
// moving: at the pictures' middle, or where the pointer rests over them.
// Small pairs measure their channel extremes before the window is laid out,
// large ones after; the inspector shows by itself or by its key once the
// pictures are in.
TEST_F(TSImageComparisonWindowScreenTest, ThePixelInspectorSamplesAtOnceWithoutThePointerMoving)
{
    const auto forget = qScopeGuard([] {
        PLUserDefaults::standardUserDefaults().removeObjectForKey(
            TSLPreferences::TSImageScopeAutoShowPixelInspector().name());
    });
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    // Each of the three sizes comes with all four combinations of the two flags, twelve cases in
    // all. The sizes matter because the time to load and measure a picture decides whether that
    // ends before or after the window is laid out.
    const struct
    {
        QSize size;
        bool autoShow;
        bool pointerOverWindow;
    } cases[] = {
        {{40, 30}, true, false},    {{40, 30}, true, true},       {{40, 30}, false, false},
        {{40, 30}, false, true},    {{300, 200}, true, false},    {{300, 200}, true, true},
        {{300, 200}, false, false}, {{300, 200}, false, true},    {{6000, 4000}, true, false},
        {{6000, 4000}, true, true}, {{6000, 4000}, false, false}, {{6000, 4000}, false, true},
    };
    // Numbers the file names so that no case opens a path used by an earlier one. It is raised
    // before the screenshot is taken, so the pictures start at pair0 and the screenshots at 1.
    int pair = 0;
    for (const auto &row : cases) {
        SCOPED_TRACE(QStringLiteral("%1x%2, %3, pointer %4")
                         .arg(row.size.width())
                         .arg(row.size.height())
                         .arg(row.autoShow ? "shown by itself" : "shown by its key")
                         .arg(row.pointerOverWindow ? "over the window" : "outside it")
                         .toStdString());
        // Has to be set before the pictures are opened, as it decides whether the inspector comes
        // up with the window.
        TSLPreferences::TSImageScopeAutoShowPixelInspector().setValue(row.autoShow);
        QString files[2];
        for (int side = 0; side < 2; ++side) {
            QImage image(row.size, QImage::Format_RGB32);
            // One flat colour per picture, so the values shown are the same everywhere and the
            // coordinate alone tells where the sample was taken.
            image.fill(side ? QColor(200, 40, 40) : QColor(40, 40, 200));
            files[side] = path(QStringLiteral("pair%1-%2.png").arg(pair).arg(side));
            ASSERT_TRUE(image.save(files[side], "PNG"));
        }
        ++pair;
        // The window opens at the screen's middle; the corner is outside it.
        QCursor::setPos(row.pointerOverWindow ? screen.center() : screen.bottomRight() - QPoint(2, 2));
        TSLImageScopeViewController *scope = nullptr;
        delegate.openURLs({QUrl::fromLocalFile(files[0]), QUrl::fromLocalFile(files[1])});
        ASSERT_TRUE(spinUntil(
            [&] {
                for (TSDocument *document : documents().documents()) {
                    scope
                        = dynamic_cast<TSLImageScopeViewController *>(document->windows().activeScopeViewController());
                    TSMainWindowController *controller = document->windows().mainWindowController();
                    if (scope && controller && controller->isWindowLoaded()
                        && controller->window()->window()->isVisible()) {
                        m_window = controller->window()->window();
                        return true;
                    }
                }
                return false;
            },
            30000));
        // Checks the setup, not the inspector: where the window lands is up to the window manager,
        // and a case with the pointer in the wrong place would test something else. The frame
        // counts as part of the window.
        EXPECT_EQ(m_window->frameGeometry().contains(QCursor::pos()), row.pointerOverWindow)
            << "the pointer is not where the row puts it";
        TSLImagePixelInspectorViewController *inspector = scope->imagePixelInspectorCoordinator()->viewController();
        if (!row.autoShow) {
            // Pressed once the pictures are in, when View ▸ Show Pixel Comparison can be chosen.
            ASSERT_TRUE(
                spinUntil([&] { return scope->areImagesCurrentlyLoaded() && scope->hasPixelInspectorImage(); }, 30000));
            // xdotool sends the key to whichever window has the keyboard focus on the X server, so
            // the comparison has to be active first.
            m_window->activateWindow();
            spinUntil([this] { return QApplication::activeWindow() == m_window; });
            // A key press of the X server's keyboard, as the user types it.
            ASSERT_EQ(
                QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("ctrl+shift+p")}),
                0);
        }
        ASSERT_TRUE(spinUntil([&] { return inspector->isViewLoaded() && inspector->view()->isVisible(); }, 30000))
            << "the pixel inspector did not show";
        // "x, y" with its digits aligned, else "N/A" or "—".
        const auto coordinateText = [inspector] {
            // Reduces the field to plain text with one space after the comma, whatever padding the
            // label uses between the numbers, so that it can be compared with a simple string. A
            // text without a comma keeps its characters and never equals the expected coordinate.
            const QString shown
                = QTextDocumentFragment::fromHtml(inspector->infoViewA()->coordinateField()->text()).toPlainText();
            return shown.simplified().replace(QRegularExpression(QStringLiteral(",\\W+")), QStringLiteral(", "));
        };
        // The pictures' middle, whether or not the pointer rests over the window.
        const QString middle = QStringLiteral("%1, %2").arg(row.size.width() / 2).arg(row.size.height() / 2);
        EXPECT_TRUE(spinUntil([&] { return coordinateText() == middle; }, 10000))
            << "A's coordinate shows \"" << coordinateText().toStdString() << "\"";
        saveScreenshot(m_window, QStringLiteral("pixel-inspector-first-sample-%1.png").arg(pair));
        closeAllDocuments();
        // Closing may take some turns of the event loop. The next case takes the first matching
        // window it finds, so it must not start while this one is still listed.
        spinUntil([&] { return documents().documents().isEmpty(); });
    }
}

// In a window of the default size, the pixel inspector of a pair with alpha
// shows both images' coordinate, size, format and range, each inside the
// part of the panel on screen (scrolled to when the panel is too short), and
// the one-line values on one line; a palette PNG is named a palette.
TEST_F(TSImageComparisonWindowScreenTest, ThePixelInspectorShowsEverySectionInTheDefaultWindow)
{
    QImage rgba = texturedPicture(400, 300);
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 100; ++x)
            rgba.setPixelColor(x, y, QColor(200, 80, 20, 120));
    ASSERT_TRUE(rgba.save(path(QStringLiteral("alpha.png")), "PNG"));
    // One bit per pixel with a table of two colours, every pixel set to index 0, the orange. As
    // orange is not a gray, the file needs a palette, and the last check expects the panel to name
    // it so.
    QImage palette(400, 300, QImage::Format_Mono);
    palette.setColorTable({qRgb(0xff, 0xa5, 0x00), qRgb(0, 0, 0)});
    palette.fill(0);
    ASSERT_TRUE(palette.save(path(QStringLiteral("palette.png")), "PNG"));
    TSLImageScopeViewController *scope
        = openPictures(path(QStringLiteral("alpha.png")), path(QStringLiteral("palette.png")));
    ASSERT_TRUE(scope);
    ASSERT_TRUE(spinUntil([&] { return scope->areImagesCurrentlyLoaded() && scope->hasPixelInspectorImage(); }, 30000));
    TSLImagePixelInspectorViewController *inspector = scope->imagePixelInspectorCoordinator()->viewController();
    // This test does not set whether the inspector shows by itself, so the key is sent only when
    // it is not up already.
    if (!inspector->isViewLoaded() || !inspector->view()->isVisible()) {
        ASSERT_EQ(QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("ctrl+shift+p")}),
                  0);
    }
    ASSERT_TRUE(spinUntil([&] { return inspector->isViewLoaded() && inspector->view()->isVisible(); }, 30000));
    // The panel can be visible before its fields are filled, and the checks below measure the
    // fields, so the size text is waited for and then the layout is given half a second to settle.
    ASSERT_TRUE(spinUntil([&] { return !inspector->infoViewA()->sizeField()->text().isEmpty(); }, 10000));
    spinFor(500);
    saveScreenshot(m_window, QStringLiteral("pixel-inspector-default-window.png"));
    std::cout << "window " << m_window->width() << " x " << m_window->height() << "\n";

    QScrollArea *scroll = inspector->contentScrollView();
    for (TSLPixelAndImageInfoView *info : {inspector->infoViewA(), inspector->infoViewB()}) {
        SCOPED_TRACE(info == inspector->infoViewA() ? "A" : "B");
        const std::pair<const char *, QWidget *> rows[] = {{"coordinate", info->coordinateField()},
                                                           {"size", info->sizeField()},
                                                           {"format", info->formatField()},
                                                           {"range", info->rangeValueContainer()}};
        for (const auto &[name, field] : rows) {
            SCOPED_TRACE(name);
            ASSERT_TRUE(field->isVisible() && !info->autoCollapsed()) << "the section is folded away";
            // Scrolls just far enough to show the field, with no margin. The short pause lets the
            // scroll take effect before the position is measured.
            scroll->ensureWidgetVisible(field, 0, 0);
            spinFor(100);
            // The field's rectangle in the coordinates of the viewport. If it is not contained
            // there even after scrolling, the field is wider or taller than the viewport or lies
            // outside what can be scrolled to.
            const QRect onViewport(field->mapTo(scroll->viewport(), QPoint(0, 0)), field->size());
            EXPECT_TRUE(scroll->viewport()->rect().contains(onViewport)) << "cannot be brought into view";
            // The visible region leaves out what ancestors clip or other widgets cover, so this
            // finds a field that lies inside the viewport but is hidden in part within the panel.
            EXPECT_EQ(field->visibleRegion().boundingRect(), field->rect()) << "shown only in part";
        }
        // A label with two lines is at least twice the line spacing high, so anything below that
        // is one line. With a spacing of 16 the height must stay under 32. The range is not in
        // this list, since it may take several lines.
        for (QLabel *field : {static_cast<QLabel *>(info->coordinateField()), static_cast<QLabel *>(info->sizeField()),
                              static_cast<QLabel *>(info->formatField())})
            EXPECT_LT(field->height(), 2 * field->fontMetrics().lineSpacing())
                << field->text().toStdString() << " wraps";
    }
    EXPECT_EQ(QTextDocumentFragment::fromHtml(inspector->infoViewB()->formatField()->text()).toPlainText(),
              QStringLiteral("Palette 1-bit"));
}

namespace {

    // What ImageMagick reads in a file: the channels of the pixel at (x, y), and
    // each channel's smallest and largest value over the picture, at the file's
    // depth; CMYK as the sRGB it is shown in. Gray files give three equal channels.
    struct MagickReading
    {
        // The three lists have one entry per channel in the same order. They stay empty when
        // ImageMagick gave no output, and pixel also when the point is outside the picture.
        QList<double> pixel;
        QList<double> lows;
        QList<double> highs;
    };

    // Runs ImageMagick's convert to print the picture as text, one line per pixel, and reads all
    // of them in one pass. The options follow the input file because they act on the picture
    // already read: first the change to sRGB for CMYK, then the depth that sets the scale of the
    // printed values.
    MagickReading magickReading(const QString &file, int depth, bool cmyk, QPoint at)
    {
        QStringList arguments{file};
        if (cmyk)
            arguments << QStringLiteral("-colorspace") << QStringLiteral("sRGB");
        arguments << QStringLiteral("-depth") << QString::number(depth) << QStringLiteral("txt:-");
        QProcess convert;
        convert.start(QStringLiteral("convert"), arguments);
        convert.waitForFinished(60000);
        MagickReading reading;
        // The colon belongs to the prefix so that 17,5 does not match the line of 17,50, and
        // matching from the start of the line keeps it from matching 117,5.
        const QString prefix = QStringLiteral("%1,%2:").arg(at.x()).arg(at.y());
        for (const QByteArray &line : convert.readAllStandardOutput().split('\n')) {
            const qsizetype open = line.indexOf('(');
            // Skips the header line, which begins with a hash, and the empty rest after the last
            // line break.
            if (line.startsWith('#') || open < 0)
                continue;
            QList<double> channels;
            for (const QByteArray &value : line.mid(open + 1, line.indexOf(')') - open - 1).split(','))
                channels.append(value.trimmed().toDouble());
            // The first pixel gives both lists their starting values and their length. The loop
            // below indexes them by channel, so it relies on all lines having the same number of
            // values.
            if (reading.lows.isEmpty()) {
                reading.lows = reading.highs = channels;
            }
            for (qsizetype c = 0; c < channels.size(); ++c) {
                reading.lows[c] = std::min(reading.lows[c], channels[c]);
                reading.highs[c] = std::max(reading.highs[c], channels[c]);
            }
            if (QString::fromLatin1(line).startsWith(prefix))
                reading.pixel = channels;
        }
        return reading;
    }

    // "x, y" as the coordinate field shows it, or a null point.
    std::optional<QPoint> shownCoordinate(TSLPixelAndImageInfoView *info)
    {
        const QString shown
            = QTextDocumentFragment::fromHtml(info->coordinateField()->text()).toPlainText().simplified();
        // The pattern is anchored at both ends, so the whole text has to be a coordinate. "17, 33"
        // gives the point (17, 33), while "N/A" or a dash gives nothing.
        const QRegularExpressionMatch match = QRegularExpression(QStringLiteral("^(\\d+),\\W*(\\d+)$")).match(shown);
        if (!match.hasMatch())
            return std::nullopt;
        return QPoint(match.captured(1).toInt(), match.captured(2).toInt());
    }

    // ImageMagick's name of a file's channels: "gray", "graya", "srgb", "srgba", ...
    QString magickChannels(const QString &file)
    {
        QProcess identify;
        identify.start(QStringLiteral("identify"), {QStringLiteral("-format"), QStringLiteral("%[channels]"), file});
        identify.waitForFinished(60000);
        return QString::fromLatin1(identify.readAllStandardOutput()).trimmed();
    }

    // The texts of the panel's labels that do not show whole: wider (or, when
    // they wrap, taller) than their label, or reaching past the viewport's sides.
    QStringList textsShownInPart(QWidget *panel, QWidget *viewport)
    {
        QStringList cut;
        for (QLabel *label : panel->findChildren<QLabel *>()) {
            const QString text = QTextDocumentFragment::fromHtml(label->text()).toPlainText().trimmed();
            // isVisibleTo asks whether the label would show if the panel did, so labels in a
            // folded section are skipped while those scrolled out of view are still checked.
            if (!label->isVisibleTo(panel) || text.isEmpty())
                continue;
            // A wrapping label can be as narrow as it likes but needs enough height at its present
            // width. One that does not wrap needs the width of its size hint.
            const bool fits = label->wordWrap() ? label->heightForWidth(label->width()) <= label->height()
                                                : label->sizeHint().width() <= label->width();
            // Only the left and right sides are tested, as the panel can be scrolled up and down.
            // right() is the last column inside, so in a viewport 200 wide a label ending at 199
            // fits and one ending at 200 is reported.
            const QRect onViewport(label->mapTo(viewport, QPoint(0, 0)), label->size());
            if (!fits || onViewport.left() < 0 || onViewport.right() >= viewport->width())
                cut << text;
        }
        return cut;
    }

} // namespace

// Under the X server's pointer, the pixel inspector shows each file's own
// values, and its ranges, as ImageMagick reads the file: 8 and 16 bits,
// gray, gray with alpha, RGB, RGBA, palette and CMYK (shown as the RGB it
// is drawn in), PNG with and without gamma and primaries, and TIFF. Before,
// every value was shown in linear light (a pixel 67 read 14).
TEST_F(TSImageComparisonWindowScreenTest, ThePixelInspectorShowsTheFilesOwnValuesAndRanges)
{
    // All test files are made from this one picture. The fixed seed gives the same noise in each
    // run, and its 16 bits leave real detail for the 16-bit files as well as the 8-bit ones. At 96
    // by 64 its middle is the pixel (48, 32).
    const QString base = path(QStringLiteral("base.tif"));
    ASSERT_EQ(QProcess::execute(QStringLiteral("convert"),
                                {QStringLiteral("-size"), QStringLiteral("96x64"), QStringLiteral("-seed"),
                                 QStringLiteral("5"), QStringLiteral("plasma:fractal"), QStringLiteral("-blur"),
                                 QStringLiteral("0x2"), QStringLiteral("-depth"), QStringLiteral("16"), base}),
              0);
    // Lets the alpha grow from left to right, from 0.3 in the first column to 0.55 at column 48
    // and just under 0.8 in the last. A range that mixed up its ends, or a value read from the
    // wrong column, would therefore show.
    const QStringList alpha{QStringLiteral("-alpha"),  QStringLiteral("set"), QStringLiteral("-channel"),
                            QStringLiteral("A"),       QStringLiteral("-fx"), QStringLiteral("0.3+0.5*i/w"),
                            QStringLiteral("+channel")};
    const QStringList gray{QStringLiteral("-colorspace"), QStringLiteral("Gray")};
    // Leaves out the PNG chunks that describe gamma and primaries, to cover files that say nothing
    // about their colour space.
    const QStringList plain{QStringLiteral("-define"), QStringLiteral("png:exclude-chunks=gAMA,cHRM,sRGB,bKGD")};
    struct File
    {
        // The name may begin with an ImageMagick format and a colon, which forces the kind of PNG
        // that is written. The options go between the base picture and the output, and the three
        // flags tell the checks below how many channels to expect and how to read them.
        const char *name;
        int depth;
        QStringList options;
        bool gray;
        bool alpha;
        bool cmyk;
    };
    const struct
    {
        File a;
        File b;
    } pairs[] = {
        {{"PNG24:rgb8.png", 8, {}, false, false, false}, {"PNG48:rgb16.png", 16, {}, false, false, false}},
        {{"rgb8-plain.png", 8, plain + QStringList{QStringLiteral("-type"), QStringLiteral("TrueColor")}, false, false,
          false},
         {"rgba16.tif", 16, alpha, false, true, false}},
        {{"grey8.png", 8, gray, true, false, false}, {"greya16.tif", 16, gray + alpha, true, true, false}},
        {{"greya8.tif", 8, gray + alpha, true, true, false},
         {"grey16-plain.png", 16, gray + plain, true, false, false}},
        {{"PNG32:rgba8.png", 8, alpha, false, true, false},
         {"cmyk16.tif", 16, {QStringLiteral("-colorspace"), QStringLiteral("CMYK")}, false, false, true}},
        {{"PNG8:palette8.png", 8, {QStringLiteral("-colors"), QStringLiteral("16")}, false, false, false},
         {"cmyk8.tif", 8, {QStringLiteral("-colorspace"), QStringLiteral("CMYK")}, false, false, true}},
        {{"greya8.png", 8, gray + alpha, true, true, false}, {"greya16.png", 16, gray + alpha, true, true, false}},
    };
    // For each pair: write the two files, open them, bring up the inspector, rest the pointer on
    // A, then compare what each side shows with ImageMagick's reading of the same file.
    for (const auto &pair : pairs) {
        SCOPED_TRACE(std::string(pair.a.name) + " | " + pair.b.name);
        QString files[2];
        for (int side = 0; side < 2; ++side) {
            const File &file = side ? pair.b : pair.a;
            const QString name = QString::fromLatin1(file.name);
            // Splits off the format: "PNG24:rgb8.png" has its colon at 5, so the file is rgb8.png
            // and the target is "PNG24:" followed by the full path. Without a colon the index is
            // -1, and mid(0) keeps the whole name.
            const qsizetype colon = name.indexOf(u':');
            files[side] = path(name.mid(colon + 1));
            const QString target = colon < 0 ? files[side] : name.left(colon + 1) + files[side];
            ASSERT_EQ(
                QProcess::execute(QStringLiteral("convert"),
                                  QStringList{base} + file.options
                                      + QStringList{QStringLiteral("-depth"), QString::number(file.depth), target}),
                0);
        }
        TSLImageScopeViewController *scope = openPictures(files[0], files[1]);
        ASSERT_NE(scope, nullptr);
        ASSERT_TRUE(
            spinUntil([&] { return scope->areImagesCurrentlyLoaded() && scope->hasPixelInspectorImage(); }, 30000));
        TSLImagePixelInspectorViewController *inspector = scope->imagePixelInspectorCoordinator()->viewController();
        if (!inspector->isViewLoaded() || !inspector->view()->isVisible()) {
            ASSERT_TRUE(pressKeys(QStringLiteral("ctrl+shift+p")));
        }
        ASSERT_TRUE(spinUntil([&] { return inspector->isViewLoaded() && inspector->view()->isVisible(); }, 30000));
        TSLImageComparisonView *view = scope->imageComparisonView();
        // In Two-Up image A has a widget of its own, so the pointer can be placed relative to A's
        // picture.
        view->setComparisonMode(TSLImageComparisonModeTwoUp);
        QWidget *imageA = view->sideBySideImageView()->imageViewA();
        ASSERT_TRUE(spinUntil([&] { return imageA->isVisible(); }));
        // Over A's picture, a little off its middle, where the pointer
        // rests, coming from the view's corner outside the picture; again
        // while the view still lays the picture out.
        const auto inspectedAtPointer = [&] {
            // Going to the corner first makes the second move a real one each time this is tried
            // again. A pointer already resting at the target would send no movement.
            if (!movePointerTo(imageA, QPoint(2, 2)))
                return false;
            spinFor(300);
            if (!movePointerTo(imageA, imageA->rect().center() + QPoint(17, -15)))
                return false;
            return spinUntil(
                [&] {
                    const std::optional<QPoint> at = shownCoordinate(inspector->infoViewA());
                    // (48, 32) is the middle of the 96 by 64 picture, the sample the inspector
                    // takes without a pointer. Any other coordinate shows that it has followed the
                    // pointer.
                    return at && at != QPoint(48, 32);
                },
                3000);
        };
        ASSERT_TRUE(spinUntil(inspectedAtPointer, 20000)) << "the inspector does not follow the pointer";

        for (int side = 0; side < 2; ++side) {
            const File &file = side ? pair.b : pair.a;
            SCOPED_TRACE(file.name);
            TSLPixelAndImageInfoView *info = side ? inspector->infoViewB() : inspector->infoViewA();
            // Each side's own coordinate is used, so the file is read at the very pixel the panel
            // claims to show for it.
            const std::optional<QPoint> at = shownCoordinate(info);
            ASSERT_TRUE(at.has_value());
            const MagickReading magick = magickReading(files[side], file.depth, file.cmyk, *at);
            // Gray files also print three channels, so fewer than three means that convert failed
            // or the point was not found. The lines below index these values and must not be
            // reached then.
            ASSERT_GE(magick.pixel.size(), 3) << "ImageMagick read no pixel at " << at->x() << ", " << at->y();
            // A gray file's three channels are equal and the panel shows one value, so the first
            // is enough. With alpha the last channel is added: 67,67,67,140 becomes 67 and 140.
            QList<double> expected = file.gray ? QList<double>{magick.pixel[0]} : magick.pixel.mid(0, 3);
            QStringList ranges;
            const QStringList labels = file.gray
                ? QStringList{QStringLiteral("Gray")}
                : QStringList{QStringLiteral("R"), QStringLiteral("G"), QStringLiteral("B")};
            // Builds the tooltip text line by line in the order of the channels, with a narrow
            // no-break space on each side of the ellipsis. The numbers are printed with up to six
            // digits, enough for 65535 without an exponent.
            for (qsizetype c = 0; c < labels.size(); ++c)
                ranges << QStringLiteral("%1: %2\u202F\u2026\u202F%3")
                              .arg(labels[c])
                              .arg(magick.lows[c])
                              .arg(magick.highs[c]);
            if (file.alpha) {
                expected.append(magick.pixel.last());
                ranges << QStringLiteral("A: %1\u202F\u2026\u202F%2").arg(magick.lows.last()).arg(magick.highs.last());
            }
            const auto joined = [](const QList<double> &values) {
                QStringList texts;
                for (double value : values)
                    texts << QString::number(value);
                return texts.join(u' ').toStdString();
            };
            // Qt and ImageMagick turn CMYK into RGB with their own rounding.
            const double tolerance = file.cmyk ? 1 : 0;
            const auto shownAsRead = [&] {
                const QList<double> shown = info->valueView()->channelValues();
                // The counts are compared first, since both lists are indexed together below. A
                // difference means that the alpha is missing on one side or that gray is shown as
                // three channels.
                if (shown.size() != expected.size())
                    return false;
                for (qsizetype c = 0; c < shown.size(); ++c)
                    if (std::fabs(shown[c] - expected[c]) > tolerance)
                        return false;
                return true;
            };
            EXPECT_TRUE(spinUntil(shownAsRead, 10000))
                << "shown " << joined(info->valueView()->channelValues()) << " where ImageMagick reads "
                << joined(expected) << " at " << at->x() << ", " << at->y();
            // The tooltip has to match to the character. The tolerance for CMYK applies to the
            // pixel's values above and not to the ranges.
            EXPECT_TRUE(spinUntil([&] { return info->rangeValueContainer()->toolTip() == ranges.join(u'\n'); }, 10000))
                << info->rangeValueContainer()->toolTip().toStdString() << " where ImageMagick reads "
                << ranges.join(u'\n').toStdString();
            // A gray file is named gray, with alpha when ImageMagick finds one.
            const QString channels = magickChannels(files[side]);
            const QString format = QTextDocumentFragment::fromHtml(info->formatField()->text()).toPlainText();
            if (channels.startsWith(QStringLiteral("gray"))) {
                EXPECT_TRUE(format.startsWith(channels == QStringLiteral("graya") ? QStringLiteral("Grayscale + Alpha ")
                                                                                  : QStringLiteral("Grayscale ")))
                    << format.toStdString() << " for ImageMagick's " << channels.toStdString();
            }
            // In the default window, every text of the panel shows whole.
            spinFor(300);
            // Each text that is cut becomes a failure of its own and the test goes on, so one run
            // lists them all.
            for (const QString &cut : textsShownInPart(info, inspector->contentScrollView()->viewport()))
                ADD_FAILURE() << '"' << cut.toStdString() << "\" is cut";
        }
        // Named after B's file without its format: "PNG48:rgb16.png" leaves "rgb16.png".
        saveScreenshot(
            m_window,
            QStringLiteral("pixel-inspector-values-%1.png").arg(QString::fromLatin1(pair.b.name).section(u':', -1)));
        closeAllDocuments();
        spinUntil([&] { return documents().documents().isEmpty(); });
    }
}

// A picture file cut short, first and then second beside a good one: the
// good one shows, no loading badge stays, and the alert names the fault.
TEST_F(TSImageComparisonWindowScreenTest, APictureCutShortNeverKeepsTheOtherFromShowing)
{
    // The same colour is looked for on the screen later, so it must be one that the rest of the
    // window does not use.
    const QColor block(200, 0, 0);
    const QString good = writePicture(QStringLiteral("good.png"), block, QSize(200, 160));
    // Noise, which compression cannot shorten, so that cutting the file cuts its pixels.
    QImage noise(200, 160, QImage::Format_RGB32);
    // A fixed formula, so the file has the same bytes in each run. The moduli are below 256 and
    // keep each channel in range: pixel (1, 1) gives 200, 48 and 1.
    for (int y = 0; y < noise.height(); ++y)
        for (int x = 0; x < noise.width(); ++x)
            noise.setPixel(x, y, qRgb((x * 7919 + y * 104729) % 251, (x * 31 + y * 17) % 253, (x * y) % 241));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    noise.save(&buffer, "PNG");
    const QString cut = path(QStringLiteral("cut.png"));
    QFile file(cut);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The first half of the bytes keeps the PNG header, so the file is still recognised as a
    // picture with a size, and the pixel data is what ends too early.
    file.write(bytes.left(bytes.size() / 2));
    // Closed by hand because the file object lives until the end of the test, and the bytes have
    // to be on disk before the application reads them.
    file.close();

    for (const bool cutFirst : {true, false}) {
        SCOPED_TRACE(cutFirst ? "cut first" : "cut second");
        delegate.openURLs(cutFirst ? QList{QUrl::fromLocalFile(cut), QUrl::fromLocalFile(good)}
                                   : QList{QUrl::fromLocalFile(good), QUrl::fromLocalFile(cut)});
        QLabel *reason = nullptr;
        ASSERT_TRUE(spinUntil(
            [&] {
                // The alert is a window of its own, so all top-level windows are searched.
                // Matching just the start of the text lets an alert with another reason end the
                // wait too, and the comparison after it then shows the wrong text.
                for (QWidget *window : QApplication::topLevelWidgets())
                    for (QLabel *label : window->findChildren<QLabel *>())
                        if (label->isVisible() && label->text().startsWith(QStringLiteral("The following file")))
                            reason = label;
                return reason != nullptr;
            },
            20000))
            << "no alert for the file cut short";
        EXPECT_EQ(reason->text(),
                  QStringLiteral("The following file cannot be added to the current comparison because "
                                 "the file is cut short: it ends before its image data does."));
        // Out of the way of the picture behind it.
        reason->window()->close();

        // One picture left: the document shows it alone or beside an empty side.
        TSLImageScopeBaseViewController *scope = nullptr;
        ASSERT_TRUE(spinUntil(
            [&] {
                for (TSDocument *document : documents().documents()) {
                    TSMainWindowController *controller = document->windows().mainWindowController();
                    scope = dynamic_cast<TSLImageScopeBaseViewController *>(
                        document->windows().activeScopeViewController());
                    if (scope && controller && controller->isWindowLoaded()
                        && controller->window()->window()->isVisible()) {
                        m_window = controller->window()->window();
                        return true;
                    }
                }
                return false;
            },
            20000));
        // The loading view must exist and be hidden. Asking for the badge to be gone before the
        // pixels are searched tells a load that never ended from a picture that was not drawn.
        EXPECT_TRUE(spinUntil([&] { return scope->loadingView() && !scope->loadingView()->isVisible(); }, 20000))
            << "the loading badge stayed";
        QImage screen;
        // Grabs the window anew and stops at the first pixel of the block's exact colour. PNG is
        // lossless, so the colour arrives unchanged inside the block and one pixel is enough. The
        // grab is kept outside the lambda, so the last one tried is also the one saved.
        const auto showsBlock = [&] {
            spinFor(300);
            screen = m_window->screen()
                         ->grabWindow(0, m_window->x(), m_window->y(), m_window->width(), m_window->height())
                         .toImage()
                         .convertToFormat(QImage::Format_RGB32);
            for (int y = 0; y < screen.height(); ++y)
                for (int x = 0; x < screen.width(); ++x)
                    if (screen.pixelColor(x, y) == block)
                        return true;
            return false;
        };
        EXPECT_TRUE(spinUntil(showsBlock, 20000)) << "the good picture is not on the screen";
        screen.save(
            screenshotPath(cutFirst ? QStringLiteral("cut-short-first.png") : QStringLiteral("cut-short-second.png")));
        closeAllDocuments();
        // Waits until the document is gone, since the second order would otherwise find this
        // window, with the good picture already on it, and pass without testing anything.
        spinUntil([&] { return documents().documents().isEmpty(); });
    }
}

} // namespace
