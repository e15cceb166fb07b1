// The menu under the application's launcher, as a dock sees it: the shipped
// application on the test's private bus and X server announces the menu with
// the launcher API's Update signal, the test reads its layout over dbusmenu
// and chooses items with the Event call a dock sends, then looks for the
// windows they open on the X server.
#include "TSApplicationProgramSupport.h"

#include <QClipboard>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusVariant>
#include <QGuiApplication>

#include <gtest/gtest.h>

namespace {

const QString LauncherEntryInterface = QStringLiteral("com.canonical.Unity.LauncherEntry");
const QString MenuInterface = QStringLiteral("com.canonical.dbusmenu");

// The Update signals heard on the bus.
class LauncherEntryListener : public QObject
{
    Q_OBJECT

public:
    LauncherEntryListener()
    {
        QDBusConnection::sessionBus().connect(QString(), QString(), LauncherEntryInterface, QStringLiteral("Update"), this,
                                              SLOT(heard(QDBusMessage)));
    }

    QList<QDBusMessage> updates;

public slots:
    void heard(const QDBusMessage &message) { updates.append(message); }
};

struct MenuItem
{
    int id = 0;
    QVariantMap properties;

    QString label() const { return properties.value(QStringLiteral("label")).toString(); }
    bool isSeparator() const { return properties.value(QStringLiteral("type")).toString() == QLatin1String("separator"); }
    bool enabled() const { return properties.value(QStringLiteral("enabled"), true).toBool(); }
};

class LauncherQuicklistProgramTest : public ::testing::Test, public TSApplicationProgramFixture
{
protected:
    void SetUp() override
    {
        if (!QDBusConnection::sessionBus().isConnected())
            GTEST_SKIP() << "no session bus (the test runs under dbus-run-session)";
        QGuiApplication::clipboard()->clear();
    }

    // The application started with the files; the menu's owner and path as its Update signal named them.
    void startAndHearTheMenu(const QStringList &files)
    {
        application = startApplication(files);
        ASSERT_TRUE(application) << "the application did not start";
        ASSERT_TRUE(spinUntil([&] { return !listener.updates.isEmpty(); }, 30000)) << "no launcher entry was announced";
        const QDBusMessage update = listener.updates.first();
        ASSERT_EQ(update.arguments().size(), 2);
        EXPECT_EQ(update.arguments().at(0).toString(), QStringLiteral("application://app.tessellarium.v4.desktop"));
        const QVariantMap properties = qdbus_cast<QVariantMap>(update.arguments().at(1));
        menuOwner = update.service();
        menuPath = properties.value(QStringLiteral("quicklist")).toString();
        ASSERT_FALSE(menuPath.isEmpty()) << "the launcher entry names no menu";
    }

    static QDBusMessage answerTo(const QDBusMessage &call)
    {
        QDBusPendingCallWatcher watcher(QDBusConnection::sessionBus().asyncCall(call, 20000));
        spinUntil([&] { return watcher.isFinished(); }, 25000);
        return watcher.reply();
    }

    QDBusMessage menuCall(const QString &method, const QVariantList &arguments) const
    {
        QDBusMessage call = QDBusMessage::createMethodCall(menuOwner, menuPath, MenuInterface, method);
        call.setArguments(arguments);
        return call;
    }

    // The items of the menu as a dock reads them before showing it.
    QList<MenuItem> layout()
    {
        answerTo(menuCall(QStringLiteral("AboutToShow"), {0}));
        const QDBusMessage reply = answerTo(menuCall(QStringLiteral("GetLayout"), {0, -1, QStringList {}}));
        EXPECT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
        if (reply.arguments().size() != 2)
            return {};
        const QDBusArgument root = reply.arguments().at(1).value<QDBusArgument>();
        int rootID = -1;
        QVariantMap rootProperties;
        root.beginStructure();
        root >> rootID >> rootProperties;
        EXPECT_EQ(rootID, 0);
        EXPECT_EQ(rootProperties.value(QStringLiteral("children-display")).toString(), QStringLiteral("submenu"));
        QList<MenuItem> items;
        root.beginArray();
        while (!root.atEnd()) {
            QDBusVariant child;
            root >> child;
            const QDBusArgument node = child.variant().value<QDBusArgument>();
            MenuItem item;
            QList<QDBusVariant> grandchildren;
            node.beginStructure();
            node >> item.id >> item.properties >> grandchildren;
            node.endStructure();
            EXPECT_TRUE(grandchildren.isEmpty());
            items.append(item);
        }
        root.endArray();
        root.endStructure();
        return items;
    }

    static QStringList labels(const QList<MenuItem> &items)
    {
        QStringList shown;
        for (const MenuItem &item : items)
            shown.append(item.isSeparator() ? QStringLiteral("---") : item.label());
        return shown;
    }
    static MenuItem itemLabelled(const QList<MenuItem> &items, const QString &label)
    {
        for (const MenuItem &item : items) {
            if (item.label() == label)
                return item;
        }
        return {};
    }

    void choose(const MenuItem &item)
    {
        const QDBusMessage reply =
            answerTo(menuCall(QStringLiteral("Event"), {item.id, QStringLiteral("clicked"), QVariant::fromValue(QDBusVariant(0)), 0u}));
        EXPECT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
    }

    static int visibleWindowsNamed(const QString &name)
    {
        QProcess search;
        search.start(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"), name});
        if (!search.waitForFinished(5000) || search.exitCode() != 0)
            return 0;
        return int(search.readAllStandardOutput().trimmed().split('\n').size());
    }

    static QString windowNames()
    {
        QProcess names;
        names.start(QStringLiteral("sh"), {QStringLiteral("-c"),
            QStringLiteral("for w in $(xdotool search --onlyvisible --name .); do xdotool getwindowname $w; done")});
        names.waitForFinished(10000);
        return QString::fromUtf8(names.readAllStandardOutput());
    }

    LauncherEntryListener listener;
    QProcess *application = nullptr;
    QString menuOwner;
    QString menuPath;
};

const QString FixedItems[] = {QStringLiteral("Add Clipboard"), QStringLiteral("\u2026to New Document"),
                              QStringLiteral("\u2026to Front Document"), QStringLiteral("---"), QStringLiteral("Open File\u2026")};

// Without recents the menu holds the clipboard's heading and commands and
// Open File…; with no window and an empty clipboard, only Open File… acts,
// and choosing it shows the open panel.
TEST_F(LauncherQuicklistProgramTest, WithoutRecentsTheMenuHoldsTheFixedCommandsAndOpensTheOpenPanel)
{
    ASSERT_NO_FATAL_FAILURE(startAndHearTheMenu({}));
    const QList<MenuItem> items = layout();
    EXPECT_EQ(labels(items), QStringList(std::begin(FixedItems), std::end(FixedItems)));
    EXPECT_FALSE(itemLabelled(items, QStringLiteral("Add Clipboard")).enabled());
    EXPECT_FALSE(itemLabelled(items, QStringLiteral("\u2026to New Document")).enabled()) << "the clipboard is empty";
    EXPECT_FALSE(itemLabelled(items, QStringLiteral("\u2026to Front Document")).enabled()) << "no comparison is open";
    const MenuItem openFile = itemLabelled(items, QStringLiteral("Open File\u2026"));
    EXPECT_TRUE(openFile.enabled());
    EXPECT_EQ(openFile.properties.value(QStringLiteral("accessible-desc")).toString(),
              QStringLiteral("Open one or more files as a new Comparison"));

    choose(openFile);
    EXPECT_TRUE(spinUntil([] { return visibleWindowsNamed(QStringLiteral("^Open$")) == 1; }, 30000)) << "no open panel";
}

// A comparison shows in the menu as soon as it is a recent one, a name too
// long for a menu cut at 50 characters with the whole name for screen
// readers; choosing it brings the open comparison forward without a second
// copy, and a text on the clipboard enables "…to New Document", which
// opens it as a new comparison (a tab in front, whose title the window takes).
TEST_F(LauncherQuicklistProgramTest, TheRecentComparisonsComeFirstAndEachItemActs)
{
    const QString longName = QString(60, QLatin1Char('l')) + QStringLiteral(".txt");
    writeFile(file(longName), "one\ntwo\n");
    writeFile(file(QStringLiteral("short_b.txt")), "one\nthree\n");
    ASSERT_NO_FATAL_FAILURE(startAndHearTheMenu({file(longName), file(QStringLiteral("short_b.txt"))}));
    ASSERT_TRUE(spinUntil([] { return visibleWindowsNamed(QStringLiteral("short_b")) == 1; }, 30000)) << "no comparison window";

    QList<MenuItem> items;
    spinUntil([&] { return (items = layout()).size() > 5; }, 30000);
    ASSERT_EQ(items.size(), 7) << labels(items).join(QLatin1Char('|')).toStdString();
    const MenuItem recent = items.first();
    const QString fullName = recent.properties.value(QStringLiteral("accessible-desc")).toString();
    EXPECT_TRUE(fullName.contains(longName)) << fullName.toStdString();
    EXPECT_EQ(recent.label(), fullName.left(50) + QStringLiteral("\u2026"));
    EXPECT_TRUE(recent.properties.value(QStringLiteral("icon-data")).toByteArray().startsWith("\x89PNG"));
    EXPECT_TRUE(items.at(1).isSeparator());
    EXPECT_EQ(labels(items).mid(2), QStringList(std::begin(FixedItems), std::end(FixedItems)));
    EXPECT_TRUE(itemLabelled(items, QStringLiteral("\u2026to Front Document")).enabled()) << "a comparison is open";

    choose(recent);
    ASSERT_TRUE(spinUntil([] { return visibleWindowsNamed(QStringLiteral("short_b")) >= 1; }, 30000));
    // Opening a second copy would take a turn of the application's loop: one more answered call covers it.
    layout();
    EXPECT_EQ(visibleWindowsNamed(QStringLiteral("short_b")), 1) << "the open comparison came forward, no copy opened";

    QGuiApplication::clipboard()->setText(QStringLiteral("pasted\ntext\n"));
    spinUntil([&] { return itemLabelled(items = layout(), QStringLiteral("\u2026to New Document")).enabled(); }, 30000);
    const MenuItem toNewDocument = itemLabelled(items, QStringLiteral("\u2026to New Document"));
    ASSERT_TRUE(toNewDocument.enabled()) << "a text on the clipboard";
    ASSERT_EQ(visibleWindowsNamed(QStringLiteral("Clipboard")), 0);
    choose(toNewDocument);
    // The new comparison opens as a tab of the window, which takes its title.
    EXPECT_TRUE(spinUntil([&] { return visibleWindowsNamed(QStringLiteral("^Clipboard: .*pasted text")) == 1; }, 30000))
        << "the clipboard did not open as a new comparison: " << windowNames().toStdString();
}

} // namespace

#include "TSLauncherQuicklistProgramTest.moc"
