#pragma once

#include "TSTextLayoutMarkerPair.h"
#include "VLTextEditGenerator.h"
#include "VLUnifiedTextPlan.h"

// What a unified run hands back: the plan of the unified text and the marker and edit
// pairs it was given, which now carry their line and unified ranges (the
// lists are copies; their elements are the same objects). A plain value.
class VLTextDiffUnifiedRepresentationResult
{
public:
    VLTextDiffUnifiedRepresentationResult(VLUnifiedTextPlan unifiedTextPlan,
                                          TSTextLayoutMarkerPairList layoutMarkerPairs, VLTextEditPairList editPairs)
        : m_unifiedTextPlan(std::move(unifiedTextPlan))
        , m_editPairs(std::move(editPairs))
        , m_layoutMarkerPairs(std::move(layoutMarkerPairs))
    {
    }

    const VLUnifiedTextPlan &unifiedTextPlan() const { return m_unifiedTextPlan; }
    const VLTextEditPairList &editPairs() const { return m_editPairs; }
    const TSTextLayoutMarkerPairList &layoutMarkerPairs() const { return m_layoutMarkerPairs; }
    // Hand the parts over instead of copying them: a large comparison's plan
    // and lists are megabytes.
    VLUnifiedTextPlan takeUnifiedTextPlan() { return std::move(m_unifiedTextPlan); }
    VLTextEditPairList takeEditPairs() { return std::move(m_editPairs); }
    TSTextLayoutMarkerPairList takeLayoutMarkerPairs() { return std::move(m_layoutMarkerPairs); }

private:
    VLUnifiedTextPlan m_unifiedTextPlan;
    VLTextEditPairList m_editPairs;
    TSTextLayoutMarkerPairList m_layoutMarkerPairs;
};
