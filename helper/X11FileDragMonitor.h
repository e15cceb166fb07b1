#pragma once

#include "DropPanelStateMachine.h"

#include <QObject>
#include <QStringList>

class QSocketNotifier;
class QTimer;

// Watches an X11 display for drags of readable content started anywhere:
// every drag makes its source the owner of the XdndSelection, which XFixes
// reports; the source's XdndTypeList names its types (a source with three
// types or fewer sends them only to the target, so such a drag counts).
// From then the pointer's first button is followed until it is released.
// Reads a connection of its own; main thread. Other displays (Wayland, none)
// offer no way to watch other programs' drags.
class X11FileDragMonitor : public QObject, public DropPanelStateMachine::FileDragMonitor
{
    Q_OBJECT

public:
    // Makes monitors on X11 displays, none elsewhere.
    static DropPanelStateMachine::FileDragMonitorFactory factory();
    ~X11FileDragMonitor() override;

    // Whether a drag offering these MIME types can be dropped on the panel.
    static bool typesAreReadable(const QStringList &types);

private:
    X11FileDragMonitor(void *display, DropPanelStateMachine::FileDragMonitorCallbacks callbacks);
    void readEvents();
    void selectionOwnerChanged(unsigned long owner);
    QStringList typeListOfWindow(unsigned long window) const;
    void followButton();

    void *m_display;
    unsigned long m_root;
    unsigned long m_dndSelection;
    int m_xfixesEventBase = 0;
    DropPanelStateMachine::FileDragMonitorCallbacks m_callbacks;
    QSocketNotifier *m_notifier = nullptr;
    QTimer *m_buttonTimer = nullptr;
};
