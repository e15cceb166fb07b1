/*
 * Brings a finished report to the user by mail program, saved file or clipboard. For mail, the
 * attachments are first written to disk, because the program takes them as paths, and the process
 * is then started without waiting for it. The outcome comes later through the callback, except
 * when no mail program is found: then the callback runs before compose returns. The check for a
 * mail program, in contrast, blocks while its query runs.
 */
#include "TSLSupportMailClient.h"

#include <PLPrivateTemporaryDirectory.h>

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProcess>
#include <QSaveFile>
#include <QStandardPaths>
#include <QUuid>

namespace {

constexpr int SupportMailQueryTimeoutMilliseconds = 5000;

void supportMailRemoveAttachmentFolders(const QStringList &paths)
{
    // Removes the whole folder around each path, so it may be given only paths from
    // writeAttachmentFiles, which makes a separate folder for each attachment.
    for (const QString &path : paths)
        QDir(QFileInfo(path).absolutePath()).removeRecursively();
}

} // namespace

bool SupportMailClient::canSendEmail()
{
    const QString program = QStandardPaths::findExecutable(MimeProgram);
    if (program.isEmpty() || QStandardPaths::findExecutable(MailProgram).isEmpty())
        return false;
    QProcess query;
    query.start(program, {QStringLiteral("query"), QStringLiteral("default"), MailtoScheme});
    // Also false when the query could not be started. After a timeout the second wait lets the
    // killed process end before its QProcess is destroyed.
    if (!query.waitForFinished(SupportMailQueryTimeoutMilliseconds)) {
        query.kill();
        query.waitForFinished();
        return false;
    }
    // A query that succeeds but prints nothing counts as no mail program.
    return query.exitStatus() == QProcess::NormalExit && query.exitCode() == 0
        && !query.readAllStandardOutput().trimmed().isEmpty();
}

QStringList SupportMailClient::mailCommandArguments(const QString &address, const QString &subject, const QString &body,
                                                    const QStringList &attachmentPaths)
{
    // Each list element reaches the program as one argument, so spaces, quotes and line feeds in
    // the texts need no quoting.
    QStringList arguments{QStringLiteral("--subject"), subject, QStringLiteral("--body"), body};
    for (const QString &path : attachmentPaths)
        arguments << QStringLiteral("--attach") << path;
    arguments << address;
    return arguments;
}

QStringList SupportMailClient::writeAttachmentFiles(const QList<SupportMailAttachment> &attachments)
{
    QStringList paths;
    const QString privateFolder = PLPrivateTemporaryDirectory::path();
    // Going on with an empty path would put the folders directly under the file system's root.
    if (privateFolder.isEmpty())
        return paths;
    for (const SupportMailAttachment &attachment : attachments) {
        // A new folder for each attachment lets two with the same file name both keep it.
        const QString folder
            = privateFolder + QStringLiteral("/support-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
        // The name comes from our own provider, but a separator must never lead it out of its folder.
        const QString fileName = QFileInfo(attachment.fileName).fileName();
        // "a/log.txt" is reduced to "log.txt", while "logs/" leaves nothing and is skipped before
        // a folder is made for it.
        if (fileName.isEmpty() || !QDir().mkpath(folder))
            continue;
        QFile file(folder + QLatin1Char('/') + fileName);
        // The flush brings out write errors that buffering would hide until the file is closed, so
        // a path is listed only after its bytes were handed to the system.
        if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly, QFileDevice::ReadOwner | QFileDevice::WriteOwner)
            && file.write(attachment.data) == attachment.data.size() && file.flush()) {
            paths << file.fileName();
        } else {
            file.close();
            QDir(folder).removeRecursively();
        }
    }
    return paths;
}

void SupportMailClient::compose(const QString &address, const SupportPreparedMessage &message,
                                const std::function<void(bool, const QString &)> &finished)
{
    const QString program = QStandardPaths::findExecutable(MailProgram);
    if (program.isEmpty()) {
        finished(false, QStringLiteral("No mail program is set up (%1 was not found).").arg(MailProgram));
        return;
    }
    const QStringList attachmentPaths = writeAttachmentFiles(message.attachments);
    // The process has no parent; whichever of the two handlers below ends the run also deletes it.
    auto *process = new QProcess;
    process->setProgram(program);
    process->setArguments(mailCommandArguments(address, message.subject, message.body, attachmentPaths));
    process->setProcessChannelMode(QProcess::ForwardedChannels);
    QObject::connect(process, &QProcess::finished, process,
                     [process, attachmentPaths, finished](int exitCode, QProcess::ExitStatus status) {
                         const bool sent = status == QProcess::NormalExit && exitCode == 0;
                         if (!sent)
                             supportMailRemoveAttachmentFolders(attachmentPaths);
                         finished(sent,
                                  sent ? QString()
                                       : QStringLiteral("The mail program could not take the message (%1 "
                                                        "ended with status %2).")
                                             .arg(MailProgram)
                                             .arg(exitCode));
                         // The process is still emitting its signal here, so it is deleted later,
                         // from the event loop.
                         process->deleteLater();
                     });
    QObject::connect(
        process, &QProcess::errorOccurred, process, [process, attachmentPaths, finished](QProcess::ProcessError error) {
            // A crash is reported here and then through finished as well, whereas a failed start
            // never reaches finished. Handling that one error alone makes the callback run once in
            // either case.
            if (error != QProcess::FailedToStart)
                return;
            supportMailRemoveAttachmentFolders(attachmentPaths);
            finished(false, QStringLiteral("The mail program could not be started: %1").arg(process->errorString()));
            process->deleteLater();
        });
    // Started after both connections are made, since a failure to start may be reported during
    // this call.
    process->start();
}

bool SupportMailClient::saveFile(const QString &path, const QByteArray &data, QString *errorMessage,
                                 const std::function<bool(QIODevice &, const QByteArray &)> &writer)
{
    QSaveFile file(path);
    // A failed open, a short write and a writer returning false all end in the same branch below,
    // and the target file is not replaced.
    bool written = file.open(QIODevice::WriteOnly);
    if (written)
        written = writer ? writer(file, data) : file.write(data) == data.size();
    if (!written) {
        // Read before cancelWriting, which sets an error text of its own.
        const QString reason = file.errorString();
        file.cancelWriting();
        if (errorMessage)
            *errorMessage = QStringLiteral("“%1” could not be saved: %2").arg(QFileInfo(path).fileName(), reason);
        return false;
    }
    // The rename into place happens here, so the save can still fail after each byte was written.
    if (!file.commit()) {
        if (errorMessage)
            *errorMessage
                = QStringLiteral("“%1” could not be saved: %2").arg(QFileInfo(path).fileName(), file.errorString());
        return false;
    }
    return true;
}

void SupportMailClient::copyToClipboard(const QString &text)
{
    if (QClipboard *clipboard = QGuiApplication::clipboard())
        clipboard->setText(text);
}
