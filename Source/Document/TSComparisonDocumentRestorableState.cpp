#include "TSComparisonDocument.h"

#include "TSFile.h"
#include "TSFileArrayController.h"
#include "TSGitResource.h"
#include "TSOrigin.h"
#include "TSResource.h"
#include "TSResourceManager.h"

#include <QFileInfo>

#include <limits>

namespace {

// The other platform's not-found index, kept so that stored states read alike.
constexpr qint64 ComparisonStateNotFound = std::numeric_limits<qint64>::max();

qint64 comparisonStateIndexOf(const TSFileArrayController::FileList &files, const std::shared_ptr<TSFile> &file)
{
    const qsizetype index = file ? files.indexOf(file) : -1;
    return index < 0 ? ComparisonStateNotFound : qint64(index);
}

// The plain files a state names, in their order; Git versions are not kept yet.
QList<QUrl> comparisonStateFileURLs(const QVariantMap &state)
{
    QList<QUrl> urls;
    for (const QVariant &entry : state.value(TSComparisonDocument::ResourcesStateKey).toList()) {
        const QUrl url(entry.toMap().value(TSComparisonDocument::ResourceURLStateKey).toString());
        if (url.isLocalFile())
            urls.append(url);
    }
    return urls;
}

} // namespace

void TSComparisonDocument::encodeRecentsRestorableState(QVariantMap &state) const
{
    encodeRestorableState(state);
    const TSFileArrayController::FileList &files = m_fileArrayController->arrangedObjects();
    state.insert(SelectionAIndexStateKey, comparisonStateIndexOf(files, m_fileArrayController->selectionA()));
    state.insert(SelectionBIndexStateKey, comparisonStateIndexOf(files, m_fileArrayController->selectionB()));
    QVariantList urls;
    QVariantList resources;
    for (const std::shared_ptr<TSFile> &file : files) {
        const std::shared_ptr<TSResource> resource = file->resource();
        // A Git version or a temporary copy cannot be found again from its path.
        if (!resource || resource->isTemporaryResource() || !resource->dataURL().isLocalFile())
            continue;
        const QString url = resource->dataURL().toString();
        urls.append(url);
        resources.append(QVariantMap {{ResourceURLStateKey, url}});
    }
    state.insert(ResourceURLsStateKey, urls);
    state.insert(ResourcesStateKey, resources);
}

bool TSComparisonDocument::canCreateDocumentFromRestorableState(const QVariantMap &state)
{
    const QList<QUrl> urls = comparisonStateFileURLs(state);
    return !urls.isEmpty() && std::all_of(urls.begin(), urls.end(), [](const QUrl &url) {
        return QFileInfo::exists(url.toLocalFile());
    });
}

void TSComparisonDocument::restoreComparisonState(const QVariantMap &state)
{
    m_restoring = true;
    restoreState(state);
    const auto resources = TSResourceManager::sharedManager().lookupOrCreateResourcesForURLs(
        comparisonStateFileURLs(state), false, TSOrigin::OpenRecent);
    addTSResources(resources);
    const TSFileArrayController::FileList &files = m_fileArrayController->arrangedObjects();
    const auto fileAt = [&files](const QVariant &index) -> std::shared_ptr<TSFile> {
        const quint64 position = index.toULongLong();
        return position < quint64(files.size()) ? files.at(qsizetype(position)) : nullptr;
    };
    m_fileArrayController->setSelectionA(fileAt(state.value(SelectionAIndexStateKey)));
    m_fileArrayController->setSelectionB(fileAt(state.value(SelectionBIndexStateKey)));
    updateFileURL();
    m_restoring = false;
}
