#pragma once

#include "TSProcessingRequestHandler.h"
#include "TSStatusType.h"

#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>
#include <QVariant>

#include <functional>
#include <memory>

class TSAsyncData;

// The base of files and differences: objects whose data, per data type, is
// loaded in the background by processing requests. It keeps one observable
// entry (TSAsyncData) per data type, handles the requests that load the data
// and keeps the data in the shared TSDataRepCache; the subclass decides how a
// data type is loaded (requestDataForDataType()). Owned through
// std::shared_ptr; main thread only.
class TSAsyncObject : public QObject,
                      public TSProcessingRequestHandler,
                      public std::enable_shared_from_this<TSAsyncObject>
{
    Q_OBJECT

public:
    enum ObservingOption { New = 0x1, Old = 0x2, Initial = 0x4 };
    Q_DECLARE_FLAGS(ObservingOptions, ObservingOption)
    static constexpr ObservingOptions DefaultObservingOptions = ObservingOptions(New | Old | Initial);

    // Told of a change of the watched key path of an entry; it reads the new value from the entry.
    using DataObserver = std::function<void(TSAsyncData &entry)>;
    using DataTable = QHash<QString, std::shared_ptr<TSAsyncData>>;

    ~TSAsyncObject() override;

    // The cached data, or null after starting to load it. The base raises the
    // abstract-operation error; files and differences supply it.
    virtual QVariant requestDataForDataType(const QString &dataType);
    // The cached data or null; never starts loading.
    virtual QVariant dataForDataTypeIfPresent(const QString &dataType);

    // The status of the loaded entry, else of the unavailable one, else 0.
    TSStatusType statusForDataType(const QString &dataType) const;
    // The progress found the same way, else -1.
    double progressForDataType(const QString &dataType) const;
    // The data types of the loaded entries (not the unavailable ones).
    QSet<QString> dataTypes() const;

    // Leaves every request of the shared pipeline (one left without handlers
    // is cancelled) and drops the cached data; the entries keep their status.
    virtual void cleanUp();
    // Lets every cached representation of this object drop what it can rebuild; the data stays cached.
    void lightenCache();

    // Watches "data", "status" or "progress" of a data type's entry (made when
    // missing). Registers nothing, returning false, without observer or
    // callback or for another key path. With Initial the observer is told at
    // once. onMainThread: a change made on another thread is told on the main
    // thread; otherwise on the changing thread. The observation ends with the observer.
    bool registerDataObserver(QObject *observer, const QString &dataType, const QString &keyPath, DataObserver callback,
                              ObservingOptions options = DefaultObservingOptions, bool onMainThread = true);
    // Ends the observations of the observer on the key path of the data type's entry, loaded or unavailable.
    void removeDataObserver(QObject *observer, const QString &dataType, const QString &keyPath);

    const DataTable &dataByDataType() const { return m_dataByDataType; }
    const DataTable &unavailableDataByDataType() const { return m_unavailableDataByDataType; }

    // How the shared cache tells owners apart: identity here; a file compares by its GUID.
    virtual bool isEqual(const TSAsyncObject *other) const { return other == this; }
    virtual size_t hash() const { return std::hash<const void *>()(this); }

    void processRequestDidChangeStatus(TSProcessingRequest &request) override;
    void processRequestDidUpdateProgress(TSProcessingRequest &request) override;
    void processRequestDidReceiveResult(TSProcessingRequest &request) override;
    void processRequestDidReceiveError(TSProcessingRequest &request) override;

protected:
    TSAsyncObject() = default;

    // The loaded entry of the data type, made when missing.
    std::shared_ptr<TSAsyncData> cacheAsyncDataObjectForDataType(const QString &dataType);
    DataTable &mutableDataByDataType() { return m_dataByDataType; }

private:
    std::shared_ptr<TSAsyncData> entryForLookup(const QString &dataType) const;

    DataTable m_dataByDataType;
    DataTable m_unavailableDataByDataType;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(TSAsyncObject::ObservingOptions)
