/*
 * Forwards registrations to the shared centre. The centre takes the observer first, the reverse of
 * the order here; both are QObject pointers, so the compiler would not notice a swap.
 */
#include "VLKVONotificationAdditions.h"

#include "VLKVONotificationCenter.h"

void VL_addObserver(QObject *object, QObject *observer, const QString &keyPath, const char *selector,
                    const QVariantMap &userInfo, int options)
{
    VLKVONotificationCenter::sharedCenter().addObserver(observer, object, keyPath, selector, userInfo, options);
}

void VL_removeObserver(QObject *object, QObject *observer, const QString &keyPath, const char *selector)
{
    VLKVONotificationCenter::sharedCenter().removeObserver(observer, object, keyPath, selector);
}
