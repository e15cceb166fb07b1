#pragma once

#include <QObject>
#include <QString>
#include <QVariant>

#include <functional>

// One welcome window's state: the page it shows, whether it is an initial
// welcome (opened on one page by the application), which selections are
// remembered between launches, and whether the window closes when a document
// opens. The closing rule may be inverted by the Alt key or, once, by the
// notification "TSLWelcomeWindowInvertClosingBehavior"; the one-shot flag is
// shared by every context of the process. Owned by the window controller;
// main thread only.
class TSLWelcomeWindowContext : public QObject
{
    Q_OBJECT

public:
    static inline const QString WelcomeWindowSelectedEntryKey = QStringLiteral("WelcomeWindowSelectedEntry");
    static inline const QString WelcomeWindowLastSelectedFileCreationEntryKey
        = QStringLiteral("WelcomeWindowLastSelectedFileCreationEntry");
    static inline const QString TSLWelcomeWindowInvertClosingBehavior
        = QStringLiteral("TSLWelcomeWindowInvertClosingBehavior");
    static inline const QString KeepOpenBehaviorString = QStringLiteral("and keep this window open");
    static inline const QString CloseBehaviorString = QStringLiteral("and close this window");

    // Where the held modifier keys are read; tests put their own in.
    using ModifierQuery = std::function<Qt::KeyboardModifiers()>;
    static void setModifierQuery(ModifierQuery query);

    // Registers "KeepWelcomeWindowOpen" = NO.
    static void initialize();
    // The stored selection, else "Recents".
    static QString preferredSelectionIdentifier();
    // The stored page that documents were last made from, else "Recents".
    static QString lastSelectedDocumentCreationIdentifier();
    // Whether a document's opening closes the window when nothing inverts it.
    static bool defaultClosingBehavior();
    // Alt held now, or the one-shot flag set.
    static bool invertClosingBehavior();
    static void setInvertClosingBehavior(bool invert);
    // What opening with the other behaviour does ("Open " comes before it).
    static QString invertClosingBehaviorString();
    // Posts "TSLWelcomeWindowInvertClosingBehavior": every live context takes
    // a number's truth value as the one-shot flag, anything else as yes.
    static void postInvertClosingBehaviorNotification(const QVariant &object);

    explicit TSLWelcomeWindowContext(QObject *parent = nullptr);
    ~TSLWelcomeWindowContext() override;

    const QString &selectedIdentifier() const { return m_selectedIdentifier; }
    // Every set, of the same value too, stores what is to be remembered.
    void setSelectedIdentifier(const QString &identifier);
    bool initialWelcome() const { return m_initialWelcome; }
    void setInitialWelcome(bool initialWelcome) { m_initialWelcome = initialWelcome; }

    bool shouldPersistSelectionIdentifier(const QString &identifier) const;
    static bool shouldPersistLastSelectedDocumentCreationForIdentifier(const QString &identifier);
    void selectedIdentifierDidChange();
    void invertClosingBehaviorFromNotification(const QVariant &object);

    // The closing behaviour for a document opening now; consumes the one-shot flag.
    bool closeWindowOnDocumentOpen();

signals:
    void selectedIdentifierChanged(const QString &identifier);

private:
    QString m_selectedIdentifier;
    bool m_initialWelcome = false;
};
