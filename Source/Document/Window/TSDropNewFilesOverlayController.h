#pragma once

#include <QObject>
#include <QPointer>
#include <QRect>

#include <functional>

class QPropertyAnimation;
class TSDropNewFilesOverlayView;
class TSMainWindowController;

// Shows the drop panel over one document window while a drag is over it:
// fades it in, passes it the drag operation, tells whether the pointer is
// still over it, and fades it out or removes it at once. Made per drag by the
// main window controller, which owns it; never reused. The panel lives inside
// the window (a child top-level window cannot be placed over its parent on
// every Linux display server). Main thread only.
class TSDropNewFilesOverlayController : public QObject
{
    Q_OBJECT

public:
    static constexpr int FadeMilliseconds = 300;
    static constexpr double CornerRadius = 10;

    static TSDropNewFilesOverlayController *overlayControllerForMainWindowController(TSMainWindowController *controller,
                                                                                     qint64 mode);
    ~TSDropNewFilesOverlayController() override;

    TSMainWindowController *mainWindowController() const { return m_mainWindowController; }
    TSDropNewFilesOverlayView *overlayView() const;

    void setDragOperation(Qt::DropAction operation);
    // Places the panel over the frame (in the window's coordinates) and fades it in.
    void showOverlayInFrame(const QRect &frame);
    // Fades the panel out, calls the handler, then removes the panel.
    void closeWithCompletionHandler(std::function<void()> handler);
    // Removes the panel at once.
    void close();
    bool containsMouse() const;

private:
    TSDropNewFilesOverlayController(TSMainWindowController *controller, TSDropNewFilesOverlayView *view);
    QPropertyAnimation *fade(double from, double to);

    QPointer<TSMainWindowController> m_mainWindowController;
    QPointer<TSDropNewFilesOverlayView> m_view;
};
