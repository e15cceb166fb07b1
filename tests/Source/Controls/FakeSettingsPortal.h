#pragma once

// A desktop settings portal of the test's own on the session bus, on a
// connection of its own as the desktop's portal would be: it answers GNOME's
// "high-contrast" and announces the changes the test makes.

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QObject>
#include <QStringList>

#include <gtest/gtest.h>

class FakeSettingsPortal : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Settings")

public:
    explicit FakeSettingsPortal(bool highContrast)
        : m_highContrast(highContrast)
    {
    }
    QStringList asked;

public slots:
    // Wrapped twice, as some portal versions answer.
    QDBusVariant Read(const QString &nameSpace, const QString &key)
    {
        asked << nameSpace + u' ' + key;
        return QDBusVariant(QVariant::fromValue(QDBusVariant(m_highContrast)));
    }

signals:
    void SettingChanged(const QString &nameSpace, const QString &key, const QDBusVariant &value);

private:
    bool m_highContrast;
};

// The portal on a bus connection of its own, gone with the object.
class PortalOnTheBus
{
public:
    static inline const QString Service = QStringLiteral("org.freedesktop.portal.Desktop");
    static inline const QString Path = QStringLiteral("/org/freedesktop/portal/desktop");

    explicit PortalOnTheBus(bool highContrast)
        : portal(highContrast)
    {
        EXPECT_TRUE(bus.isConnected()) << "the test runs on a private session bus";
        EXPECT_TRUE(
            bus.registerObject(Path, &portal, QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllSignals));
        EXPECT_TRUE(bus.registerService(Service));
    }
    ~PortalOnTheBus()
    {
        bus.unregisterService(Service);
        bus.unregisterObject(Path);
        QDBusConnection::disconnectFromBus(bus.name());
    }
    void announce(const QString &nameSpace, const QString &key, bool value)
    {
        QDBusMessage signal = QDBusMessage::createSignal(Path, QStringLiteral("org.freedesktop.portal.Settings"),
                                                         QStringLiteral("SettingChanged"));
        signal << nameSpace << key << QVariant::fromValue(QDBusVariant(value));
        bus.send(signal);
    }

    QDBusConnection bus
        = QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("fake-settings-portal"));
    FakeSettingsPortal portal;
};
