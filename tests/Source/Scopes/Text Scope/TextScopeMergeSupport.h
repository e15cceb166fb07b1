/*
 * Opens a merge from four files on disk and waits until the scope's own merge layout shows it.
 * openMerge writes the files, sends the invocation to the staging controller and returns the
 * document only when the merged pane holds the same text as the difference rep. After that, the
 * accessors read changes, conflicts and merged text from the scope's data controller, while
 * layout() and mergedPane() look up what is on display at that moment.
 */
#pragma once

// A merge as the application opens it from the command line, in the
// three-way layout the application opens a merge in (the unified one, unless
// a test stored another), with its editable merged pane.

#include "TSSentFile.h"
#include "TextScopeScreenSupport.h"

#include "TSCLISerializedDiffInvocation.h"
#include "TSLMergeModel.h"
#include "TSMergeDocument.h"
#include "TSStagingController.h"
#include "TSText3UpDifferenceRep.h"
#include "TSTextABViewController.h"
#include "TSTextScopeViewController.h"
#include "TSUndoManager.h"
#include "VLComparisonIndex.h"
#include "VLTextStorage.h"
#include "VLTextView.h"

#include <unistd.h>

// Opens ours, theirs and their base as a merge into merged.txt.
class TextScopeMergeTest : public TextScopeWindowTest
{
protected:
    TSMergeDocument *openMerge(const QByteArray &base, const QByteArray &ours, const QByteArray &theirs)
    {
        TSMergeDocument::registerDocumentClass();
        // Cleared at every open, so a layout stored earlier in the same test does not decide how
        // this merge is shown.
        PLUserDefaults::standardUserDefaults().removeObjectForKey(
            TSTextScopeViewController::TS3UpInitialDetailControllerKey);
        QStringList paths;
        for (const auto &[name, text] : {std::pair{"ours.txt", ours}, std::pair{"theirs.txt", theirs},
                                         std::pair{"merged.txt", base}, std::pair{"base.txt", base}}) {
            paths << url(QString::fromLatin1(name)).toLocalFile();
            writeFile(paths.last(), text);
        }
        TSCLISerializedFileList list;
        for (const QString &path : paths)
            list.addFile(TSSentFile(path, false));
        TSCLISerializedMerge merge;
        merge.setFileList(list);
        // Index 2 is merged.txt in the list above, which starts out with the base text.
        merge.setOutputFile(TSSentFile(paths[2], false));
        TSCLISerializedDiffInvocation invocation;
        invocation.setParentPID(::getpid());
        invocation.setParentProcessName(QStringLiteral("git"));
        invocation.setMerge(merge);
        auto *document = qobject_cast<TSMergeDocument *>(
            TSStagingController::sharedController().openDocumentForTSDiffInvocation(invocation));
        // The document comes first and its scope may follow only after events have run, hence the
        // wait before the cast below.
        if (!document || !spinUntil([&] {
                return dynamic_cast<TSTextScopeViewController *>(document->windows().activeScopeViewController());
            }))
            return nullptr;
        scope = dynamic_cast<TSTextScopeViewController *>(document->windows().activeScopeViewController());
        // The order of the tests guards the later ones: the layout is checked before it is asked
        // for its kind, and the pane before its string is read. Comparing with mergedText() rather
        // than a length lets even an empty merged text count as shown.
        const bool shown = spinUntil([&] {
            return !changes().isEmpty() && layout() && layout()->isMergeLayout() && mergedPane()
                && mergedPane()->string() == mergedText();
        });
        if (!shown)
            return nullptr;
        // Fetched once the merge is shown; null until then.
        undo = scope->dataController().fileArrayController()->currentUndoManager();
        return document;
    }

    const QVariantList &changes() const
    {
        return scope->dataController().changeSelectionController().arrangedObjects();
    }
    TSTextLayoutMarkerPair::Pointer change(qsizetype index) const
    {
        return changes().at(index).value<TSTextLayoutMarkerPair::Pointer>();
    }
    // Minus one stands for a missing count, zero for no conflict left.
    qint64 unresolved() const { return scope->dataController().unresolvedConflictCount().value_or(-1); }
    QString mergedText() const
    {
        const auto merge = std::dynamic_pointer_cast<TSText3UpDifferenceRep>(
            scope->dataController().plainTextRepControllerMerged().contentAs<std::shared_ptr<TSDataRep>>());
        return merge->combinedTextRep()->mergedText();
    }
    TSTextLayoutMarker::Pointer mergedMarker(qsizetype changeIndex) const
    {
        // Valid only for changes of a three-way merge, whose triplet carries the merged marker;
        // the cast does not check this.
        return std::static_pointer_cast<TSTextLayoutMarkerTriplet>(change(changeIndex)->markerA()->triplet())
            ->markerMerged();
    }

    // Asked from the scope at each call and not stored, so it follows a switch of layout during a
    // test. Needs scope to be set.
    TSTextABViewController *layout() const { return scope->detailViewController(); }
    VLTextView *mergedPane() const
    {
        // Null without a layout, which lets the wait in openMerge call it early.
        return layout() ? layout()->textViewWithComparisonIndex(VLComparisonIndexMergedKey) : nullptr;
    }

    TSTextScopeViewController *scope = nullptr;
    TSUndoManager *undo = nullptr;
};
