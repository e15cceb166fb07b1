#pragma once

#include <QCborArray>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>

class QCborStreamWriter;
class TGIRepositoryReader;

// The service's operations by name (the request's selector), each turning
// the request's arguments into the reply's values. Runs on the worker of the
// connection that owns the reader.
namespace TGIServiceOperations {

struct Request
{
    QString operation;
    QCborArray arguments;
    // Set by the connection's reader when the client stops a commit history.
    std::shared_ptr<std::atomic_bool> stop;
    // The identifier a commit history reports itself under.
    QString streamIdentifier;
    // Sends one streamed result before the reply.
    std::function<void(QLatin1String event, const QCborArray &arguments)> sendEvent;
    // The same with the arguments (one CBOR array) written by the function straight to the wire.
    std::function<void(QLatin1String event, const std::function<void(QCborStreamWriter &writer)> &writeArguments)>
        writeEvent;
};

inline const QLatin1String OpenRepository("openRepositoryWithURL:reply:");
inline const QLatin1String CloseRepository("closeRepository");
inline const QLatin1String StartService("startServiceWithReply:");
inline const QLatin1String CommitHistory("requestCommitHistoryForReferenceName:limit:requestHandler:reply:");

// The reply's values; nullopt with `error` set when the operation is unknown
// or needs an open repository that there is not.
std::optional<QCborArray> perform(std::unique_ptr<TGIRepositoryReader> &reader, const Request &request, QString *error);

} // namespace TGIServiceOperations
