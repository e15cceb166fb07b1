#pragma once

#include "TSLPasteboardContent.h"
#include "TSOrigin.h"

#include <QString>

class TSDocument;

// Stages what a request handed over, as the clipboard commands and the
// services need it: files as files; else texts, else images, as dynamic
// files. A label picks the open comparison document that carries it (or a
// new one that takes it); otherwise the front document or a new one. Each
// answers the document that received the content, or null. Main thread.
namespace TSLPasteboardStaging {

TSDocument *addPasteboardWithLabel(const TSLPasteboardContent &content, const QString &label, TSOriginValue origin);
TSDocument *addPasteboardTryToAddToFrontDocument(const TSLPasteboardContent &content, bool tryToAddToFrontDocument,
                                                 TSOriginValue origin);
// An open image comparison (when reuse is allowed), else a new document.
TSDocument *documentForDynamicContentFromServices(const QImage &image, bool allowDocumentReuse, TSOriginValue origin);

} // namespace TSLPasteboardStaging
