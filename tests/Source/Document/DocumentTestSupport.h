/*
 * Gives tests a small document to drive: one view controller, one scope host and plain scopes that
 * record what is asked of them. Registration hands the shared document controller a factory for
 * it. When the document has to make its view controller it installs one, which creates the host on
 * receiving the document, and the initial resources then go to both the document and the host.
 * Closing and alerts are answered at once, so no test waits for a user.
 */
#pragma once

#include "TSDocument.h"
#include "TSDocumentController.h"
#include "TSDocumentViewController.h"
#include "TSFileArrayController.h"
#include "TSMainWindowController.h"
#include "TSPlaceholderViewController.h"
#include "TSResourceManager.h"
#include "TSScopeLoadingViewController.h"
#include "TSScopePluginDescriptor.h"
#include "TSScopeViewController.h"

#include "../Data Model/DataModelTestSupport.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QUrl>

#include <functional>

// The value is split at colons, so a path that holds a colon would be taken for two.
inline constexpr const char *PrintResourcePathsHashVariable = "TS_DOCUMENT_TEST_PRINT_RESOURCE_PATHS_HASH";

// Plain (not temporary) resources, whatever folder the files lie in.
inline QList<std::shared_ptr<TSResource>> resourcesForPaths(const QStringList &paths)
{
    QList<QUrl> urls;
    for (const QString &path : paths)
        urls.append(QUrl::fromLocalFile(path));
    return TSResourceManager::sharedManager().lookupOrCreateResourcesForURLs(urls, false, 0);
}

// A scope of whatever identifier its descriptor names.
class TestScope : public TSScopeViewController
{
public:
    using TSScopeViewController::TSScopeViewController;
    QList<bool> ignoreWhitespaceRequests;
    void setShouldIgnoreWhitespace(bool ignore) override { ignoreWhitespaceRequests << ignore; }
};

// The scope host of a comparison: makes a plain scope for every descriptor.
class TestScopeHost : public TSScopeLoadingViewController
{
public:
    using TSScopeLoadingViewController::TSScopeLoadingViewController;

protected:
    TSScopeViewControlling *scopeViewControllerForPluginDescriptor(const TSScopePluginDescriptor &descriptor) override
    {
        return TSScopeViewController::newViewControllerWithScopeIdentifier<TestScope>(descriptor.scopeIdentifier());
    }
};

class TestDocumentViewController : public TSDocumentViewController
{
public:
    TestScopeHost *host = nullptr;

    void setDocument(TSDocument *document) override
    {
        TSDocumentViewController::setDocument(document);
        // The first document that is not null brings the host; a later one, or null, leaves that
        // host in place.
        if (document && !host)
            host = new TestScopeHost(this, this);
    }
    TSScopeViewControlling *activeScopeViewController() const override
    {
        // Null until a document has been set.
        return host ? host->scopeViewController() : nullptr;
    }
};

// The least a concrete document does: a view with one scope host, whose
// files are the document's initial resources; files that fail are counted.
class TestDocument : public TSDocument
{
public:
    QList<std::shared_ptr<TSFile>> removedFiles;

    QString ourDocumentDisplayName() const override { return QStringLiteral("Test Document"); }
    void canCloseDocumentKeepingWindow(std::function<void(bool)> completion) override { completion(true); }
    void showCriticalAlert(const QString &, const QString &, const QStringList &,
                           std::function<void(int)> completion) override
    {
        // The answer is 0 whatever the alert asks, and it arrives before this call returns.
        completion(0);
    }
    TestDocumentViewController *view() const
    {
        // The unchecked cast holds because makeViewControllerForMainWindowController installs this
        // type and no other.
        return static_cast<TestDocumentViewController *>(windows().documentViewController());
    }

protected:
    void makeViewControllerForMainWindowController(TSMainWindowController *) override
    {
        // This must come first: the host exists only after setDocument has run on the new
        // controller, and the last step here needs it.
        windows().setDocumentViewController(new TestDocumentViewController());
        addTSResources(initialDocumentResources());
        view()->host->addTSResources(initialDocumentResources());
    }
    void removeFile(const std::shared_ptr<TSFile> &file) override { removedFiles.append(file); }
};

inline void registerTestDocumentClass()
{
    TSDocumentController::sharedDocumentController().registerDocumentClass(TSDocumentController::ComparisonDocumentType,
                                                                           [] { return new TestDocument(); });
}
