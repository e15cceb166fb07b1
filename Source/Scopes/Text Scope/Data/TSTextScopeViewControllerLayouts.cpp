// Choosing the text scope's layout: the View menu's and toolbar's layout
// commands, the layout kept per kind of scope, and the notices that follow;
// which pane of the layout shown shows a text or a change.

#include "TSTextScopeViewController.h"

#include "PLUserDefaults.h"
#include "TSDocument.h"
#include "TSLResponderChain.h"
#include "TSMainMenuIdentifiers.h"
#include "VLComparisonIndex.h"
#include "VLTextView.h"

#include <QAction>

// The View menu's layout items carry the tags 200, 201 and 202.
static constexpr qint64 kDetailViewMenuTagBase = 200;

int TSTextScopeViewController::detailViewControllerTag() const
{
    if (!m_detailViewController)
        return -1;
    const QString className = QString::fromLatin1(m_detailViewController->metaObject()->className());
    const qint64 index = TSTextLayoutCatalog::layoutIndexForClassName(className);
    return index == TSTextLayoutCatalog::NotFoundLayoutIndex ? -1 : int(index);
}

bool TSTextScopeViewController::canShowLayoutWithViewTag(qint64 layoutTag) const
{
    const QString className = TSTextLayoutCatalog::detailViewControllerClassNameForViewTag(layoutTag, is3UpScope());
    return TSTextLayoutCatalog::isValidDetailViewControllerClassName(className);
}

void TSTextScopeViewController::detailViewMenuAction(QObject *sender)
{
    if (const auto *item = qobject_cast<QAction *>(sender))
        showDetailViewControllerForTag(TSMenuItemTag(item) - kDetailViewMenuTagBase);
}

void TSTextScopeViewController::detailViewToolbarAction(QObject *sender)
{
    if (sender)
        showDetailViewControllerForTag(sender->property("selectedIndex").toLongLong());
}

void TSTextScopeViewController::showDetailViewControllerForTag(qint64 layoutIndex)
{
    const bool known = layoutIndex >= 0 && layoutIndex < TSTextLayoutCatalog::layoutClassNames().size();
    const QString className = known ? TSTextLayoutCatalog::layoutClassNames().at(layoutIndex) : QString();
    showDetailViewWithViewTag(known ? TSTextLayoutCatalog::layoutTagForClassName(className)
                                    : TSTextLayoutCatalog::UnknownLayoutTag);
    if (TSDocument *owner = document())
        emit owner->pathBarLayoutChanged(owner);
    m_dataController->textSearchController().setSearchSource(
        qulonglong(TSTextLayoutCatalog::searchSourceForClassName(className)));
}

void TSTextScopeViewController::showDetailViewWithViewTag(qint64 layoutTag)
{
    if (layoutTag == 2)
        emit unifiedViewDidBecomeActive(this);
    else
        emit unifiedViewDidResignActive(this);
    const bool merge = is3UpScope();
    const QString className = TSTextLayoutCatalog::detailViewControllerClassNameForViewTag(layoutTag, merge);
    if (m_detailViewController && m_detailViewController->metaObject()->className() == className)
        return;
    TSTextABViewController *layout = TSTextLayoutCatalog::makeLayoutNamed(className, this);
    if (!layout)
        return;
    setDetailViewController(layout);
    // The next scope of this kind opens with this layout.
    PLUserDefaults::standardUserDefaults().setObject(qint64(TSTextLayoutCatalog::layoutTagForClassName(className)),
                                                     merge ? TS3UpInitialDetailControllerKey
                                                           : TS2UpInitialDetailControllerKey);
}

bool TSTextScopeViewController::validateLayoutMenuItem(QAction *item) const
{
    const qint64 layoutTag = TSMenuItemTag(item) - kDetailViewMenuTagBase;
    const QString shown
        = m_detailViewController ? QString::fromLatin1(m_detailViewController->metaObject()->className()) : QString();
    item->setCheckable(true);
    item->setChecked(!shown.isEmpty() && TSTextLayoutCatalog::layoutTagForClassName(shown) == layoutTag);
    return canShowLayoutWithViewTag(layoutTag);
}

bool TSTextScopeViewController::validateMenuItem(QAction *item)
{
    const QByteArray action = item->property(TSLActionPropertyName).toByteArray();
    if (action == "detailViewMenuAction")
        return validateLayoutMenuItem(item);
    if (action == "toggleFoldedAction")
        return validateUserInterfaceItem(item);
    if (isViewOptionAction(action))
        return m_detailViewController && m_detailViewController->validateMenuItem(item);
    if (action == "performFindPanelAction")
        return m_find->validateFindItem(item);
    return TSScopeViewController::validateMenuItem(item);
}

bool TSTextScopeViewController::isViewOptionAction(const QByteArray &action)
{
    return action == "toggleLineWrapAction" || action == "toggleShowLineNumbersAction"
        || action == "toggleHideAllInvisiblesAction" || action == "toggleIgnoreWhitespaceAction";
}

// The view options are the layout's; these reach it from outside its panes.
void TSTextScopeViewController::toggleLineWrapAction(QObject *sender)
{
    if (m_detailViewController)
        m_detailViewController->toggleLineWrapAction(sender);
}

void TSTextScopeViewController::toggleShowLineNumbersAction(QObject *sender)
{
    if (m_detailViewController)
        m_detailViewController->toggleShowLineNumbersAction(sender);
}

void TSTextScopeViewController::toggleHideAllInvisiblesAction(QObject *sender)
{
    if (m_detailViewController)
        m_detailViewController->toggleHideAllInvisiblesAction(sender);
}

void TSTextScopeViewController::toggleIgnoreWhitespaceAction(QObject *sender)
{
    if (m_detailViewController)
        m_detailViewController->toggleIgnoreWhitespaceAction(sender);
}

void TSTextScopeViewController::toggleFoldedAction(QObject *sender)
{
    if (m_detailViewController)
        m_detailViewController->toggleFoldedAction(sender);
}

bool TSTextScopeViewController::isThreeWayMerge() const
{
    return m_detailViewController && m_detailViewController->isMergeLayout();
}

VLTextView *TSTextScopeViewController::textViewForComparisonKey(const QString &comparisonIndex) const
{
    if (!m_detailViewController)
        return nullptr;
    const int mode = m_detailViewController->mode();
    const bool wanted = VLComparisonIndexIsMerged(comparisonIndex)                       ? isThreeWayMerge()
        : VLComparisonIndexIsA(comparisonIndex) || VLComparisonIndexIsB(comparisonIndex) ? mode == 2 || mode == 3
        : VLComparisonIndexIsUnified(comparisonIndex) ? m_detailViewController->isUnifiedLayout()
                                                      : false;
    return wanted ? m_detailViewController->textViewWithComparisonIndex(comparisonIndex) : nullptr;
}

bool TSTextScopeViewController::layoutMarkerIsVisible(const TSTextLayoutMarker::Pointer &marker) const
{
    if (!marker || !m_detailViewController)
        return false;
    const QString side = marker->isMergedMarker() ? VLComparisonIndexMergedKey : marker->comparisonIndex();
    const bool onePane = m_detailViewController->mode() == 1;
    const bool unifiedText = onePane && (VLComparisonIndexIsA(side) || VLComparisonIndexIsB(side));
    const VLRange range = unifiedText ? marker->mergedUnifiedRange() : marker->mergedRange();
    VLTextView *textView
        = m_detailViewController->textViewWithComparisonIndex(unifiedText ? VLComparisonIndexUnifiedKey : side);
    if (!textView)
        return false;
    return !VLIntersectionRange(range, textView->visibleCharactersRange(), false).isNotFound();
}
