#pragma once

#include <QLatin1String>

// The conversation between the application and its Git service: one local
// socket per opened repository, framed CBOR maps. A request is {"id",
// "operation", "arguments"}; its answer {"id", "reply"} (an array of the
// operation's reply values) or {"id", "error"}; a streamed result arrives
// before the answer as {"id", "event", "arguments"}. The keys come in that order: the reply's
// values and the arguments last, so that a reader takes them in without passing over them first.
namespace TGIServiceProtocol {

inline const QLatin1String ServiceName("app.tessellarium.v4.xpc.GitIntegrationService");
inline const QLatin1String ProgramName("TessellariumGitService");

inline const QLatin1String IdentifierKey("id");
inline const QLatin1String OperationKey("operation");
inline const QLatin1String ArgumentsKey("arguments");
inline const QLatin1String ReplyKey("reply");
inline const QLatin1String ErrorKey("error");
inline const QLatin1String EventKey("event");

inline const QLatin1String CommitHistoryWillStart("commitHistoryRequestWithIdentifierWillStart");
inline const QLatin1String CommitHistoryDidFindCommit("commitHistoryRequestWithIdentifierDidFindCommit");
inline const QLatin1String CommitHistoryDidFinish("commitHistoryRequestWithIdentifierDidFinish");
// A batch of a file's versions, in the reply's order; the reply holds the
// versions after the last batch.
inline const QLatin1String FileHistoryDidFindItems("fileHistoryRequestDidFindItems");
// A batch of the commits between two commits, in the reply's order; the
// reply holds the commits after the last batch.
inline const QLatin1String CommitRangeDidFindCommits("commitRangeRequestDidFindCommits");

// Read by the connection's reader itself, never queued behind the walk it stops.
inline const QLatin1String StopCommitHistoryOperation("requestStopForCommitHistoryWithIdentifier:reply:");

} // namespace TGIServiceProtocol
