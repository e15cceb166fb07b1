#include "TextScopeScreenSupport.h"

#include <QRandomGenerator>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Ends of texts whose last line is a megabyte of minified code, reached with
// the keys a user presses in the shown window.
class TSTextScopeLongLineScreenTest : public TextScopeScreenTest
{
};

// A line of words of uneven lengths, so that its rows wrap short of the
// pane's width, unlike an estimate of full rows.
QByteArray longLine(quint32 seed)
{
    QRandomGenerator random(seed);
    QByteArray line;
    while (line.size() < 800000)
        line += QByteArray(1 + random.bounded(14), char('a' + random.bounded(26))) + ' ';
    return line + "theEnd;";
}

// A short first line, then a long one, of which B changes a word near its start.
std::pair<QByteArray, QByteArray> pairWithLongLastLine()
{
    const QByteArray line = longLine(7);
    QByteArray b = line;
    b.replace(100, 3, "XYZ");
    return {"head\n" + line, "head\n" + b};
}

// Control-End and End in a pane take it to the last characters of the long
// line at once: the rows above them, laid out as the scroll shows them, do
// not push the end back out of view.
TEST_F(TSTextScopeLongLineScreenTest, ControlEndShowsTheEndOfAMegabyteLine)
{
    const auto [a, b] = pairWithLongLastLine();
    TSDocument *document = openComparison(a, b);
    ASSERT_TRUE(document);
    const ShownComparison shown = shownComparison(document);
    ASSERT_TRUE(activeWindowOf(document));
    shown.paneA()->setFocus(Qt::OtherFocusReason);
    ASSERT_TRUE(spinUntil([&] { return QApplication::focusWidget() == shown.paneA(); }));
    // The window's own first scroll, to the top, is over before the user's keys.
    spinFor(500);

    ASSERT_TRUE(pressKeys(QStringLiteral("ctrl+End")));
    const qsizetype length = shown.paneA()->string().size();
    ASSERT_TRUE(spinUntil([&] { return shown.paneA()->selectedRange().location + 1 >= VLInteger(length); }));
    // The paints after the scroll, which lay out the rows they show.
    spinFor(500);
    const VLRange visible = shown.paneA()->visibleCharactersRange();
    EXPECT_GE(visible.end() + 2, VLInteger(length))
        << "pane A shows characters " << visible.location << "-" << visible.end() << " of " << length;
    const QRectF caret = shown.paneA()->layoutManager()->insertionPointRectForCharacterIndex(VLInteger(length));
    const QRectF shownRect = shown.paneA()->visibleRect();
    EXPECT_TRUE(shownRect.contains(caret))
        << "the caret at the end, at " << caret.top() << ", visible " << shownRect.top() << "-" << shownRect.bottom();
}

// Lines enough to fill several screens, then a long line of which B changes
// a word near its start and one near its end: the change spans the whole
// line, and the start of the line is far above its end.
std::pair<QByteArray, QByteArray> pairWithChangedLongLastLineBelowScreens()
{
    QByteArray head;
    for (int line = 0; line < 300; ++line)
        head += "line " + QByteArray::number(line) + "\n";
    const QByteArray line = longLine(5);
    QByteArray b = line;
    b.replace(100, 3, "XYZ");
    b.replace(b.size() - 60, 3, "XYZ");
    return {head + line, head + b};
}

// The caret after the pane's last character, and where the pane shows.
std::string endAndView(VLTextView *pane)
{
    const QRectF caret = pane->layoutManager()->insertionPointRectForCharacterIndex(VLInteger(pane->string().size()));
    const QRectF visible = pane->visibleRect();
    return "the caret at the end at " + std::to_string(caret.top()) + "-" + std::to_string(caret.bottom())
        + ", visible " + std::to_string(visible.top()) + "-" + std::to_string(visible.bottom());
}

bool showsItsEnd(VLTextView *pane)
{
    const QRectF caret = pane->layoutManager()->insertionPointRectForCharacterIndex(VLInteger(pane->string().size()));
    return pane->visibleRect().contains(caret);
}

class TSTextScopeChangedLongLineEndScreenTest : public TextScopeScreenTest, public ::testing::WithParamInterface<char>
{
protected:
    void openThePairWithTheParametersPaneFocused(VLTextView *&pane)
    {
        const auto [a, b] = pairWithChangedLongLastLineBelowScreens();
        TSDocument *document = openComparison(a, b);
        ASSERT_TRUE(document);
        const ShownComparison shown = shownComparison(document);
        pane = GetParam() == 'A' ? shown.paneA() : shown.paneB();
        ASSERT_TRUE(activeWindowOf(document));
        pane->setFocus(Qt::OtherFocusReason);
        ASSERT_TRUE(spinUntil([&] { return QApplication::focusWidget() == pane; }));
        spinFor(500);
    }
};

// Control-End in either pane shows the caret after the last character, and
// the end stays in view while the panes draw the change: drawing it looks at
// the start of the line, whose rows, laid out for the first time, come out
// taller than their estimate and move everything below them.
TEST_P(TSTextScopeChangedLongLineEndScreenTest, ControlEndStaysAtTheEnd)
{
    VLTextView *pane = nullptr;
    ASSERT_NO_FATAL_FAILURE(openThePairWithTheParametersPaneFocused(pane));

    ASSERT_TRUE(pressKeys(QStringLiteral("ctrl+End")));
    const auto length = VLInteger(pane->string().size());
    ASSERT_TRUE(spinUntil([&] { return pane->selectedRange().location + 1 >= length; }))
        << pane->selectedRange().location << " of " << length << " last " << pane->string().right(3).toStdString();
    // The paints after the scroll, which draw the change over the rows shown.
    spinFor(500);
    EXPECT_TRUE(showsItsEnd(pane)) << endAndView(pane);
    // The rows above the end, laid out when the whole line is next measured
    // (a selection of all of it, a change drawn from its start), leave the end where it is.
    pane->layoutManager()->ensureLayoutForCharacterRange({length - 200000, 200000});
    spinFor(300);
    EXPECT_TRUE(showsItsEnd(pane)) << "after the rows above it were laid out: " << endAndView(pane);
}

// The end is held only until the user moves on: Page Up after Control-End
// shows the page above and stays there when rows above are laid out later,
// and Control-Home goes to the top.
TEST_P(TSTextScopeChangedLongLineEndScreenTest, KeysAfterControlEndLeaveTheEnd)
{
    VLTextView *pane = nullptr;
    ASSERT_NO_FATAL_FAILURE(openThePairWithTheParametersPaneFocused(pane));
    ASSERT_TRUE(pressKeys(QStringLiteral("ctrl+End")));
    ASSERT_TRUE(spinUntil([&] { return showsItsEnd(pane); })) << endAndView(pane);
    spinFor(500);
    const double endTop = pane->visibleRect().top();

    ASSERT_TRUE(pressKeys(QStringLiteral("Prior")));
    ASSERT_TRUE(spinUntil([&] { return pane->visibleRect().top() < endTop; }));
    spinFor(300);
    EXPECT_NEAR(pane->visibleRect().top(), endTop - pane->visibleRect().height(), 1);
    const auto length = VLInteger(pane->string().size());
    pane->layoutManager()->ensureLayoutForCharacterRange({length - 200000, 100000});
    spinFor(300);
    EXPECT_FALSE(showsItsEnd(pane)) << "taken back to the end after Page Up: " << endAndView(pane);

    ASSERT_TRUE(pressKeys(QStringLiteral("ctrl+Home")));
    // The start of the text, after the pane's padding line.
    ASSERT_TRUE(spinUntil([&] { return pane->selectedRange().location <= 1; }));
    spinFor(300);
    const QRectF start = pane->layoutManager()->insertionPointRectForCharacterIndex(pane->selectedRange().location);
    EXPECT_TRUE(pane->visibleRect().contains(start))
        << "the caret at " << start.top() << ", visible from " << pane->visibleRect().top();
    EXPECT_LT(pane->visibleRect().top(), pane->visibleRect().height());
}

INSTANTIATE_TEST_SUITE_P(EitherPane, TSTextScopeChangedLongLineEndScreenTest, ::testing::Values('A', 'B'),
                         [](const ::testing::TestParamInfo<char> &info) { return std::string("Pane") + info.param; });

// Thousands of lines, of which A alone holds a run of lines near the end, so
// that B shows an alignment gap just above its last line, and the last lines
// differ.
std::pair<QByteArray, QByteArray> pairWithGapNearTheEnd()
{
    QByteArray head;
    for (int line = 0; line < 3000; ++line)
        head += "    const value" + QByteArray::number(line) + " = stream.read(" + QByteArray::number(line % 97)
            + ");\n";
    QByteArray onlyInA;
    for (int line = 0; line < 40; ++line)
        onlyInA += "  extra" + QByteArray::number(line) + ",\n";
    return {head + onlyInA + "};\n\n//# map=a.map", head + "};\n\n//# map=b.map"};
}

// Control-End in A, then a click into B and Control-End there, as one
// reaches the ends of both sides: the panes scroll together, so B may stand
// at its end before its own keys; each pane shows its last line whole, above
// any scroll bar, after the paints that follow.
TEST_F(TSTextScopeLongLineScreenTest, ControlEndInEachPaneShowsItsLastLineWhole)
{
    const auto [a, b] = pairWithGapNearTheEnd();
    TSDocument *document = openComparison(a, b);
    ASSERT_TRUE(document);
    const ShownComparison shown = shownComparison(document);
    ASSERT_TRUE(activeWindowOf(document));
    const auto lastLineWhole = [](VLTextView *pane) {
        const auto length = VLInteger(pane->string().size());
        const QRectF line = pane->layoutManager()->boundingRectForCharacterRange({length - 8, 8});
        return pane->visibleRectAdjustedForScrollers().contains(line);
    };
    for (VLTextView *pane : {shown.paneA(), shown.paneB()}) {
        SCOPED_TRACE(pane == shown.paneA() ? "pane A" : "pane B");
        QTest::mouseClick(pane, Qt::LeftButton, {}, QPoint(pane->width() / 2, 40));
        ASSERT_TRUE(spinUntil([&] { return QApplication::focusWidget() == pane; }));
        spinFor(300);
        ASSERT_TRUE(pressKeys(QStringLiteral("ctrl+End")));
        const auto length = VLInteger(pane->string().size());
        ASSERT_TRUE(spinUntil([&] { return pane->selectedRange().location + 1 >= length; }));
        spinFor(500);
        EXPECT_TRUE(lastLineWhole(pane)) << endAndView(pane);
    }
}

// Stepping to the next change shows it when it lies past a megabyte line
// never laid out before: the rows of that line the scroll lays out change its
// height, which moves the change.
TEST_F(TSTextScopeLongLineScreenTest, NextChangePastAMegabyteLineIsShown)
{
    const QByteArray line = longLine(11);
    TSDocument *document = openComparison("one\n" + line + "\nlast line\n", "two\n" + line + "\nfinal line\n");
    ASSERT_TRUE(document);
    const ShownComparison shown = shownComparison(document);
    TSArrayController &changes = shown.scope->dataController().changeSelectionController();
    ASSERT_TRUE(spinUntil([&] { return changes.arrangedObjects().size() == 2; }));
    ASSERT_TRUE(activeWindowOf(document));
    changes.setSelectionIndex(0);
    shown.paneA()->setFocus(Qt::OtherFocusReason);
    ASSERT_TRUE(spinUntil([&] { return QApplication::focusWidget() == shown.paneA(); }));

    ASSERT_TRUE(pressKeys(QStringLiteral("super+j")));
    ASSERT_TRUE(spinUntil([&] { return changes.selectionIndex() == 1; }));
    spinFor(500);
    const QString text = shown.paneA()->string();
    const VLRange last{VLInteger(text.indexOf(QStringLiteral("last line"))), 9};
    const QRectF lastRect = shown.paneA()->layoutManager()->boundingRectForCharacterRange(last);
    const QRectF visible = shown.paneA()->visibleRect();
    EXPECT_TRUE(visible.contains(lastRect)) << "the changed line at " << lastRect.top() << "-" << lastRect.bottom()
                                            << ", visible " << visible.top() << "-" << visible.bottom();
}

} // namespace
