#pragma once

#include "TGCDifftoolConfiguration.h"

#include <memory>

class TSChangesetModel;

// Where a changeset document's items come from: a source that produces them
// itself (the live working copy) or one that only names the git run the
// command-line tool fills file by file. Held by its document; main thread.
class TSChangesetSource
{
public:
    virtual ~TSChangesetSource() = default;

    virtual bool isLive() const = 0;
    // The git run that made the changeset; none for a live source.
    virtual TGCDifftoolConfiguration::Pointer configuration() const = 0;
    virtual void startProducingInto(const std::shared_ptr<TSChangesetModel> &model) = 0;
    virtual void stop() = 0;
};
