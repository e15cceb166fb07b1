#pragma once

#include "TSChangesetSource.h"

#include <memory>

class VLProcessInformation;

// The source of a changeset that the command-line tool fills a file at a
// time: it names the git run and the calling process and produces nothing
// itself. Immutable; main thread.
class TSDifftoolChangesetSource : public TSChangesetSource
{
public:
    TSDifftoolChangesetSource(TGCDifftoolConfiguration::Pointer configuration,
                              std::shared_ptr<VLProcessInformation> processInfo)
        : m_configuration(std::move(configuration))
        , m_processInfo(std::move(processInfo))
    {
    }

    bool isLive() const override { return false; }
    TGCDifftoolConfiguration::Pointer configuration() const override { return m_configuration; }
    const std::shared_ptr<VLProcessInformation> &processInfo() const { return m_processInfo; }
    void startProducingInto(const std::shared_ptr<TSChangesetModel> &) override { }
    void stop() override { }

private:
    TGCDifftoolConfiguration::Pointer m_configuration;
    std::shared_ptr<VLProcessInformation> m_processInfo;
};
