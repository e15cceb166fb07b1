/*
 * Gathers the outcome of a three-way merge into one object: the constructor moves in the three
 * two-way differences and the triplets and wraps the merged string in a new plain text rep, and
 * the factory only forwards to it.
 */
#include "TSText3UpDifferenceRep.h"

// The merged string goes through the public, unfiltered constructor of the text rep, so
// combinedTextRep() is non-null from the start, even for an empty merge. The counts arrive as
// total first, unresolved second, while the fields are declared the other way round; both are
// qint64, so swapped arguments would compile silently.
TSText3UpDifferenceRep::TSText3UpDifferenceRep(TSTextDifferenceRep::Pointer fileAAndFileBDiff,
                                               TSTextDifferenceRep::Pointer baseFileAndFileADiff,
                                               TSTextDifferenceRep::Pointer baseFileAndFileBDiff,
                                               const QString &autoMergedString, const TSStringEncoding &stringEncoding,
                                               TSTextLayoutMarkerTripletList layoutMarkerTriplets,
                                               qint64 conflictsCount, qint64 unresolvedConflictsCount)
    : m_fileAAndFileBDiffRep(std::move(fileAAndFileBDiff))
    , m_baseFileAndFileADiffRep(std::move(baseFileAndFileADiff))
    , m_baseFileAndFileBDiffRep(std::move(baseFileAndFileBDiff))
    , m_combinedTextRep(std::make_shared<TSPlainTextRep>(autoMergedString, stringEncoding))
    , m_unresolvedConflictsCount(unresolvedConflictsCount)
    , m_conflictsCount(conflictsCount)
    , m_layoutMarkerTriplets(std::move(layoutMarkerTriplets))
{
}

TSText3UpDifferenceRep::Pointer TSText3UpDifferenceRep::text3UpDifferenceRepWithFileAAndFileBDiff(
    TSTextDifferenceRep::Pointer fileAAndFileBDiff, TSTextDifferenceRep::Pointer baseFileAndFileADiff,
    TSTextDifferenceRep::Pointer baseFileAndFileBDiff, const QString &autoMergedString,
    const TSStringEncoding &stringEncoding, const TSTextLayoutMarkerTripletList &layoutMarkerTriplets,
    qint64 conflictsCount, qint64 unresolvedConflictsCount)
{
    // The triplet list is copied here, but its elements are shared pointers, so the caller and the
    // rep refer to the same triplet objects.
    return std::make_shared<TSText3UpDifferenceRep>(std::move(fileAAndFileBDiff), std::move(baseFileAndFileADiff),
                                                    std::move(baseFileAndFileBDiff), autoMergedString, stringEncoding,
                                                    layoutMarkerTriplets, conflictsCount, unresolvedConflictsCount);
}
