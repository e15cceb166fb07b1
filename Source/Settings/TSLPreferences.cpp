/*
 * Hands out one shared, typed key object per setting, joining the setting's stored string with the
 * default that applies while nothing is stored. Each accessor keeps its key in a function-local
 * static, built on the first call, and returns a reference to it, so panes and readers work on the
 * same object and the bindings of TSLPreferenceBindings.h can capture it by reference.
 * textViewsDrawWhiteOnBlack() is the exception: it derives an answer from one of the keys. Strings
 * and defaults come from TSLPreferenceKeys.h or from the headers of their owners.
 */
#include "TSLPreferences.h"

#include "TSDifferenceOptions.h"
#include "TSFileHashCache.h"
#include "TSFileSystemItemRep.h"
#include "TSLPreferenceKeys.h"
#include "TSLSyntaxHighlighterThemeProvider.h"
#include "TSPlainTextRep.h"
#include "TSResourceTypeKeys.h"
#include "TSThemeColors.h"
#include "VLTextViewKeys.h"
#include "colorFromHexText.h"

namespace TSLPreferences {

// The accessor has the same name as the global enumeration and hides it inside this namespace. The
// leading :: makes the type argument below name the enumeration; without it the name would mean
// this function and the line would not compile.
const PLUserDefaultsKey<::AppearanceOverride> &AppearanceOverride()
{
    // Built once, on the first call, which is also when the arguments are evaluated. The string
    // comes first, then the default, whose type agrees with the template argument.
    static const PLUserDefaultsKey<::AppearanceOverride> key(::AppearanceOverrideKey, ::AppearanceOverrideDefault);
    return key;
}

const PLUserDefaultsKey<bool> &OverrideWindowTabbing()
{
    static const PLUserDefaultsKey<bool> key(::OverrideWindowTabbingKey, ::OverrideWindowTabbingDefault);
    return key;
}

// Optional, so that no chosen mode, the std::nullopt default, differs from every real mode. A
// reader has to test the value before using it.
const PLUserDefaultsKey<std::optional<::WindowTabbingMode>> &AppleWindowTabbingMode()
{
    static const PLUserDefaultsKey<std::optional<::WindowTabbingMode>> key(::AppleWindowTabbingModeKey, std::nullopt);
    return key;
}

const PLUserDefaultsKey<bool> &KeepWelcomeWindowOpen()
{
    static const PLUserDefaultsKey<bool> key(::KeepWelcomeWindowOpenKey, ::KeepWelcomeWindowOpenDefault);
    return key;
}

const PLUserDefaultsKey<bool> &DisableGitRepositories()
{
    static const PLUserDefaultsKey<bool> key(::DisableGitRepositoriesKey, ::DisableGitRepositoriesDefault);
    return key;
}

const PLUserDefaultsKey<bool> &TSLFileHistoryShowSidebar()
{
    static const PLUserDefaultsKey<bool> key(::TSLFileHistoryShowSidebarKey, ::TSLFileHistoryShowSidebarDefault);
    return key;
}

const PLUserDefaultsKey<bool> &TSLFileHistoryAutoCompare()
{
    static const PLUserDefaultsKey<bool> key(::TSLFileHistoryAutoCompareKey, ::TSLFileHistoryAutoCompareDefault);
    return key;
}

// bindEnumComboBox() deduces its enumeration from this return type, so a pop-up's integers are
// converted to the same SidebarViewMode that the key holds.
const PLUserDefaultsKey<::SidebarViewMode> &TSLSidebarViewMode()
{
    static const PLUserDefaultsKey<::SidebarViewMode> key(::TSLSidebarViewModeKey, ::TSLSidebarViewModeDefault);
    return key;
}

const PLUserDefaultsKey<::SidebarIconSize> &TSLSidebarIconSizeMode()
{
    static const PLUserDefaultsKey<::SidebarIconSize> key(::TSLSidebarIconSizeModeKey, ::TSLSidebarIconSizeModeDefault);
    return key;
}

// Shares its name with the global QString that holds the stored name. Unqualified inside this
// namespace, the name means this function; with :: it means the string, as in the constructor call
// below.
const PLUserDefaultsKey<::TextScopeThemeTextStyleTag> &TSTextScopeThemeTextStyleTagUserDefaultsKey()
{
    static const PLUserDefaultsKey<::TextScopeThemeTextStyleTag> key(::TSTextScopeThemeTextStyleTagUserDefaultsKey,
                                                                     ::TSTextScopeThemeTextStyleTagUserDefaultsDefault);
    return key;
}

// Turns the three-way text style into a yes or no. A fixed choice wins over the application's
// appearance: while isDark() is true, light still gives false, and dark and followAppearance give
// true. The result is not kept, so callers have to ask again after the setting or the appearance
// changes.
bool textViewsDrawWhiteOnBlack()
{
    // The unqualified name calls the accessor above, not the global string.
    switch (TSTextScopeThemeTextStyleTagUserDefaultsKey().value()) {
    case ::TextScopeThemeTextStyleTag::light:
        return false;
    case ::TextScopeThemeTextStyleTag::dark:
        return true;
    // Leaves the switch and does not return, so this case ends at isDark(), as would a number
    // outside the listed enumerators. With no default label, the compiler can warn when a new
    // enumerator is left unhandled.
    case ::TextScopeThemeTextStyleTag::followAppearance:
        break;
    }
    return isDark();
}

// The default comes from a call and not from a constant. As an argument of a static's constructor
// it is evaluated once, so the theme name returned at the first use stays the default until the
// program ends.
const PLUserDefaultsKey<QString> &TSLTextScopeHighlightThemeNameKey()
{
    static const PLUserDefaultsKey<QString> key(TSLSyntaxHighlighterThemeProvider::TSLTextScopeHighlightThemeNameKey,
                                                TSLSyntaxHighlighterThemeProvider::defaultHighlighterThemeName());
    return key;
}

const PLUserDefaultsKey<bool> &TSHighlightSyntaxUserDefaultsKey()
{
    static const PLUserDefaultsKey<bool> key(::TSHighlightSyntaxUserDefaultsKey,
                                             ::TSHighlightSyntaxUserDefaultsDefault);
    return key;
}

// The default is the literal true below, with no named constant beside it, so a change of this
// key's default is made here.
const PLUserDefaultsKey<bool> &VLTextViewLineWrapsUserDefaultsKey()
{
    static const PLUserDefaultsKey<bool> key(::VLTextViewLineWrapsUserDefaultsKey, true);
    return key;
}

const PLUserDefaultsKey<bool> &TSShowLineNumbersUserDefaultsKey()
{
    static const PLUserDefaultsKey<bool> key(::TSShowLineNumbersUserDefaultsKey,
                                             ::TSShowLineNumbersUserDefaultsDefault);
    return key;
}

// This key and the next are separate objects with defaults of false and true; combining the two is
// left to the code that reads them.
const PLUserDefaultsKey<bool> &TSHideAllInvisiblesUserDefaultsKey()
{
    static const PLUserDefaultsKey<bool> key(::TSHideAllInvisiblesUserDefaultsKey,
                                             ::TSHideAllInvisiblesUserDefaultsDefault);
    return key;
}

const PLUserDefaultsKey<bool> &TSShowInvisiblesInChangesOnlyDefaultsKey()
{
    static const PLUserDefaultsKey<bool> key(::TSShowInvisiblesInChangesOnlyDefaultsKey,
                                             ::TSShowInvisiblesInChangesOnlyDefaultsDefault);
    return key;
}

const PLUserDefaultsKey<bool> &TSTextScopeFoldUnchangedUserDefaultsKey()
{
    static const PLUserDefaultsKey<bool> key(::TSTextScopeFoldUnchangedUserDefaultsKey,
                                             ::TSTextScopeFoldUnchangedUserDefaultsDefault);
    return key;
}

const PLUserDefaultsKey<bool> &TSIgnoreWhitespaceUserDefaultsKey()
{
    static const PLUserDefaultsKey<bool> key(::TSIgnoreWhitespaceUserDefaultsKey,
                                             ::TSIgnoreWhitespaceUserDefaultsDefault);
    return key;
}

const PLUserDefaultsKey<bool> &TSTextScopePrefersNormalizedText()
{
    static const PLUserDefaultsKey<bool> key(::TSTextScopePrefersNormalizedTextKey,
                                             ::TSTextScopePrefersNormalizedTextDefault);
    return key;
}

const PLUserDefaultsKey<::ImageScopeBackgroundRendering> &ImageScopeBackgroundRendering()
{
    static const PLUserDefaultsKey<::ImageScopeBackgroundRendering> key(::ImageScopeBackgroundRenderingKey,
                                                                        ::ImageScopeBackgroundRenderingDefault);
    return key;
}

// The default is kept as text but the key holds a QColor, so colorFromHexText() converts it when
// the object is built, once and not at each read. "#f1f1f1" stands for red, green and blue of 241
// each.
const PLUserDefaultsKey<QColor> &ImageScopeBackgroundLightValue()
{
    static const PLUserDefaultsKey<QColor> key(::ImageScopeBackgroundLightValueKey,
                                               colorFromHexText(::ImageScopeBackgroundLightValueDefault));
    return key;
}

const PLUserDefaultsKey<QColor> &ImageScopeBackgroundDarkValue()
{
    static const PLUserDefaultsKey<QColor> key(::ImageScopeBackgroundDarkValueKey,
                                               colorFromHexText(::ImageScopeBackgroundDarkValueDefault));
    return key;
}

// This accessor keeps the Key ending, unlike the two colour accessors above, so it hides the
// global string of that name and the :: below is needed to reach it.
const PLUserDefaultsKey<double> &ImageScopeBackgroundGrayValueKey()
{
    static const PLUserDefaultsKey<double> key(::ImageScopeBackgroundGrayValueKey,
                                               ::ImageScopeBackgroundGrayValueDefault);
    return key;
}

const PLUserDefaultsKey<::ImageScopeZoomBehavior> &ImageScopeZoomBehavior()
{
    static const PLUserDefaultsKey<::ImageScopeZoomBehavior> key(::ImageScopeZoomBehaviorKey,
                                                                 ::ImageScopeZoomBehaviorDefault);
    return key;
}

const PLUserDefaultsKey<bool> &TSImageScopeAutoShowNavigator()
{
    static const PLUserDefaultsKey<bool> key(::TSImageScopeAutoShowNavigatorKey,
                                             ::TSImageScopeAutoShowNavigatorDefault);
    return key;
}

const PLUserDefaultsKey<bool> &TSImageScopeAutoShowPixelInspector()
{
    static const PLUserDefaultsKey<bool> key(::TSImageScopeAutoShowPixelInspectorKey,
                                             ::TSImageScopeAutoShowPixelInspectorDefault);
    return key;
}

const PLUserDefaultsKey<bool> &TSImageScopeAutomaticAlignmentEnabled()
{
    static const PLUserDefaultsKey<bool> key(::TSImageScopeAutomaticAlignmentEnabledKey,
                                             ::TSImageScopeAutomaticAlignmentEnabledDefault);
    return key;
}

// The accessor and its enumeration have different names here, so :: is not needed to tell them
// apart and the type cannot be guessed from the accessor.
const PLUserDefaultsKey<::ImageScopeRenderTransparency> &TSImageScopeTransparencyRendition()
{
    static const PLUserDefaultsKey<::ImageScopeRenderTransparency> key(::TSImageScopeTransparencyRenditionKey,
                                                                       ::TSImageScopeTransparencyRenditionDefault);
    return key;
}

const PLUserDefaultsKey<::ImageScopeCheckerPatternSize> &TSImageScopeTransparencyCheckerSize()
{
    static const PLUserDefaultsKey<::ImageScopeCheckerPatternSize> key(::TSImageScopeTransparencyCheckerSizeKey,
                                                                       ::TSImageScopeTransparencyCheckerSizeDefault);
    return key;
}

// One of three primary checker colours, each with its own string and default: this one and the
// light one are white, the dark one is #333333, or 51 per part. A string paired with another
// colour's default would still compile, as the types agree, so check both names when copying such
// an accessor.
const PLUserDefaultsKey<QColor> &TSImageScopeTransparencyPrimaryCheckerColor()
{
    static const PLUserDefaultsKey<QColor> key(::TSImageScopeTransparencyPrimaryCheckerColorKey,
                                               colorFromHexText(::TSImageScopeTransparencyPrimaryCheckerColorDefault));
    return key;
}

const PLUserDefaultsKey<QColor> &TSImageScopeTransparencyPrimaryLightCheckerColor()
{
    static const PLUserDefaultsKey<QColor> key(
        ::TSImageScopeTransparencyPrimaryLightCheckerColorKey,
        colorFromHexText(::TSImageScopeTransparencyPrimaryLightCheckerColorDefault));
    return key;
}

const PLUserDefaultsKey<QColor> &TSImageScopeTransparencyPrimaryDarkCheckerColor()
{
    static const PLUserDefaultsKey<QColor> key(
        ::TSImageScopeTransparencyPrimaryDarkCheckerColorKey,
        colorFromHexText(::TSImageScopeTransparencyPrimaryDarkCheckerColorDefault));
    return key;
}

const PLUserDefaultsKey<QColor> &TSImageScopeTransparencySolidColor()
{
    static const PLUserDefaultsKey<QColor> key(::TSImageScopeTransparencySolidColorKey,
                                               colorFromHexText(::TSImageScopeTransparencySolidColorDefault));
    return key;
}

const PLUserDefaultsKey<::ImageScopeDifferenceMaskType> &TSImageScopeDifferenceMaskType()
{
    static const PLUserDefaultsKey<::ImageScopeDifferenceMaskType> key(::TSImageScopeDifferenceMaskTypeKey,
                                                                       ::TSImageScopeDifferenceMaskTypeDefault);
    return key;
}

const PLUserDefaultsKey<QColor> &TSImageScopeDifferenceMaskSameHighlightColor()
{
    static const PLUserDefaultsKey<QColor> key(::TSImageScopeDifferenceMaskSameHighlightColorKey,
                                               colorFromHexText(::TSImageScopeDifferenceMaskSameHighlightColorDefault));
    return key;
}

const PLUserDefaultsKey<QColor> &TSImageScopeDifferenceMaskDifferenceHighlightColor()
{
    static const PLUserDefaultsKey<QColor> key(
        ::TSImageScopeDifferenceMaskDifferenceHighlightColorKey,
        colorFromHexText(::TSImageScopeDifferenceMaskDifferenceHighlightColorDefault));
    return key;
}

const PLUserDefaultsKey<bool> &TSImageScopeDrawOutlinesForDifferentImageSize()
{
    static const PLUserDefaultsKey<bool> key(::TSImageScopeDrawOutlinesForDifferentImageSizeKey,
                                             ::TSImageScopeDrawOutlinesForDifferentImageSizeDefault);
    return key;
}

// The string belongs to TSFileSystemItemRep.h, while the default is the literal false below, so
// the setting is off until true is stored.
const PLUserDefaultsKey<bool> &TSFileSystemItemRepScanHiddenFilesKey()
{
    static const PLUserDefaultsKey<bool> key(::TSFileSystemItemRepScanHiddenFilesKey, false);
    return key;
}

// The entries are QVariants, so a reader has to convert each one before use, whereas the ignored
// file names below are plain strings. The default is an empty list, so there are no patterns at
// first.
const PLUserDefaultsKey<QVariantList> &FolderScopeIgnorePatterns()
{
    static const PLUserDefaultsKey<QVariantList> key(::FolderScopeIgnorePatternsKey, QVariantList());
    return key;
}

const PLUserDefaultsKey<QStringList> &TSFileSystemItemRepScanIgnoredFileNamesKey()
{
    static const PLUserDefaultsKey<QStringList> key(::TSFileSystemItemRepScanIgnoredFileNamesKey, QStringList());
    return key;
}

// Not to be confused with TSFolderScopeHashLastLargeFileLimit() below, whose name adds Last. The
// string of this one is declared in TSFileHashCache.h, that of the other in TSLPreferenceKeys.h,
// where its default is 30.
const PLUserDefaultsKey<qint64> &TSFolderScopeHashLargeFileLimit()
{
    static const PLUserDefaultsKey<qint64> key(::TSFolderScopeHashLargeFileLimitKey,
                                               ::TSFolderScopeHashLargeFileLimitDefault);
    return key;
}

const PLUserDefaultsKey<qint64> &TSFolderScopeHashLastLargeFileLimit()
{
    static const PLUserDefaultsKey<qint64> key(::TSFolderScopeHashLastLargeFileLimitKey,
                                               ::TSFolderScopeHashLastLargeFileLimitDefault);
    return key;
}

const PLUserDefaultsKey<::FolderScopeDisplayIconSize> &TSFolderScopeDisplayIconSize()
{
    static const PLUserDefaultsKey<::FolderScopeDisplayIconSize> key(::TSFolderScopeDisplayIconSizeKey,
                                                                     ::TSFolderScopeDisplayIconSizeDefault);
    return key;
}

const PLUserDefaultsKey<qint64> &TSFolderScopeDisplayTextSize()
{
    static const PLUserDefaultsKey<qint64> key(::TSFolderScopeDisplayTextSizeKey,
                                               ::TSFolderScopeDisplayTextSizeDefault);
    return key;
}

const PLUserDefaultsKey<bool> &TSFolderScopeAlternatingRows()
{
    static const PLUserDefaultsKey<bool> key(::TSFolderScopeAlternatingRowsKey, ::TSFolderScopeAlternatingRowsDefault);
    return key;
}

const PLUserDefaultsKey<bool> &TSFolderScopeAutomaticallyExpandChanges()
{
    static const PLUserDefaultsKey<bool> key(::TSFolderScopeAutomaticallyExpandChangesKey,
                                             ::TSFolderScopeAutomaticallyExpandChangesDefault);
    return key;
}

const PLUserDefaultsKey<bool> &TSFolderScopeShowCopyFilesConfirmationUserDefaultsKey()
{
    static const PLUserDefaultsKey<bool> key(::TSFolderScopeShowCopyFilesConfirmationUserDefaultsKey,
                                             ::TSFolderScopeShowCopyFilesConfirmationUserDefaultsDefault);
    return key;
}

const PLUserDefaultsKey<::FileShelfBehavior> &TSLFileShelfBehavior()
{
    static const PLUserDefaultsKey<::FileShelfBehavior> key(::TSLFileShelfBehaviorKey, ::TSLFileShelfBehaviorDefault);
    return key;
}

// An empty list by default, so nothing is overridden at first. The strings of this accessor and
// the next two are kept in TSResourceTypeKeys.h and not in the Files pane group of
// TSLPreferenceKeys.h.
const PLUserDefaultsKey<QStringList> &TSLOverrideFileTypes()
{
    static const PLUserDefaultsKey<QStringList> key(::TSLOverrideFileTypesKey, QStringList());
    return key;
}

const PLUserDefaultsKey<bool> &TSLInterpretUnknownFilesAsText()
{
    static const PLUserDefaultsKey<bool> key(::TSLInterpretUnknownFilesAsTextKey,
                                             ::TSLInterpretUnknownFilesAsTextDefault);
    return key;
}

const PLUserDefaultsKey<bool> &TSLInterpretSVGAsImage()
{
    static const PLUserDefaultsKey<bool> key(::TSLInterpretSVGAsImageKey, ::TSLInterpretSVGAsImageDefault);
    return key;
}

const PLUserDefaultsKey<bool> &UseGravatar()
{
    static const PLUserDefaultsKey<bool> key(::UseGravatarKey, ::UseGravatarDefault);
    return key;
}

const PLUserDefaultsKey<QString> &TSAvatarBaseURL()
{
    static const PLUserDefaultsKey<QString> key(::TSAvatarBaseURLKey, QString());
    return key;
}

// For a control worded positively, bind with inverted = true. The default false then shows as on,
// because false != true, and switching the control off stores true.
const PLUserDefaultsKey<bool> &DisableDiagnostics()
{
    static const PLUserDefaultsKey<bool> key(::DisableDiagnosticsKey, ::DisableDiagnosticsDefault);
    return key;
}

const PLUserDefaultsKey<bool> &DisableAnalytics()
{
    static const PLUserDefaultsKey<bool> key(::DisableAnalyticsKey, ::DisableAnalyticsDefault);
    return key;
}

// AppKit itself uses the name NSRecentDocumentsLimit, so it has to stay as it is. The value is
// optional to keep an absent limit apart from a limit of 0; test it before use.
const PLUserDefaultsKey<std::optional<qint64>> &NSRecentDocumentsLimit()
{
    static const PLUserDefaultsKey<std::optional<qint64>> key(::NSRecentDocumentsLimitKey, std::nullopt);
    return key;
}

const PLUserDefaultsKey<bool> &TSMainWindowNoResizeAnimations()
{
    static const PLUserDefaultsKey<bool> key(::TSMainWindowNoResizeAnimationsKey,
                                             ::TSMainWindowNoResizeAnimationsDefault);
    return key;
}

const PLUserDefaultsKey<qint64> &TSPlainTextRepLargeFileThreshold()
{
    static const PLUserDefaultsKey<qint64> key(::TSPlainTextRepLargeFileThresholdDefaultsKey,
                                               ::TSPlainTextRepDefaultLargeFileThreshold);
    return key;
}

const PLUserDefaultsKey<qint64> &TSTextScopeFoldUnchangedNumberOfContextLinesUserDefaultsKey()
{
    static const PLUserDefaultsKey<qint64> key(::TSTextScopeFoldUnchangedNumberOfContextLinesUserDefaultsKey,
                                               ::TSTextScopeFoldUnchangedNumberOfContextLinesUserDefaultsDefault);
    return key;
}

const PLUserDefaultsKey<bool> &TSTextScopeInitiallyShowsPlainText()
{
    static const PLUserDefaultsKey<bool> key(::TSTextScopeInitiallyShowsPlainTextKey,
                                             ::TSTextScopeInitiallyShowsPlainTextDefault);
    return key;
}

// Algorithms are identified by text, so the type does not confine the value to known ones as an
// enumeration's names would. The default is TSDifferenceOptionAdjustedLegacy and not a constant of
// TSLPreferenceKeys.h.
const PLUserDefaultsKey<QString> &TSTextScopeDiffingSelectedAlgorithm()
{
    static const PLUserDefaultsKey<QString> key(::TSTextScopeDiffingSelectedAlgorithmKey,
                                                ::TSDifferenceOptionAdjustedLegacy);
    return key;
}

const PLUserDefaultsKey<bool> &TSTextScopeDiffingReportsInterim()
{
    static const PLUserDefaultsKey<bool> key(::TSTextScopeDiffingReportsInterimKey,
                                             ::TSTextScopeDiffingReportsInterimDefault);
    return key;
}

// A new setting follows the same pattern: a string and, where one fits, a default in
// TSLPreferenceKeys.h, then an accessor like this one with its own static key. The default here is
// 60, as a whole number, since the key is typed qint64.
const PLUserDefaultsKey<qint64> &TSTextScopeDiffingTimeout()
{
    static const PLUserDefaultsKey<qint64> key(::TSTextScopeDiffingTimeoutKey, ::TSTextScopeDiffingTimeoutDefault);
    return key;
}
} // namespace TSLPreferences
