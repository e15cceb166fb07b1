// Opens the settings window on its own, as the application's settings
// command does: registers the named value transformers and the launch
// defaults, then shows the window.
//   --debug             add the Advanced and Develop panes
//   --images            open at the Images pane (the standard panes only)
//   --screenshot FILE   save a picture of the window to FILE and quit
#include "TSLSettingsController.h"
#include "TSLSettingsWindow.h"
#include "TSRegisterNamedValueTransformers.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QTimer>

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Tessellarium"));
    QCoreApplication::setApplicationName(QStringLiteral("Tessellarium"));
    TSRegisterNamedValueTransformers();

    QCommandLineParser parser;
    parser.addHelpOption();
    const QCommandLineOption debug(QStringLiteral("debug"), QStringLiteral("Add the Advanced and Develop panes."));
    const QCommandLineOption images(QStringLiteral("images"), QStringLiteral("Open at the Images pane."));
    const QCommandLineOption screenshot(QStringLiteral("screenshot"),
                                        QStringLiteral("Save a picture of the window to the file and quit."),
                                        QStringLiteral("file"));
    parser.addOptions({debug, images, screenshot});
    parser.process(application);

    TSLSettingsController &controller = TSLSettingsController::sharedController();
    controller.initDefaults();
    if (parser.isSet(images))
        controller.showImageSettings();
    else
        controller.showSettingsWindow(nullptr, parser.isSet(debug));

    if (parser.isSet(screenshot)) {
        const QString file = parser.value(screenshot);
        QTimer::singleShot(500, &application, [&controller, &application, file] {
            TSLSettingsWindow *window = controller.settingsWindow();
            const bool saved = window && window->grab().save(file);
            application.exit(saved ? 0 : 1);
        });
    }
    return application.exec();
}
