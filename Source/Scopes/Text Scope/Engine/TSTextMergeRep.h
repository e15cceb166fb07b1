#pragma once

#include "TSTextLayoutMarkerPair.h"
#include "VLRange.h"

#include <QString>

#include <memory>
#include <optional>

class TSFile;

// The undo record of one merge decision: what a region's merge choice (and,
// for custom text, the region's text) was before a choice changed it, and
// which file was side A then, so that the undo can tell whether the sides
// were swapped since. A plain value holder: the text scope registers one per
// changed region with the undo manager of the current file pair, and its
// undo action reads it back. Main thread only.
class TSTextMergeRep
{
public:
    enum ChangeType : quint64 { MergeChoiceType = 1, TextEditType = 2 };

    static std::shared_ptr<TSTextMergeRep>
    newMergeRepWithChangeType(quint64 changeType, TSTextLayoutMarkerPair::Pointer comparisonPair,
                              TSTextLayoutMarkerPairMergeChoice mergeChoice, std::optional<VLRange> textEditRangeValue,
                              const QString &textEditString, quint64 textEditAffectedFile,
                              std::shared_ptr<TSFile> fileSelectionA);
    // No range, affected file 0.
    static std::shared_ptr<TSTextMergeRep>
    newMergeChoiceMergeRepWithLayoutMarkerPair(TSTextLayoutMarkerPair::Pointer pair,
                                               TSTextLayoutMarkerPairMergeChoice mergeChoice,
                                               const QString &textEditString, std::shared_ptr<TSFile> fileSelectionA);
    // No pair, choice 0.
    static std::shared_ptr<TSTextMergeRep> newTextEditMergeRepWithRange(VLRange range, const QString &string,
                                                                        quint64 textEditAffectedFile,
                                                                        std::shared_ptr<TSFile> fileSelectionA);

    quint64 changeType() const { return m_changeType; }
    void setChangeType(quint64 changeType) { m_changeType = changeType; }
    const TSTextLayoutMarkerPair::Pointer &layoutMarkerPair() const { return m_layoutMarkerPair; }
    void setLayoutMarkerPair(TSTextLayoutMarkerPair::Pointer pair) { m_layoutMarkerPair = std::move(pair); }
    TSTextLayoutMarkerPairMergeChoice mergeChoice() const { return m_mergeChoice; }
    void setMergeChoice(TSTextLayoutMarkerPairMergeChoice choice) { m_mergeChoice = choice; }
    // Held by value here: the record owns the range it carries.
    const std::optional<VLRange> &textEditRangeValue() const { return m_textEditRangeValue; }
    void setTextEditRangeValue(std::optional<VLRange> range) { m_textEditRangeValue = range; }
    // A null string for none: a merge-choice record holds text only when the choice to restore is custom text.
    const QString &textEditString() const { return m_textEditString; }
    void setTextEditString(const QString &string) { m_textEditString = string; }
    quint64 textEditAffectedFile() const { return m_textEditAffectedFile; }
    void setTextEditAffectedFile(quint64 file) { m_textEditAffectedFile = file; }
    const std::shared_ptr<TSFile> &fileSelectionA() const { return m_fileSelectionA; }
    void setFileSelectionA(std::shared_ptr<TSFile> file) { m_fileSelectionA = std::move(file); }

    bool isMergeChoiceType() const { return m_changeType == MergeChoiceType; }
    bool isTextEditType() const { return m_changeType == TextEditType; }

private:
    quint64 m_changeType = 0;
    TSTextLayoutMarkerPair::Pointer m_layoutMarkerPair;
    TSTextLayoutMarkerPairMergeChoice m_mergeChoice = TSTextLayoutMarkerPairMergeChoiceNone;
    std::optional<VLRange> m_textEditRangeValue;
    QString m_textEditString;
    quint64 m_textEditAffectedFile = 0;
    std::shared_ptr<TSFile> m_fileSelectionA;
};
