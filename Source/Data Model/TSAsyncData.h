#pragma once

#include "PLError.h"
#include "TSStatusType.h"

#include <QMultiHash>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QVariant>

#include <memory>

class TSAsyncObject;

// The observable state of one data type of one asynchronous object (a file
// or a difference): status, progress and error as its loading request
// reported them, and the data itself, which is not stored here but read from
// the owner (and so from the shared data cache) on every access. Owned by its
// asynchronous object; main thread only.
class TSAsyncData : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QVariant data READ data NOTIFY dataChanged)
    Q_PROPERTY(TSStatusType status READ status WRITE setStatus NOTIFY statusChanged)
    Q_PROPERTY(double progress READ progress WRITE setProgress NOTIFY progressChanged)

public:
    // The key paths an observer may watch.
    static inline const QString DataKeyPath = QStringLiteral("data");
    static inline const QString StatusKeyPath = QStringLiteral("status");
    static inline const QString ProgressKeyPath = QStringLiteral("progress");

    // Null when the data type is empty or there is no owner.
    static std::shared_ptr<TSAsyncData> makeWithDataType(const QString &dataType,
                                                         const std::shared_ptr<TSAsyncObject> &asyncObject);

    const QString &dataType() const { return m_dataType; }
    // Null once the owner is gone.
    std::shared_ptr<TSAsyncObject> asyncObject() const { return m_asyncObject.lock(); }

    // Asks the owner for the data: cached data at once, otherwise null after
    // the owner started loading it. Null when the owner is gone.
    QVariant data() const;
    // Stores nothing: tells the observers of "data" that they should read it again.
    void setData();

    TSStatusType status() const { return m_status; }
    void setStatus(TSStatusType status);
    double progress() const { return m_progress; }
    void setProgress(double progress);
    const PLError &error() const { return m_error; }
    void setError(const PLError &error);

    // "{<TSAsyncData: 0x…> dataType:…}".
    QString description() const;

    // The connections of the observers, so that one observer's watch of one key path can end.
    void addObservation(QObject *observer, const QString &keyPath, const QMetaObject::Connection &connection);
    void removeObservations(QObject *observer, const QString &keyPath);

signals:
    void dataChanged();
    void statusChanged();
    void progressChanged();
    void errorChanged();

private:
    TSAsyncData(QString dataType, std::weak_ptr<TSAsyncObject> asyncObject);

    QString m_dataType;
    std::weak_ptr<TSAsyncObject> m_asyncObject;
    PLError m_error;
    TSStatusType m_status = TSStatus_Unknown;
    double m_progress = 0;
    QMultiHash<QPair<const QObject *, QString>, QMetaObject::Connection> m_observations;
};
