#pragma once

#include "TSCLIApplicationLocator.h"
#include "TSCLIInvocationSender.h"

#include <QStringList>

#include <memory>
#include <optional>

class TSCLIApplicationConnection;

// The tool's sender: each request connects to the application (launching it
// when needed), sends the invocation and, when asked, waits on the same
// connection for its tab to close; a merge reports resolved only when the
// application said so for that merge's document. A comparison of files that
// is not waited on ends once its files are read, with a failure when one of
// them could not be shown. Changeset items go through
// the closed-changesets list first. The main thread.
class TSCLIConnectedInvocationSender final : public TSCLIInvocationSender
{
public:
    // Ten thousand days: in effect no limit.
    static constexpr double TabCloseWaitDuration = 864000000.0;

    TSCLIConnectedInvocationSender(TSCLIApplicationLocator locator, QString closedChangesetsFilePath = {});

    // What a caller that handed files over without waiting for the window
    // hears once the application has read them: the application's reason
    // for each file it could not show, in its order, or why the wait ended
    // first (the application ended). A document closed before its files
    // were read ends the wait too.
    struct FilesRead
    {
        QStringList filesNotShown;
        std::optional<QString> cancelReason;
    };
    static FilesRead waitUntilFilesRead(TSCLIApplicationConnection &connection, qint32 processID, const QString &documentGUID);

    Outcome sendUncoordinatedDocumentInvocation(const TSCLISerializedDiffInvocation &invocation) override;
    Outcome sendCoordinatedDocumentInvocation(const TSCLISerializedDiffInvocation &invocation,
                                              const std::shared_ptr<VLProcessInformation> &callingProcess) override;
    Outcome markChangesetWithUUIDAsClosed(const QString &identifier) override;
    std::optional<Application> locateApplication() override;

private:
    struct SentInvocation
    {
        std::unique_ptr<TSCLIApplicationConnection> connection;
        qint32 processID = 0;
        std::optional<QString> GUID;
    };

    SentInvocation sendDocumentInvocation(const TSCLISerializedDiffInvocation &invocation, Outcome &outcome);
    static void wait(bool shouldWait, SentInvocation &sent, Outcome &outcome, bool *mergeResolved);
    static void waitForFilesRead(const TSCLISerializedDiffInvocation &invocation, SentInvocation &sent, Outcome &outcome);
    TSCLIApplicationLocator m_locator;
    QString m_closedChangesetsFilePath;
};
