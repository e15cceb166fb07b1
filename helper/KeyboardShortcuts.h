#pragma once

#include <QHash>
#include <QKeySequence>
#include <QKeySequenceEdit>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

class QAction;
class PLUserDefaults;
class X11KeyGrabber;

// The helper's global keyboard shortcuts: four names, none with a key of
// its own until the user records one. The key of each name is kept in the
// helper's user defaults ("KeyboardShortcuts_<name>", Qt's portable text of
// the key) and is active at once: on X11 through a key grab on the root
// window, whichever program is active. Wayland offers no such grab; there
// the same actions are the helper's command-line entry points, which the
// desktop's own shortcut settings can run. No key compares the file
// manager's selection, which desktops give no common way to read: a grab
// for it would swallow the key and do nothing. Main thread.
class KeyboardShortcuts : public QObject
{
    Q_OBJECT

public:
    static inline const QString ToggleLauncherDropPanel = QStringLiteral("toggleLauncherDropPanel");
    static inline const QString SendPasteboardToNewComparison = QStringLiteral("sendPasteboardToNewComparison");
    static inline const QString SendPasteboardToFrontDocument = QStringLiteral("sendPasteboardToFrontDocument");
    static inline const QString SendPasteboardToNewChangeset = QStringLiteral("sendPasteboardToNewChangeset");
    static inline const QString DefaultsKeyPrefix = QStringLiteral("KeyboardShortcuts_");

    // The four names in their order.
    static const QStringList &names();

    KeyboardShortcuts(PLUserDefaults &defaults, QObject *parent = nullptr);
    ~KeyboardShortcuts() override;

    static KeyboardShortcuts &shared();

    // The key assigned to the name; empty when none.
    QKeySequence shortcut(const QString &name) const;
    // Stores (an empty key removes the assignment) and grabs the key at once.
    void setShortcut(const QString &name, const QKeySequence &shortcut);

    // Runs the action when the name's key is pressed; one action per name.
    void onKeyDown(const QString &name, std::function<void()> action);
    // Runs the action registered for the name, as its key would.
    bool performAction(const QString &name) const;

    // A recorder for the name: a click, then the key to assign; the clear
    // button removes the assignment.
    QKeySequenceEdit *makeRecorder(const QString &name, QWidget *parent = nullptr);
    // The item shows the name's key and follows later changes of it.
    void bindMenuItem(QAction *item, const QString &name);

    // Whether keys are grabbed for the whole desktop (an X11 display).
    bool grabsGlobally() const;

signals:
    void shortcutChanged(const QString &name);

private:
    void grab(const QString &name);

    PLUserDefaults &m_defaults;
    QHash<QString, std::function<void()>> m_actions;
    X11KeyGrabber *m_grabber = nullptr;
};
