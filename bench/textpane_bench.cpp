// Laying out and painting the first screen of a two-pane comparison of a
// million lines, and scrolling both panes to the end and painting there.
//
//   textpane-bench [--lines N] [--every K]
//
// Side B changes one word on every K-th line of side A (default 100): a
// change marker pair and a word edit each, with equality pairs between. Times
// are wall-clock, one run each, offscreen unless QT_QPA_PLATFORM says otherwise.

#include "TSArrayController.h"
#include "TSText2UpLayoutController.h"
#include "TSText2UpTextViewController.h"
#include "TSTextEditController.h"
#include "TSTextLayoutMarkerController.h"
#include "VLScrollView.h"
#include "VLTextEditPair.h"
#include "VLTextView.h"

#include <QApplication>
#include <QElapsedTimer>

#include <cstdio>
#include <cstring>

// Builds two synthetic texts together with the marker pairs and word edits that describe how they
// differ, then times two windowed panes showing them. No diff runs: the ranges are recorded while
// the text is appended, so they are offsets into the finished strings. Both panes share one set of
// marker, edit, selection and layout controllers, and are wired to them before receiving their
// text. The second timing scrolls the same panes, so it builds on the state the first one left.
struct Comparison
{
    QString textA;
    QString textB;
    // In text order, equal and changed ranges alternating; together they cover both strings from
    // offset 0 to the end without a gap.
    TSTextLayoutMarkerPairList pairs;
    TSTextEditController::EditPairList edits;
};

// Both texts start with the padding line feed and end with a line feed.
static Comparison generated(int lineCount, int every)
{
    Comparison c;
    c.textA.reserve(qsizetype(lineCount) * 24);
    c.textB.reserve(qsizetype(lineCount) * 24);
    c.textA.append(u'\n');
    c.textB.append(u'\n');
    VLInteger equalStartA = 0;
    VLInteger equalStartB = 0;
    for (int line = 0; line < lineCount; ++line) {
        const QString number = QString::number(line);
        if (line % every != every - 1) {
            c.textA += QStringLiteral("line ") + number + QStringLiteral(" same\n");
            c.textB += QStringLiteral("line ") + number + QStringLiteral(" same\n");
            continue;
        }
        const auto startA = VLInteger(c.textA.size());
        const auto startB = VLInteger(c.textB.size());
        c.pairs.append(TSTextLayoutMarkerPair::markerPairWithRangeA({equalStartA, startA - equalStartA},
                                                                    {equalStartB, startB - equalStartB}, 0));
        const QString a = QStringLiteral("line ") + number + QStringLiteral(" old\n");
        const QString b = QStringLiteral("line ") + number + QStringLiteral(" new\n");
        c.pairs.append(TSTextLayoutMarkerPair::markerPairWithRangeA({startA, VLInteger(a.size())},
                                                                    {startB, VLInteger(b.size())}, 1));
        const auto word = VLInteger(a.size() - 4);
        c.edits.append(VLTextEditPair::makeWithStringA(QStringLiteral("old"), QStringLiteral("new"), {startA + word, 3},
                                                       {startB + word, 3}, VLTextEditTypeChange));
        c.textA += a;
        c.textB += b;
        equalStartA = VLInteger(c.textA.size());
        equalStartB = VLInteger(c.textB.size());
    }
    // The run after the last change. It is empty when the final line is a changed one, as with the
    // default million lines.
    c.pairs.append(TSTextLayoutMarkerPair::markerPairWithRangeA({equalStartA, VLInteger(c.textA.size()) - equalStartA},
                                                                {equalStartB, VLInteger(c.textB.size()) - equalStartB},
                                                                0));
    return c;
}

int main(int argc, char **argv)
{
    // Must precede the QApplication constructor, which picks the platform plugin.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    int lineCount = 1'000'000;
    int every = 100;
    // Options are read as name and value pairs; an unknown pair is skipped and a trailing name
    // without a value is ignored.
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--lines") == 0)
            lineCount = std::atoi(argv[i + 1]);
        else if (std::strcmp(argv[i], "--every") == 0)
            every = std::max(2, std::atoi(argv[i + 1]));
    }
    // Generated before the timer starts, so building the texts is not measured.
    const Comparison comparison = generated(lineCount, every);
    std::printf("%d lines, %lld marker pairs, %lld edits\n", lineCount, (long long)comparison.pairs.size(),
                (long long)comparison.edits.size());

    QElapsedTimer timer;
    timer.start();
    TSTextLayoutMarkerController markers;
    TSTextEditController edits;
    TSArrayController changes;
    markers.setLayoutMarkerPairs(comparison.pairs);
    edits.setEditPairs(comparison.edits);
    TSText2UpTextViewController paneA;
    TSText2UpTextViewController paneB;
    TSText2UpLayoutController layout(&paneA, &paneB, &markers);
    QWidget window;
    window.resize(1200, 800);
    for (auto [pane, index] : {std::pair{&paneA, "A"}, std::pair{&paneB, "B"}}) {
        pane->setComparisonIndex(QString::fromLatin1(index));
        pane->setLayoutMarkerController(&markers);
        pane->setEditController(&edits);
        pane->setChangeSelectionController(&changes);
        pane->setTextLayoutController(&layout);
        pane->view()->setParent(&window);
    }
    paneA.view()->setGeometry(0, 0, 600, 800);
    paneB.view()->setGeometry(600, 0, 600, 800);
    paneA.textView()->setString(comparison.textA);
    paneB.textView()->setString(comparison.textB);
    window.show();
    // Grabbing renders into a pixmap before returning, so painting is timed without running the
    // event loop.
    paneA.textView()->grab();
    paneB.textView()->grab();
    std::printf("first screen laid out and painted: %lld ms\n", (long long)timer.elapsed());

    timer.restart();
    for (TSText2UpTextViewController *pane : {&paneA, &paneB}) {
        // The text view's whole height, not the visible 800, serves as the scroll target.
        const double end = pane->textView()->frameSize().height();
        pane->scrollView()->scrollToNewPoint(QPointF(0, end));
        pane->textView()->grab();
    }
    std::printf("scrolled to the end and painted: %lld ms\n", (long long)timer.elapsed());
    return 0;
}
