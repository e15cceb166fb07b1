/*
 * Reads one desktop setting over the session bus and listens for its changes, without blocking the
 * caller. read() sends an asynchronous call and turns the reply into valueChanged() or
 * readFailed(), while follow() subscribes a slot that filters the announcements by schema and key.
 * Both paths strip the D-Bus wrapping first, so receivers get the plain value either way. The two
 * are independent: follow() does not fetch the current value.
 */
#include "TSLPortalSetting.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusVariant>

namespace {

const QString SettingsPortalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString SettingsPortalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString SettingsPortalInterface = QStringLiteral("org.freedesktop.portal.Settings");

// The portal wraps a setting's value in a variant, some versions twice.
QVariant unwrappedPortalValue(QVariant value)
{
    // A wrapped value of 1 takes one pass, a doubly wrapped one two; a value that is not wrapped
    // comes back unchanged.
    while (value.userType() == qMetaTypeId<QDBusVariant>())
        value = value.value<QDBusVariant>().variant();
    return value;
}

} // namespace

TSLPortalSetting::TSLPortalSetting(const QString &schema, const QString &key, QObject *parent)
    : QObject(parent)
    , m_schema(schema)
    , m_key(key)
{
}

void TSLPortalSetting::read()
{
    // Debian 12's portal has Read only (ReadOne came later).
    QDBusMessage call = QDBusMessage::createMethodCall(SettingsPortalService, SettingsPortalPath,
                                                       SettingsPortalInterface, QStringLiteral("Read"));
    call << m_schema << m_key;
    // After 2000 ms without a reply the call finishes with an error, which ends in readFailed().
    auto *watcher = new QDBusPendingCallWatcher(QDBusConnection::sessionBus().asyncCall(call, 2000), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher *finished) {
        // Deferred, because the watcher is still emitting the signal that runs this code.
        finished->deleteLater();
        const QDBusMessage reply = finished->reply();
        if (reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty())
            emit valueChanged(unwrappedPortalValue(reply.arguments().first()));
        else
            emit readFailed();
    });
}

void TSLPortalSetting::follow()
{
    // No service name: naming one makes Qt ask the bus for its owner first.
    QDBusConnection::sessionBus().connect(QString(), SettingsPortalPath, SettingsPortalInterface,
                                          QStringLiteral("SettingChanged"), this, SLOT(settingDidChange(QDBusMessage)));
}

void TSLPortalSetting::settingDidChange(const QDBusMessage &message)
{
    // The arguments come as schema, key and value; announcements about other settings arrive here
    // too and are dropped.
    const QList<QVariant> arguments = message.arguments();
    if (arguments.size() >= 3 && arguments.at(0).toString() == m_schema && arguments.at(1).toString() == m_key)
        emit valueChanged(unwrappedPortalValue(arguments.at(2)));
}
