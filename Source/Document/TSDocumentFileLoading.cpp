#include "TSDocumentFileLoading.h"

#include "TSDistributedNotificationCenter.h"
#include "TSDocument.h"
#include "TSFile.h"
#include "TSFileArrayController.h"
#include "TSResource.h"

#include <QFileInfo>
#include <QTimer>

TSDocumentFileLoading::TSDocumentFileLoading(TSDocument &document)
    : QObject(&document)
    , m_document(document)
{
}

void TSDocumentFileLoading::fileDidFinishLoading(const std::shared_ptr<TSFile> &file, bool failed, const PLError &error)
{
    const qsizetype needed = std::min<qsizetype>(m_document.resources().size(), 2);
    if (!m_loadReport.hasFinished(file.get()) && m_loadReport.recordFinished(file, failed, error, needed)) {
        alertFilesFailedLoading();
        // A tool that handed the files over without waiting for the window ends now, with the reasons told before.
        tellToolsFilesRead();
    }
    if (!failed)
        return;
    const auto resource = file->resource();
    if (resource && resource->isDirectory() && QFileInfo::exists(resource->dataURL().toLocalFile()))
        return;
    m_document.removeFile(file);
    // The file that did load takes the first side, as a file opened alone
    // does: a second side without a first is left blank by the scopes.
    TSFileArrayController *files = m_document.windows().activeFileArrayController();
    if (files && !files->selectionA() && files->selectionB())
        files->compoundSetSelection(files->selectionB(), nullptr, false);
}

void TSDocumentFileLoading::tellToolsFileNotShown(const TSResource &resource, const QString &reason) const
{
    const QUrl shown = resource.displayURL();
    const QString line
        = TSDocument::FileNotShownFormat.arg(shown.isLocalFile() ? shown.toLocalFile() : resource.displayName());
    TSDistributedNotificationCenter::defaultCenter().postFileNotShown(
        m_document.guid(), reason.isEmpty() ? line : line + QLatin1Char(' ') + reason);
}

void TSDocumentFileLoading::tellToolsFilesRead() const
{
    TSDistributedNotificationCenter::defaultCenter().postFilesRead(m_document.guid());
}

void TSDocumentFileLoading::alertFilesFailedLoading()
{
    const QList<TSDocumentLoadReport::Failure> failures = m_loadReport.takeFailures();
    if (failures.isEmpty())
        return;
    QList<std::shared_ptr<TSResource>> unsupported;
    QHash<TSResource *, PLError> errors;
    for (const auto &[failedFile, failure] : failures) {
        const auto resource = failedFile->resource();
        if (!resource)
            continue;
        unsupported.append(resource);
        if (!failure.isNull())
            errors.insert(resource.get(), failure);
        // A tool that waits on this document ends with the reason rather than as if every file was shown.
        tellToolsFileNotShown(*resource,
                              failure.hasLocalizedDescription() ? failure.localizedDescription() : QString());
    }
    QTimer::singleShot(0, this, [this, unsupported, errors] {
        emit m_document.unsupportedFilesAlertRequested(unsupported, errors,
                                                       m_document.windows().documentWindowController());
    });
}
