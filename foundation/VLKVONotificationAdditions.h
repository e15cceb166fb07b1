#pragma once

#include <QObject>
#include <QString>
#include <QVariantMap>

// Registering with VLKVONotificationCenter from the observed object's side.
// Any thread may call these.

void VL_addObserver(QObject *object, QObject *observer, const QString &keyPath, const char *selector,
                    const QVariantMap &userInfo = {}, int options = 0);
void VL_removeObserver(QObject *object, QObject *observer, const QString &keyPath, const char *selector);
