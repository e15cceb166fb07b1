#pragma once

#include "TSTextLayoutMarker.h"

#include <QString>

class TSTextScopeViewController;
class TSTextViewController;
class VLTextView;

// Which pane of the layout a text scope shows holds a text (A, B, the merged
// text or the unified one), and whether a change is in view there. The
// scope's jobs ask it before they select, scroll or edit in a pane. Owned by
// its scope; main thread only.
class TSTextScopePanes
{
public:
    explicit TSTextScopePanes(const TSTextScopeViewController &scope)
        : m_scope(scope)
    {
    }

    // A three-pane or unified merge layout is shown.
    bool isThreeWayMerge() const;
    // In the Unified layout its one pane; else the layout's pane of the side.
    TSTextViewController *textViewControllerForComparisonIndex(const QString &comparisonIndex) const;
    // The pane of the layout shown that shows the text, when the layout shows it in a pane of its own.
    VLTextView *textViewForComparisonKey(const QString &comparisonIndex) const;
    bool layoutMarkerIsVisible(const TSTextLayoutMarker::Pointer &marker) const;

private:
    const TSTextScopeViewController &m_scope;
};
