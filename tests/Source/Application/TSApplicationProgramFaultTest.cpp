// The application program under faults: ended by a signal while tools wait
// for it, killed while it holds temporary copies and started again, left
// without its display.
#include "TSApplicationProgramSupport.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

class TSApplicationProgramFaultTest : public ::testing::Test, public TSApplicationProgramFixture
{
protected:
    // A pair of text files in a folder such as git difftool makes, so that
    // the application keeps links of them as snapshots.
    QStringList pair(const QString &name)
    {
        const QString a = file(QStringLiteral("git-blob-fault/") + name + QStringLiteral("-a.txt"));
        const QString b = file(QStringLiteral("git-blob-fault/") + name + QStringLiteral("-b.txt"));
        QDir().mkpath(QFileInfo(a).path());
        writeFile(a, "one\ntwo\n");
        writeFile(b, "one\nthree\n");
        return {a, b};
    }
};

TEST_F(TSApplicationProgramFaultTest, ASignalEndsTheApplicationInOrderAndEveryWaitingToolHearsOfIt)
{
    for (int signalNumber : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(signalNumber);
        QProcess *application = startApplication();
        ASSERT_NE(application, nullptr);
        QList<QProcess *> tools;
        for (const QString &name : {QStringLiteral("first"), QStringLiteral("second"), QStringLiteral("third")})
            tools.append(start(Tool, QStringList {QStringLiteral("-w")} + pair(name)));
        ASSERT_TRUE(spinUntil([&] { return temporaryCopies().size() == 6; }, 30000)) << temporaryCopies().join(QLatin1Char(' ')).toStdString();
        for (QProcess *tool : std::as_const(tools))
            EXPECT_FALSE(finished(tool));

        ::kill(pid_t(application->processId()), signalNumber);
        ASSERT_TRUE(waitForExit(application));
        EXPECT_EQ(application->exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(application->exitCode(), 0);
        for (QProcess *tool : std::as_const(tools)) {
            ASSERT_TRUE(waitForExit(tool, 5000));
            EXPECT_EQ(tool->exitCode(), 1);
            EXPECT_TRUE(tool->readAllStandardError().startsWith("Tessellarium quit while the action was running.\n"));
        }
        EXPECT_EQ(privateEntries(), QStringList());
    }
}

TEST_F(TSApplicationProgramFaultTest, ARunThatWasKilledLeavesNothingBehindOnceTheApplicationStartsAgain)
{
    QProcess *killed = startApplication();
    ASSERT_NE(killed, nullptr);
    QProcess *tool = start(Tool, pair(QStringLiteral("kept")));
    ASSERT_TRUE(waitForExit(tool));
    ASSERT_TRUE(spinUntil([&] { return temporaryCopies().size() == 2; }, 30000));
    ::kill(pid_t(killed->processId()), SIGKILL);
    ASSERT_TRUE(waitForExit(killed));
    const QStringList leftovers = temporaryCopies();
    ASSERT_EQ(leftovers.size(), 2);

    QProcess *restarted = startApplication();
    ASSERT_NE(restarted, nullptr);
    for (const QString &leftover : leftovers) {
        EXPECT_FALSE(QFileInfo::exists(leftover)) << qPrintable(leftover);
        EXPECT_FALSE(QFileInfo::exists(QFileInfo(leftover).absolutePath())) << qPrintable(leftover);
    }
    ::kill(pid_t(restarted->processId()), SIGTERM);
    ASSERT_TRUE(waitForExit(restarted));
    EXPECT_EQ(privateEntries(), QStringList());
}

TEST_F(TSApplicationProgramFaultTest, LosingItsDisplayWithAComparisonOpenEndsTheApplicationWithoutACrash)
{
    // A display server of the test's own, which it can take away.
    QProcess *server = start(QStringLiteral("Xvfb"), {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                                                     QStringLiteral("0"), QStringLiteral("1280x800x24"), QStringLiteral("-nolisten"),
                                                     QStringLiteral("tcp")});
    ASSERT_TRUE(spinUntil([&] { return server->canReadLine() || finished(server); }, 10000));
    ASSERT_FALSE(finished(server));
    QProcessEnvironment display;
    display.insert(QStringLiteral("DISPLAY"), QLatin1Char(':') + QString::fromLatin1(server->readLine()).trimmed());
    display.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    QProcess *application = start(Application, pair(QStringLiteral("display")), display);
    ASSERT_TRUE(spinUntil([&] { return serves() || finished(application); }, 30000));
    ASSERT_TRUE(spinUntil([&] { return temporaryCopies().size() == 2 || finished(application); }, 30000));
    ASSERT_FALSE(finished(application)) << application->readAllStandardError().toStdString();

    server->terminate();
    ASSERT_TRUE(waitForExit(application));
    // The toolkit ends the process with 1 when its display goes; the
    // comparison's windows must not be torn down after what they use is gone.
    EXPECT_EQ(application->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(application->exitCode(), 1);
}

} // namespace
