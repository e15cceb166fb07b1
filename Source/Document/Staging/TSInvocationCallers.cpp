/*
 * Keeps two short memories of calling processes, both measured against now(), which a test can
 * replace through setClock(). Live claims are stored by process number and name, and expired ones
 * are dropped when a claim is looked up. The same-caller rule holds only one process number and
 * time, overwritten by each version-control call.
 */
#include "TSInvocationCallers.h"

#include "TSCLISerializedDiffInvocation.h"

QString TSInvocationCallers::liveClaimKeyForInvocation(const TSCLISerializedDiffInvocation &invocation)
{
    // Process 812 named git gives "812:git"; without a name the key is "812:".
    return LiveClaimKeyFormat.arg(invocation.parentPID()).arg(invocation.parentProcessName().value_or(QString()));
}

void TSInvocationCallers::claimInvocationForLive(const TSCLISerializedDiffInvocation &invocation)
{
    m_liveClaimedInvocationDates.insert(liveClaimKeyForInvocation(invocation), now());
}

void TSInvocationCallers::pruneStaleLiveClaims()
{
    const QDateTime current = now();
    m_liveClaimedInvocationDates.removeIf(
        [&current](const auto &claim) { return claim.value().secsTo(current) > LiveClaimSeconds; });
}

bool TSInvocationCallers::isInvocationClaimedByLive(const TSCLISerializedDiffInvocation &invocation)
{
    if (!invocation.isPartialChangeset())
        return false;
    pruneStaleLiveClaims();
    return m_liveClaimedInvocationDates.contains(liveClaimKeyForInvocation(invocation));
}

bool TSInvocationCallers::previousProcessWasSameAs(qint32 processIdentifier, const std::optional<QString> &processName)
{
    // Other callers return before anything is stored, so they do not break a run of calls by one
    // git process.
    if (!processName || !VersionControlCallerNames.contains(*processName))
        return false;
    const QDateTime current = now();
    // A call 30 seconds after the last still counts, one after 31 does not.
    const bool same
        = processIdentifier == m_lastPID && m_lastDate.isValid() && m_lastDate.secsTo(current) <= SameCallerSeconds;
    m_lastPID = processIdentifier;
    m_lastDate = current;
    return same;
}
