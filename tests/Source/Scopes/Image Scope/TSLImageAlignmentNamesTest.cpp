/*
 * Checks the words and pictures that stand for an image alignment. An anchor from 0 to 8 has a
 * name, a symbol, a picture and a cell in a three by three grid. The summary uses the anchor's
 * name when the anchor can be adjusted and the name of the mode otherwise, and adds a note about
 * automatic alignment where one applies.
 */
#include "PLUserDefaults.h"
#include "TSLImageAlignmentEnumerations.h"
#include "TSLImageAlignmentSummary.h"
#include "TSLImageCellAdditions.h"
#include "TSLPreferences.h"

#include <gtest/gtest.h>

TEST(TSLImageCellAdditions, NamesEveryAnchorAndUnknownBeyond)
{
    // The index is the anchor value, so the order is part of the check: 2 is Top Left and 8 is
    // Left.
    const char *names[]
        = {"Center", "Top", "Top Left", "Top Right", "Right", "Bottom", "Bottom Left", "Bottom Right", "Left"};
    for (quint64 anchor = 0; anchor < 9; ++anchor)
        EXPECT_EQ(TSLDisplayNameForImageAlignment(anchor), QString::fromLatin1(names[anchor]));
    EXPECT_EQ(TSLDisplayNameForImageAlignment(9), QStringLiteral("Unknown"));
    EXPECT_EQ(TSLSymbolNameForImageAlignment(2), QStringLiteral("square.grid.3x3.topleft.filled"));
    EXPECT_EQ(TSLSymbolNameForImageAlignment(8), QStringLiteral("square.grid.3x3.middleleft.filled"));
}

TEST(TSLImageCellAdditions, GridRowsRunFromTheTopWithLeftAndRightSwapped)
{
    // Cell (1, 0) gives 8, named Left above, and cell (1, 2) gives 4, named Right.
    const quint64 grid[3][3] = {{2, 1, 3}, {8, 0, 4}, {6, 5, 7}};
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
            EXPECT_EQ(TSLImageAlignmentForGridCell(row, column), grid[row][column]) << row << "," << column;
    // A cell outside the grid gives 0, the same as the centre cell, so a caller cannot tell the
    // two apart.
    EXPECT_EQ(TSLImageAlignmentForGridCell(3, 0), 0u);
    EXPECT_EQ(TSLImageAlignmentForGridCell(0, -1), 0u);
}

TEST(TSLImageCellAdditions, EveryAnchorHasItsOwnPicture)
{
    for (quint64 anchor = 0; anchor < 9; ++anchor)
        EXPECT_FALSE(TSLImageForImageAlignment(anchor).isNull()) << anchor;
}

TEST(TSLImageAlignmentSummary, NamesTheEffectiveAlignment)
{
    struct Row
    {
        quint64 effective;
        quint64 requested;
        bool adjustable;
        quint64 anchor;
        bool automatic;
        const char *summary;
        const char *symbol;
    };
    // "(Automatic)" appears where the effective mode differs from the requested one: 1 against 0
    // with adjustable anchor 4 gives "Right (Automatic)". The anchor counts only when adjustable,
    // so anchor 2 still gives "Overlay" in the fifth row. With the automatic setting off, the note
    // says so instead.
    const Row rows[] = {
        {3, 3, false, 0, true, "Perspective", "perspective"},
        {2, 0, false, 0, true, "Offset (Automatic)", "square.resize"},
        {2, 2, false, 0, true, "Offset", "square.resize"},
        {1, 1, true, 2, true, "Top Left", "square.grid.3x3.topleft.filled"},
        {1, 1, false, 2, true, "Overlay", "squareshape.split.2x2.dotted.inside"},
        {1, 1, false, 0, false, "Overlay (Automatic Disabled)", "squareshape.split.2x2.dotted.inside"},
        {1, 0, true, 4, true, "Right (Automatic)", "square.grid.3x3.middleright.filled"},
        {0, 0, false, 0, true, "N/A", "questionmark.square"},
        {0, 1, false, 0, true, "N/A (Automatic)", "questionmark.square"},
        {3, 3, false, 0, false, "Perspective (Automatic Disabled)", "perspective"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.summary);
        EXPECT_EQ(
            TSLImageAlignmentSummary::summary(row.effective, row.requested, row.adjustable, row.anchor, row.automatic),
            QString::fromUtf8(row.summary));
        // The symbol takes neither the requested mode nor the setting, so the notes change only
        // the words.
        EXPECT_EQ(TSLImageAlignmentSummary::symbolName(row.effective, row.adjustable, row.anchor),
                  QString::fromLatin1(row.symbol));
    }
}

TEST(TSLImageAlignmentSummary, ReadsThePreferenceAtEachCall)
{
    const auto &key = TSLPreferences::TSImageScopeAutomaticAlignmentEnabled();
    // Off and then on within one test, so a value remembered from the first read would fail the
    // second check.
    key.setValue(false);
    EXPECT_FALSE(TSLImageAlignmentSummary::automaticAlignmentEnabled());
    key.setValue(true);
    EXPECT_TRUE(TSLImageAlignmentSummary::automaticAlignmentEnabled());
    // EXPECT does not leave the test, so this runs even after a failed check and the stored value
    // does not reach later tests.
    PLUserDefaults::standardUserDefaults().removeObjectForKey(key.name());
}
