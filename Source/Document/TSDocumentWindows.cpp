/*
 * Ties a document to its window controller and its content view controller, and answers what is
 * shown by going from the content to its active scope, the scope's represented object and the file
 * array controller. Any of these links may be missing, and the answer is then null or an empty
 * list. Setting the window controller makes the document create its content, which has to be set
 * here before that call ends.
 */
#include "TSDocumentWindows.h"

#include "TSDocument.h"
#include "TSDocumentController.h"
#include "TSDocumentCreationContext.h"
#include "TSDocumentViewController.h"
#include "TSDocumentWindowController.h"
#include "TSFile.h"
#include "TSFileArrayController.h"
#include "TSResource.h"
#include "TSScopeViewControllerRepresentedObject.h"
#include "TSScopeViewControlling.h"

#include <stdexcept>

TSDocumentWindows::TSDocumentWindows(TSDocument &document)
    : m_document(document)
{
}

TSDocumentWindows::~TSDocumentWindows()
{
    // Deleted directly rather than through setDocumentViewController(), which would also tell the
    // window and emit the document's signal.
    delete m_documentViewController;
}

void TSDocumentWindows::makeWindowControllersWithContext(std::shared_ptr<TSDocumentCreationContext> context)
{
    // A second call keeps the window that exists and ignores the new context.
    if (m_mainWindowController)
        return;
    if (!context)
        context = TSDocumentCreationContext::context();
    TSDocumentWindowController *controller = TSDocumentWindowController::make();
    controller->setFrameString(context->windowFrameString);
    // The window controller lives with the document (the platform's list of
    // the document's window controllers).
    controller->setParent(&m_document);
    // The content view is made inside this call, when the controller has neither its tabbing
    // identifier nor its document yet.
    setMainWindowController(controller);
    // The window joins the parent's tab group.
    const TSDocument *parent = context->parentDocument;
    if (parent && parent->windows().documentWindowController())
        controller->setTabbingIdentifier(parent->windows().documentWindowController()->tabbingIdentifier());
    controller->setDocument(&m_document);
}

TSMainWindowController *TSDocumentWindows::mainWindowController() const
{
    return m_mainWindowController ? m_mainWindowController->asMainWindowController() : nullptr;
}

TSDocumentWindowController *TSDocumentWindows::documentWindowController() const
{
    return m_mainWindowController;
}

TSWindowController *TSDocumentWindows::windowController() const
{
    return m_mainWindowController;
}

void TSDocumentWindows::setMainWindowController(TSDocumentWindowController *controller)
{
    if (m_mainWindowController == controller)
        return;
    m_mainWindowController = controller;
    if (!controller) {
        setDocumentViewController(nullptr);
        return;
    }
    TSDocumentController::sharedDocumentController().setMostRecentlyUsedStillExistingDocument(&m_document);
    m_document.makeViewControllerForMainWindowController(controller->asMainWindowController());
    // The call above must have led to setDocumentViewController(). Content set earlier satisfies
    // the test too.
    if (!m_documentViewController)
        throw std::logic_error(
            QStringLiteral(
                "TSDocument subclass was added to window controller:%1, but no document view controller was set.")
                .arg(QString::fromLatin1(controller->metaObject()->className()))
                .toStdString());
}

void TSDocumentWindows::setDocumentViewController(TSDocumentViewController *controller)
{
    if (m_documentViewController == controller)
        return;
    TSDocumentViewController *old = m_documentViewController;
    // Stored before the window is told, so a call back from the window already finds the new
    // content.
    m_documentViewController = controller;
    // The window lets go of the old view before the old controller goes.
    if (m_mainWindowController)
        m_mainWindowController->setDocumentViewController(controller);
    if (old) {
        // Unlinked while the controller is still whole, so a subclass's override of setDocument()
        // runs; from the base destructor it would no longer be reached.
        old->setDocument(nullptr);
        delete old;
    }
    if (controller) {
        controller->setDocument(&m_document);
        controller->setIsRoot(true);
        TSDocumentController::sharedDocumentController().noteNewRecentDocument(&m_document);
    }
    // Also sent when the content was removed, so receivers must expect a null active scope.
    emit m_document.activeScopeViewControllerChanged(&m_document);
}

TSScopeViewControlling *TSDocumentWindows::activeScopeViewController() const
{
    return m_documentViewController ? m_documentViewController->activeScopeViewController() : nullptr;
}

QList<QAction *> TSDocumentWindows::itemsForMenuWithIdentifier(const QString &identifier) const
{
    return m_documentViewController ? m_documentViewController->itemsForMenuWithIdentifier(identifier)
                                    : QList<QAction *>();
}

TSFileArrayController *TSDocumentWindows::activeFileArrayController() const
{
    const TSScopeViewControlling *scope = activeScopeViewController();
    const TSScopeViewControllerRepresentedObject *host = scope ? scope->representedObject() : nullptr;
    return host ? host->fileArrayController() : nullptr;
}

QList<std::shared_ptr<TSResource>> TSDocumentWindows::selectedResources() const
{
    // Files without a resource are left out, so the list can be shorter than the selection: three
    // files, one of them without a resource, give two entries.
    QList<std::shared_ptr<TSResource>> selected;
    if (const TSFileArrayController *files = activeFileArrayController()) {
        for (const auto &file : files->selectedFiles())
            if (auto resource = file->resource())
                selected.append(resource);
    }
    return selected;
}

std::shared_ptr<TSFile> TSDocumentWindows::fileForResource(const TSResource *resource) const
{
    const TSFileArrayController *files = activeFileArrayController();
    return files ? files->findFileObjectForResource(resource) : nullptr;
}
