#pragma once

#include "FolderScopeTestSupport.h"
#include "TSDocument.h"
#include "TSFileArrayController.h"
#include "TSFolderScopeDataController.h"
#include "TSMainWindowController.h"

#include <memory>

// A folder comparison document that shows no window.
class FolderTestDocument : public TSDocument
{
public:
    QString ourDocumentDisplayName() const override { return QStringLiteral("Folder Test"); }
    void canCloseDocumentKeepingWindow(std::function<void(bool)> completion) override { completion(true); }
    void showCriticalAlert(const QString &, const QString &, const QStringList &,
                           std::function<void(int)> completion) override
    {
        completion(0);
    }

protected:
    void makeViewControllerForMainWindowController(TSMainWindowController *) override { }
};

// Two folder trees in a document's file list and a folder scope data
// controller over them, fed the scanned trees and their difference as the
// scope's data observer would feed them.
class FolderScopeFixture
{
public:
    FolderScopeFixture();
    ~FolderScopeFixture();

    // Scans the trees, lists both folders (the first time) and hands over the
    // trees (and the difference unless told otherwise); waits for the rows.
    void open(bool withDifference = true, bool withSideB = true);
    // Runs the event loop until no row generation is pending.
    void waitForRows() const;
    std::shared_ptr<TSFolderScopeRowData> row(const QString &relativePath) const;
    TSFolderScopeMergeController &merge() const { return controller->mergeController(); }

    FolderPairFixture pair;
    // Side B listed as the application's temporary snapshot of its folder.
    bool temporarySideB = false;
    FolderTestDocument document;
    TSFileArrayController files;
    std::unique_ptr<TSFolderScopeDataController> controller;
};

// Scans the pair's trees, lists both folders in the file list (the first
// time) and hands the controller the trees (and the difference unless told
// otherwise) as the scope's data observer would; waits for the rows.
void openFolderPair(TSFolderScopeDataController &controller, FolderPairFixture &pair, TSFileArrayController &files,
                    bool withDifference = true, bool withSideB = true, bool temporarySideB = false);

// Runs the event loop until the condition holds; fails the test after a generous time.
void waitUntil(const std::function<bool()> &condition);
