/*
 * Checks how stored settings values turn into enumeration cases and back. Integer enumerations run
 * through tables of raw number and expected result, which one templated helper reads; the window
 * tabbing mode has a table of its own because its raw values are strings. Each accepted value is
 * also written back, so a conversion that takes a number but yields a different case fails.
 */
#include "TSLSettingsEnumerations.h"

#include <gtest/gtest.h>

namespace {

// Every stored raw value with the case it reads as (none: -100), for every
// integer enumeration; the raw values are a stored format.
struct RawRow
{
    const char *name;
    qint64 raw;
    qint64 expected; // the case's raw value, or kNone
};
// Differs from every raw value in the tables, including the -1 that is a real case of
// SidebarIconSize, so "no case" cannot be mistaken for one.
constexpr qint64 kNone = -100;

template <typename E> void checkRows(std::initializer_list<std::pair<qint64, qint64>> rows, const char *name)
{
    for (const auto &[raw, expected] : rows) {
        SCOPED_TRACE(std::string(name) + " raw " + std::to_string(raw));
        const std::optional<E> value = TSLSettingsEnumFromRawValue<E>(raw);
        if (expected == kNone) {
            EXPECT_FALSE(value.has_value());
            continue;
        }
        // A failed ASSERT returns from this helper only: the remaining rows of this enumeration
        // are skipped, and the caller goes on to the next. Without it the next line would
        // dereference an empty optional.
        ASSERT_TRUE(value.has_value());
        EXPECT_EQ(rawValue(*value), expected);
    }
}

TEST(TSLSettingsEnumerationsTest, IntegerRawValuesInBothDirections)
{
    checkRows<AppearanceOverride>({{0, 0}, {1, 1}, {2, 2}, {3, kNone}, {-1, kNone}}, "AppearanceOverride");
    checkRows<FileShelfBehavior>({{0, 0}, {1, 1}, {2, 2}, {3, kNone}, {-1, kNone}}, "FileShelfBehavior");
    checkRows<SidebarViewMode>({{0, 0}, {1, 1}, {2, kNone}, {-1, kNone}}, "SidebarViewMode");
    // Here -1 is a case and 0 is not, so the row for 0 checks the gap between -1 and 1.
    checkRows<SidebarIconSize>({{-1, -1}, {0, kNone}, {1, 1}, {2, 2}, {3, 3}, {4, kNone}}, "SidebarIconSize");
    checkRows<TextScopeThemeTextStyleTag>({{0, 0}, {1, 1}, {2, 2}, {3, kNone}, {-1, kNone}}, "TextStyleTag");
    checkRows<ImageScopeBackgroundRendering>({{0, 0}, {1, 1}, {2, kNone}, {-1, kNone}}, "BackgroundRendering");
    checkRows<ImageScopeZoomBehavior>({{0, 0}, {1, 1}, {2, 2}, {3, kNone}, {-1, kNone}}, "ZoomBehavior");
    checkRows<ImageScopeRenderTransparency>({{0, 0}, {1, 1}, {2, kNone}, {-1, kNone}}, "RenderTransparency");
    checkRows<ImageScopeCheckerPatternSize>({{0, 0}, {1, 1}, {2, 2}, {3, kNone}, {-1, kNone}}, "CheckerPatternSize");
    checkRows<ImageScopeDifferenceMaskType>({{0, 0}, {1, 1}, {2, kNone}, {-1, kNone}}, "DifferenceMaskType");
    // The raw values are 16 and 32 rather than consecutive numbers, so 0, 1 and the 24 between
    // them read as none.
    checkRows<FolderScopeDisplayIconSize>({{16, 16}, {32, 32}, {0, kNone}, {1, kNone}, {24, kNone}},
                                          "FolderScopeDisplayIconSize");
}

// The tables compare numbers only, so two cases that swapped their numbers would still pass there.
// These lines tie names to numbers.
TEST(TSLSettingsEnumerationsTest, NamedCasesHaveTheStoredNumbers)
{
    EXPECT_EQ(rawValue(SidebarIconSize::system), -1);
    EXPECT_EQ(rawValue(SidebarIconSize::large), 3);
    EXPECT_EQ(rawValue(TextScopeThemeTextStyleTag::followAppearance), 2);
    EXPECT_EQ(rawValue(ImageScopeZoomBehavior::adaptive), 1);
    EXPECT_EQ(rawValue(ImageScopeDifferenceMaskType::proportional), 1);
    EXPECT_EQ(rawValue(FolderScopeDisplayIconSize::small), 16);
}

TEST(TSLSettingsEnumerationsTest, WindowTabbingModeUsesStrings)
{
    // Matching is case-sensitive: "manual" is a case, "Manual" is none.
    const std::pair<QString, std::optional<WindowTabbingMode>> rows[] = {
        {QString(), WindowTabbingMode::system},
        {QStringLiteral("manual"), WindowTabbingMode::manual},
        {QStringLiteral("always"), WindowTabbingMode::always},
        {QStringLiteral("fullscreen"), WindowTabbingMode::fullscreen},
        {QStringLiteral("Manual"), std::nullopt},
        {QStringLiteral("never"), std::nullopt},
    };
    for (const auto &[raw, expected] : rows) {
        SCOPED_TRACE(raw.toStdString());
        EXPECT_EQ(TSLSettingsEnumFromRawValue<WindowTabbingMode>(raw), expected);
        if (expected) {
            EXPECT_EQ(rawValue(*expected), raw);
        }
    }
    EXPECT_TRUE(rawValue(WindowTabbingMode::system).isEmpty());
}

TEST(TSLSettingsEnumerationsTest, TextStyleNamesOfTheSettingsSummary)
{
    EXPECT_EQ(TSLAnalyticsName(TextScopeThemeTextStyleTag::light), QStringLiteral("Light"));
    EXPECT_EQ(TSLAnalyticsName(TextScopeThemeTextStyleTag::dark), QStringLiteral("Dark"));
    EXPECT_EQ(TSLAnalyticsName(TextScopeThemeTextStyleTag::followAppearance), QStringLiteral("App"));
}

} // namespace
