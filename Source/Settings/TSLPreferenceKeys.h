/*
 * Pairs the names of stored settings with the values to use while nothing is stored, grouped by
 * settings pane. A pair shares a stem, ending in Key for the string and Default for the value;
 * TSLPreferences.cpp joins the two into one typed key object, and code that reads a string
 * directly has to apply the same default itself. A few keys have no Default here, and
 * TSLPreferences.cpp supplies one, such as std::nullopt or an empty list. Enumerations, numbers
 * and Booleans are constexpr, while strings and colour texts are inline const QString objects.
 */
#pragma once

#include "TSLSettingsEnumerations.h"

#include <QString>

// The string keys of the settings that the settings window edits, and their
// defaults, as the rest of the program reads them from the standard user
// defaults. Keys that other parts of the program own are declared with their
// owners: VLTextViewLineWrapsUserDefaultsKey (VLTextViewKeys.h),
// TSFileSystemItemRepScanHiddenFilesKey and
// TSFileSystemItemRepScanIgnoredFileNamesKey (TSFileSystemItemRep.h),
// TSFolderScopeHashLargeFileLimitKey (TSFileHashCache.h),
// TSLSyntaxHighlighterThemeProvider::TSLTextScopeHighlightThemeNameKey,
// TSPlainTextRepLargeFileThresholdDefaultsKey (TSPlainTextRep.h) and the
// Files pane's type settings (TSResourceTypeKeys.h). Colour
// defaults are hexadecimal texts for colorFromHexText(). The key strings are a
// stored format.

// General pane
inline const QString AppearanceOverrideKey = QStringLiteral("AppearanceOverride");
inline constexpr AppearanceOverride AppearanceOverrideDefault = AppearanceOverride::followSystem;
inline const QString OverrideWindowTabbingKey = QStringLiteral("OverrideWindowTabbing");
inline constexpr bool OverrideWindowTabbingDefault = false;
// AppKit's own name for the system's window tabbing preference, so its spelling is not the
// program's to change. It has no Default here because the typed key is optional, and an absent
// value means that no mode was chosen.
inline const QString AppleWindowTabbingModeKey = QStringLiteral("AppleWindowTabbingMode");
inline const QString KeepWelcomeWindowOpenKey = QStringLiteral("KeepWelcomeWindowOpen");
inline constexpr bool KeepWelcomeWindowOpenDefault = false;

// Git pane
inline const QString DisableGitRepositoriesKey = QStringLiteral("DisableGitRepositories");
// Worded in the negative, so false is the state in which nothing is disabled. A control bound with
// inverted = true shows this default as on, since false != true.
inline constexpr bool DisableGitRepositoriesDefault = false;
inline const QString TSLFileHistoryShowSidebarKey = QStringLiteral("TSLFileHistoryShowSidebar");
// True, while a plain Boolean read of a missing entry gives the opposite (QVariant().toBool() is
// false), so a direct reader must not leave this default out.
inline constexpr bool TSLFileHistoryShowSidebarDefault = true;
inline const QString TSLFileHistoryAutoCompareKey = QStringLiteral("TSLFileHistoryAutoCompare");
inline constexpr bool TSLFileHistoryAutoCompareDefault = false;
inline const QString TSLSidebarViewModeKey = QStringLiteral("TSLSidebarViewMode");
// bindEnumComboBox() turns an enumerator into its integer and back, so the items of a pop-up for
// this key have to carry the integers of SidebarViewMode.
inline constexpr SidebarViewMode TSLSidebarViewModeDefault = SidebarViewMode::flatList;
inline const QString TSLSidebarIconSizeModeKey = QStringLiteral("TSLSidebarIconSizeMode");
// The enumeration has a system value of its own, so this key needs no optional type, unlike
// AppleWindowTabbingModeKey.
inline constexpr SidebarIconSize TSLSidebarIconSizeModeDefault = SidebarIconSize::system;

// Text pane
inline const QString TSTextScopeThemeTextStyleTagUserDefaultsKey
    = QStringLiteral("TSTextScopeThemeTextStyleTagUserDefaultsKey");
// The one style that textViewsDrawWhiteOnBlack() cannot answer from the setting alone; it then
// asks isDark().
inline constexpr TextScopeThemeTextStyleTag TSTextScopeThemeTextStyleTagUserDefaultsDefault
    = TextScopeThemeTextStyleTag::followAppearance;
// The stored text ends in UserDefaultsKey, as the C++ name does, while AppearanceOverrideKey and
// others store theirs without the Key ending. Both forms are stored names, so making them uniform
// would leave saved values unread.
inline const QString TSHighlightSyntaxUserDefaultsKey = QStringLiteral("TSHighlightSyntaxUserDefaultsKey");
inline constexpr bool TSHighlightSyntaxUserDefaultsDefault = true;
inline const QString TSShowLineNumbersUserDefaultsKey = QStringLiteral("TSShowLineNumbersUserDefaultsKey");
inline constexpr bool TSShowLineNumbersUserDefaultsDefault = true;
inline const QString TSHideAllInvisiblesUserDefaultsKey = QStringLiteral("TSHideAllInvisiblesUserDefaultsKey");
inline constexpr bool TSHideAllInvisiblesUserDefaultsDefault = false;
// This string has DefaultsKey where its neighbours have UserDefaultsKey; the difference is part of
// the stored name.
inline const QString TSShowInvisiblesInChangesOnlyDefaultsKey
    = QStringLiteral("TSShowInvisiblesInChangesOnlyDefaultsKey");
inline constexpr bool TSShowInvisiblesInChangesOnlyDefaultsDefault = true;
inline const QString TSTextScopeFoldUnchangedUserDefaultsKey
    = QStringLiteral("TSTextScopeFoldUnchangedUserDefaultsKey");
inline constexpr bool TSTextScopeFoldUnchangedUserDefaultsDefault = false;
inline const QString TSIgnoreWhitespaceUserDefaultsKey = QStringLiteral("TSIgnoreWhitespaceUserDefaultsKey");
inline constexpr bool TSIgnoreWhitespaceUserDefaultsDefault = true;
// Here the stored text drops the Key ending, although the other strings of the Text pane group
// keep it.
inline const QString TSTextScopePrefersNormalizedTextKey = QStringLiteral("TSTextScopePrefersNormalizedText");
inline constexpr bool TSTextScopePrefersNormalizedTextDefault = true;

// Images pane
inline const QString ImageScopeBackgroundRenderingKey = QStringLiteral("ImageScopeBackgroundRendering");
inline constexpr ImageScopeBackgroundRendering ImageScopeBackgroundRenderingDefault
    = ImageScopeBackgroundRendering::followAppearance;
inline const QString ImageScopeBackgroundLightValueKey = QStringLiteral("ImageScopeBackgroundLightValue");
// Equal red, green and blue parts make a neutral grey: f1 is 241 of 255. The dark counterpart
// below uses 19, which is 25.
inline const QString ImageScopeBackgroundLightValueDefault = QStringLiteral("#f1f1f1");
inline const QString ImageScopeBackgroundDarkValueKey = QStringLiteral("ImageScopeBackgroundDarkValue");
inline const QString ImageScopeBackgroundDarkValueDefault = QStringLiteral("#191919");
// Unlike the light and dark strings above, this stored text includes the Key ending.
inline const QString ImageScopeBackgroundGrayValueKey = QStringLiteral("ImageScopeBackgroundGrayValueKey");
// A number and not a hexadecimal text, so this background value does not go through
// colorFromHexText().
inline constexpr double ImageScopeBackgroundGrayValueDefault = 0.5;
inline const QString ImageScopeZoomBehaviorKey = QStringLiteral("ImageScopeZoomBehavior");
inline constexpr ImageScopeZoomBehavior ImageScopeZoomBehaviorDefault = ImageScopeZoomBehavior::adaptive;
inline const QString TSImageScopeAutoShowNavigatorKey = QStringLiteral("TSImageScopeAutoShowNavigator");
inline constexpr bool TSImageScopeAutoShowNavigatorDefault = true;
inline const QString TSImageScopeAutoShowPixelInspectorKey = QStringLiteral("TSImageScopeAutoShowPixelInspector");
inline constexpr bool TSImageScopeAutoShowPixelInspectorDefault = true;
inline const QString TSImageScopeAutomaticAlignmentEnabledKey = QStringLiteral("TSImageScopeAutomaticAlignmentEnabled");
inline constexpr bool TSImageScopeAutomaticAlignmentEnabledDefault = true;
inline const QString TSImageScopeTransparencyRenditionKey = QStringLiteral("TSImageScopeTransparencyRendition");
inline constexpr ImageScopeRenderTransparency TSImageScopeTransparencyRenditionDefault
    = ImageScopeRenderTransparency::checkerPattern;
inline const QString TSImageScopeTransparencyCheckerSizeKey = QStringLiteral("TSImageScopeTransparencyCheckerSize");
inline constexpr ImageScopeCheckerPatternSize TSImageScopeTransparencyCheckerSizeDefault
    = ImageScopeCheckerPatternSize::large;
// The primary checker colour exists three times, as a general, a light and a dark one, each under
// its own key. The dark default #333333 has parts of 51, while the other two are white.
inline const QString TSImageScopeTransparencyPrimaryCheckerColorKey
    = QStringLiteral("TSImageScopeTransparencyPrimaryCheckerColor");
inline const QString TSImageScopeTransparencyPrimaryCheckerColorDefault = QStringLiteral("#ffffff");
inline const QString TSImageScopeTransparencyPrimaryLightCheckerColorKey
    = QStringLiteral("TSImageScopeTransparencyPrimaryLightCheckerColor");
inline const QString TSImageScopeTransparencyPrimaryLightCheckerColorDefault = QStringLiteral("#ffffff");
inline const QString TSImageScopeTransparencyPrimaryDarkCheckerColorKey
    = QStringLiteral("TSImageScopeTransparencyPrimaryDarkCheckerColor");
inline const QString TSImageScopeTransparencyPrimaryDarkCheckerColorDefault = QStringLiteral("#333333");
inline const QString TSImageScopeTransparencySolidColorKey = QStringLiteral("TSImageScopeTransparencySolidColor");
inline const QString TSImageScopeTransparencySolidColorDefault = QStringLiteral("#ffffff");
inline const QString TSImageScopeDifferenceMaskTypeKey = QStringLiteral("TSImageScopeDifferenceMaskType");
inline constexpr ImageScopeDifferenceMaskType TSImageScopeDifferenceMaskTypeDefault
    = ImageScopeDifferenceMaskType::proportional;
inline const QString TSImageScopeDifferenceMaskSameHighlightColorKey
    = QStringLiteral("TSImageScopeDifferenceMaskSameHighlightColor");
// Black, all three parts being 0, against the #00f900 of the next pair, whose green part is 249 of
// 255.
inline const QString TSImageScopeDifferenceMaskSameHighlightColorDefault = QStringLiteral("#000000");
inline const QString TSImageScopeDifferenceMaskDifferenceHighlightColorKey
    = QStringLiteral("TSImageScopeDifferenceMaskDifferenceHighlightColor");
inline const QString TSImageScopeDifferenceMaskDifferenceHighlightColorDefault = QStringLiteral("#00f900");
inline const QString TSImageScopeDrawOutlinesForDifferentImageSizeKey
    = QStringLiteral("TSImageScopeDrawOutlinesForDifferentImageSize");
inline constexpr bool TSImageScopeDrawOutlinesForDifferentImageSizeDefault = true;

// Folders pane
inline const QString FolderScopeIgnorePatternsKey = QStringLiteral("FolderScopeIgnorePatterns");
inline const QString TSFolderScopeHashLastLargeFileLimitKey = QStringLiteral("TSFolderScopeHashLastLargeFileLimit");
// A key of its own beside TSFolderScopeHashLargeFileLimitKey, which TSFileHashCache.h declares.
// The names differ only by Last, so check which of the two a change is meant for.
inline constexpr qint64 TSFolderScopeHashLastLargeFileLimitDefault = 30;
inline const QString TSFolderScopeDisplayIconSizeKey = QStringLiteral("TSFolderScopeDisplayIconSize");
inline constexpr FolderScopeDisplayIconSize TSFolderScopeDisplayIconSizeDefault = FolderScopeDisplayIconSize::small;
inline const QString TSFolderScopeDisplayTextSizeKey = QStringLiteral("TSFolderScopeDisplayTextSize");
// The number itself is the setting, so it can be one that no pop-up item carries; bindComboBox()
// then selects no item.
inline constexpr qint64 TSFolderScopeDisplayTextSizeDefault = 13;
inline const QString TSFolderScopeAlternatingRowsKey = QStringLiteral("TSFolderScopeAlternatingRows");
inline constexpr bool TSFolderScopeAlternatingRowsDefault = true;
inline const QString TSFolderScopeAutomaticallyExpandChangesKey
    = QStringLiteral("TSFolderScopeAutomaticallyExpandChanges");
inline constexpr bool TSFolderScopeAutomaticallyExpandChangesDefault = true;
inline const QString TSFolderScopeShowCopyFilesConfirmationUserDefaultsKey
    = QStringLiteral("TSFolderScopeShowCopyFilesConfirmationUserDefaultsKey");
inline constexpr bool TSFolderScopeShowCopyFilesConfirmationUserDefaultsDefault = true;

// Files pane
inline const QString TSLFileShelfBehaviorKey = QStringLiteral("TSLFileShelfBehavior");
inline constexpr FileShelfBehavior TSLFileShelfBehaviorDefault = FileShelfBehavior::automatic;

// Privacy pane
inline const QString UseGravatarKey = QStringLiteral("UseGravatar");
inline constexpr bool UseGravatarDefault = true;
// The avatar service's address, ending in "/avatar/"; none by default, so
// nothing is asked and authors are shown by their initials.
inline const QString TSAvatarBaseURLKey = QStringLiteral("TSAvatarBaseURL");
inline const QString DisableDiagnosticsKey = QStringLiteral("DisableDiagnostics");
// Negative wording again, shared with the analytics key below: false means not disabled, so a
// check box phrased positively has to be bound with inverted = true.
inline constexpr bool DisableDiagnosticsDefault = false;
inline const QString DisableAnalyticsKey = QStringLiteral("DisableAnalytics");
inline constexpr bool DisableAnalyticsDefault = false;

// Advanced pane
inline const QString NSRecentDocumentsLimitKey = QStringLiteral("NSRecentDocumentsLimit");
inline const QString TSMainWindowNoResizeAnimationsKey = QStringLiteral("TSMainWindowNoResizeAnimations");
inline constexpr bool TSMainWindowNoResizeAnimationsDefault = false;

// Develop pane
inline const QString TSTextScopeFoldUnchangedNumberOfContextLinesUserDefaultsKey
    = QStringLiteral("TSTextScopeFoldUnchangedNumberOfContextLinesUserDefaultsKey");
// A signed 64-bit count of lines; no range is applied at this level.
inline constexpr qint64 TSTextScopeFoldUnchangedNumberOfContextLinesUserDefaultsDefault = 3;
inline const QString TSTextScopeInitiallyShowsPlainTextKey = QStringLiteral("TSTextScopeInitiallyShowsPlainText");
inline constexpr bool TSTextScopeInitiallyShowsPlainTextDefault = false;
// Holds a text and not an enumerator. Its default, TSDifferenceOptionAdjustedLegacy, comes from
// outside this header and is attached in TSLPreferences.cpp.
inline const QString TSTextScopeDiffingSelectedAlgorithmKey = QStringLiteral("TSTextScopeDiffingSelectedAlgorithm");
inline const QString TSTextScopeDiffingReportsInterimKey = QStringLiteral("TSTextScopeDiffingReportsInterim");
inline constexpr bool TSTextScopeDiffingReportsInterimDefault = false;
inline const QString TSTextScopeDiffingTimeoutKey = QStringLiteral("TSTextScopeDiffingTimeout");
inline constexpr qint64 TSTextScopeDiffingTimeoutDefault = 60;
