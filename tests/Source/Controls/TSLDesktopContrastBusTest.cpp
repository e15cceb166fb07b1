// The desktop's increased-contrast setting over a private session bus: a
// settings portal of the test (on a connection of its own, as the desktop's
// portal would be) answers GNOME's "high-contrast" and announces its
// changes; without a portal, a `gsettings` of the test's own on the search
// path answers.

#include "FakeSettingsPortal.h"
#include "TSLDesktopContrast.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QDeadlineTimer>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

namespace {

const QString ContrastSchema = QStringLiteral("org.gnome.desktop.a11y.interface");

bool waitFor(const std::function<bool()> &condition, int milliseconds = 5000)
{
    QDeadlineTimer deadline(milliseconds);
    while (!condition() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return condition();
}

// Puts a `gsettings` that prints the answer (or fails) first on the search path.
class FakeGSettings
{
public:
    explicit FakeGSettings(const QByteArray &script)
        : m_oldPath(qgetenv("PATH"))
    {
        QFile file(m_folder.filePath(QStringLiteral("gsettings")));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("#!/bin/sh\necho \"$*\" >> \"$(dirname \"$0\")/asked\"\n" + script);
        file.close();
        file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        qputenv("PATH", QFile::encodeName(m_folder.path()) + ':' + m_oldPath);
    }
    ~FakeGSettings() { qputenv("PATH", m_oldPath); }
    QByteArray asked() const
    {
        QFile file(m_folder.filePath(QStringLiteral("asked")));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

private:
    QTemporaryDir m_folder;
    QByteArray m_oldPath;
};

TEST(TSLDesktopContrastBus, ThePortalsAnswerAndItsAnnouncedChangesAreFollowed)
{
    PortalOnTheBus desktop(true);
    TSLDesktopContrast contrast;
    QSignalSpy changes(&contrast, &TSLDesktopContrast::changed);
    EXPECT_FALSE(contrast.isOn()) << "off until the portal answers";
    ASSERT_TRUE(waitFor([&] { return contrast.isOn(); })) << "the portal's answer was not taken";
    EXPECT_EQ(desktop.portal.asked, QStringList({ContrastSchema + QStringLiteral(" high-contrast")}));
    ASSERT_EQ(changes.size(), 1);
    EXPECT_TRUE(changes.first().first().toBool());

    // Another setting changing says nothing about contrast.
    desktop.announce(QStringLiteral("org.gnome.desktop.interface"), QStringLiteral("high-contrast"), false);
    desktop.announce(ContrastSchema, QStringLiteral("toolkit-accessibility"), false);
    desktop.announce(ContrastSchema, QStringLiteral("high-contrast"), false);
    ASSERT_TRUE(waitFor([&] { return !contrast.isOn(); })) << "the announced change was not followed";
    EXPECT_EQ(changes.size(), 2);

    // A forced answer wins until it is taken back.
    contrast.setOverride(true);
    EXPECT_TRUE(contrast.isOn());
    desktop.announce(ContrastSchema, QStringLiteral("high-contrast"), false);
    contrast.setOverride(std::nullopt);
    EXPECT_FALSE(contrast.isOn());
}

TEST(TSLDesktopContrastBus, WithoutAPortalGSettingsAnswersAndAFailureLeavesItOff)
{
    struct Row
    {
        const char *name;
        QByteArray script;
        bool on;
    };
    const Row rows[] = {
        {"on", "echo true\n", true},
        {"off", "echo false\n", false},
        {"no GNOME schema", "echo 'No such schema' >&2; exit 1\n", false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        FakeGSettings gsettings(row.script);
        TSLDesktopContrast contrast;
        // No process before the application allows them (after its first paint).
        waitFor([&] { return !gsettings.asked().isEmpty(); }, 500);
        EXPECT_EQ(gsettings.asked(), "") << "gsettings was run before the application allowed it";
        contrast.allowReadingWithoutPortal();
        ASSERT_TRUE(waitFor([&] { return !gsettings.asked().isEmpty(); })) << "gsettings was not asked";
        EXPECT_EQ(gsettings.asked(), "get org.gnome.desktop.a11y.interface high-contrast\n");
        waitFor([&] { return contrast.isOn(); }, row.on ? 5000 : 300);
        EXPECT_EQ(contrast.isOn(), row.on);
    }
}

} // namespace
