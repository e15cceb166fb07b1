#pragma once

#include "TSLRecentDocument.h"

#include <QList>
#include <QObject>
#include <QVariantMap>

#include <functional>

class TSDocument;

// The recent comparisons, newest first, kept in the user defaults under
// "RecentDocuments" (one CBOR value, read strictly) and capped at the
// recent-documents limit. Documents enter through the document controller's
// notes; an entry whose stored state can no longer make any document is
// dropped whenever the list is read. Every change emits
// recentDocumentsChanged. One shared instance; main thread only.
class TSLRecentDocumentsManager : public QObject
{
    Q_OBJECT

public:
    using List = TSLRecentDocument::List;
    // Whether a stored state can still make a document of one class.
    using RestorableStateCheck = std::function<bool(const QVariantMap &state)>;
    enum class DocumentClass { Comparison, Changeset };

    static inline const QString RecentDocumentsKey = QStringLiteral("RecentDocuments");
    // The cap when the user has set no limit.
    static constexpr qint64 DefaultMaximumRecentDocumentCount = 10;

    static TSLRecentDocumentsManager &sharedManager();
    // Each document class that can be rebuilt from the recents sets its check.
    static void setRestorableStateCheck(DocumentClass documentClass, RestorableStateCheck check);
    // Whether the class's check accepts the entry's state (no when it has none).
    static bool documentClassCanRestoreEntry(DocumentClass documentClass, const TSLRecentDocument &entry);
    // "NSRecentDocumentsLimit" when set (Linux keeps no system-wide count), else 10.
    static qint64 maximumRecentDocumentCount();

    // Validated copy of the list.
    List recentDocuments();
    void setRecentDocuments(const List &entries);

    void addToRecents(const TSDocument &document);
    bool removeFromRecents(const TSLRecentDocument &entry);
    bool documentIsInRecents(const TSDocument &document);
    void clearRecentDocuments();
    List recentDocumentsMatchingDocument(const TSDocument &document);
    static List mostRecentDocumentsFromDocuments(List entries);

    // Reads the list again from the user defaults (as at first use).
    void loadRecentDocuments();

signals:
    void recentDocumentsChanged();

private:
    TSLRecentDocumentsManager();
    void validateRecentDocuments();
    void storeRecentDocuments();

    List m_recentDocuments;
};
