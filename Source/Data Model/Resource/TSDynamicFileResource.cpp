/*
 * Ties a dynamic resource to its file: the factory wraps the given URL, and the destructor has the
 * shared manager forget the resource and delete the file.
 */
#include "TSDynamicFileResource.h"

#include "TSDynamicFileManager.h"

std::shared_ptr<TSDynamicFileResource>
TSDynamicFileResource::dynamicResourceWithURL(const QUrl &url, TSOriginValue origin, const QString &displayNameValue)
{
    return initialised(std::shared_ptr<TSDynamicFileResource>(new TSDynamicFileResource), url, true, origin,
                       displayNameValue);
}

TSDynamicFileResource::~TSDynamicFileResource()
{
    TSDynamicFileManager::sharedManager().finalizeDynamicResource(this);
}
