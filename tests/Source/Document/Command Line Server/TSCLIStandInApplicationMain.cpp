// A stand-in for the application where the real one cannot run yet: it serves
// the tool's connection and answers every invocation with one document
// identifier, and writes its process identifier and environment beside the
// socket so that tests can see how the tool launched it.
#include "TSCLIProxy.h"
#include "TSCLIProxyDelegate.h"

#include "PLPrivateTemporaryDirectory.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcessEnvironment>

namespace {

class StandInDelegate final : public TSCLIProxyDelegate
{
public:
    std::optional<QString> GUIDForDocumentWithTSDiffInvocation(const TSCLISerializedDiffInvocation &) override
    {
        return QStringLiteral("STAND-IN-DOCUMENT");
    }
    void markChangesetWithUUIDAsClosed(const QString &) override { }
};

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    StandInDelegate delegate;
    TSCLIProxy proxy(delegate);
    if (!proxy.isListening())
        return 1;
    QFile record(QDir(PLPrivateTemporaryDirectory::sharedPath()).filePath(QStringLiteral("stand-in.txt")));
    if (record.open(QIODevice::WriteOnly)) {
        record.write(QByteArray::number(QCoreApplication::applicationPid()) + '\n');
        record.write(QProcessEnvironment::systemEnvironment().toStringList().join(u'\n').toUtf8());
        record.close();
    }
    return application.exec();
}
