/*
 * Keeps one desktop flag, fed by the settings portal or, when that read fails and processes are
 * allowed, by a gsettings process. A forced value hides the flag without stopping its updates.
 * Both setters compare isOn() before and after, so changed() fires only when the visible answer
 * changes.
 */
#include "TSLDesktopContrast.h"

#include "TSLPortalSetting.h"

#include <QProcess>

static const QString ContrastSchema = QStringLiteral("org.gnome.desktop.a11y.interface");
static const QString ContrastKey = QStringLiteral("high-contrast");

TSLDesktopContrast &TSLDesktopContrast::shared()
{
    static TSLDesktopContrast *contrast = new TSLDesktopContrast;
    return *contrast;
}

TSLDesktopContrast::TSLDesktopContrast()
{
    auto *portalSetting = new TSLPortalSetting(ContrastSchema, ContrastKey, this);
    connect(portalSetting, &TSLPortalSetting::valueChanged, this, [this](const QVariant &value) {
        // An answer of another type is dropped and the last value stays.
        if (value.typeId() == QMetaType::Bool)
            setDesktopValue(value.toBool());
    });
    connect(portalSetting, &TSLPortalSetting::readFailed, this, [this] {
        // The failure and the permission can come in either order; each side records its own half
        // and starts the read if the other is there.
        m_portalFailed = true;
        if (m_readingWithoutPortalAllowed)
            readThroughGSettings();
    });
    portalSetting->follow();
    portalSetting->read();
}

void TSLDesktopContrast::setOverride(std::optional<bool> on)
{
    const bool wasOn = isOn();
    m_forced = on;
    if (isOn() != wasOn)
        emit changed(isOn());
}

void TSLDesktopContrast::allowReadingWithoutPortal()
{
    if (m_readingWithoutPortalAllowed)
        return;
    m_readingWithoutPortalAllowed = true;
    if (m_portalFailed)
        readThroughGSettings();
}

void TSLDesktopContrast::setDesktopValue(bool on)
{
    const bool wasOn = isOn();
    m_desktopValue = on;
    if (isOn() != wasOn)
        emit changed(isOn());
}

void TSLDesktopContrast::readThroughGSettings()
{
    auto *gsettings = new QProcess(this);
    connect(gsettings, &QProcess::finished, this, [this, gsettings](int exitCode, QProcess::ExitStatus status) {
        gsettings->deleteLater();
        // The output ends with a line break, hence the trim before the comparison.
        if (status == QProcess::NormalExit && exitCode == 0)
            setDesktopValue(gsettings->readAllStandardOutput().trimmed() == "true");
    });
    // No GNOME schemas (or no gsettings at all): contrast stays as it is.
    connect(gsettings, &QProcess::errorOccurred, gsettings, &QObject::deleteLater);
    gsettings->setStandardInputFile(QProcess::nullDevice());
    gsettings->start(QStringLiteral("gsettings"), {QStringLiteral("get"), ContrastSchema, ContrastKey});
}
