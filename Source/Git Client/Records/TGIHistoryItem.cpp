#include "TGIHistoryItem.h"

#include "TGIRecordCoding.h"

using namespace TGIRecordCoding;

static const QLatin1String kRelativePath("relativePath");
static const QLatin1String kRelativePathBeforeRename("relativePathBeforeRename");
static const QLatin1String kCommitInformation("commitInformation");
static const QLatin1String kChangeType("changeType");

QCborMap TGIHistoryItem::toCbor() const
{
    QCborMap map;
    insertString(map, kRelativePath, relativePath);
    insertString(map, kRelativePathBeforeRename, relativePathBeforeRename);
    map.insert(kCommitInformation, commitInformation.toCbor());
    map.insert(kChangeType, changeType);
    return map;
}

TGIHistoryItem TGIHistoryItem::fromCbor(const QCborMap &map)
{
    TGIHistoryItem item;
    item.relativePath = string(map, kRelativePath);
    item.relativePathBeforeRename = string(map, kRelativePathBeforeRename);
    item.commitInformation = TGICommitInformation::fromCbor(map.value(kCommitInformation).toMap());
    item.changeType = map.value(kChangeType).toInteger(0);
    return item;
}
