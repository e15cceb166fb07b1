/*
 * Shows a toolbar strip in a real window and checks which items stay visible as the window
 * narrows. The strip gets segmented controls, a slider and a plain item in its left, centre and
 * right groups. The window is first wide enough for all of them, then too narrow, and finally the
 * overflow menu is opened and compared with the items that were moved out. A screenshot is saved
 * at each stage, so the waits before them matter as much as the order of the steps.
 */
#include "TSScreenshotPath.h"
#include "TSToolbarItem.h"
#include "TSToolbarSegmentedControl.h"
#include "TSToolbarSegmentedControlSegment.h"
#include "TSToolbarSlider.h"
#include "TSToolbarSliderItem.h"
#include "TSToolbarView.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QScreen>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

// The horizontal stroke is common to both signs; the vertical one turns a minus into a plus. The
// transparent fill comes first because a new pixmap's contents are undefined.
QIcon drawnSign(bool plus)
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setPen(QPen(Qt::black, 2));
    painter.drawLine(3, 8, 13, 8);
    if (plus)
        painter.drawLine(8, 3, 8, 13);
    return QIcon(pixmap);
}

// The control comes back without a parent or an action; the caller supplies the action and hands
// the control to the strip.
TSToolbarSegmentedControl *labelledControl(int controlType, const QStringList &labels)
{
    auto *control = new TSToolbarSegmentedControl;
    control->setControlType(controlType);
    for (const QString &label : labels) {
        auto *segment = new TSToolbarSegmentedControlSegment;
        segment->setShouldDrawLabelsInButtons(true);
        segment->setLabel(label);
        control->addSegment(segment);
    }
    return control;
}

// Separators become "--" so that the grouping of the menu can be compared along with its texts.
QStringList menuTexts(const QMenu *menu)
{
    QStringList texts;
    for (const QAction *item : menu->actions())
        texts.append(item->isSeparator() ? QStringLiteral("--") : item->text());
    return texts;
}

// Pending events are handled first so that queued repaints reach the screen. Window 0 means the
// whole screen, which also catches a popup menu outside the window.
void saveScreen(const QString &name)
{
    QApplication::processEvents();
    QGuiApplication::primaryScreen()->grabWindow(0).save(screenshotPath(name));
}

// Actions of the demo's controls land here, as a scope's would.
class DemoWindow : public QWidget
{
    Q_OBJECT

public:
    Q_INVOKABLE void demoAction(QObject *) { }
};

} // namespace

TEST(TSToolbarViewScreen, NarrowWindowMovesItemsBehindTheChevron)
{
    DemoWindow window;
    window.setWindowTitle(QStringLiteral("Bottom toolbar"));
    auto *layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto *content = new QLabel(QStringLiteral("Comparison"));
    content->setAlignment(Qt::AlignCenter);
    layout->addWidget(content, 1);
    auto *strip = new TSToolbarView;
    layout->addWidget(strip);

    TSToolbarSegmentedControl *layouts
        = labelledControl(TSToolbarSegmentedControl::Selection, {"Blocks", "Fluid", "Unified"});
    TSToolbarSegmentedControl *steps = labelledControl(TSToolbarSegmentedControl::Momentary, {"Previous", "Next"});
    TSToolbarSegmentedControl *choices
        = labelledControl(TSToolbarSegmentedControl::IndependentButtons, {"Take A", "Take B"});
    // No target is set, so the action name has to be found on the way up from the control to the
    // window.
    for (TSToolbarSegmentedControl *control : {layouts, steps, choices}) {
        control->setAction("demoAction");
        for (TSToolbarSegmentedControlSegment *segment : control->allSegments())
            segment->setAction("demoAction");
    }
    layouts->selectSegmentAtIndex(1);
    auto *zoom = new TSToolbarSliderItem(drawnSign(false), drawnSign(true), true);
    zoom->setMaxSliderValue(2);
    zoom->setFloatValue(1.5f);
    zoom->valueLabel()->setText(QStringLiteral("150\u200A%"));
    auto *count = new TSToolbarItem;
    count->setView(new QLabel(QStringLiteral("3 changes")));
    // A plain label has no command of its own to offer, so its menu entry is given explicitly.
    count->setOverflowMenuItems({new QAction(QStringLiteral("3 changes"))});
    strip->setLeftItems({layouts, steps});
    strip->setCenterItems({zoom});
    strip->setRightItems({count, choices});

    window.resize(900, 240);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QTest::qWait(200);
    EXPECT_TRUE(strip->overflowItems().isEmpty());
    EXPECT_TRUE(strip->overflowButton()->isHidden());
    saveScreen(QStringLiteral("toolbar-wide.png"));

    window.resize(330, 240);
    // A window system may apply a resize later, so the width is polled before the strip's layout
    // is judged.
    QTRY_COMPARE(window.width(), 330);
    QTest::qWait(200);
    // The check stops the test here because first() below needs a list that is not empty.
    ASSERT_FALSE(strip->overflowItems().isEmpty());
    EXPECT_EQ(strip->overflowItems().first(), steps) << "the innermost leading item goes first";
    EXPECT_FALSE(strip->overflowButton()->isHidden());
    EXPECT_FALSE(strip->overflowItems().contains(zoom)) << "the centre goes last";
    saveScreen(QStringLiteral("toolbar-narrow.png"));

    QTest::mouseClick(strip->overflowButton()->segmentAtIndex(0), Qt::LeftButton);
    QMenu *menu = strip->overflowMenu();
    ASSERT_NE(menu, nullptr);
    QTRY_VERIFY(menu->isVisible());
    QStringList expected;
    // Items are listed in the order they left the strip, so walking backwards puts the last one
    // moved first. If steps and then layouts had moved, the menu would read Blocks, Fluid,
    // Unified, --, Previous, Next.
    for (auto item = strip->overflowItems().crbegin(); item != strip->overflowItems().crend(); ++item) {
        if (!expected.isEmpty())
            expected.append(QStringLiteral("--"));
        for (QAction *action : dynamic_cast<TSToolbarItemProtocol *>(*item)->menuItemsForOverflowMenu()) {
            expected.append(action->text());
            // An action without a parent was made for this call and is the caller's to delete; one
            // with a parent is left to it.
            if (!action->parent())
                delete action;
        }
    }
    EXPECT_EQ(menuTexts(menu), expected);
    QTest::qWait(200);
    saveScreen(QStringLiteral("toolbar-overflow-menu.png"));
    menu->close();
}

#include "TSToolbarScreenTest.moc"
