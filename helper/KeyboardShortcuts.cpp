/*
 * Keeps a key for each name in the user defaults and runs the action registered for that name when
 * the key is pressed. The defaults are the one source: setShortcut only writes them, and their
 * change signal then renews the grab and emits shortcutChanged, which recorders and menu items
 * follow. A key changed by another process thus takes the same path as one recorded here.
 */
#include "KeyboardShortcuts.h"

#include "PLUserDefaults.h"
#include "X11KeyGrabber.h"

#include <QAction>
#include <QGuiApplication>

const QStringList &KeyboardShortcuts::names()
{
    static const QStringList all{ToggleLauncherDropPanel, SendPasteboardToNewComparison, SendPasteboardToFrontDocument,
                                 SendPasteboardToNewChangeset};
    return all;
}

KeyboardShortcuts::KeyboardShortcuts(PLUserDefaults &defaults, QObject *parent)
    : QObject(parent)
    , m_defaults(defaults)
{
    // On other platforms the grabber stays null: keys are still stored and shown, but not grabbed.
    if (QGuiApplication::platformName() == QLatin1String("xcb"))
        m_grabber = X11KeyGrabber::make(this);
    if (m_grabber) {
        connect(m_grabber, &X11KeyGrabber::activated, this, [this](const QString &name) { performAction(name); });
        for (const QString &name : names())
            grab(name);
    }
    // Another process (a second settings window, an edited file) may change a key.
    connect(&m_defaults, &PLUserDefaults::valueChanged, this, [this](const QString &key) {
        // "KeyboardShortcuts_toggleLauncherDropPanel" passes and gives the name
        // "toggleLauncherDropPanel"; a prefixed key with an unknown name is passed over like any
        // foreign key.
        if (!key.startsWith(DefaultsKeyPrefix) || !names().contains(key.mid(DefaultsKeyPrefix.size())))
            return;
        const QString name = key.mid(DefaultsKeyPrefix.size());
        grab(name);
        emit shortcutChanged(name);
    });
}

KeyboardShortcuts::~KeyboardShortcuts() = default;

KeyboardShortcuts &KeyboardShortcuts::shared()
{
    // Made on the first call and owned by qApp, so the application object must exist by then.
    static KeyboardShortcuts *shortcuts = new KeyboardShortcuts(PLUserDefaults::standardUserDefaults(), qApp);
    return *shortcuts;
}

QKeySequence KeyboardShortcuts::shortcut(const QString &name) const
{
    return QKeySequence::fromString(m_defaults.stringForKey(DefaultsKeyPrefix + name), QKeySequence::PortableText);
}

void KeyboardShortcuts::setShortcut(const QString &name, const QKeySequence &shortcut)
{
    // One combination per name: a recorder may have taken several in a row.
    const QKeySequence single = shortcut.isEmpty() ? QKeySequence() : QKeySequence(shortcut[0]);
    // A recorded "Ctrl+K, Ctrl+L" has been cut to "Ctrl+K" here. If that is the stored key,
    // nothing is written.
    if (single == this->shortcut(name))
        return;
    if (single.isEmpty())
        m_defaults.removeObjectForKey(DefaultsKeyPrefix + name);
    else
        m_defaults.setObject(single.toString(QKeySequence::PortableText), DefaultsKeyPrefix + name);
}

void KeyboardShortcuts::grab(const QString &name)
{
    if (m_grabber)
        m_grabber->setKey(name, shortcut(name));
}

void KeyboardShortcuts::onKeyDown(const QString &name, std::function<void()> action)
{
    // A second action for the same name replaces the first.
    m_actions.insert(name, std::move(action));
}

bool KeyboardShortcuts::performAction(const QString &name) const
{
    const auto action = m_actions.constFind(name);
    // An empty function counts as no action, since calling it would throw.
    if (action == m_actions.cend() || !*action)
        return false;
    (*action)();
    return true;
}

QKeySequenceEdit *KeyboardShortcuts::makeRecorder(const QString &name, QWidget *parent)
{
    auto *recorder = new QKeySequenceEdit(shortcut(name), parent);
    recorder->setObjectName(name);
    recorder->setClearButtonEnabled(true);
    connect(recorder, &QKeySequenceEdit::editingFinished, this, [this, recorder, name] {
        setShortcut(name, recorder->keySequence());
        // Reads the stored key back, so that the field shows the single combination kept and not
        // the longer one recorded.
        recorder->setKeySequence(shortcut(name));
    });
    // The clear button empties the field without finishing an edit.
    connect(recorder, &QKeySequenceEdit::keySequenceChanged, this, [this, name](const QKeySequence &sequence) {
        // Other changes wait for the end of the edit. When a removal comes back through
        // shortcutChanged and empties the field, setShortcut finds the key already gone and stops
        // there.
        if (sequence.isEmpty())
            setShortcut(name, {});
    });
    connect(this, &KeyboardShortcuts::shortcutChanged, recorder, [this, recorder, name](const QString &changed) {
        // The comparison leaves a recorder alone that already shows the key, such as the one just
        // used.
        if (changed == name && recorder->keySequence() != shortcut(name))
            recorder->setKeySequence(shortcut(name));
    });
    return recorder;
}

void KeyboardShortcuts::bindMenuItem(QAction *item, const QString &name)
{
    // Shown only: the menu item must not take the key from the grab.
    item->setShortcutContext(Qt::WidgetShortcut);
    item->setShortcut(shortcut(name));
    connect(this, &KeyboardShortcuts::shortcutChanged, item, [this, item, name](const QString &changed) {
        if (changed == name)
            item->setShortcut(shortcut(name));
    });
}

bool KeyboardShortcuts::grabsGlobally() const
{
    return m_grabber != nullptr;
}
