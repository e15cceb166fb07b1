#pragma once

#include <QtGlobal>

#include <functional>

// A panel that a comparison shows above its content and hides again: the
// path bar, the file shelf and the merge shelf implement it beside their
// view controller. The completion is told whether the change ran to its end.
// Main thread only.
class TSComparisonAccessoryPanel
{
public:
    virtual ~TSComparisonAccessoryPanel() = default;

    virtual void setPanelHidden(bool hidden, bool animated, std::function<void(bool finished)> completionHandler) = 0;
    // Shown as a number beside the names; panels without one ignore it.
    virtual void setNumberOfUnresolvedConflicts(quint64 count) { }
};
