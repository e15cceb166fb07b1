// The integration window on its own, with the scripts beside the build's
// programs: integration-demo [--call "runScript:\ngit-default"]... [--screenshot FILE]
// Each --call is sent as the page's call once the first check pass has
// ended; with --screenshot the window is saved after the last pass and the
// program quits.
#include "TSIntegrationPaths.h"
#include "TSIntegrationWindowController.h"

#include <QApplication>
#include <QCommandLineParser>

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("IntegrationDemo"));
    QCommandLineParser parser;
    parser.addOption(
        {QStringLiteral("call"), QStringLiteral("A page call, \\n between its lines."), QStringLiteral("body")});
    parser.addOption(
        {QStringLiteral("screenshot"), QStringLiteral("Save the window and quit."), QStringLiteral("file")});
    parser.process(application);

    TSIntegrationWindowController controller(TSIntegrationPaths::defaultScriptsFolder());
    QStringList calls = parser.values(QStringLiteral("call"));
    const QString screenshot = parser.value(QStringLiteral("screenshot"));
    QObject::connect(&controller, &TSIntegrationWindowController::checkPassFinished, &controller, [&] {
        if (!calls.isEmpty()) {
            controller.handleCall(calls.takeFirst().replace(QStringLiteral("\\n"), QStringLiteral("\n")));
            return;
        }
        if (!screenshot.isEmpty() && !controller.isCheckOperationScheduled()) {
            controller.window()->grab().save(screenshot);
            application.quit();
        }
    });
    controller.showWindowWhenReady();
    return application.exec();
}
