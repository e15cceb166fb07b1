#pragma once

#include <QString>

#include <optional>

class TSCLISerializedDiffInvocation;

// What the tool may hand over, checked before any document is made for it:
// each file of a comparison, a merge or a partial changeset is a regular
// file or a folder, no larger than the bound, and folders are compared only
// with folders. Devices and pipes would never end; the tool hears why a file
// is refused and ends with a failure. Any thread.
namespace TSCLIHandedOverFiles {

inline constexpr qint64 SizeLimit = qint64(4) * 1024 * 1024 * 1024;

// Why the invocation's files cannot be shown; nothing when they can.
std::optional<QString> refusalOf(const TSCLISerializedDiffInvocation &invocation);

} // namespace TSCLIHandedOverFiles
