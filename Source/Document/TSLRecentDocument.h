#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QIcon>
#include <QList>
#include <QString>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <optional>

class TGCDifftoolConfiguration;
class TSDocument;

// One recent (or favourite) comparison: a snapshot of an open document's
// names, identity, window frame and whole restorable state, from which the
// document is rebuilt later, also after a restart. Entries are shared
// (std::shared_ptr) between the recents list and the views that show them;
// an entry never holds its document. Main thread only.
class TSLRecentDocument
{
public:
    using Pointer = std::shared_ptr<TSLRecentDocument>;
    using List = QList<Pointer>;
    // The changeset's git run read from a stored state; installed by the
    // changeset document, which lies above this library.
    using DifftoolConfigurationReader
        = std::function<std::shared_ptr<TGCDifftoolConfiguration>(const QVariantMap &state)>;

    static inline const QString DisplayNameKey = QStringLiteral("displayName");
    static inline const QString PathStringKey = QStringLiteral("pathString");
    static inline const QString TitleKey = QStringLiteral("title");
    static inline const QString SubtitleKey = QStringLiteral("subtitle");
    static inline const QString DateKey = QStringLiteral("date");
    static inline const QString GUIDKey = QStringLiteral("guid");
    static inline const QString TypeKey = QStringLiteral("type");
    static inline const QString PathHashKey = QStringLiteral("pathHash");
    static inline const QString RestorableStateKey = QStringLiteral("restorableState");
    static inline const QString FrameStringKey = QStringLiteral("frameString");

    static void setDifftoolConfigurationReader(DifftoolConfigurationReader reader);

    static Pointer recentDocumentFromDocument(const TSDocument &document);
    // Null when the dictionary lacks "displayName", "date" or "guid" or holds
    // a value of the wrong type under one of the entry's keys.
    static Pointer recentDocumentFromDictionaryRepresentation(const QVariantMap &dictionary);
    QVariantMap dictionaryRepresentation() const;

    // A list as the settings file keeps it: one CBOR value (bytes) holding
    // the entries' dictionaries in order. Reading drops every entry that
    // does not read back; a stored value that is no such list reads as none.
    static QByteArray storedValueFromEntries(const List &entries);
    static List entriesFromStoredValue(const QVariant &stored);
    // Drops the entries that fail the test, keeping the order; true when any went.
    static bool removeEntriesFailing(List &entries, const std::function<bool(const TSLRecentDocument &entry)> &test);

    // The stored state and its CBOR bytes, the form entries keep it in.
    static QByteArray archiveRestorableState(const QVariantMap &state);
    // Empty when the bytes do not decode strictly into a map.
    QVariantMap restorableStateDictionary() const;

    // Same kind and, for a changeset, the same files; otherwise the same GUID.
    bool isEqualToRecentDocument(const TSLRecentDocument &other) const;
    quint64 hash() const;

    QString displayName;
    QString pathString;
    QString title;
    QString subtitle;
    QDateTime date;
    QString guid;
    quint64 documentType = 0;
    QByteArray restorableState;
    quint64 resourcePathsHash = 0;
    QString frameString;

    QIcon documentIcon() const;
    QString description() const;

    // A changeset entry's git run, read once per entry object; none for other entries.
    std::shared_ptr<TGCDifftoolConfiguration> difftoolConfiguration() const;
    std::shared_ptr<TGCDifftoolConfiguration> invertedDifftoolConfiguration() const;
    bool canBeInverted() const;
    bool canBeModified() const;

    // Re-opens through the document controller; removes from the shared recents.
    bool openDocument() const;
    bool removeFromRecents() const;

private:
    mutable std::optional<std::shared_ptr<TGCDifftoolConfiguration>> m_difftoolConfiguration;
};
