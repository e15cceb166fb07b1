// Opening and scrolling a text of a million lines in the kit's text view.
//
//   textview-bench [--lines N] [--wrap|--no-wrap] [FILE]
//
// With the text already in memory (generated, or read from a UTF-8 FILE), it
// times: the first paint (from making a 900 x 640 window and giving its text
// view the text to the end of the first full paint), scrolling to the end of the text and
// painting there, and a paint after each of 200 jumps to random places (as a
// knob drag does). It reports the memory the open window takes beyond the text
// (the growth of the resident set; the storage shares the caller's text), next
// to the text's UTF-16 size. It opens the text twice: as a program would the
// first time, and again with the first open's memory recycled, which leaves
// out what the kernel charges for fresh pages (on some virtual machines far
// more than the work itself). Runs offscreen unless QT_QPA_PLATFORM says
// otherwise; one run each, wall-clock times.

#include "VLClipView.h"
#include "VLLayoutManager.h"
#include "VLScrollView.h"
#include "VLTextStorage.h"
#include "VLTextView.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>

#include <cstdio>
#include <cstring>
#include <malloc.h>

// Resident set size in bytes, from /proc/self/statm.
static long long residentBytes()
{
    FILE *statm = std::fopen("/proc/self/statm", "r");
    long long pages = 0, resident = 0;
    if (statm) {
        if (std::fscanf(statm, "%lld %lld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(statm);
    }
    return resident * 4096;
}

// Source-like lines of 20 to 70 characters, LF-terminated, a CR LF now and then.
static QString generatedText(int lineCount)
{
    static const char *const words[]
        = {"return", "value", "index", "if", "(", ")", "{", "}", "count", "=", "+", "item"};
    QString text;
    text.reserve(qsizetype(lineCount) * 46);
    for (int line = 0; line < lineCount; ++line) {
        const int indent = (line % 5) * 4;
        text += QString(indent, u' ');
        const int wordCount = 3 + (line * 7) % 9;
        for (int word = 0; word < wordCount; ++word) {
            text += QLatin1String(words[(line + word * 5) % 12]);
            text += u' ';
        }
        text += line % 50 == 0 ? QStringLiteral("\r\n") : QStringLiteral("\n");
    }
    return text;
}

struct Figures
{
    double firstPaint = 0;
    double toTheEnd = 0;
    double perJump = 0;
    long long residentGrowth = 0;
    qint64 lines = 0;
};

static constexpr int kJumps = 200;

// Opens the text in a 900 x 640 window, scrolls to its end, then jumps around.
static Figures openAndScroll(const QString &text, bool wraps)
{
    Figures figures;
    const long long before = residentBytes();
    QElapsedTimer timer;
    timer.start();
    // The pane exists first and the text arrives, as when a file is opened.
    VLScrollView scrollView;
    scrollView.resize(900, 640);
    auto *textView = new VLTextView(QSizeF(900, 640));
    scrollView.setDocumentView(textView);
    textView->setWrapsLines(wraps);
    scrollView.show();
    textView->setString(text);
    scrollView.grab();
    figures.firstPaint = double(timer.nsecsElapsed()) / 1e6;

    timer.restart();
    textView->scrollRangeToVisible({textView->textStorage()->length(), 0});
    scrollView.grab();
    figures.toTheEnd = double(timer.nsecsElapsed()) / 1e6;

    QRandomGenerator random(42);
    const double height = scrollView.contentView()->documentSize().height();
    timer.restart();
    for (int jump = 0; jump < kJumps; ++jump) {
        scrollView.scrollToNewPoint(QPointF(0, random.bounded(height)));
        textView->grab();
    }
    figures.perJump = double(timer.nsecsElapsed()) / 1e6 / kJumps;
    figures.residentGrowth = residentBytes() - before;
    figures.lines = textView->textStorage()->numberOfLines();
    return figures;
}

static void report(const char *title, const Figures &figures)
{
    std::printf("%s:\n", title);
    std::printf("  first paint (storage, line table, layout index, first screen): %8.1f ms\n", figures.firstPaint);
    std::printf("  scroll to the end and paint:                                   %8.1f ms\n", figures.toTheEnd);
    std::printf("  jump to a random place and paint (mean of %d):                %8.2f ms\n", kJumps, figures.perJump);
}

int main(int argc, char **argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    int lineCount = 1000000;
    bool wraps = true;
    QString path;
    for (int argument = 1; argument < argc; ++argument) {
        if (!std::strcmp(argv[argument], "--lines") && argument + 1 < argc)
            lineCount = std::atoi(argv[++argument]);
        else if (!std::strcmp(argv[argument], "--no-wrap"))
            wraps = false;
        else if (!std::strcmp(argv[argument], "--wrap"))
            wraps = true;
        else
            path = QString::fromLocal8Bit(argv[argument]);
    }

    QString text;
    if (path.isEmpty()) {
        text = generatedText(lineCount);
    } else {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "cannot read %s\n", qPrintable(path));
            return 1;
        }
        text = QString::fromUtf8(file.readAll());
    }
    const double textBytes = double(text.size()) * 2;

    // Everything the window needs except the text, made once beforehand, so
    // that the figures below are the text's cost alone.
    {
        VLScrollView warmUp;
        warmUp.resize(200, 100);
        warmUp.setDocumentView(new VLTextView(QSizeF(200, 100)));
        warmUp.grab();
    }
    std::printf("text: %lld characters, %.1f MiB as UTF-16, %s\n", static_cast<long long>(text.size()),
                textBytes / 1048576, wraps ? "wrapping" : "not wrapping");
    const Figures cold = openAndScroll(text, wraps);
    std::printf("memory beyond the text: %.1f MiB = %.2f x the text's UTF-16 size\n",
                double(cold.residentGrowth) / 1048576, double(cold.residentGrowth) / textBytes);
    std::printf("  of which the line table: %.1f MiB, the line heights: %.1f MiB\n",
                double(cold.lines) * sizeof(VLRange) / 1048576, double(cold.lines) * 8 / 1048576);
    report("first open", cold);
    // Large blocks are kept in the heap when freed, so the second open reuses
    // the first one's memory: its figures leave out the kernel's cost of
    // handing out fresh pages.
    mallopt(M_MMAP_THRESHOLD, 1 << 30);
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
    openAndScroll(text, wraps);
    report("open with recycled memory", openAndScroll(text, wraps));
    return 0;
}
