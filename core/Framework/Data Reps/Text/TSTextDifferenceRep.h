#pragma once

#include "TSGeneralTextDifferenceRep.h"
#include "TSTextLayoutMarkerPair.h"
#include "VLTextDiff.h"
#include "VLTextEditGenerator.h"

#include <QString>

#include <memory>

class TSCancelableTask;
class TSUnifiedTextRep;
class VLTextDiffResult;

inline const QString TSTextDifferenceRepDiffsKey = QStringLiteral("diffs");
inline const QString TSTextDifferenceRepEditPairsKey = QStringLiteral("editPairs");
inline const QString TSTextDifferenceRepLayoutMarkersKey = QStringLiteral("layoutMarkers");
inline const QString TSTextDifferenceRepUnifiedStringKey = QStringLiteral("unifiedTextRep");

// A two-way text comparison as the application shows it: the line and word
// differences, the edit pairs that describe each change in words, the marker
// pairs that tie both sides together and, when asked for, the unified text of
// both sides with a separate copy for the merged unified text. Made once per
// finished (or interim) comparison result, then read; not thread-safe.
class TSTextDifferenceRep : public TSGeneralTextDifferenceRep
{
public:
    using Pointer = std::shared_ptr<TSTextDifferenceRep>;

    // The rep of a generator's result: edit pairs from its word differences
    // and, with calculateUnifiedDiff, the unified text, whose run sets the
    // unified ranges of the result's markers and of the edits. The unified
    // text itself is made when first read (with the edits' unified line
    // ranges); until then it holds the compared strings, shared. Null when the
    // owning task was cancelled during the unified run: a rep without those
    // ranges would look like a finished one.
    static Pointer textDiffRepForTextDiffResult(const VLTextDiffResult &result, const QString &stringA,
                                                const QString &stringB, bool calculateUnifiedDiff,
                                                const TSCancelableTask *owningTask);
    static Pointer textDiffRepWithLineDiffs(const VLTextDiffList &lineDiffs, const VLTextDiffList &diffs,
                                            const VLTextEditPairList &editPairs,
                                            const TSTextLayoutMarkerPairList &layoutMarkers,
                                            std::shared_ptr<TSUnifiedTextRep> unifiedTextRep);
    // The merged unified text rep starts as a copy of the unified one.
    TSTextDifferenceRep(VLTextDiffList lineDiffs, VLTextDiffList diffs, VLTextEditPairList editPairs,
                        TSTextLayoutMarkerPairList layoutMarkers, std::shared_ptr<TSUnifiedTextRep> unifiedTextRep);
    ~TSTextDifferenceRep() override;

    // TSDataTypeTextPlain.
    QString representedDataType() const override;

    const VLTextDiffList &lineDiffs() const { return m_lineDiffs; }
    void setLineDiffs(const VLTextDiffList &diffs) { m_lineDiffs = diffs; }
    // The word differences.
    const VLTextDiffList &diffs() const { return m_diffs; }
    void setDiffs(const VLTextDiffList &diffs) { m_diffs = diffs; }
    const VLTextEditPairList &editPairs() const { return m_editPairs; }
    void setEditPairs(const VLTextEditPairList &pairs) { m_editPairs = pairs; }
    const TSTextLayoutMarkerPairList &layoutMarkerPairs() const { return m_layoutMarkerPairs; }
    void setLayoutMarkerPairs(const TSTextLayoutMarkerPairList &pairs) { m_layoutMarkerPairs = pairs; }
    const std::shared_ptr<TSUnifiedTextRep> &unifiedTextRep() const { return m_unifiedTextRep; }
    void setUnifiedTextRep(std::shared_ptr<TSUnifiedTextRep> rep) { m_unifiedTextRep = std::move(rep); }
    const std::shared_ptr<TSUnifiedTextRep> &mergedUnifiedTextRep() const { return m_mergedUnifiedTextRep; }
    void setMergedUnifiedTextRep(std::shared_ptr<TSUnifiedTextRep> rep) { m_mergedUnifiedTextRep = std::move(rep); }

    // A new rep with the same differences and copies of both unified text
    // reps; the edit and marker pairs are shared.
    Pointer copy() const;

    // Another text difference rep that isEqualToTextDifferenceRep.
    bool isEqual(const TSDataRep *other) const;
    // Equal word differences, edit pairs equal one by one and equal unified
    // texts (or neither has one); line differences and marker pairs take no part.
    bool isEqualToTextDifferenceRep(const TSTextDifferenceRep &other) const;
    size_t hash() const;
    QString description() const;

private:
    VLTextDiffList m_lineDiffs;
    VLTextDiffList m_diffs;
    VLTextEditPairList m_editPairs;
    TSTextLayoutMarkerPairList m_layoutMarkerPairs;
    std::shared_ptr<TSUnifiedTextRep> m_unifiedTextRep;
    std::shared_ptr<TSUnifiedTextRep> m_mergedUnifiedTextRep;
};
