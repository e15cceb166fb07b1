/*
 * Tests how a toolbar strip lays out three groups of items, detaches them when it gets too narrow
 * and offers the detached ones in an overflow menu. Most tests start from a shown strip with seven
 * items of known width, so the width at which an item drops out can be calculated. Narrowing goes
 * in small steps and a signal handler logs the names in the order they leave. A recording delegate
 * supplies items and logs removals and menus. Items taken out of a group come back without a
 * parent, so the tests delete them.
 */
#include "TSToolbarView.h"
#include "TSToolbarDelegate.h"
#include "TSToolbarItem.h"
#include "TSToolbarSegmentedControl.h"
#include "TSToolbarSegmentedControlSegment.h"

#include <QAction>
#include <QMenu>
#include <QTest>

#include <gtest/gtest.h>

namespace {

constexpr int ItemWidth = 40;

// The name serves as both object name and menu text, so detach order and menu contents can be
// compared with the same strings. The item has no parent until a strip takes it.
TSToolbarItem *newItem(const QString &name, bool withMenuItem = true)
{
    auto *item = new TSToolbarItem;
    item->setObjectName(name);
    auto *view = new QWidget;
    // A fixed width keeps the layout from stretching or squeezing the item, which the width sums
    // in the tests depend on.
    view->setFixedSize(ItemWidth, 20);
    item->setView(view);
    if (withMenuItem)
        item->setOverflowMenuItems({new QAction(name)});
    return item;
}

QStringList names(const QList<QWidget *> &items)
{
    QStringList names;
    for (const QWidget *item : items)
        names.append(item->objectName());
    return names;
}

// Separators become "--" so that their position can be checked together with the texts.
QStringList menuTexts(const QMenu *menu)
{
    QStringList texts;
    for (const QAction *item : menu->actions())
        texts.append(item->isSeparator() ? QStringLiteral("--") : item->text());
    return texts;
}

// Answers for the leading and trailing groups even when its lists are empty, and does not override
// anything for the centre group. Removals are stored as names rather than pointers, so the log
// stays readable after the items are deleted.
class RecordingDelegate : public TSToolbarDelegate
{
public:
    std::optional<QList<QWidget *>> leadingItemsForToolbar(TSToolbarView *) override { return leading; }
    std::optional<QList<QWidget *>> trailingItemsForToolbar(TSToolbarView *) override { return trailing; }
    void toolbarWillRemoveItem(TSToolbarView *, QWidget *item) override { removed.append(item->objectName()); }
    void toolbarWillPopupOverflowMenu(TSToolbarView *, QMenu *menu) override { poppedUp.append(menu); }

    QList<QWidget *> leading;
    QList<QWidget *> trailing;
    QStringList removed;
    QList<QMenu *> poppedUp;
};

// A shown strip with three leading, two centre and two trailing items.
struct StripFixture
{
    // The signal is connected after the groups are filled, so the log starts with the finished
    // row. At 500 the whole row fits, as it needs 396. The handler captures this, so a fixture
    // must not be copied or moved.
    StripFixture()
    {
        strip.setLeftItems({newItem("L0"), newItem("L1"), newItem("L2", false)});
        strip.setCenterItems({newItem("C0"), newItem("C1")});
        strip.setRightItems({newItem("T0"), newItem("T1")});
        QObject::connect(&strip, &TSToolbarView::itemsDetached,
                         [this](const QList<QWidget *> &items) { detachOrder += names(items); });
        strip.resize(500, TSToolbarView::PreferredHeight);
        strip.show();
    }
    // Narrows the strip a few points at a time.
    void narrowTo(int width)
    {
        // A step of 3 is far less than an item with its gap (56), so items leave one after another
        // and the log shows their order. The last resize lands on the exact width: going from 500
        // to 396, the loop ends at 398. If the strip is already narrower, the loop is skipped and
        // it widens in one go.
        for (int current = strip.width(); current > width; current -= 3)
            strip.resize(current, strip.height());
        strip.resize(width, strip.height());
    }

    TSToolbarView strip;
    QStringList detachOrder;
};

} // namespace

TEST(TSToolbarView, NewStripSizes)
{
    TSToolbarView strip;
    EXPECT_EQ(strip.height(), 32);
    EXPECT_EQ(strip.heightConstant(), 32);
    EXPECT_EQ(strip.leftPadding(), 10);
    EXPECT_EQ(strip.rightPadding(), 10);
    EXPECT_EQ(strip.itemSpacing(), 0);
    strip.setItemSpacing(0);
    // Setting the stored value again changes nothing, so the row keeps its own default gap. Only a
    // differing value such as 8 reaches the row.
    EXPECT_EQ(strip.rowSpacing(), 16) << "0 is already stored: the row keeps 16";
    strip.setItemSpacing(8);
    EXPECT_EQ(strip.rowSpacing(), 8);
    EXPECT_TRUE(strip.overflowButton()->isHidden());
    EXPECT_FALSE(strip.overflowButtonIsInRow());
    EXPECT_FALSE(strip.toolbarViewIsInFullScreenMode()) << "not in a window";
    ASSERT_EQ(strip.overflowButton()->numberOfSegments(), 1);
    EXPECT_EQ(strip.overflowButton()->segmentAtIndex(0)->label(), QStringLiteral("Menu"));
    EXPECT_FALSE(strip.overflowButton()->segmentAtIndex(0)->buttonImage().isNull()) << "the chevron";
}

TEST(TSToolbarView, VisibilityPriorities)
{
    StripFixture fixture;
    const QList<QWidget *> leading = fixture.strip.leftItems();
    const QList<QWidget *> center = fixture.strip.centerItems();
    const QList<QWidget *> trailing = fixture.strip.rightItems();
    // The lowest priority leaves first. Leading items count down from 890, so L2 has 888 and goes
    // before L0, while trailing items count up from 900. The centre group lies above both and is
    // given up last.
    EXPECT_EQ(fixture.strip.visibilityPriorityForItem(leading.at(0)), 890);
    EXPECT_EQ(fixture.strip.visibilityPriorityForItem(leading.at(2)), 888);
    EXPECT_EQ(fixture.strip.visibilityPriorityForItem(center.at(1)), 909);
    EXPECT_EQ(fixture.strip.visibilityPriorityForItem(trailing.at(0)), 900);
    EXPECT_EQ(fixture.strip.visibilityPriorityForItem(trailing.at(1)), 901);
    EXPECT_TRUE(fixture.strip.overflowButtonIsInRow());
}

TEST(TSToolbarView, NarrowingDetachesInPriorityOrderAndTheButtonStays)
{
    StripFixture fixture;
    EXPECT_TRUE(fixture.detachOrder.isEmpty());
    EXPECT_TRUE(fixture.strip.overflowButton()->isHidden());
    // Row: 7 items of 40, 6 gaps of 16, insets of 10 at each end.
    const int fullWidth = 7 * ItemWidth + 6 * 16 + 20;
    // The sum is 280 + 96 + 20 = 396. The hidden button must not take up room, or the row would
    // not fit here.
    fixture.narrowTo(fullWidth);
    EXPECT_TRUE(fixture.detachOrder.isEmpty()) << "everything fits";
    // One point less is enough to push out the item with the lowest priority, and the button
    // appears in the same pass.
    fixture.narrowTo(fullWidth - 1);
    EXPECT_EQ(fixture.detachOrder, QStringList{"L2"});
    EXPECT_FALSE(fixture.strip.overflowButton()->isHidden());
    EXPECT_GT(fixture.strip.overflowButton()->x(), fixture.strip.rightItems().last()->x()) << "the button is last";

    // A single item with both insets needs 60, so at 30 none can stay.
    fixture.narrowTo(30);
    EXPECT_EQ(fixture.detachOrder, (QStringList{"L2", "L1", "L0", "T0", "T1", "C1", "C0"}));
    EXPECT_EQ(names(fixture.strip.overflowItems()), fixture.detachOrder);
    EXPECT_FALSE(fixture.strip.overflowButton()->isHidden()) << "the button never detaches";

    // All items return in a single resize. With the button and its gap still counted, the row
    // would need 396 + 26 + 16 = 438, so the button has to give up its place for the last item to
    // fit.
    fixture.strip.resize(fullWidth, fixture.strip.height());
    EXPECT_TRUE(fixture.strip.overflowItems().isEmpty());
    EXPECT_TRUE(fixture.strip.overflowButton()->isHidden()) << "hidden again when the last item returns";
}

TEST(TSToolbarView, OverflowMenuListsTheLastDetachedFirst)
{
    StripFixture fixture;
    RecordingDelegate delegate;
    fixture.strip.setDelegate(&delegate);
    // Four items and the button (26 wide) need 270; five and the button 326.
    fixture.narrowTo(280);
    // At 280 the two centre and two trailing items stay. The later steps rely on exactly the
    // leading group being out.
    ASSERT_EQ(fixture.detachOrder, (QStringList{"L2", "L1", "L0"}));

    fixture.strip.showMenu(nullptr);
    QMenu *menu = fixture.strip.overflowMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->title(), QStringLiteral("Overflow"));
    // L2 brings no actions, so it adds no entry and no separator of its own either.
    EXPECT_EQ(menuTexts(menu), (QStringList{"L0", "--", "L1"})) << "the item without menu items is left out";
    EXPECT_EQ(delegate.poppedUp, QList<QMenu *>{menu});
    menu->close();

    // At 500 each item is back in the row, and rebuilding must then drop the earlier menu instead
    // of leaving a stale one.
    fixture.strip.resize(500, fixture.strip.height());
    fixture.strip.buildOverflowMenu();
    EXPECT_EQ(fixture.strip.overflowMenu(), nullptr) << "nothing detached";
}

TEST(TSToolbarView, OverflowMenuOfASegmentedControlIsGenerated)
{
    TSToolbarView strip;
    auto *control = new TSToolbarSegmentedControl;
    for (const char *label : {"One", "Two"}) {
        auto *segment = new TSToolbarSegmentedControlSegment;
        segment->setLabel(QString::fromLatin1(label));
        control->addSegment(segment);
    }
    strip.setLeftItems({control});
    strip.setRightItems({});
    // A width of 20 is used up by the two insets, so the control has to detach as soon as the
    // strip is laid out.
    strip.resize(20, strip.height());
    strip.show();
    ASSERT_EQ(strip.overflowItems(), QList<QWidget *>{control});
    strip.buildOverflowMenu();
    ASSERT_NE(strip.overflowMenu(), nullptr);
    // The control was given no menu items, so the entries come from its segment labels. Both
    // belong to one item, so no separator stands between them.
    EXPECT_EQ(menuTexts(strip.overflowMenu()), (QStringList{"One", "Two"}));
}

TEST(TSToolbarView, ReplacingGroupsTellsTheDelegate)
{
    TSToolbarView strip;
    RecordingDelegate delegate;
    strip.setDelegate(&delegate);
    QWidget *first = newItem("first");
    QWidget *second = newItem("second");
    delegate.leading = {first, second};
    // Pulls the groups from the delegate, so its lists must be filled before this call.
    strip.reloadToolbar();
    EXPECT_EQ(strip.leftItems(), delegate.leading);
    EXPECT_TRUE(strip.centerItems().isEmpty()) << "a group the delegate does not answer keeps its items";

    strip.setLeftItems({first, second});
    strip.reloadToolbar();
    // An unchanged list must not count as a removal, whether it is set directly or comes from the
    // delegate.
    EXPECT_TRUE(delegate.removed.isEmpty()) << "the same array set again";

    QWidget *third = newItem("third");
    strip.setLeftItems({third});
    EXPECT_EQ(delegate.removed, (QStringList{"first", "second"}));
    // With the parent cleared, the strip no longer owns the widget, so the test has to delete it.
    EXPECT_EQ(first->parentWidget(), nullptr) << "handed back";
    delete first;
    delete second;

    // An empty list is a replacement as well: the remaining item is reported and handed back.
    strip.setLeftItems({});
    EXPECT_EQ(delegate.removed.last(), QStringLiteral("third"));
    delete third;
}

TEST(TSToolbarView, SettingTrailingItemsAgainMovesAndHidesTheButton)
{
    StripFixture fixture;
    fixture.narrowTo(200);
    ASSERT_FALSE(fixture.strip.overflowButton()->isHidden());
    // The list is copied before the replacement, since afterwards the strip no longer returns
    // these items and they could not be deleted.
    QList<QWidget *> old = fixture.strip.rightItems();
    QWidget *replacement = newItem("T9");
    fixture.strip.setRightItems({replacement});
    qDeleteAll(old);
    EXPECT_TRUE(fixture.strip.overflowButtonIsInRow());
    // Leading items are still out; the button shows again at the next detachment.
    EXPECT_FALSE(fixture.strip.overflowItems().isEmpty());
    // The two centre items alone need 2 * 40 + 16 + 20 = 116, so 100 forces another detachment.
    fixture.narrowTo(100);
    EXPECT_FALSE(fixture.strip.overflowButton()->isHidden());
    EXPECT_GT(fixture.strip.overflowButton()->x(), replacement->x());
}

TEST(TSToolbarView, RemoveAllItemsEmptiesEverything)
{
    StripFixture fixture;
    RecordingDelegate delegate;
    fixture.strip.setDelegate(&delegate);
    // At 150 only one item fits beside the button (40 + 16 + 26 + 20 = 102; two need 158), so the
    // removal covers both detached items and one still in the row.
    fixture.narrowTo(150);
    QList<QWidget *> all = fixture.strip.leftItems() + fixture.strip.centerItems() + fixture.strip.rightItems();
    fixture.strip.removeAllItems();
    // Groups are emptied in the order trailing, centre, leading, each from its first item,
    // whatever order the items were detached in.
    EXPECT_EQ(delegate.removed, (QStringList{"T0", "T1", "C0", "C1", "L0", "L1", "L2"}));
    EXPECT_TRUE(fixture.strip.overflowItems().isEmpty());
    qDeleteAll(all);
}
