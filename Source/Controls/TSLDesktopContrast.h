#pragma once

#include <QObject>

#include <optional>

// Whether the desktop asks for increased contrast: GNOME's accessibility
// setting "high-contrast" of org.gnome.desktop.a11y.interface, read through
// the settings portal, whose announcements keep it current; on a desktop
// without the portal, through `gsettings`, read once, and only once the
// application allows processes (its deferred start, after the first paint),
// so nothing is started before the first window shows. Off until an answer
// comes, so no window waits for the desktop. Views that draw a
// high-contrast variant ask isOn() when they draw and redraw on changed().
// The application's one is made on first use (tests make their own); main
// thread only.
class TSLDesktopContrast : public QObject
{
    Q_OBJECT
public:
    // Starts reading the desktop's setting through the portal.
    TSLDesktopContrast();
    static TSLDesktopContrast &shared();

    bool isOn() const { return m_forced.value_or(m_desktopValue); }
    // A forced answer for tests, or none to follow the desktop again.
    void setOverride(std::optional<bool> on);
    // From now on a desktop without the portal is asked through `gsettings`.
    void allowReadingWithoutPortal();

signals:
    void changed(bool on);

private:
    void readThroughGSettings();
    void setDesktopValue(bool on);

    bool m_desktopValue = false;
    std::optional<bool> m_forced;
    bool m_portalFailed = false;
    bool m_readingWithoutPortalAllowed = false;
};
