#pragma once

#include "TSLRecentDocument.h"

#include <QList>
#include <QObject>
#include <QVariantMap>

#include <functional>

class TSDocument;

// The recent comparisons, newest first, kept in the user defaults under
// "RecentDocuments" and capped at the recent-documents limit. Documents enter
// through the document controller's notes; an entry whose stored state can
// no longer make any document is dropped whenever the list is read. Every
// change emits recentDocumentsChanged. One shared instance; main thread only.
class TSLRecentDocumentsManager : public QObject
{
    Q_OBJECT

public:
    using List = QList<TSLRecentDocument::Pointer>;
    // Whether a stored state can still make a document of one class.
    using RestorableStateCheck = std::function<bool(const QVariantMap &state)>;

    static inline const QString RecentDocumentsKey = QStringLiteral("RecentDocuments");
    // The cap when the user has set no limit.
    static constexpr qint64 DefaultMaximumRecentDocumentCount = 10;

    static TSLRecentDocumentsManager &sharedManager();
    // Each document class that can be rebuilt from the recents adds its check.
    static void registerRestorableStateCheck(RestorableStateCheck check);
    static qint64 maximumRecentDocumentCount();

    // Validated copy of the list.
    List recentDocuments();
    void setRecentDocuments(const List &entries);

    // Records the document when the controller's rules let it in.
    void noteNewRecentDocument(TSDocument *document);
    void addToRecents(const TSDocument &document);
    bool removeFromRecents(const TSLRecentDocument &entry);
    bool documentIsInRecents(const TSDocument &document);
    void clearRecentDocuments();
    List recentDocumentsMatchingDocument(const TSDocument &document);
    static List mostRecentDocumentsFromDocuments(List entries);

    // The document being re-opened from the recents is not noted meanwhile.
    void setDocumentBeingReopened(const TSDocument *document) { m_documentBeingReopened = document; }

    // Reads the list again from the user defaults (as at first use).
    void loadRecentDocuments();

signals:
    void recentDocumentsChanged();

private:
    TSLRecentDocumentsManager();
    void validateRecentDocuments();
    void storeRecentDocuments();

    List m_recentDocuments;
    const TSDocument *m_documentBeingReopened = nullptr;
};
