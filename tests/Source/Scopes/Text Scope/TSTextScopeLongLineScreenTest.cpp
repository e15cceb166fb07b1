#include "TextScopeScreenSupport.h"

#include <QRandomGenerator>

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
    QWidget *window = documentWindow(document);
    ASSERT_TRUE(window);
    window->activateWindow();
    ASSERT_TRUE(spinUntil([&] { return window->isActiveWindow(); }));
    shown.paneA()->setFocus(Qt::OtherFocusReason);
    ASSERT_TRUE(spinUntil([&] { return QApplication::focusWidget() == shown.paneA(); }));
    // The window's own first scroll, to the top, is over before the user's keys.
    spinFor(500);

    ASSERT_TRUE(pressKeys(QStringLiteral("ctrl+End")));
    const qsizetype length = shown.paneA()->string().size();
    ASSERT_TRUE(spinUntil([&] { return shown.paneA()->selectedRange().location + 1 >= VLUInteger(length); }));
    // The paints after the scroll, which lay out the rows they show.
    spinFor(500);
    const VLRange visible = shown.paneA()->visibleCharactersRange();
    EXPECT_GE(visible.end() + 2, VLUInteger(length))
        << "pane A shows characters " << visible.location << "-" << visible.end() << " of " << length;
    const QRectF caret = shown.paneA()->layoutManager()->insertionPointRectForCharacterIndex(VLUInteger(length));
    const QRectF shownRect = shown.paneA()->visibleRect();
    EXPECT_TRUE(shownRect.contains(caret)) << "the caret at the end, at " << caret.top() << ", visible "
                                           << shownRect.top() << "-" << shownRect.bottom();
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
    QWidget *window = documentWindow(document);
    ASSERT_TRUE(window);
    window->activateWindow();
    ASSERT_TRUE(spinUntil([&] { return window->isActiveWindow(); }));
    changes.setSelectionIndex(0);
    shown.paneA()->setFocus(Qt::OtherFocusReason);
    ASSERT_TRUE(spinUntil([&] { return QApplication::focusWidget() == shown.paneA(); }));

    ASSERT_TRUE(pressKeys(QStringLiteral("super+j")));
    ASSERT_TRUE(spinUntil([&] { return changes.selectionIndex() == 1; }));
    spinFor(500);
    const QString text = shown.paneA()->string();
    const VLRange last {VLUInteger(text.indexOf(QStringLiteral("last line"))), 9};
    const QRectF lastRect = shown.paneA()->layoutManager()->boundingRectForCharacterRange(last);
    const QRectF visible = shown.paneA()->visibleRect();
    EXPECT_TRUE(visible.contains(lastRect)) << "the changed line at " << lastRect.top() << "-" << lastRect.bottom()
                                            << ", visible " << visible.top() << "-" << visible.bottom();
}

} // namespace
