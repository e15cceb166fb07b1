#include "ApplicationShellTestSupport.h"

#include "PLPrivateTemporaryDirectory.h"
#include "PLUserDefaults.h"
#include "TSLApplicationBusObject.h"
#include "TSLCloudController.h"
#include "TSLRequestCheck.h"
#include "TSLUserNotificationCenter.h"
#include "TSLWebLinks.h"
#include "TSMainWindowController.h"
#include "TSTestNotificationServer.h"

#include <QApplication>
#include <QClipboard>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusPendingCallWatcher>
#include <QDBusReply>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QGuiApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QProgressBar>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <csignal>
#include <unistd.h>

// Requests from outside as the desktop sends them, on a private session bus
// and X server: the registration script, xdg-open of the scheme's links,
// gdbus calls of the services and actions, and the notifications a failing
// link posts, to a recording server and to the real dunst.
namespace {

const QString ApplicationBusName = QStringLiteral("app.tessellarium.v4");

struct ProcessResult
{
    int exitCode = -1;
    QString output;
    QString error;
};

// Runs a program to its end while this process keeps serving its own bus
// object and windows.
ProcessResult runServing(const QString &program, const QStringList &arguments, int milliseconds = 60000)
{
    QProcess process;
    process.start(program, arguments);
    spinUntil([&] { return process.state() == QProcess::NotRunning; }, milliseconds);
    if (process.state() != QProcess::NotRunning) {
        process.kill();
        process.waitForFinished();
    }
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAllStandardOutput()), QString::fromUtf8(process.readAllStandardError())};
}

QString registrationScript()
{
    return QStringLiteral(TS_SOURCE_DIR "/scripts/register-desktop.sh");
}

// The window names on the X server that contain the text.
QStringList windowNamesContaining(const QString &text)
{
    const ProcessResult found = runServing(
        "xdotool", QStringList{"search", "--onlyvisible", "--name", QRegularExpression::escape(text)}, 5000);
    QStringList names;
    for (const QString &window : found.output.split('\n', Qt::SkipEmptyParts))
        names.append(runServing("xdotool", {"getwindowname", window}, 5000).output.trimmed());
    return names;
}

class RequestsScreenTest : public testing::Test
{
protected:
    void SetUp() override
    {
        if (!QDBusConnection::sessionBus().isConnected())
            GTEST_SKIP() << "no session bus (the test runs under dbus-run-session)";
        ASSERT_TRUE(folder.isValid());
        writeFile(path("a.txt"), "one\ntwo\n");
        writeFile(path("b.txt"), "one\nthree\n");
        // Once for the program: the desktop's database tools take seconds on a loaded machine.
        static const ProcessResult registered
            = runServing(registrationScript(), {"install", TESSELLARIUM_PATH}, 120000);
        ASSERT_EQ(registered.exitCode, 0) << registered.error.toStdString();
    }
    QString path(const QString &name) const { return QDir(folder.path()).filePath(name); }
    QString compareURL(const QString &left, const QString &right) const
    {
        return QStringLiteral("tessellarium://compare?%1=%2&%3=%4").arg(left, path("a.txt"), right, path("b.txt"));
    }

    QTemporaryDir folder;
};

TEST_F(RequestsScreenTest, TheRegistrationValidatesAndOwnsTheScheme)
{
    const QString entry = qEnvironmentVariable("XDG_DATA_HOME") + "/applications/app.tessellarium.v4.desktop";
    const ProcessResult validated = runServing("desktop-file-validate", {entry});
    EXPECT_EQ(validated.exitCode, 0) << validated.output.toStdString();
    EXPECT_EQ(runServing("xdg-mime", {"query", "default", "x-scheme-handler/tessellarium"}).output.trimmed(),
              "app.tessellarium.v4.desktop");
    EXPECT_TRUE(QFile::exists(qEnvironmentVariable("XDG_DATA_HOME") + "/dbus-1/services/app.tessellarium.v4.service"));
    EXPECT_EQ(runServing(registrationScript(), {"install", TESSELLARIUM_PATH}, 120000).exitCode, 0)
        << "running it again changes nothing";
}

// Ends the application that owns the bus name, whatever became of the test.
struct BusNameOwnerEnder
{
    ~BusNameOwnerEnder()
    {
        QDBusConnectionInterface *bus = QDBusConnection::sessionBus().interface();
        const QDBusReply<uint> pid = bus->servicePid(ApplicationBusName);
        if (!pid.isValid())
            return;
        ::kill(pid_t(pid.value()), SIGTERM);
        spinUntil([bus] { return !bus->isServiceRegistered(ApplicationBusName).value(); }, 10000);
    }
};

TEST_F(RequestsScreenTest, XdgOpenStartsTheApplicationAndASecondLinkReachesIt)
{
    const BusNameOwnerEnder ender;
    QProcess first;
    first.start("xdg-open", {compareURL("Left", "Right")});
    ASSERT_TRUE(spinUntil([] { return !windowNamesContaining("Left").isEmpty(); }, 30000)) << "no window of the link";
    const QString name = windowNamesContaining("Left").first();
    EXPECT_TRUE(name.contains("Right")) << name.toStdString();

    // The running application now owns the bus name; a second instance hands the link over and ends.
    const ProcessResult second = runServing("xdg-open", {compareURL("Older", "Newer")});
    EXPECT_EQ(second.exitCode, 0) << second.error.toStdString();
    EXPECT_TRUE(spinUntil([] { return !windowNamesContaining("Older").isEmpty(); }, 20000));
    runServing("import", {"-window", "root", screenshotPath("requests-xdg-open.png")});
}

// This process as the running application: it owns the bus name and serves
// the requests; the programs the tests start are its peers.
class RunningRequestsScreenTest : public RequestsScreenTest
{
protected:
    void SetUp() override
    {
        RequestsScreenTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_TRUE(QDBusConnection::sessionBus().registerService(ApplicationBusName));
        delegate.installRequestsFromOutside();
    }
    void TearDown() override
    {
        closeAllDocuments();
        QDBusConnection::sessionBus().unregisterService(ApplicationBusName);
    }
    TSDocumentController &documents() { return TSDocumentController::sharedDocumentController(); }
    ProcessResult gdbusCall(const QString &method, const QStringList &arguments)
    {
        return runServing("gdbus",
                          QStringList{"call", "--session", "--dest", ApplicationBusName, "--object-path",
                                      TSLApplicationBusObject::ObjectPath, "--method", method}
                              + arguments);
    }

    RecordingApplicationController delegate;
};

TEST_F(RunningRequestsScreenTest, ALinkThroughASecondInstanceNamesBothSides)
{
    const ProcessResult opened = runServing("xdg-open", {compareURL("Left", "Right")});
    EXPECT_EQ(opened.exitCode, 0) << opened.error.toStdString();
    ASSERT_TRUE(spinUntil([&] {
        return documents().documents().size() == 1 && documents().documents().first()->resources().size() == 2;
    }));
    const TSDocument *document = documents().documents().first();
    EXPECT_EQ(document->resources().at(0)->displayName(), "Left");
    EXPECT_EQ(document->resources().at(1)->displayName(), "Right");
    EXPECT_EQ(document->resources().at(0)->origin(), TSOrigin::URLScheme);
}

TEST_F(RunningRequestsScreenTest, ActivateWithoutAWindowOpensTheStartUpWindow)
{
    PLUserDefaults::standardUserDefaults().setObject(false, TSApplicationController::TSApplicationFirstLaunchKey);
    const ProcessResult activated = gdbusCall("org.freedesktop.Application.Activate", {"{}"});
    EXPECT_EQ(activated.exitCode, 0) << activated.error.toStdString();
    EXPECT_TRUE(spinUntil([&] { return delegate.events.contains("welcome"); }))
        << delegate.events.join(", ").toStdString();
    PLUserDefaults::standardUserDefaults().removeObjectForKey(TSApplicationController::TSApplicationFirstLaunchKey);
}

TEST_F(RunningRequestsScreenTest, TwoTextsWithinAMinuteFillOneDocument)
{
    for (const char *text : {"first text\n", "second text\n"}) {
        const QString items
            = QStringLiteral("[{'text/plain;charset=utf-8': <'%1'>}]").arg(QString(text).replace("\n", "\\n"));
        const ProcessResult called = gdbusCall("app.tessellarium.v4.service.compareText", {items, "{}", "''"});
        ASSERT_EQ(called.exitCode, 0) << called.error.toStdString();
        EXPECT_EQ(called.output.trimmed(), "(true,)");
        ASSERT_TRUE(spinUntil([&] { return !documents().documents().isEmpty(); }));
    }
    ASSERT_TRUE(spinUntil([&] { return documents().documents().first()->resources().size() == 2; }));
    EXPECT_EQ(documents().documents().size(), 1);
    // Each side is named after its text, without the line break that ends it.
    const auto resources = documents().documents().first()->resources();
    EXPECT_EQ(resources.at(0)->displayName(), QStringLiteral("Service: \u201cfirst text\u201d"));
    EXPECT_EQ(resources.at(1)->displayName(), QStringLiteral("Service: \u201csecond text\u201d"));
}

// The launcher's actions of the desktop entry, as a desktop runs them on the running application.
TEST_F(RunningRequestsScreenTest, TheLauncherActionsReachTheRunningApplication)
{
    const QString entry = qEnvironmentVariable("XDG_DATA_HOME") + "/applications/app.tessellarium.v4.desktop";
    QFile entryFile(entry);
    ASSERT_TRUE(entryFile.open(QIODevice::ReadOnly));
    EXPECT_TRUE(entryFile.readAll().contains("Actions=new-from-clipboard;paste-to-front-document;open-file;"));
    const QString activateAction = QStringLiteral("org.freedesktop.Application.ActivateAction");

    // Nothing to act on: the clipboard holds nothing readable, no comparison is open.
    QGuiApplication::clipboard()->clear();
    for (const char *action : {"new-from-clipboard", "paste-to-front-document"}) {
        SCOPED_TRACE(action);
        delegate.events.clear();
        EXPECT_EQ(gdbusCall(activateAction, {action, "[]", "{}"}).exitCode, 0);
        EXPECT_TRUE(spinUntil([&] { return delegate.events.contains("beep"); }));
        EXPECT_TRUE(documents().documents().isEmpty());
    }

    QGuiApplication::clipboard()->setText(QStringLiteral("clipboard text\n"));
    ASSERT_EQ(gdbusCall(activateAction, {"new-from-clipboard", "[]", "{}"}).exitCode, 0);
    ASSERT_TRUE(spinUntil([&] { return documents().documents().size() == 1; }));
    const qsizetype resourcesBefore = documents().documents().first()->resources().size();
    // A launcher that runs the entry's Exec: the second instance hands the action over and ends.
    const ProcessResult launched = runServing(TESSELLARIUM_PATH, {"--launcher-action=paste-to-front-document"});
    ASSERT_EQ(launched.exitCode, 0) << launched.error.toStdString();
    EXPECT_TRUE(spinUntil([&] { return documents().documents().first()->resources().size() == resourcesBefore + 1; }));
    EXPECT_EQ(documents().documents().size(), 1);

    // Open File… shows the open panel; the user cancels it.
    bool panelShown = false;
    const QMetaObject::Connection cancel
        = QObject::connect(&delegate, &TSApplicationController::panelShown, [&](QFileDialog *panel) {
              panelShown = true;
              QTimer::singleShot(0, panel, &QDialog::reject);
          });
    ASSERT_EQ(gdbusCall(activateAction, {"open-file", "[]", "{}"}).exitCode, 0);
    EXPECT_TRUE(spinUntil([&] { return panelShown; }));
    QObject::disconnect(cancel);

    const ProcessResult unknown = gdbusCall(activateAction, {"format-disk", "[]", "{}"});
    EXPECT_NE(unknown.exitCode, 0);
    EXPECT_TRUE(unknown.error.contains("No action \"format-disk\"")) << unknown.error.toStdString();
}

TEST_F(RunningRequestsScreenTest, ActionsAnswerTheirErrors)
{
    const ProcessResult changeset = gdbusCall("app.tessellarium.v4.Actions.OpenChangeset", {"xyz"});
    EXPECT_NE(changeset.exitCode, 0);
    EXPECT_TRUE(changeset.error.contains("app.tessellarium.v4.ComparisonIntentError.UnableToOpenChangeset"))
        << changeset.error.toStdString();
    EXPECT_TRUE(changeset.error.contains("Unable to open changeset")) << changeset.error.toStdString();
    const ProcessResult empty = gdbusCall("app.tessellarium.v4.Actions.CompareText", {"@as []", "''", "false", "''"});
    EXPECT_TRUE(empty.error.contains("app.tessellarium.v4.ComparisonIntentError.NoInput")) << empty.error.toStdString();
    EXPECT_TRUE(empty.error.contains("No input provided")) << empty.error.toStdString();
}

// Every item below the application's private folders and their bytes: what a copy would add.
QPair<qint64, qint64> privateFoldersFootprint()
{
    qint64 items = 0;
    qint64 bytes = 0;
    for (const QString &root : PLPrivateTemporaryDirectory::privateFolderPaths()) {
        QDirIterator entries(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                             QDirIterator::Subdirectories);
        while (entries.hasNext()) {
            const QFileInfo entry(entries.next());
            ++items;
            bytes += entry.isFile() && !entry.isSymLink() ? entry.size() : 0;
        }
    }
    return {items, bytes};
}

// /tmp is where users keep scratch folders and where other users' files lie:
// a request about it, or about a folder that is no repository, is answered
// from the folders where they are (an error, or a comparison of them in
// place), and nothing is copied or linked into the application's private
// folders, counted while a comparison is open and after.
TEST_F(RunningRequestsScreenTest, RequestsAboutFoldersUnderTmpAnswerInPlaceAndCopyNothing)
{
    QTemporaryDir scratch(QStringLiteral("/tmp/ts-requests-XXXXXX"));
    ASSERT_TRUE(scratch.isValid());
    const QString left = scratch.filePath("fa");
    const QString right = scratch.filePath("fb");
    for (const QString &side : {left, right}) {
        ASSERT_TRUE(QDir().mkpath(side + "/sub"));
        writeFile(side + "/same.txt", "same\n");
        writeFile(side + "/sub/changed.txt", side.toUtf8() + "\n");
    }
    const QPair<qint64, qint64> before = privateFoldersFootprint();

    // /tmp itself, alone: a comparison of the folder where it is.
    const ProcessResult tmpCompared
        = gdbusCall("app.tessellarium.v4.service.compareURLs", {"[{'text/uri-list': <'file:///tmp'>}]", "{}", "''"});
    ASSERT_EQ(tmpCompared.exitCode, 0) << tmpCompared.error.toStdString();
    ASSERT_TRUE(spinUntil([&] {
        return documents().documents().size() == 1 && !documents().documents().first()->resources().isEmpty();
    }));
    const std::shared_ptr<TSResource> tmpSide = documents().documents().first()->resources().first();
    EXPECT_EQ(tmpSide->dataURL(), QUrl::fromLocalFile(QStringLiteral("/tmp")));
    EXPECT_FALSE(tmpSide->isTemporaryResource());
    EXPECT_EQ(privateFoldersFootprint(), before) << "while /tmp is compared";
    closeAllDocuments();
    ASSERT_TRUE(spinUntil([&] { return documents().documents().isEmpty(); }));

    for (const QString &folder : {QStringLiteral("/tmp"), left}) {
        SCOPED_TRACE(folder.toStdString());
        const ProcessResult opened
            = gdbusCall("app.tessellarium.v4.Actions.OpenWorkingCopyChanges", {"'" + folder + "'"});
        EXPECT_NE(opened.exitCode, 0);
        EXPECT_TRUE(opened.error.contains("app.tessellarium.v4.ComparisonIntentError.UnableToOpenWorkingCopyChanges"))
            << opened.error.toStdString();
    }
    EXPECT_TRUE(documents().documents().isEmpty());

    const QString items = QStringLiteral("[{'text/uri-list': <'%1'>}, {'text/uri-list': <'%2'>}]")
                              .arg(QUrl::fromLocalFile(left).toString(), QUrl::fromLocalFile(right).toString());
    const ProcessResult compared = gdbusCall("app.tessellarium.v4.service.compareURLs", {items, "{}", "''"});
    ASSERT_EQ(compared.exitCode, 0) << compared.error.toStdString();
    ASSERT_TRUE(spinUntil([&] {
        return documents().documents().size() == 1 && documents().documents().first()->resources().size() == 2;
    }));
    const QList<std::shared_ptr<TSResource>> resources = documents().documents().first()->resources();
    EXPECT_EQ(resources.at(0)->dataURL(), QUrl::fromLocalFile(left));
    EXPECT_EQ(resources.at(1)->dataURL(), QUrl::fromLocalFile(right));
    for (qsizetype side = 0; side < 2; ++side) {
        EXPECT_FALSE(resources.at(side)->isTemporaryResource());
        EXPECT_EQ(resources.at(side)->displayURL().toLocalFile(), side == 0 ? left : right) << "shown with its path";
    }
    EXPECT_EQ(privateFoldersFootprint(), before);
}

// Bad requests as a caller sends them with gdbus: each is answered with its
// error and its reason, and nothing opens.
TEST_F(RunningRequestsScreenTest, BadRequestsAreAnsweredWithTheirReasonAndOpenNothing)
{
    writePNG(path("picture.png"), qRgb(10, 20, 30));
    ASSERT_TRUE(QDir(folder.path()).mkdir("sub"));
    writeFile(path("locked.txt"), "secret\n");
    QFile::setPermissions(path("locked.txt"), QFileDevice::Permissions());
    const auto fileItem = [this](const QString &type, const QString &name) {
        return QStringLiteral("[{'%1': <'%2'>}]").arg(type, QUrl::fromLocalFile(path(name)).toString());
    };
    const QString service = QStringLiteral("app.tessellarium.v4.service.");
    const QString actions = QStringLiteral("app.tessellarium.v4.Actions.");
    const QString intentError = QStringLiteral("app.tessellarium.v4.ComparisonIntentError.");
    const struct
    {
        const char *name;
        QString method;
        QStringList arguments;
        QString errorName;
        QString reason;
    } cases[] = {
        {"missing file",
         service + "compareURLs",
         {fileItem("text/uri-list", "missing.txt"), "{}", "''"},
         intentError + "FileNotFound",
         "No such file or folder: " + path("missing.txt")},
        {"unreadable file",
         service + "compareURLs",
         {fileItem("text/uri-list", "locked.txt"), "{}", "''"},
         intentError + "FileNotReadable",
         "Unable to read file: " + path("locked.txt")},
        {"integer where a URL belongs",
         service + "compareURLs",
         {"[{'text/uri-list': <42>}]", "{}", "''"},
         intentError + "InvalidInput",
         "item 1: the value of \"text/uri-list\" must be a string"},
        {"only a web address",
         service + "compareURLs",
         {"[{'text/uri-list': <'https://example.org/'>}]", "{}", "''"},
         intentError + "NoInput",
         "No input provided"},
        {"empty item list",
         service + "compareText",
         {"@aa{sv} []", "{}", "''"},
         intentError + "NoInput",
         "No input provided"},
        {"text file as a picture",
         service + "compareImages",
         {fileItem("image/png", "a.txt"), "{}", "''"},
         intentError + "NotAnImage",
         path("a.txt")},
        {"folder as a picture",
         service + "compareImages",
         {fileItem("image/png", "sub"), "{}", "''"},
         intentError + "FolderNotAllowed",
         path("sub")},
        {"picture bytes that are none",
         service + "compareImages",
         {"[{'image/png': <b'not a picture'>}]", "{}", "''"},
         intentError + "NotAnImage",
         "the bytes of item 1"},
        {"missing file to compare",
         actions + "CompareFiles",
         {"['" + path("a.txt") + "','" + path("missing.txt") + "']", "false", "''"},
         intentError + "FileNotFound",
         path("missing.txt")},
        {"folder beside a file",
         actions + "CompareFiles",
         {"['" + path("a.txt") + "','" + path("sub") + "']", "false", "''"},
         intentError + "FolderNotAllowed",
         path("sub")},
        {"missing folder",
         actions + "CompareFolder",
         {"['" + path("gone") + "']", "''", "false", "''"},
         intentError + "FileNotFound",
         path("gone")},
        {"empty file list",
         actions + "CompareFiles",
         {"@as []", "false", "''"},
         intentError + "NoInput",
         "No input provided"},
        {"unknown method",
         service + "compareEverything",
         {"@aa{sv} []", "{}", "''"},
         "org.freedesktop.DBus.Error.UnknownMethod",
         "No method \"compareEverything\""},
        {"unknown interface",
         "org.example.Nothing.frobnicate",
         {},
         "org.freedesktop.DBus.Error.UnknownMethod",
         "No method \"frobnicate\""},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.name);
        if (QString(row.name) == "unreadable file" && ::geteuid() == 0) {
            std::cout << "[ NOTE     ] the unreadable file is readable to root; row left out" << std::endl;
            continue;
        }
        const ProcessResult called = gdbusCall(row.method, row.arguments);
        EXPECT_NE(called.exitCode, 0) << called.output.toStdString();
        EXPECT_TRUE(called.error.contains(row.errorName)) << called.error.toStdString();
        EXPECT_TRUE(called.error.contains(row.reason)) << called.error.toStdString();
        spinFor(100);
        EXPECT_TRUE(documents().documents().isEmpty());
        EXPECT_FALSE(delegate.events.join(",").contains("alert")) << delegate.events.join(",").toStdString();
    }
    // gdbus checks arguments against the introspection data; dbus-send sends them as given.
    const ProcessResult wrong = runServing("dbus-send",
                                           {"--session", "--print-reply", "--dest=" + ApplicationBusName,
                                            TSLApplicationBusObject::ObjectPath, service + "compareURLs", "int32:42"});
    EXPECT_NE(wrong.exitCode, 0);
    EXPECT_TRUE(wrong.error.contains("org.freedesktop.DBus.Error.InvalidArgs")) << wrong.error.toStdString();
    EXPECT_TRUE(wrong.error.contains("app.tessellarium.v4.service.compareURLs does not take the arguments \"i\""))
        << wrong.error.toStdString();
    const ProcessResult introspected = runServing("gdbus",
                                                  {"introspect", "--session", "--dest", ApplicationBusName,
                                                   "--object-path", TSLApplicationBusObject::ObjectPath});
    EXPECT_TRUE(introspected.output.contains("compareURLs")) << "introspection is not an unknown method";
}

// The oversize text is sent from this process: it does not fit on a command line.
TEST_F(RunningRequestsScreenTest, ATextOverTheBoundIsRefusedWithTheBound)
{
    QDBusMessage call = QDBusMessage::createMethodCall(ApplicationBusName, TSLApplicationBusObject::ObjectPath,
                                                       TSLApplicationBusObject::ServicesInterface, "compareText");
    QDBusArgument items;
    items.beginArray(QMetaType::fromType<QVariantMap>());
    items << QVariantMap{{"text/plain;charset=utf-8", QString(33 * 1024 * 1024, u'x')}};
    items.endArray();
    call << QVariant::fromValue(items) << QVariantMap() << QString();
    // From a connection of its own, as another program calls: the answer comes once the text has been read.
    const QString sender = QStringLiteral("oversize-sender");
    QDBusPendingCallWatcher watcher(
        QDBusConnection::connectToBus(QDBusConnection::SessionBus, sender).asyncCall(call, 120000));
    ASSERT_TRUE(spinUntil([&] { return watcher.isFinished(); }, 120000));
    QDBusConnection::disconnectFromBus(sender);
    ASSERT_TRUE(watcher.isError());
    EXPECT_EQ(watcher.error().name(), "app.tessellarium.v4.ComparisonIntentError.InputTooLarge");
    EXPECT_EQ(watcher.error().message(), "Input too large: a text of 33.0 MiB; at most 32.0 MiB can be compared");
    EXPECT_TRUE(documents().documents().isEmpty());
}

// A caller labels any picture image/png; the content decides.
TEST_F(RunningRequestsScreenTest, AJPEGSentAsPNGOpens)
{
    QImage picture(8, 8, QImage::Format_RGB32);
    picture.fill(qRgb(200, 40, 40));
    ASSERT_TRUE(picture.save(path("photo.jpg"), "JPEG"));
    const ProcessResult called = gdbusCall(
        "app.tessellarium.v4.service.compareImages",
        {QStringLiteral("[{'image/png': <'%1'>}]").arg(QUrl::fromLocalFile(path("photo.jpg")).toString()), "{}", "''"});
    EXPECT_EQ(called.exitCode, 0) << called.error.toStdString();
    EXPECT_EQ(called.output.trimmed(), "(true,)");
    EXPECT_EQ(documents().documents().size(), 1) << "the comparison exists when the answer comes";
}

// Keeps calling the application's bus object (an unknown method, which the
// main thread refuses at once) from a connection of its own on a thread of
// its own, and records when each call went out and how long its answer took.
class BusPinger : public QThread
{
public:
    struct Ping
    {
        qint64 sent = 0;
        qint64 wait = 0;
    };
    explicit BusPinger(const QElapsedTimer &clock)
        : m_clock(clock)
    {
    }
    std::atomic<bool> stopping = false;
    // Read once the thread finished.
    QList<Ping> pings;

protected:
    void run() override
    {
        const QString name = QStringLiteral("bus-pinger");
        {
            QDBusConnection bus = QDBusConnection::connectToBus(QDBusConnection::SessionBus, name);
            const QDBusMessage ping
                = QDBusMessage::createMethodCall(ApplicationBusName, TSLApplicationBusObject::ObjectPath,
                                                 TSLApplicationBusObject::ServicesInterface, "ping");
            while (!stopping) {
                const qint64 sent = m_clock.elapsed();
                bus.call(ping, QDBus::Block, 60000);
                pings.append({sent, m_clock.elapsed() - sent});
                msleep(20);
            }
        }
        QDBusConnection::disconnectFromBus(name);
    }

private:
    const QElapsedTimer &m_clock;
};

// Shares the file's text the way a user does, through the share tool in a
// process of its own, which waits for the application's answer.
ProcessResult shareTextOfFile(const QString &input)
{
    QProcess process;
    process.setStandardInputFile(input);
    process.start(SHARE_PROGRAM_PATH, {"--text", "-"});
    spinUntil([&] { return process.state() == QProcess::NotRunning; }, 120000);
    if (process.state() != QProcess::NotRunning) {
        process.kill();
        process.waitForFinished();
    }
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAllStandardOutput()), QString::fromUtf8(process.readAllStandardError())};
}

// A short page, then a 32 MiB one shared into its comparison: the change
// spans the whole long text, which is taken in, compared and drawn while
// other programs' calls are answered and the reader moves through it.
TEST_F(RunningRequestsScreenTest, ALargeTextKeepsTheMainThreadAnswering)
{
    QString large;
    large.reserve(TSLRequestCheck::MaximumTextLength);
    for (int line = 0;; ++line) {
        const QString next = QStringLiteral("line %1 of a long page that a browser handed over\n").arg(line);
        if (large.size() + next.size() > TSLRequestCheck::MaximumTextLength)
            break;
        large += next;
    }
    writeFile(path("long.txt"), large.toUtf8());
    large.clear();
    writeFile(path("short.txt"), "line 0 of a long page that a browser handed over\nline two\n");
    const ProcessResult opened = shareTextOfFile(path("short.txt"));
    ASSERT_EQ(opened.exitCode, 0) << opened.error.toStdString();
    ASSERT_EQ(documents().documents().size(), 1);
    TSDocument *document = documents().documents().first();
    TSMainWindowController *controller = document->windows().mainWindowController();
    ASSERT_TRUE(controller && spinUntil([&] { return controller->window()->isVisible(); }, 60000));
    spinFor(1000);
    const QString loneTextSubtitle = document->names().subtitle();

    // From here on the main thread is watched: the longest time it went
    // without running its event loop, and each call's wait.
    QElapsedTimer clock;
    clock.start();
    qint64 lastTurn = 0;
    qint64 longestHold = 0;
    qint64 longestHoldEnded = 0;
    QTimer watch;
    watch.setInterval(5);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (clock.elapsed() - lastTurn > longestHold) {
            longestHold = clock.elapsed() - lastTurn;
            longestHoldEnded = clock.elapsed();
        }
        lastTurn = clock.elapsed();
    });
    watch.start();
    BusPinger pinger(clock);
    pinger.start();
    const ProcessResult shared = shareTextOfFile(path("long.txt"));
    const qint64 answered = clock.elapsed();
    ASSERT_EQ(shared.exitCode, 0) << shared.error.toStdString();
    ASSERT_EQ(documents().documents().size(), 1) << "the long text joined the short one's comparison";
    ASSERT_TRUE(spinUntil([&] { return document->resources().size() == 2; }, 60000));
    const auto comparing = [&] {
        const QList<QProgressBar *> bars = controller->window()->findChildren<QProgressBar *>();
        return std::ranges::any_of(bars, [](const QProgressBar *bar) { return bar->isVisible(); });
    };
    // The comparison has answered once the subtitle counts its changes. A
    // change too long for word differences is settled so soon that the bar,
    // which waits before it shows, may never show at all.
    ASSERT_TRUE(spinUntil([&] { return comparing() || document->names().subtitle() != loneTextSubtitle; }, 60000));
    ASSERT_TRUE(spinUntil([&] { return !comparing() && document->names().subtitle() != loneTextSubtitle; }, 240000));
    const qint64 compared = clock.elapsed() - answered;
    // The reader moves through the change; each move paints lines of it.
    spinFor(1000);
    for (const auto &[key, modifiers] :
         {std::pair(Qt::Key_End, Qt::ControlModifier), std::pair(Qt::Key_PageUp, Qt::NoModifier),
          std::pair(Qt::Key_Home, Qt::ControlModifier), std::pair(Qt::Key_PageDown, Qt::NoModifier)}) {
        QWidget *focused = QApplication::focusWidget() ? QApplication::focusWidget() : controller->window();
        QTest::keyClick(focused, key, modifiers);
        spinFor(1000);
    }
    pinger.stopping = true;
    ASSERT_TRUE(spinUntil([&] { return pinger.isFinished(); }, 60000));
    watch.stop();
    saveScreenshot(controller->window(), "requests-large-text.png");

    QStringList waits;
    qint64 longestAfterAnswer = 0;
    for (const BusPinger::Ping &ping : pinger.pings) {
        waits.append(QString::number(ping.wait));
        if (ping.sent >= answered)
            longestAfterAnswer = std::max(longestAfterAnswer, ping.wait);
    }
    std::cout << "[ WAITS    ] " << waits.join(" ").toStdString() << " ms; answered after " << answered
              << " ms; compared " << compared << " ms later; main thread held at most " << longestHold << " ms (until "
              << longestHoldEnded << " ms)" << std::endl;
    EXPECT_GT(pinger.pings.size(), 10);
    // Calls that came behind the long message wait while the bus hands it
    // over (some seconds: the bus library moves it 2 KiB at a time), but the
    // main thread is never held meanwhile, nor while the text is written,
    // loaded, compared and drawn. A text handled on the main thread holds it
    // for seconds; how short the holds are is bench/run_bus_transit.sh's
    // figure, since a loaded machine stretches any one of them.
    EXPECT_LT(longestHold, 2000) << "the main thread was held that long";
    EXPECT_LT(longestAfterAnswer, 2000) << "a call waited that long once the long text was taken";
}

TEST_F(RunningRequestsScreenTest, AFailingLinkIsNotifiedToTheRecordingServerAndToDunst)
{
    {
        TSTestNotificationServer server;
        ASSERT_TRUE(server.start());
        EXPECT_NE(runServing("xdg-open", {"tessellarium://frobnicate?x"}).exitCode, -1);
        ASSERT_TRUE(spinUntil([&] { return !server.notifications.isEmpty(); }));
        EXPECT_EQ(server.notifications.first().summary, "Couldn't open Tessellarium URL");
        EXPECT_EQ(server.notifications.first().body, "Unsupported command: frobnicate.\ntessellarium://frobnicate?x");
        EXPECT_EQ(server.notifications.first().hints.value(TSLUserNotificationCenter::UrgencyHint).toInt(), 1);
    }
    QProcess dunst;
    dunst.start("dunst", {});
    ASSERT_TRUE(spinUntil([] {
        return QDBusConnection::sessionBus().interface()->isServiceRegistered("org.freedesktop.Notifications");
    })) << "dunst did not start";
    runServing("xdg-open", {"tessellarium://history"});
    ASSERT_TRUE(spinUntil(
        [] {
            return runServing("dunstctl", {"count", "displayed"}, 5000).output.trimmed() == "1";
        },
        10000));
    spinFor(500);
    runServing("import", {"-window", "root", screenshotPath("requests-dunst.png")});
    // A notification enters dunst's history once it is closed.
    runServing("dunstctl", {"close-all"});
    const QString history = runServing("dunstctl", {"history"}).output;
    EXPECT_TRUE(history.contains("File history needs exactly one readable file, but 0 were found"))
        << history.toStdString();
    EXPECT_TRUE(history.contains("Couldn't open Tessellarium URL")) << history.toStdString();
    dunst.terminate();
    dunst.waitForFinished(5000);
}

TEST_F(RunningRequestsScreenTest, ASharedComparisonLinkOpensBothTexts)
{
    QTcpServer service;
    ASSERT_TRUE(service.listen(QHostAddress::LocalHost));
    const QByteArray body
        = R"({"files": [{"filename": "mine.txt", "content": "a\n"}, {"filename": "theirs.txt", "content": "b\n"}]})";
    QObject::connect(&service, &QTcpServer::newConnection, [&] {
        QTcpSocket *socket = service.nextPendingConnection();
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [socket, body] {
            socket->readAll();
            socket->write("HTTP/1.1 200 OK\r\nContent-Length: " + QByteArray::number(body.size())
                          + "\r\nConnection: close\r\n\r\n" + body);
            socket->disconnectFromHost();
        });
    });
    TSLWebLinks::setBaseAddresses(QStringLiteral("service=http://127.0.0.1:%1").arg(service.serverPort()));
    const ProcessResult opened = runServing("xdg-open", {"tessellarium://cloud/open/4f3c2a"});
    EXPECT_EQ(opened.exitCode, 0) << opened.error.toStdString();
    EXPECT_TRUE(spinUntil([&] {
        return documents().documents().size() == 1 && documents().documents().first()->resources().size() == 2;
    }));
    if (!documents().documents().isEmpty()) {
        EXPECT_EQ(documents().documents().first()->resources().first()->displayName(), "mine.txt");
        EXPECT_EQ(documents().documents().first()->resources().last()->displayName(), "theirs.txt");
    }
    TSLWebLinks::setBaseAddresses(QString());
}

} // namespace
