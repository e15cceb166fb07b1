#pragma once

#include "PLColor.h"

#include <QSizeF>
#include <QString>
#include <QtGlobal>

// The two records the coordinator builds for the inspector's view
// controller: what changes only with the images, and what changes with
// every sample. Made fresh for each update and not changed once handed on.
// Strings may be null (absent, which differs from empty); main thread.

class TSLImagePixelInspectorStaticUpdate
{
public:
    bool imagePresentA = false;
    bool imagePresentB = false;
    // Bits per channel; 0 when unknown.
    quint64 imageDepthA = 0;
    quint64 imageDepthB = 0;
    // Pixels; zero without an image.
    QSizeF imageSizeA;
    QSizeF imageSizeB;
    // The format label, "—" without an image.
    QString formatA;
    QString formatB;
    QString nativeNameA;
    QString nativeNameB;
    // The common space's name, with " (native)" when it is a native one.
    QString commonDescription;
    bool showAlphaA = false;
    bool showAlphaB = false;

    // Every field equal; sizes exactly; strings equal when both are null or
    // both exist with equal contents (a null and an empty string differ).
    bool isEqualToStaticUpdate(const TSLImagePixelInspectorStaticUpdate *other) const;
};

class TSLImagePixelInspectorSampleUpdate
{
public:
    // "Coordinates: —" when nothing is sampled.
    QString coordinatesText;
    // "—" without an image, "N/A" outside it.
    QString coordinateTextA;
    QString coordinateTextB;
    // A's colour in its native space and in the common space.
    PLColor sampleAColor;
    PLColor commonSampleAColor;
    // "Color", "Transparent", "—", or "N/A" when nothing is sampled.
    QString sampleAStatus;
    PLColor sampleBColor;
    PLColor commonSampleBColor;
    QString sampleBStatus;
};
