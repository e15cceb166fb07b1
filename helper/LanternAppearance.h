#pragma once

#include <QObject>
#include <QPalette>
#include <QString>

class PLUserDefaults;

// The helper shows the appearance chosen in Tessellarium's settings
// ("AppearanceOverride": 1 light, 2 dark, anything else the desktop's),
// as the application does: at start, and again whenever the application's
// settings file changes, while the helper runs. Main thread.
class LanternAppearance : public QObject
{
    Q_OBJECT

public:
    // The application's key, which the helper reads and never writes.
    static inline const QString AppearanceOverrideKey = QStringLiteral("AppearanceOverride");

    // The application's settings file: where Tessellarium's own settings live.
    static QString applicationSettingsPath();

    // Takes the desktop's palette and style as they are now for "the
    // desktop's" appearance, and installs the chosen one.
    explicit LanternAppearance(PLUserDefaults &applicationDefaults, QObject *parent = nullptr);

private:
    void apply();

    PLUserDefaults &m_applicationDefaults;
    QPalette m_systemPalette;
    QString m_systemStyleName;
};
