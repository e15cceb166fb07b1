#pragma once

#include "TSLJumpToLine.h"

// The owner of a jump-to-line panel: hears the line asked for and, when the
// panel was closed without one, that it was dismissed.
class TSLJumpToLineViewControllerDelegate
{
public:
    virtual ~TSLJumpToLineViewControllerDelegate() = default;
    virtual void jumpToLineViewControllerEndedWithLine(qulonglong line, TSLJumpToLineDestination destination) = 0;
    virtual void jumpToLineViewControllerDismissed() { }
};
