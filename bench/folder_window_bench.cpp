// Time from the program's start to a folder comparison done in its window:
// the application made and started as the program does it, two folders
// opened, and the moment the window's bar reads "Done" with the counts in
// the subtitle (every content compared, the rows made and handed to the
// outlines), after the paint that follows. Prints the milliseconds, the
// subtitle and the longest time (ms) the main thread did not answer a 10 ms timer.
//
//   folder-window-bench [--started-at NS] [--change-at MS COMMAND] FOLDER_A FOLDER_B
//
// The clock starts at --started-at (nanoseconds since the epoch, taken just
// before the program was started), else when main() begins. The application
// runs with its own temporary home and settings. Needs a display (or
// QT_QPA_PLATFORM).
//
// With --change-at, COMMAND (run by /bin/sh) changes the folders MS after
// the start, while the comparison runs; the clock then stops when the
// counts have settled: the last time the bar came to "Done" after the
// change, once it has read "Done" for SettledMilliseconds on end. The first
// line printed is that moment, and a fourth line the moment the command ended.

#include "PLUserDefaults.h"
#include "TSApplication.h"
#include "TSApplicationController.h"
#include "TSBenchPanePaints.h"
#include "TSDocument.h"
#include "TSDocumentController.h"
#include "TSDocumentViewController.h"
#include "TSFolderScopeViewController.h"
#include "TSTestHome.h"

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QScreen>
#include <QTimer>
#include <QUrl>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

// A window that is not done by then is reported as such.
static const int kGiveUpMilliseconds = 900000;
// How long "Done" must hold after a change for the counts to count as settled:
// longer than the file watch's latency and the reload's delay together.
static const qint64 SettledMilliseconds = 3000;

static TSFolderScopeViewController *shownFolderScope()
{
    for (TSDocument *document : TSDocumentController::sharedDocumentController().documents()) {
        TSDocumentViewController *content = document->documentViewController();
        if (auto *scope
            = content ? dynamic_cast<TSFolderScopeViewController *>(content->activeScopeViewController()) : nullptr)
            return scope;
    }
    return nullptr;
}

// Done: the bar says so, the subtitle holds the counts and the outlines hold
// the rows counted (their reload comes a moment after the rows are made).
static bool isDone(TSFolderScopeViewController *scope)
{
    return scope && scope->progressLabel() == TSFolderScopeViewController::DoneProgressLabel && scope->document()
        && scope->document()->subtitle().contains(QLatin1String(" Different")) && scope->detailViewController()
        && !scope->detailViewController()->hasPendingReload();
}

int main(int argc, char **argv)
{
    qint64 startedAt = 0;
    qint64 changeAt = -1;
    QString changeCommand;
    QList<QUrl> pair;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--started-at") && i + 1 < argc)
            startedAt = std::atoll(argv[++i]);
        else if (!std::strcmp(argv[i], "--change-at") && i + 2 < argc) {
            changeAt = std::atoll(argv[++i]);
            changeCommand = QString::fromLocal8Bit(argv[++i]);
        } else
            pair.append(QUrl::fromLocalFile(QFileInfo(QString::fromLocal8Bit(argv[i])).absoluteFilePath()));
    }
    if (pair.size() != 2) {
        std::fprintf(stderr,
                     "usage: folder-window-bench [--started-at NS] [--change-at MS COMMAND] FOLDER_A FOLDER_B\n");
        return 2;
    }
    const TSBenchClock clock(startedAt);
    QTemporaryDir home;
    TSUseTemporaryHome(home);
    TSApplication application(argc, argv);
    PLUserDefaults::standardUserDefaults().setObject(false, TSApplicationController::TSApplicationFirstLaunchKey);
    PLUserDefaults::standardUserDefaults().setObject(2, TSFolderUpdateNote::UpdateNoteKey);
    TSApplicationController::initialize();
    TSApplicationController delegate;
    application.setDelegate(&delegate);
    delegate.applicationWillFinishLaunching();
    delegate.openURLs(pair, TSApplicationController::FileOrder::AsGiven);
    delegate.applicationDidFinishLaunching();

    // Checked after every paint of the window, and now and then besides: a
    // main thread that is busy paints nothing and answers no timer either.
    QEventLoop loop;
    qint64 doneMilliseconds = -1;
    // The longest the main thread left the poll unanswered: how long the
    // window stayed deaf to the user at a stretch.
    qint64 lastTick = clock.elapsed();
    qint64 longestStall = 0;
    // With a change: when it ended, and since when the bar has read "Done".
    qint64 changedMilliseconds = -1;
    qint64 doneSince = -1;
    if (changeAt >= 0) {
        QTimer::singleShot(std::max<qint64>(0, changeAt - clock.elapsed()), &loop, [&] {
            if (std::system(changeCommand.toLocal8Bit().constData()) != 0)
                std::fprintf(stderr, "folder-window-bench: the change command failed\n");
            changedMilliseconds = clock.elapsed();
        });
    }
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        const qint64 now = clock.elapsed();
        longestStall = std::max(longestStall, now - lastTick);
        lastTick = now;
        TSFolderScopeViewController *scope = shownFolderScope();
        if (!isDone(scope)) {
            doneSince = -1;
            return;
        }
        if (changeAt >= 0) {
            if (doneSince < 0)
                doneSince = now;
            if (changedMilliseconds < 0 || doneSince < changedMilliseconds || now - doneSince < SettledMilliseconds)
                return;
        }
        poll.stop();
        // The paint that shows it, then the moment.
        scope->view()->window()->repaint();
        doneMilliseconds = changeAt >= 0 ? doneSince : clock.elapsed();
        loop.quit();
    });
    poll.start(10);
    QTimer::singleShot(kGiveUpMilliseconds, &loop, &QEventLoop::quit);
    loop.exec();

    TSFolderScopeViewController *scope = shownFolderScope();
    const QString subtitle = scope && scope->document() ? scope->document()->subtitle() : QString();
    if (doneMilliseconds < 0) {
        std::fprintf(stderr, "folder-window-bench: not done within %d s; the bar reads \"%s\", the subtitle \"%s\"\n",
                     kGiveUpMilliseconds / 1000, scope ? qPrintable(scope->progressLabel()) : "", qPrintable(subtitle));
        std::_Exit(1);
    }
    std::printf("%lld\n%s\n%lld\n", doneMilliseconds, qPrintable(subtitle), longestStall);
    if (changeAt >= 0)
        std::printf("%lld\n", changedMilliseconds);
    std::fflush(stdout);
    if (qEnvironmentVariableIsSet("TS_SCREENSHOT_DIR")) {
        QWidget *window = scope->view()->window();
        window->screen()
            ->grabWindow(window->winId())
            .save(QDir(qEnvironmentVariable("TS_SCREENSHOT_DIR")).filePath(QStringLiteral("folder-window-done.png")));
    }
    // Tearing down hundreds of thousands of rows is not part of the measure.
    std::_Exit(0);
}
