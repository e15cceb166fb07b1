#pragma once

#include "TSLWindowTitleSegment.h"

#include <QList>
#include <QString>

// The whole title of one document window: the plain title (never empty once
// the resolver built it), the subtitle (the empty string when none) and the
// segments in display order (never empty once built). A plain value.
struct TSLWindowTitleDescriptor
{
    QString fallbackTitle;
    QString subtitle;
    QList<TSLWindowTitleSegment> segments;
};
