#pragma once

#include "PLColor.h"
#include "TSLCIImage.h"
#include "TSLPixelInspectorTypes.h"

#include <QBrush>
#include <QPointer>
#include <QSizeF>
#include <QString>
#include <QWidget>

#include <optional>

// The inspector's current display values, copied in by the presenter from
// each update so that the panel can be drawn again without a new sample,
// and the current and pending whole-image extremes of both images (held
// back as pending while the inspector is frozen). Fields named "last..."
// hold what was last stored for display. Owned by the view controller and
// shared with the presenter; main thread.
class TSLPixelInspectorState
{
public:
    TSLPixelInspectorState() { reset(); }

    QString lastCoordinatesText;
    QString lastCoordinateTextA;
    QString lastCoordinateTextB;
    QString lastSampleAStatus;
    QString lastSampleBStatus;
    PLColor lastSampleAColor;
    PLColor lastSampleBColor;
    PLColor lastCommonSampleAColor;
    PLColor lastCommonSampleBColor;
    QString lastNativeNameA;
    QString lastNativeNameB;
    QString lastCommonDescription;
    bool lastShowAlphaA = false;
    bool lastShowAlphaB = false;
    bool lastImagePresentA = false;
    bool lastImagePresentB = false;
    quint64 lastImageDepthA = 0;
    quint64 lastImageDepthB = 0;
    QSizeF lastImageSizeA;
    QSizeF lastImageSizeB;
    QString lastFormatA;
    QString lastFormatB;
    bool lastHasMaxComponentsA = false;
    bool lastHasMaxComponentsB = false;
    bool lastHasMinComponentsA = false;
    bool lastHasMinComponentsB = false;
    bool lastHasDisplayMaxComponentsA = false;
    bool lastHasDisplayMaxComponentsB = false;
    bool lastHasDisplayMinComponentsA = false;
    bool lastHasDisplayMinComponentsB = false;
    PLColorSpace lastDisplayColorSpace;
    QString lastDisplayColorSpaceName;
    bool lastShowGrayBars = false;
    // Yes while the bars show display-space values (the "Display" segment).
    bool lastBarsUseCommonSpace = false;
    PLColor lastDisplaySampleAColor;
    PLColor lastDisplaySampleBColor;
    double lastDeltaValue = 0;
    double lastDeltaMaxValue = 0;
    bool lastHasDeltaValue = false;
    // The pattern behind the swatches (from the transparency background).
    std::optional<QBrush> lastSwatchBackgroundColor;
    // A TSLPixelInspectorValueFormat; the view controller sets -1 (none yet).
    qint64 lastAppliedValueFormat = 0;
    // The images and native spaces of the last extremes request.
    TSLCIImage lastImageA;
    TSLCIImage lastImageB;
    PLColorSpace lastColorSpaceA;
    PLColorSpace lastColorSpaceB;

    bool hasMaxComponentsA = false;
    bool hasMaxComponentsB = false;
    bool hasMinComponentsA = false;
    bool hasMinComponentsB = false;
    // Native space.
    TSLPixelComponents maxComponentsA;
    TSLPixelComponents maxComponentsB;
    TSLPixelComponents minComponentsA;
    TSLPixelComponents minComponentsB;
    // Display space.
    TSLPixelComponents displayMaxComponentsA;
    TSLPixelComponents displayMaxComponentsB;
    TSLPixelComponents displayMinComponentsA;
    TSLPixelComponents displayMinComponentsB;
    bool hasPendingMaxComponentsA = false;
    bool hasPendingMaxComponentsB = false;
    bool hasPendingMinComponentsA = false;
    bool hasPendingMinComponentsB = false;
    bool hasPendingDisplayMaxComponentsA = false;
    bool hasPendingDisplayMaxComponentsB = false;
    bool hasPendingDisplayMinComponentsA = false;
    bool hasPendingDisplayMinComponentsB = false;
    TSLPixelComponents pendingMaxComponentsA;
    TSLPixelComponents pendingMaxComponentsB;
    TSLPixelComponents pendingMinComponentsA;
    TSLPixelComponents pendingMinComponentsB;
    TSLPixelComponents pendingDisplayMaxComponentsA;
    TSLPixelComponents pendingDisplayMaxComponentsB;
    TSLPixelComponents pendingDisplayMinComponentsA;
    TSLPixelComponents pendingDisplayMinComponentsB;

    // Forgets the extremes, current and pending, the images and spaces of
    // the last request and the gray bars; every other last-shown value
    // (texts, colours, names, formats, sizes, flags, the applied format and
    // the last-shown extreme flags) stays, so the panel keeps its look until
    // the next update.
    void reset();
};

// One stackable section of the inspector: "swatch", "infoA", "infoB" or
// "difference", and its view.
class TSLInspectorModule
{
public:
    TSLInspectorModule(const QString &identifier, QWidget *view)
        : m_identifier(identifier)
        , m_view(view)
    {
    }
    QString identifier() const { return m_identifier; }
    QWidget *view() const;

private:
    QString m_identifier;
    QPointer<QWidget> m_view;
};
