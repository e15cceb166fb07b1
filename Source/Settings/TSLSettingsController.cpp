/*
 * Describes the settings panes, decides which of them a window gets, and keeps track of the one
 * open settings window. Each pane is described by a callable member that returns its identifier,
 * title, symbol and a function making its content, so no pane widget is built along with the
 * controller. The setters supply what some panes need from the rest of the program and must run
 * before those panes are described. Opening goes through showWindow, which records the window; its
 * windowWillClose signal clears that record again.
 */
#include "TSLSettingsController.h"

#include "AdvancedPane.h"
#include "DevelopPane.h"
#include "FilesPane.h"
#include "FoldersPane.h"
#include "GeneralPane.h"
#include "GitPane.h"
#include "ImagesPane.h"
#include "PrivacyPane.h"
#include "TSLPreferences.h"
#include "TSLSettingsWindow.h"
#include "TSWindowScreenFitting.h"
#include "TextPane.h"

#include <QGuiApplication>
#include <QWidget>

// Created on the first call and never deleted, so it stays valid for code that still runs while
// the process exits.
TSLSettingsController &TSLSettingsController::sharedController()
{
    static TSLSettingsController *controller = new TSLSettingsController;
    return *controller;
}

// Returns a function that describes a pane with a blank page as its content. The Text pane starts
// from this and swaps in its real content when it can.
static std::function<TSLSettingsPane()> paneMaker(QString identifier, QString title, QString symbolName)
{
    return [identifier = std::move(identifier), title = std::move(title), symbolName = std::move(symbolName)] {
        // The strings are copied out of the closure, not moved, so it can be called more than
        // once.
        return TSLSettingsPane{identifier, title, symbolName, [] {
                                   // Until the pane's own view exists it shows an empty page.
                                   auto *page = new QWidget;
                                   page->setMinimumSize(480, 240);
                                   return page;
                               }};
    };
}

// The widths each pane is made with.
static constexpr double kGeneralPanePickerWidth = 240;
static constexpr double kGeneralPaneMaxWidth = 300;
static constexpr double kFilesPanePickerWidth = 200;
static constexpr double kFilesPaneLongerWidth = 320;
static constexpr double kPrivacyPaneMaxRightColumnWidth = 360;
static constexpr double kImagesPaneWidth = 320;
static constexpr double kImagesPaneShorterWidth = 290;
static constexpr double kFoldersPaneWidth = 388;
static constexpr double kTextPanePickerWidth = 200;
static constexpr double kTextPaneLongerWidth = 290;
static constexpr double kAdvancedPanePickerWidth = 200;
static constexpr double kAdvancedPaneMaxRightColumnWidth = 300;

// The outer lambdas run when a pane is described, not here, so those that capture this see the
// values set by then. What they read is copied into the inner lambda that makes the content.
TSLSettingsController::TSLSettingsController()
    : GeneralSettingsPaneViewController([this] {
        return TSLSettingsPane{QStringLiteral("General"), QStringLiteral("General"), QStringLiteral("gearshape"),
                               [helpURL = m_textEditingHelpURL] {
                                   // This URL is the copy taken when the pane was described; a
                                   // later setTextEditingHelpURL does not reach a description
                                   // already handed out.
                                   return new GeneralPane(kGeneralPanePickerWidth, kGeneralPaneMaxWidth, helpURL);
                               }};
    })
    , FileSettingsPaneViewController([] {
        return TSLSettingsPane{QStringLiteral("Files"), QStringLiteral("Files"), QStringLiteral("internaldrive"),
                               [] { return new FilesPane(kFilesPanePickerWidth, kFilesPaneLongerWidth); }};
    })
    , GitSettingsPaneViewController([] {
        return TSLSettingsPane{QStringLiteral("Git"), QStringLiteral("Git"), QStringLiteral("git.logo"),
                               [] { return new GitPane; }};
    })
    , TextSettingsPaneViewController([this] {
        // The trailing call runs the maker at once, giving a complete pane with the blank page.
        TSLSettingsPane pane
            = paneMaker(QStringLiteral("Text"), QStringLiteral("Text"), QStringLiteral("Document/text.compare"))();
        // With no provider set, or one that returns null, the blank page stays. Otherwise the
        // closure holds a bare pointer, so the font controller must still exist when the content
        // is made.
        if (TSTextScopeFontControlling *controller
            = m_textFontControllerProvider ? m_textFontControllerProvider() : nullptr)
            pane.makeContent
                = [controller] { return new TextPane(kTextPanePickerWidth, kTextPaneLongerWidth, *controller); };
        return pane;
    })
    , ImageSettingsPaneViewController([] {
        return TSLSettingsPane{TSLSettingsPaneIdentifierImages, QStringLiteral("Images"),
                               QStringLiteral("Document/image.compare"),
                               [] { return new ImagesPane(kImagesPaneWidth, kImagesPaneShorterWidth); }};
    })
    , FolderSettingsPaneViewController([this] {
        return TSLSettingsPane{
            QStringLiteral("Folders"), QStringLiteral("Folders"), QStringLiteral("Document/folder.compare"),
            [helpURL = m_folderCompareSettingsHelpURL] { return new FoldersPane(kFoldersPaneWidth, helpURL); }};
    })
    , PrivacySettingsPaneViewController([] {
        return TSLSettingsPane{QStringLiteral("Privacy"), QStringLiteral("Privacy"), QStringLiteral("hand.raised"),
                               [] { return new PrivacyPane(kPrivacyPaneMaxRightColumnWidth); }};
    })
    , AdvancedSettingsPaneViewController([this] {
        return TSLSettingsPane{QStringLiteral("Advanced"), QStringLiteral("Advanced"), QStringLiteral("gearshape.2"),
                               [limit = m_systemRecentDocumentsLimit] {
                                   // The limit is likewise the one in force when the pane was
                                   // described.
                                   return new AdvancedPane(kAdvancedPanePickerWidth, kAdvancedPaneMaxRightColumnWidth,
                                                           limit);
                               }};
    })
    , DebugSettingsPaneViewController([] {
        return TSLSettingsPane{QStringLiteral("Development"), QStringLiteral("Develop"), QStringLiteral("hammer"),
                               [] { return new DevelopPane; }};
    })
{
}

// Stores the function without calling it; it is asked for the font controller when the Text pane
// is described, so the controller itself may be created later than this call.
void TSLSettingsController::setTextFontControllerProvider(std::function<TSTextScopeFontControlling *()> provider)
{
    m_textFontControllerProvider = std::move(provider);
}

void TSLSettingsController::setSystemRecentDocumentsLimit(qint64 limit)
{
    m_systemRecentDocumentsLimit = limit;
}

void TSLSettingsController::setFolderCompareSettingsHelpURL(const QUrl &url)
{
    m_folderCompareSettingsHelpURL = url;
}

void TSLSettingsController::setTextEditingHelpURL(const QUrl &url)
{
    m_textEditingHelpURL = url;
}

TSLSettingsWindow *TSLSettingsController::settingsWindow() const
{
    return m_settingsWindow;
}

// Collects the defaults of the listed keys under their stored names and registers them in a single
// call. Keys left out, such as UseGravatar, have theirs registered on first use.
void TSLSettingsController::initDefaults()
{
    QVariantMap defaults;
    // Generic because the keys differ in value type; storedDefaultValue gives the form that goes
    // into the map.
    const auto add = [&defaults](const auto &key) { defaults.insert(key.name(), key.storedDefaultValue()); };
    add(TSLPreferences::VLTextViewLineWrapsUserDefaultsKey());
    add(TSLPreferences::TSShowLineNumbersUserDefaultsKey());
    add(TSLPreferences::TSTextScopeFoldUnchangedUserDefaultsKey());
    add(TSLPreferences::TSHighlightSyntaxUserDefaultsKey());
    add(TSLPreferences::TSIgnoreWhitespaceUserDefaultsKey());
    add(TSLPreferences::ImageScopeBackgroundRendering());
    add(TSLPreferences::ImageScopeBackgroundGrayValueKey());
    add(TSLPreferences::ImageScopeBackgroundLightValue());
    add(TSLPreferences::ImageScopeBackgroundDarkValue());
    add(TSLPreferences::TSImageScopeAutoShowNavigator());
    add(TSLPreferences::TSImageScopeAutoShowPixelInspector());
    add(TSLPreferences::TSImageScopeAutomaticAlignmentEnabled());
    add(TSLPreferences::TSImageScopeTransparencyRendition());
    add(TSLPreferences::TSImageScopeTransparencyCheckerSize());
    add(TSLPreferences::TSImageScopeTransparencySolidColor());
    add(TSLPreferences::TSImageScopeTransparencyPrimaryCheckerColor());
    add(TSLPreferences::TSImageScopeTransparencyPrimaryLightCheckerColor());
    add(TSLPreferences::TSImageScopeTransparencyPrimaryDarkCheckerColor());
    add(TSLPreferences::TSImageScopeDifferenceMaskSameHighlightColor());
    add(TSLPreferences::TSImageScopeDifferenceMaskDifferenceHighlightColor());
    add(TSLPreferences::TSImageScopeDifferenceMaskType());
    add(TSLPreferences::TSImageScopeDrawOutlinesForDifferentImageSize());
    add(TSLPreferences::TSLInterpretSVGAsImage());
    add(TSLPreferences::TSPlainTextRepLargeFileThreshold());
    add(TSLPreferences::TSTextScopeFoldUnchangedNumberOfContextLinesUserDefaultsKey());
    add(TSLPreferences::TSTextScopeInitiallyShowsPlainText());
    add(TSLPreferences::TSTextScopeDiffingSelectedAlgorithm());
    add(TSLPreferences::TSTextScopeDiffingReportsInterim());
    add(TSLPreferences::TSTextScopeDiffingTimeout());
    PLUserDefaults::standardUserDefaults().registerDefaults(defaults);
}

QList<TSLSettingsPane> TSLSettingsController::standardPanes() const
{
    return {GeneralSettingsPaneViewController(), GitSettingsPaneViewController(),    TextSettingsPaneViewController(),
            ImageSettingsPaneViewController(),   FolderSettingsPaneViewController(), FileSettingsPaneViewController(),
            PrivacySettingsPaneViewController()};
}

// Builds the list for a new window: seven panes with neither or both flags set, eight with Alt
// alone, nine with debug alone. The extra panes go at the end, so the standard ones keep their
// places.
QList<TSLSettingsPane> TSLSettingsController::panes(bool debug, bool alternateHeld) const
{
    QList<TSLSettingsPane> list = standardPanes();
    // Alt alone adds Advanced; the debug flag adds Advanced and Develop; both
    // together cancel out.
    if (debug != alternateHeld)
        list.append(AdvancedSettingsPaneViewController());
    // Whenever this holds, the test above has held too, so Develop comes right after Advanced and
    // never appears without it.
    if (debug && !alternateHeld)
        list.append(DebugSettingsPaneViewController());
    return list;
}

// An open window is only brought to the front: debug is ignored and Alt is not read, so its panes
// stay those it was made with. It has to be closed and opened again to get a different set.
void TSLSettingsController::showSettingsWindow(QObject *, bool debug)
{
    if (m_settingsWindow) {
        m_settingsWindow->show();
        m_settingsWindow->raise();
        m_settingsWindow->activateWindow();
        return;
    }
    // Asks for the keys held down right now, where keyboardModifiers() would give the state as of
    // the last event received.
    const bool alternateHeld = QGuiApplication::queryKeyboardModifiers().testFlag(Qt::AltModifier);
    showWindow(panes(debug, alternateHeld), QString());
}

// Replaces an open window instead of switching its pane. The new one has the standard panes only,
// so Advanced and Develop are gone even if the old window showed them.
void TSLSettingsController::showImageSettings()
{
    // Has to come first, since showWindow overwrites the record of the open window without looking
    // at it.
    if (m_settingsWindow)
        m_settingsWindow->close();
    showWindow(standardPanes(), TSLSettingsPaneIdentifierImages);
}

// Expects that no settings window is open; both callers see to that, one by returning early and
// the other by closing the window.
void TSLSettingsController::showWindow(const QList<TSLSettingsPane> &panes, const QString &paneIdentifier)
{
    auto *window = new TSLSettingsWindow(panes);
    // Done before show(), so the window does not first appear on another pane and then switch.
    window->selectPane(paneIdentifier);
    connect(window, &TSLSettingsWindow::windowWillClose, this, &TSLSettingsController::windowWillClose);
    TSWindowScreenFitting::centerOnScreen(window);
    window->show();
    window->raise();
    window->activateWindow();
    m_settingsWindow = window;
}

// Forgets the window without deleting it. The next showSettingsWindow then builds a new one, with
// its panes described afresh and the Alt key read again.
void TSLSettingsController::windowWillClose()
{
    m_settingsWindow = nullptr;
}
