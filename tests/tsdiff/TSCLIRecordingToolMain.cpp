// tsdiff for tests: everything the tool would send to the application is
// written, one JSON object a line, to the file named by TSDIFF_TEST_RECORDS.
// Merges end unresolved (status 1), as they do when nobody resolves them.
#include "TSCLIEntryPoint.h"
#include "TSCLIInvocationSender.h"

#include <QCborValue>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

class RecordingSender final : public TSCLIInvocationSender
{
public:
    Outcome sendUncoordinatedDocumentInvocation(const TSCLIRequest &invocation) override
    {
        record({{"send", "uncoordinated"}, {"invocation", asJson(invocation)}});
        return {std::nullopt, invocation.isMerge() ? 1 : 0};
    }
    Outcome sendCoordinatedDocumentInvocation(const TSCLIRequest &invocation,
                                              const std::shared_ptr<TSCLIProcessInformation> &) override
    {
        record({{"send", "coordinated"}, {"invocation", asJson(invocation)}});
        return {};
    }
    Outcome markChangesetWithUUIDAsClosed(const std::string &identifier) override
    {
        record({{"send", "markClosed"}, {"identifier", QString::fromStdString(identifier)}});
        return {};
    }
    std::optional<Application> locateApplication() override { return std::nullopt; }

private:
    // The request as the application would read it off the connection.
    static QJsonValue asJson(const TSCLIRequest &invocation)
    {
        return QCborValue::fromCbor(QByteArray::fromStdString(invocation.toCbor().toCbor())).toJsonValue();
    }

    static void record(const QJsonObject &line)
    {
        QFile file(qEnvironmentVariable("TSDIFF_TEST_RECORDS"));
        if (file.open(QIODevice::WriteOnly | QIODevice::Append))
            file.write(QJsonDocument(line).toJson(QJsonDocument::Compact) + '\n');
    }
};

} // namespace

int main(int argc, char **argv)
{
    RecordingSender sender;
    return TSCLIEntryPoint(argc, argv, sender);
}
