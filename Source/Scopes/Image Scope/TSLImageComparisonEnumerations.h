#pragma once

#include <QtGlobal>

// How an image comparison shows its two images; the values are stored in
// saved view states and menu tags.
enum TSLImageComparisonMode : quint64 {
    TSLImageComparisonModeTwoUp = 0, // A and B next to each other
    TSLImageComparisonModeOneUp = 1, // the source image alone
    TSLImageComparisonModeSplit = 2, // A and B on either side of a movable line
    TSLImageComparisonModeDifference = 3, // the difference mask over the source image
};

// The image One-Up shows and Difference takes as its base.
enum TSLImageComparisonSourceImage : quint64 {
    TSLImageComparisonSourceImageA = 0,
    TSLImageComparisonSourceImageB = 1,
};
