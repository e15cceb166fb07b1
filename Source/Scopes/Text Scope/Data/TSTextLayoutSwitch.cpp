/*
 * Turns layout requests into the layout controller a scope shows. A request by index is first
 * reduced to a tag, and a stored or requested tag becomes a class name for the scope's kind; the
 * catalog makes that class and the scope receives it. Its tag is then written to the user
 * defaults, where showInitialLayout reads it next time. Menu and toolbar state is worked out from
 * the class name of the layout shown, not from a separate field.
 */
#include "TSTextLayoutSwitch.h"

#include "PLUserDefaults.h"
#include "TSDocument.h"
#include "TSLResponderChain.h"
#include "TSTextLayoutCatalog.h"
#include "TSTextScopeViewController.h"

#include <QAction>

namespace {

// The class name of the layout shown; empty before one shows.
QString shownLayoutClassName(const TSTextScopeViewController &scope)
{
    // The meta-object gives the run-time class, so the result can be compared directly with the
    // catalog's names.
    const TSTextABViewController *layout = scope.detailViewController();
    return layout ? QString::fromLatin1(layout->metaObject()->className()) : QString();
}

} // namespace

void TSTextLayoutSwitch::showInitialLayout()
{
    const QString key = m_scope.is3UpScope() ? TSTextScopeViewController::TS3UpInitialDetailControllerKey
                                             : TSTextScopeViewController::TS2UpInitialDetailControllerKey;
    showDetailViewWithViewTag(PLUserDefaults::standardUserDefaults().objectForKey(key).toLongLong());
}

bool TSTextLayoutSwitch::canShowLayoutWithViewTag(qint64 layoutTag) const
{
    const QString className
        = TSTextLayoutCatalog::detailViewControllerClassNameForViewTag(layoutTag, m_scope.is3UpScope());
    return TSTextLayoutCatalog::isValidDetailViewControllerClassName(className);
}

// Takes an index, not a tag, and keeps only the index's tag: index 4 gives tag 1, which in a
// two-file scope shows the two-file Fluid layout. The search source is set last, after the layout
// has been switched.
void TSTextLayoutSwitch::showDetailViewControllerForTag(qint64 layoutIndex)
{
    const bool known = layoutIndex >= 0 && layoutIndex < TSTextLayoutCatalog::layoutClassNames().size();
    const QString className = known ? TSTextLayoutCatalog::layoutClassNames().at(layoutIndex) : QString();
    showDetailViewWithViewTag(known ? TSTextLayoutCatalog::layoutTagForClassName(className)
                                    : TSTextLayoutCatalog::UnknownLayoutTag);
    if (TSDocument *owner = m_scope.document())
        emit owner->pathBarLayoutChanged(owner);
    m_scope.dataController().textSearchController().setSearchSource(
        qulonglong(TSTextLayoutCatalog::searchSourceForClassName(className)));
}

void TSTextLayoutSwitch::showDetailViewWithViewTag(qint64 layoutTag)
{
    // The signals go out before the early returns below, so listeners hear of a request even when
    // the layout stays the same.
    if (layoutTag == 2)
        emit m_scope.unifiedViewDidBecomeActive(&m_scope);
    else
        emit m_scope.unifiedViewDidResignActive(&m_scope);
    const bool merge = m_scope.is3UpScope();
    const QString className = TSTextLayoutCatalog::detailViewControllerClassNameForViewTag(layoutTag, merge);
    if (shownLayoutClassName(m_scope) == className)
        return;
    TSTextABViewController *layout = TSTextLayoutCatalog::makeLayoutNamed(className, &m_scope);
    if (!layout)
        return;
    // The tag stored below comes from the class really chosen, not from the request: tag 7 in a
    // two-file scope shows Blocks and stores 0.
    m_scope.setDetailViewController(layout);
    // The next scope of this kind opens with this layout.
    PLUserDefaults::standardUserDefaults().setObject(qint64(TSTextLayoutCatalog::layoutTagForClassName(className)),
                                                     merge
                                                         ? TSTextScopeViewController::TS3UpInitialDetailControllerKey
                                                         : TSTextScopeViewController::TS2UpInitialDetailControllerKey);
}

bool TSTextLayoutSwitch::validateLayoutMenuItem(QAction *item) const
{
    // Item tags are offset by the base, so 201 stands for layout tag 1.
    const qint64 layoutTag = TSMenuItemTag(item) - MenuTagBase;
    const QString shown = shownLayoutClassName(m_scope);
    item->setCheckable(true);
    item->setChecked(!shown.isEmpty() && TSTextLayoutCatalog::layoutTagForClassName(shown) == layoutTag);
    return canShowLayoutWithViewTag(layoutTag);
}

int TSTextLayoutSwitch::viewModeToolbarSelectedIndex() const
{
    const QString className = shownLayoutClassName(m_scope);
    const int tag = className.isEmpty() ? 0 : TSTextLayoutCatalog::layoutTagForClassName(className);
    // A layout class outside the catalog has tag 3, which has no segment here and falls back to 0.
    return tag == 2 || tag == 1 ? tag : 0;
}
