#include "TSLFileURLMenuEntries.h"

#include <QAction>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

static const QString FileManagerService = QStringLiteral("org.freedesktop.FileManager1");
static const QString FileManagerPath = QStringLiteral("/org/freedesktop/FileManager1");

static void fileURLOpenContainingFolder(const QString &path)
{
    QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(path).absolutePath()));
}

static bool fileURLHasFileManagerService(const QDBusConnection &bus)
{
    const QDBusConnectionInterface *interface = bus.interface();
    if (!interface)
        return false;
    if (interface->isServiceRegistered(FileManagerService))
        return true;
    const QStringList activatable = interface->activatableServiceNames().value();
    return activatable.contains(FileManagerService);
}

void revealInFileManager(const QString &path)
{
    const QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected() || !fileURLHasFileManagerService(bus)) {
        fileURLOpenContainingFolder(path);
        return;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(FileManagerService, FileManagerPath, FileManagerService,
                                                       QStringLiteral("ShowItems"));
    call << QStringList {QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded)} << QString();
    auto *watcher = new QDBusPendingCallWatcher(bus.asyncCall(call));
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher, [path](QDBusPendingCallWatcher *finished) {
        if (finished->isError())
            fileURLOpenContainingFolder(path);
        finished->deleteLater();
    });
}

// Debian's alternative names the user's choice; the others are the common desktops' own.
static QString fileURLTerminalProgram()
{
    for (const char *name : {"x-terminal-emulator", "gnome-terminal", "konsole", "xfce4-terminal", "xterm"}) {
        const QString program = QStandardPaths::findExecutable(QString::fromLatin1(name));
        if (!program.isEmpty())
            return program;
    }
    return {};
}

bool openFolderInTerminal(const QString &folder)
{
    const QString program = fileURLTerminalProgram();
    if (program.isEmpty() || !QFileInfo(folder).isDir())
        return false;
    QProcess process;
    process.setProgram(program);
    process.setWorkingDirectory(folder);
    return process.startDetached();
}

QString preferredTerminalName()
{
    return QStringLiteral("Terminal");
}

static bool fileURLLiesInTemporaryFolder(const QString &path)
{
    const QString temporary = QDir(QDir::tempPath()).canonicalPath();
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    const QString canonical = QFileInfo(path).canonicalFilePath();
    for (const QString &folder : {temporary, runtime}) {
        if (!folder.isEmpty() && (canonical == folder || canonical.startsWith(folder + QLatin1Char('/'))))
            return true;
    }
    return false;
}

QList<QAction *> defaultMenuEntries(const QUrl &url, QObject *parent)
{
    const QString path = url.toLocalFile();
    const QFileInfo info(path);
    if (path.isEmpty() || !info.exists())
        return {};
    QList<QAction *> entries;
    if (!fileURLLiesInTemporaryFolder(path)) {
        auto *reveal = new QAction(QStringLiteral("Reveal in File Manager"), parent);
        QObject::connect(reveal, &QAction::triggered, reveal, [path] { revealInFileManager(path); });
        entries.append(reveal);
    }
    if (info.isDir()) {
        auto *terminal = new QAction(QStringLiteral("Open in %1").arg(preferredTerminalName()), parent);
        QObject::connect(terminal, &QAction::triggered, terminal, [path] { openFolderInTerminal(path); });
        entries.append(terminal);
    }
    return entries;
}
