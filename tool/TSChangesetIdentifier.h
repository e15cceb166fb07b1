#pragma once

#include <cstdint>
#include <optional>
#include <string>

class TSCLIProcessInformation;

// The two forms of changeset identifier that the tool and the application
// agree on: "PID:<pid>-<start>" for a calling process and "UUID:<text>" for an
// identifier the user chose. Free of state; any thread.
namespace TSChangesetIdentifier {

// Seconds since 2001-01-01 00:00:00 UTC of a time in seconds since 1970, as a 32-bit number.
std::int32_t timestampForSecondsSince1970(std::int64_t seconds);
// Nothing for a null process.
std::optional<std::string> identifierForProcess(const TSCLIProcessInformation *process);
// The text is used as given, with no check of its form; nothing stays nothing.
std::optional<std::string> identifierForUUID(const std::optional<std::string> &uuid);
bool identifierRepresentsProcess(const std::string &identifier);
bool identifierRepresentsUUID(const std::string &identifier);

} // namespace TSChangesetIdentifier
