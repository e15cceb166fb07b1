#pragma once

#include <QString>
#include <QtGlobal>

// How image B is aligned onto image A.
enum TSLImageAlignmentMode : quint64 {
    TSLImageAlignmentModeAuto = 0, // the candidates are computed and the best one picked
    TSLImageAlignmentModeAnchor = 1, // both placed in the union of their extents at an anchor
    TSLImageAlignmentModeTranslational = 2, // B moved by the registered translation
    TSLImageAlignmentModeHomographic = 3, // B warped by the registered perspective
};

// Where an image sits inside a larger container. Right is 4 and Left is 8;
// values above 8 place the image at the container's origin.
enum TSLImageAnchorAlignment : quint64 {
    TSLImageAnchorAlignmentCenter = 0,
    TSLImageAnchorAlignmentTop = 1,
    TSLImageAnchorAlignmentTopLeft = 2,
    TSLImageAnchorAlignmentTopRight = 3,
    TSLImageAnchorAlignmentRight = 4,
    TSLImageAnchorAlignmentBottom = 5,
    TSLImageAnchorAlignmentBottomLeft = 6,
    TSLImageAnchorAlignmentBottomRight = 7,
    TSLImageAnchorAlignmentLeft = 8,
};

enum TSLDifferenceMaskMode : quint64 {
    TSLDifferenceMaskModeAbsolute = 0, // every pixel is one of the two colours
    TSLDifferenceMaskModeProportional = 1, // a mix that moves towards the difference colour
};

enum TSLImageRegistrationMechanism : qint64 {
    TSLImageRegistrationMechanismNone = 0,
    TSLImageRegistrationMechanismTranslational = 1,
    TSLImageRegistrationMechanismHomographic = 2,
};

// "Auto", "Anchor Alignment", "Translational", "Homographic", else "Unknown".
QString NSStringFromTSLImageAlignmentMode(quint64 mode);
