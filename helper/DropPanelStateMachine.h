#pragma once

#include <QObject>
#include <QPoint>
#include <QRect>

#include <functional>
#include <memory>
#include <optional>

class PLUserDefaults;

// What the state machine needs of the drop panel's window. Positions are
// Qt's screen coordinates: the origin is the frame's top-left corner.
class DropPanelWindow
{
public:
    virtual ~DropPanelWindow() = default;
    virtual bool isVisible() const = 0;
    virtual QRect frame() const = 0;
    virtual void setFrameOrigin(QPoint origin) = 0;
    // Shows the panel without making it active.
    virtual void orderFront() = 0;
    virtual void orderOut() = 0;
};

// Decides when the drop panel is shown or hidden and where: the user's
// requests (toggle, close) and, with "WindowMode" 1 on X11, a drag of
// readable content started anywhere on screen. The only way the panel's
// visibility changes. Main thread.
class DropPanelStateMachine : public QObject
{
    Q_OBJECT

public:
    static inline const QString WindowModeKey = QStringLiteral("WindowMode");
    static inline const QString WindowPositionKey = QStringLiteral("WindowPosition");
    // The panel's top-left corner sits this far right of and below the pointer.
    static constexpr int PointerOffset = 25;

    // In this order: toggle shows the panel from every state before visible.
    enum class VisibilityState { Invisible, VisibleByFileDrag, VisibleByFileDragInside, Visible };
    Q_ENUM(VisibilityState)
    enum class Input { FileDragStarted, MouseUp, FileDragEntered, FileDragExited, FileDragEnded, Toggle, Close };
    Q_ENUM(Input)

    // Watches the screen for drags and reports them; installed while
    // "WindowMode" is 1. Destroying it stops the watching.
    class FileDragMonitor
    {
    public:
        virtual ~FileDragMonitor() = default;
    };
    struct FileDragMonitorCallbacks
    {
        // A new drag of readable content, with the pointer's screen position.
        std::function<void(std::optional<QPoint> pointer)> fileDragStarted;
        std::function<void()> mouseUp;
    };
    // Makes a monitor, or none where the display offers no way to watch.
    using FileDragMonitorFactory = std::function<std::unique_ptr<FileDragMonitor>(FileDragMonitorCallbacks)>;
    // The panel window, made on first use; none when it cannot be made.
    using WindowSource = std::function<DropPanelWindow *()>;

    DropPanelStateMachine(PLUserDefaults &defaults, WindowSource windowSource,
                          FileDragMonitorFactory monitorFactory = {}, QObject *parent = nullptr);
    ~DropPanelStateMachine() override;

    static VisibilityState nextState(VisibilityState current, Input input);

    // The pointer travels only with FileDragStarted.
    void handle(Input input, std::optional<QPoint> pointer = std::nullopt);
    VisibilityState currentVisibilityState() const { return m_currentVisibilityState; }
    std::optional<QPoint> previousWindowLocation() const { return m_previousWindowLocation; }

    void startMonitoringFileDrags();
    void stopMonitoringFileDrags();
    bool isMonitoringFileDrags() const { return m_fileDragMonitor != nullptr; }

private:
    void applyVisibilityState(VisibilityState state, DropPanelWindow &window, std::optional<QPoint> pointer);
    void windowModeChanged();

    PLUserDefaults &m_defaults;
    WindowSource m_windowSource;
    FileDragMonitorFactory m_monitorFactory;
    std::unique_ptr<FileDragMonitor> m_fileDragMonitor;
    VisibilityState m_currentVisibilityState = VisibilityState::Invisible;
    std::optional<QPoint> m_previousWindowLocation;
};
