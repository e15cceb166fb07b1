#pragma once

#include "TSCLIApplicationLocator.h"
#include "TSCLIInvocationSender.h"
#include "TSChangesetCoordinator.h"
#include "TSDistributedNotificationWaiter.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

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
    static constexpr double TabCloseWaitDuration = TSDistributedNotificationWaiter::UnlimitedDuration;

    TSCLIConnectedInvocationSender(TSCLIApplicationLocator locator, std::string closedChangesetsFilePath = {});

    Outcome sendUncoordinatedDocumentInvocation(const TSCLIRequest &invocation) override;
    Outcome sendCoordinatedDocumentInvocation(const TSCLIRequest &invocation,
                                              const std::shared_ptr<TSCLIProcessInformation> &callingProcess) override;
    Outcome markChangesetWithUUIDAsClosed(const std::string &identifier) override;
    std::optional<Application> locateApplication() override;

private:
    struct SentInvocation
    {
        std::unique_ptr<TSCLIApplicationConnection> connection;
        std::int32_t processID = 0;
        std::optional<std::string> GUID;
    };

    SentInvocation sendDocumentInvocation(const TSCLIRequest &invocation, Outcome &outcome);
    static void wait(bool shouldWait, SentInvocation &sent, Outcome &outcome, bool *mergeResolved);
    static void waitForFilesRead(const TSCLIRequest &invocation, SentInvocation &sent, Outcome &outcome);
    TSChangesetCoordinator coordinator() const;

    TSCLIApplicationLocator m_locator;
    std::string m_closedChangesetsFilePath;
};
