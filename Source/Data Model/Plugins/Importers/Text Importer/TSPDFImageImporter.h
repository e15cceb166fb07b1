#pragma once

#include "TSImportTask.h"

#include <QSize>
#include <QSizeF>

// The importer that shows a PDF file as an image: its first page, turned by
// the page's rotation, rendered at twice its size in points on a transparent
// background. Runs on a pipeline worker and reports through its request on
// the main thread, progress 1.0 at the start and 100.0 at the end; it sets
// no error object on failure.
class TSPDFImageImporter : public TSImportTask
{
    Q_OBJECT

public:
    // The options are not used.
    void importURL(const QUrl &url, const QVariant &options) override;

    // The bitmap size of a page whose rotated size in points is pageSize:
    // twice each side, rounded down in single precision first.
    static QSize pixelSizeForPageSize(const QSizeF &pageSize);
};
