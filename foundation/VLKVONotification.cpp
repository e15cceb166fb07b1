/*
 * Fills the private fields of a default-constructed notification, so that one call yields a
 * complete value.
 */
#include "VLKVONotification.h"

VLKVONotification VLKVONotification::notificationWithObject(QObject *object, const QString &keyPath,
                                                            const QVariantMap &change, const QVariantMap &userInfo,
                                                            std::shared_ptr<VLKVOContext> context)
{
    VLKVONotification notification;
    notification.m_object = object;
    notification.m_keyPath = keyPath;
    notification.m_change = change;
    notification.m_userInfo = userInfo;
    // The parameter is already this function's own copy, so moving it spares another reference
    // count change; null stays null.
    notification.m_context = std::move(context);
    return notification;
}
