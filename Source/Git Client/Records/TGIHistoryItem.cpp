/*
 * Codes one changed file as a CBOR map that holds the commit's own map as a nested value. The
 * commit part is left to TGICommitInformation in each direction, so its layout can change without
 * touching this code. As there, the writer serves toCbor too, and the map and stream readers have
 * to be kept in step.
 */
#include "TGIHistoryItem.h"

#include "TGIRecordCoding.h"

using namespace TGIRecordCoding;

static const QLatin1String kRelativePath("relativePath");
static const QLatin1String kRelativePathBeforeRename("relativePathBeforeRename");
static const QLatin1String kCommitInformation("commitInformation");
static const QLatin1String kChangeType("changeType");

void TGIHistoryItem::writeCbor(TGICborWriter &writer) const
{
    writer.startMap();
    writeString(writer, kRelativePath, relativePath);
    writeString(writer, kRelativePathBeforeRename, relativePathBeforeRename);
    writer.append(kCommitInformation);
    // Writes a complete map, start to end marker, which counts as the single value of the key
    // before it.
    commitInformation.writeCbor(writer);
    writer.append(kChangeType);
    writer.append(changeType);
    writer.endMap();
}

QCborMap TGIHistoryItem::toCbor() const
{
    return mapWrittenBy([this](TGICborWriter &writer) { writeCbor(writer); });
}

TGIHistoryItem TGIHistoryItem::fromCbor(const QCborMap &map)
{
    TGIHistoryItem item;
    item.relativePath = string(map, kRelativePath);
    item.relativePathBeforeRename = string(map, kRelativePathBeforeRename);
    // A missing commit gives an empty map and so a commit with all fields absent.
    item.commitInformation = TGICommitInformation::fromCbor(map.value(kCommitInformation).toMap());
    // An absent change type reads as 0, unchanged, and not as NoChangeRecorded, which travels as
    // an explicit -1.
    item.changeType = map.value(kChangeType).toInteger(0);
    return item;
}

TGIHistoryItem TGIHistoryItem::readCbor(QCborStreamReader &reader)
{
    TGIHistoryItem item;
    readMap(reader, [&item](QLatin1String key, QCborStreamReader &value) {
        if (key == kRelativePath)
            item.relativePath = readText(value);
        else if (key == kRelativePathBeforeRename)
            item.relativePathBeforeRename = readText(value);
        else if (key == kCommitInformation)
            item.commitInformation = TGICommitInformation::readCbor(value);
        else if (key == kChangeType)
            item.changeType = readInteger(value).value_or(0);
        else
            value.next();
    });
    return item;
}
