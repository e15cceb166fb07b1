#pragma once

#include "TSLSettingsPane.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QUrl>
#include <QVariantMap>

#include <functional>

class TSLSettingsWindow;
class TSTextScopeFontControlling;

// The one way the rest of the program reaches the settings: it registers the
// launch defaults, opens the settings window with its panes and opens it at
// the Images pane. One shared instance; main thread.
class TSLSettingsController : public QObject
{
    Q_OBJECT

public:
    static TSLSettingsController &sharedController();

    // Registers the launch defaults with the standard user defaults, in one
    // registration. Called once while the application finishes launching.
    void initDefaults();

    // Shows the settings window: brings an open one to the front as it is, or
    // builds a new one whose panes follow the debug flag and whether Alt is
    // held at this moment. The sender is ignored.
    void showSettingsWindow(QObject *sender, bool debug);
    // Closes an open window and opens a new one with the standard panes at Images.
    void showImageSettings();

    // The user's current preferences by summary name, as the "UserDefaults"
    // usage event carries them.
    QVariantMap analyticsSummary() const;

    // The open settings window, or null.
    TSLSettingsWindow *settingsWindow() const;

    // General, Git, Text, Images, Folders, Files, Privacy; each call builds new panes.
    QList<TSLSettingsPane> standardPanes() const;
    // The standard panes with Advanced and Develop added as the debug flag and
    // the Alt key ask.
    QList<TSLSettingsPane> panes(bool debug, bool alternateHeld) const;

    // Pane makers. Each builds a new pane every time it is called; a pane
    // whose view is not built shows an empty page.
    std::function<TSLSettingsPane()> GeneralSettingsPaneViewController;
    std::function<TSLSettingsPane()> FileSettingsPaneViewController;
    std::function<TSLSettingsPane()> GitSettingsPaneViewController;
    std::function<TSLSettingsPane()> TextSettingsPaneViewController;
    std::function<TSLSettingsPane()> ImageSettingsPaneViewController;
    std::function<TSLSettingsPane()> FolderSettingsPaneViewController;
    std::function<TSLSettingsPane()> PrivacySettingsPaneViewController;
    std::function<TSLSettingsPane()> AdvancedSettingsPaneViewController;
    std::function<TSLSettingsPane()> DebugSettingsPaneViewController;

    TSLSettingsController();

    // The text scope's shared font controller, which the Text pane edits; the
    // application sets it at start-up (without it the pane is an empty page).
    void setTextFontControllerProvider(std::function<TSTextScopeFontControlling *()> provider);
    // The number of recent documents kept while "NSRecentDocumentsLimit" is
    // unset, which the Advanced pane names; the application sets it.
    void setSystemRecentDocumentsLimit(qint64 limit);

    // The online help on folder comparison settings, which the Folders pane's
    // ignore patterns offer; the application sets it at start-up.
    void setFolderCompareSettingsHelpURL(const QUrl &url);

    // The online help on text editing, which the General pane's text editor
    // picker offers; the application sets it at start-up.
    void setTextEditingHelpURL(const QUrl &url);

public slots:
    void windowWillClose();

private:
    void showWindow(const QList<TSLSettingsPane> &panes, const QString &paneIdentifier);

    QPointer<TSLSettingsWindow> m_settingsWindow;
    QUrl m_textEditingHelpURL;
    QUrl m_folderCompareSettingsHelpURL;
    std::function<TSTextScopeFontControlling *()> m_textFontControllerProvider;
    qint64 m_systemRecentDocumentsLimit = 10;
};
