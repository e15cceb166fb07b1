#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// A plain-text description of the machine a support message is written on.
// Nothing secret goes in: no environment variables, no settings, no user
// names; only the hardware, the system, the locale and the screens.

struct SystemProfileScreen
{
    qint64 width = 0;
    qint64 height = 0;
    double scale = 1.0;
    // Always absent here: X11 and Qt do not tell a screen's colour gamut.
    std::optional<QString> colorGamut;
    bool isMain = false;

    // "2560x1440 @2x (Main)".
    QString summary() const;
};

struct SystemProfileSnapshot
{
    QString deviceIdentifier;
    std::optional<QString> deviceName;
    QString operatingSystem;
    QString environment;
    std::optional<QString> memoryDescription;
    std::optional<QString> localeIdentifier;
    QStringList preferredLanguages;
    std::optional<QString> timeZoneIdentifier;
    QList<SystemProfileScreen> screens;

    QString deviceLine() const;
    // One line per known value, each ending with a line feed.
    QString formattedText() const;
};

// Where the capture reads the machine; the tests point it at fixtures.
struct SystemProfileSources
{
    QString dmiFolder = QStringLiteral("/sys/class/dmi/id");
    QString osReleaseFile = QStringLiteral("/etc/os-release");
    QString cpuInfoFile = QStringLiteral("/proc/cpuinfo");
    QString cpuFrequencyFolder = QStringLiteral("/sys/devices/system/cpu/cpu0/cpufreq");
    // Empty: ask systemd-detect-virt, then the cpuinfo hypervisor flag.
    std::optional<bool> isVirtualMachine;
};

namespace SystemProfile {
// Everything but the screens; safe off the main thread (it may wait briefly
// for systemd-detect-virt).
SystemProfileSnapshot currentSnapshotWithoutScreens(const SystemProfileSources &sources = {});
// The screens as Qt lists them; main thread only, empty without a GUI.
QList<SystemProfileScreen> currentScreens();
// Both, on the main thread.
SystemProfileSnapshot currentSnapshot();
QString defaultDescription();

// "16 GB" for 16 GiB, "17 GB" for one byte more; absent for 0.
std::optional<QString> memoryDescription(quint64 bytes);
// 2.0 gives "2", 1.5 gives "1.5".
QString scaleText(double scale);
// PRETTY_NAME of an os-release file, else NAME and VERSION; absent when unreadable.
std::optional<QString> operatingSystemFromOsRelease(const QString &path);
}

// The application's part of the profile: processor, command-line tool, Git.
struct ApplicationProfileFacts
{
    std::optional<QString> cpuModel;
    std::optional<int> coreCount;
    std::optional<quint64> maximumClockHz;
    // Absent: not installed.
    std::optional<QString> commandLineToolVersion;
    std::optional<QString> gitPath;

    // Reads the processor from the sources; the caller fills the tool and Git.
    static ApplicationProfileFacts processorFacts(const SystemProfileSources &sources = {});
    // "CPU: …\n" when the model is known, then the tool and Git lines, always.
    QString text() const;
};
