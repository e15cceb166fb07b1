// Opens document windows the way documents will: two text comparisons that
// share one window as tabs, and two folder comparisons in windows of their
// own; then drags a file over the first window. With an output folder as
// argument it saves a picture of each step there and quits.

#include "TSLTopLevelContainerView.h"
#include "TSMainWindow.h"
#include "TSMainWindowController.h"

#include <QApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QLabel>
#include <QMimeData>
#include <QTimer>
#include <QVBoxLayout>

#include <memory>
#include <vector>

// The caller takes ownership of the returned controller. The tabbing identifier is set before the
// window is ordered front, and the layout makes the container a child of the window, where main
// later looks it up.
static TSMainWindowController *openWindow(const QString &identifier, const QString &title, const QString &text)
{
    auto *controller = TSMainWindowController::mainWindowController();
    controller->setTabbingIdentifier(identifier);
    TSMainWindow *window = controller->mainWindow();
    window->setWindowTitle(title);
    auto *container = new TSLTopLevelContainerView;
    auto *content = new QLabel(text);
    content->setAlignment(Qt::AlignCenter);
    container->setContentView(content);
    auto *layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(container);
    window->makeKeyAndOrderFront();
    return controller;
}

static void save(QWidget *window, const QString &folder, const QString &name)
{
    // An empty folder makes this do nothing, so callers need not check. Saving does not create the
    // folder; it has to exist.
    if (!folder.isEmpty())
        window->grab().save(QDir(folder).filePath(name));
}

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("TessellariumDemo"));
    QCoreApplication::setApplicationName(QStringLiteral("WindowsDemo"));
    // Read after QApplication is constructed, since that removes the Qt options it recognises from
    // argc and argv.
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();

    // Declared after application, so the controllers are destroyed before it.
    std::vector<std::unique_ptr<TSMainWindowController>> controllers;
    // The first two share an identifier and so a window; the folder comparisons each have their
    // own.
    controllers.emplace_back(openWindow(QStringLiteral("TSTextComparisonDocument"), QStringLiteral("a.txt|b.txt"),
                                        QStringLiteral("First text comparison")));
    controllers.emplace_back(openWindow(QStringLiteral("TSTextComparisonDocument"), QStringLiteral("c.txt|d.txt"),
                                        QStringLiteral("Second text comparison")));
    controllers.emplace_back(openWindow(QStringLiteral("folder-comparison-1"), QStringLiteral("left|right"),
                                        QStringLiteral("First folder comparison")));
    controllers.emplace_back(openWindow(QStringLiteral("folder-comparison-2"), QStringLiteral("old|new"),
                                        QStringLiteral("Second folder comparison")));

    // The drag event keeps only a pointer to this data, so it lives in main rather than in the
    // timer's lambda. The file need not exist, as only its URL is built.
    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(QDir::home().filePath(QStringLiteral("notes.txt")))});
    QTimer::singleShot(500, [&] {
        // The second window() climbs to the top-level widget, so the picture takes in the shared
        // window and not just one tab's content.
        save(controllers[0]->window()->window(), folder, QStringLiteral("1-text-tabs.png"));
        save(controllers[2]->window(), folder, QStringLiteral("2-folder-one.png"));
        save(controllers[3]->window(), folder, QStringLiteral("3-folder-two.png"));
        QWidget *front = controllers[2]->window();
        QCursor::setPos(front->mapToGlobal(front->rect().center()));
        auto *container = front->findChild<TSLTopLevelContainerView *>();
        // sendEvent delivers the event at once, without a real drag. No leave or drop event is
        // sent after it, so the container stays in its drag state for the next picture.
        QDragEnterEvent enter(QPoint(20, 20), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(container, &enter);
    });
    // Both timers start before exec, so this one fires about 700 ms after the drag enters. Without
    // a folder the windows stay open.
    QTimer::singleShot(1200, [&] {
        save(controllers[2]->window(), folder, QStringLiteral("4-drag-overlay.png"));
        if (!folder.isEmpty())
            QCoreApplication::quit();
    });
    return application.exec();
}
