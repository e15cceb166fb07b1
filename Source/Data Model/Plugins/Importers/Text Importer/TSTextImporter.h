#pragma once

#include "TSImportTask.h"
#include "TSTextFilter.h"

// The importer of text files, property lists, PDF files and word-processor
// documents: the file becomes plain text (TSDataTypeTextPlain), and a text
// that begins with "{" or "[" and reads as JSON or JSON5 also becomes
// normalized text (TSDataTypeTextNormalized), both in one result
// dictionary. Runs on a pipeline worker and reports through its request on
// the main thread, progress 0 at the start and 1.0 at the end.
class TSTextImporter : public TSImportTask
{
    Q_OBJECT

public:
    // The document property that holds the user's text filter (a
    // TSTextFilterPtr); the text is filtered with it when the request's
    // document has one.
    static inline const char *TextFilterPropertyName = "textFilter";
    // The file that reads as an empty text.
    static inline const QString NullDevicePath = QStringLiteral("/dev/null");

    // Only file URLs are read; the options are not used.
    void importURL(const QUrl &url, const QVariant &options) override;

    // When the task has been cancelled: reports progress 1.0, the
    // user-cancelled error (general domain, 3072) and Failed, and answers true.
    bool cancelCheck();
};
