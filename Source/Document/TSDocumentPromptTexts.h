#pragma once

#include "TSDocument.h"

#include <QList>
#include <QString>
#include <QUrl>

// The texts of the prompts that closing, saving and reverting a document
// show: they name the files concerned rather than the document, telling two
// files of one name apart by their folders. Made on the spot for a document;
// main thread only.
class TSDocumentPromptTexts
{
public:
    explicit TSDocumentPromptTexts(const TSDocument &document);

    // The text with the quoted display name replaced by the quoted names of
    // the one or two files (then "document" by "documents"); null for any
    // other number of files.
    QString adjustedDocumentAlertString(const QString &originalString, const QList<QUrl> &relevantURLs) const;
    // The close prompt for the document's edits: save, don't save or cancel
    // naming the edited files, or, for a folder comparison with pending
    // changes, review, discard or cancel.
    TSDocument::AlertTexts closeAlertTexts() const;
    TSDocument::AlertTexts revertAlertTexts() const;

private:
    const TSDocument &m_document;
};
