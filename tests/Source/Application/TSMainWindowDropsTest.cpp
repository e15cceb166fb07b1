/*
 * Drives file drags over a main window by sending synthetic drag events straight to its top-level
 * container view, then checks the overlay that the controller puts up. DropWindow bundles a
 * controller, its window and a container, and its enter, leave and drop calls stand in for the
 * window system. Opening the overlay and closing it after a leave finish on a later turn of the
 * event loop, so tests call processEvents between steps, whereas a drop takes effect within the
 * call. The last test checks stacking and sizing inside the container alone.
 */
#include "TSDropNewFilesOverlayController.h"
#include "TSDropNewFilesOverlayView.h"
#include "TSLLoadingViewHostView.h"
#include "TSLTopLevelContainerView.h"
#include "TSMainWindow.h"
#include "TSMainWindowController.h"

#include <QCoreApplication>
#include <QCursor>
#include <QDragEnterEvent>
#include <QMimeData>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

std::unique_ptr<QMimeData> fileDrag()
{
    auto mime = std::make_unique<QMimeData>();
    mime->setUrls({QUrl::fromLocalFile(QStringLiteral("/tmp/a.txt"))});
    return mime;
}

// Takes ownership of the controller passed in. The container starts without a parent, and the
// layout hands it to the controller's window.
struct DropWindow
{
    std::unique_ptr<TSWindowController> controller;
    TSLTopLevelContainerView *container = new TSLTopLevelContainerView;

    explicit DropWindow(TSWindowController *windowController)
        : controller(windowController)
    {
        QWidget *window = controller->window();
        auto *layout = new QVBoxLayout(window);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(container);
        window->resize(400, 300);
        window->show();
        // The overlay closes by itself once the pointer is outside the window, so the real cursor
        // has to rest inside it before a drag is simulated.
        QCursor::setPos(window->mapToGlobal(window->rect().center()));
    }

    // sendEvent returns after the handlers have run, so the result is their answer. Qt creates
    // drop events ignored, so true means that a handler accepted this one. The caller keeps
    // ownership of the mime data.
    bool enter(QMimeData *mime)
    {
        QDragEnterEvent event(QPoint(10, 10), Qt::CopyAction | Qt::MoveAction, mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(container, &event);
        return event.isAccepted();
    }

    void leave()
    {
        QDragLeaveEvent event;
        QCoreApplication::sendEvent(container, &event);
    }

    bool drop(QMimeData *mime)
    {
        QDropEvent event(QPointF(10, 10), Qt::CopyAction, mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(container, &event);
        return event.isAccepted();
    }

    // The cast is unchecked, so call this only when the window was built with a
    // TSMainWindowController.
    TSMainWindowController *main() const { return static_cast<TSMainWindowController *>(controller.get()); }
};

TEST(TSMainWindowDrops, AFileDraggedOverTheWindowShowsTheOverlay)
{
    DropWindow window(new TSMainWindowController);
    const auto mime = fileDrag();
    ASSERT_TRUE(window.enter(mime.get()));
    EXPECT_EQ(window.main()->activeDraggingTargets(), QSet<QWidget *>{window.container});
    // The overlay appears after the dragging message has returned.
    EXPECT_EQ(window.main()->overlayController(), nullptr);
    QCoreApplication::processEvents();
    TSDropNewFilesOverlayController *overlay = window.main()->overlayController();
    ASSERT_TRUE(overlay);
    EXPECT_TRUE(overlay->overlayView()->isVisible());
    EXPECT_EQ(overlay->overlayView()->geometry(), window.controller->window()->rect());

    // A second entry keeps the overlay and tells it the operation.
    ASSERT_TRUE(window.enter(mime.get()));
    QCoreApplication::processEvents();
    EXPECT_EQ(window.main()->overlayController(), overlay);
    // The drag offers both copy and move, and the view must end up with copy alone.
    EXPECT_EQ(overlay->overlayView()->dragOperation(), Qt::CopyAction);
}

TEST(TSMainWindowDrops, LeavingTheWindowFadesTheOverlayOut)
{
    DropWindow window(new TSMainWindowController);
    const auto mime = fileDrag();
    window.enter(mime.get());
    QCoreApplication::processEvents();
    // The QPointer turns null when the view is destroyed, which lets the test follow the view
    // after its controller has gone.
    QPointer<TSDropNewFilesOverlayView> view = window.main()->overlayController()->overlayView();
    window.leave();
    EXPECT_TRUE(window.main()->overlayController());
    QCoreApplication::processEvents();
    EXPECT_FALSE(window.main()->overlayController());
    EXPECT_TRUE(window.main()->activeDraggingTargets().isEmpty());
    QTRY_VERIFY_WITH_TIMEOUT(view.isNull(), 2000);
}

TEST(TSMainWindowDrops, TheOverlayClosesWhenThePointerHasLeftIt)
{
    DropWindow window(new TSMainWindowController);
    const auto mime = fileDrag();
    window.enter(mime.get());
    QCoreApplication::processEvents();
    ASSERT_TRUE(window.main()->overlayController());
    // No leave event is sent here. The overlay has to notice by itself that the pointer is now 200
    // pixels above and to the left of the window.
    QCursor::setPos(window.controller->window()->mapToGlobal(QPoint(-200, -200)));
    QTRY_VERIFY_WITH_TIMEOUT(!window.main()->overlayController(), 2000);
    EXPECT_TRUE(window.main()->activeDraggingTargets().isEmpty());
}

TEST(TSMainWindowDrops, TheDropRemovesTheOverlayAtOnce)
{
    DropWindow window(new TSMainWindowController);
    const auto mime = fileDrag();
    window.enter(mime.get());
    QCoreApplication::processEvents();
    QPointer<TSDropNewFilesOverlayView> view = window.main()->overlayController()->overlayView();
    // No events are processed after this call, so the controller and the view must both be gone by
    // the time the drop returns.
    window.drop(mime.get());
    EXPECT_FALSE(window.main()->overlayController());
    EXPECT_TRUE(view.isNull());
    EXPECT_TRUE(window.main()->activeDraggingTargets().isEmpty());
}

TEST(TSMainWindowDrops, AWindowWhoseControllerTakesNoDragsRefusesThem)
{
    DropWindow window(new TSWindowController);
    const auto mime = fileDrag();
    // A plain TSWindowController leaves the container without a delegate, so nobody can accept the
    // enter or the drop.
    EXPECT_EQ(window.container->dragAndDropDelegate(), nullptr);
    EXPECT_FALSE(window.enter(mime.get()));
    EXPECT_FALSE(window.drop(mime.get()));
}

TEST(TSMainWindowDrops, AcceptsFilesTextAndImages)
{
    EXPECT_EQ(TSMainWindowController::acceptedDropTypes(),
              (QStringList{"text/uri-list", "text/plain", "image/tiff", "image/png"}));
}

TEST(TSLTopLevelContainerView, TheLoadingHostStaysInFrontAndFillsTheContainer)
{
    TSLTopLevelContainerView container;
    container.resize(200, 100);
    // A hidden widget gets its resize event only when shown. Showing the container first makes the
    // later geometry checks valid right after resize.
    container.show();
    auto *host = new TSLLoadingViewHostView;
    container.setLoadingViewHost(host);
    auto *content = new QWidget;
    container.setContentView(content);
    auto *placeholder = new QWidget;
    container.setContentPlaceholderView(placeholder);
    // Qt keeps child widgets in stacking order, so the last child is the front one, although the
    // content and placeholder were added after the host.
    EXPECT_EQ(container.children().last(), host);
    EXPECT_EQ(host->geometry(), container.rect());
    container.resize(300, 150);
    EXPECT_EQ(host->geometry(), container.rect());
    EXPECT_EQ(content->geometry(), container.rect());

    // Setting the same host again changes nothing; another host replaces it.
    container.setLoadingViewHost(host);
    EXPECT_EQ(host->parentWidget(), &container);
    auto *other = new TSLLoadingViewHostView;
    container.setLoadingViewHost(other);
    EXPECT_EQ(host->parentWidget(), nullptr);
    // The replaced host has no parent left to delete it, so the test must.
    delete host;
}

} // namespace
