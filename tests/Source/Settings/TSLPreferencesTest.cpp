/*
 * Checks how typed preference keys translate between raw stored values and C++ types, and how hex
 * text becomes a colour. The fixture tests write raw values to the shared PLUserDefaults store and
 * read them through TSLPreferences accessors, or set a typed value and look at the raw entry. The
 * store outlives each test, so the fixture removes the written keys afterwards. The
 * colorFromHexText test uses no store.
 */
#include "TSLPreferences.h"
#include "TSLPreferenceKeys.h"
#include "colorFromHexText.h"

#include <gtest/gtest.h>

namespace {

class TSLPreferencesTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        // Runs after each test of the fixture, whichever keys that test used. A test that writes
        // another key must add it here, or its value stays behind for later tests.
        for (const QString &key : {TSLSidebarIconSizeModeKey, ImageScopeZoomBehaviorKey, AppleWindowTabbingModeKey,
                                   NSRecentDocumentsLimitKey, TSFolderScopeDisplayTextSizeKey})
            defaults().removeObjectForKey(key);
    }
    static PLUserDefaults &defaults() { return PLUserDefaults::standardUserDefaults(); }
};

TEST_F(TSLPreferencesTest, EnumerationValuesOutsideTheTableReadAsTheDefault)
{
    struct Row
    {
        QVariant stored;
        SidebarIconSize expected;
    };
    // The text "2" reads like the number 2, as medium. The 9 lies outside the table and falls back
    // to system, the same result as a stored 0.
    for (const Row &row : {Row{0, SidebarIconSize::system}, Row{3, SidebarIconSize::large},
                           Row{QStringLiteral("2"), SidebarIconSize::medium}, Row{9, SidebarIconSize::system}}) {
        SCOPED_TRACE(row.stored.toString().toStdString());
        defaults().setObject(row.stored, TSLSidebarIconSizeModeKey);
        EXPECT_EQ(TSLPreferences::TSLSidebarIconSizeMode().value(), row.expected);
    }
    defaults().setObject(7, ImageScopeZoomBehaviorKey);
    EXPECT_EQ(TSLPreferences::ImageScopeZoomBehavior().value(), ImageScopeZoomBehavior::adaptive);
    defaults().setObject(2, ImageScopeZoomBehaviorKey);
    EXPECT_EQ(TSLPreferences::ImageScopeZoomBehavior().value(), ImageScopeZoomBehavior::zoomToFit);
}

TEST_F(TSLPreferencesTest, TheDifferenceColourDefaultIsStoredExactly)
{
    // The accessor is called before the registered defaults are read, because making the key is
    // what registers its default.
    const auto &key = TSLPreferences::TSImageScopeDifferenceMaskDifferenceHighlightColor();
    const QVariant registered = defaults().registeredDefaults().value(key.name());
    const auto color = PLColorFromArchivedText(registered);
    ASSERT_TRUE(color.has_value());
    // rgba64 compares 16-bit channels: 249/255 becomes 249 * 257 = 63993, so precision lost in the
    // archived text would show up here.
    EXPECT_EQ(color->rgba64(), QColor::fromRgbF(0.0f, 249 / 255.0f, 0.0f, 1.0f).rgba64());
    EXPECT_EQ(key.value(), QColor(0, 249, 0));
}

TEST_F(TSLPreferencesTest, OptionalKeysAreNeverRegistered)
{
    const auto &tabbing = TSLPreferences::AppleWindowTabbingMode();
    const auto &recents = TSLPreferences::NSRecentDocumentsLimit();
    // Both accessors have already run, yet neither name is registered; with nothing stored either,
    // value() is an empty optional instead of a default.
    EXPECT_FALSE(defaults().registeredDefaults().contains(tabbing.name()));
    EXPECT_FALSE(defaults().registeredDefaults().contains(recents.name()));
    EXPECT_FALSE(tabbing.value().has_value());
    EXPECT_FALSE(recents.value().has_value());
    tabbing.setValue(WindowTabbingMode::fullscreen);
    EXPECT_EQ(defaults().stringForKey(AppleWindowTabbingModeKey), QStringLiteral("fullscreen"));
    // Setting nullopt removes the entry instead of storing an empty value.
    tabbing.setValue(std::nullopt);
    EXPECT_FALSE(defaults().hasStoredValueForKey(AppleWindowTabbingModeKey));
}

// The folder comparison registers the text size as 13.0; both forms read as 13.
TEST_F(TSLPreferencesTest, AWholeNumberStoredAsARealStillReads)
{
    defaults().setObject(13.0, TSFolderScopeDisplayTextSizeKey);
    EXPECT_EQ(TSLPreferences::TSFolderScopeDisplayTextSize().value(), 13);
}

TEST(colorFromHexTextTest, SixHexDigitsOrGrey)
{
    const QColor grey = QColor::fromRgbF(0.5f, 0.5f, 0.5f, 1.0f);
    // One leading # and surrounding whitespace are accepted; three or eight digits, a second # and
    // non-hex letters give grey. In "+12345" the sign counts as one of the six characters and the
    // rest reads as 0x012345, hence the channels 01, 23 and 45.
    const std::pair<QString, QColor> rows[] = {
        {QStringLiteral("#00f900"), QColor(0, 249, 0)},
        {QStringLiteral("  F1F1F1\n"), QColor(241, 241, 241)},
        {QStringLiteral("191919"), QColor(25, 25, 25)},
        {QStringLiteral("##191919"), grey},
        {QStringLiteral("#fff"), grey},
        {QStringLiteral("#ff8000cc"), grey},
        {QStringLiteral("#ggg000"), grey},
        {QStringLiteral("+12345"), QColor(0x01, 0x23, 0x45)},
        {QString(), grey},
    };
    for (const auto &[text, expected] : rows) {
        SCOPED_TRACE(text.toStdString());
        // At 16 bits the grey of 0.5 is 32768, while an 8-bit 128 would be 32896, so the two are
        // not interchangeable here.
        EXPECT_EQ(colorFromHexText(text).rgba64(), expected.rgba64());
    }
}

} // namespace
