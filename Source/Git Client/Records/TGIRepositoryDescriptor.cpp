/*
 * Codes a repository's description as a CBOR map. Unlike a decoder that leaves gaps for its users
 * to check, fromCbor refuses a map without an identifier, common URL or display name, while toCbor
 * simply omits what is absent; an incomplete descriptor can thus be written but not read back.
 */
#include "TGIRepositoryDescriptor.h"

#include "TGIRecordCoding.h"

using namespace TGIRecordCoding;

static const QLatin1String kRepositoryID("repositoryID");
static const QLatin1String kCommonURL("commonURL");
static const QLatin1String kBare("bare");
static const QLatin1String kDisplayName("displayName");

QCborMap TGIRepositoryDescriptor::toCbor() const
{
    QCborMap map;
    insertString(map, kRepositoryID, repositoryID);
    insertURL(map, kCommonURL, commonURL);
    map.insert(kBare, bare);
    insertString(map, kDisplayName, displayName);
    return map;
}

std::optional<TGIRepositoryDescriptor> TGIRepositoryDescriptor::fromCbor(const QCborMap &map)
{
    TGIRepositoryDescriptor descriptor;
    descriptor.repositoryID = string(map, kRepositoryID);
    descriptor.commonURL = url(map, kCommonURL);
    // A missing flag means not bare and does not make the map invalid.
    descriptor.bare = map.value(kBare).toBool(false);
    descriptor.displayName = string(map, kDisplayName);
    if (descriptor.repositoryID.isNull() || descriptor.commonURL.isEmpty() || descriptor.displayName.isNull())
        return std::nullopt;
    return descriptor;
}
