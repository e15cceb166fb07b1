#pragma once

#include <memory>

class TSResource;
class TSScopeLoadingViewController;

// What a scope host asks the document view that contains it: whether the
// file of a resource that was deleted on disk leaves the host's file list.
// A document view that does not adopt this keeps such files. Main thread.
class TSScopeLoadingViewControllerDelegate
{
public:
    virtual ~TSScopeLoadingViewControllerDelegate() = default;

    virtual bool scopeLoadingViewControllerShouldRemoveDeletedResource(TSScopeLoadingViewController &host,
                                                                       const std::shared_ptr<TSResource> &resource)
        = 0;
};
