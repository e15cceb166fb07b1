/*
 * Turns unchanged stretches of a pane's text into a folding and puts it into effect. An update
 * goes from marker pairs to line numbers, from those to character runs, and from there to a new
 * folding object that replaces the current one and is pushed to the text storage and the scroller.
 * Regions the user opened are entries in the current folding's table and survive an update because
 * the table is copied along. Recording an opened region does not change the text; that waits for
 * the next update.
 */
#include "TSTextPaneFolding.h"

#include "TSLineFoldingTextSnippetIgnoreInformation.h"
#include "TSTextLayoutMarkerController.h"
#include "TSTextScrollerSlot.h"
#include "TSTextViewController.h"
#include "TSUnchangedLinesFolding.h"
#include "VLScroller.h"
#include "VLStringLineRanges.h"
#include "VLTextStorage.h"

TSTextPaneFolding::TSTextPaneFolding(TSTextViewController &pane)
    : m_pane(pane)
{
}

VLCharacterIndexSet TSTextPaneFolding::foldedCharacters() const
{
    if (!m_currentLineFolding || !m_currentLineFolding->charactersIndexSet())
        return {};
    return *m_currentLineFolding->charactersIndexSet();
}

VLCharacterIndexSet TSTextPaneFolding::collapsedLines() const
{
    if (!m_currentLineFolding || !m_currentLineFolding->linesIndexSet())
        return {};
    return *m_currentLineFolding->linesIndexSet();
}

QList<VLRange> TSTextPaneFolding::foldedRangesWithoutLastLineEndings() const
{
    if (!m_currentLineFolding || !m_currentLineFolding->charactersWithoutLastLineEndingIndexSet())
        return {};
    const VLCharacterIndexSet &folded = *m_currentLineFolding->charactersWithoutLastLineEndingIndexSet();
    return QList<VLRange>(folded.begin(), folded.end());
}

bool TSTextPaneFolding::isFoldedInScopeDefaults() const
{
    return m_pane.scopeDefaults().value(TSTextViewController::FoldUnchangedDefaultsKey).toBool();
}

qint64 TSTextPaneFolding::foldingContextLines() const
{
    return m_pane.scopeDefaults().value(TSTextViewController::FoldingContextLinesDefaultsKey).toLongLong();
}

bool TSTextPaneFolding::hasSomethingToFold()
{
    const TSArrayController *changes = m_pane.changeSelectionController();
    if (!changes || changes->arrangedObjects().isEmpty())
        return false;
    // Opened regions count as foldable here, so the answer can stay true after the user has opened
    // them.
    const std::optional<VLCharacterIndexSet> lines = calculateLinesToFold(false);
    return lines && !lines->empty();
}

std::optional<VLCharacterIndexSet> TSTextPaneFolding::calculateLinesToFold(bool respectsIgnored)
{
    if (!m_pane.layoutMarkerController())
        return std::nullopt;
    const TSTextLayoutMarkerPairList &pairs = m_pane.layoutMarkerController()->layoutMarkerPairs();
    const QString side = m_pane.comparisonIndex();
    const TSTextLayoutMarkerRangeSelector lineNumbers = m_pane.layoutMarkerLineNumberRangeSelector();
    std::vector<TSUnchangedLinesFolding::PairLines> lines;
    lines.reserve(std::size_t(pairs.size()));
    const TSLineFolding::IgnoreInformationMap *ignored
        = respectsIgnored && m_currentLineFolding ? &m_currentLineFolding->ignoreInformationMapTable() : nullptr;
    for (const TSTextLayoutMarkerPair::Pointer &pair : pairs) {
        bool isIgnored = false;
        if (ignored) {
            for (const auto &entry : *ignored) {
                const auto represented = entry.second ? entry.second->representedObject() : nullptr;
                // The stored pair may be an older object than the current one, so a different
                // object that compares equal also counts as opened.
                if (represented && (represented == pair || represented->isEqualToMarkerPair(*pair))) {
                    isIgnored = true;
                    break;
                }
            }
        }
        lines.push_back({!pair->isEquality(), pair->rangeForComparisonIndex(side, lineNumbers), isIgnored});
    }
    const TSArrayController *changes = m_pane.changeSelectionController();
    const bool hasChanges = changes && !changes->arrangedObjects().isEmpty();
    return TSUnchangedLinesFolding::linesToFold(lines, foldingContextLines(), hasChanges);
}

std::optional<VLCharacterIndexSet>
TSTextPaneFolding::calculateCharactersToFold(const std::optional<VLCharacterIndexSet> &lines,
                                             std::optional<VLCharacterIndexSet> &lineEndings) const
{
    // The out parameter is cleared too, so a caller's earlier line endings can't be combined with
    // an empty result.
    if (!lines || lines->empty() || !m_pane.textStorage()) {
        lineEndings.reset();
        return std::nullopt;
    }
    TSUnchangedLinesFolding::Characters characters = TSUnchangedLinesFolding::charactersToFold(
        *lines, m_pane.textStorage()->lineRanges(), m_pane.textStorage()->string());
    lineEndings = std::move(characters.lineEndings);
    return std::move(characters.withoutLastLineEndings);
}

// Re-attaching opened regions runs on a copy, so a result that is refused later leaves the shown
// folding in place. Turning the fold setting off is the one effect that happens here at once.
std::shared_ptr<TSLineFolding> TSTextPaneFolding::calculateUpdatedFolding(bool shouldValidate)
{
    std::shared_ptr<TSLineFolding> folding;
    std::optional<VLCharacterIndexSet> lines;
    std::optional<VLCharacterIndexSet> characters;
    std::optional<VLCharacterIndexSet> lineEndings;
    if (isFoldedInScopeDefaults()) {
        auto copy = m_currentLineFolding ? std::make_shared<TSLineFolding>(*m_currentLineFolding) : nullptr;
        if (copy && shouldValidate)
            validateIgnoredLinesInLineFolding(*copy);
        // The lines respect the regions opened in the current folding; the
        // validated table takes over once the new folding is applied.
        lines = calculateLinesToFold(true);
        // No value and an empty set both end in the else branch, but just the empty set turns the
        // setting off. With no value, as when the pane has no marker controller, the setting must
        // survive until there is something to judge.
        if (lines && !lines->empty()) {
            characters = calculateCharactersToFold(lines, lineEndings);
            folding = copy ? copy : std::make_shared<TSLineFolding>();
        } else {
            // Nothing folds here any more: the setting turns itself off
            // rather than stay on with no visible effect.
            if (lines)
                m_pane.setScopeDefaultsValue(TSTextViewController::FoldUnchangedDefaultsKey, false);
            // A fresh object, not the copy: with nothing folded, the opened regions are dropped as
            // well.
            folding = std::make_shared<TSLineFolding>();
            lines.reset();
        }
    } else {
        folding = std::make_shared<TSLineFolding>();
    }
    folding->setLinesIndexSet(lines);
    folding->setCharactersWithoutLastLineEndingIndexSet(characters);
    // The folding keeps two versions of the characters: the runs without their closing line
    // endings, and these complete ones, which the text storage hides.
    VLCharacterIndexSet all = VLCharacterIndexSetUnion(characters.value_or(VLCharacterIndexSet()),
                                                       lineEndings.value_or(VLCharacterIndexSet()));
    VLCharacterIndexSet controls;
    controls.reserve(all.size());
    // The first character of a run stands for the whole: a run {10, 25} gives the control range
    // {10, 1}. The loop has to come before the set is moved into the folding.
    for (const VLRange run : all)
        controls.push_back({run.location, 1});
    folding->setCharactersIndexSet(std::move(all));
    folding->setControlCharactersIndexSet(VLCharacterIndexSetFromRanges(std::move(controls)));
    return folding;
}

void TSTextPaneFolding::updateFolding(bool validating, const std::function<bool(const TSLineFolding &)> &checkFolding)
{
    // The folding is computed before checkFolding is asked, so the fold setting may already be off
    // when the check refuses.
    std::shared_ptr<TSLineFolding> folding = calculateUpdatedFolding(validating);
    if (!checkFolding || checkFolding(*folding))
        applyFolding(std::move(folding));
}

void TSTextPaneFolding::applyFolding(std::shared_ptr<TSLineFolding> folding)
{
    m_currentLineFolding = std::move(folding);
    // A folding without characters passes an empty set, so that text folded earlier can show
    // again. A null folding skips this and leaves the storage's attributes as they were.
    if (m_currentLineFolding && m_pane.textStorage())
        m_pane.textStorage()->updateAttributesToReflectFoldedCharacters(
            m_currentLineFolding->charactersIndexSet().value_or(VLCharacterIndexSet()));
    VLScroller *vertical = m_pane.scrollView() ? m_pane.scrollView()->verticalScroller() : nullptr;
    if (auto *slot = vertical ? qobject_cast<TSTextScrollerSlot *>(vertical->slot()) : nullptr)
        slot->setNeedsUpdate();
}

void TSTextPaneFolding::ignoreLinesRepresentingLayoutMarkerPair(const TSTextLayoutMarkerPair::Pointer &pair)
{
    if (!pair || !m_pane.textStorage())
        return;
    const VLRange lines
        = pair->rangeForComparisonIndex(m_pane.comparisonIndex(), m_pane.layoutMarkerLineNumberRangeSelector());
    if (lines.location == VLNotFound || lines.length == 0)
        return;
    const QString &text = m_pane.textStorage()->string();
    const VLRange characters = rangeOfLineRange(text, lines);
    if (characters.location == VLNotFound)
        return;
    if (!m_currentLineFolding)
        m_currentLineFolding = std::make_shared<TSLineFolding>();
    // The line range is the key, so opening the same lines again replaces the entry. The text is
    // copied because the region is recognised by it later, when its pair is gone.
    m_currentLineFolding->ignoreInformationMapTable()[lines]
        = std::make_shared<TSLineFoldingTextSnippetIgnoreInformation>(
            text.mid(qsizetype(characters.location), qsizetype(characters.length)), pair);
}

void TSTextPaneFolding::resetIgnoredLines()
{
    if (m_currentLineFolding)
        m_currentLineFolding->ignoreInformationMapTable().clear();
}

void TSTextPaneFolding::validateIgnoredLinesInLineFolding(TSLineFolding &folding)
{
    // Without markers or text there is nothing to attach to, so the table is kept as it is rather
    // than emptied.
    if (!m_pane.layoutMarkerController() || !m_pane.textStorage())
        return;
    TSUnchangedLinesFolding::reattachIgnoredRegions(folding, m_pane.layoutMarkerController()->layoutMarkerPairs(),
                                                    m_pane.comparisonIndex(), m_pane.layoutMarkerRangeSelector(),
                                                    m_pane.layoutMarkerLineNumberRangeSelector(),
                                                    m_pane.textStorage()->string());
}

void TSTextPaneFolding::unfoldLinesContainingCharacterAtIndex(VLInteger index)
{
    emit unfoldLinesRequested(index, m_pane.comparisonIndex());
}
