/*
 * Holds the state of one data type and announces its changes, while the data stays with the owner.
 * The owner keeps its entries by shared pointer, so the entry points back weakly; a strong pointer
 * would form a cycle and neither would be freed.
 */
#include "TSAsyncData.h"

#include "TSAsyncObject.h"

std::shared_ptr<TSAsyncData> TSAsyncData::makeWithDataType(const QString &dataType,
                                                           const std::shared_ptr<TSAsyncObject> &asyncObject)
{
    if (dataType.isEmpty() || !asyncObject)
        return nullptr;
    return std::shared_ptr<TSAsyncData>(new TSAsyncData(dataType, asyncObject));
}

TSAsyncData::TSAsyncData(QString dataType, std::weak_ptr<TSAsyncObject> asyncObject)
    : m_dataType(std::move(dataType))
    , m_asyncObject(std::move(asyncObject))
{
}

QVariant TSAsyncData::data() const
{
    // The lock keeps the owner alive for the whole request, which may start a load.
    const auto owner = m_asyncObject.lock();
    return owner ? owner->requestDataForDataType(m_dataType) : QVariant();
}

void TSAsyncData::setData()
{
    emit dataChanged();
}

void TSAsyncData::setStatus(TSStatusType status)
{
    // Stored before the signal, so that a directly connected observer reads the new value. Setting
    // an equal value still signals.
    m_status = status;
    emit statusChanged();
}

void TSAsyncData::setProgress(double progress)
{
    m_progress = progress;
    emit progressChanged();
}

void TSAsyncData::setError(const PLError &error)
{
    m_error = error;
    emit errorChanged();
}

QString TSAsyncData::description() const
{
    return QStringLiteral("{<TSAsyncData: %1> dataType:%2}")
        .arg(QString::asprintf("%p", static_cast<const void *>(this)), m_dataType);
}

void TSAsyncData::addObservation(QObject *observer, const QString &keyPath, const QMetaObject::Connection &connection)
{
    // A multi-hash, since one observer may watch the same key path several times;
    // removeObservations() ends all of those together.
    m_observations.insert({observer, keyPath}, connection);
}

void TSAsyncData::removeObservations(QObject *observer, const QString &keyPath)
{
    for (const QMetaObject::Connection &connection : m_observations.values({observer, keyPath}))
        QObject::disconnect(connection);
    m_observations.remove({observer, keyPath});
}
