/*
 * Makes the window toolbar's items on request by identifier and keeps the mode group in step with
 * the comparison view. The mode buttons carry their mode as tag and a marker property, by which
 * validateToolbarItem later recognises them. The alignment item wraps a button that takes its
 * state from this controller.
 */
#include "TSLImageScopeViewController.h"

#include "TSLImageAlignmentToolbarItem.h"
#include "TSLImageComparisonModeSetting.h"
#include "TSLImageComparisonView.h"
#include "TSLResponderChain.h"
#include "TSLSymbolImage.h"
#include "TSLToolbarItemGroup.h"
#include "TSMainMenuIdentifiers.h"

#include <QToolBar>

// The window toolbar's items: the group of the four comparison modes and the alignment item.

QStringList TSLImageScopeViewController::toolbarLeadingItemIdentifiers(QToolBar *) const
{
    return {TSMetalImageViewModeGroupIdentifier, TSLImageComparisonView::AlignmentToolbarItemIdentifier};
}

QAction *TSLImageScopeViewController::toolbarItemForItemIdentifier(QToolBar *toolbar, const QString &identifier)
{
    if (identifier == TSMetalImageViewModeGroupIdentifier)
        return comparisonModeToolbarGroup(toolbar);
    if (identifier == TSLImageComparisonView::AlignmentToolbarItemIdentifier)
        return imageAlignmentToolbarItem(toolbar);
    // Null tells the caller that the identifier is not one of this scope's.
    return nullptr;
}

TSLToolbarItemGroup *TSLImageScopeViewController::comparisonModeToolbarGroup(QToolBar *toolbar)
{
    static const char *const images[]
        = {"Menu/View/Image/two.up", "Menu/View/Image/one.up", "Menu/View/Image/split", "Menu/View/Image/diff"};
    QList<TSLWindowToolbarItem *> subitems;
    // The loop index is the mode and picks name, picture, tag and identifier. For mode 2 the
    // identifier ends in "2" and the picture is the split one.
    for (int mode = 0; mode < 4; ++mode) {
        auto *subitem = new TSLWindowToolbarItem(TSMetalImageViewModeGroupIdentifier + QString::number(mode));
        const QString name = TSLImageComparisonModeSetting::modeNames().at(mode);
        subitem->setText(name);
        subitem->setLabel(name);
        subitem->setToolTip(name);
        subitem->setIcon(TSLSymbolImage::iconForSymbol(QString::fromLatin1(images[mode])));
        subitem->setCheckable(true);
        // The tag is the bare mode, while the menu items for the same action add
        // ComparisonModeTagBase. The handler of selectComparisonMode therefore gets both forms.
        TSSetMenuItemTag(subitem, mode);
        subitem->setProperty(ModeGroupSubitemPropertyName, true);
        subitem->setActionName("selectComparisonMode");
        subitems << subitem;
    }
    auto *group = new TSLToolbarItemGroup(TSMetalImageViewModeGroupIdentifier, subitems, toolbar);
    group->setSelectionMode(TSLToolbarItemGroup::SelectOne);
    group->setLabel(tr("View"));
    group->setToolTip(tr("Toggle between Two-Up, One-Up, Split and Difference"));
    group->setBordered(true);
    // A starting value only; validateToolbarItem sets the checks from the view's real mode.
    group->setSelectedIndex(0);
    return group;
}

// The item shows the alignment of this scope's comparison view: the toolbar is
// rebuilt with new items whenever the window's active scope changes.
TSLWindowToolbarItem *TSLImageScopeViewController::imageAlignmentToolbarItem(QToolBar *toolbar)
{
    auto *button = new TSLImageAlignmentToolbarItem;
    button->setSource(this);
    // No target is named; the button goes along as sender.
    button->setAction([](QWidget *sender) { sendAction("selectImageAlignment", nullptr, sender); });
    // Validated once by hand, so that the button has its state before the toolbar first shows it.
    button->validate();
    auto *item = new TSLWindowToolbarItem(TSLImageComparisonView::AlignmentToolbarItemIdentifier, toolbar);
    item->setLabel(TSLImageAlignmentToolbarItem::Label);
    item->setBordered(true);
    item->setView(button);
    return item;
}

bool TSLImageScopeViewController::validateToolbarItem(QAction *item)
{
    if (!item->property(ModeGroupSubitemPropertyName).toBool())
        return true;
    // Without a view the mode is the largest quint64: no tag equals it, and the test against the
    // last mode disables the button.
    const quint64 mode = m_imageComparisonView ? m_imageComparisonView->comparisonMode() : quint64(-1);
    item->setChecked(quint64(TSMenuItemTag(item)) == mode);
    return mode <= TSLImageComparisonModeDifference;
}
