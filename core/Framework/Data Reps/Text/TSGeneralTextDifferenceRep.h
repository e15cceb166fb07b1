#pragma once

#include "TSDataRep.h"

// The common base of the two-way and the three-way text difference, so that
// the application can hold either. Stands for no data type of its own.
class TSGeneralTextDifferenceRep : public TSDataRep
{
};
