#pragma once

#include "VLScrollerPart.h"

// The knob of a VLScroller, drawn from the style's knob images.
class VLScrollerKnob : public VLScrollerPart
{
    Q_OBJECT

public:
    using VLScrollerPart::VLScrollerPart;
};
