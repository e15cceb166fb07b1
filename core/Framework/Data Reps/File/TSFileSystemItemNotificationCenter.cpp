/*
 * Turns each post into a Qt signal that carries the name, item and user info unchanged to
 * connected receivers.
 */
#include "TSFileSystemItemNotificationCenter.h"

void TSFileSystemItemNotificationCenter::postNotificationName(const QString &name,
                                                              const std::shared_ptr<TSFileSystemItemRep> &object,
                                                              const QVariantMap &userInfo)
{
    emit notificationPosted(name, object, userInfo);
}
