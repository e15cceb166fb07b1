/*
 * Packs one request into a CBOR map and rebuilds it on the other side. Each of the five payloads
 * has its own key and goes through the record helpers, with the facts about the caller beside them
 * in the same map. One field that fails to decode makes fromCbor() refuse the whole request.
 * Keeping to a single payload is up to the code that fills the invocation.
 */
#include "TSCLISerializedDiffInvocation.h"

#include "TSCLISerializedObject.h"

using namespace TSCLISerializedObject;

// These strings are part of the wire format: a changed spelling breaks the exchange with a peer
// built with the old one.
static const QString kChangesetKey = QStringLiteral("changeset");
static const QString kPartialChangesetKey = QStringLiteral("partialChangeset");
static const QString kChangesetSummaryKey = QStringLiteral("changesetSummary");
static const QString kMergeKey = QStringLiteral("merge");
static const QString kWaitForTabCloseKey = QStringLiteral("waitForTabClose");
static const QString kForceStaticKey = QStringLiteral("forceStatic");
static const QString kParentPIDKey = QStringLiteral("parentPID");
static const QString kParentProcessNameKey = QStringLiteral("parentProcessName");

QStringList TSCLISerializedDiffInvocation::keysForCoding()
{
    return {TSCLISerializedObject::FileListKey,
            kChangesetKey,
            kPartialChangesetKey,
            kChangesetSummaryKey,
            kMergeKey,
            kWaitForTabCloseKey,
            kForceStaticKey,
            kParentPIDKey,
            kParentProcessNameKey};
}

QCborValue TSCLISerializedDiffInvocation::toCbor() const
{
    QCborMap map = archive(ClassName);
    encodeRecord(map, TSCLISerializedObject::FileListKey, m_fileList);
    encodeRecord(map, kChangesetKey, m_changeset);
    encodeRecord(map, kPartialChangesetKey, m_partialChangeset);
    encodeRecord(map, kChangesetSummaryKey, m_changesetSummary);
    encodeRecord(map, kMergeKey, m_merge);
    // A plain bool, so the key is written for false too; the parent's identifier is likewise
    // written when it is 0.
    map.insert(kWaitForTabCloseKey, m_waitForTabClose);
    encode(map, kForceStaticKey, m_forceStatic);
    map.insert(kParentPIDKey, m_parentPID);
    encode(map, kParentProcessNameKey, m_parentProcessName);
    return map;
}

std::optional<TSCLISerializedDiffInvocation> TSCLISerializedDiffInvocation::fromCbor(const QCborValue &value)
{
    const auto map = unarchive(value, ClassName);
    TSCLISerializedDiffInvocation invocation;
    // The matching members are plain values, so these optionals keep "decoded, but no value" apart
    // from a decoding failure.
    std::optional<bool> wait;
    std::optional<qint64> pid;
    if (!map || !decodeRecord(*map, TSCLISerializedObject::FileListKey, invocation.m_fileList)
        || !decodeRecord(*map, kChangesetKey, invocation.m_changeset)
        || !decodeRecord(*map, kPartialChangesetKey, invocation.m_partialChangeset)
        || !decodeRecord(*map, kChangesetSummaryKey, invocation.m_changesetSummary)
        || !decodeRecord(*map, kMergeKey, invocation.m_merge) || !decode(*map, kWaitForTabCloseKey, wait)
        || !decode(*map, kForceStaticKey, invocation.m_forceStatic) || !decode(*map, kParentPIDKey, pid)
        || !decode(*map, kParentProcessNameKey, invocation.m_parentProcessName))
        return std::nullopt;
    // A request without these values ends up like a newly made one: no waiting, and 0 as the
    // parent's identifier.
    invocation.m_waitForTabClose = wait.value_or(false);
    invocation.m_parentPID = qint32(pid.value_or(0));
    return invocation;
}

QString TSCLISerializedDiffInvocation::description() const
{
    const QString null = QStringLiteral("(null)");
    // A merge, summary or partial changeset alone shows "(null)" for both texts. Those two go in
    // with one arg() call, so a "%6" inside the changeset's text is not taken for a place to fill.
    return QStringLiteral("<%1: 0x%2 wait:%3 isChangeset:%4 changeset: %5 fileList: %6")
        .arg(ClassName)
        .arg(quintptr(this), 0, 16)
        .arg(int(m_waitForTabClose))
        .arg(int(isChangeset()))
        .arg(m_changeset ? m_changeset->description() : null, m_fileList ? m_fileList->description() : null);
}
