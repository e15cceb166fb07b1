/*
 * Builds a plain-text description of the computer from Linux system files, system calls and Qt.
 * currentSnapshot() collects device, system, memory, locale and screens into a
 * SystemProfileSnapshot, whose formattedText() turns them into labelled lines;
 * ApplicationProfileFacts does a similar job for the processor and two tools. Most file locations
 * come from SystemProfileSources. A source that cannot be read does not stop the report: its value
 * gets a fallback or is left out.
 */
#include "TSLSystemProfile.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLocale>
#include <QProcess>
#include <QScreen>
#include <QStandardPaths>
#include <QThread>
#include <QTimeZone>

#include <sys/sysinfo.h>
#include <sys/utsname.h>

#include <cmath>

namespace {

const QString SystemProfileUnknownValue = QStringLiteral("unknown");

// An unreadable file gives the same empty string as a blank one, so callers need to test only for
// emptiness.
QString systemProfileReadTrimmed(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll()).trimmed();
}

QString systemProfileMachineName()
{
    struct utsname name
    {
    };
    if (uname(&name) != 0)
        return {};
    return QString::fromLatin1(name.machine).trimmed();
}

bool systemProfileIsVirtual(const SystemProfileSources &sources)
{
    if (sources.isVirtualMachine)
        return *sources.isVirtualMachine;
    const QString detector = QStandardPaths::findExecutable(QStringLiteral("systemd-detect-virt"));
    if (!detector.isEmpty()) {
        QProcess process;
        process.start(detector, {QStringLiteral("--quiet")});
        // The tool exits with 0 when it finds virtualisation. Only a normal exit within 3 seconds
        // counts; a crash or a hang is not taken as an answer. The call blocks its thread
        // meanwhile.
        if (process.waitForFinished(3000) && process.exitStatus() == QProcess::NormalExit)
            return process.exitCode() == 0;
        process.kill();
        process.waitForFinished(1000);
    }
    QFile cpuInfo(sources.cpuInfoFile);
    if (!cpuInfo.open(QIODevice::ReadOnly))
        return false;
    while (!cpuInfo.atEnd()) {
        const QByteArray line = cpuInfo.readLine();
        if (line.startsWith("flags"))
            return line.split(' ').contains("hypervisor") || line.trimmed().endsWith(" hypervisor");
    }
    return false;
}

std::optional<QString> systemProfileNonEmpty(const QString &text)
{
    if (text.isEmpty())
        return std::nullopt;
    return text;
}

QString systemProfileOsReleaseValue(const QString &line)
{
    // Takes everything after the first equals sign, so a value may hold further ones: NAME="x=y"
    // first gives "x=y" with its quotes, then x=y.
    QString value = line.section(QLatin1Char('='), 1).trimmed();
    if (value.size() >= 2 && (value.startsWith(QLatin1Char('"')) || value.startsWith(QLatin1Char('\'')))
        && value.endsWith(value.front()))
        value = value.mid(1, value.size() - 2);
    return value;
}

} // namespace

// For example, 1920 by 1080 at scale 1.5 on the primary screen gives "1920x1080 @1.5x (Main)". An
// unknown gamut leaves no gap.
QString SystemProfileScreen::summary() const
{
    QString text = QString::number(width) + QLatin1Char('x') + QString::number(height) + QStringLiteral(" @")
        + SystemProfile::scaleText(scale) + QLatin1Char('x');
    if (colorGamut)
        text += QLatin1Char(' ') + *colorGamut;
    if (isMain)
        text += QStringLiteral(" (Main)");
    return text;
}

QString SystemProfileSnapshot::deviceLine() const
{
    if (deviceName && *deviceName != deviceIdentifier)
        return QStringLiteral("Device: ") + *deviceName + QStringLiteral(" [") + deviceIdentifier + QLatin1Char(']');
    return QStringLiteral("Device: ") + deviceIdentifier;
}

// Device, OS and environment lines are always present; the rest appear only when known. One screen
// shares its line with the label, several are indented below a heading, and none leaves no trace.
QString SystemProfileSnapshot::formattedText() const
{
    QStringList lines{deviceLine(),
                      QStringLiteral("OS: ")
                          + (operatingSystem.isEmpty() ? SystemProfileUnknownValue : operatingSystem),
                      QStringLiteral("Environment: ") + environment};
    if (memoryDescription && !memoryDescription->isEmpty())
        lines << QStringLiteral("Memory: ") + *memoryDescription;
    if (localeIdentifier && !localeIdentifier->isEmpty())
        lines << QStringLiteral("Locale: ") + *localeIdentifier;
    if (!preferredLanguages.isEmpty())
        lines << QStringLiteral("Languages: ") + preferredLanguages.join(QStringLiteral(", "));
    if (timeZoneIdentifier && !timeZoneIdentifier->isEmpty())
        lines << QStringLiteral("Time Zone: ") + *timeZoneIdentifier;
    if (screens.size() == 1) {
        lines << QStringLiteral("Screen: ") + screens.front().summary();
    } else if (screens.size() > 1) {
        lines << QStringLiteral("Screens:");
        for (const SystemProfileScreen &screen : screens)
            lines << QStringLiteral("  ") + screen.summary();
    }
    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

std::optional<QString> SystemProfile::memoryDescription(quint64 bytes)
{
    if (bytes == 0)
        return std::nullopt;
    constexpr quint64 gibibyte = quint64(1) << 30;
    // Rounds up, since the system reports a little less than the installed memory: 15.5 GiB gives
    // 15 + 1 = 16, and exactly 16 GiB stays 16. Adding after the division also cannot overflow.
    const quint64 gigabytes = bytes / gibibyte + (bytes % gibibyte != 0 ? 1 : 0);
    return QString::number(gigabytes) + QStringLiteral(" GB");
}

QString SystemProfile::scaleText(double scale)
{
    if (std::round(scale) == scale)
        return QString::number(qint64(scale));
    return QString::number(scale, 'g', QLocale::FloatingPointShortest);
}

std::optional<QString> SystemProfile::operatingSystemFromOsRelease(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QString name;
    QString version;
    QString prettyName;
    for (const QString &line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
        // The equals sign is part of each prefix, which keeps VERSION_ID= from being taken for
        // VERSION=.
        if (line.startsWith(QStringLiteral("PRETTY_NAME=")))
            prettyName = systemProfileOsReleaseValue(line);
        else if (line.startsWith(QStringLiteral("NAME=")))
            name = systemProfileOsReleaseValue(line);
        else if (line.startsWith(QStringLiteral("VERSION=")))
            version = systemProfileOsReleaseValue(line);
    }
    if (!prettyName.isEmpty())
        return prettyName;
    // Used when there is no pretty name: Foo and 12 give "Foo 12", and trimming removes the space
    // when one is missing. With both missing the result is empty, and the snapshot falls back to
    // Qt's product name.
    const QString joined = QStringList{name, version}.join(QLatin1Char(' ')).trimmed();
    return systemProfileNonEmpty(joined);
}

SystemProfileSnapshot SystemProfile::currentSnapshotWithoutScreens(const SystemProfileSources &sources)
{
    SystemProfileSnapshot snapshot;
    const QString dmiFolder = sources.dmiFolder + QLatin1Char('/');
    const QString product = systemProfileReadTrimmed(dmiFolder + QStringLiteral("product_name"));
    const QString vendor = systemProfileReadTrimmed(dmiFolder + QStringLiteral("sys_vendor"));
    // Falls from product name to machine name to a fixed word, so deviceLine() always has
    // something to print.
    snapshot.deviceIdentifier = product.isEmpty() ? systemProfileMachineName() : product;
    if (snapshot.deviceIdentifier.isEmpty())
        snapshot.deviceIdentifier = QStringLiteral("Unknown");
    // The maker's name reads better before a model name that leaves it out.
    if (!product.isEmpty() && !vendor.isEmpty() && !product.startsWith(vendor))
        snapshot.deviceName = vendor + QLatin1Char(' ') + product;

    snapshot.operatingSystem
        = operatingSystemFromOsRelease(sources.osReleaseFile).value_or(QSysInfo::prettyProductName());
    snapshot.environment = systemProfileIsVirtual(sources) ? QStringLiteral("VM") : QStringLiteral("Device");

    struct sysinfo memory
    {
    };
    // totalram counts blocks of mem_unit bytes; it is widened to 64 bits before multiplying so
    // that the product does not wrap at 32 bits. On failure the memory line is omitted.
    if (sysinfo(&memory) == 0)
        snapshot.memoryDescription = memoryDescription(quint64(memory.totalram) * memory.mem_unit);

    const QLocale locale = QLocale::system();
    snapshot.localeIdentifier = systemProfileNonEmpty(locale.name());
    snapshot.preferredLanguages = locale.uiLanguages();
    snapshot.timeZoneIdentifier = systemProfileNonEmpty(QString::fromUtf8(QTimeZone::systemTimeZoneId()));
    return snapshot;
}

QList<SystemProfileScreen> SystemProfile::currentScreens()
{
    QList<SystemProfileScreen> screens;
    // Qt's screen objects belong to the main thread. Elsewhere, or without a GUI application, the
    // list stays empty and the report has no screen lines.
    if (!qGuiApp || QThread::currentThread() != qGuiApp->thread())
        return screens;
    const QScreen *primary = QGuiApplication::primaryScreen();
    for (const QScreen *screen : QGuiApplication::screens()) {
        const QRect frame = screen->geometry();
        // The size is in device-independent pixels: a 3840 by 2160 display at scale 2 is listed as
        // 1920x1080 @2x.
        screens << SystemProfileScreen{frame.width(), frame.height(), screen->devicePixelRatio(), std::nullopt,
                                       screen == primary};
    }
    return screens;
}

SystemProfileSnapshot SystemProfile::currentSnapshot()
{
    SystemProfileSnapshot snapshot = currentSnapshotWithoutScreens();
    snapshot.screens = currentScreens();
    return snapshot;
}

QString SystemProfile::defaultDescription()
{
    return currentSnapshot().formattedText();
}

ApplicationProfileFacts ApplicationProfileFacts::processorFacts(const SystemProfileSources &sources)
{
    ApplicationProfileFacts facts;
    QFile cpuInfo(sources.cpuInfoFile);
    if (cpuInfo.open(QIODevice::ReadOnly)) {
        int processors = 0;
        for (const QByteArray &line : cpuInfo.readAll().split('\n')) {
            const QByteArray key = line.left(line.indexOf(':')).trimmed();
            // Counts one entry per logical processor, so 4 cores with 2 threads each give 8. The
            // model name is repeated from entry to entry, and the first one is kept.
            if (key == "processor")
                ++processors;
            else if (key == "model name" && !facts.cpuModel)
                facts.cpuModel = systemProfileNonEmpty(QString::fromUtf8(line.mid(line.indexOf(':') + 1)).trimmed());
        }
        if (processors > 0)
            facts.coreCount = processors;
    }
    bool isNumber = false;
    const quint64 kilohertz = systemProfileReadTrimmed(sources.cpuFrequencyFolder + QStringLiteral("/cpuinfo_max_freq"))
                                  .toULongLong(&isNumber);
    // The file gives kilohertz: 3600000 becomes 3600000000 Hz. A missing or zero value leaves the
    // clock unset.
    if (isNumber && kilohertz > 0)
        facts.maximumClockHz = kilohertz * 1000;
    return facts;
}

QString ApplicationProfileFacts::text() const
{
    QString text;
    // The count and clock are printed only behind a model name; without one the whole CPU line is
    // dropped.
    if (cpuModel) {
        text += QStringLiteral("CPU: ") + *cpuModel;
        if (coreCount)
            text += QStringLiteral(", %1 Cores").arg(*coreCount);
        if (maximumClockHz)
            text += QStringLiteral(", %1 GHz").arg(*maximumClockHz / 1000000000);
        text += QLatin1Char('\n');
    }
    // processorFacts() leaves both tool fields unset, so a caller has to fill them or the text
    // says "not installed".
    const QString notInstalled = QStringLiteral("not installed");
    text += QStringLiteral("Command Line Tool: ") + commandLineToolVersion.value_or(notInstalled) + QLatin1Char('\n');
    text += QStringLiteral("Git: ") + gitPath.value_or(notInstalled) + QLatin1Char('\n');
    return text;
}
