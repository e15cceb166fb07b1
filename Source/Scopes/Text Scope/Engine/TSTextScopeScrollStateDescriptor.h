#pragma once

#include "VLRange.h"

#include <QPointF>
#include <QString>
#include <QVariant>

#include <memory>

class TSFile;

// Where the text panes were scrolled before a change: the layout fills it
// (currentScrollState), the data controller adds the two files it showed
// and reads it back once the new comparison is shown. A plain value; main thread only.
class TSTextScopeScrollStateDescriptor
{
public:
    std::shared_ptr<TSFile> fileA;
    std::shared_ptr<TSFile> fileB;
    QPointF textViewOriginA;
    QPointF textViewOriginB;
    QPointF textViewOriginUnified;
    VLRange visibleRangeA = VLNotFoundRange;
    VLRange visibleRangeB = VLNotFoundRange;
    // -1: no change was selected.
    qint64 selectedLayoutMarkerPairIndex = -1;
    // Free for the layout that fills it.
    QVariant userInfo;

    QString description() const;
};
