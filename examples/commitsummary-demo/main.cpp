// The commit summary popover of a changeset window over a scripted language
// model, in one of its states:
//   commitsummary-demo [--state generating|progress|error|quota|ready|answered]
//                      [--screenshot FILE] [--describe]
// generating: the model never answers; progress: a summary in five parts of
// which one is done; error: the model cannot be reached ("Try Again" asks
// again, with the same result); quota: the daily limit is reached; ready:
// the summary with its cited commits; answered: the summary and a question
// answered below it. Once the state shows, --screenshot saves the popover to
// FILE and --describe prints what it shows as JSON; either then quits.
#include "CommitSummaryDemoCommits.h"
#include "CommitSummaryDemoDescription.h"
#include "CommitSummaryDemoScene.h"
#include "CommitSummaryPopoverView.h"
#include "CommitSummaryViewModel.h"
#include "FakeLanguageModel.h"
#include "TSLCommitSummarySectionController.h"
#include "TSLGitServiceLauncher.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>

namespace {

// The popover's height in a window of the usual size.
constexpr double demoPopoverMaxHeight = 480;
// After the state is reached: the spinner and the progress bar have drawn.
constexpr int settleMilliseconds = 500;
constexpr int reachTimeoutMilliseconds = 20000;

// Settings, sockets and the Git service of the demo are its own, in the
// folder: never the user's.
void useOwnFolders(const QTemporaryDir &home)
{
    const QString runtime = QDir(home.path()).filePath(QStringLiteral("runtime"));
    QDir().mkpath(runtime);
    QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(QDir(home.path()).filePath(QStringLiteral("config"))));
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime));
    qputenv("GIT_CONFIG_GLOBAL", "/dev/null");
    qputenv("GIT_CONFIG_NOSYSTEM", "1");
}

} // namespace

int main(int argc, char **argv)
{
    QTemporaryDir home;
    useOwnFolders(home);
    QApplication application(argc, argv);
    TSLGitServiceLauncher::setProgramPath(QStringLiteral(TS_GIT_SERVICE_PROGRAM));

    QCommandLineParser parser;
    parser.addHelpOption();
    const QCommandLineOption stateOption(
        QStringLiteral("state"),
        QStringLiteral("The state to show: %1.").arg(CommitSummaryDemoScene::names().join(u", ")),
        QStringLiteral("name"), QStringLiteral("ready"));
    const QCommandLineOption screenshotOption(
        QStringLiteral("screenshot"), QStringLiteral("Save the popover to this PNG once the state shows, and quit."),
        QStringLiteral("file"));
    const QCommandLineOption describeOption(
        QStringLiteral("describe"),
        QStringLiteral("Print what the popover shows as JSON once the state shows, and quit."));
    parser.addOptions({stateOption, screenshotOption, describeOption});
    parser.process(application);

    const QList<std::shared_ptr<TSLGitCommit>> commits
        = commitSummaryDemoCommits(QDir(home.path()).filePath(QStringLiteral("repository")));
    if (commits.isEmpty()) {
        std::fprintf(stderr, "commitsummary-demo: no repository for the commits (is git installed?)\n");
        return 1;
    }
    const std::optional<CommitSummaryDemoScene> scene
        = CommitSummaryDemoScene::make(parser.value(stateOption), commits);
    if (!scene) {
        std::fprintf(stderr, "commitsummary-demo: unknown state \"%s\"; one of: %s\n",
                     qPrintable(parser.value(stateOption)), qPrintable(CommitSummaryDemoScene::names().join(u", ")));
        return 2;
    }

    TSLCommitSummarySectionController controller(scene->model());
    controller.updateWithCommits(commits, std::nullopt);
    std::unique_ptr<CommitSummaryPopoverView> popover(
        controller.summaryPopoverContentViewControllerWithMaxHeight(demoPopoverMaxHeight));
    popover->setWindowTitle(QStringLiteral("Commit summary: %1").arg(scene->name()));
    popover->move(80, 80);
    popover->show();
    scene->start(controller);

    const QString screenshot = parser.value(screenshotOption);
    const bool describes = parser.isSet(describeOption);
    if (screenshot.isEmpty() && !describes)
        return application.exec();

    // Once the state shows and has drawn: the picture, the description, the end.
    int exitCode = 0;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &application, [&] {
        if (!scene->isReached(controller.viewModel()))
            return;
        poll.stop();
        QTimer::singleShot(settleMilliseconds, &application, [&] {
            if (!screenshot.isEmpty() && !popover->grab().save(screenshot, "PNG")) {
                std::fprintf(stderr, "commitsummary-demo: could not save %s\n", qPrintable(screenshot));
                exitCode = 1;
            }
            if (describes) {
                QJsonObject description = describeCommitSummaryPopover(*popover);
                description.insert(QStringLiteral("state"), scene->name());
                std::fputs(QJsonDocument(description).toJson(QJsonDocument::Indented).constData(), stdout);
            }
            application.exit(exitCode);
        });
    });
    poll.start(50);
    QTimer::singleShot(reachTimeoutMilliseconds, &application, [&] {
        std::fprintf(stderr, "commitsummary-demo: the state \"%s\" did not show\n", qPrintable(scene->name()));
        application.exit(1);
    });
    return application.exec();
}
