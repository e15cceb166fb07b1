#pragma once

#include <QList>
#include <QRectF>
#include <QVariant>

// What the text view and the gutter of a three-pane Blocks merge pane ask to
// paint their separator bands: the bands of the pane's visible regions and
// the separators' inner shadow. The pane's controller answers. Main thread only.
class TS3UpBlocksSeparatorSource
{
public:
    virtual ~TS3UpBlocksSeparatorSource() = default;

    // In the pane's text view's document coordinates, as wide as that view.
    // The gutter's bands (inText false) keep their full height.
    virtual QList<QRectF> blockSeparatorRects(bool inText) = 0;
    // A PLShadow, or invalid when the theme has the gutter's bands plain.
    virtual QVariant separatorInnerShadow() = 0;
};
