#pragma once

// A merge as the application opens it from the command line, shown by a
// stand-in for the three-way layouts (not built yet): one editable merged
// pane whose typing goes to the text scope and whose typing runs make undo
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

// Typing in the merged pane: the scope decides, and a run of typing at one
// place is one undo step whose undo puts back what the run replaced.
class TypingUndoDelegate : public VLTextViewDelegate
{
public:
    TypingUndoDelegate(TSTextScopeViewController *scope, TSUndoManager *undo) : m_scope(scope), m_undo(undo) {}

    bool textViewShouldChangeTextInRanges(VLTextView *textView, const std::vector<VLRange> &ranges,
                                          const QStringList &replacementStrings) override
    {
        if (!m_scope->textViewShouldChangeTextInRanges(textView, ranges, replacementStrings))
            return false;
        if (m_replaying || ranges.size() != 1)
            return true;
        const VLRange range = ranges.front();
        const QString replacement = replacementStrings.value(0);
        const QString &text = textView->string();
        if (m_run && range.length == 0 && range.location == m_run->start + m_run->inserted) {
            m_run->inserted += VLUInteger(replacement.size());
        } else if (m_run && replacement.isEmpty() && range.length == 1 && range.location + 1 == m_run->start + m_run->inserted
                   && m_run->inserted > 0) {
            m_run->inserted -= 1;
        } else if (m_run && replacement.isEmpty() && range.length == 1 && range.location + 1 == m_run->start) {
            m_run->start -= 1;
            m_run->removed.prepend(text.at(qsizetype(range.location)));
        } else {
            m_run = std::make_shared<Run>(Run {range.location, VLUInteger(replacement.size()),
                                               text.mid(qsizetype(range.location), qsizetype(range.length))});
            registerReplacement(textView);
        }
        return true;
    }
    void textDidChange(VLTextView *textView) override { m_scope->textDidChange(textView); }

    // Ends the typing run: the next change starts a new undo step.
    void endRun() { m_run.reset(); }

private:
    struct Run
    {
        VLUInteger start;
        VLUInteger inserted;
        QString removed;
    };

    // The undo of the run now open, reading its extent when it runs; what it
    // registers in turn redoes it.
    void registerReplacement(VLTextView *textView)
    {
        QPointer<VLTextView> view(textView);
        m_undo->registerUndo([this, view, run = m_run] {
            if (view)
                replace(view, {run->start, run->inserted}, QString(run->removed));
        });
    }
    void replace(VLTextView *view, VLRange range, const QString &with)
    {
        const QString replaced = view->string().mid(qsizetype(range.location), qsizetype(range.length));
        m_replaying = true;
        const bool allowed = view->shouldChangeTextInRanges({range}, {with});
        m_replaying = false;
        if (!allowed)
            return;
        view->textStorage()->beginEditing();
        view->textStorage()->replaceCharactersInRange(range, with);
        view->textStorage()->endEditing();
        view->didChangeText();
        QPointer<VLTextView> weakView(view);
        const VLRange back {range.location, VLUInteger(with.size())};
        m_undo->registerUndo([this, weakView, back, replaced] {
            if (weakView)
                replace(weakView, back, replaced);
        });
    }

    TSTextScopeViewController *m_scope;
    TSUndoManager *m_undo;
    std::shared_ptr<Run> m_run;
    bool m_replaying = false;
};

// The three-way layout as far as the text scope asks: a merge layout with the merged pane alone.
class StandInMergeLayout : public TSTextABViewController
{
public:
    using TSTextABViewController::TSTextABViewController;

    VLTextView *mergedPane = nullptr;

    int mode() const override { return 3; }
    bool isMergeLayout() const override { return true; }
    QList<TSTextViewController *> textViewControllers() const override { return {}; }
    TSTextViewController *textViewControllerWithComparisonIndex(const QString &) const override { return nullptr; }
    VLTextView *textViewWithComparisonIndex(const QString &comparisonIndex) const override
    {
        return VLComparisonIndexIsMerged(comparisonIndex) ? mergedPane : nullptr;
    }
    QList<QKViewController *> placeholderViewControllers() const override { return {}; }
    void updateDisplayForLayoutMarkerPair(const TSTextLayoutMarkerPair::Pointer &) override {}
    void setPlainTextRepControllerMerged(TSObjectController *controller) override { m_merged = controller; }
    void presentViewsForDifferences() override {}
    void presentDifferenceData() override
    {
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
        TSTextABViewController::viewDidLoad();
        mergedPane = new VLTextView(QSizeF(400, 300), view());
        mergedPane->setEditable(true);
    }

private:
    QPointer<TSObjectController> m_merged;
};

// Opens ours, theirs and their base as a merge into merged.txt, shown by the stand-in.
class TextScopeMergeTest : public TextScopeWindowTest
{
protected:
    TSMergeDocument *openMerge(const QByteArray &base, const QByteArray &ours, const QByteArray &theirs)
    {
        TSMergeDocument::registerDocumentClass();
        QStringList paths;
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
        invocation.setParentPID(::getpid());
        invocation.setParentProcessName(QStringLiteral("git"));
        invocation.setMerge(merge);
        auto *document = qobject_cast<TSMergeDocument *>(
            TSStagingController::sharedController().openDocumentForTSDiffInvocation(invocation));
        if (!document || !spinUntil([&] { return dynamic_cast<TSTextScopeViewController *>(document->activeScopeViewController()); }))
            return nullptr;
        scope = dynamic_cast<TSTextScopeViewController *>(document->activeScopeViewController());
        layout = new StandInMergeLayout(scope);
        scope->setDetailViewController(layout);
        if (!spinUntil([&] { return layout->mergedPane->string().size() > 1 && !changes().isEmpty(); }))
            return nullptr;
        undo = scope->dataController().fileArrayController()->currentUndoManager();
        typing = std::make_unique<TypingUndoDelegate>(scope, undo);
        layout->mergedPane->setDelegate(typing.get());
        return document;
    }

    const QVariantList &changes() const { return scope->dataController().changeSelectionController().arrangedObjects(); }
    TSTextLayoutMarkerPair::Pointer change(qsizetype index) const { return changes().at(index).value<TSTextLayoutMarkerPair::Pointer>(); }
    qint64 unresolved() const { return scope->dataController().unresolvedConflictCount().value_or(-1); }
    QString mergedText() const
    {
        const auto merge = std::dynamic_pointer_cast<TSText3UpDifferenceRep>(
            scope->dataController().plainTextRepControllerMerged().contentAs<std::shared_ptr<TSDataRep>>());
        return merge->combinedTextRep()->mergedText();
    }
    TSTextLayoutMarker::Pointer mergedMarker(qsizetype changeIndex) const
    {
        return std::static_pointer_cast<TSTextLayoutMarkerTriplet>(change(changeIndex)->markerA()->triplet())->markerMerged();
    }

    TSTextScopeViewController *scope = nullptr;
    StandInMergeLayout *layout = nullptr;
    TSUndoManager *undo = nullptr;
    std::unique_ptr<TypingUndoDelegate> typing;
};
