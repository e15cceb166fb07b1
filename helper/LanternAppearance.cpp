/*
 * Installs the appearance chosen in the application's settings for the whole helper, once on
 * construction and again when that key changes. The desktop's palette and style name are saved
 * before the first apply(), because afterwards Qt may report the override's instead.
 */
#include "LanternAppearance.h"

#include "PLUserDefaults.h"
#include "QKAppearancePalettes.h"

#include <QApplication>
#include <QSettings>
#include <QStyle>

QString LanternAppearance::applicationSettingsPath()
{
    // The helper's own settings sit beside the application's, under the same organisation.
    const QSettings located(QSettings::IniFormat, QSettings::UserScope, QCoreApplication::organizationName(),
                            QStringLiteral("Tessellarium"));
    // The settings object serves only to find the path by Qt's own rules; no value is read or
    // written through it.
    return located.fileName();
}

LanternAppearance::LanternAppearance(PLUserDefaults &applicationDefaults, QObject *parent)
    : QObject(parent)
    , m_applicationDefaults(applicationDefaults)
    , m_systemPalette(QApplication::palette())
    , m_systemStyleName(QApplication::style()->name())
{
    connect(&m_applicationDefaults, &PLUserDefaults::valueChanged, this, [this](const QString &key) {
        if (key == AppearanceOverrideKey)
            apply();
    });
    apply();
}

void LanternAppearance::apply()
{
    // The palette goes first: a new style polishes every widget again with
    // the palette it finds.
    switch (m_applicationDefaults.integerForKey(AppearanceOverrideKey)) {
    case 1:
        QApplication::setPalette(QKAppearancePalettes::light());
        QApplication::setStyle(QKAppearancePalettes::StyleName);
        return;
    case 2:
        QApplication::setPalette(QKAppearancePalettes::dark());
        QApplication::setStyle(QKAppearancePalettes::StyleName);
        return;
    default:
        // Also the way back: going from 2 to 0 restores the palette and style saved by the
        // constructor.
        QApplication::setPalette(m_systemPalette);
        QApplication::setStyle(m_systemStyleName);
    }
}
