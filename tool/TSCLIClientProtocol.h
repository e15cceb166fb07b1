/*
 * Holds the names and the version number that tsdiff's messages are built from and compared with.
 * They are matched by value, so a change here has to be made on the application's side too.
 */
#pragma once

#include <cstdint>

// The names tsdiff's end of the connection uses; the application's side keeps
// its own (TSCLIProxyProtocol.h), and a test holds each to the other.
namespace TSCLIClientProtocol {

inline constexpr char ConnectionName[] = "app.tessellarium.v4.distributed-objects.tsdiff";
inline constexpr std::int64_t TSDiffBundleVersion = 11016;

inline constexpr char GUIDForDocumentMethod[] = "GUIDForDocumentWithTSDiffInvocation";
inline constexpr char MarkChangesetClosedMethod[] = "markChangesetWithUUIDAsClosed";
inline constexpr char OpenFilesMethod[] = "openFilesHandedOver";

// These reach a waiting sender as event names: the closing tab ends the wait, while the two merge
// names decide whether a merge counts as resolved.
inline constexpr char CloseTabNotification[] = "TSCloseTabNotification";
inline constexpr char MergeFinishedByResolvingNotification[] = "TSMergeFinishedByResolvingNotification";
inline constexpr char MergeFinishedWithoutResolvingNotification[] = "TSMergeFinishedWithoutResolvingNotification";
inline constexpr char FileNotShownNotification[] = "TSFileNotShownNotification";
inline constexpr char FilesReadNotification[] = "TSFilesReadNotification";
inline constexpr char WillTerminateNotification[] = "TSTessellariumWillTerminateNotification";

// TSCLICborValue::value answers undefined for a key that is missing or spelled differently, so a
// wrong key shows up as an absent value, not as an error.
inline constexpr char MethodKey[] = "method";
inline constexpr char ArgumentKey[] = "argument";
inline constexpr char ResultKey[] = "result";
inline constexpr char NotificationKey[] = "notification";
inline constexpr char ObjectKey[] = "object";
inline constexpr char ErrorKey[] = "error";
inline constexpr char ProcessIDKey[] = "processID";
inline constexpr char BundleVersionKey[] = "TSDiffBundleVersion";

inline constexpr char LaunchedFromTSDiffEnvironmentKey[] = "TSApplicationLaunchedFromTSDiff";

} // namespace TSCLIClientProtocol
