#pragma once

#include "TSProcessingTask.h"

#include <QUrl>
#include <QVariant>

// The base of the application's importers (text, image, PDF image, folder).
// Its request's input objects are [options, URL]; each importer reads the
// file in importURL() and reports status, result or error through the request.
class TSImportTask : public TSProcessingTask
{
    Q_OBJECT

public:
    // importURL() with input object 1 as the URL and input object 0 as the
    // options; nothing when the request is gone or has fewer than two inputs.
    void main() override;

    // The base raises the abstract-operation error.
    virtual void importURL(const QUrl &url, const QVariant &options);
};
