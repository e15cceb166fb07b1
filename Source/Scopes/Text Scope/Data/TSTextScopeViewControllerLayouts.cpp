// The View menu's and toolbar's layout commands (the choosing is
// TSTextLayoutSwitch's), the layout's view options reached from outside its
// panes, and which pane of the layout shown shows a text or a change.

#include "TSTextScopeViewController.h"

#include "TSDocument.h"
#include "TSLResponderChain.h"
#include "TSMainMenuIdentifiers.h"
#include "TSTextLayoutViewOptions.h"
#include "VLComparisonIndex.h"
#include "VLTextView.h"

#include <QAction>

// Carries out and validates the layout commands of the menu and toolbar, and passes view option
// commands on to the layout shown. Layouts are known by an index: the current one is found from
// the class name of the layout controller, and a requested one comes from the sender and goes to
// the layout switch. Commands for an option do nothing while there is no layout.
int TSTextScopeViewController::detailViewControllerTag() const
{
    if (!m_detailViewController)
        return -1;
    const QString className = QString::fromLatin1(m_detailViewController->metaObject()->className());
    const qint64 index = TSTextLayoutCatalog::layoutIndexForClassName(className);
    // Both a missing layout and a class the catalog does not know end up as -1, so callers have
    // one value to test.
    return index == TSTextLayoutCatalog::NotFoundLayoutIndex ? -1 : int(index);
}

void TSTextScopeViewController::detailViewMenuAction(QObject *sender)
{
    // Menu tags are offset by MenuTagBase to keep them apart from other tags: a tag of MenuTagBase
    // + 2 asks for layout 2.
    if (const auto *item = qobject_cast<QAction *>(sender))
        m_layoutSwitch->showDetailViewControllerForTag(TSMenuItemTag(item) - TSTextLayoutSwitch::MenuTagBase);
}

void TSTextScopeViewController::detailViewToolbarAction(QObject *sender)
{
    // The toolbar's value is already the layout index, so no base is subtracted. A sender without
    // the property reads as 0.
    if (sender)
        m_layoutSwitch->showDetailViewControllerForTag(sender->property("selectedIndex").toLongLong());
}

// Chooses who validates an item by the action name stored on it. Names this scope does not handle
// go to the base class, so a new action needs a branch here only if the base cannot judge it.
bool TSTextScopeViewController::validateMenuItem(QAction *item)
{
    const QByteArray action = item->property(TSLActionPropertyName).toByteArray();
    if (action == "detailViewMenuAction")
        return m_layoutSwitch->validateLayoutMenuItem(item);
    if (action == "toggleFoldedAction")
        return validateUserInterfaceItem(item);
    if (isViewOptionAction(action))
        return m_detailViewController && m_detailViewController->validateMenuItem(item);
    if (action == "performFindPanelAction")
        return m_find->validateFindItem(item);
    return TSScopeViewController::validateMenuItem(item);
}

// Lists the options the layout validates itself. toggleFoldedAction is left out because
// validateMenuItem sends it another way; the names must match the stored action names exactly.
bool TSTextScopeViewController::isViewOptionAction(const QByteArray &action)
{
    return action == "toggleLineWrapAction" || action == "toggleShowLineNumbersAction"
        || action == "toggleHideAllInvisiblesAction" || action == "toggleIgnoreWhitespaceAction";
}

// The view options are the layout's; these reach it from outside its panes.
void TSTextScopeViewController::toggleLineWrapAction(QObject *sender)
{
    if (m_detailViewController)
        m_detailViewController->viewOptions().toggleLineWrapAction(sender);
}

void TSTextScopeViewController::toggleShowLineNumbersAction(QObject *sender)
{
    if (m_detailViewController)
        m_detailViewController->viewOptions().toggleShowLineNumbersAction(sender);
}

void TSTextScopeViewController::toggleHideAllInvisiblesAction(QObject *sender)
{
    if (m_detailViewController)
        m_detailViewController->viewOptions().toggleHideAllInvisiblesAction(sender);
}

void TSTextScopeViewController::toggleIgnoreWhitespaceAction(QObject *sender)
{
    if (m_detailViewController)
        m_detailViewController->viewOptions().toggleIgnoreWhitespaceAction(sender);
}

void TSTextScopeViewController::toggleFoldedAction(QObject *sender)
{
    if (m_detailViewController)
        m_detailViewController->viewOptions().toggleFoldedAction(sender);
}
