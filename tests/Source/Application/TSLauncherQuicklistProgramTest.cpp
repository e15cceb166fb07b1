// The menu under the application's launcher, as a dock sees it: the shipped
// application on the test's private bus and X server announces the menu with
// the launcher API's Update signal, the test reads its layout over dbusmenu
// and chooses items with the Event call a dock sends, then looks for the
// windows they open on the X server. The menu holds the recent comparisons
// alone: a dock shows the desktop entry's actions beside it, and an item in
// both would show twice.
#include "TSApplicationProgramSupport.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusVariant>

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
        QDBusConnection::sessionBus().connect(QString(), QString(), LauncherEntryInterface, QStringLiteral("Update"),
                                              this, SLOT(heard(QDBusMessage)));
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
    bool isSeparator() const
    {
        return properties.value(QStringLiteral("type")).toString() == QLatin1String("separator");
    }
    bool enabled() const { return properties.value(QStringLiteral("enabled"), true).toBool(); }
};

class LauncherQuicklistProgramTest : public ::testing::Test, public TSApplicationProgramFixture
{
protected:
    void SetUp() override
    {
        if (!QDBusConnection::sessionBus().isConnected())
            GTEST_SKIP() << "no session bus (the test runs under dbus-run-session)";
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
        const QDBusMessage reply = answerTo(menuCall(QStringLiteral("GetLayout"), {0, -1, QStringList{}}));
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
        const QDBusMessage reply = answerTo(menuCall(
            QStringLiteral("Event"), {item.id, QStringLiteral("clicked"), QVariant::fromValue(QDBusVariant(0)), 0u}));
        EXPECT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
    }

    static int visibleWindowsNamed(const QString &name)
    {
        QProcess search;
        search.start(QStringLiteral("xdotool"),
                     {QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"), name});
        if (!search.waitForFinished(5000) || search.exitCode() != 0)
            return 0;
        return int(search.readAllStandardOutput().trimmed().split('\n').size());
    }

    static QString windowNames()
    {
        QProcess names;
        names.start(
            QStringLiteral("sh"),
            {QStringLiteral("-c"),
             QStringLiteral("for w in $(xdotool search --onlyvisible --name .); do xdotool getwindowname $w; done")});
        names.waitForFinished(10000);
        return QString::fromUtf8(names.readAllStandardOutput());
    }

    LauncherEntryListener listener;
    QProcess *application = nullptr;
    QString menuOwner;
    QString menuPath;
};

// The names of the desktop entry's actions, which every launcher shows.
QStringList desktopEntryActionNames()
{
    QFile entry(QStringLiteral(DESKTOP_ENTRY_TEMPLATE));
    if (!entry.open(QIODevice::ReadOnly))
        return {};
    QStringList names;
    bool inAction = false;
    for (const QByteArray &line : entry.readAll().split('\n')) {
        if (line.startsWith('['))
            inAction = line.startsWith("[Desktop Action ");
        else if (inAction && line.startsWith("Name="))
            names.append(QString::fromUtf8(line.mid(5)));
    }
    return names;
}

// Without recents the menu is empty: the clipboard's commands and Open File…
// are the desktop entry's actions, and Open File… run the way a launcher
// runs it (the entry's Exec, which hands it to the running application)
// shows the open panel.
TEST_F(LauncherQuicklistProgramTest, WithoutRecentsTheMenuIsEmptyAndTheCommandsAreTheDesktopEntrysActions)
{
    ASSERT_NO_FATAL_FAILURE(startAndHearTheMenu({}));
    EXPECT_EQ(labels(layout()), QStringList()) << "the menu repeats what the desktop entry offers";
    EXPECT_EQ(desktopEntryActionNames(),
              QStringList({QStringLiteral("Add Clipboard to New Document"),
                           QStringLiteral("Add Clipboard to Front Document"), QStringLiteral("Open File\u2026")}));

    QProcess *launcher = start(Application, {QStringLiteral("--launcher-action=open-file")});
    EXPECT_TRUE(waitForExit(launcher, 30000));
    EXPECT_EQ(launcher->exitCode(), 0);
    EXPECT_TRUE(spinUntil([] { return visibleWindowsNamed(QStringLiteral("^Open$")) == 1; }, 30000)) << "no open panel";
    EXPECT_EQ(labels(layout()), QStringList());
}

// A comparison shows in the menu as soon as it is a recent one, and the
// menu holds nothing else, none of the desktop entry's actions among it: a
// name too long for a menu cut at 50 characters with the whole name for
// screen readers; choosing it brings the open comparison forward without a
// second copy.
TEST_F(LauncherQuicklistProgramTest, TheMenuHoldsTheRecentComparisonsAloneAndEachReopens)
{
    const QString longName = QString(60, QLatin1Char('l')) + QStringLiteral(".txt");
    writeFile(file(longName), "one\ntwo\n");
    writeFile(file(QStringLiteral("short_b.txt")), "one\nthree\n");
    ASSERT_NO_FATAL_FAILURE(startAndHearTheMenu({file(longName), file(QStringLiteral("short_b.txt"))}));
    ASSERT_TRUE(spinUntil([] { return visibleWindowsNamed(QStringLiteral("short_b")) == 1; }, 30000))
        << "no comparison window";

    QList<MenuItem> items;
    spinUntil([&] { return !(items = layout()).isEmpty(); }, 30000);
    ASSERT_EQ(items.size(), 1) << labels(items).join(QLatin1Char('|')).toStdString();
    const MenuItem recent = items.first();
    const QString fullName = recent.properties.value(QStringLiteral("accessible-desc")).toString();
    EXPECT_TRUE(fullName.contains(longName)) << fullName.toStdString();
    EXPECT_EQ(recent.label(), fullName.left(50) + QStringLiteral("\u2026"));
    EXPECT_TRUE(recent.properties.value(QStringLiteral("icon-data")).toByteArray().startsWith("\x89PNG"));
    EXPECT_FALSE(desktopEntryActionNames().contains(recent.label()));

    choose(recent);
    ASSERT_TRUE(spinUntil([] { return visibleWindowsNamed(QStringLiteral("short_b")) >= 1; }, 30000));
    // Opening a second copy would take a turn of the application's loop: one more answered call covers it.
    EXPECT_EQ(labels(layout()).size(), 1);
    EXPECT_EQ(visibleWindowsNamed(QStringLiteral("short_b")), 1) << "the open comparison came forward, no copy opened";
}

} // namespace

#include "TSLauncherQuicklistProgramTest.moc"
