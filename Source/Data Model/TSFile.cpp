/*
 * Ties a resource to an identity, an edit count and the data loaded from it. A request for data
 * answers from the cache or queues an import in the shared pipeline, with the file as handler; the
 * first data of a size above 0 found in the cache is also reported to analytics. Changing the
 * resource drops the caches before the change is announced, on the file itself and through the
 * shared change center. m_mutex guards the resource, the change count and the saved-state flag.
 */
#include "TSFile.h"

#include "PLInotifyCenter.h"
#include "PLUserDefaults.h"
#include "TSAsyncData.h"
#include "TSCoreImageRep.h"
#include "TSDataType.h"
#include "TSFileChangeCenter.h"
#include "TSFileSystemItemRep.h"
#include "TSGitResource.h"
#include "TSImporterPluginDescriptor.h"
#include "TSLAnalytics.h"
#include "TSOrigin.h"
#include "TSPlainTextRep.h"
#include "TSPluginController.h"
#include "TSPluginProcessingRequest.h"
#include "TSProcessingPipeline.h"
#include "TSProcessingTask.h"
#include "TSResource.h"
#include "TSStringEncoding.h"
#include "TSTextRep.h"

#include <QFileInfo>
#include <QUuid>

std::shared_ptr<TSFile> TSFile::makeWithResource(const std::shared_ptr<TSResource> &resource)
{
    std::shared_ptr<TSFile> file(new TSFile);
    file->m_GUID = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    file->m_resource = resource;
    return file;
}

std::shared_ptr<TSResource> TSFile::resource() const
{
    std::lock_guard lock(m_mutex);
    return m_resource;
}

std::shared_ptr<TSResourceDisplayInfo> TSFile::resourceDisplayInfo() const
{
    return resource();
}

void TSFile::setResource(const std::shared_ptr<TSResource> &resource)
{
    if (!exchangeResource(resource))
        return;
    // Emptied before the signals, so that a listener asking for data in its slot starts an import
    // from the new resource and does not get the old content.
    clearExistingDataForAllDataTypes();
    emit changeUpdated();
    emit TSFileChangeCenter::defaultCenter().fileChangeUpdated(this);
}

void TSFile::setResourceKeepingShownData(const std::shared_ptr<TSResource> &resource)
{
    if (!exchangeResource(resource))
        return;
    // Only the caches go: resetting the entries would have the shown pair
    // read again from disk.
    cleanUp();
    emit changeUpdated();
    emit TSFileChangeCenter::defaultCenter().fileChangeUpdated(this);
}

bool TSFile::exchangeResource(const std::shared_ptr<TSResource> &resource)
{
    {
        std::lock_guard lock(m_mutex);
        // Compares pointers: another object for the same location counts as a new resource.
        if (resource == m_resource)
            return false;
        m_resource = resource;
    }
    m_hasBeenTracked = false;
    return true;
}

std::optional<TSLGitHistoryItem> TSFile::historyItem() const
{
    if (m_historyItem)
        return m_historyItem;
    if (const auto git = std::dynamic_pointer_cast<TSGitResource>(resource()))
        return git->historyItem();
    return std::nullopt;
}

qint64 TSFile::changeCount() const
{
    std::lock_guard lock(m_mutex);
    return m_changeCount;
}

void TSFile::setChangeCount(qint64 count)
{
    std::lock_guard lock(m_mutex);
    m_changeCount = count;
}

QUrl TSFile::displayURL() const
{
    // The pointer is read once, so the null test and the call use the same resource.
    const auto current = resource();
    return current ? current->displayURL() : QUrl();
}

QString TSFile::displayName() const
{
    const auto current = resource();
    return current ? current->displayName() : QString();
}

bool TSFile::isDeleted() const
{
    const auto current = resource();
    return current && current->isDeleted();
}

bool TSFile::hasUnsavedChanges() const
{
    std::lock_guard lock(m_mutex);
    return m_changeCount != 0 || !m_savedStateIsReachableByUndoManager;
}

void TSFile::updateChangeCount(int changeType)
{
    {
        std::lock_guard lock(m_mutex);
        switch (changeType) {
        case ChangeDone:
            // The saved state lies ahead on the redo side, and a new edit cuts it off. Say a file
            // is saved at 0 and one undo takes it to -1: the next edit sets 1, not 0, which would
            // look saved. Undoing that edit gives 0 again, yet hasUnsavedChanges() stays true
            // because of the flag.
            if (m_changeCount < 0) {
                m_savedStateIsReachableByUndoManager = false;
                m_changeCount = 1;
            } else {
                ++m_changeCount;
            }
            break;
        case ChangeUndone:
            --m_changeCount;
            break;
        case ChangeCleared:
            // Every comparison clears the counts of all its files when it is
            // presented; a file already clean has nothing to tell (its path
            // bar would be rebuilt for nothing).
            if (m_changeCount == 0 && m_savedStateIsReachableByUndoManager)
                return;
            // The present state becomes the saved one, so undo can reach it again whatever
            // happened before.
            m_savedStateIsReachableByUndoManager = true;
            m_changeCount = 0;
            break;
        case ChangeRedone:
            ++m_changeCount;
            break;
        default:
            throw UnknownChangeTypeException();
        }
    }
    // Emitted outside the locked block: std::mutex is not recursive, and a slot that calls
    // changeCount() or hasUnsavedChanges() would lock up if it were still held.
    emit changeUpdated();
    emit TSFileChangeCenter::defaultCenter().fileChangeUpdated(this);
}

QVariant TSFile::requestDataForDataType(const QString &dataType)
{
    const QVariant present = dataForDataTypeIfPresent(dataType);
    if (present.isValid())
        return present;
    const auto current = resource();
    if (!current) {
        if (dataType != TSDataTypeTextPlain && dataType != TSDataTypeTextNormalized)
            return QVariant();
        const auto empty = TSPlainTextRep::plainTextRepWithString(QString(), nullptr,
                                                                  TSStringEncoding::fromIANACharSetName("UTF-8"));
        // Stored as a pointer to TSDataRep, since trackedSizeOfData() asks for that type and a
        // QVariant does not turn a pointer to the derived class into it.
        return QVariant::fromValue(std::shared_ptr<TSDataRep>(empty));
    }
    // A folder's subfolders are watched in the background since it was
    // opened: it is read once all of them are, so that a change made while
    // it is read is told. A file waits for no folder's walk.
    if (current->isDirectory())
        PLInotifyCenter::sharedCenter().finishWaitingSubscriptions();
    const TSPluginController &plugins = TSPluginController::sharedController();
    const auto importer = plugins.importPluginDescriptorForInputUTI(current->UTI(), dataType);
    const TSProcessingTaskFactory principalClass = plugins.principalClassForPluginWithDescriptor(importer.get());
    // Read at each request, so a changed default takes effect with the next import.
    const QVariantMap options{
        {FollowSymlinksOptionKey, PLUserDefaults::standardUserDefaults().boolForKey(TSFolderScopeFollowSymlinksKey)}};
    const auto request = TSPluginProcessingRequest::processRequestWithInputObjects(
        {options, current->dataURL()}, dataType, m_document, principalClass ? principalClass() : nullptr, m_GUID);
    if (!request)
        return QVariant();
    request->addHandler(shared_from_this());
    // A file may be asked again while its import runs, as TSDifference does when another input
    // arrives; a request already in the pipeline is then not queued twice.
    TSProcessingPipeline::sharedProcessingPipeline().addProcessingRequestUnlessExisting(request);
    return QVariant();
}

// Characters of a text, pixels of an image, items of a folder; 0 for anything else.
static quint64 trackedSizeOfData(const QVariant &data)
{
    const auto rep = data.value<std::shared_ptr<TSDataRep>>();
    if (const auto text = std::dynamic_pointer_cast<TSTextRep>(rep))
        return quint64(text->text().size());
    if (const auto image = std::dynamic_pointer_cast<TSCoreImageRep>(rep)) {
        const QImage picture = image->ciImage();
        // Widened before multiplying: 70000 by 70000 pixels is 4,900,000,000, more than a 32-bit
        // int holds.
        return quint64(picture.width()) * quint64(picture.height());
    }
    if (const auto folder = std::dynamic_pointer_cast<TSFileSystemItemRep>(rep))
        return folder->contents() ? quint64(folder->contents()->size()) : 0;
    return 0;
}

QVariant TSFile::dataForDataTypeIfPresent(const QString &dataType)
{
    const QVariant present = TSAsyncObject::dataForDataTypeIfPresent(dataType);
    const auto current = resource();
    if (!present.isValid() || m_hasBeenTracked || !current)
        return present;
    const quint64 size = trackedSizeOfData(present);
    // Empty data leaves the flag unset, so another data type of the same resource can still be
    // reported; once one is, the others are not.
    if (size == 0)
        return present;
    m_hasBeenTracked = true;
    const TSLAnalyticsResource described{TSOrigin::nameForOrigin(current->origin()), current->isTemporaryResource(),
                                         current->isDynamicResource(), current->UTI(),
                                         QFileInfo(current->dataURL().path()).suffix()};
    TSLAnalytics::sharedAnalytics().trackResource(described, dataType, size);
    return present;
}

void TSFile::cleanUp()
{
    TSAsyncObject::cleanUp();
    // Data loaded again after a flush counts as new and is reported again.
    m_hasBeenTracked = false;
}

void TSFile::clearExistingDataForAllDataTypes()
{
    // Comes first because it leaves the running requests; an import of the old resource could
    // otherwise fill an entry just emptied.
    cleanUp();
    for (const auto &entry : dataByDataType()) {
        entry->setData();
        entry->setProgress(0);
        entry->setError(PLError());
        entry->setStatus(TSStatus_Unknown);
    }
}

bool TSFile::isEqual(const TSAsyncObject *other) const
{
    if (other == this)
        return true;
    const auto *file = dynamic_cast<const TSFile *>(other);
    return file && file->m_GUID == m_GUID;
}

size_t TSFile::hash() const
{
    // Built from the field isEqual() compares, so equal files share a hash; setGUID() therefore
    // must not be called while the file is a key in a hashed container.
    return qHash(m_GUID);
}

static QString shortDataTypeName(const QString &dataType)
{
    if (dataType == TSDataTypeCoreImage)
        return QStringLiteral("image.core");
    if (dataType == TSDataTypeTextPlain)
        return QStringLiteral("text.plain");
    if (dataType == TSDataTypeTextNormalized)
        return QStringLiteral("text.normalized");
    if (dataType == TSDataTypeTSFileSystemItemRep)
        return QStringLiteral("filesystem.item");
    // Any other type gives an empty name, which shortDescription() leaves out while description()
    // lists the type in full.
    return QString();
}

QString TSFile::description() const
{
    return QStringLiteral("<TSFile: %1 guid:%2 cc:%3 dt:[%4]>")
        .arg(QString::asprintf("%p", static_cast<const void *>(this)), m_GUID)
        .arg(changeCount())
        .arg(QStringList(dataTypes().values()).join(QStringLiteral(", ")));
}

QString TSFile::shortDescription() const
{
    QStringList types;
    for (const QString &dataType : dataTypes()) {
        const QString name = shortDataTypeName(dataType);
        if (!name.isEmpty())
            types.append(name);
    }
    // Only the part before the first dash is shown: a GUID beginning 3F2504E0-4F89 appears as
    // 3F2504E0.
    return QStringLiteral("<TSFile %1 id:%2… dt:[%3]>")
        .arg(QString::asprintf("%p", static_cast<const void *>(this)), m_GUID.section(u'-', 0, 0),
             types.join(QStringLiteral(", ")));
}
