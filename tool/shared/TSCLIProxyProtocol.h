#pragma once

#include <QString>

// The names that the tool and the application agree on for their connection:
// the service name, the four calls, the events pushed to a waiting tool and
// the keys of the messages. Each message is one CBOR map; a request names its
// method and carries its argument, a reply carries its result, an event its
// name and object. Plain constants; any thread.
namespace TSCLIProxyProtocol {

inline const QString ConnectionName = QStringLiteral("app.tessellarium.v4.distributed-objects.tsdiff");
inline const QString ApplicationBundleIdentifier = QStringLiteral("app.tessellarium.v4");

// The tool build that this application build belongs to, sent to every peer
// on connection in place of the other platform's bundle information list.
constexpr qint64 TSDiffBundleVersion = 11016;

inline const QString ProcessIDMethod = QStringLiteral("processID");
// The result is the identifier of the document made for the invocation (null
// when none was), or a map with the reason its files were refused under ErrorKey.
inline const QString GUIDForDocumentMethod = QStringLiteral("GUIDForDocumentWithTSDiffInvocation");
inline const QString MarkChangesetClosedMethod = QStringLiteral("markChangesetWithUUIDAsClosed");
inline const QString RequestAuthorizationMethod = QStringLiteral("requestAuthorizationForPath");
// A second instance of the application hands its files (an array of absolute
// paths) to the running one; the result is the identifier of the document
// that shows them, or a map with the error that stopped them under ErrorKey.
// The answer comes only once the documents are made.
inline const QString OpenFilesMethod = QStringLiteral("openFilesHandedOver");

inline const QString DidFinishLaunchingNotification = QStringLiteral("TSTessellariumDidFinishLaunchingNotification");
inline const QString CloseTabNotification = QStringLiteral("TSCloseTabNotification");
inline const QString MergeFinishedByResolvingNotification = QStringLiteral("TSMergeFinishedByResolvingNotification");
inline const QString MergeFinishedWithoutResolvingNotification
    = QStringLiteral("TSMergeFinishedWithoutResolvingNotification");
// A file of the document (the object) could not be shown once it was read,
// a picture that cannot be decoded say; the event's ErrorKey says why.
inline const QString FileNotShownNotification = QStringLiteral("TSFileNotShownNotification");
// The files the document (the object) shows side by side were all read,
// shown or not: a FileNotShownNotification came first for each that was not.
inline const QString FilesReadNotification = QStringLiteral("TSFilesReadNotification");
// The application was told to end (a signal) and closes every connection
// after this event: what a waiting tool waited for will not happen.
inline const QString WillTerminateNotification = QStringLiteral("TSTessellariumWillTerminateNotification");

inline const QString MethodKey = QStringLiteral("method");
inline const QString ArgumentKey = QStringLiteral("argument");
inline const QString ResultKey = QStringLiteral("result");
inline const QString NotificationKey = QStringLiteral("notification");
inline const QString ObjectKey = QStringLiteral("object");
inline const QString ErrorKey = QStringLiteral("error");
// The greeting's keys: the application's process and its tool build.
inline const QString ProcessIDKey = QStringLiteral("processID");
inline const QString BundleVersionKey = QStringLiteral("TSDiffBundleVersion");

inline const QString LaunchedFromTSDiffEnvironmentKey = QStringLiteral("TSApplicationLaunchedFromTSDiff");

} // namespace TSCLIProxyProtocol
