#pragma once

#include "TSCLIError.h"
#include "TSCLIRequest.h"

#include <string>

#include <memory>
#include <optional>

class TSCLIProcessInformation;

// Where the interpreter hands its finished requests: the connection to the
// application (locating and launching it, sending, waiting for the tab or the
// merge) implements it. The interpreter calls it only when no error is set
// and on the main thread.
class TSCLIInvocationSender
{
public:
    struct Outcome
    {
        // The failure that ends the run, reported with the short usage.
        std::optional<TSCLIError> error;
        // Nonzero for a request skipped because its changeset is closed, and for
        // a merge not reported resolved (every merge sent without waiting).
        int exitCode = 0;
    };

    struct Application
    {
        std::string path;
        std::string shortVersion;
        std::string version;
    };

    virtual ~TSCLIInvocationSender() = default;

    // Diff, changeset and merge requests.
    virtual Outcome sendUncoordinatedDocumentInvocation(const TSCLIRequest &invocation) = 0;
    // Partial changesets and changeset summaries: sent only while their
    // changeset is not listed as closed. The calling process names the
    // changeset when the request carries no identifier of its own.
    virtual Outcome sendCoordinatedDocumentInvocation(const TSCLIRequest &invocation,
                                                      const std::shared_ptr<TSCLIProcessInformation> &callingProcess)
        = 0;
    // Records the changeset ("UUID:" form) as closed and tells the application.
    virtual Outcome markChangesetWithUUIDAsClosed(const std::string &identifier) = 0;
    // The application the tool would use, for the debug version text; when
    // there is none, the reasons have been written to standard error.
    virtual std::optional<Application> locateApplication() = 0;
};
