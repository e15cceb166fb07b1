#pragma once

#include "PLUserDefaultsKey.h"
#include "TSLSettingsEnumerations.h"

#include <QColor>
#include <QStringList>
#include <QVariantList>

#include <optional>

// The typed keys of the settings, one shared object each, made on first use
// (which registers its default in the standard user defaults) and kept for the
// life of the process. The settings panes and the settings controller read and
// write through them; a stored value that does not convert (an integer that is
// no case of the key's enumeration, say) reads as the default. Any thread may
// make and read a key; writes and observation on the main thread.
// FolderScopeIgnorePatterns holds records of three strings: "id", "name" and
// "regexString".
namespace TSLPreferences {

// General pane
const PLUserDefaultsKey<::AppearanceOverride> &AppearanceOverride();
const PLUserDefaultsKey<bool> &OverrideWindowTabbing();
const PLUserDefaultsKey<std::optional<::WindowTabbingMode>> &AppleWindowTabbingMode();
const PLUserDefaultsKey<bool> &KeepWelcomeWindowOpen();

// Git pane
const PLUserDefaultsKey<bool> &DisableGitRepositories();
const PLUserDefaultsKey<bool> &TSLFileHistoryShowSidebar();
const PLUserDefaultsKey<bool> &TSLFileHistoryAutoCompare();
const PLUserDefaultsKey<::SidebarViewMode> &TSLSidebarViewMode();
const PLUserDefaultsKey<::SidebarIconSize> &TSLSidebarIconSizeMode();

// Text pane
const PLUserDefaultsKey<::TextScopeThemeTextStyleTag> &TSTextScopeThemeTextStyleTagUserDefaultsKey();
// Whether the text views draw light text on a dark ground: the text style
// says so, or follows the application's appearance and that is dark. Main thread.
bool textViewsDrawWhiteOnBlack();
const PLUserDefaultsKey<QString> &TSLTextScopeHighlightThemeNameKey();
const PLUserDefaultsKey<bool> &TSHighlightSyntaxUserDefaultsKey();
const PLUserDefaultsKey<bool> &VLTextViewLineWrapsUserDefaultsKey();
const PLUserDefaultsKey<bool> &TSShowLineNumbersUserDefaultsKey();
const PLUserDefaultsKey<bool> &TSHideAllInvisiblesUserDefaultsKey();
const PLUserDefaultsKey<bool> &TSShowInvisiblesInChangesOnlyDefaultsKey();
const PLUserDefaultsKey<bool> &TSTextScopeFoldUnchangedUserDefaultsKey();
const PLUserDefaultsKey<bool> &TSIgnoreWhitespaceUserDefaultsKey();
const PLUserDefaultsKey<bool> &TSTextScopePrefersNormalizedText();

// Images pane
const PLUserDefaultsKey<::ImageScopeBackgroundRendering> &ImageScopeBackgroundRendering();
const PLUserDefaultsKey<QColor> &ImageScopeBackgroundLightValue();
const PLUserDefaultsKey<QColor> &ImageScopeBackgroundDarkValue();
const PLUserDefaultsKey<double> &ImageScopeBackgroundGrayValueKey();
const PLUserDefaultsKey<::ImageScopeZoomBehavior> &ImageScopeZoomBehavior();
const PLUserDefaultsKey<bool> &TSImageScopeAutoShowNavigator();
const PLUserDefaultsKey<bool> &TSImageScopeAutoShowPixelInspector();
const PLUserDefaultsKey<bool> &TSImageScopeAutomaticAlignmentEnabled();
const PLUserDefaultsKey<::ImageScopeRenderTransparency> &TSImageScopeTransparencyRendition();
const PLUserDefaultsKey<::ImageScopeCheckerPatternSize> &TSImageScopeTransparencyCheckerSize();
const PLUserDefaultsKey<QColor> &TSImageScopeTransparencyPrimaryCheckerColor();
const PLUserDefaultsKey<QColor> &TSImageScopeTransparencyPrimaryLightCheckerColor();
const PLUserDefaultsKey<QColor> &TSImageScopeTransparencyPrimaryDarkCheckerColor();
const PLUserDefaultsKey<QColor> &TSImageScopeTransparencySolidColor();
const PLUserDefaultsKey<::ImageScopeDifferenceMaskType> &TSImageScopeDifferenceMaskType();
const PLUserDefaultsKey<QColor> &TSImageScopeDifferenceMaskSameHighlightColor();
const PLUserDefaultsKey<QColor> &TSImageScopeDifferenceMaskDifferenceHighlightColor();
const PLUserDefaultsKey<bool> &TSImageScopeDrawOutlinesForDifferentImageSize();

// Folders pane
const PLUserDefaultsKey<bool> &TSFileSystemItemRepScanHiddenFilesKey();
const PLUserDefaultsKey<QVariantList> &FolderScopeIgnorePatterns();
const PLUserDefaultsKey<QStringList> &TSFileSystemItemRepScanIgnoredFileNamesKey();
const PLUserDefaultsKey<qint64> &TSFolderScopeHashLargeFileLimit();
const PLUserDefaultsKey<qint64> &TSFolderScopeHashLastLargeFileLimit();
const PLUserDefaultsKey<::FolderScopeDisplayIconSize> &TSFolderScopeDisplayIconSize();
const PLUserDefaultsKey<qint64> &TSFolderScopeDisplayTextSize();
const PLUserDefaultsKey<bool> &TSFolderScopeAlternatingRows();
const PLUserDefaultsKey<bool> &TSFolderScopeAutomaticallyExpandChanges();
const PLUserDefaultsKey<bool> &TSFolderScopeShowCopyFilesConfirmationUserDefaultsKey();

// Files pane
const PLUserDefaultsKey<::FileShelfBehavior> &TSLFileShelfBehavior();
const PLUserDefaultsKey<QStringList> &TSLOverrideFileTypes();
const PLUserDefaultsKey<bool> &TSLInterpretUnknownFilesAsText();
const PLUserDefaultsKey<bool> &TSLInterpretSVGAsImage();

// Privacy pane
const PLUserDefaultsKey<bool> &UseGravatar();
const PLUserDefaultsKey<QString> &TSAvatarBaseURL();
const PLUserDefaultsKey<bool> &DisableDiagnostics();
const PLUserDefaultsKey<bool> &DisableAnalytics();

// Advanced pane
const PLUserDefaultsKey<std::optional<qint64>> &NSRecentDocumentsLimit();
const PLUserDefaultsKey<bool> &TSMainWindowNoResizeAnimations();
const PLUserDefaultsKey<qint64> &TSPlainTextRepLargeFileThreshold();

// Develop pane
const PLUserDefaultsKey<qint64> &TSTextScopeFoldUnchangedNumberOfContextLinesUserDefaultsKey();
const PLUserDefaultsKey<bool> &TSTextScopeInitiallyShowsPlainText();
const PLUserDefaultsKey<QString> &TSTextScopeDiffingSelectedAlgorithm();
const PLUserDefaultsKey<bool> &TSTextScopeDiffingReportsInterim();
const PLUserDefaultsKey<qint64> &TSTextScopeDiffingTimeout();

} // namespace TSLPreferences
