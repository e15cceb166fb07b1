/*
 * Checks how an origin number is turned into a name and an icon, by running two test bodies over
 * tables of rows. Each row pairs an input with the expected answer, so a new case needs a new row
 * and no new code. The icon test takes its expected description from the name lookup, so it relies
 * on the names that the first table pins down.
 */
#include "TSOrigin.h"

#include <gtest/gtest.h>

struct OriginNameRow
{
    TSOriginValue origin;
    const char *name;
};

class TSOriginNameTest : public testing::TestWithParam<OriginNameRow>
{
};

TEST_P(TSOriginNameTest, NamesTheOrigin)
{
    EXPECT_EQ(TSOrigin::nameForOrigin(GetParam().origin), QString::fromUtf8(GetParam().name));
}

// The values -2 and 24 at the two ends give "N/A", while -1 has a name of its own. 18 and 20 share
// one name, so a name cannot always be turned back into one origin.
INSTANTIATE_TEST_SUITE_P(Table, TSOriginNameTest,
                         testing::Values(OriginNameRow{-2, "N/A"}, OriginNameRow{-1, "Unknown"},
                                         OriginNameRow{0, "File Open"}, OriginNameRow{2, "Open Recent"},
                                         OriginNameRow{3, "tsdiff"}, OriginNameRow{6, "Clipboard"},
                                         OriginNameRow{12, "Raycast"}, OriginNameRow{16, "Saved Temporary File"},
                                         OriginNameRow{18, "Merge from Comparison"},
                                         OriginNameRow{20, "Merge from Comparison"}, OriginNameRow{21, "URL scheme"},
                                         OriginNameRow{23, "Other"}, OriginNameRow{24, "N/A"}));

struct OriginIconRow
{
    TSOriginValue origin;
    // Its effect depends on the origin: 3 gains the suffix ".fill", while 8 answers with a
    // different symbol altogether.
    bool filled;
    // Empty when the origin has no icon.
    const char *symbol;
    // Not compared in rows without a symbol, since the test returns before it gets there.
    bool isSystemSymbol;
};

class TSOriginIconTest : public testing::TestWithParam<OriginIconRow>
{
};

TEST_P(TSOriginIconTest, GivesTheSymbol)
{
    const OriginIconRow row = GetParam();
    const std::optional<TSOriginIcon> icon = TSOrigin::iconForOrigin(row.origin, row.filled);
    // Ends the test here for rows without an icon, as there is nothing to read from the empty
    // optional.
    if (!*row.symbol) {
        EXPECT_FALSE(icon.has_value());
        return;
    }
    ASSERT_TRUE(icon.has_value());
    EXPECT_EQ(icon->symbolName, QString::fromLatin1(row.symbol));
    EXPECT_EQ(icon->isSystemSymbol, row.isSystemSymbol);
    EXPECT_EQ(icon->accessibilityDescription, TSOrigin::nameForOrigin(row.origin));
}

INSTANTIATE_TEST_SUITE_P(Table, TSOriginIconTest,
                         testing::Values(OriginIconRow{3, false, "apple.terminal", true},
                                         OriginIconRow{3, true, "apple.terminal.fill", true},
                                         OriginIconRow{7, true, "Application/integration", false},
                                         OriginIconRow{8, false, "Application/logo.tessellarium", false},
                                         OriginIconRow{8, true, "Document/source.lantern.fill", false},
                                         OriginIconRow{4, false, "", true},
                                         OriginIconRow{22, true, "hammer.fill", true},
                                         OriginIconRow{-1, false, "", true}, OriginIconRow{99, true, "", true}));
