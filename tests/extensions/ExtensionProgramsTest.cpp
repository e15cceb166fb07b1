/*
 * Runs the extension programs and integration scripts as child processes and checks their exit
 * codes, their output and the calls that reach the application. A fake application inside the test
 * process records those calls, so it has to exist before a program starts, and the helper that
 * runs programs keeps this process's event loop turning until the child ends. The browser host is
 * fed length-prefixed frames on its input and its replies are parsed back from its output. One
 * test needs the opposite setting, with nobody owning the application's name on the bus.
 */
#include "NativeMessaging.h"

#include "FakeTessellariumService.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Runs a program to its end while the fake application answers on this
// process's bus connection.
struct ProgramRun
{
    // Stays -1 for a program that did not start or crashed. The tests expect 0, 1 or 210, so such
    // a run can't pass for an expected refusal.
    int exitCode = -1;
    QByteArray output;
    QByteArray error;
};

ProgramRun runExtensionProgram(const QString &program, const QStringList &arguments, const QByteArray &input = {},
                               const QProcessEnvironment &environment = QProcessEnvironment::systemEnvironment())
{
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    if (!process.waitForStarted())
        return {};
    process.write(input);
    // Closing the channel gives the child its end of input; a program that reads until then would
    // otherwise wait for ever.
    process.closeWriteChannel();
    QDeadlineTimer deadline(60000);
    // A plain blocking wait would hang both sides: the child waits for an answer from the fake
    // application, which can answer only while this process handles events.
    while (process.state() != QProcess::NotRunning && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    process.waitForFinished(100);
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1, process.readAllStandardOutput(),
            process.readAllStandardError()};
}

// Takes the bytes by value because the buffer needs an array it may modify.
QList<QJsonObject> nativeReplies(QByteArray output)
{
    QBuffer buffer(&output);
    buffer.open(QIODevice::ReadOnly);
    QList<QJsonObject> replies;
    for (;;) {
        // Any status but a whole message ends the list, so a damaged tail shows up as too few
        // replies.
        const NativeMessaging::Frame frame = NativeMessaging::readFrame(buffer);
        if (frame.status != NativeMessaging::ReadStatus::Message)
            return replies;
        replies.append(QJsonDocument::fromJson(frame.payload).object());
    }
}

// The length is given apart from the payload so that a test can declare a wrong one. It is copied
// in the machine's own byte order, as native messaging prescribes.
QByteArray rawFrame(const QByteArray &payload, quint32 length)
{
    QByteArray bytes(sizeof length, Qt::Uninitialized);
    std::memcpy(bytes.data(), &length, sizeof length);
    return bytes + payload;
}

// Firefox starts a host with the path of its manifest and the ID of the calling extension.
const QStringList kFirefoxCaller{"/home/u/.mozilla/native-messaging-hosts/app.tessellarium.v4.safari_extension.json",
                                 "tessellarium@app.tessellarium"};

TEST(ExtensionProgramsTest, TheBrowserHostSendsOnlyWellFormedPageTexts)
{
    FakeTessellariumService application(QStringLiteral("fake-tessellarium-host"));
    ASSERT_TRUE(application.ownsName());
    // One good message, one of another type, and one with broken JSON. The last payload really is
    // 20 bytes long, so its frame is intact and only the parsing fails; that is why it still gets
    // a reply.
    const QByteArray input
        = NativeMessaging::frame(
              {{"type", "page-text"}, {"text", "Page text"}, {"url", "https://example.org/docs/guide/intro"}})
        + NativeMessaging::frame({{"type", "diff-page"}, {"text", "not a reply"}})
        + rawFrame(R"({"type":"page-text",)", 20);
    const ProgramRun run = runExtensionProgram(SAFARI_HOST_PROGRAM_PATH, kFirefoxCaller, input);
    // Refused messages don't end the host. It goes on to the next frame and leaves with 0 at the
    // end of input.
    EXPECT_EQ(run.exitCode, 0);
    const QList<QJsonObject> replies = nativeReplies(run.output);
    ASSERT_EQ(replies.size(), 3);
    EXPECT_TRUE(replies[0].value("ok").toBool());
    EXPECT_FALSE(replies[1].value("ok").toBool());
    EXPECT_FALSE(replies[2].value("ok").toBool());
    // The two refused messages must not reach the application; the size is also asserted before
    // the call is indexed.
    ASSERT_EQ(application.calls.size(), 1);
    EXPECT_EQ(application.calls[0].member, "compareText");
    EXPECT_EQ(application.calls[0].items, QList<QVariantMap>({{{"text/plain;charset=utf-8", "Page text"}}}));
    // The label is the host with the last two parts of the path: docs/guide/intro becomes
    // guide/intro.
    EXPECT_EQ(application.calls[0].source,
              QVariantMap({{"Source", "SafariExtension"},
                           {"Label", "example.org (guide/intro)"},
                           {"OpenInFrontmostDocument", true}}));
}

TEST(ExtensionProgramsTest, TheBrowserHostRefusesATooLongMessageAndAnUnknownCaller)
{
    FakeTessellariumService application(QStringLiteral("fake-tessellarium-refusals"));
    // The declared length is one above the limit, though only two bytes follow. After that the
    // start of the next frame can't be found, so the host refuses once and stops, and the good
    // message behind it stays unanswered.
    const QByteArray tooLong = rawFrame("{}", NativeMessaging::MaximumMessageLength + 1)
        + NativeMessaging::frame({{"type", "page-text"}, {"text", "after"}});
    const ProgramRun longRun = runExtensionProgram(SAFARI_HOST_PROGRAM_PATH, kFirefoxCaller, tooLong);
    EXPECT_EQ(longRun.exitCode, 1);
    const QList<QJsonObject> replies = nativeReplies(longRun.output);
    ASSERT_EQ(replies.size(), 1);
    EXPECT_FALSE(replies[0].value("ok").toBool());

    const QByteArray good = NativeMessaging::frame({{"type", "page-text"}, {"text", "x"}});
    // Only the extension's ID differs from the known caller, and the message itself is good, so
    // the refusal can come only from the ID. The host then writes nothing at all, not even an
    // error reply.
    const ProgramRun strangerRun
        = runExtensionProgram(SAFARI_HOST_PROGRAM_PATH, {kFirefoxCaller[0], "other@example.org"}, good);
    EXPECT_EQ(strangerRun.exitCode, 1);
    EXPECT_TRUE(strangerRun.output.isEmpty());
    // Covers both runs above, since they share one fake application.
    EXPECT_TRUE(application.calls.isEmpty());
}

TEST(ExtensionProgramsTest, TheShareCommandReachesTheApplication)
{
    FakeTessellariumService application(QStringLiteral("fake-tessellarium-share"));
    QTemporaryDir folder;
    // Opening for writing creates an empty file, and the temporary object closes it at the end of
    // the statement.
    QFile(folder.filePath("one.txt")).open(QIODevice::WriteOnly);
    QFile(folder.filePath("two.txt")).open(QIODevice::WriteOnly);
    EXPECT_EQ(
        runExtensionProgram(SHARE_PROGRAM_PATH, {folder.filePath("one.txt"), folder.filePath("two.txt")}).exitCode, 0);
    // The dash makes the command read the text from its input, which is the last argument here.
    // The link is expected after the text, on a line of its own and in the same item.
    EXPECT_EQ(runExtensionProgram(SHARE_PROGRAM_PATH, {"--text", "-", "--link", "https://example.org/x"}, "shared text")
                  .exitCode,
              0);
    // A file that does not exist is refused before anything is sent, so the count of two calls
    // below includes none for it.
    EXPECT_EQ(runExtensionProgram(SHARE_PROGRAM_PATH, {folder.filePath("missing.txt")}).exitCode, 1);

    ASSERT_EQ(application.calls.size(), 2);
    const QVariantMap source{{"Source", "ShareExtension"}, {"OpenInFrontmostDocument", true}};
    EXPECT_EQ(application.calls[0].member, "compareURLs");
    EXPECT_EQ(application.calls[0].items,
              QList<QVariantMap>({{{"text/uri-list", QUrl::fromLocalFile(folder.filePath("one.txt")).toString()}},
                                  {{"text/uri-list", QUrl::fromLocalFile(folder.filePath("two.txt")).toString()}}}));
    EXPECT_EQ(application.calls[0].source, source);
    EXPECT_EQ(application.calls[1].member, "compareText");
    EXPECT_EQ(application.calls[1].items,
              QList<QVariantMap>({{{"text/plain;charset=utf-8", "shared text\nhttps://example.org/x"}}}));
    EXPECT_EQ(application.calls[1].source, source);
}

// Nothing owns the application's name and the bus cannot start it: each
// command says so and fails, whatever it had to send.
TEST(ExtensionProgramsTest, WithoutTheApplicationTheCommandsFailWithTheReason)
{
    // An application already running on this bus would take the calls, and the rows below would
    // then not fail as expected.
    ASSERT_FALSE(QDBusConnection::sessionBus().interface()->isServiceRegistered("app.tessellarium.v4"));
    QTemporaryDir folder;
    QFile(folder.filePath("one.txt")).open(QIODevice::WriteOnly);
    QFile photo(folder.filePath("photo.jpg"));
    ASSERT_TRUE(photo.open(QIODevice::WriteOnly));
    // The space after the last escape is needed: a hex escape takes every hex digit that follows,
    // and the "a" would be one.
    photo.write("\xff\xd8\xff\xe0 a picture's first bytes");
    photo.close();
    QProcessEnvironment offscreen = QProcessEnvironment::systemEnvironment();
    // Lets the programs start without a display; the clipboard rows below count on finding nothing
    // there.
    offscreen.insert("QT_QPA_PLATFORM", "offscreen");
    const struct
    {
        const char *name;
        QString program;
        QStringList arguments;
        // Only the fixed beginning of the message, searched for anywhere in the error output, as
        // the bus words the rest.
        QByteArray reason;
    } rows[] = {
        {"share files", SHARE_PROGRAM_PATH, {folder.filePath("one.txt")}, "compareURLs failed: "},
        {"share a text", SHARE_PROGRAM_PATH, {"--text", "some text"}, "compareText failed: "},
        {"share a JPEG", SHARE_PROGRAM_PATH, {"--image", folder.filePath("photo.jpg")}, "compareImages failed: "},
        {"helper compares files",
         LANTERN_PROGRAM_PATH,
         {"--compare-files", folder.filePath("one.txt")},
         "Tessellarium did not take the files: "},
        {"helper sends an empty clipboard",
         LANTERN_PROGRAM_PATH,
         {"--send-clipboard"},
         "The clipboard holds no files, text or picture."},
        {"helper sends no commit", LANTERN_PROGRAM_PATH, {"--send-commit"}, "The clipboard holds no text."},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        const ProgramRun run = runExtensionProgram(row.program, row.arguments, {}, offscreen);
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_TRUE(run.error.contains(row.reason)) << run.error.toStdString();
    }
    EXPECT_FALSE(
        QDBusConnection::sessionBus().interface()->isServiceRegistered("app.tessellarium.v4.TessellariumLantern"))
        << "a command that sends the clipboard ends; it does not stay as the helper";
}

TEST(ExtensionProgramsTest, TheFileManagersEntryComparesTheSelectedFiles)
{
    QFile entry(COMPARE_FILES_DESKTOP_ENTRY);
    ASSERT_TRUE(entry.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(entry.readAll());
    EXPECT_TRUE(text.contains("\nName=Compare in Tessellarium\n"));
    // The entry is read as the template, with the program's path still a placeholder. The group
    // captures the arguments behind it, each with a space in front, and can be empty.
    const QRegularExpressionMatch exec
        = QRegularExpression(R"(\nExec="@TS_LANTERN_PROGRAM@"((?: [^ \n]+)*)\n)").match(text);
    ASSERT_TRUE(exec.hasMatch());
    QTemporaryDir folder;
    QFile(folder.filePath("left.txt")).open(QIODevice::WriteOnly);
    QFile(folder.filePath("right.txt")).open(QIODevice::WriteOnly);
    QStringList arguments;
    for (const QString &argument : exec.captured(1).split(' ', Qt::SkipEmptyParts)) {
        // In a desktop entry %F stands for the selected files, each as its own argument. Filling
        // it in as a file manager would and passing on the rest tests the entry's real options.
        if (argument == "%F")
            arguments << folder.filePath("left.txt") << folder.filePath("right.txt");
        else
            arguments << argument;
    }
    FakeTessellariumService application(QStringLiteral("fake-tessellarium-files"));
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    EXPECT_EQ(runExtensionProgram(LANTERN_PROGRAM_PATH, arguments, {}, environment).exitCode, 0);
    ASSERT_EQ(application.calls.size(), 1);
    EXPECT_EQ(application.calls[0].member, "compareURLs");
    EXPECT_EQ(application.calls[0].items,
              QList<QVariantMap>({{{"text/uri-list", QUrl::fromLocalFile(folder.filePath("left.txt")).toString()}},
                                  {{"text/uri-list", QUrl::fromLocalFile(folder.filePath("right.txt")).toString()}}}));
    // Unlike the share command and the browser host, the helper asks not to use the frontmost
    // document.
    EXPECT_EQ(application.calls[0].source, QVariantMap({{"Source", "Lantern"}, {"OpenInFrontmostDocument", false}}));
}

TEST(ExtensionProgramsTest, TheIntegrationScriptsWriteBothHostManifests)
{
    QTemporaryDir home;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Both variables are needed to keep the scripts out of the real home: one manifest goes below
    // the home folder, the other below the configuration folder.
    environment.insert("HOME", home.path());
    environment.insert("XDG_CONFIG_HOME", home.filePath(".config"));
    const QDir scripts(INTEGRATION_SCRIPTS_FOLDER);
    auto run = [&](const QString &script) {
        return runExtensionProgram(scripts.filePath(script), {}, {}, environment).exitCode;
    };
    // The check answers 1 when nothing is installed, 0 when the manifests are right and 210 when
    // one is outdated.
    EXPECT_EQ(run("check_safari"), 1);
    EXPECT_EQ(run("install_safari"), 0);
    EXPECT_EQ(run("check_safari"), 0);
    const QString firefox = home.filePath(".mozilla/native-messaging-hosts/app.tessellarium.v4.safari_extension.json");
    const QString chromium
        = home.filePath(".config/chromium/NativeMessagingHosts/app.tessellarium.v4.safari_extension.json");
    for (const QString &path : {firefox, chromium}) {
        QFile manifest(path);
        ASSERT_TRUE(manifest.open(QIODevice::ReadOnly)) << path.toStdString();
        const QJsonObject object = QJsonDocument::fromJson(manifest.readAll()).object();
        EXPECT_EQ(object.value("name").toString(), "app.tessellarium.v4.safari_extension");
        // Canonical paths let two spellings of the same file compare equal, such as one through a
        // symbolic link.
        EXPECT_EQ(QFileInfo(object.value("path").toString()).canonicalFilePath(),
                  QFileInfo(SAFARI_HOST_PROGRAM_PATH).canonicalFilePath());
        EXPECT_EQ(object.value("type").toString(), "stdio");
    }
    // A manifest that names another host counts as outdated.
    QFile other(firefox);
    // Opening for writing empties the manifest first. Chromium's stays correct, so one wrong
    // manifest is enough for the outdated answer.
    ASSERT_TRUE(other.open(QIODevice::WriteOnly));
    other.write(R"({"path": "/elsewhere"})");
    other.close();
    EXPECT_EQ(run("check_safari"), 210);
    // Uninstalling removes the altered Firefox manifest too, and the check is back at its first
    // answer.
    EXPECT_EQ(run("uninstall_safari"), 0);
    EXPECT_FALSE(QFile::exists(firefox));
    EXPECT_FALSE(QFile::exists(chromium));
    EXPECT_EQ(run("check_safari"), 1);
}

} // namespace
