#pragma once

#include <optional>
#include <string>

// The tool's own settings ("debug-logging", "LastKnownTSPID"): an INI file
// named after the tool's bundle identifier in the user's XDG config folder,
// apart from the application's settings. The keys live in the file's
// [General] section; a line written before any section counts as one of it
// (the debug-logging hint appends one so). A change rewrites the file whole
// by a rename, other keys and sections as they were. Read when asked; one
// thread at a time.
namespace TSCLIUserDefaults {

inline constexpr char BundleIdentifier[] = "app.tessellarium.v4.tsdiff";
inline constexpr char DebugLoggingKey[] = "debug-logging";
inline constexpr char LastKnownTSPIDKey[] = "LastKnownTSPID";

std::string filePath();
std::optional<std::string> valueForKey(const std::string &key);
// "true", "yes" (in any case) and a nonzero number read as set.
bool boolForKey(const std::string &key);
void setValueForKey(const std::string &value, const std::string &key);
void removeValueForKey(const std::string &key);

} // namespace TSCLIUserDefaults
