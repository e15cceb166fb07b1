#include "TSChangesetItem.h"

#include "TSDocument.h"
#include "TSResource.h"

#include <algorithm>

// The item ranks below the documents that hold it; asking a document about
// its files is theirs to answer, so this one question of the item lives here.
bool TSChangesetItem::isChangesetItemModified(const TSChangesetItem &item, const TSDocument &document)
{
    return std::ranges::any_of(item.resources(), [&document](const std::shared_ptr<TSResource> &resource) {
        return resource && document.isDocumentEditedForResource(*resource);
    });
}
