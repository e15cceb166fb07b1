#pragma once

#include "TSLRecentDocument.h"

#include <QObject>
#include <QString>

// The favourite comparisons, in the order they were added, kept in the user
// defaults under "FavoriteDocuments" in the recents' stored form. A
// favourite is known by its GUID alone; one whose stored state can no
// longer make its document is dropped whenever the list is read. Every
// change emits favoriteDocumentsChanged. One shared instance; main thread only.
class TSLFavoriteDocumentsManager : public QObject
{
    Q_OBJECT

public:
    using List = TSLRecentDocument::List;

    static inline const QString FavoriteDocumentsKey = QStringLiteral("FavoriteDocuments");

    static TSLFavoriteDocumentsManager &sharedManager();

    // Validated copy of the list.
    List favoriteDocuments();
    void setFavoriteDocuments(const List &entries);
    // Whether the list holds anything, without validating it first.
    bool hasFavorites() const { return !m_favoriteDocuments.isEmpty(); }
    bool isFavorite(const TSLRecentDocument &entry);
    // Replaces the favourite with the entry's GUID in its place, or appends the entry.
    void addFavorite(const TSLRecentDocument::Pointer &entry);
    // False, and nothing stored, when no favourite has the entry's GUID.
    bool removeFromFavorites(const TSLRecentDocument &entry);

    // Reads the list again from the user defaults (as at first use).
    void loadFavoriteDocuments();

signals:
    void favoriteDocumentsChanged();

private:
    TSLFavoriteDocumentsManager();
    void validateFavoriteDocuments();
    void storeFavoriteDocuments();

    List m_favoriteDocuments;
};
