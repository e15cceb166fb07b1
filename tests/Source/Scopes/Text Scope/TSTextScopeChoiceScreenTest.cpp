/*
 * Drives a shown comparison window with synthetic key and mouse events, from stepping to a change,
 * through copying it across, to undoing the copy. One change pair is held throughout, and its
 * merge choice, pane B's text and the window title are checked after the copy and again after the
 * undo. The stages build on each other: the copy needs the second change selected and scrolled
 * into view, and the undo needs the copy. Waits run through spinUntil, because the window reacts
 * while events are processed.
 */
#include "TextScopeScreenSupport.h"

#include "TSMainWindowController.h"
#include "TSText2UpTextViewController.h"
#include "TSTextPaneScrolling.h"
#include "VLClipView.h"
#include "VLLayoutManager.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

using TSTextScopeChoiceScreenTest = TextScopeScreenTest;

// Three changes far apart in two 200-line files.
QByteArray lines(bool changed)
{
    QByteArray text;
    for (int line = 1; line <= 200; ++line)
        text += (changed && line % 60 == 0 ? "changed " : "line ") + QByteArray::number(line) + '\n';
    return text;
}

TEST_F(TSTextScopeChoiceScreenTest, StepCopyAcrossAndUndoInARealWindow)
{
    TSDocument *document = openComparison(lines(false), lines(true));
    ASSERT_TRUE(document);
    const ShownComparison shown = shownComparison(document);
    QWidget *window = documentWindow(document);
    ASSERT_TRUE(window);
    window->activateWindow();
    TSText2UpTextViewController *paneB = shown.layout->textViewControllerB();
    TSArrayController &changes = shown.scope->dataController().changeSelectionController();
    ASSERT_EQ(changes.arrangedObjects().size(), 3);
    shown.paneB()->setFocus();
    ASSERT_TRUE(spinUntil([&] { return shown.paneB()->hasFocus(); }));

    // Meta+J twice: the second change's first line at a quarter of the pane.
    QTest::keyClick(shown.paneB(), Qt::Key_J, Qt::MetaModifier);
    // Waiting for index 0 before the next key press makes the second step start from the first
    // change.
    ASSERT_TRUE(spinUntil([&] { return changes.selectionIndex() == 0; }));
    QTest::keyClick(shown.paneB(), Qt::Key_J, Qt::MetaModifier);
    ASSERT_TRUE(spinUntil([&] { return changes.selectionIndex() == 1; }));
    // The later checks read the merge choice from this same pair, so the copy and the undo must
    // both update it in place.
    const auto second = changes.arrangedObjects().at(1).value<TSTextLayoutMarkerPair::Pointer>();
    const double quarter
        = TSTextPaneScrolling::readingBandForBounds(QRectF(QPointF(0, 0), QSizeF(paneB->view()->size()))).center().y();
    // The line's y is in text coordinates. Subtracting the clip view's scroll origin gives its
    // distance from the top of the visible pane, which may miss the target by one pixel at most.
    EXPECT_TRUE(spinUntil([&] {
        const double top = shown.paneB()
                               ->layoutManager()
                               ->lineFragmentRectForCharacterIndex(second->markerB()->mergedRange().location)
                               .y()
            - paneB->scrollView()->contentView()->boundsOrigin().y();
        return std::abs(top - quarter) <= 1.0;
    })) << "the change's first line is not at a quarter of the pane";
    screenImageOfWindow(window).save(screenshotPath(QStringLiteral("choice-stepped.png")));

    // Right-click the change in pane A: "Copy A to B".
    const QString originalB = shown.paneB()->string();
    TSText2UpTextViewController *paneA = shown.layout->textViewControllerA();
    // The marker's rectangle lies in the scrolled text, so the visible rectangle's corner is taken
    // off to get a point within the visible part of pane A.
    const QPointF inChange = paneA->lineFragmentRectUnionForLayoutMarker(second->markerA()).center()
        - shown.paneA()->visibleRect().topLeft();
    bool chosen = false;
    // This comes before the mouse events so that the choice is prepared when the menu opens. The
    // flag is passed by address and read by the wait further down.
    chooseFromContextMenu(QStringLiteral("Copy A to B"), &chosen);
    // The press as the server delivers it, then the menu request that follows it.
    QTest::mousePress(shown.paneA(), Qt::RightButton, Qt::NoModifier, inChange.toPoint());
    QContextMenuEvent request(QContextMenuEvent::Mouse, inChange.toPoint(),
                              shown.paneA()->mapToGlobal(inChange.toPoint()));
    QCoreApplication::sendEvent(shown.paneA(), &request);
    QTest::mouseRelease(shown.paneA(), Qt::RightButton, Qt::NoModifier, inChange.toPoint());
    ASSERT_TRUE(spinUntil([&] { return chosen; })) << "no context menu with an enabled \"Copy A to B\"";
    EXPECT_EQ(second->mergeChoice(), TSTextLayoutMarkerPairMergeChoiceA);
    // The line breaks on both sides make this match the whole line, so "changed 120" cannot
    // satisfy it.
    EXPECT_TRUE(shown.paneB()->string().contains(QStringLiteral("\nline 120\n")));
    EXPECT_FALSE(shown.paneB()->string().contains(QStringLiteral("changed 120")));
    EXPECT_TRUE(spinUntil([&] { return window->windowTitle().startsWith(u'*'); })) << qPrintable(window->windowTitle());
    screenImageOfWindow(window).save(screenshotPath(QStringLiteral("choice-copied.png")));

    // Undo as the main menu's Undo (Ctrl+Z) sends it to the front window; this
    // program starts without the application's menu bar.
    document->windows().mainWindowController()->performActionSelector("undo", nullptr);
    EXPECT_TRUE(spinUntil([&] { return shown.paneB()->string() == originalB; })) << "Ctrl+Z did not restore B";
    // Undo has to take back the recorded choice as well as the text, and the title must lose its
    // leading asterisk.
    EXPECT_EQ(second->mergeChoice(), TSTextLayoutMarkerPairMergeChoiceNone);
    EXPECT_TRUE(spinUntil([&] { return !window->windowTitle().startsWith(u'*'); }));
}

} // namespace
