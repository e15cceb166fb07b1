#pragma once

#include "TSFileSystemItemRep.h"
#include "TSStatusType.h"

#include <QtGlobal>

// One pass of the folder importer: the hash granularity it computes, the
// share of the whole import it covers (in percent) and the request status
// it reports when it ends. A plain value.
struct TSFolderImporterContext
{
    struct Range
    {
        quint64 location = 0;
        quint64 length = 0;
    };

    FileSystemItemRepHashGranularity granularity = FileSystemItemRepHashGranularityUnknown;
    Range progressRange;
    TSStatusType status = TSStatus_Unknown;

    static TSFolderImporterContext context() { return {}; }
};
