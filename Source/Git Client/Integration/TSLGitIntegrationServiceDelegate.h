#pragma once

class TSLGitIntegrationService;

// Told when a Git service connection closed, by its client's close or
// because the service went away. Called on the connection's reply thread or
// on the thread that closed it.
class TSLGitIntegrationServiceDelegate
{
public:
    virtual ~TSLGitIntegrationServiceDelegate() = default;
    virtual void gitIntegrationServiceDidCloseConnection(TSLGitIntegrationService *service) = 0;
};
