/*
 * Checks what the log returns as recent text and how it keeps its files. Each test opens a log in
 * a fresh temporary folder, appends entries with explicit times and asks for the text as of one
 * fixed moment, so the real clock plays no part. The tests cover the one-day window, the access
 * rights and the change to a second file.
 */
#include "TSLSupportLog.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimeZone>

#include <gtest/gtest.h>

namespace {

const QDateTime SupportLogTestNow = QDateTime(QDate(2024, 5, 2), QTime(9, 30, 12), Qt::UTC);

} // namespace

TEST(SupportLogTest, RecentTextIsOursOldestFirstInUTCWithoutAFinalLineFeed)
{
    QTemporaryDir folder;
    TSLSupportLog log(folder.filePath(QStringLiteral("Logs")));
    const QString app = QStringLiteral("Tessellarium");
    // One second more than a day before now falls outside the window, while the next entry,
    // exactly 86400 seconds old, is still inside.
    log.append(app, QStringLiteral("General"), QStringLiteral("too old"), SupportLogTestNow.addSecs(-86401));
    // The time is given two hours ahead of UTC, as 11:30:12, and must come out as 09:30:12Z. The
    // tab, the line feed and the %1 have to survive unchanged.
    log.append(app, QStringLiteral("General"), QStringLiteral("first\twith a tab\nand a line %1"),
               SupportLogTestNow.addSecs(-86400).toTimeZone(QTimeZone(7200)));
    log.append(QStringLiteral("SomeoneElse"), QStringLiteral("General"), QStringLiteral("not ours"),
               SupportLogTestNow.addSecs(-10));
    // This name differs from the application's own but begins with it, and its entry is kept. The
    // backslash and the n are two characters here and must not turn into a line feed.
    log.append(QStringLiteral("TessellariumGitService"), QStringLiteral("Git"), QStringLiteral("second \\n"),
               SupportLogTestNow.addSecs(-5));
    log.append(app, QStringLiteral("General"), QStringLiteral("from the future"), SupportLogTestNow.addSecs(5));

    EXPECT_EQ(log.recentLogText(SupportLogTestNow),
              QByteArray("[2024-05-01T09:30:12Z] [General] first\twith a tab\nand a line %1\n"
                         "[2024-05-02T09:30:07Z] [Git] second \\n"));

    const QFileInfo file(folder.filePath(QStringLiteral("Logs/tessellarium.log")));
    // Qt also reports the rights of the current user, which repeat the owner's here, so they are
    // masked out before comparing.
    EXPECT_EQ(file.permissions() & ~(QFileDevice::ReadUser | QFileDevice::WriteUser),
              QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    EXPECT_EQ(QFileInfo(folder.filePath(QStringLiteral("Logs"))).permissions()
                  & (QFileDevice::ReadOther | QFileDevice::ReadGroup | QFileDevice::ExeOther | QFileDevice::ExeGroup),
              QFileDevice::Permissions());
}

TEST(SupportLogTest, AnEmptyWindowGivesNoBytes)
{
    QTemporaryDir folder;
    TSLSupportLog log(folder.filePath(QStringLiteral("Logs")));
    EXPECT_TRUE(log.recentLogText(SupportLogTestNow).isEmpty());
    log.append(QStringLiteral("Tessellarium"), QStringLiteral("General"), QStringLiteral("old"),
               SupportLogTestNow.addDays(-3));
    EXPECT_TRUE(log.recentLogText(SupportLogTestNow).isEmpty());
}

TEST(SupportLogTest, ALargeFileRotatesAndBothPartsAreRead)
{
    QTemporaryDir folder;
    const QString logs = folder.filePath(QStringLiteral("Logs"));
    TSLSupportLog log(logs);
    log.append(QStringLiteral("Tessellarium"), QStringLiteral("General"), QStringLiteral("before"),
               SupportLogTestNow.addSecs(-20));
    {
        QFile file(logs + QStringLiteral("/tessellarium.log"));
        ASSERT_TRUE(file.open(QIODevice::Append));
        // Growing the file pads it after the first entry up to the rotation size, so the next
        // append finds it full without writing that much text. None of the padding may show up in
        // the text read below.
        ASSERT_TRUE(file.resize(TSLSupportLog::RotationSize));
    }
    log.append(QStringLiteral("Tessellarium"), QStringLiteral("General"), QStringLiteral("after"),
               SupportLogTestNow.addSecs(-10));
    // One entry takes fewer than 100 bytes, so the current file was started anew and the old one
    // moved aside.
    EXPECT_LT(QFileInfo(logs + QStringLiteral("/tessellarium.log")).size(), 100);
    EXPECT_TRUE(QFileInfo::exists(logs + QStringLiteral("/tessellarium.log.1")));
    EXPECT_EQ(log.recentLogText(SupportLogTestNow),
              QByteArray("[2024-05-02T09:29:52Z] [General] before\n[2024-05-02T09:30:02Z] [General] after"));
}
