// Loads two files the way a comparison window does (resources, files, the
// scope's data type, the difference) and prints every status the requests
// report, until the difference has ended or a file cannot be loaded.
//
//   tsmodel-probe FILE_A FILE_B

#include "TSAsyncData.h"
#include "TSDifference.h"
#include "TSFile.h"
#include "TSOrigin.h"
#include "TSPluginController.h"
#include "TSResource.h"
#include "TSScopePluginDescriptor.h"
#include "TSStatusType.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QTextStream>
#include <QTimer>

// Relies on the order of the enumeration: Finished and each value above it count as ended. This
// says nothing about success, so callers compare with TSStatus_Finished for that.
static bool hasEnded(TSStatusType status)
{
    return status >= TSStatus_Finished;
}

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    QTextStream out(stdout);
    const QStringList arguments = application.arguments().mid(1);
    if (arguments.size() != 2) {
        QTextStream(stderr) << "usage: tsmodel-probe FILE_A FILE_B\n";
        return 2;
    }
    QList<std::shared_ptr<TSResource>> resources;
    for (const QString &path : arguments) {
        // The path is made absolute first, as fromLocalFile() would turn a relative path into a
        // relative URL.
        auto resource
            = TSResource::resourceWithURL(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()), TSOrigin::FileOpen);
        if (!resource) {
            QTextStream(stderr) << "not a local file: " << path << '\n';
            return 2;
        }
        resources.append(resource);
    }
    const auto scopes = TSPluginController::sharedController().scopeDescriptorsForTSResources(resources);
    if (scopes.isEmpty()) {
        out << "no scope shows " << resources[0]->UTI() << " with " << resources[1]->UTI() << '\n';
        return 1;
    }
    // The first scope and its first data type are used. value(0) gives an empty string for an
    // empty list, where first() would need an element.
    const QString dataType = scopes.first()->acceptedDataTypes().value(0);
    out << "scope " << scopes.first()->scopeIdentifier() << ", data type " << dataType << '\n';

    const auto fileA = TSFile::makeWithResource(resources[0]);
    const auto fileB = TSFile::makeWithResource(resources[1]);
    const auto difference = TSDifference::make(fileA, fileB, nullptr, nullptr, {});
    QObject observer;
    // Reads the three statuses anew, whichever object reported. A finished while B is still
    // loading goes on; A finished and B ended otherwise stops, without waiting for the difference.
    const auto finishWhenDone = [&] {
        const TSStatusType a = fileA->statusForDataType(dataType);
        const TSStatusType b = fileB->statusForDataType(dataType);
        const bool fileFailed = (hasEnded(a) && a != TSStatus_Finished) || (hasEnded(b) && b != TSStatus_Finished);
        // A status may be reported before exec() runs, when a direct quit() would have no effect.
        // The zero timer holds the quit until the event loop is running.
        if (hasEnded(difference->statusForDataType(dataType)) || fileFailed)
            QTimer::singleShot(0, &application, &QCoreApplication::quit);
    };
    const QList<std::pair<QString, std::shared_ptr<TSAsyncObject>>> watched
        = {{QStringLiteral("A"), fileA}, {QStringLiteral("B"), fileB}, {QStringLiteral("difference"), difference}};
    for (const auto &[name, object] : watched) {
        // The callback copies the name but refers to out and finishWhenDone, which therefore have
        // to live until exec() returns.
        object->registerDataObserver(
            &observer, dataType, TSAsyncData::StatusKeyPath,
            [&out, &finishWhenDone, name](TSAsyncData &entry) {
                out << name << ' ' << NSStringFromTSStatusType(entry.status()) << Qt::endl;
                finishWhenDone();
            },
            TSAsyncObject::New);
    }
    // Requested after the observers are registered, so that the first status changes are printed
    // too.
    difference->requestDataForDataType(dataType);
    return application.exec();
}
