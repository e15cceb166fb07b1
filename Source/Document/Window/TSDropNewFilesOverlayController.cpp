/*
 * Runs the life of one panel: made hidden with an opacity effect, shown by animating that effect,
 * then faded out or deleted at once. The guarded view pointer is the shared state: it turns null
 * when the panel is deleted or its fade-out begins, and the public methods that use the panel
 * check for that. Once closing has begun, the panel belongs to its fade and its window, no longer
 * to the controller.
 */
#include "TSDropNewFilesOverlayController.h"

#include "TSDropNewFilesOverlayView.h"
#include "TSMainWindowController.h"

#include <QCursor>
#include <QGraphicsOpacityEffect>
#include <QPropertyAnimation>

TSDropNewFilesOverlayController::TSDropNewFilesOverlayController(TSMainWindowController *controller,
                                                                 TSDropNewFilesOverlayView *view)
    : m_mainWindowController(controller)
    , m_view(view)
{
}

TSDropNewFilesOverlayController::~TSDropNewFilesOverlayController()
{
    // Does nothing once a fade-out has begun, as the pointer is null by then, so that fade still
    // runs to its end.
    delete m_view;
}

TSDropNewFilesOverlayController *
TSDropNewFilesOverlayController::overlayControllerForMainWindowController(TSMainWindowController *controller,
                                                                          qint64 mode)
{
    QWidget *window = controller->window();
    auto *view = new TSDropNewFilesOverlayView(window);
    view->setGeometry(window->rect());
    view->setOverlayMode(mode);
    view->setCornerRadius(CornerRadius);
    // fade() casts the view's effect to this type without a check, so the panel must keep it.
    view->setGraphicsEffect(new QGraphicsOpacityEffect(view));
    view->hide();
    return new TSDropNewFilesOverlayController(controller, view);
}

TSDropNewFilesOverlayView *TSDropNewFilesOverlayController::overlayView() const
{
    return m_view;
}

void TSDropNewFilesOverlayController::setDragOperation(Qt::DropAction operation)
{
    if (m_view)
        m_view->setDragOperation(operation);
}

// Needs a live view. The animation is made a child of the view, so it is deleted with it and
// closing can find it.
QPropertyAnimation *TSDropNewFilesOverlayController::fade(double from, double to)
{
    auto *effect = static_cast<QGraphicsOpacityEffect *>(m_view->graphicsEffect());
    auto *animation = new QPropertyAnimation(effect, "opacity", m_view);
    animation->setDuration(FadeMilliseconds);
    animation->setStartValue(from);
    animation->setEndValue(to);
    return animation;
}

void TSDropNewFilesOverlayController::showOverlayInFrame(const QRect &frame)
{
    if (!m_view)
        return;
    m_view->setGeometry(frame);
    m_view->raise();
    m_view->show();
    QPropertyAnimation *animation = fade(0, 1);
    animation->setEasingCurve(QEasingCurve::InOutQuad);
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

void TSDropNewFilesOverlayController::closeWithCompletionHandler(std::function<void()> handler)
{
    if (!m_view) {
        if (handler)
            handler();
        return;
    }
    // Stops a fade-in still under way, or two animations would set the same opacity. stop() does
    // not emit finished.
    for (QPropertyAnimation *running : m_view->findChildren<QPropertyAnimation *>())
        running->stop();
    auto *effect = static_cast<QGraphicsOpacityEffect *>(m_view->graphicsEffect());
    // Starts from the opacity reached so far to avoid a jump: closed halfway through the fade-in,
    // the panel goes from 0.5 to 0, still over the full 300 ms.
    QPropertyAnimation *animation = fade(effect->opacity(), 0);
    QPointer<TSDropNewFilesOverlayView> view = m_view;
    // The connection's context is the animation and the lambda captures no controller, so it works
    // after the controller is gone. If the window deletes the panel during the fade, the animation
    // goes too and the handler is not called.
    connect(animation, &QPropertyAnimation::finished, animation, [view, handler] {
        if (handler)
            handler();
        if (view)
            view->deleteLater();
    });
    // The panel outlives this controller until its fade has ended.
    m_view = nullptr;
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

void TSDropNewFilesOverlayController::close()
{
    delete m_view;
}

bool TSDropNewFilesOverlayController::containsMouse() const
{
    if (!m_view || !m_view->isVisible())
        return false;
    return m_view->rect().contains(m_view->mapFromGlobal(QCursor::pos()));
}
