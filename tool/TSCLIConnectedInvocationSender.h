#pragma once

#include "TSCLIApplicationLocator.h"
#include "TSCLIInvocationSender.h"

#include <memory>

class TSCLIApplicationConnection;

// The tool's sender: each request connects to the application (launching it
// when needed), sends the invocation and, when asked, waits on the same
// connection for its tab to close; a merge reports resolved only when the
// application said so for that merge's document. Changeset items go through
// the closed-changesets list first. The main thread.
class TSCLIConnectedInvocationSender final : public TSCLIInvocationSender
{
public:
    // Ten thousand days: in effect no limit.
    static constexpr double TabCloseWaitDuration = 864000000.0;

    TSCLIConnectedInvocationSender(TSCLIApplicationLocator locator, QString closedChangesetsFilePath = {});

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
    TSCLIApplicationLocator m_locator;
    QString m_closedChangesetsFilePath;
};
