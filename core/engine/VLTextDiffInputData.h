#pragma once

#include "VLRange.h"

#include <QString>

// The two texts of one comparison and the ranges compared in them. Plain value.
struct VLTextDiffInputData
{
    QString stringA;
    VLRange rangeA = VLNotFoundRange;
    QString stringB;
    VLRange rangeB = VLNotFoundRange;
};
