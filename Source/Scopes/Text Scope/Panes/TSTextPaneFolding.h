#pragma once

#include "TSLineFolding.h"
#include "TSTextLayoutMarkerPair.h"

#include <QObject>

#include <functional>
#include <memory>
#include <optional>

class TSTextViewController;

// One text pane's folding of unchanged lines: which of its lines and
// characters fold with the scope's context lines, the regions the user
// opened, and applying a folding to the pane's text and scroller. Owned by
// its pane, whose side, markers and settings it reads; main thread only.
class TSTextPaneFolding : public QObject
{
    Q_OBJECT

public:
    explicit TSTextPaneFolding(TSTextViewController &pane);

    // Null until a folding is applied; replaced by every update, only its
    // table of opened regions is changed in place.
    std::shared_ptr<const TSLineFolding> currentLineFolding() const { return m_currentLineFolding; }
    // The folded characters and lines of the current folding; none without one.
    VLCharacterIndexSet foldedCharacters() const;
    VLCharacterIndexSet collapsedLines() const;
    // The characters of the current folding, each run without its closing line ending.
    QList<VLRange> foldedRangesWithoutLastLineEndings() const;

    // There are changes and at least one unchanged run of this pane would fold.
    bool hasSomethingToFold();
    // The pane's lines (as the markers number them) that fold with the scope's
    // context lines; none without marker pairs or changes, an empty set when
    // nothing qualifies. Regions the user opened stay open when respectsIgnored.
    std::optional<VLCharacterIndexSet> calculateLinesToFold(bool respectsIgnored);
    // The characters of those lines, each run without its closing line ending,
    // which lineEndings receives (the last character of each run's ending).
    std::optional<VLCharacterIndexSet> calculateCharactersToFold(const std::optional<VLCharacterIndexSet> &lines,
                                                                 std::optional<VLCharacterIndexSet> &lineEndings) const;
    // The folding the settings ask for now, the opened regions carried over
    // (re-attached to the current pairs when shouldValidate). When folding is
    // on and nothing folds, the fold setting turns itself off.
    std::shared_ptr<TSLineFolding> calculateUpdatedFolding(bool shouldValidate);
    // Computes and applies the folding, unless checkFolding refuses it.
    void updateFolding(bool validating, const std::function<bool(const TSLineFolding &)> &checkFolding = {});
    // Makes it the pane's folding: the text hides its characters and the scroller re-marks.
    void applyFolding(std::shared_ptr<TSLineFolding> folding);
    // The pair's lines on this side stay open through later foldings while they show the same text.
    void ignoreLinesRepresentingLayoutMarkerPair(const TSTextLayoutMarkerPair::Pointer &pair);
    void resetIgnoredLines();
    // Moves each opened region whose pair is gone to the current pair with its text, or drops it.
    void validateIgnoredLinesInLineFolding(TSLineFolding &folding);

    // The user opened the folded place that holds the character: the layout decides.
    void unfoldLinesContainingCharacterAtIndex(VLInteger index);

signals:
    void unfoldLinesRequested(VLInteger characterIndex, const QString &comparisonIndex);

private:
    bool isFoldedInScopeDefaults() const;
    qint64 foldingContextLines() const;

    TSTextViewController &m_pane;
    std::shared_ptr<TSLineFolding> m_currentLineFolding;
};
