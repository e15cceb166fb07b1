#pragma once

#include "TSGeneralTextDifferenceRep.h"
#include "TSPlainTextRep.h"
#include "TSStringEncoding.h"
#include "TSTextDifferenceRep.h"
#include "TSTextLayoutMarkerTriplet.h"

#include <QList>
#include <QString>

#include <memory>

using TSTextLayoutMarkerTripletList = QList<TSTextLayoutMarkerTriplet::Pointer>;

// A three-way text merge of file A, file B and their common base: the three
// two-way differences it was computed from, the automatically merged text
// (whose merged text the user then edits), the marker triplets that tie each
// region of A, the merged text and B together, and the conflict counts of the
// automatic merge. The application makes it once per merge computation and
// then only reads it; the two-way reps are never changed through it. Stands
// for no data type of its own. Owned through std::shared_ptr; not
// thread-safe.
class TSText3UpDifferenceRep : public TSGeneralTextDifferenceRep
{
public:
    using Pointer = std::shared_ptr<TSText3UpDifferenceRep>;

    // The combined text rep is an unfiltered plain text rep of the merged
    // string in the given encoding (file A's); the triplets are kept as
    // passed, in order.
    TSText3UpDifferenceRep(TSTextDifferenceRep::Pointer fileAAndFileBDiff,
                           TSTextDifferenceRep::Pointer baseFileAndFileADiff,
                           TSTextDifferenceRep::Pointer baseFileAndFileBDiff, const QString &autoMergedString,
                           const TSStringEncoding &stringEncoding, TSTextLayoutMarkerTripletList layoutMarkerTriplets,
                           qint64 conflictsCount, qint64 unresolvedConflictsCount);
    static Pointer text3UpDifferenceRepWithFileAAndFileBDiff(TSTextDifferenceRep::Pointer fileAAndFileBDiff,
                                                             TSTextDifferenceRep::Pointer baseFileAndFileADiff,
                                                             TSTextDifferenceRep::Pointer baseFileAndFileBDiff,
                                                             const QString &autoMergedString,
                                                             const TSStringEncoding &stringEncoding,
                                                             const TSTextLayoutMarkerTripletList &layoutMarkerTriplets,
                                                             qint64 conflictsCount, qint64 unresolvedConflictsCount);

    // File A (side A) against file B (side B).
    const TSTextDifferenceRep::Pointer &fileAAndFileBDiffRep() const { return m_fileAAndFileBDiffRep; }
    void setFileAAndFileBDiffRep(TSTextDifferenceRep::Pointer rep) { m_fileAAndFileBDiffRep = std::move(rep); }
    // The base (side A) against file A (side B).
    const TSTextDifferenceRep::Pointer &baseFileAndFileADiffRep() const { return m_baseFileAndFileADiffRep; }
    void setBaseFileAndFileADiffRep(TSTextDifferenceRep::Pointer rep) { m_baseFileAndFileADiffRep = std::move(rep); }
    // The base (side A) against file B (side B).
    const TSTextDifferenceRep::Pointer &baseFileAndFileBDiffRep() const { return m_baseFileAndFileBDiffRep; }
    void setBaseFileAndFileBDiffRep(TSTextDifferenceRep::Pointer rep) { m_baseFileAndFileBDiffRep = std::move(rep); }

    const std::shared_ptr<TSPlainTextRep> &combinedTextRep() const { return m_combinedTextRep; }
    void setCombinedTextRep(std::shared_ptr<TSPlainTextRep> rep) { m_combinedTextRep = std::move(rep); }

    // The counts of the automatic merge; the user's resolutions do not change them.
    qint64 unresolvedConflictsCount() const { return m_unresolvedConflictsCount; }
    void setUnresolvedConflictsCount(qint64 count) { m_unresolvedConflictsCount = count; }
    qint64 conflictsCount() const { return m_conflictsCount; }
    void setConflictsCount(qint64 count) { m_conflictsCount = count; }

    // One triplet per region, in text order.
    const TSTextLayoutMarkerTripletList &layoutMarkerTriplets() const { return m_layoutMarkerTriplets; }
    void setLayoutMarkerTriplets(const TSTextLayoutMarkerTripletList &triplets) { m_layoutMarkerTriplets = triplets; }

private:
    TSTextDifferenceRep::Pointer m_fileAAndFileBDiffRep;
    TSTextDifferenceRep::Pointer m_baseFileAndFileADiffRep;
    TSTextDifferenceRep::Pointer m_baseFileAndFileBDiffRep;
    std::shared_ptr<TSPlainTextRep> m_combinedTextRep;
    qint64 m_unresolvedConflictsCount = 0;
    qint64 m_conflictsCount = 0;
    TSTextLayoutMarkerTripletList m_layoutMarkerTriplets;
};
