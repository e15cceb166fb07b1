// Requests from outside sent to the shipped application on the test's
// private bus and X server: things that are no files, too many items, a
// burst of calls, names that look like paths and texts with NUL characters.
// After each, the window still answers a click on its menu bar, and the share tool,
// the helper and the browser host say with their exit status and one line
// whether the application took what they sent.
#include "TSApplicationProgramSupport.h"

#include "NativeMessaging.h"
#include "TSLAppIntentActions.h"
#include "TSLComparisonServiceCall.h"
#include "TSScreenshotPath.h"

#include <QBuffer>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusPendingCallWatcher>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <xcb/xcb.h>

#include <cstring>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>

namespace {

const QString ApplicationBusName = TSLComparisonServiceCall::ApplicationBusName;
const QString ObjectPath = TSLComparisonServiceCall::ServicesObjectPath;
const QString ActionsInterface = QStringLiteral("app.tessellarium.v4.Actions");
const QString IntentError = QStringLiteral("app.tessellarium.v4.ComparisonIntentError.");

// A process's windows on the X server, named by its _NET_WM_PID: its
// pop-ups (menus), mapped children of the root that bypass the window
// manager, and the one the window manager has given the focus.
class XProcessWindows
{
public:
    XProcessWindows()
        : m_connection(xcb_connect(nullptr, nullptr))
    {
    }
    ~XProcessWindows() { xcb_disconnect(m_connection); }
    XProcessWindows(const XProcessWindows &) = delete;
    XProcessWindows &operator=(const XProcessWindows &) = delete;

    bool showsPopupOf(qint64 processID)
    {
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
        xcb_query_tree_reply_t *tree = xcb_query_tree_reply(m_connection, xcb_query_tree(m_connection, root), nullptr);
        if (!tree)
            return false;
        const xcb_window_t *children = xcb_query_tree_children(tree);
        bool shown = false;
        for (int index = 0; index < xcb_query_tree_children_length(tree) && !shown; ++index) {
            xcb_get_window_attributes_reply_t *attributes = xcb_get_window_attributes_reply(
                m_connection, xcb_get_window_attributes(m_connection, children[index]), nullptr);
            const bool mappedPopup
                = attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE && attributes->override_redirect;
            std::free(attributes);
            shown = mappedPopup && processOf(children[index]) == processID;
        }
        std::free(tree);
        return shown;
    }

    // The window the window manager has given the focus when it is one of
    // the process's, else 0.
    xcb_window_t activeWindowOf(qint64 processID)
    {
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
        const auto active = static_cast<xcb_window_t>(cardinalProperty(root, "_NET_ACTIVE_WINDOW", XCB_ATOM_WINDOW));
        return active != 0 && processOf(active) == processID ? active : 0;
    }

private:
    qint64 processOf(xcb_window_t window) { return cardinalProperty(window, "_NET_WM_PID", XCB_ATOM_CARDINAL); }

    quint32 cardinalProperty(xcb_window_t window, const char *name, xcb_atom_t type)
    {
        xcb_intern_atom_reply_t *atom = xcb_intern_atom_reply(
            m_connection, xcb_intern_atom(m_connection, 1, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
        if (!atom)
            return 0;
        xcb_get_property_reply_t *property = xcb_get_property_reply(
            m_connection, xcb_get_property(m_connection, 0, window, atom->atom, type, 0, 1), nullptr);
        std::free(atom);
        quint32 value = 0;
        if (property && xcb_get_property_value_length(property) == 4)
            value = *static_cast<const quint32 *>(xcb_get_property_value(property));
        std::free(property);
        return value;
    }

    xcb_connection_t *m_connection;
};

struct ProgramRun
{
    int exitCode = -1;
    QByteArray output;
    QByteArray error;
};

class RequestsProgramTest : public ::testing::Test, public TSApplicationProgramFixture
{
protected:
    void SetUp() override
    {
        if (!QDBusConnection::sessionBus().isConnected())
            GTEST_SKIP() << "no session bus (the test runs under dbus-run-session)";
        writeFile(file(QStringLiteral("a.txt")), "one\ntwo\n");
        writeFile(file(QStringLiteral("b.txt")), "one\nthree\n");
        application = startApplication({file(QStringLiteral("a.txt")), file(QStringLiteral("b.txt"))});
        ASSERT_TRUE(application) << "the application did not start";
        ASSERT_TRUE(spinUntil(
            [] { return QDBusConnection::sessionBus().interface()->isServiceRegistered(ApplicationBusName).value(); },
            30000))
            << "the application does not own its bus name";
        ASSERT_TRUE(spinUntil([] { return showsWindowNamed(QStringLiteral("a.txt")); }, 30000))
            << "no comparison window";
        // The first menu of a run loads the menus' styles; it is not what is measured.
        menuAnswerMilliseconds();
    }

    static bool showsWindowNamed(const QString &text)
    {
        QProcess search;
        search.start(QStringLiteral("xdotool"),
                     {QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"), text});
        return search.waitForFinished(5000) && search.exitCode() == 0
            && !search.readAllStandardOutput().trimmed().isEmpty();
    }

    static void pressKey(const QString &key)
    {
        QProcess xdotool;
        xdotool.start(QStringLiteral("xdotool"), {QStringLiteral("key"), key});
        xdotool.waitForFinished(5000);
    }

    // How long the window takes to open its first menu for a click on the
    // menu bar through XTEST, the menu closed again afterwards; the quickest
    // of three tries, so that a loaded machine's one slow turn does not count
    // while a held main thread fails all three. The menu bar answers whatever
    // the document does (a pane under "Comparing…" takes no context-menu key),
    // and the bound catches a held main thread, not a slow one: a loaded
    // machine takes several hundred milliseconds.
    // The click waits for the window manager to have given one of the
    // program's windows the focus: while a window a request opened is being
    // mapped no window has it, and a click then lands on the desktop, which
    // keeps the focus from the new window for good.
    qint64 menuAnswerMilliseconds()
    {
        qint64 quickest = std::numeric_limits<qint64>::max();
        for (int attempt = 0; attempt < 3 && quickest > MenuAnswerBound; ++attempt) {
            xcb_window_t active = 0;
            if (!spinUntil([&] { return (active = windows.activeWindowOf(application->processId())) != 0; }, 20000))
                continue;
            QElapsedTimer clock;
            clock.start();
            QProcess::execute(QStringLiteral("xdotool"),
                              {QStringLiteral("mousemove"), QStringLiteral("--window"), QString::number(active),
                               QStringLiteral("24"), QStringLiteral("10"), QStringLiteral("click"),
                               QStringLiteral("1")});
            if (!spinUntil([&] { return windows.showsPopupOf(application->processId()); }, 20000))
                continue;
            quickest = std::min(quickest, clock.elapsed());
            pressKey(QStringLiteral("Escape"));
            spinUntil([&] { return !windows.showsPopupOf(application->processId()); }, 20000);
        }
        if (quickest > MenuAnswerBound)
            QProcess::execute(
                QStringLiteral("import"),
                {QStringLiteral("-window"), QStringLiteral("root"), screenshotPath("requests-slow-menu.png")});
        return quickest;
    }

    // The application's resident memory in KiB.
    qint64 residentKiB() const
    {
        QFile status(QStringLiteral("/proc/%1/status").arg(application->processId()));
        if (!status.open(QIODevice::ReadOnly))
            return -1;
        for (const QByteArray &line : status.readAll().split('\n')) {
            if (line.startsWith("VmRSS:"))
                return line.mid(6).trimmed().split(' ').first().toLongLong();
        }
        return -1;
    }

    static QDBusMessage serviceCall(const QString &service, const QList<QVariantMap> &items)
    {
        return TSLComparisonServiceCall::makeCall(service, items, {});
    }
    static QDBusMessage actionCall(const QString &action, const QVariantList &arguments)
    {
        QDBusMessage call = QDBusMessage::createMethodCall(ApplicationBusName, ObjectPath, ActionsInterface, action);
        call.setArguments(arguments);
        return call;
    }
    // A call's answer, waited for while this process turns its loop.
    static QDBusMessage answerTo(const QDBusMessage &call, int milliseconds = 20000)
    {
        QDBusPendingCallWatcher watcher(QDBusConnection::sessionBus().asyncCall(call, milliseconds));
        spinUntil([&] { return watcher.isFinished(); }, milliseconds + 5000);
        return watcher.reply();
    }

    // Runs a command to its end with the input on its standard input.
    ProgramRun run(const QString &program, const QStringList &arguments, const QByteArray &input = {})
    {
        auto *process = new QProcess;
        processes.append(process);
        process->setProcessEnvironment(environment());
        process->setWorkingDirectory(path(QStringLiteral("files")));
        process->start(program, arguments);
        if (!process->waitForStarted())
            return {};
        process->write(input);
        process->closeWriteChannel();
        waitForExit(process, 60000);
        return {process->exitStatus() == QProcess::NormalExit ? process->exitCode() : -1,
                process->readAllStandardOutput(), process->readAllStandardError()};
    }

    static constexpr qint64 MenuAnswerBound = 2000;
    QProcess *application = nullptr;
    XProcessWindows windows;
};

QString fileURL(const QString &path)
{
    return QUrl::fromLocalFile(path).toString();
}

// A pipe waits for a writer when it is opened, a device never ends and a
// socket cannot be opened at all: each is refused by its type, at once,
// whatever it was sent as, and the window keeps answering.
TEST_F(RequestsProgramTest, WhatIsNoRegularFileIsRefusedAtOnce)
{
    const QString fifo = file(QStringLiteral("pipe"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString socketPath = file(QStringLiteral("socket"));
    const int socketDescriptor = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, QFile::encodeName(socketPath).constData(), sizeof address.sun_path - 1);
    ASSERT_EQ(::bind(socketDescriptor, reinterpret_cast<const sockaddr *>(&address), sizeof address), 0);
    for (const QString &path : {fifo, socketPath, QStringLiteral("/dev/zero")}) {
        const struct
        {
            const char *name;
            QDBusMessage call;
        } cases[] = {
            {"picture", serviceCall(TSLComparisonServiceCall::CompareImages, {{{"image/png", fileURL(path)}}})},
            {"text file",
             serviceCall(TSLComparisonServiceCall::CompareURLs,
                         {{{"text/uri-list", fileURL(file("a.txt"))}}, {{"text/uri-list", fileURL(path)}}})},
            {"text file beside a text",
             serviceCall(TSLComparisonServiceCall::CompareText, {{{"text/uri-list", fileURL(path)}}})},
            {"file of an action", actionCall("CompareFiles", {QStringList{file("a.txt"), path}, false, QString()})},
            {"folder", actionCall("CompareFolder", {QStringList{path}, QString(), false, QString()})},
        };
        for (const auto &row : cases) {
            SCOPED_TRACE(path.toStdString() + " as " + row.name);
            QElapsedTimer clock;
            clock.start();
            const QDBusMessage answer = answerTo(row.call);
            EXPECT_EQ(answer.type(), QDBusMessage::ErrorMessage);
            EXPECT_EQ(answer.errorName(), IntentError + "FileNotReadable") << answer.errorMessage().toStdString();
            EXPECT_TRUE(answer.errorMessage().contains(path + " is not a regular file"))
                << answer.errorMessage().toStdString();
            EXPECT_LT(clock.elapsed(), 10000) << "answered at once";
            EXPECT_LE(menuAnswerMilliseconds(), MenuAnswerBound);
        }
    }
    ::close(socketDescriptor);
}

TEST_F(RequestsProgramTest, ARequestOfTooManyItemsIsRefusedWithTheBound)
{
    const QList<QVariantMap> items(100000, QVariantMap{{"text/uri-list", fileURL(file("a.txt"))}});
    const QDBusMessage answer = answerTo(serviceCall(TSLComparisonServiceCall::CompareURLs, items), 60000);
    EXPECT_EQ(answer.errorName(), IntentError + "InputTooLarge");
    EXPECT_EQ(answer.errorMessage(), "Input too large: 100000 items; at most 1000 are taken at once");
    EXPECT_LE(menuAnswerMilliseconds(), MenuAnswerBound);
    const QStringList texts(1001, QStringLiteral("a text"));
    const QDBusMessage action = answerTo(actionCall("CompareText", {texts, QString(), false, QString()}), 60000);
    EXPECT_EQ(action.errorName(), IntentError + "InputTooLarge");
    EXPECT_EQ(action.errorMessage(), "Input too large: 1001 items; at most 1000 are taken at once");
    EXPECT_LE(menuAnswerMilliseconds(), MenuAnswerBound);
}

// 500 texts sent at once join one comparison: every call is answered true,
// in the order they were sent, the window answers a click meanwhile and after,
// and what the burst took is given back.
TEST_F(RequestsProgramTest, ABurstOfCallsIsAnsweredInOrder)
{
    // A few texts first, their comparison closed again: what the first text
    // comparison loads once (fonts, styles, the panes' machinery) is not
    // what a burst leaves behind.
    for (int index = 0; index < 20; ++index) {
        const QDBusMessage answer
            = answerTo(serviceCall(TSLComparisonServiceCall::CompareText,
                                   {{{"text/plain;charset=utf-8", QStringLiteral("first %1\n").arg(index)}}}));
        ASSERT_EQ(answer.type(), QDBusMessage::ReplyMessage) << answer.errorMessage().toStdString();
    }
    ASSERT_TRUE(spinUntil([] { return showsWindowNamed(QStringLiteral("first 19")); }, 30000));
    pressKey(QStringLiteral("ctrl+w"));
    ASSERT_TRUE(spinUntil([] { return !showsWindowNamed(QStringLiteral("first 19")); }, 30000));
    spinFor(3000);
    const qint64 before = residentKiB();
    QElapsedTimer clock;
    clock.start();
    constexpr int Calls = 500;
    QList<int> answeredOrder;
    QList<QDBusPendingCallWatcher *> watchers;
    int failures = 0;
    for (int index = 0; index < Calls; ++index) {
        auto *watcher = new QDBusPendingCallWatcher(QDBusConnection::sessionBus().asyncCall(
            serviceCall(TSLComparisonServiceCall::CompareText,
                        {{{"text/plain;charset=utf-8", QStringLiteral("line %1\n").arg(index)}}}),
            120000));
        QObject::connect(watcher, &QDBusPendingCallWatcher::finished,
                         [&answeredOrder, &failures, index](QDBusPendingCallWatcher *call) {
                             answeredOrder.append(index);
                             const QDBusPendingReply<bool> reply = *call;
                             failures += reply.isError() || !reply.value();
                         });
        watchers.append(watcher);
    }
    const qint64 duringBurst = menuAnswerMilliseconds();
    ASSERT_TRUE(spinUntil([&] { return answeredOrder.size() == Calls; }, 180000))
        << answeredOrder.size() << " answered";
    std::cout << "[ BURST    ] " << Calls << " calls answered in " << clock.elapsed() << " ms; a menu answered in "
              << duringBurst << " ms meanwhile" << std::endl;
    EXPECT_EQ(failures, 0);
    QList<int> sentOrder(Calls);
    std::iota(sentOrder.begin(), sentOrder.end(), 0);
    EXPECT_EQ(answeredOrder, sentOrder);
    qDeleteAll(watchers);
    EXPECT_LE(duringBurst, MenuAnswerBound) << "while the burst was served";
    EXPECT_LE(menuAnswerMilliseconds(), MenuAnswerBound) << "after the burst";
    QProcess::execute(QStringLiteral("import"),
                      {QStringLiteral("-window"), QStringLiteral("root"), screenshotPath("requests-burst.png")});

    // The comparison of the 500 texts is closed; the memory it took is given back.
    ASSERT_TRUE(spinUntil([] { return showsWindowNamed(QStringLiteral("line 499")); }, 30000));
    pressKey(QStringLiteral("ctrl+w"));
    ASSERT_TRUE(spinUntil([] { return !showsWindowNamed(QStringLiteral("line 499")); }, 60000));
    qint64 after = residentKiB();
    spinUntil(
        [&] {
            after = residentKiB();
            return after - before < 50 * 1024;
        },
        30000);
    std::cout << "[ MEMORY   ] " << before / 1024 << " MiB before the burst, " << after / 1024 << " MiB after"
              << std::endl;
    EXPECT_LT(after - before, 50 * 1024);
}

// A folder name is only a name: whatever it holds, the folder of links is
// made inside the private folder and nothing appears anywhere else.
TEST_F(RequestsProgramTest, AFolderNameThatLooksLikeAPathStaysAName)
{
    const QString outside = path(QStringLiteral("outside"));
    ASSERT_TRUE(QDir().mkpath(outside));
    const QString climbing = QStringLiteral("../").repeated(12) + outside.mid(1) + QStringLiteral("/ESCAPED");
    for (const QString &name :
         {climbing, outside + QStringLiteral("/ABSOLUTE"), QStringLiteral(".."), QStringLiteral("a/../../b")}) {
        SCOPED_TRACE(name.toStdString());
        const xcb_window_t frontBefore = windows.activeWindowOf(application->processId());
        const QDBusMessage answer
            = answerTo(actionCall("CompareFolder", {QStringList{file("a.txt"), file("b.txt")}, name, true, QString()}));
        EXPECT_EQ(answer.type(), QDBusMessage::ReplyMessage) << answer.errorMessage().toStdString();
        // The folder's window comes forward; the menu is probed in it, not in
        // the one it is taking the focus from.
        EXPECT_TRUE(spinUntil(
            [&] {
                const xcb_window_t front = windows.activeWindowOf(application->processId());
                return front != 0 && front != frontBefore;
            },
            30000));
        EXPECT_LE(menuAnswerMilliseconds(), MenuAnswerBound);
    }
    EXPECT_TRUE(QDir(outside).isEmpty());
    // The folders made in the application's own folder of the private cache folder.
    QStringList madeFolders;
    QDirIterator folders(privateFolder(QStringLiteral("cache")), QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot,
                         QDirIterator::Subdirectories);
    while (folders.hasNext()) {
        const QFileInfo folder(folders.next());
        if (!folder.dir().dirName().startsWith(QLatin1String("instance-")))
            continue;
        madeFolders.append(folder.fileName());
        EXPECT_TRUE(QFileInfo(folder.filePath() + "/a.txt").isFile())
            << "a link in " << folder.filePath().toStdString();
    }
    const auto madeFor = [&](const QString &name) {
        return std::count_if(madeFolders.cbegin(), madeFolders.cend(), [&](const QString &made) {
            return made.startsWith(name + '-')
                && made.size() == name.size() + 1 + TSLAppIntentActions::FolderUniqueCharacters;
        });
    };
    const QString climbingOnDisk
        = QString(climbing).replace('/', '-').left(TSLAppIntentActions::MaximumFolderNameBytes);
    EXPECT_EQ(madeFor(climbingOnDisk), 1) << madeFolders.join(", ").toStdString();
    EXPECT_EQ(madeFor(QString(outside + "/ABSOLUTE").replace('/', '-')), 1) << madeFolders.join(", ").toStdString();
    EXPECT_EQ(madeFor(QStringLiteral("..")), 1) << madeFolders.join(", ").toStdString();
    EXPECT_EQ(madeFor(QStringLiteral("a-..-..-b")), 1) << madeFolders.join(", ").toStdString();
}

// The share tool, the helper's file command and the browser host against the
// running application: 0 only when it took the request, else 1 and one line
// that says why; never a warning of the toolkit.
TEST_F(RequestsProgramTest, TheCommandsSayWhetherTheApplicationTookTheirRequest)
{
    const QString fifo = file(QStringLiteral("pipe"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    writeFile(file(QStringLiteral("empty-page.json")), "{}");
    writeFile(file(QStringLiteral("page.json")), R"({"text": "a page", "url": "https://example.org/page"})");
    const QString share = QStringLiteral(SHARE_PROGRAM_PATH);
    const QString lantern = QStringLiteral(LANTERN_PROGRAM_PATH);
    const struct
    {
        const char *name;
        QString program;
        QStringList arguments;
        QByteArray input;
        int exitCode;
        QString error; // the one line on standard error, empty when it took the request
    } rows[] = {
        {"share two files", share, {file("a.txt"), file("b.txt")}, {}, 0, {}},
        {"share a text", share, {"--text", "shared"}, {}, 0, {}},
        {"share a page", share, {"--web-page", file("page.json")}, {}, 0, {}},
        {"share nothing",
         share,
         {},
         {},
         1,
         "TSShareExtension: Nothing to share: give files, --text, --link, --image or --web-page (see --help)."},
        {"share an empty text", share, {"--text", ""}, {}, 1, "TSShareExtension: The text to compare is empty."},
        {"share a text holding NUL",
         share,
         {"--text", "-"},
         QByteArray("before\0after", 12),
         1,
         "TSShareExtension: compareText failed: The text holds a NUL character, which cannot be compared as text."},
        {"share what is no link", share, {"--link", "not a url"}, {}, 1, "TSShareExtension: Not a link: not a url"},
        {"share a missing picture",
         share,
         {"--image", file("gone.png")},
         {},
         1,
         "TSShareExtension: No such file: " + file("gone.png")},
        {"share a pipe as picture",
         share,
         {"--image", fifo},
         {},
         1,
         "TSShareExtension: Not a regular file (a pipe, socket or device is never read): " + fifo},
        {"share a missing page",
         share,
         {"--web-page", file("gone.json")},
         {},
         1,
         "TSShareExtension: No such file: " + file("gone.json")},
        {"share a page without text",
         share,
         {"--web-page", file("empty-page.json")},
         {},
         1,
         "TSShareExtension: The page file holds no \"text\": " + file("empty-page.json")},
        {"share a pipe as file",
         share,
         {fifo},
         {},
         1,
         "TSShareExtension: Not a regular file (a pipe, socket or device is never read): " + fifo},
        {"helper compares two files", lantern, {"--compare-files", file("a.txt"), file("b.txt")}, {}, 0, {}},
        {"helper compares no file",
         lantern,
         {"--compare-files"},
         {},
         1,
         "TessellariumLantern: --compare-files needs at least one file."},
        {"helper compares a missing file",
         lantern,
         {"--compare-files", file("gone.txt")},
         {},
         1,
         "TessellariumLantern: No such file: " + file("gone.txt")},
        {"helper compares a pipe",
         lantern,
         {"--compare-files", fifo},
         {},
         1,
         "TessellariumLantern: Tessellarium did not take the files: Unable to read file: " + fifo
             + " is not a regular file (a pipe, socket or device is never read)"},
    };
    std::cout << "[ COMMANDS ] exit | command | standard error" << std::endl;
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        const ProgramRun ran = run(row.program, row.arguments, row.input);
        std::cout << "[ COMMANDS ] " << ran.exitCode << " | " << QFileInfo(row.program).fileName().toStdString() << ' '
                  << row.arguments.join(' ').toStdString() << " | " << ran.error.trimmed().toStdString() << std::endl;
        EXPECT_EQ(ran.exitCode, row.exitCode);
        EXPECT_EQ(QString::fromUtf8(ran.error), row.error.isEmpty() ? QString() : row.error + '\n');
        EXPECT_LE(menuAnswerMilliseconds(), MenuAnswerBound);
    }

    // The browser host answers each page on its standard output.
    const QStringList firefox{"/home/u/.mozilla/native-messaging-hosts/app.tessellarium.v4.safari_extension.json",
                              "tessellarium@app.tessellarium"};
    const QByteArray pages
        = NativeMessaging::frame({{"type", "page-text"}, {"text", QStringLiteral("before%1after").arg(QChar(0))}})
        + NativeMessaging::frame({{"type", "page-text"}, {"text", "a page"}, {"url", "https://example.org/page"}});
    const ProgramRun host = run(QStringLiteral(SAFARI_HOST_PROGRAM_PATH), firefox, pages);
    EXPECT_EQ(host.exitCode, 0);
    EXPECT_EQ(host.error, QByteArray());
    QByteArray output = host.output;
    QBuffer frames(&output);
    frames.open(QIODevice::ReadOnly);
    QStringList replies;
    for (NativeMessaging::Frame frame = NativeMessaging::readFrame(frames);
         frame.status == NativeMessaging::ReadStatus::Message; frame = NativeMessaging::readFrame(frames))
        replies.append(QString::fromUtf8(frame.payload));
    std::cout << "[ COMMANDS ] browser host replies: " << replies.join(" ").toStdString() << std::endl;
    ASSERT_EQ(replies.size(), 2);
    EXPECT_EQ(
        QJsonDocument::fromJson(replies[0].toUtf8()).object(),
        QJsonObject({{"ok", false}, {"error", "The text holds a NUL character, which cannot be compared as text."}}));
    EXPECT_EQ(QJsonDocument::fromJson(replies[1].toUtf8()).object(), QJsonObject({{"ok", true}}));
    EXPECT_TRUE(spinUntil([] { return showsWindowNamed(QStringLiteral("example.org/page")); }, 30000))
        << "the page's comparison";
}

} // namespace

// The alert that names a file the program could not load is its window's one
// question: Return closes it, as a click on its OK does.
TEST_F(RequestsProgramTest, TheAlertOfAFileNotLoadedClosesWithReturn)
{
    QByteArray noise;
    for (int index = 0; index < 3000; ++index)
        noise.append(char((index * 167 + 13) % 256));
    writeFile(file(QStringLiteral("noise.dat")), noise);
    run(Tool, {file(QStringLiteral("noise.dat")), file(QStringLiteral("a.txt"))});
    const auto alertShown = [] { return showsWindowNamed(QStringLiteral("^Tessellarium$")); };
    ASSERT_TRUE(spinUntil(alertShown, 30000)) << "no alert named the file";
    // A click on the alert's text gives it the keyboard, as the user's would:
    // the window manager does not hand it over to a window that opens on its own.
    QProcess::execute(
        QStringLiteral("sh"),
        {QStringLiteral("-c"),
         QStringLiteral("xdotool search --onlyvisible --name '^Tessellarium$' mousemove --window %1 40 30 click 1")});
    pressKey(QStringLiteral("Return"));
    EXPECT_TRUE(spinUntil([&] { return !alertShown(); }, 10000)) << "Return left the alert open";
    QProcess::execute(QStringLiteral("import"),
                      {QStringLiteral("-window"), QStringLiteral("root"), screenshotPath("requests-alert-return.png")});
}
