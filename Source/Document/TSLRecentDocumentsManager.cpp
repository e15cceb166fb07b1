/*
 * Keeps the shared list of recent documents in memory, loads it from the user defaults and writes
 * it back after additions, removals and clearing. Reads go through recentDocuments, which first
 * drops entries that neither installed check accepts. A missing check accepts nothing, so the
 * checks have to be installed before recentDocuments is first called, or the loaded entries are
 * dropped. Adding replaces matching entries, sorts by date and cuts to the limit. Listeners hear
 * recentDocumentsChanged when the list is loaded, replaced or shortened by validation.
 */
#include "TSLRecentDocumentsManager.h"

#include "PLUserDefaults.h"
#include "TSDocument.h"
#include "TSLPreferences.h"

#include <QSet>

#include <algorithm>

namespace {

TSLRecentDocumentsManager::RestorableStateCheck &
recentsStateCheck(TSLRecentDocumentsManager::DocumentClass documentClass)
{
    static TSLRecentDocumentsManager::RestorableStateCheck comparison;
    static TSLRecentDocumentsManager::RestorableStateCheck changeset;
    return documentClass == TSLRecentDocumentsManager::DocumentClass::Changeset ? changeset : comparison;
}

// The changeset's check first, then the comparison's.
bool recentsEntryCanMakeADocument(const TSLRecentDocument &entry)
{
    using Class = TSLRecentDocumentsManager::DocumentClass;
    return TSLRecentDocumentsManager::documentClassCanRestoreEntry(Class::Changeset, entry)
        || TSLRecentDocumentsManager::documentClassCanRestoreEntry(Class::Comparison, entry);
}

} // namespace

TSLRecentDocumentsManager &TSLRecentDocumentsManager::sharedManager()
{
    static TSLRecentDocumentsManager manager;
    return manager;
}

TSLRecentDocumentsManager::TSLRecentDocumentsManager()
{
    // Loading does not validate, so constructing the manager before the checks are installed keeps
    // the stored entries.
    loadRecentDocuments();
}

void TSLRecentDocumentsManager::setRestorableStateCheck(DocumentClass documentClass, RestorableStateCheck check)
{
    recentsStateCheck(documentClass) = std::move(check);
}

bool TSLRecentDocumentsManager::documentClassCanRestoreEntry(DocumentClass documentClass,
                                                             const TSLRecentDocument &entry)
{
    const RestorableStateCheck &check = recentsStateCheck(documentClass);
    // An empty state fails here, but bytes that do not decode still reach the check, as an empty
    // map.
    if (!check || entry.restorableState.isEmpty())
        return false;
    return check(entry.restorableStateDictionary());
}

qint64 TSLRecentDocumentsManager::maximumRecentDocumentCount()
{
    // A negative setting becomes 0, which mostRecentDocumentsFromDocuments takes as keeping no
    // entries; an unset one gives the default.
    return std::max<qint64>(
        0, TSLPreferences::NSRecentDocumentsLimit().value().value_or(DefaultMaximumRecentDocumentCount));
}

void TSLRecentDocumentsManager::loadRecentDocuments()
{
    m_recentDocuments.clear();
    QSet<QString> guids;
    const QVariant stored = PLUserDefaults::standardUserDefaults().objectForKey(RecentDocumentsKey);
    for (TSLRecentDocument::Pointer &entry : TSLRecentDocument::entriesFromStoredValue(stored)) {
        // The first entry of a document wins.
        if (guids.contains(entry->guid))
            continue;
        guids.insert(entry->guid);
        m_recentDocuments.append(std::move(entry));
    }
    emit recentDocumentsChanged();
}

void TSLRecentDocumentsManager::validateRecentDocuments()
{
    if (TSLRecentDocument::removeEntriesFailing(m_recentDocuments, recentsEntryCanMakeADocument))
        emit recentDocumentsChanged();
}

TSLRecentDocumentsManager::List TSLRecentDocumentsManager::recentDocuments()
{
    validateRecentDocuments();
    return m_recentDocuments;
}

void TSLRecentDocumentsManager::setRecentDocuments(const List &entries)
{
    // Takes the list as given: sorting, limiting and saving are left to the caller.
    m_recentDocuments = entries;
    emit recentDocumentsChanged();
}

void TSLRecentDocumentsManager::storeRecentDocuments()
{
    // Going through recentDocuments validates first, so an entry that fails its check is not
    // written, even one addToRecents has just prepended.
    PLUserDefaults::standardUserDefaults().setObject(TSLRecentDocument::storedValueFromEntries(recentDocuments()),
                                                     RecentDocumentsKey);
}

TSLRecentDocumentsManager::List TSLRecentDocumentsManager::recentDocumentsMatchingDocument(const TSDocument &document)
{
    const List entries = recentDocuments();
    List matching;
    for (const auto &entry : entries) {
        if (entry->guid == document.guid())
            matching.append(entry);
    }
    // An entry of an earlier document over the same files goes too.
    const quint64 pathsHash = document.recentsResourcePathsHash();
    // The second pass puts path matches after GUID matches, and an entry meeting both appears
    // twice. That does not disturb addToRecents or documentIsInRecents, which depend only on
    // whether something matches.
    for (const auto &entry : entries) {
        if (entry->resourcePathsHash == pathsHash)
            matching.append(entry);
    }
    return matching;
}

bool TSLRecentDocumentsManager::documentIsInRecents(const TSDocument &document)
{
    return !recentDocumentsMatchingDocument(document).isEmpty();
}

void TSLRecentDocumentsManager::addToRecents(const TSDocument &document)
{
    const List matching = recentDocumentsMatchingDocument(document);
    auto entry = TSLRecentDocument::recentDocumentFromDocument(document);
    List entries = recentDocuments();
    // Entries of the same date keep the newer record first.
    if (matching.isEmpty()) {
        entries.prepend(entry);
    } else {
        // An entry equals itself, so each match goes, along with others equal to a match. If the
        // document has GUID B and path hash 7, an old entry with GUID A and hash 7 is removed
        // though the GUIDs differ.
        entries.erase(std::remove_if(entries.begin(), entries.end(),
                                     [&matching](const auto &old) {
                                         return std::any_of(matching.begin(), matching.end(),
                                                            [&old](const auto &match) {
                                                                return old->isEqualToRecentDocument(*match);
                                                            });
                                     }),
                      entries.end());
        entries.prepend(entry);
    }
    setRecentDocuments(mostRecentDocumentsFromDocuments(entries));
    storeRecentDocuments();
}

TSLRecentDocumentsManager::List TSLRecentDocumentsManager::mostRecentDocumentsFromDocuments(List entries)
{
    const qint64 maximum = maximumRecentDocumentCount();
    if (maximum == 0)
        return {};
    // Stable sorting keeps the prepended entry ahead of one with the same date. The newest come
    // first, so with a limit of 10 and 11 entries the resize drops the oldest.
    std::stable_sort(entries.begin(), entries.end(), [](const auto &a, const auto &b) { return a->date > b->date; });
    if (entries.size() > maximum)
        entries.resize(maximum);
    return entries;
}

bool TSLRecentDocumentsManager::removeFromRecents(const TSLRecentDocument &entry)
{
    List entries = recentDocuments();
    const qsizetype count = entries.size();
    entries.erase(std::remove_if(entries.begin(), entries.end(),
                                 [&entry](const auto &old) { return old->isEqualToRecentDocument(entry); }),
                  entries.end());
    // Nothing matched, so the stored list is not rewritten.
    if (entries.size() == count)
        return false;
    setRecentDocuments(entries);
    storeRecentDocuments();
    return true;
}

void TSLRecentDocumentsManager::clearRecentDocuments()
{
    // storeRecentDocuments saves the list held in memory, so that list has to be emptied first.
    setRecentDocuments({});
    storeRecentDocuments();
}
