/*
 * Builds the two kinds of identifier text and tells them apart by prefix alone. A process
 * identifier joins the process number to its start time counted from 2001, so a number reused
 * later still gives a different text.
 */
#include "TSChangesetIdentifier.h"

#include "TSCLIProcessInformation.h"

namespace TSChangesetIdentifier {

static constexpr char kProcessPrefix[] = "PID:";
static constexpr char kUUIDPrefix[] = "UUID:";
// 2001-01-01 00:00:00 UTC in seconds since 1970.
constexpr std::int64_t kReferenceDateOffset = 978307200;

std::int32_t timestampForSecondsSince1970(std::int64_t seconds)
{
    // 978307260 gives 60. The 32 bits last until January 2069, after which the result wraps to
    // negative.
    return std::int32_t(seconds - kReferenceDateOffset);
}

std::optional<std::string> identifierForProcess(const TSCLIProcessInformation *process)
{
    if (!process)
        return std::nullopt;
    // A process that is gone has no start time: its identifier ends in 0, as it always has.
    const std::int32_t start = process->startSeconds() ? timestampForSecondsSince1970(*process->startSeconds()) : 0;
    return kProcessPrefix + std::to_string(process->processIdentifier()) + '-' + std::to_string(start);
}

std::optional<std::string> identifierForUUID(const std::optional<std::string> &uuid)
{
    if (!uuid)
        return std::nullopt;
    return kUUIDPrefix + *uuid;
}

bool identifierRepresentsProcess(const std::string &identifier)
{
    return identifier.starts_with(kProcessPrefix);
}

bool identifierRepresentsUUID(const std::string &identifier)
{
    // The process prefix alone decides, so any other text counts as a UUID, even an empty one.
    return !identifierRepresentsProcess(identifier);
}

} // namespace TSChangesetIdentifier
