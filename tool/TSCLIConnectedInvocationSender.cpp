#include "TSCLIConnectedInvocationSender.h"

#include "TSCLIApplicationConnection.h"
#include "TSCLIProxyProtocol.h"
#include "TSCLISerializedFile.h"
#include "TSChangesetCoordinator.h"
#include "TSChangesetIdentifier.h"
#include "TSDistributedNotificationWaiter.h"
#include "TSLDebugLog.h"

#include <QFileInfo>

namespace Protocol = TSCLIProxyProtocol;

TSCLIConnectedInvocationSender::TSCLIConnectedInvocationSender(TSCLIApplicationLocator locator, QString closedChangesetsFilePath)
    : m_locator(std::move(locator)), m_closedChangesetsFilePath(std::move(closedChangesetsFilePath))
{
}

TSCLIConnectedInvocationSender::SentInvocation
TSCLIConnectedInvocationSender::sendDocumentInvocation(const TSCLISerializedDiffInvocation &invocation, Outcome &outcome)
{
    SentInvocation sent;
    sent.connection = m_locator.createProxyForTessellarium(&outcome.error);
    if (!sent.connection) {
        TSLDebugLog(QStringLiteral("Could not create proxy"));
        outcome.exitCode = 1;
        return sent;
    }
    // Events for this connection are kept from here on, so a tab that closes
    // before the identifier comes back is not missed. The application's
    // greeting named its process: asking again would cost every call a round trip.
    sent.processID = sent.connection->applicationProcessID();
    QString refusal;
    sent.GUID = sent.connection->GUIDForDocumentWithTSDiffInvocation(invocation, &refusal);
    if (!refusal.isEmpty()) {
        outcome.error = TSCLIError(QStringLiteral("tsdiff: %1").arg(refusal));
        outcome.exitCode = 1;
    }
    return sent;
}

void TSCLIConnectedInvocationSender::wait(bool shouldWait, SentInvocation &sent, Outcome &outcome, bool *mergeResolved)
{
    if (!shouldWait || !sent.connection)
        return;
    TSDistributedNotificationWaiter waiter(*sent.connection, TabCloseWaitDuration, sent.processID,
                                           {Protocol::CloseTabNotification}, sent.GUID);
    // Without an identifier no event can be told apart from another
    // document's, so none counts: an unresolved merge must never pass for resolved.
    QStringList filesNotShown;
    waiter.setEventObserver([&sent, mergeResolved, &filesNotShown](const TSCLIApplicationConnection::Event &event) {
        if (!sent.GUID || event.object != *sent.GUID)
            return;
        if (event.name == Protocol::FileNotShownNotification)
            filesNotShown.append(QStringLiteral("tsdiff: %1").arg(event.error));
        else if (mergeResolved && event.name == Protocol::MergeFinishedByResolvingNotification)
            *mergeResolved = true;
        else if (mergeResolved && event.name == Protocol::MergeFinishedWithoutResolvingNotification)
            *mergeResolved = false;
    });
    if (!waiter.runRunLoopUntilNotificationsReceived()) {
        outcome.error = TSCLIError(*waiter.cancelReason());
        outcome.exitCode = 1;
    } else if (!filesNotShown.isEmpty()) {
        // The window stayed until it was closed, as for any waiting tool; the
        // caller then hears that it did not show every file.
        outcome.error = TSCLIError(filesNotShown.join(QLatin1Char('\n')));
        outcome.exitCode = 1;
    }
}

TSCLIConnectedInvocationSender::FilesRead TSCLIConnectedInvocationSender::waitUntilFilesRead(
    TSCLIApplicationConnection &connection, qint32 processID, const QString &documentGUID)
{
    FilesRead read;
    TSDistributedNotificationWaiter waiter(connection, TabCloseWaitDuration, processID,
                                           {Protocol::FilesReadNotification, Protocol::CloseTabNotification}, documentGUID);
    waiter.setEventObserver([&read, &documentGUID](const TSCLIApplicationConnection::Event &event) {
        if (event.name == Protocol::FileNotShownNotification && event.object == documentGUID)
            read.filesNotShown.append(event.error);
    });
    if (!waiter.runRunLoopUntilNotificationsReceived())
        read.cancelReason = waiter.cancelReason();
    return read;
}

void TSCLIConnectedInvocationSender::waitForFilesRead(const TSCLISerializedDiffInvocation &invocation, SentInvocation &sent,
                                                      Outcome &outcome)
{
    if (invocation.waitForTabClose() || invocation.isMerge() || !sent.connection || !sent.GUID || !invocation.fileList())
        return;
    // A folder comparison shows its window at once and reads for as long as
    // the folders take: only files are waited for.
    for (const TSCLISerializedFile &file : invocation.fileList()->files()) {
        if (file.filePath() && QFileInfo(*file.filePath()).isDir())
            return;
    }
    const FilesRead read = waitUntilFilesRead(*sent.connection, sent.processID, *sent.GUID);
    if (read.cancelReason) {
        outcome.error = TSCLIError(*read.cancelReason);
        outcome.exitCode = 1;
    } else if (!read.filesNotShown.isEmpty()) {
        outcome.error = TSCLIError(QStringLiteral("tsdiff: ") + read.filesNotShown.join(QStringLiteral("\ntsdiff: ")));
        outcome.exitCode = 1;
    }
}

TSCLIInvocationSender::Outcome TSCLIConnectedInvocationSender::sendUncoordinatedDocumentInvocation(const TSCLISerializedDiffInvocation &invocation)
{
    Outcome outcome;
    SentInvocation sent = sendDocumentInvocation(invocation, outcome);
    if (outcome.error)
        return outcome;
    waitForFilesRead(invocation, sent, outcome);
    bool mergeResolved = false;
    wait(invocation.waitForTabClose(), sent, outcome, invocation.isMerge() ? &mergeResolved : nullptr);
    if (invocation.isMerge() && !mergeResolved)
        outcome.exitCode = 1;
    return outcome;
}

TSCLIInvocationSender::Outcome TSCLIConnectedInvocationSender::sendCoordinatedDocumentInvocation(
    const TSCLISerializedDiffInvocation &invocation, const std::shared_ptr<VLProcessInformation> &callingProcess)
{
    std::optional<QString> identifier;
    if (const auto &partial = invocation.partialChangeset())
        identifier = partial->UUID() ? partial->UUID() : partial->UUIDForProcess();
    else if (const auto &summary = invocation.changesetSummary())
        identifier = summary->UUIDForProcess();
    else
        identifier = TSChangesetIdentifier::identifierForProcess(callingProcess);

    Outcome outcome;
    SentInvocation sent;
    TSChangesetCoordinator coordinator = m_closedChangesetsFilePath.isEmpty()
        ? TSChangesetCoordinator()
        : TSChangesetCoordinator(m_closedChangesetsFilePath);
    const bool ran = coordinator.coordinateSendingChangesetForIdentifier(
        identifier, [&] { sent = sendDocumentInvocation(invocation, outcome); });
    if (!ran) {
        outcome.exitCode = 1;
        return outcome;
    }
    if (!outcome.error)
        wait(invocation.waitForTabClose(), sent, outcome, nullptr);
    return outcome;
}

TSCLIInvocationSender::Outcome TSCLIConnectedInvocationSender::markChangesetWithUUIDAsClosed(const QString &identifier)
{
    Outcome outcome;
    TSChangesetCoordinator coordinator = m_closedChangesetsFilePath.isEmpty()
        ? TSChangesetCoordinator()
        : TSChangesetCoordinator(m_closedChangesetsFilePath);
    coordinator.coordinateRemovingChangesetForIdentifier(identifier, [&] {
        auto connection = m_locator.createProxyForTessellarium(&outcome.error);
        if (connection)
            connection->markChangesetWithUUIDAsClosed(identifier);
        else
            outcome.exitCode = 1;
    });
    return outcome;
}

std::optional<TSCLIInvocationSender::Application> TSCLIConnectedInvocationSender::locateApplication()
{
    QString failure;
    if (const auto running = TSCLIApplicationConnection::connectToServer(m_locator.socketPath(), &failure)) {
        const QString path = QFileInfo(QStringLiteral("/proc/%1/exe").arg(running->applicationProcessID())).symLinkTarget();
        return Application {path, QString(), QString::number(running->bundleVersion())};
    }
    const auto path = m_locator.locateApplicationBundlePath();
    if (!path)
        return std::nullopt;
    return Application {*path, QString(), QString()};
}
