// Saving and reverting a document: a text comparison writes each edited
// side to its own file (through its saver), a folder comparison copies its
// pending changes.
#include "TSDocument.h"

#include "TSDocumentAlert.h"
#include "TSDocumentPromptTexts.h"
#include "TSDocumentSaver.h"
#include "TSFileArrayController.h"
#include "TSScopeViewControlling.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QPointer>

bool TSDocument::documentCanBeSaved() const
{
    const int type = documentType();
    if (type != TextType && type != FolderType)
        return false;
    return std::any_of(resources().begin(), resources().end(),
                       [](const std::shared_ptr<TSResource> &resource) { return !resource->isTemporaryResource(); });
}

QList<std::shared_ptr<TSResource>> TSDocument::resourcesToBeWritten() const
{
    const TSScopeViewControlling *scope = windows().activeScopeViewController();
    const TSFileArrayController *files = windows().activeFileArrayController();
    if (!scope || !files || scope->scopeIdentifier() != TSScopeViewControlling::TSTextScopeIdentifier)
        return {};
    QList<std::shared_ptr<TSResource>> resources;
    for (const auto &file : {files->selectionA(), files->selectionB()}) {
        if (const auto resource = file ? file->resource() : nullptr)
            resources.append(resource);
    }
    return resources;
}

void TSDocument::saveDocument(SaveCompletion completion)
{
    QPointer<TSDocument> self(this);
    if (documentType() == FolderType) {
        TSScopeViewControlling *scope = windows().activeScopeViewController();
        if (!scope) {
            if (completion)
                completion(false);
            return;
        }
        scope->commitChangesForSave([self, completion](bool done) {
            if (self && completion)
                completion(done);
        });
        return;
    }
    m_saver->checkForSavingAllowed([self, completion](bool allowed) {
        if (!self)
            return;
        if (!allowed) {
            if (completion)
                completion(false);
            return;
        }
        self->m_saver->saveTextComparison(completion);
    });
}

// A folder comparison saves its pending changes whatever the operation; a
// text comparison writes one side to a file the user picks.
void TSDocument::saveDocumentAs(SaveCompletion completion)
{
    if (documentType() == TextType)
        m_saver->saveSideToChosenLocation(SaveAsOperation, std::move(completion));
    else
        saveDocument(std::move(completion));
}

void TSDocument::saveDocumentTo(SaveCompletion completion)
{
    if (documentType() == TextType)
        m_saver->saveSideToChosenLocation(SaveToOperation, std::move(completion));
    else
        saveDocument(std::move(completion));
}

void TSDocument::presentError(const PLError &error)
{
    runAlert(QMessageBox::Warning,
             {error.localizedDescription(),
              error.userInfo().value(TSFailureReasonErrorKey).toString(),
              {QStringLiteral("OK")}},
             nullptr);
}

static const QString SaveAsPanelTitle = QStringLiteral("Save As");
static const QString SaveToPanelTitle = QStringLiteral("Save To");

// The panel opens beside the file, under its name; a temporary file's folder
// is the application's own, so only its name is proposed.
static void proposeSaveLocation(QFileDialog &panel, const TSResource &resource)
{
    const QUrl url = resource.dataURL();
    if (resource.isTemporaryResource() || !url.isLocalFile()) {
        panel.selectFile(resource.displayName());
        return;
    }
    const QFileInfo file(url.toLocalFile());
    panel.setDirectory(file.absolutePath());
    panel.selectFile(file.fileName());
}

void TSDocument::chooseSaveLocation(SaveOperationType operation, const std::shared_ptr<TSResource> &proposed,
                                    std::function<void(const QUrl &)> chosen)
{
    TSShowDocumentSavePanel(
        *this,
        [this, operation, proposed](QFileDialog &panel) {
            // The panel is titled for the command that showed it: Save To writes a copy.
            panel.setWindowTitle(operation == SaveToOperation ? SaveToPanelTitle : SaveAsPanelTitle);
            if (proposed)
                proposeSaveLocation(panel, *proposed);
            prepareSavePanel(panel);
        },
        std::move(chosen));
}

void TSDocument::revertDocumentToSaved()
{
    QPointer<TSDocument> self(this);
    if (m_saver->isSavingText()) {
        // Reading the files while they are written could take a text cut short.
        m_saver->afterTextSave([self] {
            if (self)
                self->revertDocumentToSaved();
        });
        return;
    }
    const auto revert = [self] {
        if (!self)
            return;
        if (TSFileArrayController *files = self->windows().activeFileArrayController())
            files->clearChangeCountOnAllFiles();
        self->updateChangeCount(ChangeCleared);
        self->reloadFromDisk();
    };
    if (!isDocumentEdited()) {
        revert();
        return;
    }
    runAlert(QMessageBox::Warning, TSDocumentPromptTexts(*this).revertAlertTexts(), [revert](int button) {
        if (button == 0)
            revert();
    });
}
