/*
 * Builds the text scope's merge-choice strip when the view loads, then keeps its titles and menus
 * in step with the scope. Placing the strip in its container loads the view, which runs
 * viewDidLoad; the reload that follows sends the strip's item requests through this object to the
 * delegate. Scope and delegate must therefore be set before placement. The control and the two
 * menus share one title lookup and one Unified flag: the control is relabelled when the flag
 * changes, while a menu reads the flag when it is about to show. Menu items send named actions
 * along the responder chain, and the control's segments send theirs to the scope.
 */
#include "TSTextToolbarViewController.h"

#include "TSImageAdditions.h"
#include "TSLResponderChain.h"
#include "TSLSymbolImage.h"
#include "TSTextScopeContainerView.h"
#include "TSTextScopeViewController.h"
#include "TSTextToolbarViewControllerDelegate.h"
#include "TSToolbarSegmentedControl.h"
#include "TSToolbarSegmentedControlSegment.h"
#include "TSToolbarView.h"

#include <QAction>
#include <QMenu>

#include <algorithm>

namespace {

// The sign of x also picks the corner that popUpDropDownMenu measures from, and y is subtracted
// there, so -6 means 6 pixels below the sender. For a sender 200 wide and 24 high, the left menu
// opens at (15, 30) and the right one at (145, 30).
const QPoint TextToolbarLeftMenuOffset(15, -6);
const QPoint TextToolbarRightMenuOffset(-55, -6);

// An item without a target: it goes along the responder chain that starts at the anchor.
QAction *newTextToolbarChainItem(QMenu *menu, const QString &title, const QByteArray &action, const QIcon &icon,
                                 QWidget *anchor)
{
    // The menu is the item's parent, so QMenu::clear() deletes the item when the menu is rebuilt.
    auto *item = new QAction(icon, title, menu);
    item->setProperty(TSLActionPropertyName, action);
    // The anchor may be destroyed while the item still exists; the guarded pointer then passes
    // null instead of a dangling widget.
    QPointer<QWidget> chainStart(anchor);
    QObject::connect(item, &QAction::triggered, menu,
                     [item, action, chainStart] { sendAction(action, nullptr, item, chainStart.data()); });
    menu->addAction(item);
    return item;
}

// The segments made here share one action, so the tag is what tells the receiver which one was
// pressed. The label serves as the tooltip too. The new segment has no owner until the caller adds
// it to a control.
TSToolbarSegmentedControlSegment *newMergeChoiceSegment(int tag, const QString &label, const QIcon &image,
                                                        QObject *target)
{
    auto *segment = new TSToolbarSegmentedControlSegment;
    segment->setTag(tag);
    segment->setLabel(label);
    segment->setToolTip(label);
    segment->setButtonImage(image);
    segment->setTarget(target);
    segment->setAction(TSToolbarViewController::MergeChoiceAction);
    return segment;
}

} // namespace

TSTextToolbarViewController::TSTextToolbarViewController(QObject *parent)
    : TSToolbarViewController(parent)
{
}

TSTextToolbarViewController::~TSTextToolbarViewController()
{
    // The strip has held this object as its delegate since viewDidLoad. Clearing that keeps a
    // strip that outlives the controller from calling a destroyed object.
    if (isViewLoaded())
        toolbarView()->setDelegate(nullptr);
}

// Joins scope kind, tag, Alt and Unified into a key and looks it up. Tag 1003 with alternate,
// three-way and unified set gives 3Up1003AltUnified and so "Choose Both (B First)".
QString TSTextToolbarViewController::standardMergeControlTitleForSegment(int tag, bool isAlternate, bool is3UpScope,
                                                                         bool isUnifiedLayout)
{
    // Looked up by the key the translations use, e.g. 2Up1001Alt or 3Up1003AltUnified.
    const QString key = QStringLiteral("%1%2%3%4")
                            .arg(is3UpScope ? QStringLiteral("3Up") : QStringLiteral("2Up"))
                            .arg(tag)
                            .arg(isAlternate ? QStringLiteral("Alt") : QString())
                            .arg(isUnifiedLayout ? QStringLiteral("Unified") : QString());
    // Built once, on the first call. It holds the untranslated text, and tr() runs on each lookup,
    // so a translator installed later still takes effect.
    static const QHash<QString, const char *> titles = [] {
        QHash<QString, const char *> table;
        // Stores a title under the plain key and under the Unified key, so both layouts find an
        // entry. A layout that needs its own wording needs its own insert.
        const auto add = [&table](const QString &root, const char *title) {
            table.insert(root, title);
            table.insert(root + QStringLiteral("Unified"), title);
        };
        add(QStringLiteral("2Up1001"), QT_TR_NOOP("Copy A to B"));
        add(QStringLiteral("2Up1003"), QT_TR_NOOP("Copy B to A"));
        add(QStringLiteral("2Up1001Alt"), QT_TR_NOOP("Keep Both (A then B)"));
        add(QStringLiteral("2Up1003Alt"), QT_TR_NOOP("Keep Both (B then A)"));
        add(QStringLiteral("3Up1001"), QT_TR_NOOP("Choose A"));
        add(QStringLiteral("3Up1003"), QT_TR_NOOP("Choose B"));
        add(QStringLiteral("3Up1001Alt"), QT_TR_NOOP("Choose Both (A First)"));
        add(QStringLiteral("3Up1003Alt"), QT_TR_NOOP("Choose Both (B First)"));
        return table;
    }();
    // A tag without an entry, such as 1002 for reset, yields a null pointer here and an empty
    // string below.
    const char *title = titles.value(key);
    return title ? tr(title) : QString();
}

TSToolbarSegmentedControl *TSTextToolbarViewController::standardMergeControlWithTarget(QObject *target, bool,
                                                                                       bool hasAlternates,
                                                                                       bool is3UpScope,
                                                                                       bool hasLeftRightDropDowns)
{
    // The segments are appended to the control that the base class returns. The order of the calls
    // below is the order in which they are added: drop-down, A, reset, B, drop-down.
    TSToolbarSegmentedControl *control = TSToolbarViewController::standardMergeControlWithTarget(
        target, true, hasAlternates, is3UpScope, hasLeftRightDropDowns);
    const QIcon dropDown = TSLSymbolImage::iconForSymbol(QStringLiteral("ellipsis"));
    // The title table has no entry for the drop-down tags, so these segments get a fixed label.
    const auto addDropDown = [&](int tag) {
        TSToolbarSegmentedControlSegment *segment = newMergeChoiceSegment(tag, tr("Show Menu"), dropDown, target);
        segment->setAccessibleDescription(tr("Show popup menu"));
        segment->setSegmentIgnoredInSizeCalculations(true);
        control->addSegment(segment);
    };
    // Titles start in their non-unified form; setMergeButtonsToUseUnifiedVariants replaces them
    // when the layout changes.
    const auto addChoice = [&](int tag, const char *image, const char *alternateImage) {
        TSToolbarSegmentedControlSegment *segment
            = newMergeChoiceSegment(tag, standardMergeControlTitleForSegment(tag, false, is3UpScope, false),
                                    toolbarImageWithName(QString::fromLatin1(image)), target);
        // Without alternates the segment keeps just its plain picture and label, and the alternate
        // image name goes unused.
        if (hasAlternates) {
            segment->setAlternateImage(toolbarImageWithName(QString::fromLatin1(alternateImage)));
            segment->setAlternateLabel(standardMergeControlTitleForSegment(tag, true, is3UpScope, false));
        }
        control->addSegment(segment);
    };
    if (hasLeftRightDropDowns)
        addDropDown(LeftDropDownTag);
    addChoice(ChooseATag, "arrowtriangle.right.fill", "Menu/Merge/a.then.b");
    // Reset has a literal label because the title lookup returns an empty string for its tag.
    TSToolbarSegmentedControlSegment *reset = newMergeChoiceSegment(
        ResetTag, tr("Reset Choice"), TSLSymbolImage::iconForSymbol(QStringLiteral("xmark.circle")), target);
    if (hasAlternates) {
        reset->setAlternateImage(TSLSymbolImage::iconForSymbol(QStringLiteral("xmark.circle.fill")));
        reset->setAlternateLabel(tr("Reset all Choices"));
    }
    control->addSegment(reset);
    addChoice(ChooseBTag, "arrowtriangle.left.fill", "Menu/Merge/b.then.a");
    if (hasLeftRightDropDowns)
        addDropDown(RightDropDownTag);
    control->setTarget(target);
    control->setAction(MergeChoiceAction);
    return control;
}

void TSTextToolbarViewController::placeInContainer(TSTextScopeContainerView *container)
{
    // view() loads the view on first use, so viewDidLoad has run and the strip has its delegate
    // before the reload asks for items. With a null container the strip is still reloaded, but
    // placed nowhere.
    if (container)
        container->setToolbarView(view());
    toolbarView()->reloadToolbar();
}

TSScopeViewController *TSTextToolbarViewController::scope() const
{
    return m_scope;
}

void TSTextToolbarViewController::setScope(TSScopeViewController *scope)
{
    // viewDidLoad takes its signal connections, the control's target and the accessible name from
    // the scope once. Set the scope before the view loads; a later one reaches the menus, which
    // look at it on each rebuild, but not those three.
    m_scope = scope;
}

bool TSTextToolbarViewController::scopeIsTextScope() const
{
    // The scope is held by a guarded pointer, and the cast of a null pointer is null, so a missing
    // or destroyed scope answers false.
    return qobject_cast<TSTextScopeViewController *>(m_scope.data()) != nullptr;
}

bool TSTextToolbarViewController::scopeIs3Up() const
{
    // A scope of another kind counts as two-way, just as a missing one does.
    const auto *text = qobject_cast<TSTextScopeViewController *>(m_scope.data());
    return text && text->is3UpScope();
}

void TSTextToolbarViewController::viewDidLoad()
{
    TSToolbarViewController::viewDidLoad();
    // For a scope that is not a text scope nothing is connected, and the Unified flag changes only
    // when someone calls the setter.
    if (auto *text = qobject_cast<TSTextScopeViewController *>(m_scope.data())) {
        connect(text, &TSTextScopeViewController::unifiedViewDidBecomeActive, this,
                [this] { setMergeButtonsToUseUnifiedVariants(true); });
        connect(text, &TSTextScopeViewController::unifiedViewDidResignActive, this,
                [this] { setMergeButtonsToUseUnifiedVariants(false); });
    }
    TSToolbarView *strip = toolbarView();
    strip->setDelegate(this);
    strip->setAccessibleName(scopeIs3Up() ? tr("Merge Options") : tr("Comparison Options"));
    // Alternates and both drop-downs are asked for. The false for hasReset has no effect, as the
    // reset segment is added regardless.
    m_mergeChoiceSegmentedControl = standardMergeControlWithTarget(m_scope, false, true, scopeIs3Up(), true);
    // The strip owns both menus. The members are guarded pointers, so they turn null when the
    // strip goes.
    m_mergeChoiceLeftDropDownMenu = new QMenu(strip);
    m_mergeChoiceRightDropDownMenu = new QMenu(strip);
    // Each menu is refilled every time it is about to show, so its titles follow the current
    // layout without being updated when the layout changes.
    for (QMenu *menu : {m_mergeChoiceLeftDropDownMenu.data(), m_mergeChoiceRightDropDownMenu.data()})
        connect(menu, &QMenu::aboutToShow, this, [this, menu] { menuNeedsUpdate(menu); });
}

TSToolbarSegmentedControl *TSTextToolbarViewController::mergeChoiceSegmentedControl()
{
    // The control is made in viewDidLoad, so the view has to be loaded before the member is read.
    // The two menu getters below do the same.
    view();
    return m_mergeChoiceSegmentedControl;
}

QMenu *TSTextToolbarViewController::mergeChoiceLeftDropDownMenu()
{
    view();
    return m_mergeChoiceLeftDropDownMenu;
}

QMenu *TSTextToolbarViewController::mergeChoiceRightDropDownMenu()
{
    view();
    return m_mergeChoiceRightDropDownMenu;
}

void TSTextToolbarViewController::setMergeButtonsToUseUnifiedVariants(bool unified)
{
    // Stored before the check for the control, because rebuildDropDownMenu reads the flag as well
    // and must see the new value even when there is no control to relabel.
    m_mergeButtonsToUseUnifiedVariants = unified;
    if (!m_mergeChoiceSegmentedControl)
        return;
    const bool is3Up = scopeIs3Up();
    // The pictures are the same in both layouts and match those set when the control was built; a
    // change to one list belongs in the other too.
    const struct
    {
        int tag;
        const char *image;
        const char *alternateImage;
    } choices[] = {{ChooseATag, "arrowtriangle.right.fill", "Menu/Merge/a.then.b"},
                   {ChooseBTag, "arrowtriangle.left.fill", "Menu/Merge/b.then.a"}};
    for (const auto &choice : choices) {
        TSToolbarSegmentedControlSegment *segment = m_mergeChoiceSegmentedControl->segmentWithTag(choice.tag);
        if (!segment)
            continue;
        segment->setButtonImage(toolbarImageWithName(QString::fromLatin1(choice.image)));
        segment->setAlternateImage(toolbarImageWithName(QString::fromLatin1(choice.alternateImage)));
        segment->setLabel(standardMergeControlTitleForSegment(choice.tag, false, is3Up, unified));
        segment->setAlternateLabel(standardMergeControlTitleForSegment(choice.tag, true, is3Up, unified));
        // Copied after the label is set, so that the tooltip does not keep the title of the
        // previous layout.
        segment->setToolTip(segment->label());
    }
}

// Does nothing without a menu or a sender. A negative x offset measures from the sender's bottom
// right corner, any other from its bottom left.
void TSTextToolbarViewController::popUpDropDownMenu(QMenu *menu, QWidget *sender, QPoint offset)
{
    if (!menu || !sender)
        return;
    // Drawn from the menu's own anchor: the right menu ends under the control's right end.
    const QPoint origin = offset.x() < 0 ? QPoint(sender->width(), sender->height()) : QPoint(0, sender->height());
    menu->popup(sender->mapToGlobal(origin + QPoint(offset.x(), -offset.y())));
}

void TSTextToolbarViewController::showLeftMenu(QWidget *sender)
{
    // The getter loads the view if need be. Popping the menu up emits aboutToShow, which fills it
    // through menuNeedsUpdate before it appears.
    popUpDropDownMenu(mergeChoiceLeftDropDownMenu(), sender, TextToolbarLeftMenuOffset);
}

void TSTextToolbarViewController::showRightMenu(QWidget *sender)
{
    popUpDropDownMenu(mergeChoiceRightDropDownMenu(), sender, TextToolbarRightMenuOffset);
}

void TSTextToolbarViewController::menuNeedsUpdate(QMenu *menu)
{
    // The members are null until the view loads, so without the check on menu a null argument
    // would match the empty left pointer and be rebuilt.
    if (menu && menu == m_mergeChoiceLeftDropDownMenu)
        mergeChoiceLeftDropDownMenuNeedsUpdate(menu);
    else if (menu && menu == m_mergeChoiceRightDropDownMenu)
        mergeChoiceRightDropDownMenuNeedsUpdate(menu);
}

void TSTextToolbarViewController::mergeChoiceLeftDropDownMenuNeedsUpdate(QMenu *menu)
{
    rebuildDropDownMenu(menu, true);
}

void TSTextToolbarViewController::mergeChoiceRightDropDownMenuNeedsUpdate(QMenu *menu)
{
    rebuildDropDownMenu(menu, false);
}

// Fills one menu from scratch: the plain choice, the both-sides choice, a separator, then "choose
// all" for a three-way scope or "new merge" for a two-way one. Left stands for A and right for B
// throughout.
void TSTextToolbarViewController::rebuildDropDownMenu(QMenu *menu, bool left)
{
    // Clearing comes before the scope check, so a scope that is not a text scope leaves an empty
    // menu and no stale items.
    menu->clear();
    if (!scopeIsTextScope())
        return;
    const bool is3Up = scopeIs3Up();
    const int tag = left ? ChooseATag : ChooseBTag;
    const QString title = standardMergeControlTitleForSegment(tag, false, is3Up, m_mergeButtonsToUseUnifiedVariants);
    // The control offers this choice as its alternate; the menu lists it as an item of its own.
    const QString alternateTitle
        = standardMergeControlTitleForSegment(tag, true, is3Up, m_mergeButtonsToUseUnifiedVariants);
    const QIcon plain = toolbarImageWithName(left ? QStringLiteral("arrowtriangle.right.fill")
                                                  : QStringLiteral("arrowtriangle.left.fill"));
    const QIcon both
        = toolbarImageWithName(left ? QStringLiteral("Menu/Merge/a.then.b") : QStringLiteral("Menu/Merge/b.then.a"));
    // Both pictures centred in one size, so that the titles line up.
    constexpr int side = 16;
    const QPixmap plainPixmap = plain.pixmap(side);
    const QPixmap bothPixmap = both.pixmap(side);
    // Takes the larger width and the larger height separately. Pictures of 16 by 10 and 12 by 16
    // are both centred in 16 by 16.
    const QSizeF size(std::max(plainPixmap.width(), bothPixmap.width()),
                      std::max(plainPixmap.height(), bothPixmap.height()));
    // The view is not loaded just to find an anchor; without one the items send their action with
    // a null chain start.
    QWidget *anchor = isViewLoaded() ? view() : nullptr;
    newTextToolbarChainItem(menu, title, left ? "chooseAMenuItemAction" : "chooseBMenuItemAction",
                            QIcon(templateImageCenteredInSize(plainPixmap, size)), anchor);
    newTextToolbarChainItem(menu, alternateTitle,
                            left ? "chooseBothAFirstMenuItemAction" : "chooseBothBFirstMenuItemAction",
                            QIcon(templateImageCenteredInSize(bothPixmap, size)), anchor);
    menu->addSeparator();
    if (is3Up) {
        newTextToolbarChainItem(menu, QString::fromLatin1(left ? ChooseAllFromATitle : ChooseAllFromBTitle),
                                left ? "resolveAllUsingAMenuItemAction" : "resolveAllUsingBMenuItemAction",
                                toolbarImageWithName(left ? QStringLiteral("Menu/Merge/all.from.a")
                                                          : QStringLiteral("Menu/Merge/all.from.b")),
                                anchor);
        // The new merge item below is for two-way comparisons, so a three-way menu ends here.
        return;
    }
    QAction *item = newComparisonItem();
    // newComparisonItem returns an item without a parent. The menu must adopt it, or the next
    // clear() would take it out without deleting it and each rebuild would leak one.
    item->setParent(menu);
    QPointer<QWidget> chainStart(anchor);
    // The item comes without a triggered handler, so it is connected here. The action name must
    // match the one newComparisonItem stores in the property.
    connect(item, &QAction::triggered, menu, [item, chainStart] {
        sendAction("newMergeDocumentFromCurrentDocument", nullptr, item, chainStart.data());
    });
    menu->addAction(item);
}

QAction *TSTextToolbarViewController::newComparisonItem() const
{
    // Has no parent: the caller owns it and must connect it or route it by its action property.
    auto *item = new QAction(tr("New Merge from Comparison"));
    item->setProperty(TSLActionPropertyName, QByteArray("newMergeDocumentFromCurrentDocument"));
    item->setIcon(TSLSymbolImage::iconForSymbol(QStringLiteral("Document/text.merge")));
    return item;
}

std::optional<QList<QWidget *>> TSTextToolbarViewController::leadingItemsForToolbar(TSToolbarView *)
{
    // Without a delegate the answer is an empty list, not an empty optional. The centre and
    // trailing requests follow the same rule.
    return m_delegate ? m_delegate->leadingItemsForDetailViewInToolbarController(this) : QList<QWidget *>();
}

std::optional<QList<QWidget *>> TSTextToolbarViewController::centerItemsForToolbar(TSToolbarView *)
{
    return m_delegate ? m_delegate->centerItemsForDetailViewInToolbarController(this) : QList<QWidget *>();
}

std::optional<QList<QWidget *>> TSTextToolbarViewController::trailingItemsForToolbar(TSToolbarView *)
{
    return m_delegate ? m_delegate->trailingItemsForDetailViewInToolbarController(this) : QList<QWidget *>();
}

void TSTextToolbarViewController::toolbarWillRemoveItem(TSToolbarView *, QWidget *item)
{
    // Passed on so that the delegate can let go of the item; its default implementation does
    // nothing.
    if (m_delegate)
        m_delegate->toolbarControllerWillRemoveItem(this, item);
}
