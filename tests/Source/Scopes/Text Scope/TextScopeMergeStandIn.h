/*
 * Opens a real merge document from four files on disk and replaces its detail layout with a
 * minimal one that has a single text pane. openMerge writes the files, sends a command line
 * invocation to the staging controller, waits for the text scope, installs the layout and waits
 * again for text and changes. The layout copies the merged text from the difference rep into the
 * pane; edits in the pane travel back to the scope through the delegate. The accessors below read
 * the scope's data, not the pane, so tests can compare the two.
 */
#pragma once

// A merge as the application opens it from the command line, shown by a
// stand-in for the three-way layouts (not built yet): one editable merged
// pane whose typing goes to the text scope, which makes its typing runs undo
// steps as a text view with undo makes them.

#include "TextScopeScreenSupport.h"

#include "TSCLISerializedDiffInvocation.h"
#include "TSLMergeModel.h"
#include "TSMergeDocument.h"
#include "TSStagingController.h"
#include "TSText3UpDifferenceRep.h"
#include "TSTextABViewController.h"
#include "TSUndoManager.h"
#include "VLComparisonIndex.h"
#include "VLTextStorage.h"
#include "VLTextView.h"
#include "VLTextViewDelegate.h"

#include <unistd.h>

// Typing in the merged pane goes to the text scope, which decides and keeps
// the pane's typing runs as undo steps.
class TypingUndoDelegate : public VLTextViewDelegate
{
public:
    explicit TypingUndoDelegate(TSTextScopeViewController *scope) : m_scope(scope) {}

    bool textViewShouldChangeTextInRanges(VLTextView *textView, const std::vector<VLRange> &ranges,
                                          const QStringList &replacementStrings) override
    {
        // The scope's answer is passed back unchanged, so a refusal by the scope is a refusal to
        // the text view.
        return m_scope->textViewShouldChangeTextInRanges(textView, ranges, replacementStrings);
    }
    void textDidChange(VLTextView *textView) override { m_scope->textDidChange(textView); }

private:
    // Not owned; the scope must outlive any editing in the pane.
    TSTextScopeViewController *m_scope;
};

// The three-way layout as far as the text scope asks: a merge layout with the merged pane alone.
class StandInMergeLayout : public TSTextABViewController
{
public:
    using TSTextABViewController::TSTextABViewController;

    // Null until viewDidLoad has run; created as a child of this controller's view.
    VLTextView *mergedPane = nullptr;

    int mode() const override { return 3; }
    bool isMergeLayout() const override { return true; }
    QList<TSTextViewController *> textViewControllers() const override { return {}; }
    // Sides A and B have no pane here, so lookups for them find nothing, in line with the empty
    // list above.
    TSTextViewController *textViewControllerWithComparisonIndex(const QString &) const override { return nullptr; }
    VLTextView *textViewWithComparisonIndex(const QString &comparisonIndex) const override
    {
        // Only the merged index leads to a pane; other indexes give null.
        return VLComparisonIndexIsMerged(comparisonIndex) ? mergedPane : nullptr;
    }
    QList<QKViewController *> placeholderViewControllers() const override { return {}; }
    void updateDisplayForLayoutMarkerPair(const TSTextLayoutMarkerPair::Pointer &) override {}
    // Only remembers the controller. Its content is read later, in presentDifferenceData, which
    // needs a controller to have been set.
    void setPlainTextRepControllerMerged(TSObjectController *controller) override { m_merged = controller; }
    void presentViewsForDifferences() override {}
    void presentDifferenceData() override
    {
        // The cast gives null when the content is empty or is not a three-way difference, and the
        // pane then keeps the text it had.
        const auto merge = std::dynamic_pointer_cast<TSText3UpDifferenceRep>(m_merged->contentAs<std::shared_ptr<TSDataRep>>());
        if (merge)
            mergedPane->setString(merge->combinedTextRep()->mergedText());
    }
    bool syncScrollEnabled() const override { return false; }
    void setSyncScrollEnabled(bool) override {}
    bool automaticChangeSelectionEnabled() const override { return false; }
    void setAutomaticChangeSelectionEnabled(bool) override {}
    void scrollToChangeSelection(const TSTextLayoutMarkerPair::Pointer &, bool) override {}
    void scrollToChangeSelection() override {}
    void resetScrollToZero() override {}

protected:
    void viewDidLoad() override
    {
        // The base class goes first, before view() is used as the parent of the pane.
        TSTextABViewController::viewDidLoad();
        mergedPane = new VLTextView(QSizeF(400, 300), view());
        mergedPane->setEditable(true);
        mergedPane->setAllowsUndo(true);
    }

private:
    // Becomes null by itself if the controller is destroyed, as this layout does not own it.
    QPointer<TSObjectController> m_merged;
};

// Opens ours, theirs and their base as a merge into merged.txt, shown by the stand-in.
class TextScopeMergeTest : public TextScopeWindowTest
{
protected:
    TSMergeDocument *openMerge(const QByteArray &base, const QByteArray &ours, const QByteArray &theirs)
    {
        // Comes before the invocation is opened, so that the merge document class is known by
        // then.
        TSMergeDocument::registerDocumentClass();
        QStringList paths;
        // The order matters: paths[2] is used below as the output file. That file starts out with
        // the base text, so base.txt and merged.txt are equal at first.
        for (const auto &[name, text] : {std::pair {"ours.txt", ours}, std::pair {"theirs.txt", theirs},
                                         std::pair {"merged.txt", base}, std::pair {"base.txt", base}}) {
            paths << url(QString::fromLatin1(name)).toLocalFile();
            writeFile(paths.last(), text);
        }
        TSCLISerializedFileList list;
        for (const QString &path : paths)
            list.addFile(*TSCLISerializedFile::serializedExpectedFileWithPath(path, false, std::nullopt, nullptr));
        TSCLISerializedMerge merge;
        merge.setFileList(list);
        merge.setOutputFile(*TSCLISerializedFile::serializedExpectedFileWithPath(paths[2], false, std::nullopt, nullptr));
        TSCLISerializedDiffInvocation invocation;
        // The test process itself is named as the parent, so the process id belongs to a running
        // process.
        invocation.setParentPID(::getpid());
        invocation.setParentProcessName(QStringLiteral("git"));
        invocation.setMerge(merge);
        auto *document = qobject_cast<TSMergeDocument *>(
            TSStagingController::sharedController().openDocumentForTSDiffInvocation(invocation));
        // The scope may appear only after some event processing. A wrong document type or a
        // timeout gives null, and the test's pointers are then still unset.
        if (!document || !spinUntil([&] { return dynamic_cast<TSTextScopeViewController *>(document->activeScopeViewController()); }))
            return nullptr;
        scope = dynamic_cast<TSTextScopeViewController *>(document->activeScopeViewController());
        layout = new StandInMergeLayout(scope);
        scope->setDetailViewController(layout);
        // The pane counts as filled from two characters on, and at least one change must be
        // listed. Inputs that merge into an empty or one-character text, or without any change,
        // therefore end in null after the wait.
        if (!spinUntil([&] { return layout->mergedPane->string().size() > 1 && !changes().isEmpty(); }))
            return nullptr;
        undo = scope->dataController().fileArrayController()->currentUndoManager();
        // Attached after the pane has its first text, so that first fill does not reach the scope
        // as typing.
        typing = std::make_unique<TypingUndoDelegate>(scope);
        layout->mergedPane->setDelegate(typing.get());
        return document;
    }

    const QVariantList &changes() const { return scope->dataController().changeSelectionController().arrangedObjects(); }
    // The index must be below changes().size().
    TSTextLayoutMarkerPair::Pointer change(qsizetype index) const { return changes().at(index).value<TSTextLayoutMarkerPair::Pointer>(); }
    // Minus one means that no count is known, which a test can tell from zero, where all conflicts
    // are resolved.
    qint64 unresolved() const { return scope->dataController().unresolvedConflictCount().value_or(-1); }
    QString mergedText() const
    {
        const auto merge = std::dynamic_pointer_cast<TSText3UpDifferenceRep>(
            scope->dataController().plainTextRepControllerMerged().contentAs<std::shared_ptr<TSDataRep>>());
        // Read from the rep on each call, so it shows the model's text even when the pane differs.
        // Needs an opened merge, as the cast result is used unchecked.
        return merge->combinedTextRep()->mergedText();
    }
    TSTextLayoutMarker::Pointer mergedMarker(qsizetype changeIndex) const
    {
        // Goes from the A marker to its triplet and from there to the merged side. The static cast
        // is right only for changes of a three-way merge.
        return std::static_pointer_cast<TSTextLayoutMarkerTriplet>(change(changeIndex)->markerA()->triplet())->markerMerged();
    }

    TSTextScopeViewController *scope = nullptr;
    StandInMergeLayout *layout = nullptr;
    TSUndoManager *undo = nullptr;
    // Owned by the test, since the pane gets only a plain pointer; TearDown closes the documents
    // before this is destroyed.
    std::unique_ptr<TypingUndoDelegate> typing;
};
