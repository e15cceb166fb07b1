/*
 * Gathers the current choices into one map of readable names to values for analytics. It asks the
 * update manager, the launcher controller, the terminal and editor helpers and the stored
 * preferences in turn. Nothing is kept between calls, so each summary reflects the settings at
 * that moment.
 */
#include "TSLSettingsController.h"

#include "TSLPreferences.h"
#include "TSLSettingsEnumerations.h"

#include <PLUserDefaults.h>
#include <TSLLanternLauncherController.h>
#include <TSLSoftwareUpdateManager.h>
#include <TSLSyntaxHighlighterThemeProvider.h>
#include <TSLTerminalHelper.h>
#include <TSLTextEditorHelper.h>

QVariantMap TSLSettingsController::analyticsSummary() const
{
    const TSLSoftwareUpdateManager &updates = TSLSoftwareUpdateManager::shared();
    // An option without a name is reported as an empty string, so this entry is present in every
    // summary.
    const std::optional<QString> lanternLaunchOption = TSLLanternLauncherController::stringForLaunchOption(
        TSLLanternLauncherController::sharedController().selectedLaunchOption());
    // The text theme is read as a plain string under the provider's key name, while the other
    // preferences here go through their typed keys.
    QVariantMap summary{
        {QStringLiteral("Lantern Launch Option"), lanternLaunchOption.value_or(QStringLiteral(""))},
        {QStringLiteral("Terminal App"), TSLTerminalHelper::shared().preferredAppID_Analytics()},
        {QStringLiteral("Software Update"), updates.automaticallyChecksForUpdates()},
        {QStringLiteral("Software Update Beta"), updates.includeBetaUpdates()},
        {QStringLiteral("Software Update Automatic"), updates.automaticallyInstallsUpdates()},
        {QStringLiteral("Software Update Show Updates"), updates.showAvailableUpdates()},
        {QStringLiteral("Show File History"), TSLPreferences::TSLFileHistoryShowSidebar().value()},
        {QStringLiteral("Compare with History"), TSLPreferences::TSLFileHistoryAutoCompare().value()},
        {QStringLiteral("Text Appearance"),
         TSLAnalyticsName(TSLPreferences::TSTextScopeThemeTextStyleTagUserDefaultsKey().value())},
        {QStringLiteral("Text Theme"),
         PLUserDefaults::standardUserDefaults().stringForKey(
             TSLSyntaxHighlighterThemeProvider::TSLTextScopeHighlightThemeNameKey)},
        {QStringLiteral("Text Line Wrapping"), TSLPreferences::VLTextViewLineWrapsUserDefaultsKey().value()},
        {QStringLiteral("Collapse Unchanged Lines"), TSLPreferences::TSTextScopeFoldUnchangedUserDefaultsKey().value()},
        {QStringLiteral("Text Ignore Whitespace"), TSLPreferences::TSIgnoreWhitespaceUserDefaultsKey().value()},
        {QStringLiteral("Text Normalize JSON"), TSLPreferences::TSTextScopePrefersNormalizedText().value()},
    };
    // The text scope's font controller sits above the settings: "Text Font"
    // and "Text Font Size" stay out until it reports its font here.
    const QString editor = TSLTextEditorHelper::shared().preferredAppID_Analytics();
    // Unlike the terminal entry, which goes in whatever its value, this one is left out when the
    // identifier is empty, so readers of the map must allow for a missing key.
    if (!editor.isEmpty())
        summary.insert(QStringLiteral("Text Editor"), editor);
    return summary;
}
