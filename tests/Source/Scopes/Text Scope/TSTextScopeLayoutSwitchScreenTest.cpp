#include "TextScopeScreenSupport.h"

#include "TSFluidConnectionsViewController.h"
#include "TSFluidContainerViewController.h"
#include "TSMainMenuIdentifiers.h"
#include "TSMainWindowController.h"
#include "TSTextLayoutViewOptions.h"
#include "TSTextToolbarChangeStepperViewController.h"
#include "TSUnifiedContainerViewController.h"
#include "TSUnifiedLineNumbersView.h"
#include "TSUnifiedTextViewController.h"
#include "VLClipView.h"
#include "VLLayoutManager.h"
#include "VLScrollView.h"

#include <QAction>
#include <QLabel>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

using TSTextScopeLayoutSwitchScreenTest = TextScopeScreenTest;

// Two 120-line files with a changed line, an added line and a removed line.
QByteArray switchLines(bool changed)
{
    QByteArray text;
    for (int line = 1; line <= 120; ++line) {
        if (changed && line == 30)
            text += "inserted line\n";
        if (changed && line == 80)
            continue;
        text += (changed && line == 10 ? "changed " : "line ") + QByteArray::number(line) + '\n';
    }
    return text;
}

// The unified text of lines(false) and lines(true), padded as a pane shows
// it: a change reads A's lines, then B's.
QString unifiedLines()
{
    QString text = QStringLiteral("\n");
    for (int line = 1; line <= 120; ++line) {
        if (line == 30)
            text += QStringLiteral("inserted line\n");
        text += QStringLiteral("line %1\n").arg(line);
        if (line == 10)
            text += QStringLiteral("changed 10\n");
    }
    return text + u'\n';
}

// The View menu's layout item of the tag (200 Blocks, 201 Fluid, 202 Unified), as the main menu makes it.
std::unique_ptr<QAction> layoutItem(qint64 tag)
{
    auto item = std::make_unique<QAction>();
    item->setProperty(TSMainWindowController::ActionPropertyName, QByteArray("detailViewMenuAction"));
    TSSetMenuItemTag(item.get(), tag);
    return item;
}

// The top of the text of the pane's line that reads line (-1 when there is none).
double lineTop(VLTextView *pane, const QString &line)
{
    const qsizetype at = pane->string().indexOf(QLatin1Char('\n') + line + QLatin1Char('\n'));
    return at < 0 ? -1 : pane->layoutManager()->lineFragmentRectForCharacterIndex(VLInteger(at + 1)).top();
}

qint64 storedTwoFileLayout()
{
    return PLUserDefaults::standardUserDefaults()
        .objectForKey(TSTextScopeViewController::TS2UpInitialDetailControllerKey)
        .toLongLong();
}

TEST_F(TSTextScopeLayoutSwitchScreenTest, BlocksToFluidToUnifiedAndBackInARealWindow)
{
    TSDocument *document = openComparison(switchLines(false), switchLines(true));
    ASSERT_TRUE(document);
    ShownComparison shown = shownComparison(document);
    TSTextScopeViewController *scope = shown.scope;
    QWidget *window = documentWindow(document);
    ASSERT_TRUE(window);
    window->activateWindow();
    QSignalSpy becameActive(scope, &TSTextScopeViewController::unifiedViewDidBecomeActive);
    QSignalSpy resignedActive(scope, &TSTextScopeViewController::unifiedViewDidResignActive);

    // The View menu's items: all three enabled, Blocks checked.
    const auto blocks = layoutItem(200);
    const auto fluid = layoutItem(201);
    const auto unified = layoutItem(202);
    EXPECT_TRUE(scope->validateMenuItem(blocks.get()));
    EXPECT_TRUE(blocks->isChecked());
    EXPECT_TRUE(scope->validateMenuItem(fluid.get()));
    EXPECT_FALSE(fluid->isChecked());
    EXPECT_TRUE(scope->validateMenuItem(unified.get()));
    EXPECT_FALSE(unified->isChecked());

    // Fluid: the texts flow freely, the strip between them shows, and the panes scroll together.
    document->windows().mainWindowController()->performActionSelector("detailViewMenuAction", fluid.get());
    auto *fluidLayout = qobject_cast<TSFluidContainerViewController *>(scope->detailViewController());
    ASSERT_TRUE(fluidLayout) << "View > Fluid did not show the Fluid layout";
    EXPECT_EQ(resignedActive.count(), 1);
    EXPECT_EQ(storedTwoFileLayout(), 1);
    VLTextView *fluidA = fluidLayout->textViewWithComparisonIndex(QStringLiteral("A"));
    VLTextView *fluidB = fluidLayout->textViewWithComparisonIndex(QStringLiteral("B"));
    ASSERT_TRUE(spinUntil([&] {
        return fluidA->string().contains(QStringLiteral("line 10"))
            && fluidB->string().contains(QStringLiteral("changed 10")) && fluidA->isVisible() && fluidB->isVisible();
    })) << "Fluid did not show both texts";
    EXPECT_TRUE(scope->validateMenuItem(fluid.get()));
    EXPECT_TRUE(fluid->isChecked());
    QWidget *strip = fluidLayout->connectionsViewController()->view();
    EXPECT_TRUE(strip->isVisible());
    EXPECT_EQ(strip->width(), 50);
    // Between the panes: A ends where the strip begins, B begins where it ends.
    EXPECT_EQ(fluidLayout->textViewControllerA()->view()->geometry().right() + 1, strip->geometry().left());
    EXPECT_EQ(strip->geometry().right() + 1, fluidLayout->textViewControllerB()->view()->geometry().left());
    // Below the inserted line, B's text stands one line lower than A's.
    const double lineHeight = lineTop(fluidA, QStringLiteral("line 3")) - lineTop(fluidA, QStringLiteral("line 2"));
    EXPECT_EQ(lineTop(fluidA, QStringLiteral("line 20")), lineTop(fluidB, QStringLiteral("line 20")));
    EXPECT_EQ(lineTop(fluidB, QStringLiteral("line 40")) - lineTop(fluidA, QStringLiteral("line 40")), lineHeight);
    VLScrollView *scrollA = fluidLayout->textViewControllerA()->scrollView();
    VLScrollView *scrollB = fluidLayout->textViewControllerB()->scrollView();
    scope->changeStepper().navigateSelectNextAction();
    ASSERT_TRUE(spinUntil([&] { return scope->dataController().changeSelectionController().selectionIndex() == 0; }));
    spinUntil([] { return false; }, 300);
    screenImageOfWindow(window).save(screenshotPath(QStringLiteral("layout-fluid.png")));
    // Scrolled into the unchanged text after the insertion, B keeps each line beside A's.
    scrollA->scrollToNewPoint(QPointF(0, lineTop(fluidA, QStringLiteral("line 50"))));
    ASSERT_TRUE(spinUntil([&] { return scrollB->contentView()->boundsOrigin().y() > 0; })) << "B did not follow A";
    EXPECT_EQ(lineTop(fluidA, QStringLiteral("line 60")) - scrollA->contentView()->boundsOrigin().y(),
              lineTop(fluidB, QStringLiteral("line 60")) - scrollB->contentView()->boundsOrigin().y());
    spinUntil([] { return false; }, 300);
    screenImageOfWindow(window).save(screenshotPath(QStringLiteral("layout-fluid-scrolled.png")));

    document->windows().mainWindowController()->performActionSelector("detailViewMenuAction", unified.get());
    auto *layout = qobject_cast<TSUnifiedContainerViewController *>(scope->detailViewController());
    ASSERT_TRUE(layout) << "View > Unified did not show the Unified layout";
    EXPECT_EQ(becameActive.count(), 1);
    EXPECT_EQ(storedTwoFileLayout(), 2);
    VLTextView *pane = layout->textViewWithComparisonIndex(QStringLiteral("Unified"));
    ASSERT_TRUE(pane);
    ASSERT_TRUE(spinUntil([&] { return pane->string().contains(QStringLiteral("changed 10")) && pane->isVisible(); }))
        << "the unified text is not shown";
    // Written when the layout first asked for it, not with the comparison.
    EXPECT_EQ(pane->string(), unifiedLines());
    EXPECT_TRUE(scope->validateMenuItem(unified.get()));
    EXPECT_TRUE(unified->isChecked());
    auto *gutter = layout->unifiedTextViewController()->unifiedLineNumbersView();
    ASSERT_TRUE(gutter);
    EXPECT_TRUE(gutter->isVisible());
    EXPECT_GE(gutter->width(), (gutter->minimumWidth() - 2) * 2);
    EXPECT_EQ(scope->dataController().changeSelectionController().arrangedObjects().size(), 3);

    // Stepping to the first change selects it and scrolls the one pane to it.
    scope->changeStepper().navigateSelectNextAction();
    ASSERT_TRUE(spinUntil([&] { return scope->dataController().changeSelectionController().selectionIndex() == 0; }));
    screenImageOfWindow(window).save(screenshotPath(QStringLiteral("layout-unified.png")));

    // Choosing the layout shown again makes nothing new.
    document->windows().mainWindowController()->performActionSelector("detailViewMenuAction", unified.get());
    EXPECT_EQ(scope->detailViewController(), layout);

    document->windows().mainWindowController()->performActionSelector("detailViewMenuAction", blocks.get());
    ASSERT_TRUE(spinUntil([&] {
        shown = shownComparison(document);
        return shown.layout && shown.paneA()->string().contains(QStringLiteral("line 10"))
            && shown.paneB()->string().contains(QStringLiteral("changed 10"));
    })) << "back to Blocks did not show both texts";
    EXPECT_GE(resignedActive.count(), 2);
    EXPECT_EQ(storedTwoFileLayout(), 0);
    ASSERT_TRUE(spinUntil([&] { return paneBandsOnScreen(window, shown).found(); }))
        << "the change is not tinted in Blocks";

    // The new Blocks layout was made for a finished comparison and then took
    // the scope's font: every row still meets its counterpart, around the
    // changed, the inserted and the removed line alike.
    const struct
    {
        const char *lineA;
        const char *lineB;
    } rows[] = {{"line 9", "line 9"},   {"line 10", "changed 10"}, {"line 29", "line 29"}, {"line 30", "line 30"},
                {"line 40", "line 40"}, {"line 79", "line 79"},    {"line 81", "line 81"}, {"line 120", "line 120"}};
    const auto rowsMeet = [&] {
        for (const auto &row : rows) {
            if (lineTop(shown.paneA(), QString::fromLatin1(row.lineA))
                != lineTop(shown.paneB(), QString::fromLatin1(row.lineB)))
                return false;
        }
        return true;
    };
    spinUntil(rowsMeet);
    for (const auto &row : rows) {
        const double topA = lineTop(shown.paneA(), QString::fromLatin1(row.lineA));
        ASSERT_GE(topA, 0) << row.lineA;
        EXPECT_EQ(topA, lineTop(shown.paneB(), QString::fromLatin1(row.lineB))) << row.lineA << " | " << row.lineB;
    }
    screenImageOfWindow(window).save(screenshotPath(QStringLiteral("layout-blocks-again.png")));
}

TEST_F(TSTextScopeLayoutSwitchScreenTest, EachSwitchByItsKeysShowsTheSelectedChangeAtOnceAndLevelInEveryPane)
{
    // The main menu, whose layout items hold the keys.
    delegate.applicationDidFinishLaunching();
    // 150 lines; B changes lines 20 and 90 and lacks line 120.
    const auto lines = [](bool changed) {
        QByteArray text;
        for (int line = 1; line <= 150; ++line) {
            const QByteArray number = QByteArray::number(line);
            if (!changed)
                text += "line " + number + '\n';
            else if (line == 20 || line == 90)
                text += "changed " + number + '\n';
            else if (line != 120)
                text += "line " + number + '\n';
        }
        return text;
    };
    TSDocument *document = openComparison(lines(false), lines(true));
    ASSERT_TRUE(document);
    TSTextScopeViewController *scope = shownComparison(document).scope;
    QWidget *window = documentWindow(document);
    ASSERT_TRUE(window);
    TSArrayController &changes = scope->dataController().changeSelectionController();
    ASSERT_EQ(changes.arrangedObjects().size(), 3);
    // The change at line 90: well below the first screen.
    changes.setSelectionIndex(1);
    const auto selected = changes.arrangedObjects().at(1).value<TSTextLayoutMarkerPair::Pointer>();
    VLTextView *firstPane = shownComparison(document).paneA();
    const double lineHeight
        = lineTop(firstPane, QStringLiteral("line 3")) - lineTop(firstPane, QStringLiteral("line 2"));
    ASSERT_GT(lineHeight, 0);

    const struct
    {
        const char *keys;
        const char *layout;
    } switches[] = {
        {"ctrl+2", "TSFluidContainerViewController"},  {"ctrl+3", "TSUnifiedContainerViewController"},
        {"ctrl+1", "TSBlocksContainerViewController"}, {"ctrl+3", "TSUnifiedContainerViewController"},
        {"ctrl+2", "TSFluidContainerViewController"},  {"ctrl+1", "TSBlocksContainerViewController"},
    };
    for (const auto &step : switches) {
        SCOPED_TRACE(step.layout);
        window->activateWindow();
        ASSERT_TRUE(spinUntil([&] { return QApplication::activeWindow() == window; }));
        ASSERT_TRUE(pressKeys(QString::fromLatin1(step.keys)));
        TSTextABViewController *layout = nullptr;
        // As soon as the new layout shows its texts, with no wheel turned and no pause.
        ASSERT_TRUE(spinUntil([&] {
            layout = scope->detailViewController();
            if (!layout || qstrcmp(layout->metaObject()->className(), step.layout) != 0)
                return false;
            const QList<TSTextViewController *> panes = layout->textViewControllers();
            return std::all_of(panes.begin(), panes.end(), [](TSTextViewController *pane) {
                return pane->textView() && pane->textView()->isVisible() && pane->textView()->string().size() > 1;
            });
        })) << "no switch to "
            << step.layout;
        EXPECT_EQ(changes.selectionIndex(), 1) << "the switch dropped the selected change";
        // The new layout's change count, made outside the window, reads as the
        // active window's (the inactive look is half as strong).
        QLabel *count = layout->viewOptions().changeStepperViewController()->summaryTextField();
        ASSERT_TRUE(spinUntil([&] { return count->isVisible(); }));
        EXPECT_EQ(QApplication::activeWindow(), window);
        EXPECT_NEAR(count->palette().color(QPalette::WindowText).alphaF(), 0.66, 0.01) << count->text().toStdString();
        const QList<int> tops = windowTopsOfChange(scope, selected);
        ASSERT_FALSE(tops.isEmpty());
        VLTextView *pane = layout->textViewControllers().first()->textView();
        const int paneTop = pane->mapTo(window, QPoint(0, 0)).y();
        const int paneHeight = pane->visibleRect().toRect().height();
        for (const int top : tops) {
            // At the reading position: a quarter of the way down, not merely somewhere in view.
            EXPECT_NEAR(top - paneTop, paneHeight / 4, 2 * lineHeight)
                << "pane top " << paneTop << ", height " << paneHeight;
            EXPECT_NEAR(top, tops.first(), 1) << "not level: " << tops.first() << " and " << top;
        }
    }
}

} // namespace
