/*
 * Checks which defaults the settings controller registers at launch and in what form the store
 * hands them back. The single test starts with nothing registered, calls initDefaults on the
 * shared controller, compares the registered names with a fixed list and then reads several
 * entries straight from PLUserDefaults. It ends with a key outside the list, which becomes
 * registered when its TSLPreferences accessor is used. The store is one object for the whole
 * process, so an accessor called before the comparison could add its own key to it.
 */
#include "TSLPreferenceKeys.h"
#include "TSLPreferences.h"
#include "TSLSettingsController.h"

#include <gtest/gtest.h>

namespace {

// Runs in a program of its own: nothing else has made a key before it.
TEST(TSLLaunchRegistrationTest, RegistersExactlyTheLaunchKeys)
{
    PLUserDefaults &defaults = PLUserDefaults::standardUserDefaults();
    // An assertion rather than an expectation: with a key already registered, the exact comparison
    // below would no longer tell what initDefaults does.
    ASSERT_TRUE(defaults.registeredDefaults().isEmpty());

    TSLSettingsController::sharedController().initDefaults();

    QStringList expected = {"VLTextViewLineWrapsUserDefaultsKey",
                            "TSShowLineNumbersUserDefaultsKey",
                            "TSTextScopeFoldUnchangedUserDefaultsKey",
                            "TSHighlightSyntaxUserDefaultsKey",
                            "TSIgnoreWhitespaceUserDefaultsKey",
                            "ImageScopeBackgroundRendering",
                            "ImageScopeBackgroundGrayValueKey",
                            "ImageScopeBackgroundLightValue",
                            "ImageScopeBackgroundDarkValue",
                            "TSImageScopeAutoShowNavigator",
                            "TSImageScopeAutoShowPixelInspector",
                            "TSImageScopeAutomaticAlignmentEnabled",
                            "TSImageScopeTransparencyRendition",
                            "TSImageScopeTransparencyCheckerSize",
                            "TSImageScopeTransparencySolidColor",
                            "TSImageScopeTransparencyPrimaryCheckerColor",
                            "TSImageScopeTransparencyPrimaryLightCheckerColor",
                            "TSImageScopeTransparencyPrimaryDarkCheckerColor",
                            "TSImageScopeDifferenceMaskSameHighlightColor",
                            "TSImageScopeDifferenceMaskDifferenceHighlightColor",
                            "TSImageScopeDifferenceMaskType",
                            "TSImageScopeDrawOutlinesForDifferentImageSize",
                            "TSLInterpretSVGAsImage",
                            "TSPlainTextRepLargeFileThreshold",
                            "TSTextScopeFoldUnchangedNumberOfContextLinesUserDefaultsKey",
                            "TSTextScopeInitiallyShowsPlainText",
                            "TSTextScopeDiffingSelectedAlgorithm",
                            "TSTextScopeDiffingReportsInterim",
                            "TSTextScopeDiffingTimeout"};
    // Both lists are sorted because only membership matters. A missing name and an extra one both
    // fail the comparison, so a new launch key must also be added to the list above.
    expected.sort();
    QStringList registered = defaults.registeredDefaults().keys();
    registered.sort();
    EXPECT_EQ(registered, expected);

    // The readers that ask the store directly see the launch defaults in stored form.
    EXPECT_EQ(defaults.integerForKey(QStringLiteral("TSTextScopeDiffingTimeout")), 60);
    // The colour sits in the store in its archived form, so the raw object is compared with what
    // PLArchivedColorText makes of white, not with a QColor.
    EXPECT_EQ(defaults.objectForKey(QStringLiteral("TSImageScopeTransparencySolidColor")),
              QVariant(PLArchivedColorText(Qt::white)));
    EXPECT_EQ(defaults.stringForKey(QStringLiteral("TSTextScopeDiffingSelectedAlgorithm")),
              QStringLiteral("adjustedLegacy"));
    EXPECT_EQ(defaults.integerForKey(QStringLiteral("TSPlainTextRepLargeFileThreshold")), 250000);
    EXPECT_EQ(defaults.objectForKey(QStringLiteral("TSImageScopeTransparencyCheckerSize")), QVariant(qint64(2)));
    EXPECT_DOUBLE_EQ(defaults.doubleForKey(QStringLiteral("ImageScopeBackgroundGrayValueKey")), 0.5);
    // The Develop pane's "Initially show plain text" starts unticked.
    EXPECT_EQ(defaults.registeredDefaults().value(QStringLiteral("TSTextScopeInitiallyShowsPlainText")),
              QVariant(false));

    // A key outside the launch set is registered only once its reader makes it.
    EXPECT_FALSE(defaults.objectForKey(KeepWelcomeWindowOpenKey).isValid());
    // Calling the accessor makes the key and thereby registers its default, which is why the
    // lookup just above had to come first and still found an invalid QVariant.
    EXPECT_FALSE(TSLPreferences::KeepWelcomeWindowOpen().value());
    EXPECT_TRUE(defaults.registeredDefaults().contains(KeepWelcomeWindowOpenKey));
    // Registering a default does not store a value, so a choice that was really saved can still be
    // told from a fallback.
    EXPECT_FALSE(defaults.hasStoredValueForKey(KeepWelcomeWindowOpenKey));
}

} // namespace
