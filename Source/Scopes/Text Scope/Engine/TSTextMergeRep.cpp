/*
 * Builds the records that let a merge decision be undone. The two narrower factories both go
 * through newMergeRepWithChangeType, which fills in each field of a fresh rep, so a field added to
 * the class needs setting in one place only. Nothing is checked here: the reader tells by the
 * change type which fields carry meaning.
 */
#include "TSTextMergeRep.h"

std::shared_ptr<TSTextMergeRep>
TSTextMergeRep::newMergeRepWithChangeType(quint64 changeType, TSTextLayoutMarkerPair::Pointer comparisonPair,
                                          TSTextLayoutMarkerPairMergeChoice mergeChoice,
                                          std::optional<VLRange> textEditRangeValue, const QString &textEditString,
                                          quint64 textEditAffectedFile, std::shared_ptr<TSFile> fileSelectionA)
{
    auto rep = std::make_shared<TSTextMergeRep>();
    rep->m_changeType = changeType;
    rep->m_layoutMarkerPair = std::move(comparisonPair);
    rep->m_mergeChoice = mergeChoice;
    rep->m_textEditRangeValue = textEditRangeValue;
    rep->m_textEditString = textEditString;
    rep->m_textEditAffectedFile = textEditAffectedFile;
    rep->m_fileSelectionA = std::move(fileSelectionA);
    return rep;
}

std::shared_ptr<TSTextMergeRep> TSTextMergeRep::newMergeChoiceMergeRepWithLayoutMarkerPair(
    TSTextLayoutMarkerPair::Pointer pair, TSTextLayoutMarkerPairMergeChoice mergeChoice, const QString &textEditString,
    std::shared_ptr<TSFile> fileSelectionA)
{
    // The text is passed on even for a plain merge choice, because undoing a custom choice needs
    // the words that stood in the region.
    return newMergeRepWithChangeType(MergeChoiceType, std::move(pair), mergeChoice, std::nullopt, textEditString, 0,
                                     std::move(fileSelectionA));
}

std::shared_ptr<TSTextMergeRep> TSTextMergeRep::newTextEditMergeRepWithRange(VLRange range, const QString &string,
                                                                             quint64 textEditAffectedFile,
                                                                             std::shared_ptr<TSFile> fileSelectionA)
{
    // The null pair makes TSTextMergeSession::changesUndoing pass over such a record, as does its
    // type.
    return newMergeRepWithChangeType(TextEditType, nullptr, TSTextLayoutMarkerPairMergeChoiceNone, range, string,
                                     textEditAffectedFile, std::move(fileSelectionA));
}
