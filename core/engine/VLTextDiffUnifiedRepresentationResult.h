#pragma once

#include "TSTextLayoutMarkerPair.h"
#include "VLTextEditGenerator.h"

#include <QString>

// What a unified run hands back: the unified text and the marker and edit
// pairs it was given, which now carry their line and unified ranges (the
// lists are copies; their elements are the same objects). A plain value.
class VLTextDiffUnifiedRepresentationResult
{
public:
    VLTextDiffUnifiedRepresentationResult(QString unifiedString, TSTextLayoutMarkerPairList layoutMarkerPairs,
                                          VLTextEditPairList editPairs)
        : m_unifiedString(std::move(unifiedString))
        , m_editPairs(std::move(editPairs))
        , m_layoutMarkerPairs(std::move(layoutMarkerPairs))
    {
    }

    const QString &unifiedString() const { return m_unifiedString; }
    const VLTextEditPairList &editPairs() const { return m_editPairs; }
    const TSTextLayoutMarkerPairList &layoutMarkerPairs() const { return m_layoutMarkerPairs; }

private:
    QString m_unifiedString;
    VLTextEditPairList m_editPairs;
    TSTextLayoutMarkerPairList m_layoutMarkerPairs;
};
