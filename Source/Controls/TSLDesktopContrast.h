#pragma once

#include <QObject>

#include <optional>

class QDBusMessage;

// Whether the desktop asks for increased contrast: GNOME's accessibility
// setting "high-contrast" of org.gnome.desktop.a11y.interface, read through
// the settings portal (org.freedesktop.portal.Settings), whose
// SettingChanged signal keeps it current; on a desktop without the portal,
// through `gsettings`, read once. Off until an answer comes, so no window
// waits for the desktop. Views that draw a high-contrast variant ask
// isOn() when they draw and redraw on changed(). The application's one is
// made on first use (tests make their own); main thread only.
class TSLDesktopContrast : public QObject
{
    Q_OBJECT
public:
    // Starts reading the desktop's setting.
    TSLDesktopContrast();
    static TSLDesktopContrast &shared();

    bool isOn() const { return m_forced.value_or(m_desktopValue); }
    // A forced answer for tests, or none to follow the desktop again.
    void setOverride(std::optional<bool> on);

signals:
    void changed(bool on);

private:
    void readThroughPortal();
    void readThroughGSettings();
    void setDesktopValue(bool on);
    Q_SLOT void portalSettingDidChange(const QDBusMessage &message);

    bool m_desktopValue = false;
    std::optional<bool> m_forced;
};
