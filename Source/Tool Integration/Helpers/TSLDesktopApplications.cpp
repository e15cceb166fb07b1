/*
 * Reads XDG desktop entries and mimeapps.list files into plain values, then turns them into
 * application choices and command lines. installedApplications gives the list from which
 * defaultApplicationID and applicationsForMimeTypes choose, with mimeTypesOfFile supplying the
 * types to ask for; launchCommand builds the arguments and openFileWithApplication starts them.
 * Both kinds of file are parsed by readKeyFile. Precedence is carried by the order of the folder
 * and file lists alone, so reordering them changes which entry or association wins.
 */
#include "TSLDesktopApplications.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLocale>
#include <QMimeDatabase>
#include <QProcess>
#include <QSet>
#include <QStandardPaths>
#include <QUrl>

#include <algorithm>

namespace {

using KeyFile = QHash<QString, QHash<QString, QString>>;

// The groups and keys of an XDG key file; later duplicates of a key are ignored as the format asks.
KeyFile readKeyFile(const QString &path)
{
    // An unreadable file gives the same empty result as an empty one, so callers can pass paths of
    // lists that may not exist. A group that appears twice is merged, and keys before the first
    // group header are dropped.
    KeyFile groups;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return groups;
    QString group;
    for (const QByteArray &rawLine : file.readAll().split('\n')) {
        // Trimming also removes the carriage return of a CRLF line ending.
        const QString line = QString::fromUtf8(rawLine).trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            group = line.mid(1, line.size() - 2);
            continue;
        }
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        // Skips lines without "=" or with nothing before it. Only the first "=" splits, so
        // "Exec=env A=1 app" gives the key Exec and the value "env A=1 app".
        if (equals <= 0 || group.isEmpty())
            continue;
        QHash<QString, QString> &keys = groups[group];
        const QString key = line.left(equals).trimmed();
        if (!keys.contains(key))
            keys.insert(key, line.mid(equals + 1).trimmed());
    }
    return groups;
}

// The escapes of a string value: \s, \n, \t, \r and \\.
QString unescapedDesktopValue(const QString &value)
{
    // A single pass from left to right, so that a backslash just produced is not read again: two
    // backslashes followed by n give a backslash and an n, not a line feed.
    QString result;
    result.reserve(value.size());
    for (qsizetype index = 0; index < value.size(); ++index) {
        const QChar character = value.at(index);
        // A backslash at the very end has nothing to escape and is kept.
        if (character != QLatin1Char('\\') || index + 1 == value.size()) {
            result.append(character);
            continue;
        }
        const QChar escaped = value.at(++index);
        switch (escaped.unicode()) {
        case 's':
            result.append(QLatin1Char(' '));
            break;
        case 'n':
            result.append(QLatin1Char('\n'));
            break;
        case 't':
            result.append(QLatin1Char('\t'));
            break;
        case 'r':
            result.append(QLatin1Char('\r'));
            break;
        case '\\':
            result.append(QLatin1Char('\\'));
            break;
        default:
            // An unknown escape keeps its backslash, so that splitExecLine still sees the \" or \$
            // of an Exec value.
            result.append(QLatin1Char('\\')).append(escaped);
            break;
        }
    }
    return result;
}

// The key's value for the user's locale ("Name[de_DE]", then "Name[de]"), else its plain value.
QString localizedDesktopValue(const QHash<QString, QString> &keys, const QString &key)
{
    const QString localeName = QLocale().name();
    // For de_DE this tries "de_DE", then "de". A name without an underscore, such as "C", is
    // merely tried twice.
    for (const QString &suffix : {localeName, localeName.section(QLatin1Char('_'), 0, 0)}) {
        const auto localized = keys.constFind(key + QLatin1Char('[') + suffix + QLatin1Char(']'));
        if (localized != keys.constEnd())
            return *localized;
    }
    return keys.value(key);
}

// The usual closing semicolon adds no empty item: "text/plain;text/html;" gives two items.
QStringList semicolonList(const QString &value)
{
    QStringList items;
    for (const QString &item : value.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QString trimmed = item.trimmed();
        if (!trimmed.isEmpty())
            items.append(trimmed);
    }
    return items;
}

QStringList pathListFromEnvironment(const char *variable, const QStringList &fallback)
{
    // An unset variable, an empty one and one holding nothing but colons all lead to the fallback.
    const QString value = qEnvironmentVariable(variable);
    const QStringList folders = value.split(QLatin1Char(':'), Qt::SkipEmptyParts);
    return folders.isEmpty() ? fallback : folders;
}

QString homeFolderFromEnvironment(const char *variable, const QString &belowHome)
{
    const QString value = qEnvironmentVariable(variable);
    return value.isEmpty() ? QDir::homePath() + belowHome : value;
}

} // namespace

QStringList TSLDesktopApplications::applicationFolders()
{
    QStringList folders{homeFolderFromEnvironment("XDG_DATA_HOME", QStringLiteral("/.local/share"))};
    folders
        += pathListFromEnvironment("XDG_DATA_DIRS", {QStringLiteral("/usr/local/share"), QStringLiteral("/usr/share")});
    // Cleaning turns "/usr/share/" into "/usr/share/applications" without a doubled slash.
    // installedApplications needs this, as it cuts the folder's length plus one off each path to
    // get the desktop ID.
    for (QString &folder : folders)
        folder = QDir::cleanPath(folder + QStringLiteral("/applications"));
    return folders;
}

namespace {

// The association lists in precedence order, each desktop's own before the common one.
QStringList mimeappsListFiles()
{
    QStringList folders{homeFolderFromEnvironment("XDG_CONFIG_HOME", QStringLiteral("/.config"))};
    folders += pathListFromEnvironment("XDG_CONFIG_DIRS", {QStringLiteral("/etc/xdg")});
    folders += TSLDesktopApplications::applicationFolders();
    QStringList prefixes;
    // With "ubuntu:GNOME" each folder gives ubuntu-mimeapps.list, gnome-mimeapps.list and
    // mimeapps.list, in that order.
    for (const QString &desktop :
         qEnvironmentVariable("XDG_CURRENT_DESKTOP").split(QLatin1Char(':'), Qt::SkipEmptyParts))
        prefixes.append(desktop.toLower() + QLatin1Char('-'));
    // The empty prefix stands for the common list and must come last, so that the desktop's own
    // lists in the same folder are read before it.
    prefixes.append(QString());
    QStringList files;
    // Folders are the outer loop: the common list of an earlier folder still precedes a desktop's
    // own list in a later one.
    for (const QString &folder : std::as_const(folders)) {
        for (const QString &prefix : std::as_const(prefixes))
            files.append(folder + QLatin1Char('/') + prefix + QStringLiteral("mimeapps.list"));
    }
    return files;
}

// The pointer leads into the caller's list and holds only while that list is neither changed nor
// destroyed; null when no application has the ID.
const TSLDesktopApplication *applicationWithID(const QList<TSLDesktopApplication> &installed, const QString &desktopID)
{
    for (const TSLDesktopApplication &application : installed) {
        if (application.desktopID == desktopID)
            return &application;
    }
    return nullptr;
}

// Splits an Exec value into arguments by the desktop-entry quoting rules:
// blanks separate, double quotes group, and inside them a backslash escapes " ` $ and \.
QStringList splitExecLine(const QString &exec)
{
    QStringList arguments;
    QString current;
    // Kept apart from current being empty, so that a quoted empty argument survives: app "" gives
    // two arguments, the second empty.
    bool inArgument = false;
    bool quoted = false;
    for (qsizetype index = 0; index < exec.size(); ++index) {
        const QChar character = exec.at(index);
        if (quoted) {
            if (character == QLatin1Char('"')) {
                quoted = false;
            } else if (character == QLatin1Char('\\') && index + 1 < exec.size()
                       && QStringLiteral("\"`$\\").contains(exec.at(index + 1))) {
                // Other backslashes inside quotes stay as they are, and so does every backslash
                // outside them.
                current.append(exec.at(++index));
            } else {
                current.append(character);
            }
        } else if (character == QLatin1Char(' ') || character == QLatin1Char('\t')) {
            // In a run of blanks only the first one ends an argument, since inArgument is false
            // after it.
            if (inArgument)
                arguments.append(current);
            current.clear();
            inArgument = false;
        } else if (character == QLatin1Char('"')) {
            // A quote does not start a new argument by itself: a"b c"d becomes the one argument
            // "ab cd".
            quoted = true;
            inArgument = true;
        } else {
            current.append(character);
            inArgument = true;
        }
    }
    // The last argument has no blank after it and is added here; an unclosed quote simply runs to
    // the end of the line.
    if (inArgument)
        arguments.append(current);
    return arguments;
}

// One argument with its field codes expanded; a code that stands alone for a list may give none or several.
QStringList expandedExecArgument(const QString &argument, const TSLDesktopApplication &application,
                                 const QString &filePath)
{
    const QString fileURL = QUrl::fromLocalFile(filePath).toString(QUrl::FullyEncoded);
    if (argument == QLatin1String("%f") || argument == QLatin1String("%F"))
        return {filePath};
    if (argument == QLatin1String("%u") || argument == QLatin1String("%U"))
        return {fileURL};
    if (argument == QLatin1String("%i"))
        return application.icon.isEmpty() ? QStringList() : QStringList{QStringLiteral("--icon"), application.icon};
    QString expanded;
    // Codes inside a longer word: "--file=%f" with /tmp/a.txt gives "--file=/tmp/a.txt". Only the
    // original argument is scanned, so a percent sign in the inserted path or name is not expanded
    // again. A single "%" at the end is kept.
    for (qsizetype index = 0; index < argument.size(); ++index) {
        if (argument.at(index) != QLatin1Char('%') || index + 1 == argument.size()) {
            expanded.append(argument.at(index));
            continue;
        }
        switch (argument.at(++index).unicode()) {
        case '%':
            expanded.append(QLatin1Char('%'));
            break;
        case 'f':
        case 'F':
            expanded.append(filePath);
            break;
        case 'u':
        case 'U':
            expanded.append(fileURL);
            break;
        case 'c':
            expanded.append(application.name);
            break;
        case 'k':
            expanded.append(application.entryPath);
            break;
        default:
            break; // %i inside a word and the deprecated codes give nothing
        }
    }
    // A word whose codes gave nothing is dropped, while an argument that was empty from the start
    // is passed on as an empty one.
    if (expanded.isEmpty() && !argument.isEmpty())
        return {};
    return {expanded};
}

} // namespace

QString TSLDesktopApplication::entryFolder() const
{
    return QFileInfo(entryPath).absolutePath();
}

std::optional<TSLDesktopApplication> TSLDesktopApplications::readEntry(const QString &entryPath,
                                                                       const QString &desktopID)
{
    const KeyFile groups = readKeyFile(entryPath);
    // An unreadable file ends here too, as readKeyFile then returns no groups.
    const auto entry = groups.constFind(QStringLiteral("Desktop Entry"));
    if (entry == groups.constEnd())
        return std::nullopt;
    const QHash<QString, QString> &keys = *entry;
    // The comparisons are exact: an entry without Type is refused, and only a lowercase "true"
    // hides one.
    if (keys.value(QStringLiteral("Type")) != QLatin1String("Application")
        || keys.value(QStringLiteral("Hidden")) == QLatin1String("true"))
        return std::nullopt;
    const QString tryExec = unescapedDesktopValue(keys.value(QStringLiteral("TryExec")));
    if (!tryExec.isEmpty() && QStandardPaths::findExecutable(tryExec).isEmpty()
        && !(QFileInfo(tryExec).isAbsolute() && QFileInfo(tryExec).isExecutable()))
        return std::nullopt;
    TSLDesktopApplication application;
    application.desktopID = desktopID;
    application.entryPath = entryPath;
    application.name = unescapedDesktopValue(localizedDesktopValue(keys, QStringLiteral("Name")));
    // The first of two layers of escaping; splitExecLine removes the second. Four backslashes
    // inside quotes in the file become two here and one in the final argument.
    application.exec = unescapedDesktopValue(keys.value(QStringLiteral("Exec")));
    application.icon = unescapedDesktopValue(keys.value(QStringLiteral("Icon")));
    application.workingFolder = unescapedDesktopValue(keys.value(QStringLiteral("Path")));
    application.mimeTypes = semicolonList(keys.value(QStringLiteral("MimeType")));
    // Such an entry is still returned, unlike a hidden one; applicationsForMimeTypes decides
    // whether to offer it.
    application.noDisplay = keys.value(QStringLiteral("NoDisplay")) == QLatin1String("true");
    return application;
}

QList<TSLDesktopApplication> TSLDesktopApplications::installedApplications()
{
    QList<TSLDesktopApplication> applications;
    QSet<QString> seenIDs;
    for (const QString &folder : applicationFolders()) {
        QDirIterator entries(folder, {QStringLiteral("*.desktop")}, QDir::Files, QDirIterator::Subdirectories);
        QStringList paths;
        while (entries.hasNext())
            paths.append(entries.next());
        // Two paths in one folder can give the same ID, such as "kde-app.desktop" and
        // "kde/app.desktop". Sorting makes the winner, here the first, independent of the
        // directory's own order.
        paths.sort();
        for (const QString &path : std::as_const(paths)) {
            // Below /usr/share/applications, "kde/konsole.desktop" gets the ID
            // "kde-konsole.desktop".
            const QString desktopID = path.mid(folder.size() + 1).replace(QLatin1Char('/'), QLatin1Char('-'));
            // A hidden entry still shadows the same ID in the folders after it.
            if (seenIDs.contains(desktopID))
                continue;
            seenIDs.insert(desktopID);
            if (std::optional<TSLDesktopApplication> application = readEntry(path, desktopID))
                applications.append(std::move(*application));
        }
    }
    return applications;
}

QStringList TSLDesktopApplications::mimeTypesOfFile(const QString &path)
{
    const QMimeType type = QMimeDatabase().mimeTypeForFile(path);
    if (!type.isValid())
        return {};
    return QStringList{type.name()} + type.allAncestors();
}

QString TSLDesktopApplications::defaultApplicationID(const QStringList &mimeTypes,
                                                     const QList<TSLDesktopApplication> &installed)
{
    const QStringList listFiles = mimeappsListFiles();
    // The types are the outer loop, so a default for the file's own type in the last list beats a
    // default for an inherited type in the first. For a Python script, text/x-python is tried in
    // all lists before text/plain.
    for (const QString &mimeType : mimeTypes) {
        for (const QString &listFile : listFiles) {
            const KeyFile groups = readKeyFile(listFile);
            for (const QString &desktopID :
                 semicolonList(groups.value(QStringLiteral("Default Applications")).value(mimeType))) {
                // An ID that is not installed is passed over, and the search goes on with the next
                // ID and then the next list.
                if (applicationWithID(installed, desktopID))
                    return desktopID;
            }
        }
    }
    return {};
}

QList<TSLDesktopApplication>
TSLDesktopApplications::applicationsForMimeTypes(const QStringList &mimeTypes,
                                                 const QList<TSLDesktopApplication> &installed)
{
    // A list's removals hold for the lists after it; its additions count unless an earlier list removed them.
    QSet<QString> removedIDs;
    QStringList addedIDs;
    for (const QString &listFile : mimeappsListFiles()) {
        const KeyFile groups = readKeyFile(listFile);
        // Additions are taken before the removals of the same list, so an ID that one list both
        // adds and removes counts as added. Swapping the two loops would reverse that.
        for (const QString &mimeType : mimeTypes) {
            for (const QString &desktopID :
                 semicolonList(groups.value(QStringLiteral("Added Associations")).value(mimeType))) {
                if (!removedIDs.contains(desktopID) && !addedIDs.contains(desktopID))
                    addedIDs.append(desktopID);
            }
        }
        for (const QString &mimeType : mimeTypes) {
            for (const QString &desktopID :
                 semicolonList(groups.value(QStringLiteral("Removed Associations")).value(mimeType)))
                removedIDs.insert(desktopID);
        }
    }
    QList<TSLDesktopApplication> applications;
    // The result follows the order of the installed list, not that of the association lists.
    for (const TSLDesktopApplication &application : installed) {
        const bool declares = std::any_of(mimeTypes.cbegin(), mimeTypes.cend(), [&](const QString &mimeType) {
            return application.mimeTypes.contains(mimeType);
        });
        const bool added = addedIDs.contains(application.desktopID);
        // An added association offers even an application marked noDisplay. One that merely
        // declares the type must be visible and not removed.
        if (added || (declares && !application.noDisplay && !removedIDs.contains(application.desktopID)))
            applications.append(application);
    }
    return applications;
}

QStringList TSLDesktopApplications::launchCommand(const TSLDesktopApplication &application, const QString &filePath)
{
    QStringList command;
    // Splitting comes before expansion, so a file name with blanks or quotes stays within one
    // argument.
    for (const QString &argument : splitExecLine(application.exec))
        command += expandedExecArgument(argument, application, filePath);
    // A quoted empty word at the start of the Exec line gives an empty program, which cannot be
    // started.
    if (command.isEmpty() || command.first().isEmpty())
        return {};
    return command;
}

bool TSLDesktopApplications::openFileWithApplication(const QString &filePath, const TSLDesktopApplication &application)
{
    QStringList command = launchCommand(application, filePath);
    if (command.isEmpty())
        return false;
    // Taking the program off leaves just its arguments in command, as startDetached expects.
    QString program = command.takeFirst();
    if (!QFileInfo(program).isAbsolute())
        program = QStandardPaths::findExecutable(program);
    if (program.isEmpty())
        return false;
    // An empty working folder means that of the calling process. True tells that the program
    // started, not that it opened the file.
    return QProcess::startDetached(program, command, application.workingFolder);
}

QString TSLDesktopApplications::programOfApplication(const TSLDesktopApplication &application)
{
    // Field codes are left unexpanded, as only the first word matters here. For "env A=1 app" the
    // result is therefore the path of env, not of app.
    const QStringList arguments = splitExecLine(application.exec);
    if (arguments.isEmpty() || arguments.first().isEmpty())
        return {};
    const QString &program = arguments.first();
    // An absolute path is returned without checking that it exists; a bare name that is not on the
    // search path gives an empty string.
    return QDir::isAbsolutePath(program) ? program : QStandardPaths::findExecutable(program);
}
