#include "TSApplicationCommandLine.h"

#include "TSApplicationController.h"
#include "TSCLIApplicationConnection.h"
#include "TSCLICommunicationException.h"
#include "TSCLISerializedDiffInvocation.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <unistd.h>

namespace {

bool looksLikeURL(const QString &argument)
{
    // One letter before a colon is no scheme worth guessing at.
    static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]+:"));
    return scheme.match(argument).hasMatch();
}

} // namespace

QList<QUrl> TSApplicationCommandLine::urlsFromArguments(const QStringList &arguments, const QString &workingDirectory)
{
    const QDir directory(workingDirectory);
    QList<QUrl> urls;
    for (const QString &argument : arguments) {
        if (argument.isEmpty() || argument.startsWith(QLatin1Char('-')))
            continue;
        const QString path = directory.absoluteFilePath(argument);
        if (looksLikeURL(argument) && !QFileInfo::exists(path)) {
            urls.append(QUrl(argument));
            continue;
        }
        urls.append(QUrl::fromLocalFile(QDir::cleanPath(path)));
    }
    return urls;
}

bool TSApplicationCommandLine::forwardToRunningInstance(const QList<QUrl> &urls, const QString &socketPath)
{
    QString failure;
    const std::unique_ptr<TSCLIApplicationConnection> connection =
        TSCLIApplicationConnection::connectToServer(socketPath, &failure);
    if (!connection)
        return false;
    TSCLISerializedFileList fileList;
    for (const QUrl &url : urls) {
        if (!url.isLocalFile())
            continue;
        // The path alone: the running instance checks the files as it checks any opened file.
        TSCLISerializedFile file;
        file.setFilePath(url.toLocalFile());
        fileList.addFile(file);
    }
    if (fileList.files().isEmpty())
        return true;
    TSCLISerializedDiffInvocation invocation;
    invocation.setParentProcessName(TSApplicationController::SecondInstanceProcessName);
    invocation.setParentPID(qint32(getpid()));
    invocation.setFileList(fileList);
    try {
        connection->GUIDForDocumentWithTSDiffInvocation(invocation);
    } catch (const TSCLICommunicationException &) {
        return false;
    }
    return true;
}
