#include "TSLRecentDocumentsManager.h"

#include "PLUserDefaults.h"
#include "TSDocument.h"
#include "TSDocumentController.h"
#include "TSLPreferences.h"

#include <QSet>

#include <algorithm>

namespace {

QList<TSLRecentDocumentsManager::RestorableStateCheck> &recentsStateChecks()
{
    static QList<TSLRecentDocumentsManager::RestorableStateCheck> checks;
    return checks;
}

bool recentsEntryCanMakeADocument(const TSLRecentDocument &entry)
{
    const QVariantMap state = entry.restorableStateDictionary();
    const auto &checks = recentsStateChecks();
    return std::any_of(checks.begin(), checks.end(), [&state](const auto &check) { return check(state); });
}

} // namespace

TSLRecentDocumentsManager &TSLRecentDocumentsManager::sharedManager()
{
    static TSLRecentDocumentsManager manager;
    return manager;
}

TSLRecentDocumentsManager::TSLRecentDocumentsManager()
{
    loadRecentDocuments();
    connect(&TSDocumentController::sharedDocumentController(), &TSDocumentController::recentDocumentNoted, this,
            &TSLRecentDocumentsManager::noteNewRecentDocument);
}

void TSLRecentDocumentsManager::registerRestorableStateCheck(RestorableStateCheck check)
{
    recentsStateChecks().append(std::move(check));
}

qint64 TSLRecentDocumentsManager::maximumRecentDocumentCount()
{
    return std::max<qint64>(0, TSLPreferences::NSRecentDocumentsLimit().value().value_or(DefaultMaximumRecentDocumentCount));
}

void TSLRecentDocumentsManager::loadRecentDocuments()
{
    m_recentDocuments.clear();
    QSet<QString> guids;
    const QVariantList stored = PLUserDefaults::standardUserDefaults().objectForKey(RecentDocumentsKey).toList();
    for (const QVariant &dictionary : stored) {
        auto entry = TSLRecentDocument::recentDocumentFromDictionaryRepresentation(dictionary.toMap());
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
    List valid;
    std::copy_if(m_recentDocuments.begin(), m_recentDocuments.end(), std::back_inserter(valid),
                 [](const auto &entry) { return recentsEntryCanMakeADocument(*entry); });
    if (valid.size() == m_recentDocuments.size())
        return;
    m_recentDocuments = valid;
    emit recentDocumentsChanged();
}

TSLRecentDocumentsManager::List TSLRecentDocumentsManager::recentDocuments()
{
    validateRecentDocuments();
    return m_recentDocuments;
}

void TSLRecentDocumentsManager::setRecentDocuments(const List &entries)
{
    m_recentDocuments = entries;
    emit recentDocumentsChanged();
}

void TSLRecentDocumentsManager::storeRecentDocuments()
{
    QVariantList stored;
    for (const auto &entry : recentDocuments())
        stored.append(entry->dictionaryRepresentation());
    PLUserDefaults::standardUserDefaults().setObject(stored, RecentDocumentsKey);
}

void TSLRecentDocumentsManager::noteNewRecentDocument(TSDocument *document)
{
    if (!document || document == m_documentBeingReopened)
        return;
    if (!TSDocumentController::sharedDocumentController().documents().contains(document))
        return;
    if (!documentIsInRecents(*document) && !document->documentShouldBeTrackedInRecents())
        return;
    if (document->documentType() == TSDocument::OtherType)
        return;
    addToRecents(*document);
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
    if (matching.isEmpty()) {
        entries.append(entry);
    } else {
        entries.erase(std::remove_if(entries.begin(), entries.end(),
                                     [&matching](const auto &old) {
                                         return std::any_of(matching.begin(), matching.end(), [&old](const auto &match) {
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
    std::stable_sort(entries.begin(), entries.end(), [](const auto &a, const auto &b) { return a->date > b->date; });
    if (entries.size() > maximum)
        entries.resize(maximum);
    return entries;
}

bool TSLRecentDocumentsManager::removeFromRecents(const TSLRecentDocument &entry)
{
    List entries = recentDocuments();
    const qsizetype count = entries.size();
    entries.erase(std::remove_if(entries.begin(), entries.end(), [&entry](const auto &old) { return old->isEqualToRecentDocument(entry); }),
                  entries.end());
    if (entries.size() == count)
        return false;
    setRecentDocuments(entries);
    storeRecentDocuments();
    return true;
}

void TSLRecentDocumentsManager::clearRecentDocuments()
{
    setRecentDocuments({});
    storeRecentDocuments();
}
