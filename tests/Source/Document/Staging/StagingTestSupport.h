#pragma once

#include "../DocumentTestSupport.h"

#include "TSMainWindowController.h"
#include "TSStagingController.h"
#include "VLOperationQueue.h"

#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>

// A comparison as the staging controller sees it: files it is given reach its
// scope host (so its active scope follows them, as a comparison's does), and
// every add is recorded with its spots.
class StagingTestDocument : public TSDocument
{
public:
    struct Addition
    {
        QList<std::shared_ptr<TSResource>> resources;
        std::optional<QList<int>> spots;
    };
    QList<Addition> additions;
    bool accepts = true;

    QString ourDocumentDisplayName() const override { return QStringLiteral("Staging Test Document"); }
    bool acceptsNewResources() const override { return accepts; }
    void canCloseDocumentKeepingWindow(std::function<void(bool)> completion) override { completion(true); }
    void showCriticalAlert(const QString &, const QString &, const QStringList &,
                           std::function<void(int)> completion) override
    {
        completion(0);
    }
    void addTSResources(const QList<std::shared_ptr<TSResource>> &resources) override
    {
        record(resources, std::nullopt);
    }
    void addTSResources(const QList<std::shared_ptr<TSResource>> &resources, const QList<int> &spots) override
    {
        record(resources, spots);
    }
    TestDocumentViewController *view() const
    {
        return static_cast<TestDocumentViewController *>(windows().documentViewController());
    }
    QString activeScopeIdentifier() const
    {
        const TSScopeViewControlling *scope = windows().activeScopeViewController();
        return scope ? scope->scopeIdentifier() : QString();
    }

protected:
    void makeViewControllerForMainWindowController(TSMainWindowController *) override
    {
        windows().setDocumentViewController(new TestDocumentViewController());
        view()->host->addTSResources(resources());
    }

private:
    void record(const QList<std::shared_ptr<TSResource>> &resources, const std::optional<QList<int>> &spots)
    {
        additions.append({resources, spots});
        TSDocument::addTSResources(resources);
        if (view())
            view()->host->addTSResources(resources);
    }
};

inline void registerStagingTestDocumentClass()
{
    TSDocumentController::sharedDocumentController().registerDocumentClass(TSDocumentController::ComparisonDocumentType,
                                                                           [] { return new StagingTestDocument(); });
}

// One report of the staging controller, as the application receives it.
struct StagingReport
{
    QList<std::shared_ptr<TSResource>> unsupported;
    TSStagingController::UnsupportedFileErrors errors;
    QList<std::shared_ptr<TSResource>> outOfScope;
    TSMainWindowController *windowController = nullptr;
};

// Files of the three kinds in a folder of their own, the reports collected,
// and every document closed afterwards.
class StagingTest : public testing::Test
{
protected:
    void SetUp() override
    {
        registerStagingTestDocumentClass();
        m_reportConnection
            = QObject::connect(&TSStagingController::sharedController(), &TSStagingController::unsupportedFilesReported,
                               [this](const auto &unsupported, const auto &errors, const auto &outOfScope,
                                      TSMainWindowController *controller) {
                                   reports.append({unsupported, errors, outOfScope, controller});
                               });
    }
    void TearDown() override
    {
        QObject::disconnect(m_reportConnection);
        // Staging operations still waiting for their resources' types may reach back into the test.
        spinUntil([] { return TSStagingController::sharedController().stagingQueue().operationCount() == 0; });
        TSDocumentController &documents = TSDocumentController::sharedDocumentController();
        for (TSDocument *document : QList(documents.documents()))
            documents.removeDocument(document);
        // Removed documents go by deleteLater, which no spin delivers; left
        // for the exit, their windows would be torn down without an application.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        spinFor(20);
    }

    QString textFile(const QString &name)
    {
        const QString path = m_folder.filePath(name);
        writeFile(path, "one\ntwo\n");
        return path;
    }
    QString imageFile(const QString &name)
    {
        const QString path = m_folder.filePath(name);
        QImage image(4, 4, QImage::Format_RGB32);
        image.fill(Qt::red);
        image.save(path, "PNG");
        return path;
    }
    // Bytes that no importer reads.
    QString unsupportedFile(const QString &name)
    {
        QByteArray bytes;
        for (int index = 0; index < 4096; ++index)
            bytes.append(char((index * 7919 + 13) % 256));
        const QString path = m_folder.filePath(name);
        writeFile(path, bytes);
        return path;
    }
    // "t", "i" or "u" then a digit: a text, an image or an unsupported file.
    std::shared_ptr<TSResource> resourceNamed(const QString &name)
    {
        if (!m_resources.contains(name)) {
            const QChar kind = name.at(0);
            const QString path = kind == QLatin1Char('t') ? textFile(name + QStringLiteral(".txt"))
                : kind == QLatin1Char('i')                ? imageFile(name + QStringLiteral(".png"))
                                                          : unsupportedFile(name + QStringLiteral(".bin"));
            m_resources.insert(name, resourcesForPaths({path}).first());
        }
        return m_resources.value(name);
    }
    QList<std::shared_ptr<TSResource>> resourcesNamed(const QStringList &names)
    {
        QList<std::shared_ptr<TSResource>> list;
        for (const QString &name : names)
            list.append(resourceNamed(name));
        return list;
    }
    QStringList namesOf(const QList<std::shared_ptr<TSResource>> &resources) const
    {
        QStringList names;
        for (const auto &resource : resources)
            names.append(m_resources.key(resource));
        return names;
    }
    static qsizetype documentCount() { return TSDocumentController::sharedDocumentController().documents().size(); }
    // Lets queued reports arrive.
    void settle() { spinFor(30); }

    QTemporaryDir m_folder;
    QHash<QString, std::shared_ptr<TSResource>> m_resources;
    QList<StagingReport> reports;
    QMetaObject::Connection m_reportConnection;
};
