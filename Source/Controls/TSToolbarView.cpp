/*
 * Arranges three groups of widgets in one row and moves those that do not fit into an overflow
 * menu. New items, changed padding or spacing, resizes and layout requests lead to layoutRow(),
 * which works out which items must leave, hides or readmits them, and then places what is left.
 * The list of overflowed items is the shared state: it tells items hidden by the strip from items
 * hidden by their owners, and the menu is built from it when showMenu() runs. Giving each item a
 * priority in setItems() is what fixes the order of leaving.
 */
#include "TSToolbarView.h"

#include "TSLSymbolImage.h"
#include "TSToolbarDelegate.h"
#include "TSToolbarItemProtocol.h"
#include "TSToolbarSegmentedControl.h"
#include "TSToolbarSegmentedControlSegment.h"

#include <QAction>
#include <QEvent>
#include <QFrame>
#include <QGraphicsOpacityEffect>
#include <QMenu>

#include <algorithm>

TSToolbarView::TSToolbarView(QWidget *parent)
    : QWidget(parent)
{
    // These setters call layoutRow(), which returns at once while m_backgroundView is still null;
    // the children it arranges do not exist yet.
    setLeftPadding(SidePadding);
    setRightPadding(SidePadding);

    m_backgroundView = new QWidget(this);
    m_backgroundView->setAutoFillBackground(true);
    m_backgroundView->setBackgroundRole(QPalette::Window);
    m_topLine = new QFrame(m_backgroundView);
    m_topLine->setFrameShape(QFrame::NoFrame);
    m_topLine->setAutoFillBackground(true);
    m_topLine->setBackgroundRole(QPalette::Mid);
    m_backgroundView->lower();

    m_overflowButton = new TSToolbarSegmentedControl(this);
    m_overflowButton->setControlType(TSToolbarSegmentedControl::IndependentButtons);
    m_overflowButton->setAction("showMenu");
    m_overflowButton->setTarget(this);
    auto *chevron = new TSToolbarSegmentedControlSegment;
    chevron->setLabel(OverflowButtonLabel);
    chevron->setAccessibleDescription(OverflowButtonDescription);
    chevron->setButtonImage(TSLSymbolImage::iconForSymbol(OverflowSymbolName));
    chevron->setTarget(this);
    chevron->setAction("showMenu");
    chevron->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(chevron, &QWidget::customContextMenuRequested, this, [this, chevron](const QPoint &point) {
        if (m_buttonContextMenu)
            m_buttonContextMenu->popup(chevron->mapToGlobal(point));
    });
    m_overflowButton->addSegment(chevron);
    m_overflowButton->hide();

    m_overflowMenu = new QMenu(this);
    setHeightConstant(PreferredHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAccessibleName(QStringLiteral("Toolbar"));
}

TSToolbarView::~TSToolbarView()
{
    // Menu items may outlive the strip in their owners; none may still act on items that are going away.
    if (m_overflowMenu)
        for (QAction *item : m_overflowMenu->actions())
            item->disconnect();
}

QMenu *TSToolbarView::overflowMenu() const
{
    return m_overflowMenu;
}

void TSToolbarView::setLeftPadding(double padding)
{
    if (padding == m_leftPadding)
        return;
    m_leftPadding = padding;
    layoutRow();
}

void TSToolbarView::setRightPadding(double padding)
{
    if (padding == m_rightPadding)
        return;
    m_rightPadding = padding;
    layoutRow();
}

void TSToolbarView::setItemSpacing(double spacing)
{
    if (spacing == m_itemSpacing)
        return;
    m_itemSpacing = spacing;
    m_rowSpacing = spacing;
    layoutRow();
}

void TSToolbarView::setHeightConstant(int height)
{
    m_heightConstant = height;
    setFixedHeight(height);
}

void TSToolbarView::setAlphaValue(double alpha)
{
    m_alphaValue = alpha;
    if (alpha >= 1) {
        setGraphicsEffect(nullptr);
        return;
    }
    // An existing effect is reused, so fading in steps does not create one per step. The widget
    // owns the effect, and setting null at full opacity deletes it.
    auto *effect = qobject_cast<QGraphicsOpacityEffect *>(graphicsEffect());
    if (!effect) {
        effect = new QGraphicsOpacityEffect;
        setGraphicsEffect(effect);
    }
    effect->setOpacity(alpha);
}

void TSToolbarView::reloadToolbar()
{
    if (!m_delegate)
        return;
    // An answer that tests false leaves the group as it is, whereas an answer holding an empty
    // list clears it.
    if (auto items = m_delegate->leadingItemsForToolbar(this))
        setLeftItems(*items);
    if (auto items = m_delegate->centerItemsForToolbar(this))
        setCenterItems(*items);
    if (auto items = m_delegate->trailingItemsForToolbar(this))
        setRightItems(*items);
}

void TSToolbarView::setItems(Group group, const QList<QWidget *> &items)
{
    if (items == m_groups[group])
        return;
    for (QWidget *item : std::as_const(m_groups[group])) {
        // The delegate hears of the removal while the item is still shown and still a child of the
        // strip. After setParent(nullptr) the strip no longer deletes it. An item present in both
        // the old and the new list goes through removal too and is adopted again below.
        if (m_delegate)
            m_delegate->toolbarWillRemoveItem(this, item);
        item->hide();
        item->setParent(nullptr);
        m_priorities.remove(item);
        m_overflowItems.removeOne(item);
    }
    if (group == Trailing)
        m_overflowButtonInRow = false;
    m_groups[group] = items;
    // Lower numbers leave the row first. Three leading items get 890, 889 and 888, so the last,
    // innermost one goes first; three trailing items get 900, 901 and 902, so the first, again the
    // innermost, goes first. Centre items count down from 910 and stay above the trailing ones
    // while the two groups hold at most 11 items together; beyond that the ranges meet.
    const int firstPriority = group == Leading ? LeadingPriority : group == Center ? CenterPriority : TrailingPriority;
    const int step = group == Trailing ? 1 : -1;
    for (qsizetype index = 0; index < items.size(); ++index) {
        QWidget *item = items.at(index);
        Q_ASSERT_X(dynamic_cast<TSToolbarItemProtocol *>(item), "TSToolbarView",
                   "items implement TSToolbarItemProtocol");
        item->setParent(this);
        item->show();
        m_priorities.insert(item, firstPriority + step * int(index));
    }
    if (group == Trailing) {
        m_overflowButtonInRow = true;
        m_overflowButton->hide();
    }
    m_overflowButton->raise();
    layoutRow();
}

void TSToolbarView::validateItems()
{
    for (const QList<QWidget *> &group : m_groups)
        for (QWidget *item : group)
            if (auto *control = qobject_cast<TSToolbarSegmentedControl *>(item))
                control->validateImmediately();
}

void TSToolbarView::removeAllItems()
{
    setRightItems({});
    setCenterItems({});
    setLeftItems({});
    m_overflowItems.clear();
    if (m_overflowMenu)
        m_overflowMenu->clear();
}

// isHidden() reports an explicit hide, not whether the item is on screen, so items still count
// while the strip itself is not shown.
bool TSToolbarView::isPartOfRow(const QWidget *item) const
{
    // Items their owners hid take no room and never overflow.
    return !item->isHidden() || m_overflowItems.contains(item);
}

int TSToolbarView::runWidth(const QList<QWidget *> &run) const
{
    int width = 0;
    for (const QWidget *item : run)
        width += item->sizeHint().width();
    // The lower bound of 0 keeps an empty run from subtracting a gap. Three items of 40 with a
    // spacing of 16 give 120 + 32 = 152.
    return width + int(m_rowSpacing) * std::max<int>(0, int(run.size()) - 1);
}

int TSToolbarView::rowWidth(const QList<QWidget *> &shown) const
{
    return runWidth(shown) + int(m_leftPadding + m_rightPadding);
}

// Decides from scratch, whatever has overflowed already, so the same pass serves a shrinking and a
// growing strip. The overflow button takes room only once an item has left, which can push out a
// second one: with a width of 200, padding of 20 in total, spacing of 16 and three items of 60,
// the row needs 232. Without the first item but with a button of 30 it needs 202, so another goes,
// and 126 fits.
QList<QWidget *> TSToolbarView::itemsToDetach() const
{
    QList<QWidget *> candidates;
    for (const QList<QWidget *> &group : m_groups)
        for (QWidget *item : group)
            if (isPartOfRow(item))
                candidates.append(item);
    std::stable_sort(candidates.begin(), candidates.end(),
                     [this](QWidget *a, QWidget *b) { return m_priorities.value(a) < m_priorities.value(b); });
    QList<QWidget *> shown = candidates;
    QList<QWidget *> detached;
    for (QWidget *candidate : std::as_const(candidates)) {
        QList<QWidget *> row = shown;
        if (!detached.isEmpty() && m_overflowButtonInRow)
            row.append(m_overflowButton);
        if (rowWidth(row) <= width())
            break;
        shown.removeOne(candidate);
        detached.append(candidate);
    }
    return detached;
}

void TSToolbarView::layoutRow()
{
    // Slots of itemsDetached and itemsReattached run in the middle of the layout and may change
    // the strip; a nested call returns here and is not queued.
    if (m_layingOut || !m_backgroundView)
        return;
    m_layingOut = true;
    m_backgroundView->setGeometry(rect());
    m_topLine->setGeometry(0, 0, width(), 1);

    // Comparing the wanted state with m_overflowItems limits the hiding, the list updates and the
    // signals to items whose state changes. Both handlers update the list before the row is
    // collected below.
    const QList<QWidget *> detach = itemsToDetach();
    QList<QWidget *> newlyDetached;
    for (QWidget *item : detach)
        if (!m_overflowItems.contains(item))
            newlyDetached.append(item);
    QList<QWidget *> reattached;
    for (QWidget *item : std::as_const(m_overflowItems))
        if (!detach.contains(item))
            reattached.append(item);
    if (!newlyDetached.isEmpty())
        stackViewWillDetachViews(newlyDetached);
    if (!reattached.isEmpty())
        stackViewDidReattachViews(reattached);

    // A reattached item is still hidden from its time in the overflow menu;
    // it takes its place in the row again, in its group's order.
    QList<QWidget *> shown[GroupCount];
    for (int group = 0; group < GroupCount; ++group)
        for (QWidget *item : std::as_const(m_groups[group]))
            if ((isPartOfRow(item) || reattached.contains(item)) && !m_overflowItems.contains(item))
                shown[group].append(item);
    if (m_overflowButtonInRow && !m_overflowButton->isHidden())
        shown[Trailing].append(m_overflowButton);

    const int spacing = int(m_rowSpacing);
    const int leadingEnd = int(m_leftPadding) + runWidth(shown[Leading]);
    const int trailingStart = width() - int(m_rightPadding) - runWidth(shown[Trailing]);
    placeRun(shown[Leading], int(m_leftPadding));
    placeRun(shown[Trailing], trailingStart);
    const int centerWidth = runWidth(shown[Center]);
    // The centre run is centred on the whole strip and then kept clear of its neighbours. With a
    // width of 600, a centre run of 100, leadingEnd 300, trailingStart 500 and spacing 16, the
    // middle would be 250, but the limits are 316 and 384, so it starts at 316. When the limits
    // cross, the lower one wins and the run stays clear of the leading items.
    const int lowest = shown[Leading].isEmpty() ? int(m_leftPadding) : leadingEnd + spacing;
    const int highest
        = (shown[Trailing].isEmpty() ? width() - int(m_rightPadding) : trailingStart - spacing) - centerWidth;
    placeRun(shown[Center], std::max(lowest, std::min((width() - centerWidth) / 2, highest)));
    m_layingOut = false;
}

void TSToolbarView::placeRun(const QList<QWidget *> &run, int x)
{
    for (QWidget *item : run) {
        // Widths come from the same size hints that runWidth() adds up, so the run ends where
        // layoutRow() expects. Heights are cut to the strip: in a strip of 32, an item of 22 sits
        // at y = 5 and one of 40 becomes 32 at y = 0.
        const QSize size = item->sizeHint().boundedTo(QSize(QWIDGETSIZE_MAX, height()));
        item->setGeometry(x, (height() - size.height()) / 2, size.width(), size.height());
        item->show();
        x += size.width() + int(m_rowSpacing);
    }
}

void TSToolbarView::stackViewWillDetachViews(const QList<QWidget *> &views)
{
    for (QWidget *view : views) {
        view->hide();
        m_overflowItems.append(view);
    }
    m_buttonContextMenu = m_overflowMenu;
    m_overflowButton->show();
    emit itemsDetached(views);
}

void TSToolbarView::stackViewDidReattachViews(const QList<QWidget *> &views)
{
    for (QWidget *view : views)
        m_overflowItems.removeOne(view);
    m_buttonContextMenu = m_overflowMenu;
    if (m_overflowItems.isEmpty())
        m_overflowButton->hide();
    emit itemsReattached(views);
}

void TSToolbarView::buildOverflowMenu()
{
    if (m_overflowMenu) {
        // removeAction() only takes the action out of the menu; actions with another owner survive
        // the menu's deletion below.
        for (QAction *item : m_overflowMenu->actions())
            m_overflowMenu->removeAction(item);
    }
    QList<QList<QAction *>> blocks;
    for (auto item = m_overflowItems.crbegin(); item != m_overflowItems.crend(); ++item) {
        auto *toolbarItem = dynamic_cast<TSToolbarItemProtocol *>(*item);
        const QList<QAction *> menuItems = toolbarItem ? toolbarItem->menuItemsForOverflowMenu() : QList<QAction *>();
        if (!menuItems.isEmpty())
            blocks.append(menuItems);
    }
    delete m_overflowMenu.data();
    if (blocks.isEmpty())
        return;
    m_overflowMenu = new QMenu(OverflowMenuTitle, this);
    for (qsizetype block = 0; block < blocks.size(); ++block) {
        if (block > 0)
            m_overflowMenu->addSeparator();
        for (QAction *menuItem : blocks.at(block)) {
            // Parentless actions become the menu's children and are deleted with it at the next
            // rebuild. An item that wants to return the same action again must therefore give it a
            // parent of its own.
            if (!menuItem->parent())
                menuItem->setParent(m_overflowMenu);
            m_overflowMenu->addAction(menuItem);
        }
    }
}

void TSToolbarView::showMenu(QObject *)
{
    buildOverflowMenu();
    if (m_delegate && m_overflowMenu)
        m_delegate->toolbarWillPopupOverflowMenu(this, m_overflowMenu);
    // Null when no overflowed item offered menu entries: buildOverflowMenu() has then deleted the
    // old menu, which clears the QPointer.
    if (!m_overflowMenu)
        return;
    const QRect bounds = m_overflowButton->rect();
    // QRect::right() is the last column inside the button, so the added 1 puts the menu just
    // beyond it: for a button 24 wide, at x = 24.
    m_overflowMenu->popup(m_overflowButton->mapToGlobal(QPoint(bounds.right() + 1, bounds.top() + MenuAnchorInset)));
}

bool TSToolbarView::toolbarViewIsInFullScreenMode() const
{
    // Without a parent, window() is the strip itself, which says nothing about a host window.
    return parentWidget() && window()->isFullScreen();
}

void TSToolbarView::updateAppearanceForWindow(QWidget *window, bool renderAsActive)
{
    // Overflowed items are hidden but remain direct children, so they are updated too and look
    // right when they return.
    const QList<QWidget *> children = findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
    for (QWidget *child : children)
        if (auto *receiver = dynamic_cast<TSWindowStateChange *>(child))
            receiver->updateAppearanceForWindow(window, renderAsActive);
    update();
}

// Counts every item, hidden and overflowed ones included, so the hint does not shrink as items
// leave the row.
QSize TSToolbarView::sizeHint() const
{
    QList<QWidget *> all;
    for (const QList<QWidget *> &group : m_groups)
        all.append(group);
    return {rowWidth(all), m_heightConstant};
}

// Leaves the items out, so a layout may make the strip narrower than its contents; that is what
// lets overflow happen.
QSize TSToolbarView::minimumSizeHint() const
{
    return {int(m_leftPadding + m_rightPadding), m_heightConstant};
}

bool TSToolbarView::event(QEvent *event)
{
    // Items that change their size ask their parent to lay them out again.
    if (event->type() == QEvent::LayoutRequest)
        layoutRow();
    return QWidget::event(event);
}

void TSToolbarView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutRow();
}

void TSToolbarView::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    // The popup is a window of its own and would stay open after the strip is hidden.
    if (m_overflowMenu && m_overflowMenu->isVisible())
        m_overflowMenu->close();
}
