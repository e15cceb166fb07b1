/*
 * Checks the text that describes the machine in a support report, from single values up to whole
 * snapshots. The formatting tests fill a SystemProfileSnapshot by hand and compare its lines
 * exactly. The capture tests write small system files into a temporary folder, point
 * SystemProfileSources at them and read the result back, so the expected values do not depend on
 * the machine. One test reads the real machine and checks what must not appear in the text.
 */
#include "TSLSystemProfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Creates the parent folders as needed and replaces a file that is already there, so a test can
// write the same path twice. The file is closed on return, which puts the bytes on disk for the
// reader. A failed assertion leaves only this function, not the calling test.
void writeProfileFixture(const QString &path, const QByteArray &content)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
}

// Fills just the fields whose lines are always written. Tests add to it, so each added line in
// their expected text comes from a field they set themselves.
SystemProfileSnapshot sampleProfileSnapshot()
{
    SystemProfileSnapshot snapshot;
    snapshot.deviceIdentifier = QStringLiteral("ThinkPad X1");
    snapshot.operatingSystem = QStringLiteral("Debian GNU/Linux 12 (bookworm)");
    snapshot.environment = QStringLiteral("Device");
    return snapshot;
}

} // namespace

TEST(SystemProfileTest, MemoryRoundsUpToWholeGigabytes)
{
    // Widened before the shift, since 16 << 30 does not fit into a 32-bit int.
    constexpr quint64 sixteenGiB = quint64(16) << 30;
    EXPECT_EQ(SystemProfile::memoryDescription(sixteenGiB), QStringLiteral("16 GB"));
    // One byte over 16 GB already counts as 17, and a single byte as 1 GB. Zero gives no text at
    // all instead of "0 GB".
    EXPECT_EQ(SystemProfile::memoryDescription(sixteenGiB + 1), QStringLiteral("17 GB"));
    EXPECT_EQ(SystemProfile::memoryDescription(1), QStringLiteral("1 GB"));
    EXPECT_FALSE(SystemProfile::memoryDescription(0).has_value());
}

TEST(SystemProfileTest, ScaleTextDropsAWholeNumbersFraction)
{
    EXPECT_EQ(SystemProfile::scaleText(2.0), QStringLiteral("2"));
    EXPECT_EQ(SystemProfile::scaleText(1.0), QStringLiteral("1"));
    EXPECT_EQ(SystemProfile::scaleText(1.5), QStringLiteral("1.5"));
    EXPECT_EQ(SystemProfile::scaleText(1.25), QStringLiteral("1.25"));
}

TEST(SystemProfileTest, MinimalSnapshotHasOnlyTheAlwaysPresentLines)
{
    EXPECT_EQ(sampleProfileSnapshot().formattedText(),
              QStringLiteral("Device: ThinkPad X1\nOS: Debian GNU/Linux 12 (bookworm)\nEnvironment: Device\n"));
}

// Sets the optional fields to fix the order of the lines. The device name comes first with the
// identifier in brackets, the languages are joined with commas, and a single screen stands on its
// own "Screen:" line. A scale of 2.0 becomes "@2x", and a screen without a colour space leaves no
// gap before "(Main)".
TEST(SystemProfileTest, FullSnapshotWithOneScreen)
{
    SystemProfileSnapshot snapshot = sampleProfileSnapshot();
    snapshot.deviceName = QStringLiteral("LENOVO ThinkPad X1");
    snapshot.environment = QStringLiteral("VM");
    snapshot.memoryDescription = QStringLiteral("16 GB");
    snapshot.localeIdentifier = QStringLiteral("de_DE");
    snapshot.preferredLanguages = {QStringLiteral("de-DE"), QStringLiteral("en-US")};
    snapshot.timeZoneIdentifier = QStringLiteral("Europe/Berlin");
    snapshot.screens = {{2560, 1440, 2.0, std::nullopt, true}};
    EXPECT_EQ(snapshot.formattedText(),
              QStringLiteral("Device: LENOVO ThinkPad X1 [ThinkPad X1]\nOS: Debian GNU/Linux 12 (bookworm)\n"
                             "Environment: VM\nMemory: 16 GB\nLocale: de_DE\nLanguages: de-DE, en-US\n"
                             "Time Zone: Europe/Berlin\nScreen: 2560x1440 @2x (Main)\n"));
}

TEST(SystemProfileTest, TwoScreensAreListedIndentedInOrder)
{
    SystemProfileSnapshot snapshot = sampleProfileSnapshot();
    // Present but empty: the expected text goes from the environment straight to the screens, so
    // an empty locale gets no line.
    snapshot.localeIdentifier = QString();
    // The main screen is second on purpose of the check: the list keeps the given order and does
    // not move it to the front.
    snapshot.screens = {{1920, 1080, 1.5, std::nullopt, false}, {2560, 1440, 2.0, QStringLiteral("sRGB"), true}};
    EXPECT_TRUE(snapshot.formattedText().endsWith(
        QStringLiteral("Environment: Device\nScreens:\n  1920x1080 @1.5x\n  2560x1440 @2x sRGB (Main)\n")));
}

// The brackets appear only when they add something; a name equal to the identifier is written
// once.
TEST(SystemProfileTest, DeviceNameEqualToTheIdentifierHasNoBrackets)
{
    SystemProfileSnapshot snapshot = sampleProfileSnapshot();
    snapshot.deviceName = snapshot.deviceIdentifier;
    EXPECT_EQ(snapshot.deviceLine(), QStringLiteral("Device: ThinkPad X1"));
}

TEST(SystemProfileTest, OsReleasePrefersThePrettyName)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("os-release"));
    // PRETTY_NAME comes last in the file and still wins over NAME and VERSION.
    writeProfileFixture(
        path, "NAME=\"Debian GNU/Linux\"\nVERSION=\"12 (bookworm)\"\nPRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\n");
    EXPECT_EQ(SystemProfile::operatingSystemFromOsRelease(path), QStringLiteral("Debian GNU/Linux 12 (bookworm)"));
    // Without PRETTY_NAME the two others are joined with a space: 'Some OS' and 3 give "Some OS
    // 3". Single quotes are removed and a value without quotes is accepted.
    writeProfileFixture(path, "NAME='Some OS'\nVERSION=3\n");
    EXPECT_EQ(SystemProfile::operatingSystemFromOsRelease(path), QStringLiteral("Some OS 3"));
    // A file that does not exist gives no value, not an empty string.
    EXPECT_FALSE(SystemProfile::operatingSystemFromOsRelease(folder.filePath(QStringLiteral("none"))).has_value());
}

TEST(SystemProfileTest, CaptureReadsTheMachineFromItsSources)
{
    QTemporaryDir folder;
    SystemProfileSources sources;
    sources.dmiFolder = folder.filePath(QStringLiteral("dmi"));
    sources.osReleaseFile = folder.filePath(QStringLiteral("os-release"));
    sources.cpuInfoFile = folder.filePath(QStringLiteral("cpuinfo"));
    sources.cpuFrequencyFolder = folder.filePath(QStringLiteral("cpufreq"));
    sources.isVirtualMachine = true;
    // The files end in a newline, as the kernel's own do; the expected device line shows that it
    // is trimmed.
    writeProfileFixture(sources.dmiFolder + QStringLiteral("/product_name"), "Standard PC (Q35)\n");
    writeProfileFixture(sources.dmiFolder + QStringLiteral("/sys_vendor"), "QEMU\n");
    writeProfileFixture(sources.osReleaseFile, "PRETTY_NAME=\"Test OS 1\"\n");

    const SystemProfileSnapshot snapshot = SystemProfile::currentSnapshotWithoutScreens(sources);
    // Vendor and product together form the name, while the product alone is the identifier. The
    // two differ, so the identifier follows in brackets.
    EXPECT_EQ(snapshot.deviceLine(), QStringLiteral("Device: QEMU Standard PC (Q35) [Standard PC (Q35)]"));
    EXPECT_EQ(snapshot.operatingSystem, QStringLiteral("Test OS 1"));
    EXPECT_EQ(snapshot.environment, QStringLiteral("VM"));
    // The amount depends on the machine that runs the test, so only its presence is checked.
    EXPECT_TRUE(snapshot.memoryDescription.has_value());
    EXPECT_TRUE(snapshot.screens.isEmpty());

    // Without DMI the kernel's machine name stands in.
    sources.dmiFolder = folder.filePath(QStringLiteral("missing"));
    EXPECT_FALSE(SystemProfile::currentSnapshotWithoutScreens(sources).deviceIdentifier.isEmpty());
}

TEST(SystemProfileTest, ProfileCarriesNoEnvironmentOrSecrets)
{
    // A value in the process environment that is easy to recognise; it must not turn up in the
    // text. It is removed again as soon as the text has been built.
    qputenv("TS_SUPPORT_TEST_TOKEN", "ghp_secretvalue1234567890");
    const QString text = SystemProfile::defaultDescription() + ApplicationProfileFacts::processorFacts().text();
    qunsetenv("TS_SUPPORT_TEST_TOKEN");
    EXPECT_FALSE(text.contains(QStringLiteral("ghp_secretvalue")));
    // Needs HOME to be set, since an empty string counts as contained in every text.
    EXPECT_FALSE(text.contains(qEnvironmentVariable("HOME"))) << qPrintable(text);
    EXPECT_TRUE(text.endsWith(QLatin1Char('\n')));
    // The offscreen platform has one screen.
    EXPECT_TRUE(text.contains(QStringLiteral("Screen: "))) << qPrintable(text);
}

TEST(SystemProfileTest, ApplicationProfileFromProcessorFacts)
{
    QTemporaryDir folder;
    SystemProfileSources sources;
    sources.cpuInfoFile = folder.filePath(QStringLiteral("cpuinfo"));
    sources.cpuFrequencyFolder = folder.filePath(QStringLiteral("cpufreq"));
    // Two processor blocks with the same model give one name and "2 Cores". The flags line does
    // not show in the result.
    writeProfileFixture(sources.cpuInfoFile,
                        "processor\t: 0\nmodel name\t: Test CPU @ 3.20GHz\nflags\t\t: fpu\n\n"
                        "processor\t: 1\nmodel name\t: Test CPU @ 3.20GHz\n");
    // The kernel gives this frequency in kHz: 3200000 is 3.2 GHz, which is written as "3 GHz". The
    // "3.20GHz" in the expected text belongs to the model name.
    writeProfileFixture(sources.cpuFrequencyFolder + QStringLiteral("/cpuinfo_max_freq"), "3200000\n");
    ApplicationProfileFacts facts = ApplicationProfileFacts::processorFacts(sources);
    facts.commandLineToolVersion = QStringLiteral("1.0 (7)");
    facts.gitPath = QStringLiteral("/usr/bin/git");
    EXPECT_EQ(facts.text(),
              QStringLiteral("CPU: Test CPU @ 3.20GHz, 2 Cores, 3 GHz\nCommand Line Tool: 1.0 (7)\n"
                             "Git: /usr/bin/git\n"));

    // With neither file there is no CPU line at all, whereas a missing tool or git is still
    // reported as "not installed".
    sources.cpuInfoFile = folder.filePath(QStringLiteral("none"));
    sources.cpuFrequencyFolder = folder.filePath(QStringLiteral("none"));
    EXPECT_EQ(ApplicationProfileFacts::processorFacts(sources).text(),
              QStringLiteral("Command Line Tool: not installed\nGit: not installed\n"));
}
