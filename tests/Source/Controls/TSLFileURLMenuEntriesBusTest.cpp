// The file manager's reveal over a private session bus: a service of the
// test stands in for the desktop's file manager and records what it is asked.

#include "TSLFileURLMenuEntries.h"

#include <QAction>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDeadlineTimer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Runs the reveal command and the default menu entries against real collaborators: a live session
// bus and a temporary folder. The recorder claims the file manager's bus name inside the test
// process itself, so the call made by revealInFileManager arrives through this process's own event
// loop and is kept in the recorder's fields for the test to read. The second test needs no bus
// service and looks only at the titles returned.
class RecordingFileManager : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.FileManager1")

public:
    QStringList shownItems;
    QString startupIdentifier;

public slots:
    void ShowItems(const QStringList &uris, const QString &startupId)
    {
        shownItems = uris;
        startupIdentifier = startupId;
    }
};

TEST(TSLFileURLMenuEntriesBus, RevealAsksTheFileManagerToShowTheItem)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    ASSERT_TRUE(bus.isConnected()) << "the test runs on a private session bus";
    RecordingFileManager manager;
    // The object is registered before the name is claimed, so whoever sees the name also finds the
    // object behind it.
    ASSERT_TRUE(
        bus.registerObject(QStringLiteral("/org/freedesktop/FileManager1"), &manager, QDBusConnection::ExportAllSlots));
    ASSERT_TRUE(bus.registerService(QStringLiteral("org.freedesktop.FileManager1")));

    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("a file.txt"));
    revealInFileManager(path);
    QDeadlineTimer deadline(5000);
    // The slot runs only while events are processed. A call that never comes ends the loop after
    // five seconds and fails the comparison below.
    while (manager.shownItems.isEmpty() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    // The space in the name must arrive encoded, as "a%20file.txt".
    EXPECT_EQ(manager.shownItems, QStringList({QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded)}));
    bus.unregisterService(QStringLiteral("org.freedesktop.FileManager1"));
}

TEST(TSLFileURLMenuEntriesBus, AFolderOffersATerminalAndNothingIsOfferedForAMissingPath)
{
    QTemporaryDir folder;
    QObject owner;
    const QList<QAction *> entries = defaultMenuEntries(QUrl::fromLocalFile(folder.path()), &owner);
    QStringList titles;
    for (const QAction *entry : entries)
        titles << entry->text();
    EXPECT_TRUE(titles.contains(QStringLiteral("Open in Terminal")));
    EXPECT_TRUE(defaultMenuEntries(QUrl::fromLocalFile(folder.filePath(QStringLiteral("missing"))), &owner).isEmpty());
}

} // namespace

#include "TSLFileURLMenuEntriesBusTest.moc"
