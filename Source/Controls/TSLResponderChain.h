#pragma once

#include <QByteArray>
#include <QStringList>

class QObject;
class QWidget;
class TSWindow;
class TSWindowController;

// Whether the window draws as the active one: the application is active and
// the window is its main window (Qt's active window; for a document window
// that is a tab, the selected tab of the active group). Main thread only.
bool shouldRenderAsActive(const QWidget *window);

// Whether the object has the invokable method of the signature ("name(Type*)").
bool answersMethod(const QObject *object, const QByteArray &signature);

// Actions are named by their selector's first keyword; an object receives one
// through `Q_INVOKABLE void <action>(QObject *sender)`.
bool respondsToAction(const QObject *object, const QByteArray &action);

// The dynamic property of a QAction (a menu or toolbar item) that names the
// action it sends, e.g. "swapAB".
inline constexpr const char *TSLActionPropertyName = "action";

// The object that answers the actions that nothing in a window answers (the
// application's delegate), and after it the one that answers the document
// commands (the document controller); installed by the application at
// start-up, held weakly, none before.
void setApplicationResponders(QObject *applicationDelegate, QObject *documentController);

// The application window that holds the widget: the widget itself or its
// nearest ancestor that is one (a window shown as a tab sits inside its tab
// group, so it is not the widget's top-level window); for a widget in a
// popover or a menu, the window of the view it was opened from. None for a
// widget outside every application window. Main thread only.
TSWindow *applicationWindowForWidget(const QWidget *widget);
// That window's controller; none without one.
TSWindowController *windowControllerForWidget(const QWidget *widget);

// The object that is to receive an action sent by the sender: the target when
// one is given (whether or not it answers the action); otherwise the first
// along the sender's chain that answers it: the focus widget of the sender's
// application window (the sender when the focus lies elsewhere) and each of its ancestors, each
// followed by the view controller whose view it is, then the window's
// controller and the sub-controller that controller forwards the action to,
// then the window's document, then the application's responders. Null when nothing
// answers. Main thread only.
QObject *targetForAction(const QByteArray &action, QObject *target, QWidget *sender);

// Sends the action with the sender to targetForAction(), whose chain starts
// at chainStart (the sender when it is a widget); false when no receiver
// answers it.
bool sendAction(const QByteArray &action, QObject *target, QObject *sender, QWidget *chainStart = nullptr);

// Whether the window's focus widget keeps the focus while a view presents new
// content: the view controller that owns it answers
// wantsViewToKeepFirstResponder(QWidget*) with true for it.
bool focusWidgetWantsToKeepFocus(QWidget *window);

// Debugging dumps of a window for the log: the focus chain from the focus
// widget (the window when none), each widget once, "CYCLE at" the first one
// seen again; and the chain of parents from the focus widget to the window.
// Each begins with a "Start" line and ends with a "Done" line.
QStringList keyViewLoopLines(const QWidget *window);
QStringList responderChainLines(const QWidget *window);
// The same lines written to the application's log.
void printKeyViewLoop(const QWidget *window);
void printResponderChain(const QWidget *window);
