/*
 * Backs a toolbar item that sends an action or carries a widget. Both a trigger and validate()
 * find the receiver through actionReceiver(), so the item is enabled by the same search that later
 * delivers the action. The view is lent to a toolbar in createWidget() and taken back in
 * deleteWidget(), with m_viewContainer recording the parent it was last given.
 */
#include "TSLWindowToolbarItem.h"

#include "TSLActionPerforming.h"
#include "TSLResponderChain.h"
#include "TSWindowController.h"

#include <QAction>

TSLWindowToolbarItem::TSLWindowToolbarItem(const QString &itemIdentifier, QObject *parent)
    : QWidgetAction(parent)
    , m_itemIdentifier(itemIdentifier)
{
    setObjectName(itemIdentifier);
    connect(this, &QAction::triggered, this, &TSLWindowToolbarItem::sendItemAction);
}

TSLWindowToolbarItem::~TSLWindowToolbarItem()
{
    // Leaving the toolbars while still whole hands the view back the regular way.
    for (QObject *object : associatedObjects()) {
        if (auto *widget = qobject_cast<QWidget *>(object))
            widget->removeAction(this);
    }
    if (!m_view)
        return;
    if (!m_ownsView) {
        // The base destructor deletes created widgets that were not released, which must not
        // happen to a borrowed view.
        releaseWidget(m_view);
        return;
    }
    // With no container left, no parent given by createWidget() will delete the view, so the item
    // does.
    if (!m_viewContainer)
        delete m_view;
}

void TSLWindowToolbarItem::setView(QWidget *view, bool ownsView)
{
    m_view = view;
    m_ownsView = ownsView;
    // Applies bounds that were set before there was a view, so the two setters may be called in
    // either order.
    setMinSizeMaxSize(m_minSize, m_maxSize);
}

void TSLWindowToolbarItem::setMinSizeMaxSize(QSize minSize, QSize maxSize)
{
    m_minSize = minSize;
    m_maxSize = maxSize;
    if (!m_view)
        return;
    // A default QSize is invalid and leaves the view's present bound alone.
    if (minSize.isValid())
        m_view->setMinimumSize(minSize);
    if (maxSize.isValid())
        m_view->setMaximumSize(maxSize);
}

QWidget *TSLWindowToolbarItem::createWidget(QWidget *parent)
{
    // Without a widget the toolbar shows its usual button for the action.
    if (!m_view)
        return nullptr;
    // There is one view, not a copy for each toolbar: a new parent takes it from the one before.
    m_view->setParent(parent);
    m_viewContainer = parent;
    return m_view;
}

void TSLWindowToolbarItem::deleteWidget(QWidget *widget)
{
    if (widget != m_view) {
        QWidgetAction::deleteWidget(widget);
        return;
    }
    // A borrowed view may already sit in the toolbar that replaced this one.
    if (widget->parentWidget() != m_viewContainer)
        return;
    widget->hide();
    widget->setParent(nullptr);
    m_viewContainer = nullptr;
}

QWidget *TSLWindowToolbarItem::chainWidget() const
{
    if (m_view && m_view->parentWidget())
        return m_view;
    for (QObject *object : associatedObjects()) {
        if (auto *widget = qobject_cast<QWidget *>(object))
            return widget;
    }
    return nullptr;
}

// A window controller that has no method of the action's name hands it on
// to the sub-controller that implements it.
QObject *TSLWindowToolbarItem::actionReceiver() const
{
    QObject *receiver = targetForAction(m_actionName, m_target, chainWidget());
    if (receiver && !respondsToAction(receiver, m_actionName)) {
        if (auto *windowController = qobject_cast<TSWindowController *>(receiver))
            return windowController->forwardingTargetForAction(m_actionName);
    }
    return receiver;
}

void TSLWindowToolbarItem::validate()
{
    if (m_actionName.isEmpty())
        return;
    QObject *receiver = actionReceiver();
    // An explicit target validates the item even when a sub-controller receives the action.
    const QObject *validator = m_target ? m_target.data() : receiver;
    bool enabled = receiver && respondsToAction(receiver, m_actionName);
    // The toolbar question goes before the general one, and a validator with neither method leaves
    // the item enabled. The direct call is needed for the answer to be in enabled on return.
    if (enabled && answersMethod(validator, "validateToolbarItem(QAction*)"))
        QMetaObject::invokeMethod(const_cast<QObject *>(validator), "validateToolbarItem", Qt::DirectConnection,
                                  Q_RETURN_ARG(bool, enabled), Q_ARG(QAction *, this));
    else if (enabled && answersMethod(validator, "validateUserInterfaceItem(QAction*)"))
        QMetaObject::invokeMethod(const_cast<QObject *>(validator), "validateUserInterfaceItem", Qt::DirectConnection,
                                  Q_RETURN_ARG(bool, enabled), Q_ARG(QAction *, this));
    setEnabled(enabled);
}

void TSLWindowToolbarItem::sendItemAction()
{
    if (m_actionName.isEmpty())
        return;
    QObject *receiver = actionReceiver();
    performAction(receiver, m_actionName, this);
}
