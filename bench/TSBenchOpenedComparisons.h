#pragma once

// Two-file comparisons opened in the application on the offscreen platform,
// once per size, for benchmarks that work on an open comparison: generated
// pairs with a changed line every fourth line.

#include "PLUserDefaults.h"
#include "TSApplication.h"
#include "TSApplicationController.h"
#include "TSComparisonDocument.h"
#include "TSDocumentController.h"
#include "TSFileArrayController.h"
#include "TSTestHome.h"
#include "TSTextScopeViewController.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEvent>
#include <QFile>
#include <QTemporaryDir>
#include <QUrl>

#include <benchmark/benchmark.h>

#include <map>
#include <memory>

namespace TSBenchOpenedComparisons {

inline void writeFile(const QString &path, const QByteArray &text)
{
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(text);
}

// Four lines per change: one changed line between three equal ones.
inline void writePair(const QString &folder, int changes)
{
    QByteArray a;
    QByteArray b;
    for (int change = 0; change < changes; ++change) {
        const QByteArray line = "    value_" + QByteArray::number(change) + " = compute(item, offset);\n";
        const QByteArray equal = "    // unchanged context " + QByteArray::number(change) + "\n";
        a += equal + equal + equal + line;
        b += equal + equal + equal + QByteArray(line).replace("compute", "estimate");
    }
    QDir().mkpath(folder);
    writeFile(QDir(folder).filePath(QStringLiteral("a.txt")), a);
    writeFile(QDir(folder).filePath(QStringLiteral("b.txt")), b);
}

struct Harness
{
    QTemporaryDir home;
    std::unique_ptr<TSApplicationController> delegate;
    std::map<int, TSTextScopeViewController *> scopes;

    Harness()
    {
        TSUseTemporaryHome(home);
        PLUserDefaults::standardUserDefaults().setObject(false, TSApplicationController::TSApplicationFirstLaunchKey);
        TSApplicationController::initialize();
        // The program registers its document kinds at start-up; without them nothing opens.
        TSComparisonDocument::registerDocumentClass();
        delegate = std::make_unique<TSApplicationController>();
        static_cast<TSApplication *>(QCoreApplication::instance())->setDelegate(delegate.get());
    }

    // The scope of the pair with that many changes once its changes are listed.
    TSTextScopeViewController *scopeWithChanges(int changes)
    {
        if (scopes.count(changes))
            return scopes[changes];
        const QString folder = home.filePath(QStringLiteral("pair-%1").arg(changes));
        writePair(folder, changes);
        // Files opened soon after others join the front document; each size needs a document of its own.
        QElapsedTimer apart;
        apart.start();
        while (apart.elapsed() <= TSApplicationController::AddToFrontDocumentInterval.count())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        const qsizetype before = TSDocumentController::sharedDocumentController().documents().size();
        delegate->openURLs({QUrl::fromLocalFile(QDir(folder).filePath(QStringLiteral("a.txt"))),
                            QUrl::fromLocalFile(QDir(folder).filePath(QStringLiteral("b.txt")))});
        QElapsedTimer waited;
        waited.start();
        while (waited.elapsed() < 300000) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
            const auto documents = TSDocumentController::sharedDocumentController().documents();
            if (documents.size() <= before)
                continue;
            auto *scope = dynamic_cast<TSTextScopeViewController *>(documents.last()->activeScopeViewController());
            if (scope && scope->detailViewController()
                && scope->dataController().changeSelectionController().arrangedObjects().size() == changes)
                return scopes[changes] = scope;
        }
        return nullptr;
    }
};

inline Harness &harness()
{
    static Harness instance;
    return instance;
}

// Runs the registered benchmarks inside the application (offscreen unless
// told otherwise), then closes every document, the application's delegate
// gone before the documents.
inline int runInApplication(int argc, char **argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    TSApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    static_cast<TSApplication *>(QCoreApplication::instance())->setDelegate(nullptr);
    TSDocumentController &documents = TSDocumentController::sharedDocumentController();
    for (TSDocument *document : QList(documents.documents()))
        documents.removeDocument(document);
    // Removed documents go by deferred deletion; left to the exit, their
    // windows would be torn down after the application.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return 0;
}

} // namespace TSBenchOpenedComparisons
