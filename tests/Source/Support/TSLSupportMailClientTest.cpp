/*
 * Runs the mail client against small shell scripts that play the desktop's tools, and checks the
 * arguments they receive, the answer that comes back and the files left behind. The fixture puts
 * its own folder first on PATH; a test writes its scripts there, calls the client and then reads
 * what the script recorded. The scripts therefore have to exist before the client is called.
 * Saving and copying are tested directly, with a real temporary folder and the clipboard of the
 * running application.
 */
#include "TSLSupportMailClient.h"

#include <QClipboard>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// A folder with stand-ins for xdg-email and xdg-mime, put first on PATH.
class SupportMailClientTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_savedPath = qgetenv("PATH");
        // The old PATH stays behind the test folder, because the scripts themselves need tools
        // such as cat. TearDown puts it back even after a fatal check, so no test leaves its
        // folder on the path of the next.
        qputenv("PATH", m_bin.path().toUtf8() + ':' + m_savedPath);
        m_recordPath = m_bin.filePath(QStringLiteral("record"));
    }
    void TearDown() override { qputenv("PATH", m_savedPath); }

    void writeScript(const QString &name, const QByteArray &body)
    {
        QFile script(m_bin.filePath(name));
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        script.write("#!/bin/sh\n" + body);
        // The file must be closed before it is run: the content has to reach the disk, and Linux
        // refuses to execute a file that is still open for writing.
        script.close();
        script.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }

    // Each argument on a line of its own after its length, so line feeds in
    // the body survive; the attachment's content is copied while it exists.
    void writeRecordingMailProgram(int exitCode = 0)
    {
        // The record is emptied first and the exit code comes last, so the arguments can be read
        // even when the program reports a failure. The path stands in single quotes and must not
        // contain one.
        writeScript(QStringLiteral("xdg-email"),
                    "out='" + m_recordPath.toUtf8()
                        + "'\n: > \"$out\"\n"
                          "prev=\nfor a in \"$@\"; do printf '%s\\n' \"${#a}\" \"$a\" >> \"$out\";\n"
                          "  if [ \"$prev\" = --attach ]; then cat \"$a\" > \"$out.attachment\"; fi; prev=$a; done\n"
                          "exit "
                        + QByteArray::number(exitCode) + "\n");
    }

    // An empty list means that the recording program never ran.
    QStringList recordedArguments() const
    {
        QFile record(m_recordPath);
        if (!record.open(QIODevice::ReadOnly))
            return {};
        const QString text = QString::fromUtf8(record.readAll());
        QStringList arguments;
        qsizetype position = 0;
        while (position < text.size()) {
            const qsizetype lineEnd = text.indexOf(QLatin1Char('\n'), position);
            // The length, not the next line feed, ends an argument. For "3\na\nb\n" the first line
            // feed is at 1, the argument is the three characters from 2, and the next position is
            // 1 + 1 + 3 + 1 = 6, the end of the text.
            const qsizetype length = text.mid(position, lineEnd - position).toLongLong();
            // The shell counts characters of the UTF-8 locale or bytes; the tests use ASCII only.
            arguments << text.mid(lineEnd + 1, length);
            position = lineEnd + 1 + length + 1;
        }
        return arguments;
    }

    static std::pair<bool, QString> composeAndWait(const QString &address, const SupportPreparedMessage &message)
    {
        // This preset outcome remains if the time runs out, so a test that waits in vain fails
        // with a readable reason.
        std::pair<bool, QString> outcome{false, QStringLiteral("no answer")};
        bool answered = false;
        QEventLoop loop;
        SupportMailClient::compose(address, message, [&](bool sent, const QString &error) {
            outcome = {sent, error};
            answered = true;
            loop.quit();
        });
        // A missing mail program answers at once, before the loop runs.
        if (!answered) {
            // The timer ends the loop after 20 seconds if the client does not answer, so a hanging
            // program cannot stall the whole run.
            QTimer::singleShot(20000, &loop, &QEventLoop::quit);
            loop.exec();
        }
        return outcome;
    }

    QTemporaryDir m_bin;
    QByteArray m_savedPath;
    QString m_recordPath;
};

} // namespace

TEST_F(SupportMailClientTest, MailCommandArguments)
{
    // Each file gets an --attach of its own, and the address comes last, after all options.
    EXPECT_EQ(SupportMailClient::mailCommandArguments(QStringLiteral("s@example.org"), QStringLiteral("S"),
                                                      QStringLiteral("B"),
                                                      {QStringLiteral("/a"), QStringLiteral("/b")}),
              (QStringList{"--subject", "S", "--body", "B", "--attach", "/a", "--attach", "/b", "s@example.org"}));
}

TEST_F(SupportMailClientTest, CanSendEmailFollowsTheMailtoHandler)
{
    writeRecordingMailProgram();
    // The script names a handler only when its third argument asks for the mailto scheme, so a
    // query for anything else would count as no mail program.
    writeScript(QStringLiteral("xdg-mime"), "[ \"$3\" = x-scheme-handler/mailto ] && echo thunderbird.desktop\n");
    EXPECT_TRUE(SupportMailClient::canSendEmail());
    // Success without output means that no handler is set.
    writeScript(QStringLiteral("xdg-mime"), "exit 0\n");
    EXPECT_FALSE(SupportMailClient::canSendEmail());
    // A name printed by a failing command does not count either, so both the output and the exit
    // code matter.
    writeScript(QStringLiteral("xdg-mime"), "echo thunderbird.desktop; exit 3\n");
    EXPECT_FALSE(SupportMailClient::canSendEmail());
}

TEST_F(SupportMailClientTest, ComposeHandsSubjectBodyAttachmentAndAddressToXdgEmail)
{
    writeRecordingMailProgram();
    // The body holds quotes, a semicolon, a command substitution and line feeds. They arrive
    // unchanged only if no shell interprets the text on its way to the program.
    const SupportPreparedMessage message{QStringLiteral("Tessellarium Support Request"),
                                         QStringLiteral("Line one; $(rm -rf x) `id`\n\nLine \"two\"\n\n"),
                                         {{QByteArray("[2024-05-01T09:30:12Z] [General] hello"),
                                           QStringLiteral("text/plain"), QStringLiteral("tessellarium.txt")}}};
    const auto [sent, error] = composeAndWait(QStringLiteral("support@example.org"), message);
    ASSERT_TRUE(sent) << qPrintable(error);

    const QStringList arguments = recordedArguments();
    // Seven arguments are the three options with their values and the address. The check is fatal
    // because the following ones read by index.
    ASSERT_EQ(arguments.size(), 7) << qPrintable(arguments.join(QLatin1Char('|')));
    EXPECT_EQ(arguments.mid(0, 4), (QStringList{"--subject", message.subject, "--body", message.body}));
    EXPECT_EQ(arguments.at(4), QStringLiteral("--attach"));
    const QFileInfo attachment(arguments.at(5));
    EXPECT_EQ(attachment.fileName(), QStringLiteral("tessellarium.txt"));
    // The attachment has to be written to the private runtime folder, under the name the recipient
    // will see.
    EXPECT_TRUE(attachment.absoluteFilePath().startsWith(qEnvironmentVariable("XDG_RUNTIME_DIR")))
        << qPrintable(attachment.absoluteFilePath());
    EXPECT_EQ(attachment.permissions() & (QFileDevice::ReadOther | QFileDevice::ReadGroup), QFileDevice::Permissions());
    EXPECT_EQ(arguments.at(6), QStringLiteral("support@example.org"));
    QFile copied(m_recordPath + QStringLiteral(".attachment"));
    ASSERT_TRUE(copied.open(QIODevice::ReadOnly));
    EXPECT_EQ(copied.readAll(), message.attachments.front().data);
}

TEST_F(SupportMailClientTest, RefusedHandOverReportsAndRemovesTheAttachment)
{
    // The script still records its arguments before it exits with 3, which is how the test learns
    // the path of the attachment.
    writeRecordingMailProgram(3);
    const SupportPreparedMessage message{QStringLiteral("S"),
                                         QStringLiteral("B"),
                                         {{QByteArray("x"), QStringLiteral("text/plain"), QStringLiteral("t.txt")}}};
    const auto [sent, error] = composeAndWait(QStringLiteral("s@example.org"), message);
    EXPECT_FALSE(sent);
    EXPECT_TRUE(error.contains(QStringLiteral("status 3"))) << qPrintable(error);
    const QStringList arguments = recordedArguments();
    ASSERT_EQ(arguments.size(), 7);
    // After a failure no mail program needs the file any more, so it must be gone by the time the
    // answer arrives.
    EXPECT_FALSE(QFileInfo::exists(arguments.at(5)));
}

TEST_F(SupportMailClientTest, SaveReplacesAFileAndAFailedWriteLeavesItIntact)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("tessellarium.txt"));
    QString error;
    ASSERT_TRUE(SupportMailClient::saveFile(path, "old report", &error)) << qPrintable(error);
    ASSERT_TRUE(SupportMailClient::saveFile(path, "new report", &error)) << qPrintable(error);
    QFile saved(path);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(saved.readAll(), QByteArray("new report"));
    saved.close();

    // This writer fails halfway, as a full disk would: some bytes are written and then it reports
    // failure.
    const auto failingWriter = [](QIODevice &device, const QByteArray &) {
        device.write("partial");
        return false;
    };
    EXPECT_FALSE(SupportMailClient::saveFile(path, "lost", &error, failingWriter));
    EXPECT_TRUE(error.contains(QStringLiteral("tessellarium.txt"))) << qPrintable(error);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    // The earlier report must still be complete, so new data may replace the file only once all of
    // it is written.
    EXPECT_EQ(saved.readAll(), QByteArray("new report"));
    // Hidden files are listed too, so that a leftover temporary file would show up.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("tessellarium.txt")});

    // A missing parent folder makes the save fail; it is not created.
    EXPECT_FALSE(SupportMailClient::saveFile(folder.filePath(QStringLiteral("missing/report.txt")), "x", &error));
}

TEST_F(SupportMailClientTest, WithoutAMailProgramTheReportGoesToTheClipboard)
{
    // Only the test folder is left on PATH and no script was written to it, so the client finds
    // neither tool, whatever the machine has installed.
    qputenv("PATH", m_bin.path().toUtf8());
    EXPECT_FALSE(SupportMailClient::canSendEmail());
    const auto [sent, error]
        = composeAndWait(QStringLiteral("s@example.org"), {QStringLiteral("S"), QStringLiteral("B"), {}});
    EXPECT_FALSE(sent);
    // The caller needs a reason to show, so the failure must come with a text.
    EXPECT_FALSE(error.isEmpty());
    const QString text
        = SupportComposer::clipboardText(QStringLiteral("s@example.org"), QStringLiteral("S"), QStringLiteral("B"));
    SupportMailClient::copyToClipboard(text);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("To: s@example.org\nSubject: S\n\nB"));
}
