// A pane's own share of folding unchanged lines: which of its lines and
// characters fold, the regions the user opened, and applying a folding to
// its text, gutter and scroller.

#include "TSTextViewController.h"

#include "TSLineFoldingTextSnippetIgnoreInformation.h"
#include "TSTextLayoutMarkerController.h"
#include "TSTextScrollerSlot.h"
#include "TSUnchangedLinesFolding.h"
#include "VLScroller.h"
#include "VLStringLineRanges.h"
#include "VLTextStorage.h"

// Works out which unchanged lines a pane hides and applies the result to its text. updateFolding
// drives the work: calculateUpdatedFolding asks for the lines, turns them into character sets and
// fills a TSLineFolding, which applyFolding then stores and shows. Regions the user opened live in
// the ignore table of the current folding, so they last only while each new folding starts as a
// copy of the old one. The scope defaults hold the on/off setting and the number of context lines,
// and changes made through setScopeDefaultsValue are announced by a signal.
bool TSTextViewController::isFoldedInScopeDefaults() const
{
    return m_scopeDefaults.value(FoldUnchangedDefaultsKey).toBool();
}

// A value that does not convert to a number reads as 0, which means no context lines.
qint64 TSTextViewController::foldingContextLines() const
{
    return m_scopeDefaults.value(FoldingContextLinesDefaultsKey).toLongLong();
}

// Asks with opened regions disregarded, so the answer stays true when the user has opened every
// region. Without any changes the answer is false.
bool TSTextViewController::hasSomethingToFold()
{
    if (!m_changeSelectionController || m_changeSelectionController->arrangedObjects().isEmpty())
        return false;
    const std::optional<VLCharacterIndexSet> lines = calculateLinesToFold(false);
    return lines && !lines->empty();
}

// Returns nullopt when there is no marker controller to ask, which differs from an empty set,
// where the lines were worked out and none fold. calculateUpdatedFolding relies on that
// difference.
std::optional<VLCharacterIndexSet> TSTextViewController::calculateLinesToFold(bool respectsIgnored)
{
    if (!m_layoutMarkerController)
        return std::nullopt;
    const TSTextLayoutMarkerPairList &pairs = m_layoutMarkerController->layoutMarkerPairs();
    const QString side = comparisonIndex();
    const TSTextLayoutMarkerRangeSelector lineNumbers = layoutMarkerLineNumberRangeSelector();
    std::vector<TSUnchangedLinesFolding::PairLines> lines;
    lines.reserve(std::size_t(pairs.size()));
    // Null when opened regions are to be disregarded or no folding exists yet, and then no pair
    // counts as ignored.
    const TSLineFolding::IgnoreInformationMap *ignored
        = respectsIgnored && m_currentLineFolding ? &m_currentLineFolding->ignoreInformationMapTable() : nullptr;
    for (const TSTextLayoutMarkerPair::Pointer &pair : pairs) {
        bool isIgnored = false;
        if (ignored) {
            for (const auto &entry : *ignored) {
                const auto represented = entry.second ? entry.second->representedObject() : nullptr;
                // Pairs may be different objects from those the user opened, so equal content
                // counts as well as identity.
                if (represented && (represented == pair || represented->isEqualToMarkerPair(*pair))) {
                    isIgnored = true;
                    break;
                }
            }
        }
        // Changed and ignored pairs go in too, flagged rather than left out, so linesToFold sees
        // the whole sequence.
        lines.push_back({!pair->isEquality(), pair->rangeForComparisonIndex(side, lineNumbers), isIgnored});
    }
    const bool hasChanges = m_changeSelectionController && !m_changeSelectionController->arrangedObjects().isEmpty();
    return TSUnchangedLinesFolding::linesToFold(lines, foldingContextLines(), hasChanges);
}

std::optional<VLCharacterIndexSet>
TSTextViewController::calculateCharactersToFold(const std::optional<VLCharacterIndexSet> &lines,
                                                std::optional<VLCharacterIndexSet> &lineEndings) const
{
    // The out parameter is cleared as well, so the caller can't join old line endings to an absent
    // result.
    if (!lines || lines->empty() || !textStorage()) {
        lineEndings.reset();
        return std::nullopt;
    }
    TSUnchangedLinesFolding::Characters characters
        = TSUnchangedLinesFolding::charactersToFold(*lines, textStorage()->lineRanges(), textStorage()->string());
    lineEndings = std::move(characters.lineEndings);
    return std::move(characters.withoutLastLineEndings);
}

// Builds a new folding without replacing the current one, and never returns null. It can still
// have a side effect, as it may turn the fold setting off.
std::shared_ptr<TSLineFolding> TSTextViewController::calculateUpdatedFolding(bool shouldValidate)
{
    std::shared_ptr<TSLineFolding> folding;
    std::optional<VLCharacterIndexSet> lines;
    std::optional<VLCharacterIndexSet> characters;
    std::optional<VLCharacterIndexSet> lineEndings;
    if (isFoldedInScopeDefaults()) {
        // The copy carries the opened regions forward. Validation works on the copy, so a folding
        // that updateFolding turns down does not replace the one in use.
        auto copy = m_currentLineFolding ? std::make_shared<TSLineFolding>(*m_currentLineFolding) : nullptr;
        if (copy && shouldValidate)
            validateIgnoredLinesInLineFolding(*copy);
        // The lines respect the regions opened in the current folding; the
        // validated table takes over once the new folding is applied.
        lines = calculateLinesToFold(true);
        // Only a computed empty set turns the setting off below. A nullopt leaves it on, since the
        // lines could not be worked out.
        if (lines && !lines->empty()) {
            characters = calculateCharactersToFold(lines, lineEndings);
            folding = copy ? copy : std::make_shared<TSLineFolding>();
        } else {
            // Nothing folds here any more: the setting turns itself off
            // rather than stay on with no visible effect.
            if (lines)
                setScopeDefaultsValue(FoldUnchangedDefaultsKey, false);
            // Starts from an empty folding instead of the copy, so applying it also forgets the
            // opened regions.
            folding = std::make_shared<TSLineFolding>();
            lines.reset();
        }
    } else {
        folding = std::make_shared<TSLineFolding>();
    }
    folding->setLinesIndexSet(lines);
    folding->setCharactersWithoutLastLineEndingIndexSet(characters);
    // The two parts are kept apart until here because the folding stores the set without the last
    // line endings on its own, while the text hides both.
    VLCharacterIndexSet all = VLCharacterIndexSetUnion(characters.value_or(VLCharacterIndexSet()),
                                                       lineEndings.value_or(VLCharacterIndexSet()));
    VLCharacterIndexSet controls;
    controls.reserve(all.size());
    // Each folded run gets one control character, at its start: the run {120, 45} gives {120, 1}.
    for (const VLRange run : all)
        controls.push_back({run.location, 1});
    // This empties the local set, so the control characters must be collected before it.
    folding->setCharactersIndexSet(std::move(all));
    folding->setControlCharactersIndexSet(VLCharacterIndexSetFromRanges(std::move(controls)));
    return folding;
}

// checkFolding may refuse the new folding, and then the current one stays in force. An empty
// function accepts everything.
void TSTextViewController::updateFolding(bool validating,
                                         const std::function<bool(const TSLineFolding &)> &checkFolding)
{
    std::shared_ptr<TSLineFolding> folding = calculateUpdatedFolding(validating);
    if (!checkFolding || checkFolding(*folding))
        applyFolding(std::move(folding));
}

void TSTextViewController::applyFolding(std::shared_ptr<TSLineFolding> folding)
{
    // Stored before the text and scroller are told. A null folding is stored too, but leaves the
    // text's attributes as they were.
    m_currentLineFolding = std::move(folding);
    if (m_currentLineFolding)
        updateAttributesToReflectFolding(*m_currentLineFolding);
    VLScroller *vertical = scrollView() ? scrollView()->verticalScroller() : nullptr;
    if (auto *slot = vertical ? qobject_cast<TSTextScrollerSlot *>(vertical->slot()) : nullptr)
        slot->setNeedsUpdate();
}

void TSTextViewController::updateAttributesToReflectFolding(const TSLineFolding &folding)
{
    // An absent set is passed as an empty one, so the text is also updated when nothing folds any
    // more.
    if (textStorage())
        textStorage()->updateAttributesToReflectFoldedCharacters(
            folding.charactersIndexSet().value_or(VLCharacterIndexSet()));
}

// Only records the region as opened. The text keeps its look until a later updateFolding leaves
// the region out.
void TSTextViewController::ignoreFoldingLinesRepresentingLayoutMarkerPair(const TSTextLayoutMarkerPair::Pointer &pair)
{
    if (!pair || !textStorage())
        return;
    const VLRange lines = pair->rangeForComparisonIndex(comparisonIndex(), layoutMarkerLineNumberRangeSelector());
    // A pair without lines on this pane's side has nothing to open here.
    if (lines.location == VLNotFound || lines.length == 0)
        return;
    const QString &text = textStorage()->string();
    const VLRange characters = rangeOfLineRange(text, lines);
    if (characters.location == VLNotFound)
        return;
    if (!m_currentLineFolding)
        m_currentLineFolding = std::make_shared<TSLineFolding>();
    // Keyed by line range, so opening the same range again replaces its entry. The pair kept in it
    // is what calculateLinesToFold compares against.
    m_currentLineFolding->ignoreInformationMapTable()[lines]
        = std::make_shared<TSLineFoldingTextSnippetIgnoreInformation>(
            text.mid(qsizetype(characters.location), qsizetype(characters.length)), pair);
}

void TSTextViewController::resetIgnoredFoldingLines()
{
    if (m_currentLineFolding)
        m_currentLineFolding->ignoreInformationMapTable().clear();
}

// Without a marker controller or text there is nothing to match against, and the table stays as it
// is.
void TSTextViewController::validateIgnoredLinesInLineFolding(TSLineFolding &folding)
{
    if (!m_layoutMarkerController || !textStorage())
        return;
    TSUnchangedLinesFolding::reattachIgnoredRegions(folding, m_layoutMarkerController->layoutMarkerPairs(),
                                                    comparisonIndex(), layoutMarkerRangeSelector(),
                                                    layoutMarkerLineNumberRangeSelector(), textStorage()->string());
}

// Changes nothing in this pane. The signal carries the comparison index because the character
// index counts only in this side's text.
void TSTextViewController::unfoldLinesContainingCharacterAtIndex(VLInteger index)
{
    emit unfoldLinesRequested(index, comparisonIndex());
}

void TSTextViewController::textViewUnfoldLinesContainingCharacterAtIndex(VLTextView *, VLInteger index)
{
    unfoldLinesContainingCharacterAtIndex(index);
}

void TSTextViewController::setScopeDefaultsValue(const QString &key, const QVariant &value)
{
    // Stored before the signal, so receivers that read the setting back get the new value.
    // Directly connected ones run inside this call, which calculateUpdatedFolding may make while
    // the old folding is still current.
    m_scopeDefaults.insert(key, value);
    emit scopeDefaultsValueChanged(key, value);
}
