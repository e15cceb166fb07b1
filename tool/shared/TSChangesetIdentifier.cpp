/*
 * Makes changeset identifiers and tells their two forms apart. The prefix alone decides the form,
 * and the start time in a process identifier comes from timestampForDate, so both sides of a
 * comparison must use that function.
 */
#include "TSChangesetIdentifier.h"

#include "VLProcessInformation.h"

#include <cmath>

namespace TSChangesetIdentifier {

static const QString kProcessPrefix = QStringLiteral("PID:");
static const QString kUUIDPrefix = QStringLiteral("UUID:");
// 2001-01-01 00:00:00 UTC in seconds since 1970.
constexpr qint64 kReferenceDateOffset = 978307200;

qint32 timestampForDate(const QDateTime &date)
{
    if (!date.isValid())
        return 0;
    // floor rounds down before 1970 too, where a cast would round towards zero. 978307201500 ms
    // becomes 978307201 s and then 1.
    const double seconds = std::floor(date.toMSecsSinceEpoch() / 1000.0) - kReferenceDateOffset;
    // The step through qint64 lets a number too large for 32 bits wrap instead of being an
    // undefined conversion from double.
    return qint32(qint64(seconds));
}

std::optional<QString> identifierForProcess(const std::shared_ptr<VLProcessInformation> &process)
{
    if (!process)
        return std::nullopt;
    return QStringLiteral("%1%2-%3").arg(kProcessPrefix).arg(process->processIdentifier()).arg(timestampForDate(process->startDate()));
}

std::optional<QString> identifierForUUID(const std::optional<QString> &uuid)
{
    if (!uuid)
        return std::nullopt;
    return kUUIDPrefix + *uuid;
}

bool identifierRepresentsProcess(const QString &identifier)
{
    return identifier.startsWith(kProcessPrefix);
}

bool identifierRepresentsUUID(const QString &identifier)
{
    // Any non-null text without the process prefix counts, even an empty one.
    return !identifier.isNull() && !identifierRepresentsProcess(identifier);
}

} // namespace TSChangesetIdentifier
