/*
 * Decides when the floating panel shows and hides. Inputs go through handle, which asks nextState
 * for the new state and has applyVisibilityState make the window calls that lead there. Window
 * mode 1 runs the file drag monitor, and a change of that setting starts or stops it. The window
 * comes from a callback, and without one the state stays as it was.
 */
#include "DropPanelStateMachine.h"

#include "PLUserDefaults.h"

#include <QPointer>

DropPanelStateMachine::DropPanelStateMachine(PLUserDefaults &defaults, WindowSource windowSource,
                                             FileDragMonitorFactory monitorFactory, QObject *parent)
    : QObject(parent)
    , m_defaults(defaults)
    , m_windowSource(std::move(windowSource))
    , m_monitorFactory(std::move(monitorFactory))
{
    connect(&m_defaults, &PLUserDefaults::valueChanged, this, [this](const QString &key) {
        if (key == WindowModeKey)
            windowModeChanged();
    });
    // valueChanged reports later changes, so the mode already stored is read here.
    if (m_defaults.integerForKey(WindowModeKey) == 1)
        startMonitoringFileDrags();
}

DropPanelStateMachine::~DropPanelStateMachine()
{
    // No input is fed any more: the panel goes with the machine.
    m_fileDragMonitor.reset();
}

DropPanelStateMachine::VisibilityState DropPanelStateMachine::nextState(VisibilityState current, Input input)
{
    using State = VisibilityState;
    // A drag that ends over the panel goes from Invisible to VisibleByFileDrag,
    // VisibleByFileDragInside and, on FileDragEnded, back to Invisible. MouseUp has no effect
    // while inside, so the panel stays until that end is reported. In state Visible, Toggle and
    // Close alone change anything.
    switch (input) {
    case Input::FileDragStarted:
        return current == State::Invisible ? State::VisibleByFileDrag : current;
    case Input::MouseUp:
        return current == State::VisibleByFileDrag ? State::Invisible : current;
    case Input::FileDragEntered:
        return current == State::VisibleByFileDrag ? State::VisibleByFileDragInside : current;
    case Input::FileDragExited:
        return current == State::VisibleByFileDragInside ? State::VisibleByFileDrag : current;
    case Input::FileDragEnded:
        return current == State::VisibleByFileDragInside ? State::Invisible : current;
    case Input::Toggle:
        // Depends on the order of the enumerators: a state declared before Visible toggles to
        // Visible, the rest to Invisible.
        return current < State::Visible ? State::Visible : State::Invisible;
    case Input::Close:
        return State::Invisible;
    }
    return current;
}

void DropPanelStateMachine::handle(Input input, std::optional<QPoint> pointer)
{
    const VisibilityState next = nextState(m_currentVisibilityState, input);
    // Placement next to the pointer is the automatic mode's, and asked for by a setting.
    const bool placed = input == Input::FileDragStarted && m_currentVisibilityState == VisibilityState::Invisible
        && m_defaults.integerForKey(WindowModeKey) == 1 && m_defaults.integerForKey(WindowPositionKey) == 1;
    DropPanelWindow *window = m_windowSource ? m_windowSource() : nullptr;
    if (!window)
        return;
    applyVisibilityState(next, *window, placed ? pointer : std::nullopt);
}

void DropPanelStateMachine::applyVisibilityState(VisibilityState state, DropPanelWindow &window,
                                                 std::optional<QPoint> pointer)
{
    if (state == m_currentVisibilityState)
        return;
    if (state == VisibilityState::Invisible) {
        if (window.isVisible())
            window.orderOut();
        if (m_previousWindowLocation) {
            // Moved back after hiding, so the jump is not seen.
            window.setFrameOrigin(*m_previousWindowLocation);
            m_previousWindowLocation.reset();
        }
    } else {
        if (pointer) {
            // Kept for the way back. handle passes a pointer only when a drag starts from
            // Invisible, so later inputs of that drag cannot overwrite this with the temporary
            // place.
            m_previousWindowLocation = window.frame().topLeft();
            // Must precede orderFront, where DropPanelController records the current place as the
            // one to confirm.
            window.setFrameOrigin(*pointer + QPoint(PointerOffset, PointerOffset));
        }
        if (!window.isVisible())
            window.orderFront();
    }
    m_currentVisibilityState = state;
}

void DropPanelStateMachine::startMonitoringFileDrags()
{
    if (!m_monitorFactory)
        return;
    QPointer<DropPanelStateMachine> weakSelf(this);
    FileDragMonitorCallbacks callbacks;
    callbacks.fileDragStarted = [weakSelf](std::optional<QPoint> pointer) {
        if (weakSelf)
            weakSelf->handle(Input::FileDragStarted, pointer);
    };
    callbacks.mouseUp = [weakSelf] {
        if (weakSelf)
            weakSelf->handle(Input::MouseUp);
    };
    // A monitor already running is replaced: one watch at a time.
    m_fileDragMonitor = m_monitorFactory(std::move(callbacks));
}

void DropPanelStateMachine::stopMonitoringFileDrags()
{
    if (!m_fileDragMonitor)
        return;
    // With the monitor gone, no mouse release would be reported, so one is fed by hand afterwards.
    m_fileDragMonitor.reset();
    // A panel that a drag showed and that still waits outside goes away.
    handle(Input::MouseUp);
}

void DropPanelStateMachine::windowModeChanged()
{
    if (m_defaults.integerForKey(WindowModeKey) == 1)
        startMonitoringFileDrags();
    else
        stopMonitoringFileDrags();
}
