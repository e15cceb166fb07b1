/*
 * Opens small comparisons in a window and checks what reaches the panes, the View menu and the
 * text style. Both tests get their document from openComparison and their panes from
 * shownComparison, then wait with spinUntil for the content or the look to arrive. The second test
 * changes the shared user defaults while the comparison is open, and removes those keys at its
 * end.
 */
#include "TextScopeScreenSupport.h"

#include "PLUserDefaults.h"
#include "TSMainMenuIdentifiers.h"
#include "TSMainWindowController.h"
#include "TSTextScopeFontController.h"
#include "TSTextScopeThemeController.h"
#include "VLTextView.h"

#include <QAction>

#include <gtest/gtest.h>

using TSTextScopeComparisonWindowTest = TextScopeWindowTest;

TEST_F(TSTextScopeComparisonWindowTest, TwoTextFilesOpenInTheTextScopeWithTheBlocksLayout)
{
    TSDocument *document = openComparison("one\ntwo\nfour\n", "one\nthree\nfour\n");
    ASSERT_TRUE(document) << "no text scope with the Blocks layout and two panes";
    const ShownComparison shown = shownComparison(document);
    TSTextScopeDataController &data = shown.scope->dataController();
    // Content is awaited in both data controllers first, so a failure here is told apart from text
    // that loaded but was not displayed.
    EXPECT_TRUE(spinUntil(
        [&] { return data.plainTextRepControllerA().hasContent() && data.plainTextRepControllerB().hasContent(); }));
    // Each pane shows its text below the padding line, with the trailing line break after the last line.
    EXPECT_TRUE(spinUntil([&] {
        return shown.layout->textViewControllerA()->textView()->string() == QStringLiteral("\none\ntwo\nfour\n\n")
            && shown.layout->textViewControllerB()->textView()->string() == QStringLiteral("\none\nthree\nfour\n\n");
    })) << "the two texts never reached the panes";
    QWidget *window = document->windows().mainWindowController()->window()->window();
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(shown.layout->view()->isVisibleTo(window));
    // The main menu's View menu gets the scope's layout and text items through the document.
    QStringList viewItems;
    // Titles are gathered in the order the document returns them, so the comparison below checks
    // the order of the items as well as their presence.
    for (QAction *item : document->windows().itemsForMenuWithIdentifier(TSMainMenuViewMenuIdentifier))
        viewItems.append(item->text());
    // Syntax Coloring stands before the item before Wrap Long Lines; the menu sorts the items by tag.
    EXPECT_EQ(viewItems,
              (QStringList{"Blocks", "Fluid", "Unified", "Increase Text Size", "Decrease Text Size", "Syntax Coloring",
                           "Reset Text Size", "Wrap Long Lines", "Show Line Numbers", "Show Invisible Characters",
                           "Collapse Unchanged Lines", "Ignore Whitespace", "Processing"}));
    // The variable's value is the file name for the picture. Without it nothing is saved, and the
    // test result is the same either way.
    if (qEnvironmentVariableIsSet("TS_COMPARISON_SCREENSHOT"))
        window->grab().save(qEnvironmentVariable("TS_COMPARISON_SCREENSHOT"));
}

TEST_F(TSTextScopeComparisonWindowTest, AnOpenComparisonFollowsTheTextStyleAndTheFontSize)
{
    TSDocument *document = openComparison("one\ntwo\n", "one\nthree\n");
    ASSERT_TRUE(document);
    const ShownComparison shown = shownComparison(document);
    VLTextView *pane = shown.layout->textViewControllerA()->textView();
    PLUserDefaults &defaults = PLUserDefaults::standardUserDefaults();
    const QString style = TSTextScopeThemeController::TSTextScopeThemeTextStyleTagUserDefaultsKey;

    // Style 0 is set explicitly so that the pane is known to be light before the switch to 1. The
    // limits 0.8 and 0.3 lie far apart, so one unchanged background cannot pass both waits.
    defaults.setObject(0, style);
    EXPECT_TRUE(spinUntil([&] { return pane->backgroundColor().lightnessF() > 0.8; }));
    defaults.setObject(1, style);
    EXPECT_TRUE(spinUntil([&] { return pane->backgroundColor().lightnessF() < 0.3; }))
        << "white on black never reached the pane";

    TSTextScopeFontController &fonts = TSTextScopeFontController::defaultController();
    // The new size is relative to the current one, so it differs from what the pane shows: 11
    // would become 18. The pane's pixel size is a whole number, hence the rounding in the
    // comparison.
    fonts.setPointSize(fonts.pointSize() + 7);
    EXPECT_TRUE(spinUntil([&] { return pane->font().pixelSize() == qRound(fonts.pointSize()); }))
        << "the new size never reached the pane";

    // The checks after the first write are EXPECTs, so these removals still run when a wait fails
    // and later tests do not inherit the style or the size.
    defaults.removeObjectForKey(style);
    defaults.removeObjectForKey(TSTextScopeFontController::TSTextScopeFontInfoUserDefaultsKey);
}
