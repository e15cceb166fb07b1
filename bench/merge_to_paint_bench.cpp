// Time from the program's start to a three-way merge on screen: the
// application made and started as the program does it, a merge of three
// files opened as `tsdiff --merge` hands it over, and two moments taken from
// paint events of the layout's panes: (a) every pane has painted its text,
// (b) every pane has painted it with the merge's regions. Then the peak
// resident memory of the whole run.
//
//   merge-to-paint-bench [--started-at NS] [--layout blocks|unified] BASE OURS THEIRS
//   merge-to-paint-bench --write DIR [--lines N] [--every K]
//
// --write writes BASE, OURS and THEIRS as DIR/base.txt, DIR/ours.txt and
// DIR/theirs.txt: lines of about 40 characters (default 100,000) with a
// region on every K-th line (default 20), turning in order through a line
// changed in ours, a line changed in theirs, a conflict (changed in both) and
// a line inserted in theirs. The merged result goes to a copy of BASE in the
// run's temporary home. The clock starts at --started-at (nanoseconds since
// the epoch, taken just before the program was started), else when main()
// begins. --layout opens the merge in the Blocks layout (A | merged | B, the
// default) or the Unified layout. Needs a display; one run, wall-clock ms.

#include "PLUserDefaults.h"
#include "TSApplication.h"
#include "TSApplicationController.h"
#include "TSBenchPanePaints.h"
#include "TSCLISerializedDiffInvocation.h"
#include "TSDocumentController.h"
#include "TSStagingController.h"
#include "TSTestHome.h"
#include "TSTextLayoutMarkerController.h"
#include "TSTextScopeViewController.h"
#include "TSTextView.h"
#include "TSTextViewController.h"

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QTimer>

#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

static const int kMergeGiveUpMilliseconds = 600000;

static void writeMergeFiles(const QString &folder, int lineCount, int every)
{
    QByteArray base;
    QByteArray ours;
    QByteArray theirs;
    int regions = 0;
    for (int line = 0; line < lineCount; ++line) {
        const QByteArray text = "    value_" + QByteArray::number(line % 977) + " = compute(item_"
            + QByteArray::number(line) + ", offset);\n";
        base += text;
        if (line % every != every / 2) {
            ours += text;
            theirs += text;
            continue;
        }
        switch (regions++ % 4) {
        case 0:
            ours += QByteArray(text).replace("compute", "estimate");
            theirs += text;
            break;
        case 1:
            ours += text;
            theirs += QByteArray(text).replace("offset", "origin");
            break;
        case 2:
            ours += QByteArray(text).replace("compute", "estimate");
            theirs += QByteArray(text).replace("compute", "guess");
            break;
        default:
            ours += text;
            theirs += text;
            theirs += "    log(\"inserted at " + QByteArray::number(line) + "\");\n";
            break;
        }
    }
    QDir().mkpath(folder);
    for (const auto &[name, content] :
         {std::pair{"base.txt", &base}, std::pair{"ours.txt", &ours}, std::pair{"theirs.txt", &theirs}}) {
        QFile file(QDir(folder).filePath(QLatin1String(name)));
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(*content) != content->size()) {
            std::fprintf(stderr, "merge-to-paint-bench: cannot write %s\n", qPrintable(file.fileName()));
            std::exit(1);
        }
    }
}

static TSCLISerializedFile expectedFile(const QString &path)
{
    return *TSCLISerializedFile::serializedExpectedFileWithPath(QFileInfo(path).absoluteFilePath(), false, std::nullopt,
                                                                nullptr);
}

int main(int argc, char **argv)
{
    qint64 startedAt = 0;
    int lineCount = 100000;
    int every = 20;
    bool unified = false;
    const char *writeOnly = nullptr;
    QStringList files;
    for (int i = 1; i < argc; ++i) {
        if ((!std::strcmp(argv[i], "--lines") || !std::strcmp(argv[i], "--every")) && i + 1 < argc
            && std::atoi(argv[i + 1]) > 0) {
            (!std::strcmp(argv[i], "--lines") ? lineCount : every) = std::atoi(argv[i + 1]);
            ++i;
        } else if (!std::strcmp(argv[i], "--layout") && i + 1 < argc
                   && (!std::strcmp(argv[i + 1], "unified") || !std::strcmp(argv[i + 1], "blocks"))) {
            unified = !std::strcmp(argv[++i], "unified");
        } else if (!std::strcmp(argv[i], "--write") && i + 1 < argc) {
            writeOnly = argv[++i];
        } else if (!std::strcmp(argv[i], "--started-at") && i + 1 < argc) {
            startedAt = std::atoll(argv[++i]);
        } else if (argv[i][0] != '-') {
            files << QString::fromLocal8Bit(argv[i]);
        } else {
            files.clear();
            break;
        }
    }
    if (!writeOnly && files.size() != 3) {
        std::fprintf(stderr,
                     "usage: merge-to-paint-bench [--started-at NS] [--layout blocks|unified] BASE OURS THEIRS\n"
                     "       merge-to-paint-bench --write DIR [--lines N] [--every K]\n");
        return 2;
    }
    if (startedAt <= 0)
        startedAt = TSBenchClock::nowNanoseconds();
    if (writeOnly) {
        writeMergeFiles(QString::fromLocal8Bit(writeOnly), lineCount, every);
        return 0;
    }

    QTemporaryDir home;
    TSUseTemporaryHome(home);
    const QString output = home.filePath(QStringLiteral("merged.txt"));
    if (!QFile::copy(files[0], output)) {
        std::fprintf(stderr, "merge-to-paint-bench: cannot copy %s\n", qPrintable(files[0]));
        return 1;
    }

    TSApplication application(argc, argv);
    PLUserDefaults::standardUserDefaults().setObject(false, TSApplicationController::TSApplicationFirstLaunchKey);
    // The layout a merge opens with: 0 Blocks, 2 Unified.
    PLUserDefaults::standardUserDefaults().setObject(qint64(unified ? 2 : 0),
                                                     TSTextScopeViewController::TS3UpInitialDetailControllerKey);
    QEventLoop loop;
    const TSBenchClock clock(startedAt);
    TSBenchPanePaints paints(clock, loop, unified ? 2 : 3, TSBenchPanePaints::Markers::Triplets);
    application.installEventFilter(&paints);
    TSApplicationController::initialize();
    TSApplicationController delegate;
    application.setDelegate(&delegate);
    delegate.applicationWillFinishLaunching();
    delegate.applicationDidFinishLaunching();

    // As tsdiff --merge --output MERGED --base BASE -- OURS THEIRS hands it over.
    TSCLISerializedFileList list;
    for (const QString &path : {files[1], files[2], output, files[0]})
        list.addFile(expectedFile(path));
    TSCLISerializedMerge merge;
    merge.setFileList(list);
    merge.setOutputFile(expectedFile(output));
    TSCLISerializedDiffInvocation invocation;
    invocation.setParentPID(::getpid());
    invocation.setParentProcessName(QStringLiteral("git"));
    invocation.setMerge(merge);
    if (!TSStagingController::sharedController().openDocumentForTSDiffInvocation(invocation)) {
        std::fprintf(stderr, "merge-to-paint-bench: the merge did not open\n");
        return 1;
    }
    QTimer::singleShot(kMergeGiveUpMilliseconds, &loop, &QEventLoop::quit);
    loop.exec();
    application.removeEventFilter(&paints);
    if (paints.regionsMilliseconds < 0) {
        std::fprintf(stderr, "merge-to-paint-bench: no merge on screen within %d s\n", kMergeGiveUpMilliseconds / 1000);
        return 1;
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("%s layout, platform %s\n", unified ? "unified" : "blocks",
                qPrintable(QGuiApplication::platformName()));
    std::printf("  (a) every pane shows its text     %8lld ms\n", paints.textsMilliseconds);
    std::printf("  (b) every pane shows the regions  %8lld ms\n", paints.regionsMilliseconds);
    std::printf("  peak resident memory              %8.1f MiB\n", double(usage.ru_maxrss) / 1024);
    std::fflush(stdout);

    application.setDelegate(nullptr);
    TSDocumentController &documents = TSDocumentController::sharedDocumentController();
    for (TSDocument *document : QList(documents.documents()))
        documents.removeDocument(document);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return 0;
}
