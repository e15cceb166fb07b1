#pragma once

#include "VLScrollerPart.h"

// The slot (track) of a VLScroller, drawn from the style's slot images; the
// application's subclass marks the positions of changes on it.
class VLScrollerSlot : public VLScrollerPart
{
    Q_OBJECT

public:
    using VLScrollerPart::VLScrollerPart;
};
