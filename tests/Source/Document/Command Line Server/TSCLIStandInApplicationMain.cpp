// A stand-in for the application where the real one cannot run yet: it serves
// the tool's connection and answers every invocation with one document
// identifier, whose files it then says were read, and writes its process
// identifier and environment beside the socket so that tests can see how the
// tool launched it, and a mark there once a tool has called.
#include "TSCLIProxy.h"
#include "TSCLIProxyDelegate.h"
#include "TSCLIProxyProtocol.h"

#include "PLPrivateTemporaryDirectory.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcessEnvironment>
#include <QTimer>

namespace {

class StandInDelegate final : public TSCLIProxyDelegate
{
public:
    std::optional<QString> GUIDForDocumentWithTSDiffInvocation(const TSCLISerializedDiffInvocation &) override
    {
        // A test that ends the stand-in under a waiting tool waits for this
        // mark: a tool slow to start may not have called yet.
        QFile(QDir(PLPrivateTemporaryDirectory::sharedPath()).filePath(QStringLiteral("stand-in-invoked.txt")))
            .open(QIODevice::WriteOnly);
        if (proxy)
            QTimer::singleShot(
                0, proxy, [this] { proxy->postNotification(TSCLIProxyProtocol::FilesReadNotification, Document); });
        return Document;
    }
    void markChangesetWithUUIDAsClosed(const QString &) override { }

    static inline const QString Document = QStringLiteral("STAND-IN-DOCUMENT");
    TSCLIProxy *proxy = nullptr;
};

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    StandInDelegate delegate;
    TSCLIProxy proxy(delegate);
    if (!proxy.isListening())
        return 1;
    delegate.proxy = &proxy;
    QFile record(QDir(PLPrivateTemporaryDirectory::sharedPath()).filePath(QStringLiteral("stand-in.txt")));
    if (record.open(QIODevice::WriteOnly)) {
        record.write(QByteArray::number(QCoreApplication::applicationPid()) + '\n');
        record.write(QProcessEnvironment::systemEnvironment().toStringList().join(u'\n').toUtf8());
        record.close();
    }
    return application.exec();
}
