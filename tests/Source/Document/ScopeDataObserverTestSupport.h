#pragma once

#include "TSAsyncData.h"
#include "TSDataRep.h"
#include "TSDataRepCache.h"
#include "TSDifference.h"
#include "TSFile.h"
#include "TSScopeDataObserver.h"

#include <QObject>
#include <QStringList>

#include <memory>

// Files and differences whose loading a test drives by hand: files without
// a resource and a data type that no importer or generator makes, so that
// asking for data starts nothing; the test sets each entry's status and
// caches its data as the pipeline would (data first, then the status).
inline const QString kObservedType = QStringLiteral("test.scope.plain");
inline const QString kOtherType = QStringLiteral("test.scope.other");

class ObservedRep : public TSDataRep
{
public:
    QString representedDataType() const override { return kObservedType; }
};

inline TSAsyncData &entryOf(TSAsyncObject &object, const QString &dataType = kObservedType)
{
    // Watching makes the entry; the watch is dropped again at once.
    static QObject maker;
    object.registerDataObserver(
        &maker, dataType, TSAsyncData::StatusKeyPath, [](TSAsyncData &) {},
        TSAsyncObject::ObservingOptions(TSAsyncObject::New));
    object.removeDataObserver(&maker, dataType, TSAsyncData::StatusKeyPath);
    return *object.dataByDataType().value(dataType);
}

// Reports the status, after caching new data when asked to.
inline std::shared_ptr<TSDataRep> report(const std::shared_ptr<TSAsyncObject> &object, TSStatusType status,
                                         bool withNewData = false, const QString &dataType = kObservedType)
{
    std::shared_ptr<TSDataRep> data;
    if (withNewData) {
        data = std::make_shared<ObservedRep>();
        TSDataRepCache::sharedCache().cacheData(QVariant::fromValue(data), object, dataType);
    }
    entryOf(*object, dataType).setStatus(status);
    return data;
}

struct ObserverReport
{
    QString kind; // "file", "difference", "fileProgress", "differenceProgress", "deleted"
    qint64 status = -1;
    std::shared_ptr<TSDataRep> data;
    QString comparisonIndex;
    double progress = -1;
};

// Records what the observer says; keeps the data type unless told to answer another.
class RecordingObserverDelegate : public TSScopeDataObserverDelegate
{
public:
    QList<ObserverReport> reports;
    QStringList unavailableTypes;
    QList<QSet<QString>> offeredTypes;
    QString answerType;

    QList<ObserverReport> reportsOfKind(const QString &kind) const
    {
        QList<ObserverReport> found;
        for (const auto &r : reports)
            if (r.kind == kind)
                found.append(r);
        return found;
    }

    void dataObserverFileWasDeleted(TSScopeDataObserver &, const std::shared_ptr<TSFile> &,
                                    const QString &index) override
    {
        reports.append({QStringLiteral("deleted"), -1, nullptr, index});
    }
    void dataObserverProgressDidChangeForFile(TSScopeDataObserver &, double progress, const std::shared_ptr<TSFile> &,
                                              const QString &index) override
    {
        reports.append({QStringLiteral("fileProgress"), -1, nullptr, index, progress});
    }
    void dataObserverStatusDidUpdateForFile(TSScopeDataObserver &, TSScopeDataUpdateStatus status,
                                            const std::shared_ptr<TSDataRep> &data, const std::shared_ptr<TSFile> &,
                                            const QString &index) override
    {
        reports.append({QStringLiteral("file"), status, data, index});
    }
    void dataObserverProgressDidChangeForDifference(TSScopeDataObserver &, double progress,
                                                    const std::shared_ptr<TSDifference> &) override
    {
        reports.append({QStringLiteral("differenceProgress"), -1, nullptr, {}, progress});
    }
    void dataObserverStatusDidUpdateForDifference(TSScopeDataObserver &, TSScopeDataUpdateStatus status,
                                                  const std::shared_ptr<TSDataRep> &data,
                                                  const std::shared_ptr<TSDifference> &) override
    {
        reports.append({QStringLiteral("difference"), status, data, {}});
    }
    QString dataObserverUseDataType(TSScopeDataObserver &, const QString &dataType,
                                    const QSet<QString> &dataTypes) override
    {
        offeredTypes.append(dataTypes);
        return answerType.isEmpty() ? dataType : answerType;
    }
    void dataObserverUnavailableDataType(TSScopeDataObserver &, const QString &dataType) override
    {
        unavailableTypes.append(dataType);
    }
};

// A pair of hand-driven files, their difference and an observer with a recording delegate.
struct ObservedPair
{
    std::shared_ptr<TSFile> a = TSFile::makeWithResource(nullptr);
    std::shared_ptr<TSFile> b = TSFile::makeWithResource(nullptr);
    std::shared_ptr<TSDifference> difference = TSDifference::make(a, b, nullptr, nullptr, {});
    RecordingObserverDelegate delegate;
    TSScopeDataObserver observer;

    ObservedPair() { observer.setDelegate(&delegate); }
    ~ObservedPair() { observer.setDelegate(nullptr); }
    void observe() { observer.setFileA(a, b, difference, kObservedType); }
};
