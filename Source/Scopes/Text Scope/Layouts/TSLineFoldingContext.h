#pragma once

#include "TSLineFolding.h"
#include "TSTextLayoutMarkerPair.h"
#include "VLLineFoldingAnimator.h"

#include <QPointer>
#include <QString>

#include <memory>

// One pane's share of one refolding of a layout: the folding computed for
// it, the change kept in place and how far below the top of the visible
// area it stood, and the animators of the pane's views. Lives for one
// update; main thread only.
struct TSLineFoldingContext
{
    QString comparisonIndex;
    std::shared_ptr<TSLineFolding> lineFolding;
    TSTextLayoutMarkerPair::Pointer anchorMarkerPair;
    double anchorMarkerPairTopOffset = 0;
    // Each deletes itself when its animation ends.
    QPointer<VLLineFoldingAnimator> textViewAnimator;
    QPointer<VLLineFoldingAnimator> lineNumbersViewAnimator;
};
