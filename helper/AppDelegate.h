#pragma once

#include "DropHandler.h"
#include "PasteboardItem.h"

#include <QList>
#include <QObject>

#include <functional>
#include <memory>

class QAction;
class QMenu;
class PLUserDefaults;
class SettingsWindowController;
class StatusItemController;

// The helper's spine: its launch and quit sequences, the status menu that
// the tray icon shows with the validation of its items, the actions behind
// them, opening the application and the settings window. Owns the status
// item controller and the settings window; one per process; main thread.
class DropPanelController;

class AppDelegate : public QObject
{
    Q_OBJECT

public:
    // What an item of the status menu does; kept in the item's data.
    enum class StatusMenuAction {
        None,
        ToggleDropPanel,
        SendPasteboardToNewComparison,
        SendPasteboardToFrontDocument,
        SendPasteboardToNewChangeset,
        OpenSettings,
        OpenTessellarium,
        Terminate,
    };
    Q_ENUM(StatusMenuAction)

    static inline const QString ApplicationBundleIdentifier = QStringLiteral("app.tessellarium.v4");
    static inline const QString ApplicationProgramName = QStringLiteral("Tessellarium");
    static inline const QString StatusMenuTitle = QStringLiteral("Tessellarium Lantern");
    static inline const QString ShowTitle = QStringLiteral("Show Tessellarium Lantern");
    static inline const QString HideTitle = QStringLiteral("Hide Tessellarium Lantern");
    // A status menu item's title without its indentation, and the indentation level.
    static inline const char TitleProperty[] = "title";
    static inline const char IndentationLevelProperty[] = "indentationLevel";

    using PasteboardReader = std::function<QList<PasteboardItem>()>;

    explicit AppDelegate(PLUserDefaults &defaults, QObject *parent = nullptr);
    ~AppDelegate() override;

    static AppDelegate *shared();

    void applicationDidFinishLaunching();
    void applicationWillTerminate();

    // A new status menu, with the show/hide item first or without it.
    QMenu *makeStatusMenu(bool includingToggle, QWidget *parent = nullptr);
    // Whether the item is enabled; retitles the show/hide item.
    bool validateMenuItem(QAction *item);
    void performMenuAction(StatusMenuAction action);

    // The drop panel's inputs.
    void toggleDropPanelClicked();
    void closeDropPanelClicked();
    void sendPasteboardToNewComparison();
    void sendPasteboardToFrontDocument();
    void sendPasteboardToNewChangeset();
    void openSettingsClicked();
    void openTessellariumClicked();
    // Runs the action of a global shortcut name; false for an unknown name.
    // The completion learns whether the application took what an action
    // sent (the panel's action is done at once).
    bool performShortcut(const QString &name, DropHandler::Reply completion = {});

    StatusItemController *statusItemController() const { return m_statusItemController.get(); }
    DropPanelController *dropPanelController() const { return m_dropPanelController.get(); }
    SettingsWindowController *settingsWindowController() const;

    // The clipboard's items (tests read a pasteboard of their own).
    void setPasteboardReader(PasteboardReader reader) { m_pasteboardReader = std::move(reader); }
    // Where the application's program is looked for beside the helper's own.
    void setApplicationProgramPath(const QString &path) { m_applicationProgramPath = path; }

signals:
    // Opening the application failed, with the reason shown to the user.
    void openTessellariumFailed(const QString &reason);

private:
    QList<PasteboardItem> generalPasteboardItems() const;
    void startApplicationProgram();
    void showOpenFailure(const QString &reason);

    PLUserDefaults &m_defaults;
    std::unique_ptr<StatusItemController> m_statusItemController;
    std::unique_ptr<DropPanelController> m_dropPanelController;
    std::unique_ptr<SettingsWindowController> m_settingsWindowController;
    PasteboardReader m_pasteboardReader;
    QString m_applicationProgramPath;
};
