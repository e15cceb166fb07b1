#pragma once

#include "TSScopeDataObserverDelegate.h"
#include "TSStatusType.h"

#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>

#include <memory>
#include <optional>

class TSAsyncData;
class TSAsyncObject;

// Watches the pair a scope shows, file A and file B, and their difference
// for one data type: turns each one's processing status into an update value
// for the delegate (TSScopeDataUpdateStatusForProcessingStatus), passes on
// progress and deletion, tells the document when a file finished or failed
// loading, agrees with the delegate on another data type when a file cannot
// offer the one in use, and starts generating the difference once both
// files have usable data (again whenever a file's data moves on from there).
// Made and owned by a scope data controller, which is its delegate; main
// thread only (changes made on other threads are told here on the main thread).
class TSScopeDataObserver : public QObject
{
    Q_OBJECT

public:
    TSScopeDataObserver();
    ~TSScopeDataObserver() override;

    // Stops every observation of the previous pair, then watches the new one
    // (B is taken as null when it is the same object as A) and reports the
    // present state of each.
    void setFileA(const std::shared_ptr<TSFile> &fileA, const std::shared_ptr<TSFile> &fileB,
                  const std::shared_ptr<TSDifference> &difference, const QString &fileDataType);
    void updateFileDataType(const QString &fileDataType);
    void removeObservations();

    const std::shared_ptr<TSFile> &fileA() const { return m_fileA; }
    const std::shared_ptr<TSFile> &fileB() const { return m_fileB; }
    std::shared_ptr<TSDifference> difference() const { return m_difference.lock(); }
    // Only stores; setFileA() is what moves the observations.
    void setDifference(const std::shared_ptr<TSDifference> &difference);
    const QString &fileDataType() const { return m_fileDataType; }
    void setFileDataType(const QString &fileDataType) { m_fileDataType = fileDataType; }
    // The data types both files still offer; none until first worked out.
    const std::optional<QSet<QString>> &availableDataTypes() const { return m_availableDataTypes; }
    void setAvailableDataTypes(const std::optional<QSet<QString>> &dataTypes) { m_availableDataTypes = dataTypes; }
    // Not owned; the owner clears it before it goes.
    TSScopeDataObserverDelegate *delegate() const { return m_delegate; }
    void setDelegate(TSScopeDataObserverDelegate *delegate) { m_delegate = delegate; }

    // A watched file's "deleted" mark changed: reports it when the file is
    // now deleted. Files carry no signal for the mark, so whoever learns of
    // it (the document, from its resources) calls this.
    void fileDeletedDidChange(const std::shared_ptr<TSFile> &file);

protected:
    // Whether the difference data may be generated now. dataDidChange: the
    // file whose status changed had usable data before and now has newer
    // data; the base ignores it.
    virtual bool shouldBeginGenerationOfDifferenceData(bool dataDidChange);

private:
    enum class Role { FileA, FileB, Difference };

    void replaceObservedFile(std::shared_ptr<TSFile> &slot, const std::shared_ptr<TSFile> &file);

    bool configureObservationsAndNotifyDelegateForInitialStatusOfFile(const std::shared_ptr<TSFile> &file,
                                                                      const QString &dataType);
    void
    configureObservationsAndNotifyDelegateForInitialStatusOfDifference(const std::shared_ptr<TSDifference> &difference);
    void stopObservingCurrentFilesAndDifferenceForDataType(const QString &dataType);
    void startObservingDeletionOfFile(const std::shared_ptr<TSFile> &file);
    void stopObservingDeletionOfFile(const TSFile *file);
    void startObservingStatusForObject(const std::shared_ptr<TSAsyncObject> &object, const QString &dataType);
    void stopObservingStatusForObject(const TSAsyncObject *object, const QString &dataType);
    void startObservingProgressForObject(const std::shared_ptr<TSAsyncObject> &object, const QString &dataType);
    void stopObservingProgressForObject(const TSAsyncObject *object, const QString &dataType);
    void stopObservingDifference(const TSDifference *difference);
    std::optional<Role> roleForObject(const TSAsyncObject *object) const;
    std::shared_ptr<TSAsyncObject> objectForRole(Role role) const;

    void statusDidChange(Role role, const TSAsyncData &entry);
    void fileStatusDidChange(const std::shared_ptr<TSFile> &file, const TSAsyncData &entry, TSStatusType oldStatus);
    void differenceStatusDidChange(const std::shared_ptr<TSDifference> &difference, TSStatusType status, bool initial);
    void progressDidChange(Role role, const TSAsyncData &entry);
    // True when the delegate chose another data type, which restarted every observation.
    bool renegotiateDataTypes();
    void beginGenerationOfDifferenceData(const std::shared_ptr<TSDifference> &difference, bool dataDidChange);
    void postWhitespaceHintIfNeeded(const std::shared_ptr<TSDifference> &difference);
    bool differenceFilesAreStillLoading(const TSDifference &difference) const;

    bool shouldNotifyDelegateOfStatusUpdateForFile(TSScopeDataUpdateStatus status, const TSFile *file) const;
    void notifyDelegateOfStatusUpdateForFile(TSScopeDataUpdateStatus status, const std::shared_ptr<TSFile> &file);
    void notifyDelegateOfStatusUpdateForDifference(TSScopeDataUpdateStatus status,
                                                   const std::shared_ptr<TSDifference> &difference);
    void notifyDelegateOfDeletionOfFile(const std::shared_ptr<TSFile> &file);
    // "A" when the file equals A, else "B"; null for no file.
    QString comparisonIndexForFile(const TSFile *file) const;

    std::shared_ptr<TSFile> m_fileA;
    std::shared_ptr<TSFile> m_fileB;
    std::weak_ptr<TSDifference> m_difference;
    QString m_fileDataType;
    std::optional<QSet<QString>> m_availableDataTypes;
    TSScopeDataObserverDelegate *m_delegate = nullptr;
    // Files whose "deleted" mark is watched.
    QSet<const TSFile *> m_deletionSet;
    // Objects whose status or progress is watched; held so that stopping finds them.
    QHash<const TSAsyncObject *, std::shared_ptr<TSAsyncObject>> m_statusObservations;
    QHash<const TSAsyncObject *, std::shared_ptr<TSAsyncObject>> m_progressObservations;
    // The status each watched object last reported; missing before the
    // first report, which is the one the registration itself makes.
    QHash<const TSAsyncObject *, TSStatusType> m_lastStatus;
};

// The update value of a processing status: 0 → -1, 1 to 3 and above 9 → 0,
// 4 → 1, 5 → 2, 6 and 7 → 3, 9 → 4, 8 → 5.
TSScopeDataUpdateStatus TSScopeDataUpdateStatusForProcessingStatus(TSStatusType status);
