/*
 * Passes what processing requests report to two places: the shared cache, which holds the data,
 * and the entries, which hold status, progress and error and tell the observers. An entry stays in
 * the loaded table until a request for its type ends without that type, then moves to the
 * unavailable table. Status, progress and error reports reach loaded entries only. Methods that
 * call shared_from_this() need an object already held by a shared pointer, so they cannot run in a
 * constructor or destructor.
 */
#include "TSAsyncObject.h"

#include "TSAbstractOperation.h"
#include "TSAsyncData.h"
#include "TSDataRep.h"
#include "TSDataRepCache.h"
#include "TSProcessingPipeline.h"
#include "TSProcessingRequest.h"

TSAsyncObject::~TSAsyncObject() = default;

QVariant TSAsyncObject::requestDataForDataType(const QString &)
{
    // typeid of the dereferenced object gives its dynamic type, so the error can name the subclass
    // that lacks the override.
    TSRaiseAbstractOperation(typeid(*this), "requestDataForDataType");
}

QVariant TSAsyncObject::dataForDataTypeIfPresent(const QString &dataType)
{
    return TSDataRepCache::sharedCache().dataForObject(this, dataType);
}

std::shared_ptr<TSAsyncData> TSAsyncObject::entryForLookup(const QString &dataType) const
{
    // The loaded entry wins when a type is in both tables, which happens when an unavailable type
    // gets a new entry.
    if (auto entry = m_dataByDataType.value(dataType))
        return entry;
    return m_unavailableDataByDataType.value(dataType);
}

TSStatusType TSAsyncObject::statusForDataType(const QString &dataType) const
{
    const auto entry = entryForLookup(dataType);
    return entry ? entry->status() : TSStatus_Unknown;
}

double TSAsyncObject::progressForDataType(const QString &dataType) const
{
    const auto entry = entryForLookup(dataType);
    // -1 sets "no entry" apart from a fresh entry, whose progress is 0.
    return entry ? entry->progress() : -1.0;
}

QSet<QString> TSAsyncObject::dataTypes() const
{
    return QSet<QString>(m_dataByDataType.keyBegin(), m_dataByDataType.keyEnd());
}

void TSAsyncObject::cleanUp()
{
    TSProcessingPipeline::sharedProcessingPipeline().removeHandlerFromAnyProcessingRequest(shared_from_this());
    TSDataRepCache::sharedCache().removeAllDataForObject(this);
}

void TSAsyncObject::lightenCache()
{
    for (const QVariant &item : TSDataRepCache::sharedCache().itemsForObject(this)) {
        // Cached values that are not a TSDataRep convert to a null pointer and are passed over.
        if (const auto rep = item.value<std::shared_ptr<TSDataRep>>())
            rep->cleanUp();
    }
}

std::shared_ptr<TSAsyncData> TSAsyncObject::cacheAsyncDataObjectForDataType(const QString &dataType)
{
    // Only the loaded table is asked, so a type marked unavailable gets a fresh entry with unknown
    // status.
    if (auto entry = m_dataByDataType.value(dataType))
        return entry;
    auto entry = TSAsyncData::makeWithDataType(dataType, shared_from_this());
    if (entry)
        m_dataByDataType.insert(dataType, entry);
    return entry;
}

bool TSAsyncObject::registerDataObserver(QObject *observer, const QString &dataType, const QString &keyPath,
                                         DataObserver callback, ObservingOptions options, bool onMainThread)
{
    if (!observer || !callback)
        return false;
    // The key path is resolved before the entry is made, so an unknown one leaves no empty entry
    // behind.
    void (TSAsyncData::*signal)() = nullptr;
    if (keyPath == TSAsyncData::DataKeyPath)
        signal = &TSAsyncData::dataChanged;
    else if (keyPath == TSAsyncData::StatusKeyPath)
        signal = &TSAsyncData::statusChanged;
    else if (keyPath == TSAsyncData::ProgressKeyPath)
        signal = &TSAsyncData::progressChanged;
    else
        return false;
    const auto entry = cacheAsyncDataObjectForDataType(dataType);
    if (!entry)
        return false;
    TSAsyncData *raw = entry.get();
    // The observer's own thread is the main thread; an automatic connection
    // queues a change made elsewhere to it, a direct one tells it on the spot.
    const Qt::ConnectionType type = onMainThread ? Qt::AutoConnection : Qt::DirectConnection;
    // The observer is the context object, so Qt drops the connection when it is destroyed.
    raw->addObservation(observer, keyPath,
                        QObject::connect(
                            raw, signal, observer, [raw, callback] { callback(*raw); }, type));
    // Runs on the calling thread before this method returns, whatever onMainThread says. A
    // callback that reads data() here may start the load.
    if (options.testFlag(Initial))
        callback(*raw);
    return true;
}

void TSAsyncObject::removeDataObserver(QObject *observer, const QString &dataType, const QString &keyPath)
{
    if (const auto entry = entryForLookup(dataType))
        entry->removeObservations(observer, keyPath);
}

void TSAsyncObject::processRequestDidChangeStatus(TSProcessingRequest &request)
{
    if (const auto entry = m_dataByDataType.value(request.dataType()))
        entry->setStatus(request.status());
}

void TSAsyncObject::processRequestDidUpdateProgress(TSProcessingRequest &request)
{
    if (const auto entry = m_dataByDataType.value(request.dataType()))
        entry->setProgress(request.progress());
}

void TSAsyncObject::processRequestDidReceiveError(TSProcessingRequest &request)
{
    if (const auto entry = m_dataByDataType.value(request.dataType()))
        entry->setError(request.error());
}

void TSAsyncObject::processRequestDidReceiveResult(TSProcessingRequest &request)
{
    const QString requestedType = request.dataType();
    const QVariant result = request.result();
    // One request may deliver several data types at once. A result set back
    // to null counts as a result set without any data type.
    QVariantMap resultSet;
    if (result.metaType() == QMetaType::fromType<QVariantMap>())
        resultSet = result.toMap();
    else if (result.isValid())
        resultSet.insert(requestedType, result);

    TSDataRepCache &cache = TSDataRepCache::sharedCache();
    // The requested type is missing from the results. The entry changes tables and the cached data
    // goes before any signal, so observers already see the final state; the status is told last.
    if (!resultSet.contains(requestedType)) {
        if (const auto entry = m_dataByDataType.take(requestedType)) {
            m_unavailableDataByDataType.insert(requestedType, entry);
            cache.removeDataForObject(this, requestedType);
            entry->setProgress(1.0);
            entry->setData();
            entry->setStatus(TSStatus_Unavailable);
        }
    }
    // The cache needs a shared pointer to the owner, and holding it also keeps this object alive
    // while observers run.
    const auto self = shared_from_this();
    for (auto it = resultSet.cbegin(); it != resultSet.cend(); ++it) {
        // Written before the notice, so that an observer of "data" finds the new value.
        cache.cacheData(it.value(), self, it.key());
        // For example, a request for "a" that delivers "a" and "b", with an entry for "a" only,
        // sends a data notice for "a" and makes a finished entry for "b". That new entry has no
        // observers yet, so it needs no data notice.
        if (const auto entry = m_dataByDataType.value(it.key())) {
            entry->setData();
            continue;
        }
        const auto entry = cacheAsyncDataObjectForDataType(it.key());
        entry->setProgress(request.progress());
        entry->setStatus(TSStatus_Finished);
    }
}
