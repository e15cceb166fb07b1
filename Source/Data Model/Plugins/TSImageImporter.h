#pragma once

#include "TSImportTask.h"

// The importer of every file that conforms to "public.image": the file
// becomes Core Image data. Runs on a pipeline worker and reports through its
// request on the main thread, progress 1.0 at the start and 100.0 at the end.
class TSImageImporter : public TSImportTask
{
    Q_OBJECT

public:
    // The options are not used.
    void importURL(const QUrl &url, const QVariant &options) override;
};
