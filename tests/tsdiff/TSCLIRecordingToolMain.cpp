// tsdiff for tests: everything the tool would send to the application is
// written, one JSON object a line, to the file named by TSDIFF_TEST_RECORDS.
// Merges end unresolved (status 1), as they do when nobody resolves them.
#include "TSCLIEntryPoint.h"
#include "TSCLIInvocationSender.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

#include <vector>

namespace {

class RecordingSender final : public TSCLIInvocationSender
{
public:
    Outcome sendUncoordinatedDocumentInvocation(const TSCLISerializedDiffInvocation &invocation) override
    {
        record({{"send", "uncoordinated"}, {"invocation", invocation.toCbor().toJsonValue()}});
        return {std::nullopt, invocation.isMerge() ? 1 : 0};
    }
    Outcome sendCoordinatedDocumentInvocation(const TSCLISerializedDiffInvocation &invocation,
                                              const std::shared_ptr<VLProcessInformation> &) override
    {
        record({{"send", "coordinated"}, {"invocation", invocation.toCbor().toJsonValue()}});
        return {};
    }
    Outcome markChangesetWithUUIDAsClosed(const QString &identifier) override
    {
        record({{"send", "markClosed"}, {"identifier", identifier}});
        return {};
    }
    std::optional<Application> locateApplication() override { return std::nullopt; }

private:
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
    std::vector<char *> arguments(argv, argv + argc);
    QCoreApplication application(argc, argv);
    RecordingSender sender;
    return TSCLIEntryPoint(int(arguments.size()), arguments.data(), sender);
}
