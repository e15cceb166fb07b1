#pragma once

class TSLImageComparisonView;

// Where a window's toolbar finds the image comparison view of the window's
// active scope: the image scope's base controller answers it; none when the
// active scope is no image comparison. Main thread only.
class TSLActiveImageComparisonViewSource
{
public:
    virtual ~TSLActiveImageComparisonViewSource() = default;
    virtual TSLImageComparisonView *activeImageComparisonView() const = 0;
};
