/*
 * Sends a request to the application and, where the request calls for it, blocks until the tab is
 * closed or the files are read. sendDocumentInvocation opens the connection and returns it with
 * the process ID and document identifier, which the two waiting steps use to pick out their own
 * events. Changesets are sent from inside a coordinator callback, other documents directly.
 * Failures are gathered in an Outcome as an error text, an exit code of 1, or both.
 */
#include "TSCLIConnectedInvocationSender.h"

#include "TSCLIApplicationConnection.h"
#include "TSCLIClientProtocol.h"
#include "TSChangesetIdentifier.h"
#include "TSLDebugLog.h"

#include <climits>

#include <sys/stat.h>
#include <unistd.h>

namespace Protocol = TSCLIClientProtocol;

TSCLIConnectedInvocationSender::TSCLIConnectedInvocationSender(TSCLIApplicationLocator locator,
                                                               std::string closedChangesetsFilePath)
    : m_locator(std::move(locator))
    , m_closedChangesetsFilePath(std::move(closedChangesetsFilePath))
{
}

TSChangesetCoordinator TSCLIConnectedInvocationSender::coordinator() const
{
    return m_closedChangesetsFilePath.empty() ? TSChangesetCoordinator()
                                              : TSChangesetCoordinator(m_closedChangesetsFilePath);
}

TSCLIConnectedInvocationSender::SentInvocation
TSCLIConnectedInvocationSender::sendDocumentInvocation(const TSCLIRequest &invocation, Outcome &outcome)
{
    SentInvocation sent;
    sent.connection = m_locator.createProxyForTessellarium(&outcome.error);
    if (!sent.connection) {
        TSLDebugLog("Could not create proxy");
        outcome.exitCode = 1;
        return sent;
    }
    // Events for this connection are kept from here on, so a tab that closes
    // before the identifier comes back is not missed. The application's
    // greeting named its process: asking again would cost every call a round trip.
    sent.processID = sent.connection->applicationProcessID();
    // A refusal is kept apart from a missing identifier. A non-empty text becomes the error; a
    // missing identifier alone is no failure here, and wait then ignores the document events.
    std::string refusal;
    sent.GUID = sent.connection->GUIDForDocumentWithTSDiffInvocation(invocation.toCbor(), &refusal);
    if (!refusal.empty()) {
        outcome.error = TSCLIError("tsdiff: " + refusal);
        outcome.exitCode = 1;
    }
    return sent;
}

// Returns at once, leaving the outcome alone, when no wait is wanted or there is no connection.
// mergeResolved is null for callers that have no merge result to learn.
void TSCLIConnectedInvocationSender::wait(bool shouldWait, SentInvocation &sent, Outcome &outcome, bool *mergeResolved)
{
    if (!shouldWait || !sent.connection)
        return;
    TSDistributedNotificationWaiter waiter(*sent.connection, TabCloseWaitDuration, sent.processID,
                                           {Protocol::CloseTabNotification}, sent.GUID);
    // Without an identifier no event can be told apart from another
    // document's, so none counts: an unresolved merge must never pass for resolved.
    std::string filesNotShown;
    waiter.setEventObserver([&sent, mergeResolved, &filesNotShown](const TSCLIApplicationConnection::Event &event) {
        if (!sent.GUID || event.object != *sent.GUID)
            return;
        // Several reports end up on lines of their own: reasons "a" and "b" give "tsdiff: a", a
        // line break and "tsdiff: b".
        if (event.name == Protocol::FileNotShownNotification)
            filesNotShown += (filesNotShown.empty() ? "" : "\n") + ("tsdiff: " + event.error);
        else if (mergeResolved && event.name == Protocol::MergeFinishedByResolvingNotification)
            *mergeResolved = true;
        else if (mergeResolved && event.name == Protocol::MergeFinishedWithoutResolvingNotification)
            *mergeResolved = false;
    });
    // False means the wait ended without the notification; the reason is read without a check, so
    // the waiter has to supply one in that case.
    if (!waiter.runRunLoopUntilNotificationsReceived()) {
        outcome.error = TSCLIError(*waiter.cancelReason());
        outcome.exitCode = 1;
    } else if (!filesNotShown.empty()) {
        // The window stayed until it was closed, as for any waiting tool; the
        // caller then hears that it did not show every file.
        outcome.error = TSCLIError(filesNotShown);
        outcome.exitCode = 1;
    }
}

// The shorter wait, for plain file comparisons that do not wait for the tab. Requests without a
// file list or without an identifier return at once, as there is nothing to match the reading
// against.
void TSCLIConnectedInvocationSender::waitForFilesRead(const TSCLIRequest &invocation, SentInvocation &sent,
                                                      Outcome &outcome)
{
    if (invocation.waitForTabClose || invocation.isMerge() || !sent.connection || !sent.GUID || !invocation.fileList)
        return;
    // A folder comparison shows its window at once and reads for as long as
    // the folders take: only files are waited for.
    for (const TSCLIRequestFile &file : invocation.fileList->files) {
        // stat follows symbolic links, so a link to a folder counts as a folder. A path that
        // cannot be examined does not, and the wait goes ahead.
        struct stat status;
        if (file.filePath && ::stat(file.filePath->c_str(), &status) == 0 && S_ISDIR(status.st_mode))
            return;
    }
    // A cancelled wait is reported ahead of any files not shown.
    const auto read = TSDistributedNotificationWaiter::waitUntilFilesRead(*sent.connection, sent.processID, *sent.GUID);
    if (read.cancelReason) {
        outcome.error = TSCLIError(*read.cancelReason);
        outcome.exitCode = 1;
    } else if (!read.filesNotShown.empty()) {
        std::string text;
        for (const std::string &reason : read.filesNotShown)
            text += (text.empty() ? "" : "\n") + ("tsdiff: " + reason);
        outcome.error = TSCLIError(text);
        outcome.exitCode = 1;
    }
}

TSCLIInvocationSender::Outcome
TSCLIConnectedInvocationSender::sendUncoordinatedDocumentInvocation(const TSCLIRequest &invocation)
{
    Outcome outcome;
    SentInvocation sent = sendDocumentInvocation(invocation, outcome);
    // After a refusal sent.connection is still set, so without this return the steps below could
    // wait for a document that was turned down.
    if (outcome.error)
        return outcome;
    // At most one of the two waits blocks: this one returns when waitForTabClose is set, the next
    // one when it is not.
    waitForFilesRead(invocation, sent, outcome);
    // Starts as unresolved, so a merge exits with 1 unless its resolving event arrived. That is a
    // result rather than an error, so no text is set for it.
    bool mergeResolved = false;
    wait(invocation.waitForTabClose, sent, outcome, invocation.isMerge() ? &mergeResolved : nullptr);
    if (invocation.isMerge() && !mergeResolved)
        outcome.exitCode = 1;
    return outcome;
}

TSCLIInvocationSender::Outcome TSCLIConnectedInvocationSender::sendCoordinatedDocumentInvocation(
    const TSCLIRequest &invocation, const std::shared_ptr<TSCLIProcessInformation> &callingProcess)
{
    // An explicit UUID wins over the one derived for the process, and both win over an identifier
    // worked out from the calling process.
    std::optional<std::string> identifier;
    if (const auto &partial = invocation.partialChangeset)
        identifier = partial->UUID ? partial->UUID : partial->UUIDForProcess;
    else if (const auto &summary = invocation.changesetSummary)
        identifier = summary->UUIDForProcess;
    else
        identifier = TSChangesetIdentifier::identifierForProcess(callingProcess.get());

    Outcome outcome;
    // Declared outside the callback so that the connection is still there for the wait, which
    // starts after the coordinator has returned. Waiting inside the callback would hold up the
    // coordinator for as long as the tab stays open.
    SentInvocation sent;
    const bool ran = coordinator().coordinateSendingChangesetForIdentifier(
        identifier, [&] { sent = sendDocumentInvocation(invocation, outcome); });
    if (!ran) {
        outcome.exitCode = 1;
        return outcome;
    }
    if (!outcome.error)
        wait(invocation.waitForTabClose, sent, outcome, nullptr);
    return outcome;
}

TSCLIInvocationSender::Outcome
TSCLIConnectedInvocationSender::markChangesetWithUUIDAsClosed(const std::string &identifier)
{
    Outcome outcome;
    // Uses the same coordinator setup as sending does. The connection is opened inside the
    // callback and lasts no longer than it.
    coordinator().coordinateRemovingChangesetForIdentifier(identifier, [&] {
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
    // A running application is asked first, since it can report its own version. The failure text
    // is dropped: not being able to connect just leads to the search for an installed one.
    std::string failure;
    if (const auto running = TSCLIApplicationConnection::connectToServer(m_locator.socketPath(), &failure)) {
        char path[PATH_MAX];
        // readlink adds no terminating null, so the string is built from the returned length. If
        // it fails, the path stays empty but the version is still reported.
        const ssize_t length = ::readlink(("/proc/" + std::to_string(running->applicationProcessID()) + "/exe").c_str(),
                                          path, sizeof path);
        return Application{length > 0 ? std::string(path, size_t(length)) : std::string(), std::string(),
                           std::to_string(running->bundleVersion())};
    }
    const auto path = m_locator.locateApplicationBundlePath();
    if (!path)
        return std::nullopt;
    // The version is left empty because there is no running process to ask.
    return Application{*path, std::string(), std::string()};
}
