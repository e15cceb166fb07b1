#pragma once

#include "TSLImageViewEnumerations.h"

#include <QBrush>
#include <QColor>

// The zoom, mini-map and colour interface through which the image scopes'
// base controller drives whichever view a scope shows (the comparison view
// of two images). Main thread only.
class TSLImageViewProtocol
{
public:
    virtual ~TSLImageViewProtocol() = default;

    virtual double zoomFactor() const = 0;
    virtual void setZoomFactor(double zoomFactor, bool animated) = 0;
    virtual qint64 currentZoomMode() const = 0;
    virtual void setCurrentZoomMode(qint64 mode) = 0;
    virtual bool canZoomIn() const = 0;
    virtual bool canZoomOut() const = 0;
    virtual void zoomIn() = 0;
    virtual void zoomOut() = 0;
    virtual void zoomImageToFit(bool animated) = 0;
    virtual void zoomImageAdaptive(bool animated) = 0;
    virtual void zoomImageToActualSize(bool animated) = 0;
    virtual void setMiniMapBehavior(TSLImageMiniMapBehavior behavior) = 0;
    virtual void setBackgroundColor(const QColor &color) = 0;
    virtual void setTransparencyColor(const QBrush &brush) = 0;
};
