/*
 * Turns raw arguments into URLs and option answers, and passes work to a running instance by two
 * routes. Local files go over the tool's socket connection, whose answers tell whether they were
 * shown; other URLs, activation and launcher actions go as blocking calls on the session bus. When
 * a route finds no instance, the result is a default HandOver, false or an unchanged list, so that
 * the caller can go on by itself.
 */
#include "TSApplicationCommandLine.h"

#include "TSCLIApplicationConnection.h"
#include "TSCLICommunicationException.h"
#include "TSDistributedNotificationWaiter.h"
#include "TSTextFileReadAhead.h"

#include <QCborArray>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QRegularExpression>
#include <QThread>
#include <QVariantMap>

namespace {

bool looksLikeURL(const QString &argument)
{
    // One letter before a colon is no scheme worth guessing at.
    static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]+:"));
    // "ab:c" matches, while "C:/a.png" and "./ab:c" do not, so a leading "./" marks a path.
    return scheme.match(argument).hasMatch();
}

} // namespace

QList<QUrl> TSApplicationCommandLine::urlsFromArguments(const QStringList &arguments, const QString &workingDirectory)
{
    const QDir directory(workingDirectory);
    QList<QUrl> urls;
    for (const QString &argument : arguments) {
        // An empty argument would otherwise resolve to the working directory itself. A file whose
        // name starts with a dash can still be given as "./-name".
        if (argument.isEmpty() || argument.startsWith(QLatin1Char('-')))
            continue;
        const QString path = directory.absoluteFilePath(argument);
        // A file on disk wins over the URL reading: "ab:c" is a path while such a file exists
        // here, and a URL otherwise.
        if (looksLikeURL(argument) && !QFileInfo::exists(path)) {
            urls.append(QUrl(argument));
            continue;
        }
        // Cleaning works on the text alone, so a missing file gets a URL too: "../b/c.png" in
        // /home/u/a becomes /home/u/b/c.png.
        urls.append(QUrl::fromLocalFile(QDir::cleanPath(path)));
    }
    return urls;
}

QStringList TSApplicationCommandLine::argumentsOf(int argc, char **argv)
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    return arguments;
}

void TSApplicationCommandLine::readAheadTextFiles(const QList<QUrl> &urls)
{
    // More files than a merge's three are not one comparison.
    if (urls.size() > 3)
        return;
    // The limit above counts URLs of other schemes as well, though they are not read.
    for (const QUrl &url : urls) {
        if (url.isLocalFile())
            TSTextFileReadAhead::start(url.toLocalFile());
    }
}

// How long an instance that is ending may take to let go of the socket.
static constexpr int EndingInstanceWaitMilliseconds = 10000;

// Tests whether a connection is accepted within a second; the probe sends nothing and closes on
// return.
static bool someoneServes(const QString &socketPath)
{
    QLocalSocket probe;
    probe.connectToServer(socketPath);
    return probe.waitForConnected(1000);
}

// An empty {} returned below is the default HandOver, NoRunningInstance.
TSApplicationCommandLine::HandOver TSApplicationCommandLine::handOverToRunningInstance(const QList<QUrl> &urls,
                                                                                       const QString &socketPath)
{
    std::vector<std::string> paths;
    bool handsFolder = false;
    for (const QUrl &url : urls) {
        if (!url.isLocalFile())
            continue;
        paths.push_back(url.toLocalFile().toStdString());
        handsFolder = handsFolder || QFileInfo(url.toLocalFile()).isDir();
    }
    std::string failure;
    const std::unique_ptr<TSCLIApplicationConnection> connection
        = TSCLIApplicationConnection::connectToServer(QFile::encodeName(socketPath).toStdString(), &failure);
    if (!connection)
        return {};
    // With no local file to send, the connection alone proves that an instance runs.
    if (paths.empty())
        return {HandOver::Shown, QString()};
    try {
        std::string error;
        const std::optional<std::string> GUID = connection->openFilesHandedOver(paths, &error);
        if (!GUID)
            return {HandOver::Failed, QString::fromStdString(error)};
        // A folder comparison shows its window at once and reads for as long
        // as the folders take; files are shown once they are read.
        if (handsFolder)
            return {HandOver::Shown, QString()};
        const TSDistributedNotificationWaiter::FilesRead read = TSDistributedNotificationWaiter::waitUntilFilesRead(
            *connection, connection->applicationProcessID(), *GUID);
        if (read.cancelReason)
            return {HandOver::Failed, QString::fromStdString(*read.cancelReason)};
        // One file that was not shown makes the whole hand-over Failed, with one reason a line.
        if (!read.filesNotShown.empty()) {
            QStringList reasons;
            for (const std::string &reason : read.filesNotShown)
                reasons.append(QString::fromStdString(reason));
            return {HandOver::Failed, reasons.join(QLatin1Char('\n'))};
        }
        return {HandOver::Shown, QString()};
    } catch (const TSCLICommunicationException &) {
        // The instance ended while it was asked: once it is gone this process takes its place.
        const QDeadlineTimer deadline(EndingInstanceWaitMilliseconds);
        // Probes every 50 ms or so for about 10 seconds, a little longer when the last probe has
        // to wait.
        while (someoneServes(socketPath) && !deadline.hasExpired())
            QThread::msleep(50);
        // Asked afresh, because the loop also ends when time runs out.
        if (someoneServes(socketPath))
            return {HandOver::Failed, QStringLiteral("Tessellarium did not answer.")};
        return {};
    }
}

void TSApplicationCommandLine::handOverOtherURLsToRunningInstance(QList<QUrl> &urls, const QString &busName,
                                                                  const QString &objectPath)
{
    QStringList others;
    // Encoded in full, since the URLs travel as plain strings: a space goes as %20.
    for (const QUrl &url : std::as_const(urls)) {
        if (!url.isLocalFile())
            others.append(url.toString(QUrl::FullyEncoded));
    }
    if (others.isEmpty())
        return;
    QDBusConnection bus = QDBusConnection::sessionBus();
    // The check does not tell who owns the name, so this belongs before the process registers the
    // name itself; the same holds for the two functions at the end.
    if (!bus.isConnected() || !bus.interface()->isServiceRegistered(busName).value())
        return;
    QDBusMessage open = QDBusMessage::createMethodCall(
        busName, objectPath, QStringLiteral("org.freedesktop.Application"), QStringLiteral("Open"));
    // Order and types form the signature Open expects: an array of strings, then the platform
    // data, empty here.
    open << others << QVariantMap();
    // The call blocks until a reply or a timeout, and a timeout counts as an error too.
    if (bus.call(open).type() == QDBusMessage::ErrorMessage)
        return;
    // Removed after the reply has come, so that a failed request loses no URL.
    urls.removeIf([](const QUrl &url) { return !url.isLocalFile(); });
}

QString TSApplicationCommandLine::launcherActionFromArguments(const QStringList &arguments)
{
    for (const QString &argument : arguments) {
        // The first match wins. "--launcher-action=New" gives "New"; with nothing after the equals
        // sign the result is empty, as without the option.
        if (argument.startsWith(LauncherActionOption))
            return argument.mid(LauncherActionOption.size());
    }
    return {};
}

bool TSApplicationCommandLine::debugModeFromArguments(const QStringList &arguments)
{
    // Skips the program's name, so the list must still hold it; one from argumentsOf would lose
    // its first real argument.
    return arguments.mid(1).contains(DebugModeOption);
}

bool TSApplicationCommandLine::busActivationFromArguments(const QStringList &arguments)
{
    return arguments.contains(BusActivationArgument);
}

bool TSApplicationCommandLine::launchedFromTSDiffValue(const QString &value)
{
    bool isInteger = false;
    // " 1 " and "01" pass; "1.0" and an empty value are no integers, and "2" is the wrong one.
    const qint64 number = value.trimmed().toLongLong(&isInteger);
    return isInteger && number == 1;
}

bool TSApplicationCommandLine::activateRunningInstance(const QString &busName, const QString &objectPath)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected() || !bus.interface()->isServiceRegistered(busName).value())
        return false;
    QDBusMessage activate = QDBusMessage::createMethodCall(
        busName, objectPath, QStringLiteral("org.freedesktop.Application"), QStringLiteral("Activate"));
    activate << QVariantMap();
    // True means the request was answered without an error.
    return bus.call(activate).type() != QDBusMessage::ErrorMessage;
}

bool TSApplicationCommandLine::handOverLauncherActionToRunningInstance(const QString &action, const QString &busName,
                                                                       const QString &objectPath)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected() || !bus.interface()->isServiceRegistered(busName).value())
        return false;
    QDBusMessage activate = QDBusMessage::createMethodCall(
        busName, objectPath, QStringLiteral("org.freedesktop.Application"), QStringLiteral("ActivateAction"));
    QDBusArgument noParameter;
    // The element type is needed even for an empty array: it is part of the signature, an array of
    // variants, that ActivateAction expects between the action's name and the platform data.
    noParameter.beginArray(QMetaType::fromType<QDBusVariant>());
    noParameter.endArray();
    activate << action << QVariant::fromValue(noParameter) << QVariantMap();
    return bus.call(activate).type() != QDBusMessage::ErrorMessage;
}
