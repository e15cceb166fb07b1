// Files handed to the built application while it runs, by a second start of
// it and by tsdiff without -w: each caller ends with 0 only when both files
// show, and otherwise with 1 and, for each file left out, the application's
// own reason, the same as its alert names.
#include "../core/GuiTestFixtures.h"
#include "GitToolScreenFixture.h"

#include <QFileInfo>
#include <QImage>
#include <QThread>

namespace {

class TSHandOverToRunningApplicationScreenTest : public GitToolScreenFixture
{
protected:
    void SetUp() override
    {
        GitToolScreenFixture::SetUp();
        const QByteArray png = noisePicture("PNG");
        writeBytes(path("repository/good.png"), png);
        writeBytes(path("repository/cut.png"), png.left(png.size() / 2));
        QByteArray damaged = png;
        damaged[damaged.size() / 2] = char(damaged[damaged.size() / 2] ^ 0x5a);
        writeBytes(path("repository/damaged.png"), damaged);
        ASSERT_TRUE(QImage(16385, 1, QImage::Format_RGB32).save(path("repository/wide.png")));
        writeBytes(path("repository/bin.dat"), noiseBytes(3000));
        writeBytes(path("repository/noise.dat"), noiseBytes(5000).right(3000));
        writeBytes(path("repository/x.txt"), "one\ntwo\n");
        writeBytes(path("repository/y.txt"), "one\nthree\n");
        QImage other(64, 64, QImage::Format_RGB32);
        other.fill(QColor(40, 40, 200));
        ASSERT_TRUE(other.save(path("repository/other.png")));

        m_application.setProcessEnvironment(m_environment);
        m_application.start(Application, {});
        ASSERT_TRUE(waitUntil([] { return ownsBusName(QStringLiteral("app.tessellarium.v4")); }, 60000))
            << "the application did not start";
    }

    void TearDown() override
    {
        m_application.terminate();
        EXPECT_TRUE(m_application.waitForFinished(20000)) << "the application did not quit";
    }

    struct Ended
    {
        int exitCode;
        QString error;
    };

    Ended handOver(const QString &program, const QStringList &names)
    {
        QStringList files;
        for (const QString &name : names)
            files.append(QFileInfo(path("repository/") + name).absoluteFilePath());
        QProcess caller;
        caller.setProcessEnvironment(m_environment);
        caller.start(program, files);
        caller.waitForFinished(120000);
        return {caller.exitCode(), QString::fromUtf8(caller.readAllStandardError())};
    }

    QString filePath(const char *name) const
    {
        return QFileInfo(path("repository/") + QLatin1String(name)).absoluteFilePath();
    }

    QProcess m_application;
};

TEST_F(TSHandOverToRunningApplicationScreenTest, ACallerEndsWithOneAndTheReasonForEachFileThatIsNotShown)
{
    const QString cutShort = QStringLiteral("The file is cut short: it ends before its image data does.");
    const QString damaged = QStringLiteral("The image data in the file is damaged.");
    const QString tooLarge
        = QStringLiteral("The image is too large: 16385 × 1 pixels, where Tessellarium opens at most 16384 a side.");
    const struct
    {
        QStringList files;
        const char *notShown; // the file left out, or none
        QString reason; // as the application's alert gives it
    } cases[] = {
        {{QStringLiteral("good.png"), QStringLiteral("other.png")}, nullptr, {}},
        {{QStringLiteral("x.txt"), QStringLiteral("y.txt")}, nullptr, {}},
        {{QStringLiteral("cut.png"), QStringLiteral("good.png")}, "cut.png", cutShort},
        {{QStringLiteral("good.png"), QStringLiteral("cut.png")}, "cut.png", cutShort},
        {{QStringLiteral("damaged.png"), QStringLiteral("good.png")}, "damaged.png", damaged},
        {{QStringLiteral("good.png"), QStringLiteral("wide.png")}, "wide.png", tooLarge},
        {{QStringLiteral("bin.dat"), QStringLiteral("x.txt")},
         "bin.dat",
         QStringLiteral("The file type isn't supported.")},
        {{QStringLiteral("good.png"), QStringLiteral("x.txt")},
         "x.txt",
         QStringLiteral("The file type doesn't match the comparison's.")},
    };
    for (const auto &row : cases) {
        for (const QString &program : {Application, Tool}) {
            const bool isTool = program == Tool;
            SCOPED_TRACE(
                (QFileInfo(program).fileName() + QLatin1Char(' ') + row.files.join(QLatin1Char(' '))).toStdString());
            // Files opened within a second of the last ones join their window; each row makes its own.
            QThread::msleep(1100);
            const Ended ended = handOver(program, row.files);
            if (!row.notShown) {
                EXPECT_EQ(ended.exitCode, 0);
                EXPECT_FALSE(ended.error.contains(QStringLiteral("could not be shown"))) << ended.error.toStdString();
                continue;
            }
            EXPECT_EQ(ended.exitCode, 1);
            // The tool's debug log shares its standard error.
            const QString line
                = QStringLiteral("%1“%2” could not be shown. %3\n")
                      .arg(isTool ? QStringLiteral("tsdiff: ") : QString(), filePath(row.notShown), row.reason);
            EXPECT_TRUE(ended.error.contains(line)) << ended.error.toStdString();
        }
    }

    // Nothing to show at all: tsdiff names both files rather than wait for a
    // window that never reads them, and a second start says so.
    QThread::msleep(1100);
    const Ended tool = handOver(Tool, {QStringLiteral("bin.dat"), QStringLiteral("noise.dat")});
    EXPECT_EQ(tool.exitCode, 1);
    for (const char *name : {"bin.dat", "noise.dat"})
        EXPECT_TRUE(tool.error.contains(
            QStringLiteral("tsdiff: “%1” could not be shown. The file type isn't supported.\n").arg(filePath(name))))
            << tool.error.toStdString();
    QThread::msleep(1100);
    const Ended second = handOver(Application, {QStringLiteral("bin.dat"), QStringLiteral("noise.dat")});
    EXPECT_EQ(second.exitCode, 1);
    EXPECT_TRUE(second.error.contains(QStringLiteral("None of the files could be shown.\n")))
        << second.error.toStdString();
}

} // namespace
