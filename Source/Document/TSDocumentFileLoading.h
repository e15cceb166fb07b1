#pragma once

#include "PLError.h"
#include "TSDocumentLoadReport.h"

#include <QObject>
#include <QString>

#include <memory>

class TSDocument;
class TSFile;
class TSResource;

// Follows the loading of a document's files: a file that failed leaves the
// comparison, the failures are alerted once the files shown side by side are
// in, and the tools that handed the files over hear what was not shown and
// when the files were read. Owned by its document; main thread only.
class TSDocumentFileLoading : public QObject
{
    Q_OBJECT

public:
    explicit TSDocumentFileLoading(TSDocument &document);

    // Sent by the scope data observer when a file's data first arrives or fails.
    void fileDidFinishLoading(const std::shared_ptr<TSFile> &file, bool failed, const PLError &error);
    // What the tools that handed the document's files over hear: a file
    // that will not be shown and why (empty when nothing more is known),
    // and, after those, that the files shown side by side were all read.
    void tellToolsFileNotShown(const TSResource &resource, const QString &reason) const;
    void tellToolsFilesRead() const;

private:
    // Asks for the alert that names the files that failed to load, and tells
    // the tools why each was not shown.
    void alertFilesFailedLoading();

    TSDocument &m_document;
    TSDocumentLoadReport m_loadReport;
};
