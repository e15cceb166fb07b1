// Time from launch to the first painted comparison: the application object
// made and started as the program does it, a generated pair of texts opened,
// and the clock stopped once both panes of the comparison window have been
// painted with their texts and the window flushed.
//
//   launch-to-paint-bench [--lines N] [--every K]
//   launch-to-paint-bench --write DIR [--lines N] [--every K]
//
// The pair (default 1000 lines) has a change on every K-th line (default
// 100), turning in order through a word changed, a line inserted in B and a
// line deleted from B. Writing it is not timed; --write only writes it, as
// DIR/a.txt and DIR/b.txt, for timing the program itself. The clock starts
// just before the application object is made; the application runs with its
// own temporary home and settings. Needs a display (or QT_QPA_PLATFORM);
// one run, wall-clock milliseconds.

#include "PLUserDefaults.h"
#include "TSApplication.h"
#include "TSApplicationController.h"
#include "TSDocumentController.h"
#include "TSTestHome.h"
#include "VLTextView.h"

#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QSet>
#include <QTimer>
#include <QUrl>

#include <cstdio>
#include <cstdlib>
#include <cstring>

static const int kGiveUpMilliseconds = 600000;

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
    for (const auto &[name, content] : {std::pair {"a.txt", &a}, std::pair {"b.txt", &b}}) {
        QFile file(QDir(folder).filePath(QLatin1String(name)));
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(*content) != content->size()) {
            std::fprintf(stderr, "launch-to-paint-bench: cannot write %s\n", qPrintable(file.fileName()));
            std::exit(1);
        }
    }
}

// Watches every paint of the application: the clock stops after the paint in
// which the second of the two panes has shown its text, once that paint is done.
class FirstComparisonPaint : public QObject
{
public:
    FirstComparisonPaint(const QElapsedTimer &clock, QEventLoop &loop)
        : m_clock(clock)
        , m_loop(loop)
    {
    }
    qint64 firstPaneMilliseconds = -1;
    qint64 bothPanesMilliseconds = -1;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::Paint || bothPanesMilliseconds >= 0 || m_stopping)
            return false;
        auto *pane = qobject_cast<VLTextView *>(watched);
        // More than the padding line: the pane shows a text.
        if (!pane || pane->string().size() <= 2)
            return false;
        m_paintedPanes.insert(pane);
        if (m_paintedPanes.size() == 1 && firstPaneMilliseconds < 0)
            firstPaneMilliseconds = m_clock.elapsed();
        if (m_paintedPanes.size() == 2) {
            m_stopping = true;
            // Runs once the paint that is about to happen, and the window's flush, are over.
            QTimer::singleShot(0, this, [this] {
                bothPanesMilliseconds = m_clock.elapsed();
                m_loop.quit();
            });
        }
        return false;
    }

private:
    const QElapsedTimer &m_clock;
    QEventLoop &m_loop;
    QSet<QObject *> m_paintedPanes;
    bool m_stopping = false;
};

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
    int lineCount = 1000;
    int every = 100;
    const char *writeOnly = nullptr;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--lines")) {
            lineCount = numberAfter(i, argc, argv, "--lines");
        } else if (!std::strcmp(argv[i], "--every")) {
            every = numberAfter(i, argc, argv, "--every");
        } else if (!std::strcmp(argv[i], "--write") && i + 1 < argc) {
            writeOnly = argv[++i];
        } else {
            std::fprintf(stderr, "usage: launch-to-paint-bench [--write DIR] [--lines N] [--every K]\n");
            return 2;
        }
    }
    if (writeOnly) {
        writePair(QString::fromLocal8Bit(writeOnly), lineCount, every);
        return 0;
    }

    QTemporaryDir home;
    TSUseTemporaryHome(home);
    const QString pairFolder = home.filePath(QStringLiteral("pair"));
    writePair(pairFolder, lineCount, every);
    const QList<QUrl> urls {QUrl::fromLocalFile(QDir(pairFolder).filePath(QStringLiteral("a.txt"))),
                            QUrl::fromLocalFile(QDir(pairFolder).filePath(QStringLiteral("b.txt")))};

    QElapsedTimer clock;
    clock.start();
    TSApplication application(argc, argv);
    // Not a first launch: no welcome window competes with the comparison.
    PLUserDefaults::standardUserDefaults().setObject(false, TSApplicationController::TSApplicationFirstLaunchKey);
    // A loop of its own: quitting the application would first close the documents.
    QEventLoop loop;
    FirstComparisonPaint paints(clock, loop);
    application.installEventFilter(&paints);
    TSApplicationController::initialize();
    TSApplicationController delegate;
    application.setDelegate(&delegate);
    delegate.applicationWillFinishLaunching();
    delegate.openURLs(urls);
    delegate.applicationDidFinishLaunching();
    const qint64 launchedMilliseconds = clock.elapsed();
    QTimer::singleShot(kGiveUpMilliseconds, &loop, &QEventLoop::quit);
    loop.exec();

    if (paints.bothPanesMilliseconds < 0) {
        std::fprintf(stderr, "launch-to-paint-bench: no painted comparison within %d s\n", kGiveUpMilliseconds / 1000);
        return 1;
    }
    std::printf("lines %d, a change every %d lines, platform %s\n", lineCount, every,
                qPrintable(QGuiApplication::platformName()));
    std::printf("  launched (files handed over)   %8lld ms\n", launchedMilliseconds);
    std::printf("  first pane painted with text   %8lld ms\n", paints.firstPaneMilliseconds);
    std::printf("  both panes painted (flushed)   %8lld ms\n", paints.bothPanesMilliseconds);
    std::fflush(stdout);

    application.setDelegate(nullptr);
    TSDocumentController &documents = TSDocumentController::sharedDocumentController();
    for (TSDocument *document : QList(documents.documents()))
        documents.removeDocument(document);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return 0;
}
