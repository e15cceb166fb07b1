#pragma once

#include "DropPanelStateMachine.h"
#include "DropView.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>

class HoverButton;
class QLabel;
class QMenu;
class QWidget;

// The floating drop panel: a small frameless window that stays on top,
// takes no focus and moves when its background is dragged. Files, texts and
// images dropped on it go to the shared drop handler; drags over it feed the
// state machine, which alone shows and hides it. The window is made on
// first use. Owned by the application delegate; main thread.
class DropPanelController : public QObject, private DropViewDelegate, private DropPanelWindow
{
    Q_OBJECT

public:
    // Small enough to stand in the margin that the application's first
    // windows (85 % of the screen, centred) leave beside them, on screens
    // from 1280 pixels wide.
    static constexpr int PanelSize = 88;
    // Label colours of the buttons while the pointer is over the drop view, and otherwise.
    static constexpr double TertiaryLabelAlpha = 0.26;
    static constexpr double QuaternaryLabelAlpha = 0.10;

    using MenuFactory = std::function<QMenu *(QWidget *parent)>;
    using CloseAction = std::function<void()>;

    DropPanelController(PLUserDefaults &defaults, MenuFactory menuFactory, CloseAction closeAction,
                        DropPanelStateMachine::FileDragMonitorFactory monitorFactory = {}, QObject *parent = nullptr);
    ~DropPanelController() override;

    DropPanelStateMachine *stateMachine() const { return m_stateMachine.get(); }
    // The panel, made on first use.
    QWidget *window();
    // The panel if it was made.
    QWidget *loadedWindow() const;
    DropView *dropView() const;
    HoverButton *closeButton() const;
    HoverButton *menuButton() const;
    // The menu the menu button shows: the status menu without its show/hide item.
    QMenu *buttonMenu();
    void showMenu();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void windowDidLoad();
    void confirmPosition();
    void setButtonTint(double alpha);
    // The picture and the buttons' images in the panel's label colour.
    void updateColours();

    bool draggingEnteredForDropView(DropView &view, Qt::DropActions possibleActions) override;
    void draggingExitedForDropView(DropView &view) override;
    void draggingEndedForDropView(DropView &view) override;
    bool performDragOperationForDropView(DropView &view, const QMimeData &data) override;
    void mousePointerEnteredForDropView(DropView &view) override;
    void mousePointerExitedForDropView(DropView &view) override;

    bool isVisible() const override;
    QRect frame() const override;
    void setFrameOrigin(QPoint origin) override;
    void orderFront() override;
    void orderOut() override;

    MenuFactory m_menuFactory;
    CloseAction m_closeAction;
    std::unique_ptr<DropPanelStateMachine> m_stateMachine;
    std::unique_ptr<QWidget> m_dropPanel;
    QPointer<DropView> m_dropView;
    QPointer<QLabel> m_imageView;
    QPointer<HoverButton> m_closeButton;
    QPointer<HoverButton> m_menuButton;
    QPointer<QMenu> m_buttonMenu;
    bool m_confirmPositionWhenExposed = false;
    // Where the panel was last shown.
    QPoint m_shownOrigin;
};
