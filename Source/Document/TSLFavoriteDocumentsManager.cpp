/*
 * Keeps a list of favourite entries in memory and mirrors it to the user defaults. Adding and
 * removing follow one path: take a validated copy, change it, set it back, which emits the signal,
 * then store it. Because reading validates, even a plain query can shorten the list and emit the
 * signal.
 */
#include "TSLFavoriteDocumentsManager.h"

#include "PLUserDefaults.h"
#include "TSDocument.h"
#include "TSLRecentDocumentsManager.h"

#include <algorithm>

// A changeset is checked by the changeset's rule only, any other kind by the comparison's.
static bool favoriteCanMakeItsDocument(const TSLRecentDocument &entry)
{
    using Class = TSLRecentDocumentsManager::DocumentClass;
    // Merge entries, like any other type that is not a changeset, take the Comparison branch.
    const Class documentClass = entry.documentType == TSDocument::ChangesetType ? Class::Changeset : Class::Comparison;
    return TSLRecentDocumentsManager::documentClassCanRestoreEntry(documentClass, entry);
}

TSLFavoriteDocumentsManager &TSLFavoriteDocumentsManager::sharedManager()
{
    static TSLFavoriteDocumentsManager manager;
    return manager;
}

TSLFavoriteDocumentsManager::TSLFavoriteDocumentsManager()
{
    // Nobody can be connected yet, so the signal from this first load reaches no one.
    loadFavoriteDocuments();
}

void TSLFavoriteDocumentsManager::loadFavoriteDocuments()
{
    // Unlike the recents, favourites with the same GUID are all kept.
    m_favoriteDocuments = TSLRecentDocument::entriesFromStoredValue(
        PLUserDefaults::standardUserDefaults().objectForKey(FavoriteDocumentsKey));
    emit favoriteDocumentsChanged();
}

// Drops entries in memory only; the user defaults keep them until the next store. The signal is
// sent just when something was removed.
void TSLFavoriteDocumentsManager::validateFavoriteDocuments()
{
    if (TSLRecentDocument::removeEntriesFailing(m_favoriteDocuments, favoriteCanMakeItsDocument))
        emit favoriteDocumentsChanged();
}

TSLFavoriteDocumentsManager::List TSLFavoriteDocumentsManager::favoriteDocuments()
{
    validateFavoriteDocuments();
    return m_favoriteDocuments;
}

// Changes memory and emits, but does not write to the user defaults: a caller that wants the list
// kept must store it afterwards, as addFavorite and removeFromFavorites do.
void TSLFavoriteDocumentsManager::setFavoriteDocuments(const List &entries)
{
    m_favoriteDocuments = entries;
    emit favoriteDocumentsChanged();
}

// Writes the validated list, so entries that fail validation disappear from the defaults here.
void TSLFavoriteDocumentsManager::storeFavoriteDocuments()
{
    PLUserDefaults::standardUserDefaults().setObject(TSLRecentDocument::storedValueFromEntries(favoriteDocuments()),
                                                     FavoriteDocumentsKey);
}

bool TSLFavoriteDocumentsManager::isFavorite(const TSLRecentDocument &entry)
{
    const List favorites = favoriteDocuments();
    return std::any_of(favorites.begin(), favorites.end(),
                       [&entry](const auto &favorite) { return favorite->guid == entry.guid; });
}

void TSLFavoriteDocumentsManager::addFavorite(const TSLRecentDocument::Pointer &entry)
{
    // A copy, so the member stays unchanged until setFavoriteDocuments puts the edited list in
    // place.
    List favorites = favoriteDocuments();
    const auto sameGUID = std::find_if(favorites.begin(), favorites.end(),
                                       [&entry](const auto &favorite) { return favorite->guid == entry->guid; });
    if (sameGUID == favorites.end()) {
        favorites.append(entry);
    } else {
        // In the place of the first favourite equal to the one it replaces
        // (an earlier changeset over the same files comes first).
        const auto place = std::find_if(favorites.begin(), favorites.end(), [&sameGUID](const auto &favorite) {
            return favorite->isEqualToRecentDocument(**sameGUID);
        });
        *place = entry;
    }
    setFavoriteDocuments(favorites);
    storeFavoriteDocuments();
}

bool TSLFavoriteDocumentsManager::removeFromFavorites(const TSLRecentDocument &entry)
{
    List favorites = favoriteDocuments();
    const auto sameGUID = std::find_if(favorites.begin(), favorites.end(),
                                       [&entry](const auto &favorite) { return favorite->guid == entry.guid; });
    if (sameGUID == favorites.end())
        return false;
    // Copied out of the list because remove_if moves elements while it runs, and the iterator's
    // slot could then hold another favourite.
    const TSLRecentDocument::Pointer removed = *sameGUID;
    // The GUID finds the entry, but equality decides what goes: with A equal to B in the list A,
    // B, C, removing B leaves only C.
    favorites.erase(
        std::remove_if(favorites.begin(), favorites.end(),
                       [&removed](const auto &favorite) { return favorite->isEqualToRecentDocument(*removed); }),
        favorites.end());
    setFavoriteDocuments(favorites);
    storeFavoriteDocuments();
    return true;
}
