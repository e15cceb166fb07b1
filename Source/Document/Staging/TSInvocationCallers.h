#pragma once

#include <QDateTime>
#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class TSCLISerializedDiffInvocation;

// What the intake remembers of the programs that call tsdiff: the last
// version-control caller (its invocations in a row may open one comparison
// after the other in the background) and the callers whose partial
// changesets a live changeset has claimed for a while.
class TSInvocationCallers
{
public:
    static inline const QString LiveClaimKeyFormat = QStringLiteral("%1:%2");
    // The callers whose invocations in a row may open one comparison after the other in the background.
    static inline const QStringList VersionControlCallerNames
        = {QStringLiteral("svn"), QStringLiteral("git"), QStringLiteral("Python")};
    static constexpr qint64 SameCallerSeconds = 30;
    static constexpr qint64 LiveClaimSeconds = 300;

    // What "now" is for the same-caller rule and the live claims; the clock by default.
    using Clock = std::function<QDateTime()>;
    void setClock(Clock clock) { m_clock = std::move(clock); }

    // Whether the same version-control process called within the last
    // SameCallerSeconds; remembers this call for the next one.
    bool previousProcessWasSameAs(qint32 processIdentifier, const std::optional<QString> &processName);

    static QString liveClaimKeyForInvocation(const TSCLISerializedDiffInvocation &invocation);
    void claimInvocationForLive(const TSCLISerializedDiffInvocation &invocation);
    // Only partial changesets are ever claimed; a claim lasts LiveClaimSeconds.
    bool isInvocationClaimedByLive(const TSCLISerializedDiffInvocation &invocation);

private:
    QDateTime now() const { return m_clock ? m_clock() : QDateTime::currentDateTimeUtc(); }
    void pruneStaleLiveClaims();

    Clock m_clock;
    qint32 m_lastPID = 0;
    QDateTime m_lastDate;
    QHash<QString, QDateTime> m_liveClaimedInvocationDates;
};
