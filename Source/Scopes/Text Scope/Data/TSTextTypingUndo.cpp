/*
 * Turns edits into undo steps by keeping one open Run that grows while typing continues.
 * textWillChange runs before the edit, so the text it reads is still the old one; it either
 * extends the run or opens and registers a new one. When a step is undone, replace makes the edit
 * through the text view and registers its inverse, which serves as the redo and, in turn, the next
 * undo. Steps hold the shared state weakly, so they do nothing once this object is gone.
 */
#include "TSTextTypingUndo.h"

#include "TSUndoManager.h"
#include "VLTextStorage.h"
#include "VLTextView.h"

TSTextTypingUndo::TSTextTypingUndo(TextViewNow textViewNow)
    : m_state(std::make_shared<State>(State{std::move(textViewNow), nullptr, false}))
{
}

void TSTextTypingUndo::endRun()
{
    m_state->run.reset();
    m_runView.clear();
}

void TSTextTypingUndo::textWillChange(VLTextView *textView, const std::vector<VLRange> &ranges,
                                      const QStringList &replacementStrings, TSUndoManager *undoManager)
{
    // replace asks the text view for permission, which can lead back here; without the flag the
    // replay would be recorded as new typing.
    if (m_state->replaying || !undoManager || !textView)
        return;
    // A change of several ranges at once comes from no typing.
    if (ranges.size() != 1) {
        endRun();
        return;
    }
    const VLRange range = ranges.front();
    const QString replacement = replacementStrings.value(0);
    const QString &text = textView->string();
    if (m_runView == textView && continueRun(range, replacement, text, *undoManager))
        return;
    // Typing "x" over two selected characters at 10 gives start 10, inserted 1 and those two
    // characters as removed.
    m_state->run = std::make_shared<Run>(Run{range.location, VLInteger(replacement.size()),
                                             text.mid(qsizetype(range.location), qsizetype(range.length)), 0});
    m_runView = textView;
    registerRun(m_state, m_state->run, *undoManager);
    // Read after registering, so it names the run's own step. Any later registration moves the
    // index, and continueRun then refuses.
    m_state->run->undoIndex = undoManager->currentUndoIndex();
}

bool TSTextTypingUndo::continueRun(VLRange range, const QString &replacement, const QString &text,
                                   TSUndoManager &undoManager)
{
    Run *run = m_state->run.get();
    if (!run || run->undoIndex != undoManager.currentUndoIndex())
        return false;
    const VLInteger runEnd = run->start + run->inserted;
    // With start 10 and inserted 3, text put in at 13 continues the run; at any other place it
    // does not.
    if (range.length == 0 && !replacement.isEmpty() && range.location == runEnd) {
        run->inserted += VLInteger(replacement.size());
        return true;
    }
    if (!replacement.isEmpty() || range.length == 0)
        return false;
    // A backspace inside what the run put in takes it out again.
    if (range.location >= run->start && VLMaxRange(range) == runEnd) {
        run->inserted -= range.length;
        return true;
    }
    // Once that is gone, a backspace reaches into the text before the run.
    if (run->inserted == 0 && VLMaxRange(range) == run->start) {
        // With start 10 and nothing left inserted, deleting the character at 9 prepends it to
        // removed and moves start to 9.
        run->removed.prepend(text.mid(qsizetype(range.location), qsizetype(range.length)));
        run->start = range.location;
        return true;
    }
    return false;
}

void TSTextTypingUndo::registerRun(const std::weak_ptr<State> &state, const std::shared_ptr<Run> &run,
                                   TSUndoManager &undoManager)
{
    // The run's extent is read when the undo runs: the run may grow until then.
    QPointer<TSUndoManager> manager(&undoManager);
    undoManager.registerUndo([state, run, manager] {
        replace(state, {run->start, run->inserted}, run->removed, manager);
    });
}

void TSTextTypingUndo::replace(const std::weak_ptr<State> &weakState, VLRange range, const QString &with,
                               QPointer<TSUndoManager> undoManager)
{
    const std::shared_ptr<State> state = weakState.lock();
    VLTextView *view = state && state->textViewNow ? state->textViewNow() : nullptr;
    // The text may have become shorter since the step was registered; a range past its end is
    // dropped.
    if (!view || !undoManager || VLMaxRange(range) > view->textStorage()->length())
        return;
    // The edit shifts the text under any open run, so the next typing must open a new one.
    state->run.reset();
    const QString replaced = view->string().mid(qsizetype(range.location), qsizetype(range.length));
    state->replaying = true;
    const bool allowed = view->shouldChangeTextInRanges({range}, {with});
    state->replaying = false;
    if (!allowed)
        return;
    VLTextStorage *storage = view->textStorage();
    storage->beginEditing();
    storage->replaceCharactersInRange(range, with);
    if (!with.isEmpty())
        storage->setAttributes(view->typingAttributes(), {range.location, VLInteger(with.size())});
    storage->endEditing();
    view->setSelectedRange({range.location, VLInteger(with.size())});
    view->didChangeText();
    // Undoing 3 characters at 10 that replaced 1 leaves the range {10, 1}, which the inverse step
    // swaps for the 3.
    const VLRange back{range.location, VLInteger(with.size())};
    undoManager->registerUndo(
        [weakState, back, replaced, undoManager] { replace(weakState, back, replaced, undoManager); });
}
