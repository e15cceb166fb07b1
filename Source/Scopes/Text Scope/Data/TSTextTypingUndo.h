#pragma once

#include "VLRange.h"

#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class TSUndoManager;
class VLTextView;

// Typing in an editable pane as steps of the pair's undo manager, as a text
// view with undo makes them: a run of typing at one place (characters put in
// at its end, backspaces at its end or just before its start) is one step.
// Its undo puts back what the run replaced through the text view, so the
// pane's editing delegate hears it as an edit (and replays its own records),
// and registers the redo in turn. A run ends when the change lands anywhere
// else or anything else registered a step in between (a merge choice, an
// undo). The text view that shows the text is asked for when a step runs, so
// a step outlives a change of layout that made a new view. Main thread only.
class TSTextTypingUndo
{
public:
    using TextViewNow = std::function<VLTextView *()>;

    explicit TSTextTypingUndo(TextViewNow textViewNow);

    // Told of a change its delegate accepted, before the text view makes it.
    // Changes made by an undo or redo of this class register nothing here.
    void textWillChange(VLTextView *textView, const std::vector<VLRange> &ranges, const QStringList &replacementStrings,
                        TSUndoManager *undoManager);
    // The next change starts a new step.
    void endRun();

private:
    struct Run
    {
        VLInteger start = 0;
        VLInteger inserted = 0;
        QString removed;
        quint64 undoIndex = 0;
    };
    struct State
    {
        TextViewNow textViewNow;
        std::shared_ptr<Run> run;
        bool replaying = false;
    };

    // Whether the change continues the open run (and extends it).
    bool continueRun(VLRange range, const QString &replacement, const QString &text, TSUndoManager &undoManager);
    static void registerRun(const std::weak_ptr<State> &state, const std::shared_ptr<Run> &run,
                            TSUndoManager &undoManager);
    static void replace(const std::weak_ptr<State> &state, VLRange range, const QString &with,
                        QPointer<TSUndoManager> undoManager);

    std::shared_ptr<State> m_state;
    QPointer<VLTextView> m_runView;
};
