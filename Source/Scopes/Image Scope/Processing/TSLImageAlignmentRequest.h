#pragma once

#include "TSLCIImage.h"
#include "TSLImageAlignmentEnumerations.h"

#include <QTransform>

// What the comparison view asks the alignment service for: the two images,
// the mode and anchor asked for and the user's manual adjustment of B. A
// plain value, never changed once handed over; results hold it shared.
struct TSLImageAlignmentRequest
{
    // Translational and homographic results are computed whatever the mode.
    bool computeAllModes = false;
    // Homographic registration takes part in the automatic choice.
    bool homographicEligible = true;
    TSLCIImage imageA; // the reference
    TSLCIImage imageB; // the image aligned onto it
    quint64 alignmentMode = TSLImageAlignmentModeAuto;
    quint64 anchorAlignment = TSLImageAnchorAlignmentCenter;
    QTransform manualTransform;
};
