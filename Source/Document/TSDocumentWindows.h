#pragma once

#include <QList>
#include <QPointer>
#include <QString>

#include <memory>

class QAction;
class TSDocument;
class TSDocumentCreationContext;
class TSDocumentViewController;
class TSDocumentWindowController;
class TSFile;
class TSFileArrayController;
class TSResource;
class TSMainWindowController;
class TSScopeViewControlling;
class TSWindowController;

// The window controller a document shows in, the content view controller it
// owns (deleted with it) and that view's active scope and file list. Owned
// by its document; main thread only.
class TSDocumentWindows
{
public:
    explicit TSDocumentWindows(TSDocument &document);
    ~TSDocumentWindows();

    void makeWindowControllersWithContext(std::shared_ptr<TSDocumentCreationContext> context);
    // One controller seen three ways: as the application's main window
    // controller (for the application), as what documents ask of their window,
    // and as a plain window controller (its window, whether it is loaded).
    TSMainWindowController *mainWindowController() const;
    TSDocumentWindowController *documentWindowController() const;
    TSWindowController *windowController() const;
    void setMainWindowController(TSDocumentWindowController *controller);
    TSDocumentViewController *documentViewController() const { return m_documentViewController; }
    // The one replaced is deleted.
    void setDocumentViewController(TSDocumentViewController *controller);
    TSScopeViewControlling *activeScopeViewController() const;
    QList<QAction *> itemsForMenuWithIdentifier(const QString &identifier) const;
    // The active scope's file list; null without one.
    TSFileArrayController *activeFileArrayController() const;
    QList<std::shared_ptr<TSResource>> selectedResources() const;
    std::shared_ptr<TSFile> fileForResource(const TSResource *resource) const;

private:
    TSDocument &m_document;
    QPointer<TSDocumentWindowController> m_mainWindowController;
    TSDocumentViewController *m_documentViewController = nullptr;
};
