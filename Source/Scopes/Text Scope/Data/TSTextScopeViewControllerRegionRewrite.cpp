// One rewrite of a merge choice: a region of a text gets the compared text of
// another region (or its own back, or both pieces), in its rep, in the
// unified text of a two-way comparison and in the pane on screen, with the
// markers moved to match. The compared texts never change, so a region can
// always be given its own text back.

#include "TSTextScopeViewController.h"

#include "TSTextLayoutMarkerTriplet.h"
#include "TSTextRep.h"
#include "TSTextRewriteBatch.h"
#include "TSTextViewController.h"
#include "VLComparisonIndex.h"
#include "VLTextView.h"

namespace {

// A merged marker is never on side B, whatever its comparison index says.
bool isOnSideB(const TSTextLayoutMarker &marker)
{
    return !marker.isMergedMarker() && VLComparisonIndexIsB(marker.comparisonIndex());
}

QString textAt(const std::shared_ptr<TSTextRep> &rep, VLRange range)
{
    // A region without a place has no text, so this gives an empty string that can be joined to
    // another piece.
    if (!rep || range.isNotFound())
        return QString(QStringLiteral(""));
    return rep->text().mid(qsizetype(range.location), qsizetype(range.length));
}

VLRange withLength(VLRange range, VLInteger length)
{
    return range.isNotFound() ? VLNotFoundRange : VLRange{range.location, length};
}

// A positive amount moves towards the start, a negative one towards the end. Location 3 becomes 0
// with an amount of 5, as it stops at the start, and 7 with an amount of -4.
VLRange movedBack(VLRange range, qint64 amount)
{
    if (range.isNotFound())
        return range;
    return {VLInteger(std::max<qint64>(qint64(range.location) - amount, 0)), range.length};
}

QString sideOfMarker(const TSTextLayoutMarker &marker)
{
    return marker.isMergedMarker() ? VLComparisonIndexMergedKey : marker.comparisonIndex();
}

} // namespace

void TSTextScopeViewController::editDestinationLayoutMarker(const TSTextLayoutMarker::Pointer &destination,
                                                            const TSTextLayoutMarker::Pointer &source,
                                                            const TSTextLayoutMarker::Pointer &secondSource,
                                                            bool keepBoth, bool sourceFirst)
{
    const bool openedBatch = beginRewriteBatch();
    TSTextRewriteBatch &batch = *m_rewriteBatch;
    TSTextLayoutMarker &d = *destination;
    const TSTextLayoutMarker &s = *source;
    batch.bringMarkerUpToDate(d);
    const bool destinationIsMerged = d.isMergedMarker();
    const QString side = sideOfMarker(d);
    // When both pieces are kept and no second source is given, the destination's own compared text
    // is the second piece.
    const TSTextLayoutMarker &secondPiece = secondSource ? *secondSource : d;

    VLInteger newLength = s.range().length + (keepBoth ? secondPiece.range().length : 0);
    VLInteger newLineCount = s.lineNumberRange().length + (keepBoth ? secondPiece.lineNumberRange().length : 0);
    // This is copied before the marker changes. It says where the old text still stands in the rep
    // and the pane, which are replaced further down.
    const VLRange replaced = d.mergedRange();
    // The new length comes from the compared ranges, the old one from the merged range. A region
    // now 10 long that gets a source of 4 changes by -6; if its own compared text of 10 is kept as
    // well, the new length is 14 and the change is 4.
    const qint64 lengthChange = qint64(newLength) - qint64(replaced.length);
    const qint64 lineChange = qint64(newLineCount) - qint64(d.mergedLineNumberRange().length);
    d.setMergedRange(withLength(replaced, newLength));
    d.setMergedLineNumberRange(withLength(d.mergedLineNumberRange(), newLineCount));

    qint64 unifiedChange = 0;
    qint64 unifiedLineChange = 0;
    const VLRange unifiedReplaced = d.mergedUnifiedRange();
    if (!destinationIsMerged) {
        VLInteger unifiedLength = 0;
        VLInteger unifiedLineCount = 0;
        // Given its own text back, the region takes its full space in the unified text. If both
        // are kept and the source is on side B, it takes the space of both. In all other cases it
        // takes none.
        if (&s == &d) {
            unifiedLength = s.range().length;
            unifiedLineCount = s.lineNumberRange().length;
        } else if (keepBoth && isOnSideB(s)) {
            unifiedLength = d.unifiedRange().length + s.unifiedRange().length;
            unifiedLineCount = d.unifiedLineNumberRange().length + s.unifiedLineNumberRange().length;
        }
        // This is old minus new, the opposite sign of lengthChange, because movedBack expects the
        // amount to move towards the start. A unified region that shrinks from 8 to 0 gives 8.
        unifiedChange = qint64(unifiedReplaced.length) - qint64(unifiedLength);
        unifiedLineChange = qint64(d.mergedUnifiedLineNumberRange().length) - qint64(unifiedLineCount);
        d.setMergedUnifiedRange(withLength(unifiedReplaced, unifiedLength));
        d.setMergedUnifiedLineNumberRange(withLength(d.mergedUnifiedLineNumberRange(), unifiedLineCount));
        // The sibling is moved here only if it comes after this region in the unified text; one
        // that comes before is not affected by the new length.
        if (const auto sibling = std::static_pointer_cast<TSTextLayoutMarker>(d.sibling());
            sibling && d.unifiedRange().location < sibling->unifiedRange().location) {
            sibling->setMergedUnifiedRange(movedBack(sibling->mergedUnifiedRange(), unifiedChange));
            sibling->setMergedUnifiedLineNumberRange(
                movedBack(sibling->mergedUnifiedLineNumberRange(), unifiedLineChange));
        }
    }
    editLayoutMarkersAfterLayoutMarker(destination, lengthChange, lineChange, unifiedChange, unifiedLineChange, side);

    // The new text, from the texts as compared.
    const auto sourceRep = plainTextRepForComparisonIndex(sideOfMarker(s));
    const auto destinationRep = plainTextRepForComparisonIndex(side);
    const QString piece = textAt(sourceRep, s.range());
    QString newText = piece;
    if (keepBoth) {
        // A second source is read from side B. Without one, the destination's own text as compared
        // is used, not what an earlier choice put there.
        const QString second = secondSource
            ? textAt(plainTextRepForComparisonIndex(VLComparisonIndexBKey), secondSource->range())
            : textAt(destinationRep, d.range());
        newText = sourceFirst ? piece + second : second + piece;
    }
    if (destinationRep)
        batch.replaceInRep(destinationRep, replaced, newText);
    QString unifiedPiece = newText;
    if (!destinationIsMerged) {
        // This mirrors the length cases above: the piece is emptied exactly where the unified
        // length was set to 0. The two must be changed together, or the markers would no longer
        // fit the unified text.
        if (&s != &d && (!keepBoth || !isOnSideB(s)))
            unifiedPiece = QString(QStringLiteral(""));
        if (const auto unified = unifiedTextRep(); unified && !unifiedReplaced.isNotFound())
            batch.replaceInRep(unified, unifiedReplaced, unifiedPiece);
    }

    // The pane on screen.
    if (VLTextView *textView = paneShowingRewriteOf(side)) {
        // The single pane of mode 1 shows the unified text, so it needs the unified range and
        // piece. The other layouts use those of the side itself.
        const bool onePane = m_detailViewController->mode() == 1 && !isThreeWayMerge();
        batch.replaceInPane(textView, onePane ? unifiedReplaced : replaced, onePane ? unifiedPiece : newText, true);
    }
    endRewriteBatch(openedBatch);
}

// A three-way merge always answers with the merged pane, whatever side is asked for. In mode 1
// both sides share the first pane. Null means that no pane shows the text, and callers then change
// the reps alone.
VLTextView *TSTextScopeViewController::paneShowingRewriteOf(const QString &side) const
{
    if (!m_detailViewController)
        return nullptr;
    const int mode = m_detailViewController->mode();
    if (isThreeWayMerge())
        return m_detailViewController->textViewWithComparisonIndex(VLComparisonIndexMergedKey);
    if (mode == 2)
        return m_detailViewController->textViewWithComparisonIndex(VLComparisonIndexIsB(side) ? VLComparisonIndexBKey
                                                                                              : VLComparisonIndexAKey);
    if (mode == 1 && !m_detailViewController->textViewControllers().isEmpty())
        return m_detailViewController->textViewControllers().first()->textView();
    return nullptr;
}
