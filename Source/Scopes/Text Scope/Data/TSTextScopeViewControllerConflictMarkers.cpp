// What a merge document asks of its text scope: the conflicts left, the
// texts to save, and the merged text as saved while conflicts remain: each
// unresolved conflict's place (blank padding lines on screen) holds both
// sides inside Git's conflict markers, so that no side's text is lost and
// Git, editors and the next merge tool all recognise what is still to be resolved.

#include "TSTextScopeViewController.h"

#include "TSFile.h"
#include "TSFileArrayController.h"
#include "TSPlainTextRep.h"
#include "TSResource.h"
#include "TSText3UpDifferenceRep.h"
#include "TSTextLayoutMarkerTriplet.h"
#include "VLComparisonIndex.h"
#include "VLTextView.h"

#include <ranges>

namespace {

bool endsWithLineBreak(const QString &text)
{
    return text.endsWith(u'\n') || text.endsWith(u'\r') || text.endsWith(QChar(0x2028)) || text.endsWith(QChar(0x2029))
        || text.endsWith(QChar(0x85));
}

QString sideLabel(TSFileArrayController *files, bool sideA)
{
    const std::shared_ptr<TSFile> file = files ? (sideA ? files->selectionA() : files->selectionB()) : nullptr;
    const auto resource = file ? file->resource() : nullptr;
    return resource ? resource->displayName() : QString(sideA ? QStringLiteral("A") : QStringLiteral("B"));
}

QString textOfMarker(const std::shared_ptr<TSTextRep> &rep, const TSTextLayoutMarker &marker)
{
    const VLRange range = marker.range();
    if (!rep || range.isNotFound())
        return {};
    return rep->text().mid(qsizetype(range.location), qsizetype(range.length));
}

} // namespace

QString TSTextScopeViewController::rawMergedTextWithConflictMarkers() const
{
    const auto combined = combinedTextRep();
    if (!combined)
        return {};
    // Worked on in the form the markers' ranges count in, cut back to the raw text at the end.
    QString text = combined->mergedText();
    const qsizetype leading = combined->returnsMutatedString() ? 1 : 0;
    const qsizetype trailing = text.size() - combined->rawMergedText().size() - leading;
    const QString lineBreak = text.contains(QStringLiteral("\r\n")) ? QStringLiteral("\r\n") : QStringLiteral("\n");
    const auto withLineBreak = [&lineBreak](QString piece) {
        return piece.isEmpty() || endsWithLineBreak(piece) ? piece : piece + lineBreak;
    };
    TSFileArrayController *files = m_dataController->fileArrayController();
    const QString openMarker = QStringLiteral("<<<<<<< ") + sideLabel(files, true) + lineBreak;
    const QString separator = QStringLiteral("=======") + lineBreak;
    const QString closeMarker = QStringLiteral(">>>>>>> ") + sideLabel(files, false) + lineBreak;
    const auto repA = m_editing->plainTextRepForComparisonIndex(VLComparisonIndexAKey);
    const auto repB = m_editing->plainTextRepForComparisonIndex(VLComparisonIndexBKey);
    // From the end, so that the places still to be filled do not move.
    for (const TSTextLayoutMarkerTriplet::Pointer &triplet :
         m_dataController->layoutMarkerController().layoutMarkerTriplets() | std::views::reverse) {
        const auto markerA = triplet->markerA();
        const auto pair = markerA ? TSTextLayoutMarkerPair::ofMarker(*markerA) : nullptr;
        if (!pair || !pair->wasConflicted() || pair->mergeChoice() != TSTextLayoutMarkerPairMergeChoiceNone)
            continue;
        const VLRange place = triplet->markerMerged()->mergedRange();
        if (place.isNotFound() || qsizetype(VLMaxRange(place)) > text.size())
            continue;
        const QString both = openMarker + withLineBreak(textOfMarker(repA, *markerA)) + separator
            + withLineBreak(textOfMarker(repB, *triplet->markerB())) + closeMarker;
        text.replace(qsizetype(place.location), qsizetype(place.length), both);
    }
    return text.mid(leading, text.size() - leading - trailing);
}

bool TSTextScopeViewController::hasUnresolvedConflicts() const
{
    return m_dataController->unresolvedConflictCount().value_or(0) > 0;
}

std::shared_ptr<TSPlainTextRep> TSTextScopeViewController::combinedTextRep() const
{
    const auto merge = std::dynamic_pointer_cast<TSText3UpDifferenceRep>(
        m_dataController->plainTextRepControllerMerged().contentAs<std::shared_ptr<TSDataRep>>());
    return merge ? merge->combinedTextRep() : nullptr;
}

bool TSTextScopeViewController::focusedPaneShowsSideA() const
{
    const VLTextView *paneA = m_panes.textViewForComparisonKey(VLComparisonIndexAKey);
    return paneA && paneA->hasFocus();
}

std::shared_ptr<TSPlainTextRep> TSTextScopeViewController::sidePlainTextRep(bool sideA) const
{
    return std::dynamic_pointer_cast<TSPlainTextRep>(
        m_editing->plainTextRepForComparisonIndex(sideA ? VLComparisonIndexAKey : VLComparisonIndexBKey));
}

bool TSTextScopeViewController::hasAutomergedChanges() const
{
    const auto merge = std::dynamic_pointer_cast<TSText3UpDifferenceRep>(
        m_dataController->plainTextRepControllerMerged().contentAs<std::shared_ptr<TSDataRep>>());
    if (!merge)
        return false;
    return m_dataController->conflictCount() < m_dataController->changeSelectionController().arrangedObjects().size();
}
