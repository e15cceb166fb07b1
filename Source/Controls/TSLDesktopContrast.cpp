#include "TSLDesktopContrast.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusVariant>
#include <QProcess>

static const QString PortalService = QStringLiteral("org.freedesktop.portal.Desktop");
static const QString PortalPath = QStringLiteral("/org/freedesktop/portal/desktop");
static const QString PortalSettings = QStringLiteral("org.freedesktop.portal.Settings");
static const QString ContrastSchema = QStringLiteral("org.gnome.desktop.a11y.interface");
static const QString ContrastKey = QStringLiteral("high-contrast");

// The portal wraps a setting's value in a variant, some versions twice.
static QVariant unwrappedPortalValue(QVariant value)
{
    while (value.userType() == qMetaTypeId<QDBusVariant>())
        value = value.value<QDBusVariant>().variant();
    return value;
}

TSLDesktopContrast &TSLDesktopContrast::shared()
{
    static TSLDesktopContrast *contrast = new TSLDesktopContrast;
    return *contrast;
}

TSLDesktopContrast::TSLDesktopContrast()
{
    QDBusConnection::sessionBus().connect(PortalService, PortalPath, PortalSettings, QStringLiteral("SettingChanged"), this,
                                          SLOT(portalSettingDidChange(QDBusMessage)));
    readThroughPortal();
}

void TSLDesktopContrast::setOverride(std::optional<bool> on)
{
    const bool wasOn = isOn();
    m_forced = on;
    if (isOn() != wasOn)
        emit changed(isOn());
}

void TSLDesktopContrast::setDesktopValue(bool on)
{
    const bool wasOn = isOn();
    m_desktopValue = on;
    if (isOn() != wasOn)
        emit changed(isOn());
}

void TSLDesktopContrast::readThroughPortal()
{
    QDBusMessage call = QDBusMessage::createMethodCall(PortalService, PortalPath, PortalSettings, QStringLiteral("Read"));
    call << ContrastSchema << ContrastKey;
    auto *watcher = new QDBusPendingCallWatcher(QDBusConnection::sessionBus().asyncCall(call, 2000), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher *finished) {
        finished->deleteLater();
        const QDBusMessage reply = finished->reply();
        const QVariant value = reply.arguments().isEmpty() ? QVariant() : unwrappedPortalValue(reply.arguments().first());
        if (reply.type() == QDBusMessage::ReplyMessage && value.typeId() == QMetaType::Bool)
            setDesktopValue(value.toBool());
        else
            readThroughGSettings();
    });
}

void TSLDesktopContrast::readThroughGSettings()
{
    auto *gsettings = new QProcess(this);
    connect(gsettings, &QProcess::finished, this, [this, gsettings](int exitCode, QProcess::ExitStatus status) {
        gsettings->deleteLater();
        if (status == QProcess::NormalExit && exitCode == 0)
            setDesktopValue(gsettings->readAllStandardOutput().trimmed() == "true");
    });
    // No GNOME schemas (or no gsettings at all): contrast stays as it is.
    connect(gsettings, &QProcess::errorOccurred, gsettings, &QObject::deleteLater);
    gsettings->setStandardInputFile(QProcess::nullDevice());
    gsettings->start(QStringLiteral("gsettings"), {QStringLiteral("get"), ContrastSchema, ContrastKey});
}

void TSLDesktopContrast::portalSettingDidChange(const QDBusMessage &message)
{
    const QList<QVariant> arguments = message.arguments();
    if (arguments.size() < 3 || arguments.at(0).toString() != ContrastSchema || arguments.at(1).toString() != ContrastKey)
        return;
    const QVariant value = unwrappedPortalValue(arguments.at(2));
    if (value.typeId() == QMetaType::Bool)
        setDesktopValue(value.toBool());
}
