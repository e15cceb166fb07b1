#pragma once

#include <QObject>
#include <QString>
#include <QVariantMap>

#include <memory>

class TSFileSystemItemRep;

// The private notification centre of file-system items (not the
// application's default one): the folder scan posts its news here, and the
// application listens, for example to watch a resolved symbolic link's target
// as well. Posting happens on the scanning thread; a receiver that lives on
// another thread gets the signal queued (Qt's automatic connection).
class TSFileSystemItemNotificationCenter : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    void postNotificationName(const QString &name, const std::shared_ptr<TSFileSystemItemRep> &object,
                              const QVariantMap &userInfo);

signals:
    void notificationPosted(const QString &name, const std::shared_ptr<TSFileSystemItemRep> &object,
                            const QVariantMap &userInfo);
};
