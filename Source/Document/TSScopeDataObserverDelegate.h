#pragma once

#include <QSet>
#include <QString>
#include <QtGlobal>

#include <memory>

class TSDataRep;
class TSDifference;
class TSFile;
class TSScopeDataObserver;

// What a scope's data controller hears from its TSScopeDataObserver: the
// update value (TSScopeDataUpdateStatus) and data of each side and of the
// difference, their progress from 0 to 1, a side's file disappearing, and the
// choice of data type when a file cannot offer the one in use. Comparison
// indexes are "A" and "B". Main thread only.
using TSScopeDataUpdateStatus = qint64;
inline constexpr TSScopeDataUpdateStatus TSScopeDataUpdateStatusNothing = -1;
inline constexpr TSScopeDataUpdateStatus TSScopeDataUpdateStatusStarted = 0;
inline constexpr TSScopeDataUpdateStatus TSScopeDataUpdateStatusFirstUsableData = 1;
inline constexpr TSScopeDataUpdateStatus TSScopeDataUpdateStatusInterim = 2;
inline constexpr TSScopeDataUpdateStatus TSScopeDataUpdateStatusComplete = 3;
inline constexpr TSScopeDataUpdateStatus TSScopeDataUpdateStatusFailed = 4;
inline constexpr TSScopeDataUpdateStatus TSScopeDataUpdateStatusCanceled = 5;

class TSScopeDataObserverDelegate
{
public:
    virtual ~TSScopeDataObserverDelegate() = default;

    virtual void dataObserverFileWasDeleted(TSScopeDataObserver &observer, const std::shared_ptr<TSFile> &file,
                                            const QString &comparisonIndex)
        = 0;
    virtual void dataObserverProgressDidChangeForFile(TSScopeDataObserver &observer, double progress,
                                                      const std::shared_ptr<TSFile> &file,
                                                      const QString &comparisonIndex)
        = 0;
    // With the values 1 to 3 the data is always there; with the others it is null.
    virtual void dataObserverStatusDidUpdateForFile(TSScopeDataObserver &observer, TSScopeDataUpdateStatus status,
                                                    const std::shared_ptr<TSDataRep> &data,
                                                    const std::shared_ptr<TSFile> &file, const QString &comparisonIndex)
        = 0;
    virtual void dataObserverProgressDidChangeForDifference(TSScopeDataObserver &observer, double progress,
                                                            const std::shared_ptr<TSDifference> &difference)
        = 0;
    virtual void dataObserverStatusDidUpdateForDifference(TSScopeDataObserver &observer, TSScopeDataUpdateStatus status,
                                                          const std::shared_ptr<TSDataRep> &differenceData,
                                                          const std::shared_ptr<TSDifference> &difference)
        = 0;
    // The data type to use from now on, given the current one and those both files offer.
    virtual QString dataObserverUseDataType(TSScopeDataObserver &observer, const QString &dataType,
                                            const QSet<QString> &dataTypes)
        = 0;
    // A file reported the data type unavailable; optional.
    virtual void dataObserverUnavailableDataType(TSScopeDataObserver &observer, const QString &dataType) { }
};
