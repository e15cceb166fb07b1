#pragma once

#include <QObject>
#include <QString>
#include <QVariant>

class QDBusMessage;

// One of the desktop's settings, named by its schema and key, as the
// settings portal (org.freedesktop.portal.Settings) gives it. Nothing waits:
// a read answers later, and a desktop without the portal answers with
// readFailed(). Announcements are matched by path and interface only, so
// following the setting costs no round trip to the bus for the portal's
// owner. Main thread only.
class TSLPortalSetting : public QObject
{
    Q_OBJECT
public:
    TSLPortalSetting(const QString &schema, const QString &key, QObject *parent);

    // Asks the portal once: valueChanged() with its value, or readFailed().
    void read();
    // From now on, valueChanged() with each value the portal announces.
    void follow();

signals:
    void valueChanged(const QVariant &value);
    void readFailed();

private slots:
    void settingDidChange(const QDBusMessage &message);

private:
    QString m_schema;
    QString m_key;
};
