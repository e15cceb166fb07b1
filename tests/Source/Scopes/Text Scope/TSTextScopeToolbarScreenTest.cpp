#include "TextScopeScreenSupport.h"

#include "TSChangeStepperToolbarItem.h"
#include "TSTextToolbarChangeStepperViewController.h"
#include "TSTextToolbarViewController.h"
#include "TSToolbarSegmentedControl.h"
#include "TSToolbarSegmentedControlSegment.h"
#include "TSToolbarView.h"

#include <QLabel>

#include <gtest/gtest.h>

namespace {

using TSTextScopeToolbarScreenTest = TextScopeScreenTest;

// Forty lines; B changes lines 10 and 30 and indents line 20 further.
QByteArray toolbarScreenLines(bool changed)
{
    QByteArray text;
    for (int line = 1; line <= 40; ++line) {
        const QByteArray indent = changed && line == 20 ? "        " : "    ";
        text += indent + (changed && (line == 10 || line == 30) ? "changed " : "line ") + QByteArray::number(line) + '\n';
    }
    return text;
}

TEST_F(TSTextScopeToolbarScreenTest, StripStepsNarrowsAndIgnoresWhitespace)
{
    // The documents start out comparing whitespace.
    PLUserDefaults &defaults = PLUserDefaults::standardUserDefaults();
    defaults.setObject(false, QStringLiteral("TSIgnoreWhitespaceUserDefaultsKey"));
    TSDocument *document = openComparison(toolbarScreenLines(false), toolbarScreenLines(true));
    defaults.removeObjectForKey(QStringLiteral("TSIgnoreWhitespaceUserDefaultsKey"));
    ASSERT_TRUE(document);
    const ShownComparison shown = shownComparison(document);
    QWidget *window = documentWindow(document);
    ASSERT_TRUE(window);
    window->resize(1400, 800);
    window->activateWindow();
    TSTextToolbarViewController *toolbar = shown.scope->bottomToolbarController();
    ASSERT_TRUE(toolbar);
    TSToolbarView *strip = toolbar->toolbarView();
    ASSERT_TRUE(spinUntil([&] { return strip->isVisible() && strip->height() > 0; }));
    EXPECT_TRUE(shown.layout->viewOptionsControl()->isVisible());
    EXPECT_TRUE(toolbar->mergeChoiceSegmentedControl()->isVisible());

    TSArrayController &changes = shown.scope->dataController().changeSelectionController();
    ASSERT_EQ(changes.arrangedObjects().size(), 3);
    changes.setSelectionIndex(0);
    TSTextToolbarChangeStepperViewController *stepper = shown.layout->changeStepperViewController();
    ASSERT_TRUE(stepper);
    ASSERT_TRUE(spinUntil([&] { return stepper->summaryTextField()->text() == QStringLiteral("Change 1 of 3"); }));
    TSToolbarSegmentedControl *buttons = stepper->changeSelectionSegmentedControl();
    buttons->_performActionForSegment(buttons->segmentAtIndex(1));
    EXPECT_TRUE(spinUntil([&] { return stepper->summaryTextField()->text() == QStringLiteral("Change 2 of 3"); }))
        << stepper->summaryTextField()->text().toStdString();

    // A narrow strip puts the leading items behind the chevron; the stepper stays. (The
    // window keeps the panes' minimum width, so the strip is narrowed by itself.)
    const int wide = strip->width();
    int width = wide;
    while (width > 100 && !strip->overflowItems().contains(shown.layout->viewOptionsControl())) {
        width -= 20;
        strip->resize(width, strip->height());
    }
    EXPECT_TRUE(strip->overflowItems().contains(shown.layout->viewOptionsControl()));
    EXPECT_TRUE(strip->overflowItems().contains(shown.layout->ignoreWhitespaceControl())) << "inner leading items go first";
    EXPECT_FALSE(strip->overflowItems().contains(shown.layout->changeStepperToolbarItem()));
    EXPECT_TRUE(strip->overflowButtonIsInRow());
    strip->resize(wide, strip->height());
    EXPECT_FALSE(strip->overflowItems().contains(shown.layout->viewOptionsControl()));

    // Ignoring whitespace compares again: the indented line is no change.
    shown.layout->toggleIgnoreWhitespaceAction();
    EXPECT_TRUE(spinUntil([&] { return changes.arrangedObjects().size() == 2; }));
    EXPECT_TRUE(spinUntil([&] { return stepper->summaryTextField()->text().endsWith(QStringLiteral(" of 2")); }))
        << stepper->summaryTextField()->text().toStdString();
}

} // namespace
