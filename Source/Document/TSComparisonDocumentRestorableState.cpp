/*
 * Writes a comparison into the map a recents entry keeps, and reads it back. Each file becomes an
 * entry naming its file on disk, with commit and path added for a Git version, and the shown pair
 * is stored as two indexes. The readers of the entries share one parser that keeps a slot for
 * every stored item, so positions hold even when an item is unusable. A state is first checked for
 * its files. Restoring then adds the resources before it resolves the indexes, because those count
 * the files already in the list, and applies content type and text filter afterwards.
 */
#include "TSComparisonDocument.h"

#include "TSDocumentComparisonSettings.h"
#include "TSFile.h"
#include "TSFileArrayController.h"
#include "TSGitResource.h"
#include "TSLGitCommit.h"
#include "TSLGitRepository.h"
#include "TSLGitRepositoryCache.h"
#include "TSOrigin.h"
#include "TSResource.h"
#include "TSResourceManager.h"
#include "TSTextFilterManager.h"
#include "UTType.h"

#include <QFileInfo>
#include <QUrlQuery>

#include <sys/stat.h>

namespace {

// Stored values are read only when they have the type the writer gives them.
QString comparisonStateString(const QVariantMap &map, const QString &key)
{
    // No conversion takes place: a number stored under the key gives a null string, not its
    // digits.
    const QVariant value = map.value(key);
    return value.typeId() == QMetaType::QString ? value.toString() : QString();
}

// Answers nothing, rather than 0, for a missing or mistyped value, so each caller picks its own
// default. An int is refused too, so the writer has to store a 64-bit value.
std::optional<qint64> comparisonStateInteger(const QVariantMap &map, const QString &key)
{
    const QVariant value = map.value(key);
    return value.typeId() == QMetaType::LongLong ? std::optional<qint64>(value.toLongLong()) : std::nullopt;
}

bool comparisonStateBool(const QVariantMap &map, const QString &key)
{
    const QVariant value = map.value(key);
    return value.typeId() == QMetaType::Bool && value.toBool();
}

// Items that are not strings are left out, so the result may be shorter than the stored list.
QStringList comparisonStateStrings(const QVariantMap &map, const QString &key)
{
    const QVariant value = map.value(key);
    if (value.typeId() != QMetaType::QVariantList)
        return {};
    QStringList strings;
    for (const QVariant &item : value.toList()) {
        if (item.typeId() == QMetaType::QString)
            strings.append(item.toString());
    }
    return strings;
}

// In a list of three files the last gives 2; a null file, or one that is not in the list, gives
// the largest qint64, which lies beyond any list size when read back.
qint64 comparisonStateIndexOf(const TSFileArrayController::FileList &files, const std::shared_ptr<TSFile> &file)
{
    const qsizetype index = file ? files.indexOf(file) : -1;
    return index < 0 ? TSComparisonDocument::NotFoundStateIndex : qint64(index);
}

// The entries that are maps, each with the file it names (empty when it names none).
struct ComparisonStateEntry
{
    QVariantMap dictionary;
    QUrl fileURL;
};

// Keeps one slot per stored item, because the selection indexes are applied to these positions. A
// list of map, number, map gives three entries, the middle one empty; dropping it would move the
// third to index 1.
QList<ComparisonStateEntry> comparisonStateEntries(const QVariantMap &state)
{
    QList<ComparisonStateEntry> entries;
    // The list comes back by value and so lives for the whole loop, although the optional it is
    // taken from is gone by then.
    for (const QVariant &entry :
         TSComparisonDocument::resourceDictsFromRestorableState(state).value_or(QVariantList())) {
        if (entry.typeId() != QMetaType::QVariantMap) {
            entries.append(ComparisonStateEntry{});
            continue;
        }
        const QVariantMap dictionary = entry.toMap();
        entries.append({dictionary,
                        TSComparisonDocument::fileURLForFileReference(
                            comparisonStateString(dictionary, TSComparisonDocument::ResourceURLStateKey))});
    }
    return entries;
}

// The file list's resource as an entry; nothing when it cannot be found again.
std::optional<QVariantMap> comparisonStateEntryForResource(const std::shared_ptr<TSResource> &resource)
{
    // A Git version is described through its parent, the file on disk. Reference, hash and path
    // are all needed to find it again, so one missing part means no entry. This case returns
    // before the test for temporary resources below.
    if (auto git = std::dynamic_pointer_cast<TSGitResource>(resource)) {
        const std::shared_ptr<TSResource> parent = git->parentResource();
        const QString reference = parent ? TSComparisonDocument::fileReferenceForURL(parent->dataURL()) : QString();
        const auto commit = git->commit();
        const QString hash = commit ? commit->commitHash() : QString();
        const QString path = git->historyItem().relativePath();
        if (reference.isEmpty() || hash.isEmpty() || path.isEmpty())
            return std::nullopt;
        return QVariantMap{
            {TSComparisonDocument::ResourceURLStateKey, reference},
            {TSComparisonDocument::GitHashStateKey, hash},
            {TSComparisonDocument::GitRelativePathStateKey, path},
            {TSComparisonDocument::IsDefaultHistoryCommitStateKey, git->representsDefaultHistoryCommit()}};
    }
    // A temporary copy is gone with the run that made it.
    if (resource->isTemporaryResource())
        return std::nullopt;
    const QString reference = TSComparisonDocument::fileReferenceForURL(resource->dataURL());
    if (reference.isEmpty())
        return std::nullopt;
    return QVariantMap{{TSComparisonDocument::ResourceURLStateKey, reference}};
}

// Turns the resource of the file on disk into the version the entry names. Null when the
// repository, the commit, the history item or the version itself cannot be had; the caller then
// drops the entry.
std::shared_ptr<TSResource> comparisonStateGitResource(const std::shared_ptr<TSResource> &resource,
                                                       const QVariantMap &entry)
{
    const std::shared_ptr<TSLGitRepository> repository = resource->gitRepository();
    if (!repository)
        return nullptr;
    const auto commit
        = repository->references().commitForHash(comparisonStateString(entry, TSComparisonDocument::GitHashStateKey));
    if (!commit)
        return nullptr;
    // An entry without a stored path falls back to where the file lies in the repository now.
    QString path = comparisonStateString(entry, TSComparisonDocument::GitRelativePathStateKey);
    if (path.isEmpty())
        path = repository->repositoryRelativePathOfURL(resource->dataURL()).value_or(QString());
    const std::optional<TSLGitHistoryItem> item = TSLGitHistoryItem::withCommit(commit, path);
    if (!item)
        return nullptr;
    const std::shared_ptr<TSGitResource> git = TSGitResource::gitResourceWithResource(resource, *item);
    if (!git)
        return nullptr;
    // The version starts out on the stored commit, which stays in use if the lookup below answers
    // nothing.
    const bool isDefault = comparisonStateBool(entry, TSComparisonDocument::IsDefaultHistoryCommitStateKey);
    git->setRepresentsDefaultHistoryCommit(isDefault);
    // The callback holds only a weak pointer, so a pending lookup does not keep a closed
    // comparison's version alive; it does nothing once the resource is gone.
    if (isDefault) {
        // The most recent versions may have moved on since the state was written.
        const std::weak_ptr<TSGitResource> weak = git;
        repository->defaultComparisonCommitHistoryItemFromHEADForFileAtURL(
            resource->dataURL(), [weak](const std::optional<TSLGitHistoryItem> &answered) {
                const std::shared_ptr<TSGitResource> target = weak.lock();
                if (!target || !answered)
                    return;
                target->setHistoryItem(*answered);
                target->setRepresentsDefaultHistoryCommit(true);
            });
    }
    return git;
}

} // namespace

QString TSComparisonDocument::fileReferenceForURL(const QUrl &fileURL)
{
    if (!fileURL.isLocalFile())
        return QString();
    const QString path = QFileInfo(fileURL.toLocalFile()).canonicalFilePath();
    struct stat status
    {
    };
    // The canonical path is empty for a missing file; stat can still fail if the file vanishes
    // after that.
    if (path.isEmpty() || ::stat(QFile::encodeName(path).constData(), &status) != 0)
        return QString();
    QUrl reference = QUrl::fromLocalFile(path);
    QUrlQuery identity;
    identity.addQueryItem(QStringLiteral("device"), QString::number(quint64(status.st_dev)));
    identity.addQueryItem(QStringLiteral("inode"), QString::number(quint64(status.st_ino)));
    reference.setQuery(identity);
    // Full encoding lets the strict parser in fileURLForFileReference() read the text back, and
    // keeps a "?" in a file name apart from the query.
    return reference.toString(QUrl::FullyEncoded);
}

QUrl TSComparisonDocument::fileURLForFileReference(const QString &reference)
{
    const QUrl url(reference, QUrl::StrictMode);
    if (!url.isValid() || !url.isLocalFile() || !url.host().isEmpty())
        return QUrl();
    const QString path = url.toLocalFile();
    return QFileInfo(path).isAbsolute() ? QUrl::fromLocalFile(path) : QUrl();
}

void TSComparisonDocument::encodeRecentsRestorableState(QVariantMap &state) const
{
    // The base state goes in first, so a key set below replaces one of the same name.
    encodeRestorableState(state);
    const TSFileArrayController::FileList &files = m_fileArrayController->arrangedObjects();
    state.insert(SelectionAIndexStateKey, comparisonStateIndexOf(files, m_fileArrayController->selectionA()));
    state.insert(SelectionBIndexStateKey, comparisonStateIndexOf(files, m_fileArrayController->selectionB()));
    const TSDocumentComparisonSettings &settings = comparisonSettings();
    if (!settings.rawPreferredContentType().isEmpty() && settings.shouldHighlightSyntax())
        state.insert(PreferredContentTypeStateKey, settings.rawPreferredContentType());
    if (settings.textFilter())
        state.insert(TextFilterUUIDsStateKey, settings.textFilter()->filterUUIDs());
    QVariantList urls;
    QVariantList resources;
    for (const std::shared_ptr<TSFile> &file : files) {
        const std::shared_ptr<TSResource> resource = file->resource();
        const std::optional<QVariantMap> entry = resource ? comparisonStateEntryForResource(resource) : std::nullopt;
        if (!entry)
            continue;
        // This second list holds plain files only, since a bare reference could not tell a Git
        // version from its file. Readers turn to it when the entries give them nothing to work
        // with.
        if (!entry->contains(GitHashStateKey))
            urls.append(entry->value(ResourceURLStateKey));
        resources.append(*entry);
    }
    // Both lists are stored even when empty, so a reader finds an empty list rather than none.
    state.insert(ResourceURLsStateKey, urls);
    state.insert(ResourcesStateKey, resources);
}

std::optional<QVariantList> TSComparisonDocument::resourceDictsFromRestorableState(const QVariantMap &state)
{
    const QVariant resources = state.value(ResourcesStateKey);
    if (resources.typeId() != QMetaType::QVariantList)
        return std::nullopt;
    return resources.toList();
}

// Files are not made unique: a file listed together with one of its Git versions appears twice.
QList<QUrl> TSComparisonDocument::resourceURLsFromRestorableState(const QVariantMap &state)
{
    QList<QUrl> urls;
    for (const ComparisonStateEntry &entry : comparisonStateEntries(state)) {
        if (!entry.fileURL.isEmpty())
            urls.append(entry.fileURL);
    }
    return urls;
}

// A missing, negative or too large index, including the one stored for a side without a file,
// gives an empty URL. The index is applied to the entries with their empty slots, so a bad entry
// does not shift its neighbours.
std::pair<QUrl, QUrl> TSComparisonDocument::selectedFileURLsFromRestorableState(const QVariantMap &state)
{
    const QList<ComparisonStateEntry> entries = comparisonStateEntries(state);
    const auto fileAt = [&](const QString &key) {
        const std::optional<qint64> index = comparisonStateInteger(state, key);
        return index && *index >= 0 && *index < entries.size() ? entries[*index].fileURL : QUrl();
    };
    return {fileAt(SelectionAIndexStateKey), fileAt(SelectionBIndexStateKey)};
}

QList<TSLGitHistoryItem> TSComparisonDocument::gitHistoryItemsFromRestorableState(const QVariantMap &state)
{
    QList<TSLGitHistoryItem> items;
    for (const ComparisonStateEntry &entry : comparisonStateEntries(state)) {
        if (entry.fileURL.isEmpty())
            continue;
        const auto repository = TSLGitRepositoryCache::sharedCache().repositoryForURL(entry.fileURL, false, false);
        if (!repository)
            continue;
        QString path = comparisonStateString(entry.dictionary, GitRelativePathStateKey);
        if (path.isEmpty())
            path = repository->repositoryRelativePathOfURL(entry.fileURL).value_or(QString());
        const QString hash = comparisonStateString(entry.dictionary, GitHashStateKey);
        // The stored hash and flag pick the kind: no hash means the working copy, a set flag the
        // most recent versions whatever the hash says, and otherwise the commit itself has to be
        // found.
        if (hash.isEmpty()) {
            items.append(TSLGitHistoryItem(TSLGitHistoryItem::WorkingCopy, repository->workingCopyURL(), path));
        } else if (comparisonStateBool(entry.dictionary, IsDefaultHistoryCommitStateKey)) {
            items.append(TSLGitHistoryItem(TSLGitHistoryItem::MostRecentVersions, repository->workingCopyURL(), path));
        } else if (auto item = TSLGitHistoryItem::withCommit(repository->references().commitForHash(hash), path)) {
            items.append(*item);
        }
    }
    return items;
}

QList<TSLGitHistoryItem> TSComparisonDocument::usedGitHistoryItemsFromRestorableState(const QVariantMap &state)
{
    const QList<TSLGitHistoryItem> items = gitHistoryItemsFromRestorableState(state);
    QList<TSLGitHistoryItem> used;
    for (const QString &key : {SelectionAIndexStateKey, SelectionBIndexStateKey}) {
        // A missing index counts as 0 here, unlike in selectedFileURLsFromRestorableState(). A
        // negative one turns into a huge unsigned number and fails the range test. As a side out
        // of range adds nothing, a single item in the result does not tell whether it is A or B.
        const quint64 index = quint64(comparisonStateInteger(state, key).value_or(0));
        if (index < quint64(items.size()))
            used.append(items.at(qsizetype(index)));
    }
    return used;
}

QList<std::shared_ptr<TSResource>> TSComparisonDocument::allResourcesFromRestorableState(const QVariantMap &state)
{
    TSResourceManager &manager = TSResourceManager::sharedManager();
    QList<std::shared_ptr<TSResource>> resources;
    for (const ComparisonStateEntry &entry : comparisonStateEntries(state)) {
        if (entry.fileURL.isEmpty())
            continue;
        const auto made = manager.lookupOrCreateResourcesForURLs({entry.fileURL}, false, TSOrigin::OpenRecent);
        if (made.isEmpty())
            continue;
        // The presence of the hash key decides, not its value. A Git version that cannot be
        // rebuilt is dropped and not replaced by the file on disk, which would show other
        // contents.
        if (!entry.dictionary.contains(GitHashStateKey)) {
            resources.append(made.first());
        } else if (auto git = comparisonStateGitResource(made.first(), entry.dictionary)) {
            resources.append(git);
        }
    }
    return resources;
}

bool TSComparisonDocument::canCreateDocumentFromRestorableState(const QVariantMap &state, PLError *error)
{
    QList<QUrl> collected;
    const QList<ComparisonStateEntry> entries = comparisonStateEntries(state);
    for (const ComparisonStateEntry &entry : entries) {
        // One entry without a file empties the whole collection, so the state is refused instead
        // of being restored in part.
        if (entry.fileURL.isEmpty()) {
            collected.clear();
            break;
        }
        collected.append(entry.fileURL);
    }
    // The plain list is consulted only when there are no entries at all, so it cannot rescue a
    // state with a bad entry. References in it that name no file are skipped.
    if (entries.isEmpty()) {
        for (const QString &reference : comparisonStateStrings(state, ResourceURLsStateKey)) {
            const QUrl url = fileURLForFileReference(reference);
            if (!url.isEmpty())
                collected.append(url);
        }
    }
    if (collected.isEmpty()) {
        if (error)
            *error = PLError(PLError::CocoaDomain, 260);
        return false;
    }
    // The check takes a pointer to an optional list, hence the named copy; only its answer is used
    // here.
    std::optional<QList<QUrl>> urls = collected;
    return TSResourceManager::validateURLsForResourceCreation(&urls, false, error);
}

// The restoring flag covers everything from here to the last line and is cleared by hand, so an
// early return added in between would have to clear it as well.
void TSComparisonDocument::restoreComparisonState(const QVariantMap &state)
{
    m_restoring = true;
    restoreState(state);
    QList<std::shared_ptr<TSResource>> resources = allResourcesFromRestorableState(state);
    // Reached also when entries exist but none could be rebuilt, for instance when every Git
    // version is gone; the plain files are then tried.
    if (resources.isEmpty()) {
        QList<QUrl> urls;
        for (const QString &reference : comparisonStateStrings(state, ResourceURLsStateKey)) {
            if (const QUrl url = fileURLForFileReference(reference); !url.isEmpty())
                urls.append(url);
        }
        resources
            = TSResourceManager::sharedManager().lookupOrCreateResourcesForURLs(urls, false, TSOrigin::OpenRecent);
    }
    addTSResources(resources);
    // Read after the resources were added, since the stored indexes are resolved against this
    // list.
    const TSFileArrayController::FileList &files = m_fileArrayController->arrangedObjects();
    const auto fileAt = [&files, &state](const QString &key) -> std::shared_ptr<TSFile> {
        const std::optional<qint64> stored = comparisonStateInteger(state, key);
        // A missing index becomes the not-found value, so that side gets no file. With two files,
        // 1 gives the second one, while the not-found value and negative numbers, compared
        // unsigned, give null.
        const quint64 index = stored ? quint64(*stored) : quint64(NotFoundStateIndex);
        return index < quint64(files.size()) ? files.at(qsizetype(index)) : nullptr;
    };
    m_fileArrayController->setSelection(VLSideA, fileAt(SelectionAIndexStateKey));
    m_fileArrayController->setSelection(VLSideB, fileAt(SelectionBIndexStateKey));
    // Both sides have to be set by now, because the file URL is taken from the shown pair.
    updateFileURL();
    const QString contentType = comparisonStateString(state, PreferredContentTypeStateKey);
    // An identifier the system does not know leaves the content type as it was.
    if (!contentType.isEmpty() && UTType::typeWithIdentifier(contentType).isValid())
        comparisonSettings().setPreferredContentType(contentType);
    const QStringList filterUUIDs = comparisonStateStrings(state, TextFilterUUIDsStateKey);
    if (!filterUUIDs.isEmpty())
        comparisonSettings().setTextFilter(
            TSTextFilterManager::sharedTextFilterManager()->filterWithUUIDs(filterUUIDs));
    // Comes last, once files, pair and settings are in place, and still counts as part of the
    // restoring.
    names().updateDocumentDisplayName();
    m_restoring = false;
}
