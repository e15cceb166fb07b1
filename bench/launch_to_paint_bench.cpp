// Time from the program's start to a comparison on screen: the application
// made and started as the program does it, a pair of texts opened, and two
// moments taken from paint events of the two panes: (a) both panes have
// painted their texts, (b) both have painted them with the comparison's
// changes; then (c) the panes scrolled to the end of the text, one after
// the other, and painted there (skipped with --until-changes). The peak resident memory is taken at
// (b) and at the end.
//
//   launch-to-paint-bench [--started-at NS] [--layout L] [--until-changes | --copy-b-to-a-and-save] [--lines N]
//   [--every K] launch-to-paint-bench [--started-at NS] [--layout L] [--until-changes] --pair FILE_A FILE_B
//   launch-to-paint-bench --write DIR [--lines N] [--every K]
//
// A generated pair (default 1000 lines) has a change on every K-th line
// (default 100), turning in order through a word changed, a line inserted in
// B and a line deleted from B; --pair takes two existing files instead.
// Writing the pair is not timed; --write only writes it, as DIR/a.txt and
// DIR/b.txt. The clock starts at --started-at (nanoseconds since the epoch,
// taken just before the program was started: process start, loading and
// start-up included), else when main() begins. The application runs with its
// own temporary home and settings; --layout opens the comparison in
// "blocks" (two panes, the default), "fluid" (two panes and the strip
// between them) or "unified" (one pane). Needs a display
// (or QT_QPA_PLATFORM); one run, wall-clock milliseconds. Also printed: the
// longest stretch up to (b) in which the event loop did not answer (a 5 ms
// timer's largest gap), which is how long a key would have waited.
//
// With --copy-b-to-a-and-save, after (b): the first change selected, "Copy
// B to A" as its menu command does it, and the moment both panes have
// painted after it; then File > Save, the moment the save returned, and the
// moment the comparison read again from the saved files shows one change
// fewer. Each step prints its own longest unanswered stretch.

#include "PLUserDefaults.h"
#include "TSApplication.h"
#include "TSApplicationCommandLine.h"
#include "TSApplicationController.h"
#include "TSBenchPanePaints.h"
#include "TSDocument.h"
#include "TSDocumentController.h"
#include "TSTestHome.h"
#include "VLLayoutManager.h"
#include "VLTextView.h"

#include "TSTextLayoutMarkerController.h"
#include "TSTextScopeViewController.h"
#include "TSTextView.h"
#include "TSTextViewController.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QScreen>
#include <QSet>
#include <QTimer>
#include <QUrl>
#include <QWidget>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <optional>

// Bounds that keep a run that never gets there from holding the machine: the
// slowest comparison seen took about 25 s to show its changes, and scrolling
// to the end paints within a second.
static const int kGiveUpMilliseconds = 120000;
static const int kGiveUpEndMilliseconds = 30000;

// Runs the loop until something quits it or the bound has passed. The bound
// ends with this run: a bound left behind would quit a later step's run.
static void runLoopAtMost(QEventLoop &loop, int giveUpMilliseconds)
{
    QTimer giveUp;
    giveUp.setSingleShot(true);
    QObject::connect(&giveUp, &QTimer::timeout, &loop, &QEventLoop::quit);
    giveUp.start(giveUpMilliseconds);
    loop.exec();
}

// Lines of about 40 characters; B differs from A on every every-th line.
static void writePair(const QString &folder, int lineCount, int every)
{
    QByteArray a;
    QByteArray b;
    a.reserve(qsizetype(lineCount) * 44);
    b.reserve(qsizetype(lineCount) * 48);
    int changes = 0;
    for (int line = 0; line < lineCount; ++line) {
        const QByteArray text = "    value_" + QByteArray::number(line % 977) + " = compute(item_"
            + QByteArray::number(line) + ", offset);\n";
        a += text;
        if (line % every != every / 2) {
            b += text;
            continue;
        }
        switch (changes++ % 3) {
        case 0:
            b += QByteArray(text).replace("compute", "estimate");
            break;
        case 1:
            b += text;
            b += "    log(\"inserted at " + QByteArray::number(line) + "\");\n";
            break;
        default:
            break;
        }
    }
    QDir().mkpath(folder);
    for (const auto &[name, content] : {std::pair{"a.txt", &a}, std::pair{"b.txt", &b}}) {
        QFile file(QDir(folder).filePath(QLatin1String(name)));
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(*content) != content->size()) {
            std::fprintf(stderr, "launch-to-paint-bench: cannot write %s\n", qPrintable(file.fileName()));
            std::exit(1);
        }
    }
}

// Scrolls the shown panes to the end of their texts one after the other, each
// once the one before has painted its end, and takes the moment the last has
// painted its end, after that paint is over. One at a time because the panes
// scroll together: where one pane's text runs on past the other's end, the
// last pane scrolled would otherwise take the others away from their ends.
class EndPaints : public QObject
{
public:
    EndPaints(const TSBenchClock &clock, QEventLoop &loop)
        : m_clock(clock)
        , m_loop(loop)
    {
        for (QWidget *widget : QApplication::allWidgets()) {
            auto *pane = qobject_cast<TSTextView *>(widget);
            auto *controller = pane ? dynamic_cast<TSTextViewController *>(pane->tsDelegate()) : nullptr;
            if (controller && pane->isVisible())
                m_panes.append(pane);
        }
        scrollToTheEnd();
    }
    qint64 endMilliseconds = -1;

    // Why it gave up: the pane it waits for, its visible characters against its length.
    QString paneNotAtTheEnd() const
    {
        if (m_next >= m_panes.size())
            return QStringLiteral("every pane painted its end");
        TSTextView *pane = m_panes[m_next];
        const QRectF end = pane->layoutManager()->insertionPointRectForCharacterIndex(VLInteger(pane->string().size()));
        return QStringLiteral("pane %1 of %2 shows %3-%4 pt, its end stands at %5-%6 pt")
            .arg(m_next + 1)
            .arg(m_panes.size())
            .arg(pane->visibleRect().top())
            .arg(pane->visibleRect().bottom())
            .arg(end.top())
            .arg(end.bottom());
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::Paint || m_next >= m_panes.size() || watched != m_panes[m_next])
            return false;
        if (m_judging || !showsItsEnd(m_panes[m_next]))
            return false;
        m_judging = true;
        // After this paint is over, whose drawing may have laid out rows above
        // the end and pushed it out of view: then the end was not shown, and a
        // later paint must show it.
        QTimer::singleShot(0, this, [this] {
            m_judging = false;
            if (!showsItsEnd(m_panes[m_next]))
                return;
            ++m_next;
            if (m_next < m_panes.size())
                return scrollToTheEnd();
            endMilliseconds = m_clock.elapsed();
            m_loop.quit();
        });
        return false;
    }

private:
    // Whether the insertion point after the pane's last character is in view.
    static bool showsItsEnd(TSTextView *pane)
    {
        const QRectF end = pane->layoutManager()->insertionPointRectForCharacterIndex(VLInteger(pane->string().size()));
        return pane->visibleRect().contains(end);
    }
    void scrollToTheEnd()
    {
        // As End and Control-End scroll: the insertion point after the last character brought into view.
        TSTextView *pane = m_panes[m_next];
        pane->scrollRangeToVisible({VLInteger(pane->string().size()), 0});
        // The panes scroll together: one that already stood at its end since
        // the pane before scrolled does not move, and would paint no more.
        pane->update();
    }

    const TSBenchClock &m_clock;
    QEventLoop &m_loop;
    QList<TSTextView *> m_panes;
    qsizetype m_next = 0;
    // A paint of the pane waited for began with its end in view; judged once it is over.
    bool m_judging = false;
};

// The longest stretch in which the event loop did not answer: the largest
// gap between the ticks of a 5 ms timer, from the last restart(), and when on
// the bench's clock it ended, which tells the step that caused it.
class UnansweredStretch
{
public:
    explicit UnansweredStretch(const TSBenchClock &clock)
        : m_clock(clock)
    {
        m_ticker.setInterval(5);
        QObject::connect(&m_ticker, &QTimer::timeout, [this] {
            const double gap = double(m_sinceTick.nsecsElapsed()) / 1e6;
            if (gap > m_longest) {
                m_longest = gap;
                m_longestEndedAt = m_clock.elapsed();
            }
            m_sinceTick.restart();
        });
        restart();
        m_ticker.start();
    }
    void restart()
    {
        m_longest = 0;
        m_longestEndedAt = m_clock.elapsed();
        m_sinceTick.start();
    }
    double longestMilliseconds() const { return m_longest; }
    qint64 longestEndedAtMilliseconds() const { return m_longestEndedAt; }

private:
    const TSBenchClock &m_clock;
    QTimer m_ticker;
    QElapsedTimer m_sinceTick;
    double m_longest = 0;
    qint64 m_longestEndedAt = 0;
};

// Runs the loop until the condition holds, checked every 5 ms, and then
// until a text pane has painted once more; false when it gave up.
static bool runUntilShown(QEventLoop &loop, const std::function<bool()> &condition, int giveUpMilliseconds)
{
    bool painted = false;
    bool conditionHeld = false;
    struct PaintAfterCondition : QObject
    {
        bool &conditionHeld;
        bool &painted;
        QEventLoop &loop;
        PaintAfterCondition(bool &held, bool &done, QEventLoop &eventLoop)
            : conditionHeld(held)
            , painted(done)
            , loop(eventLoop)
        {
        }
        bool eventFilter(QObject *watched, QEvent *event) override
        {
            if (conditionHeld && !painted && event->type() == QEvent::Paint && qobject_cast<TSTextView *>(watched)) {
                painted = true;
                // Once the paint and the window's flush are over.
                QTimer::singleShot(0, &loop, &QEventLoop::quit);
            }
            return false;
        }
    } watcher(conditionHeld, painted, loop);
    QCoreApplication::instance()->installEventFilter(&watcher);
    QTimer poll;
    poll.setInterval(5);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (conditionHeld || !condition())
            return;
        conditionHeld = true;
        for (QWidget *widget : QApplication::allWidgets())
            if (qobject_cast<TSTextView *>(widget) && widget->isVisible())
                widget->update();
    });
    poll.start();
    runLoopAtMost(loop, giveUpMilliseconds);
    QCoreApplication::instance()->removeEventFilter(&watcher);
    return painted;
}

static qsizetype shownChangeCount(TSTextScopeViewController &scope)
{
    return scope.dataController().changeSelectionController().arrangedObjects().size();
}

// Copy B to A on the first change, then a save, each timed from its command
// to its result on screen with the longest unanswered stretch; false when a
// step never got there.
static bool copyBToAAndSave(const TSBenchClock &clock, QEventLoop &loop, UnansweredStretch &unanswered)
{
    const QList<TSDocument *> documents = TSDocumentController::sharedDocumentController().documents();
    TSDocument *document = documents.isEmpty() ? nullptr : documents.last();
    auto *scope = document ? dynamic_cast<TSTextScopeViewController *>(document->activeScopeViewController()) : nullptr;
    if (!scope || shownChangeCount(*scope) == 0) {
        std::fprintf(stderr, "launch-to-paint-bench: no change to copy\n");
        return false;
    }
    const qsizetype changesBefore = shownChangeCount(*scope);
    TSArrayController &changes = scope->dataController().changeSelectionController();
    changes.setSelectedObjects({changes.arrangedObjects().first()});

    const qint64 choiceStarted = clock.elapsed();
    unanswered.restart();
    QTimer::singleShot(0, scope, [scope] { scope->mergeChoices().chooseBMenuItemAction(); });
    if (!runUntilShown(
            loop, [document] { return document->isDocumentEdited(); }, kGiveUpEndMilliseconds)) {
        std::printf("  Copy B to A                       not shown within %d s\n", kGiveUpEndMilliseconds / 1000);
        return false;
    }
    std::printf("  Copy B to A, painted              %8lld ms, longest unanswered %.0f ms\n",
                clock.elapsed() - choiceStarted, unanswered.longestMilliseconds());
    std::fflush(stdout);

    const qint64 saveStarted = clock.elapsed();
    unanswered.restart();
    std::optional<bool> saved;
    qint64 savedAt = -1;
    QTimer::singleShot(0, document, [&] {
        document->saveDocument([&](bool didSave) {
            saved = didSave;
            savedAt = clock.elapsed();
        });
    });
    // The saved side is read again and compared anew: one change fewer.
    const bool compared = runUntilShown(
        loop, [&] { return saved.has_value() && shownChangeCount(*scope) == changesBefore - 1; }, kGiveUpMilliseconds);
    if (!saved || !*saved) {
        std::printf("  save                              %s\n", saved ? "failed" : "not done in time");
        return false;
    }
    std::printf("  save returned                     %8lld ms\n", savedAt - saveStarted);
    if (!compared) {
        std::printf("  compared again after the save     not within %d s: %lld changes shown, %lld before, longest "
                    "unanswered %.0f ms\n",
                    kGiveUpMilliseconds / 1000, qint64(shownChangeCount(*scope)), qint64(changesBefore),
                    unanswered.longestMilliseconds());
        return false;
    }
    std::printf("  compared again after the save     %8lld ms, longest unanswered %.0f ms\n",
                clock.elapsed() - saveStarted, unanswered.longestMilliseconds());
    return true;
}

static long peakResidentKibibytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

static const char *const kLayoutNames[] = {"blocks", "fluid", "unified"};

// The layout tag of the name; -1 for none.
static qint64 layoutTagNamed(const char *name)
{
    for (qint64 tag = 0; tag < 3; ++tag)
        if (!std::strcmp(name, kLayoutNames[tag]))
            return tag;
    return -1;
}

static int numberAfter(int &i, int argc, char **argv, const char *option)
{
    if (i + 1 >= argc || std::atoi(argv[i + 1]) <= 0) {
        std::fprintf(stderr, "launch-to-paint-bench: %s needs a positive number\n", option);
        std::exit(2);
    }
    return std::atoi(argv[++i]);
}

int main(int argc, char **argv)
{
    qint64 startedAt = 0;
    int lineCount = 1000;
    int every = 100;
    // The layout tag a new two-file comparison opens with: 0 Blocks, 1 Fluid, 2 Unified.
    qint64 layoutTag = 0;
    const char *writeOnly = nullptr;
    // Ends after (b): the folder mode of the script needs no more.
    bool untilChanges = false;
    bool copyAndSave = false;
    QList<QUrl> pair;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--lines")) {
            lineCount = numberAfter(i, argc, argv, "--lines");
        } else if (!std::strcmp(argv[i], "--every")) {
            every = numberAfter(i, argc, argv, "--every");
        } else if (!std::strcmp(argv[i], "--layout") && i + 1 < argc && layoutTagNamed(argv[i + 1]) >= 0) {
            layoutTag = layoutTagNamed(argv[++i]);
        } else if (!std::strcmp(argv[i], "--until-changes")) {
            untilChanges = true;
        } else if (!std::strcmp(argv[i], "--copy-b-to-a-and-save")) {
            copyAndSave = true;
        } else if (!std::strcmp(argv[i], "--write") && i + 1 < argc) {
            writeOnly = argv[++i];
        } else if (!std::strcmp(argv[i], "--started-at") && i + 1 < argc) {
            startedAt = std::atoll(argv[++i]);
        } else if (!std::strcmp(argv[i], "--pair") && i + 2 < argc) {
            pair = {QUrl::fromLocalFile(QFileInfo(QString::fromLocal8Bit(argv[i + 1])).absoluteFilePath()),
                    QUrl::fromLocalFile(QFileInfo(QString::fromLocal8Bit(argv[i + 2])).absoluteFilePath())};
            i += 2;
        } else {
            std::fprintf(stderr,
                         "usage: launch-to-paint-bench [--started-at NS] [--layout blocks|fluid|unified] "
                         "[--until-changes | --copy-b-to-a-and-save] [--lines N] [--every K | --pair A B]\n"
                         "       launch-to-paint-bench --write DIR [--lines N] [--every K]\n");
            return 2;
        }
    }
    const TSBenchClock clock(startedAt);
    const qint64 mainMilliseconds = clock.elapsed();
    if (writeOnly) {
        writePair(QString::fromLocal8Bit(writeOnly), lineCount, every);
        return 0;
    }

    QTemporaryDir home;
    TSUseTemporaryHome(home);
    if (pair.isEmpty()) {
        const QString pairFolder = home.filePath(QStringLiteral("pair"));
        writePair(pairFolder, lineCount, every);
        pair = {QUrl::fromLocalFile(QDir(pairFolder).filePath(QStringLiteral("a.txt"))),
                QUrl::fromLocalFile(QDir(pairFolder).filePath(QStringLiteral("b.txt")))};
    }

    // As the program does, before its application object.
    TSApplicationCommandLine::readAheadTextFiles(pair);
    TSApplication application(argc, argv);
    const qint64 applicationMilliseconds = clock.elapsed();
    // Not a first launch: no welcome window competes with the comparison.
    PLUserDefaults::standardUserDefaults().setObject(false, TSApplicationController::TSApplicationFirstLaunchKey);
    PLUserDefaults::standardUserDefaults().setObject(layoutTag,
                                                     TSTextScopeViewController::TS2UpInitialDetailControllerKey);
    // A loop of its own: quitting the application would first close the documents.
    QEventLoop loop;
    TSBenchPanePaints paints(clock, loop, layoutTag == 2 ? 1 : 2, TSBenchPanePaints::Markers::Pairs);
    application.installEventFilter(&paints);
    TSApplicationController::initialize();
    TSApplicationController delegate;
    application.setDelegate(&delegate);
    delegate.applicationWillFinishLaunching();
    const qint64 willFinishMilliseconds = clock.elapsed();
    UnansweredStretch unanswered(clock);
    delegate.openURLs(pair);
    const qint64 openedMilliseconds = clock.elapsed();
    delegate.applicationDidFinishLaunching();
    const qint64 launchedMilliseconds = clock.elapsed();
    // The window is up from here on: a key pressed now waits for this one.
    UnansweredStretch unansweredSinceStartUp(clock);
    runLoopAtMost(loop, kGiveUpMilliseconds);

    if (paints.regionsMilliseconds < 0) {
        std::fprintf(stderr, "launch-to-paint-bench: no comparison on screen within %d s\n",
                     kGiveUpMilliseconds / 1000);
        return 1;
    }
    application.removeEventFilter(&paints);
    const double longestGap = unanswered.longestMilliseconds();
    const long peakAtChanges = peakResidentKibibytes();
    std::printf("%s | %s, %s layout, platform %s\n", qPrintable(pair[0].toLocalFile()),
                qPrintable(pair[1].toLocalFile()), kLayoutNames[layoutTag],
                qPrintable(QGuiApplication::platformName()));
    std::printf("  main() reached                    %8lld ms\n", mainMilliseconds);
    std::printf("  application object made          %8lld ms\n", applicationMilliseconds);
    std::printf("  delegate about to finish launch   %8lld ms\n", willFinishMilliseconds);
    std::printf("  files handed over                 %8lld ms\n", openedMilliseconds);
    std::printf("  start-up done                     %8lld ms\n", launchedMilliseconds);
    std::printf("  (a) both panes show their texts   %8lld ms\n", paints.textsMilliseconds);
    std::printf("  (b) both panes show the changes   %8lld ms\n", paints.regionsMilliseconds);
    std::printf("  peak resident memory at (b)       %8.1f MiB\n", double(peakAtChanges) / 1024);
    std::printf("  longest unanswered up to (b)      %8.0f ms, ended at %lld ms\n", longestGap,
                unanswered.longestEndedAtMilliseconds());
    std::printf("  of it, after start-up done        %8.0f ms, ended at %lld ms\n",
                unansweredSinceStartUp.longestMilliseconds(), unansweredSinceStartUp.longestEndedAtMilliseconds());
    // Printed before (c), so that a pane that never paints its end still leaves (a) and (b).
    std::fflush(stdout);
    bool stepsDone = true;
    if (copyAndSave) {
        stepsDone = copyBToAAndSave(clock, loop, unanswered);
        std::printf("  peak resident memory              %8.1f MiB\n", double(peakResidentKibibytes()) / 1024);
        std::fflush(stdout);
    } else if (!untilChanges) {
        EndPaints end(clock, loop);
        application.installEventFilter(&end);
        runLoopAtMost(loop, kGiveUpEndMilliseconds);
        application.removeEventFilter(&end);
        if (end.endMilliseconds < 0)
            std::printf("  (c) scrolled to the end, painted  not within %d s: %s\n", kGiveUpEndMilliseconds / 1000,
                        qPrintable(end.paneNotAtTheEnd()));
        else
            std::printf("  (c) scrolled to the end, painted  %8lld ms\n", end.endMilliseconds);
        std::printf("  peak resident memory              %8.1f MiB\n", double(peakResidentKibibytes()) / 1024);
        std::fflush(stdout);
    }
    // What the screen showed at (b), for looking at it afterwards.
    if (qEnvironmentVariableIsSet("TS_SCREENSHOT_DIR")) {
        for (QWidget *window : QApplication::topLevelWidgets()) {
            if (window->isVisible() && window->isWindow())
                window->screen()
                    ->grabWindow(window->winId())
                    .save(QDir(qEnvironmentVariable("TS_SCREENSHOT_DIR"))
                              .filePath(QStringLiteral("launch-to-paint.png")));
        }
    }

    application.setDelegate(nullptr);
    TSDocumentController &documents = TSDocumentController::sharedDocumentController();
    for (TSDocument *document : QList(documents.documents()))
        documents.removeDocument(document);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return stepsDone ? 0 : 1;
}
