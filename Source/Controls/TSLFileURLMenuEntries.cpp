/*
 * Builds the context-menu actions for a local file or folder and carries out what they ask.
 * defaultMenuEntries checks the path once and creates the actions, whose handlers call the reveal,
 * terminal and Open With functions. The list of applications is not read until the submenu opens.
 * Handlers capture the path by value, so they keep working after the URL they came from is gone. A
 * failed launch is shown in a parentless message box or signalled by a beep, while a failed reveal
 * falls back to opening the containing folder.
 */
#include "TSLFileURLMenuEntries.h"

#include "TSCLISerializedFile.h"
#include "TSLDesktopApplications.h"
#include "TSLPathDisplayString.h"
#include "TSLSymbolImage.h"
#include "TSLTerminalHelper.h"
#include "TSLTextEditorHelper.h"

#include <QAction>
#include <QApplication>
#include <QCollator>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QMenu>
#include <QMessageBox>
#include <QProcess>

#include <algorithm>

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
    // A file manager that is not running still counts when the bus can start it on demand.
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
    // ShowItems takes URIs rather than paths, so special characters are percent-encoded: a space
    // goes out as %20. The second argument is the startup ID, left empty.
    call << QStringList{QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded)} << QString();
    // The call is asynchronous, so a slow file manager does not block the interface. The watcher
    // has no parent and must delete itself when the reply or error arrives. The path is captured
    // by value because this function has returned by then.
    auto *watcher = new QDBusPendingCallWatcher(bus.asyncCall(call));
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher, [path](QDBusPendingCallWatcher *finished) {
        if (finished->isError())
            fileURLOpenContainingFolder(path);
        // Deleted later rather than at once, because the watcher is still emitting this signal.
        finished->deleteLater();
    });
}

bool openFolderInTerminal(const QString &folder)
{
    // A missing path or a plain file is turned away here without a message.
    if (!QFileInfo(folder).isDir())
        return false;
    // The callback writes to this local by reference and the value is returned straight after the
    // call, so openFileURL must call back before it returns. Without a callback the answer stays
    // false.
    bool started = false;
    TSLTerminalHelper::shared().openFileURL(
        QUrl::fromLocalFile(folder), [&started](bool success, const PLError &error) {
            started = success;
            if (!success)
                QMessageBox::warning(nullptr, QString(), error.localizedDescription());
        });
    return started;
}

QString preferredTerminalName()
{
    return TSLTerminalHelper::shared().nameOfPreferredApp();
}

void openFileInTextEditor(const QUrl &fileURL, quint64 line, quint64 column, quint64 length)
{
    TSLTextEditorHelper::shared().openFileURL(
        fileURL, line, column, length, [](bool started, const std::optional<PLError> &error) {
            if (started)
                return;
            if (error)
                QMessageBox::warning(nullptr, QString(), error->localizedDescription());
            else
                QApplication::beep();
        });
}

static void fileURLReportLaunchFailure(const QString &applicationName)
{
    QMessageBox::warning(nullptr, QStringLiteral("Open With"),
                         QStringLiteral("“%1” could not be started.").arg(applicationName));
}

// Creates the action for one application, owned by the menu. The handler keeps its own copy of the
// application, since the lists it came from are gone when the user clicks. Both texts go into one
// arg call, so a "%2" inside an application's name is not taken for a placeholder. The name
// "Editor" with the note "(default)" reads "Editor  (default)".
static QAction *fileURLApplicationEntry(const TSLDesktopApplication &application, const QString &filePath,
                                        const QString &note, QMenu *menu)
{
    auto *entry
        = new QAction(note.isEmpty() ? application.name : QStringLiteral("%1  %2").arg(application.name, note), menu);
    entry->setToolTip(TSLPathDisplayStringForPath(application.entryPath));
    entry->setData(application.entryPath);
    entry->setIcon(QIcon::fromTheme(application.icon));
    QObject::connect(entry, &QAction::triggered, entry, [application, filePath] {
        if (!TSLDesktopApplications::openFileWithApplication(filePath, application))
            fileURLReportLaunchFailure(application.name);
    });
    return entry;
}

// Any application the user picks: a desktop entry, or a program given the file as its one argument.
static void fileURLOpenWithChosenApplication(const QString &filePath)
{
    const QString chosen = QFileDialog::getOpenFileName(nullptr, QStringLiteral("Choose Application"),
                                                        QStringLiteral("/usr/share/applications"),
                                                        QStringLiteral("Applications (*.desktop);;Programs (*)"));
    // Cancelling the dialog gives an empty string, which is no failure.
    if (chosen.isEmpty())
        return;
    const QFileInfo info(chosen);
    // A desktop entry is a description to be read, not a program to run, so it takes the same
    // launch path as the listed applications.
    if (chosen.endsWith(QLatin1String(".desktop"))) {
        const std::optional<TSLDesktopApplication> application
            = TSLDesktopApplications::readEntry(chosen, info.fileName());
        if (!application || !TSLDesktopApplications::openFileWithApplication(filePath, *application))
            fileURLReportLaunchFailure(info.fileName());
        return;
    }
    // Folders can carry the execute permission too, hence the separate isDir test. The file path
    // is passed as one list element without a shell, so spaces in it need no quoting.
    if (!info.isExecutable() || info.isDir() || !QProcess::startDetached(chosen, {filePath}))
        fileURLReportLaunchFailure(info.fileName());
}

void populateMenuWithOpenWithItems(QMenu *menu, const QString &path)
{
    const QList<TSLDesktopApplication> installed = TSLDesktopApplications::installedApplications();
    const QStringList mimeTypes = TSLDesktopApplications::mimeTypesOfFile(path);
    QList<TSLDesktopApplication> candidates = TSLDesktopApplications::applicationsForMimeTypes(mimeTypes, installed);
    // Numeric mode puts "App 2" before "App 10".
    QCollator collator;
    collator.setNumericMode(true);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    // Names that compare equal are ordered by desktop ID, because std::sort does not keep the
    // order of equal elements and the menu could otherwise vary.
    std::sort(candidates.begin(), candidates.end(),
              [&](const TSLDesktopApplication &a, const TSLDesktopApplication &b) {
                  const int order = collator.compare(a.name, b.name);
                  return order != 0 ? order < 0 : a.desktopID < b.desktopID;
              });
    // The default is looked up among the installed applications, not the candidates, so it is
    // shown even when the candidate list lacks it.
    const QString defaultID = TSLDesktopApplications::defaultApplicationID(mimeTypes, installed);
    const auto defaultApplication = std::find_if(
        installed.cbegin(), installed.cend(), [&](const TSLDesktopApplication &a) { return a.desktopID == defaultID; });
    if (defaultApplication != installed.cend()) {
        menu->addAction(fileURLApplicationEntry(*defaultApplication, path, QStringLiteral("(default)"), menu));
        menu->addSeparator();
    } else if (candidates.isEmpty()) {
        // The placeholder needs both no default and no candidates. With candidates but no default,
        // the menu starts directly with their list.
        menu->addAction(QStringLiteral("<No App Found>"))->setEnabled(false);
        menu->addSeparator();
    }
    // Remembers whether the loop added an entry. If the default is the sole candidate, a second
    // separator would otherwise follow the first directly.
    bool listedOthers = false;
    for (const TSLDesktopApplication &candidate : std::as_const(candidates)) {
        // The default already stands at the top of the menu.
        if (candidate.desktopID == defaultID)
            continue;
        // Desktop entries carry no version: their folder tells two of one name apart.
        const bool lookAlike = std::count_if(candidates.cbegin(), candidates.cend(),
                                             [&](const TSLDesktopApplication &a) { return a.name == candidate.name; })
            > 1;
        // The count includes the candidate itself, so two or more mean a shared name. The default
        // takes part in the count too: another entry with its name gets its folder shown even if
        // it is the only one in this part.
        menu->addAction(
            fileURLApplicationEntry(candidate, path, lookAlike ? candidate.entryFolder() : QString(), menu));
        listedOthers = true;
    }
    if (listedOthers)
        menu->addSeparator();
    QAction *other = menu->addAction(QStringLiteral("Other…"));
    QObject::connect(other, &QAction::triggered, other, [path] { fileURLOpenWithChosenApplication(path); });
}

// The menu is created without a parent, so the caller must see to its deletion.
QMenu *openWithMenu(const QString &path)
{
    auto *menu = new QMenu(QStringLiteral("Open With"));
    QObject::connect(menu, &QMenu::aboutToShow, menu, [menu, path] {
        // A filled menu holds at least "Other…", so later openings find it non-empty and do not
        // add the items again.
        if (menu->isEmpty())
            populateMenuWithOpenWithItems(menu, path);
    });
    return menu;
}

QList<QAction *> defaultMenuEntries(const QUrl &url, QObject *parent)
{
    // toLocalFile gives an empty string for a URL that is not a local file, which the next test
    // treats like a missing file.
    const QString path = url.toLocalFile();
    const QFileInfo info(path);
    if (path.isEmpty() || !info.exists())
        return {};
    QList<QAction *> entries;
    // A version-control tool's snapshot is gone with its caller: nothing to reveal.
    if (!TSCLISerializedFile::absolutePathIsTemporary(QFileInfo(path).canonicalFilePath())) {
        // The test above uses the canonical path, so a symbolic link into a temporary folder is
        // recognised as well.
        auto *reveal = new QAction(QStringLiteral("Reveal in File Manager"), parent);
        reveal->setIcon(TSLSymbolImage::iconForSymbol(QStringLiteral("finder")));
        QObject::connect(reveal, &QAction::triggered, reveal, [path] { revealInFileManager(path); });
        entries.append(reveal);
    }
    if (info.isDir()) {
        auto *terminal = new QAction(QStringLiteral("Open in %1").arg(preferredTerminalName()), parent);
        terminal->setIcon(TSLSymbolImage::iconForSymbol(QStringLiteral("apple.terminal")));
        QObject::connect(terminal, &QAction::triggered, terminal, [path] { openFolderInTerminal(path); });
        entries.append(terminal);
    }
    // Two entries at this point mean a folder with both Reveal and the terminal, which gets a
    // closing separator. A file has at most Reveal here, and a temporary folder has the terminal
    // alone.
    if (entries.size() == 2) {
        auto *separator = new QAction(parent);
        separator->setSeparator(true);
        entries.append(separator);
    }
    if (!info.isDir()) {
        auto *openWith = new QAction(QStringLiteral("Open With"), parent);
        openWith->setIcon(TSLSymbolImage::iconForSymbol(QStringLiteral("arrow.up.right.square")));
        QMenu *submenu = openWithMenu(path);
        openWith->setMenu(submenu);
        // QAction::setMenu does not take ownership and the submenu has no parent, so without this
        // connection it would outlive its action and leak.
        QObject::connect(openWith, &QObject::destroyed, submenu, &QObject::deleteLater);
        entries.append(openWith);
    }
    return entries;
}
