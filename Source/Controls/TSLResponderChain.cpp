#include "TSLResponderChain.h"

#include "TSLActionPerforming.h"
#include "TSLPopover.h"
#include "TSViewController.h"
#include "TSWindow.h"
#include "TSWindowController.h"
#include "VLWindowAdditions.h"

#include <QApplication>
#include <QDebug>
#include <QGuiApplication>
#include <QMetaMethod>
#include <QPointer>
#include <QWidget>

#include <functional>

static QPointer<QObject> s_applicationDelegateResponder;
static QPointer<QObject> s_documentControllerResponder;

void setApplicationResponders(QObject *applicationDelegate, QObject *documentController)
{
    s_applicationDelegateResponder = applicationDelegate;
    s_documentControllerResponder = documentController;
}

static QObject *applicationResponderForAction(const QByteArray &action)
{
    for (QObject *responder : {s_applicationDelegateResponder.data(), s_documentControllerResponder.data()}) {
        if (respondsToAction(responder, action))
            return responder;
    }
    return nullptr;
}

// A popover opened from the window takes the keyboard, yet the window stays
// the one the user works in: it keeps its active look (its counts and titles
// at full strength) until the popover closes.
static bool hasActivePopover(const QWidget *window)
{
    const auto *popover = qobject_cast<const TSLPopover *>(QApplication::activeWindow());
    return popover && popover->anchorWindow() == window;
}

bool shouldRenderAsActive(const QWidget *window)
{
    if (QGuiApplication::applicationState() != Qt::ApplicationActive)
        return false;
    if (hasActivePopover(window))
        return true;
    // A document window that is a tab is active only while it is the selected tab.
    if (const auto *applicationWindow = qobject_cast<const TSWindow *>(window))
        return applicationWindow->isKeyWindow();
    return isMainAndKeyWindow(window);
}

bool answersMethod(const QObject *object, const QByteArray &signature)
{
    return object && object->metaObject()->indexOfMethod(QMetaObject::normalizedSignature(signature.constData())) >= 0;
}

bool respondsToAction(const QObject *object, const QByteArray &action)
{
    return performerOfAction(object, action) != nullptr;
}

// The widget's parent; a popover has none and leads on to the view it was opened from.
static QWidget *nextResponder(const QWidget *widget)
{
    if (auto *popover = qobject_cast<const TSLPopover *>(widget))
        return popover->anchorView();
    return widget->parentWidget();
}

TSWindow *applicationWindowForWidget(const QWidget *widget)
{
    for (; widget; widget = nextResponder(widget)) {
        if (auto *window = qobject_cast<const TSWindow *>(widget))
            return const_cast<TSWindow *>(window);
    }
    return nullptr;
}

TSWindowController *windowControllerForWidget(const QWidget *widget)
{
    TSWindow *window = applicationWindowForWidget(widget);
    return window ? window->windowController() : nullptr;
}

// The chain starts at the focus widget when it lies in the sender's own
// application window (a tab's, not one of its group's other tabs), or in the
// sender's popover or top-level window when the sender is in no application window.
static QWidget *firstResponderFor(QWidget *sender)
{
    QWidget *focus = sender->window()->focusWidget();
    if (!focus || focus->window() != sender->window())
        return sender;
    return applicationWindowForWidget(focus) == applicationWindowForWidget(sender) ? focus : sender;
}

QObject *targetForAction(const QByteArray &action, QObject *target, QWidget *sender)
{
    if (target)
        return target;
    if (!sender)
        return applicationResponderForAction(action);
    TSWindowController *windowController = windowControllerForWidget(sender);
    for (QWidget *widget = firstResponderFor(sender); widget; widget = nextResponder(widget)) {
        if (respondsToAction(widget, action))
            return widget;
        QKViewController *owner = windowController ? windowController->owningViewControllerForView(widget) : nullptr;
        if (owner && owner->view() == widget && respondsToAction(owner, action))
            return owner;
    }
    if (windowController && respondsToAction(windowController, action))
        return windowController;
    if (QObject *forwarded = windowController ? windowController->forwardingTargetForAction(action) : nullptr)
        return forwarded;
    if (QObject *document = windowController ? windowController->documentResponder() : nullptr;
        respondsToAction(document, action))
        return document;
    // A kind of document answers commands of its own (a changeset's Save All)
    // beside those every document shares.
    if (QObject *document = windowController ? windowController->shownDocument() : nullptr;
        respondsToAction(document, action))
        return document;
    return applicationResponderForAction(action);
}

bool focusWidgetWantsToKeepFocus(QWidget *window)
{
    QWidget *focus = window ? window->focusWidget() : nullptr;
    TSWindowController *windowController = windowControllerForWidget(window);
    QKViewController *owner
        = focus && windowController ? windowController->owningViewControllerForView(focus) : nullptr;
    if (!owner || !answersMethod(owner, "wantsViewToKeepFirstResponder(QWidget*)"))
        return false;
    bool keeps = false;
    QMetaObject::invokeMethod(owner, "wantsViewToKeepFirstResponder", Qt::DirectConnection, Q_RETURN_ARG(bool, keeps),
                              Q_ARG(QWidget *, focus));
    return keeps;
}

bool sendAction(const QByteArray &action, QObject *target, QObject *sender, QWidget *chainStart)
{
    if (!chainStart)
        chainStart = qobject_cast<QWidget *>(sender);
    return performAction(targetForAction(action, target, chainStart), action, sender);
}

static QString debugDescription(const QObject *object)
{
    QString text;
    QDebug(&text).nospace() << object;
    return text;
}

// The chain from the window's focus widget along next(), stopping at its end
// or at the first widget seen again.
static QStringList chainLines(const char *operation, const QWidget *window,
                              const std::function<const QWidget *(const QWidget *)> &next)
{
    const QString name = QString::fromLatin1(operation);
    const QString windowText = debugDescription(window);
    QStringList lines
        = {QStringLiteral("%1: %2 Start =============================================").arg(name, windowText)};
    QList<const QWidget *> seen;
    const QWidget *widget = window ? window->focusWidget() : nullptr;
    if (!widget)
        widget = window;
    while (widget) {
        if (seen.contains(widget)) {
            lines.append(QStringLiteral("CYCLE at %1").arg(debugDescription(widget)));
            break;
        }
        seen.append(widget);
        lines.append(debugDescription(widget));
        widget = next(widget);
    }
    lines.append(QStringLiteral("%1: %2 Done  =============================================").arg(name, windowText));
    return lines;
}

QStringList keyViewLoopLines(const QWidget *window)
{
    return chainLines("printKeyViewLoop", window, [](const QWidget *widget) { return widget->nextInFocusChain(); });
}

QStringList responderChainLines(const QWidget *window)
{
    return chainLines("printResponderChain", window, [](const QWidget *widget) { return widget->parentWidget(); });
}

static void logLines(const QStringList &lines)
{
    for (const QString &line : lines)
        qInfo().noquote() << line;
}

void printKeyViewLoop(const QWidget *window)
{
    logLines(keyViewLoopLines(window));
}

void printResponderChain(const QWidget *window)
{
    logLines(responderChainLines(window));
}
