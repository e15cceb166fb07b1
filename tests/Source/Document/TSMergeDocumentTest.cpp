/*
 * Checks a merge document's name, edited and resolved state, saves, closing, and the outcome
 * announced over the session bus. The fixture writes real files into a temporary folder, and
 * makeMerge ties a document, a stub scope, a file list and a merge model to the same resources,
 * whose third entry is the output. Tests then set the stub's flags or text and the output's change
 * count, call the document, and compare its state and the bytes on disk. Panels and alerts are
 * answered inside the call that raises them, so callback results can be read on the next line.
 */
#include "DocumentTestSupport.h"

#include "TSCLIProxyProtocol.h"
#include "TSChangesetItem.h"
#include "TSDistributedNotificationCenter.h"
#include "TSDocumentCommands.h"
#include "TSDocumentCreationContext.h"
#include "TSDocumentPrinting.h"
#include "TSFile.h"
#include "TSFileArrayController.h"
#include "TSLMergeModel.h"
#include "TSLResponderChain.h"
#include "TSMergeDocument.h"
#include "TSPlainTextRep.h"
#include "TSStringEncoding.h"
#include "TSTextMergeScopeControlling.h"
#include "TSUndoManager.h"
#include "VLProcessInformation.h"

#include <QAction>
#include <QDBusConnection>
#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cctype>
#include <memory>
#include <optional>

namespace {

// The scope host of the merge view: the file list of the merge.
class MergeHost : public TSScopeViewControllerRepresentedObject
{
public:
    TSFileArrayController *fileArrayController() const override { return m_files.get(); }

private:
    // Made with the host, so the list exists before the first makeMerge fills it. A later
    // makeMerge replaces the list's content, not the list itself.
    std::unique_ptr<TSFileArrayController> m_files = std::make_unique<TSFileArrayController>();
};

// The scope that shows the merge, with the conflict state and merged text
// that the three-way text merge would report.
class MergeScope : public TSScopeViewController, public TSTextMergeScopeControlling
{
public:
    using TSScopeViewController::TSScopeViewController;

    // Tests write the four fields below directly; the overrides pass them on unchanged. They keep
    // their values across saves, so a test that saves a merge as resolved must clear the conflict
    // flag itself.
    bool unresolvedConflicts = false;
    bool automergedChanges = false;
    // Null stands for a scope that has merged nothing yet, a state distinct from an empty merged
    // text. A save in that state succeeds but leaves the output's bytes alone.
    std::shared_ptr<TSPlainTextRep> combined;
    // The document derives comparisonLayoutStyle from this number, as AnswersTheDocumentMachinery
    // shows.
    int detailTag = 0;

    bool hasUnresolvedConflicts() const override { return unresolvedConflicts; }
    bool hasAutomergedChanges() const override { return automergedChanges; }
    std::shared_ptr<TSPlainTextRep> combinedTextRep() const override { return combined; }
    // The markers' places are the text scope's to know; this merged text has none.
    QString rawMergedTextWithConflictMarkers() const override
    {
        // Null must be caught here because a new scope has no text until setMergedText is called.
        return combined ? combined->rawMergedText() : QString();
    }
    int detailViewControllerTag() const override { return detailTag; }
};

// Hands the document whichever scope the fixture made, in place of a real window's active scope.
class MergeView : public TSDocumentViewController
{
public:
    // A plain pointer to the fixture's scope, which the fixture owns. It has to outlive any use of
    // the document that asks for the active scope.
    TSScopeViewControlling *scope = nullptr;
    TSScopeViewControlling *activeScopeViewController() const override { return scope; }
};

// The save panel answers with a fixed place; errors are kept, not shown.
class TestMergeDocument : public TSMergeDocument
{
public:
    // Left empty, this URL is what the panel returns when it is cancelled.
    QUrl pickedLocation;
    // One entry per panel shown, so a test can tell a save that asked for a place from one that
    // went straight to the output.
    QList<SaveOperationType> panelRequests;
    QList<PLError> presentedErrors;
    // The close alerts shown, as message, informative text and buttons; each answered with closeAnswer.
    QList<QStringList> closeAlerts;
    // Zero-based position among the alert's buttons: with Save, Don’t Save and Cancel, 1 means
    // Don’t Save.
    int closeAnswer = 0;

protected:
    void runCloseAlert(const QString &messageText, const QString &informativeText, const QStringList &buttons,
                       std::function<void(int)> answer) override
    {
        // The buttons follow the two texts, so button n lies at index n + 2 of the entry.
        // MergeCloseTest relies on this layout to find the button that was pressed.
        closeAlerts.append(QStringList{messageText, informativeText} + buttons);
        answer(closeAnswer);
    }
    void chooseSaveLocation(SaveOperationType operation, const std::shared_ptr<TSResource> &,
                            std::function<void(const QUrl &)> chosen) override
    {
        panelRequests.append(operation);
        // The answer comes before this call returns, which lets tests read the save's callback
        // result without running an event loop.
        chosen(pickedLocation);
    }
    void presentError(const PLError &error) override { presentedErrors.append(error); }
};

// The output as it stands before any save. It differs from each merged text the tests use, so
// finding these bytes again proves that nothing was written over them.
const QByteArray OriginalOutput = "<<<<<<< conflict\nA\n=======\nB\n>>>>>>>\n";

// Each test gets its own folder, files and host, so saves in one test cannot affect another. Tests
// that need other resources or file contents change them before calling makeMerge.
class MergeDocumentTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // The sides and the base each hold their own name and a newline, such as "a.txt\n", which
        // makes them distinguishable. Only merged.txt starts with conflict markers.
        for (const char *name : {"a.txt", "b.txt", "merged.txt", "base.txt"})
            writeFile(path(name), QByteArray(name) == "merged.txt" ? OriginalOutput : QByteArray(name) + "\n");
        // The order is relied on throughout: 0 and 1 are the two sides, 2 is the output and 3 is
        // the base. Tests reach the output as resources.at(2), and cutting the list to its first
        // two entries leaves a merge without an output.
        resources = resourcesForPaths({path("a.txt"), path("b.txt"), path("merged.txt"), path("base.txt")});
        ASSERT_EQ(resources.size(), 4);
    }

    QString path(const char *name) const { return m_folder.filePath(QLatin1String(name)); }

    // A merge document shown by a scope of the identifier, its item holding
    // the resources; the document is owned by the test unless handed on.
    TestMergeDocument *makeMerge(const QString &scopeIdentifier = TSScopeViewControlling::TSTextScopeIdentifier)
    {
        auto *document = new TestMergeDocument();
        m_documents.emplace_back(document);
        // Replaces the scope of any earlier merge, whose view still points at the old one. A test
        // that makes several merges therefore has to be done with the previous document first, as
        // the bus test is.
        scope = std::make_unique<MergeScope>(scopeIdentifier);
        scope->setRepresentedObject(&host);
        auto *view = new MergeView();
        view->scope = scope.get();
        document->setMergeDocumentViewController(view);
        // The document, the host's list and the merge item must all hold the same resource
        // objects: outputFile looks the output up by pointer, so separate copies of equal paths
        // would not be found.
        document->addTSResources(resources);
        host.fileArrayController()->setContent(resources);
        // The model is told that this test process is the caller of the merge, since no real tool
        // has started it.
        auto *model = new TSLMergeModel(qint32(QCoreApplication::applicationPid()));
        document->setMergeModel(model);
        // The item is set after the model has joined the document, so the document's name and URL
        // can only be right if it takes up an item that arrives later.
        model->setMergeItem(TSChangesetItem::changesetItemWithLabel(QString(), resources, TSChangesetItem::Changed));
        return document;
    }

    void setMergedText(const QString &text, const char *encoding = "UTF-8")
    {
        // The text carries its encoding with it. That encoding decides the bytes a save writes,
        // and whether the text can be written at all.
        scope->combined = std::make_shared<TSPlainTextRep>(text, TSStringEncoding::fromIANACharSetName(encoding));
    }

    std::shared_ptr<TSFile> outputFile() const
    {
        // The file entry of the original output, whose change count stands for text typed but not
        // saved. It is looked up on each call through resources.at(2), so it does not follow a
        // save to another place.
        return host.fileArrayController()->findFileObjectForResource(resources.at(2).get());
    }

    // Members are destroyed in reverse order: the documents go first, then the scope and host they
    // refer to, then the resources, and last the folder with its files. Moving m_documents up
    // would leave documents alive after their scope.
    QTemporaryDir m_folder;
    QList<std::shared_ptr<TSResource>> resources;
    MergeHost host;
    std::unique_ptr<MergeScope> scope;
    // Keeps each document made until the test ends. One that is handed to another owner must be
    // released from here, which leaves a harmless null entry.
    std::vector<std::unique_ptr<TestMergeDocument>> m_documents;
};

static QByteArray fileContents(const QString &path)
{
    QFile file(path);
    // The marker text keeps a file that cannot be opened from looking like an empty one in a
    // comparison.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

TEST_F(MergeDocumentTest, NameAndFileURLFollowTheOutput)
{
    // A document without view, resources or model has to answer these questions too, falling back
    // to the default name and an empty URL.
    TestMergeDocument empty;
    EXPECT_EQ(empty.names().displayName(), QStringLiteral("Tessellarium"));
    EXPECT_TRUE(empty.isEmptyDocument());
    EXPECT_FALSE(empty.documentShouldShowEditDot());
    EXPECT_TRUE(empty.fileURL().isEmpty());

    TestMergeDocument *document = makeMerge();
    EXPECT_FALSE(document->isEmptyDocument());
    EXPECT_EQ(document->names().displayName(), QStringLiteral("merged.txt"));
    EXPECT_EQ(document->fileURL(), QUrl::fromLocalFile(path("merged.txt")));
    EXPECT_TRUE(document->hasBase());

    // A label takes precedence over the file name. The display name is refreshed by hand after
    // this change, while the new merge item further down takes effect without such a call.
    resources.at(2)->setLabel(QStringLiteral("Conflicted file"));
    document->names().updateDocumentDisplayName();
    EXPECT_EQ(document->names().displayName(), QStringLiteral("Conflicted file"));

    // Without an output the merge is no valid merge: the default name and no dot.
    document->mergeModel()->setMergeItem(
        TSChangesetItem::changesetItemWithLabel(QString(), resources.mid(0, 2), TSChangesetItem::Changed));
    EXPECT_EQ(document->names().displayName(), QStringLiteral("Tessellarium"));
    // Edited state and dot part ways here: unresolved conflicts still make the document edited,
    // but the dot also needs a valid merge.
    scope->unresolvedConflicts = true;
    EXPECT_TRUE(document->isDocumentEdited());
    EXPECT_FALSE(document->documentShouldShowEditDot());
}

// A merge is saved but never printed or shared, even where its scope alone could be.
TEST_F(MergeDocumentTest, IsNeitherPrintedNorShared)
{
    TestMergeDocument *document = makeMerge();
    TSFileArrayController *files = host.fileArrayController();
    // Selecting the two sides gives the scope a pair to show. Together with the print view that
    // accepts everything, this makes the scope printable by itself, which the assertion confirms;
    // without it the disabled menu items could have another cause.
    files->compoundSetSelection(files->findFileObjectForResource(resources.at(0).get()),
                                files->findFileObjectForResource(resources.at(1).get()), false);
    TSDocumentPrinting::setPrintView({[](const TSScopeViewControlling &) { return true; },
                                      [](QPrinter &, TSScopeViewControlling &, const QVariantMap &) { return true; }});
    ASSERT_TRUE(TSDocumentPrinting::scopeCanBePrinted(*document));

    const auto enabled = [&](const char *action) {
        QAction item;
        // Menu validation identifies the command by this property, so a bare QAction carrying the
        // name is enough to ask whether it would be enabled.
        item.setProperty(TSLActionPropertyName, QByteArray(action));
        return document->commands().validateMenuItem(&item);
    };
    EXPECT_TRUE(enabled("saveDocument"));
    for (const char *action : {"printDocument", "saveDocumentToPDF", "share"})
        EXPECT_FALSE(enabled(action)) << action;
    // The print view is shared by the whole process; putting back an empty one keeps the accepting
    // stub out of later tests.
    TSDocumentPrinting::setPrintView({});
}

TEST_F(MergeDocumentTest, TemporaryOutputHasNoFileURLAndSaveAsksForAPlace)
{
    const QString temporaryPath = path("Merged");
    writeFile(temporaryPath, QByteArray());
    // Must be swapped in before makeMerge, which passes the list on to the document, the host and
    // the merge item.
    resources[2]
        = TSResourceManager::sharedManager().createTemporaryFileResourceWithURL(QUrl::fromLocalFile(temporaryPath), 18);
    ASSERT_TRUE(resources[2]);
    TestMergeDocument *document = makeMerge();
    EXPECT_TRUE(document->fileURL().isEmpty());

    setMergedText(QStringLiteral("merged\n"));
    const QString chosen = path("chosen.txt");
    document->pickedLocation = QUrl::fromLocalFile(chosen);
    std::optional<bool> saved;
    document->saveDocument([&](bool didSave) { saved = didSave; });
    // A plain save turns into a save-as when the output is temporary, because there is no file URL
    // to write to.
    EXPECT_EQ(document->panelRequests, QList{TSMergeDocument::SaveAsOperation});
    ASSERT_EQ(saved, true);
    EXPECT_EQ(fileContents(chosen), QByteArray("merged\n"));
    // The saved file is the output from now on, brought in by the merge's save.
    const auto output = document->mergeModel()->mergeOutputResource();
    EXPECT_EQ(output->dataURL(), QUrl::fromLocalFile(chosen));
    EXPECT_EQ(output->origin(), TSOrigin::MergeSave);
    EXPECT_EQ(document->fileURL(), QUrl::fromLocalFile(chosen));
    EXPECT_TRUE(document->shouldMarkMergeAsResolved());

    // A cancelled panel saves nothing.
    document->pickedLocation = QUrl();
    // Clearing the earlier true makes sure that the false below comes from this call; a callback
    // that never ran would leave the value unset and fail the comparison.
    saved.reset();
    document->saveDocumentTo([&](bool didSave) { saved = didSave; });
    EXPECT_EQ(saved, false);
}

// The edited and resolved state of a text merge through a sequence of
// edits and saves; each row is one step of the same merge.
TEST_F(MergeDocumentTest, TextMergeEditedAndResolvedTruthTable)
{
    TestMergeDocument *document = makeMerge();
    struct Step
    {
        // Only shown in the trace of a failing step. The order of the rows matters, since the
        // resolved state is carried from one to the next.
        const char *name;
        bool conflicts;
        bool automerged;
        // Sets the output's change count to 1 or 0 before the optional save.
        bool unsavedOutput;
        // When set, the save runs after the flags are in place, and the three expectations
        // describe the state after it.
        bool save;
        bool edited;
        // The title's mark: off while the output holds what the window shows.
        bool marked;
        // Reflects the last save, not the current conflicts: a new conflict leaves it true until a
        // save writes that conflict.
        bool resolved;
    };
    // Auto-merged changes count as an edit only while the merge is unresolved. The fifth row has
    // them after a resolved save and is not edited; the eighth has the same inputs after a save
    // with a conflict and is edited. Its mark stays off all the same, because the output already
    // holds what is shown.
    const Step steps[] = {
        {"opened with conflicts", true, false, false, false, true, true, false},
        {"saved with conflicts left", true, false, false, true, true, false, false},
        {"conflicts resolved by hand, not saved", false, false, true, false, true, true, false},
        {"saved with nothing left", false, false, false, true, false, false, true},
        {"auto-merged changes after a resolved save", false, true, false, false, false, false, true},
        {"a conflict again, not saved", true, true, true, false, true, true, true},
        {"saved with the conflict: no longer resolved", true, true, false, true, true, false, false},
        {"auto-merged changes alone, the output as saved", false, true, false, false, true, false, false},
        {"saved again with nothing left", false, true, false, true, false, false, true},
    };
    setMergedText(QStringLiteral("merged\n"));
    for (const Step &step : steps) {
        SCOPED_TRACE(step.name);
        scope->unresolvedConflicts = step.conflicts;
        scope->automergedChanges = step.automerged;
        outputFile()->setChangeCount(step.unsavedOutput ? 1 : 0);
        if (step.save) {
            PLError error;
            ASSERT_TRUE(document->saveToURL(document->fileURL(), TSDocumentController::MergeDocumentType,
                                            TSMergeDocument::SaveOperation, &error));
            EXPECT_EQ(outputFile()->changeCount(), 0);
        }
        EXPECT_EQ(document->isDocumentEdited(), step.edited);
        EXPECT_EQ(document->documentShouldShowEditDot(), step.marked);
        EXPECT_EQ(document->shouldMarkMergeAsResolved(), step.resolved);
    }
    // Another merge in the same document starts unresolved.
    document->setMergeModel(new TSLMergeModel(qint32(QCoreApplication::applicationPid())));
    EXPECT_FALSE(document->shouldMarkMergeAsResolved());
    EXPECT_TRUE(document->isEmptyDocument());
}

TEST_F(MergeDocumentTest, ImageMergeCommitsTheChosenSide)
{
    // The explicit lengths matter because side B has a zero byte in the middle. Built from the
    // bare literal, the array would end there with 11 bytes instead of 16, and a save that cuts
    // the data short would pass unnoticed.
    writeFile(path("a.txt"), QByteArray("\x89PNG side A", 11));
    writeFile(path("b.txt"), QByteArray("\x89PNG side B\0tail", 16));
    TestMergeDocument *document = makeMerge(TSScopeViewControlling::TSImageScopeIdentifier);
    EXPECT_EQ(document->comparisonLayoutStyle(), 9);
    // The stub's own conflict flag is false here, so the answer comes from the image merge itself,
    // where no side has been chosen.
    EXPECT_TRUE(document->hasUnresolvedConflicts());
    EXPECT_FALSE(document->hasUncommittedConflictsSinceLastSave());

    // Nothing chosen: the save writes nothing, commits nothing, resolves nothing.
    std::optional<bool> committed;
    document->commitConflictResolutionSelection([&](bool didSave) { committed = didSave; });
    // True means that the commit met no failure, not that something was written; the file and the
    // resolved state below show that nothing was.
    EXPECT_EQ(committed, true);
    EXPECT_EQ(fileContents(path("merged.txt")), OriginalOutput);
    EXPECT_FALSE(document->shouldMarkMergeAsResolved());

    // Choosing a side changes only the document's state. The file is replaced by the commit that
    // follows, byte for byte with side B.
    document->setConflictResolutionSelection(TSMergeDocument::SideB);
    EXPECT_TRUE(document->hasUncommittedConflictsSinceLastSave());
    EXPECT_TRUE(document->isDocumentEdited());
    committed.reset();
    document->commitConflictResolutionSelection([&](bool didSave) { committed = didSave; });
    EXPECT_EQ(committed, true);
    EXPECT_EQ(fileContents(path("merged.txt")), QByteArray("\x89PNG side B\0tail", 16));
    EXPECT_EQ(document->previouslyCommittedConflictResolutionState(), TSMergeDocument::SideB);
    EXPECT_FALSE(document->isDocumentEdited());
    EXPECT_TRUE(document->shouldMarkMergeAsResolved());

    // Side A chosen after B was committed: edited again until saved.
    document->setConflictResolutionSelection(TSMergeDocument::SideA);
    // The choice is compared with the side committed last, so picking A after B is new unsaved
    // work even though the merge was already resolved.
    EXPECT_TRUE(document->isDocumentEdited());
}

// Every kind of save, with both the output and the picked place checked
// byte for byte afterwards.
struct SaveRow
{
    const char *name;
    const char *scopeIdentifier;
    bool conflicts;
    // When false, the scope returns a null text, as before anything has been merged.
    bool hasMergedText;
    TSMergeDocument::SaveOperationType operation;
    // When true, the picked place is merged.txt itself, no extra file is created and
    // expectedPicked is not looked at.
    bool pickedIsOutput;
    QByteArray expectedOutput;
    QByteArray expectedPicked;
    bool resolved;
};

class MergeSaveTest : public MergeDocumentTest, public testing::WithParamInterface<SaveRow>
{
};

// The euro sign takes three bytes in UTF-8, so a save that used a one-byte encoding would show up
// in the comparison.
const QByteArray MergedText = "one\ntwo \xE2\x82\xAC\n";

TEST_P(MergeSaveTest, WritesOnlyWhereItShouldAndResolvesOnlyAWrittenMerge)
{
    const SaveRow &row = GetParam();
    TestMergeDocument *document = makeMerge(QString::fromLatin1(row.scopeIdentifier));
    scope->unresolvedConflicts = row.conflicts;
    if (row.hasMergedText)
        setMergedText(QString::fromUtf8(MergedText));
    const QString picked = row.pickedIsOutput ? path("merged.txt") : path("elsewhere.txt");
    // The picked file already exists with other content, so these rows also check that a save
    // replaces it entirely.
    if (!row.pickedIsOutput)
        writeFile(picked, "existing\n");
    const QUrl pickedURL = QUrl::fromLocalFile(picked);
    QList<QVariantMap> dirtyNotices;
    // Connected after makeMerge, so that notices raised while the merge is set up are not counted.
    QObject::connect(
        &TSResourceManager::sharedManager(), &TSResourceManager::resourceDidBecomeDirty, document,
        [&](const std::shared_ptr<TSResource> &, const QVariantMap &userInfo) { dirtyNotices.append(userInfo); });

    PLError error;
    // A plain save goes to the document's own URL; the other two operations go to the picked
    // place.
    const QUrl url = row.operation == TSMergeDocument::SaveOperation ? document->fileURL() : pickedURL;
    ASSERT_TRUE(document->saveToURL(url, TSDocumentController::MergeDocumentType, row.operation, &error));
    EXPECT_TRUE(error.isNull());
    EXPECT_EQ(fileContents(path("merged.txt")), row.expectedOutput);
    if (!row.pickedIsOutput) {
        EXPECT_EQ(fileContents(picked), row.expectedPicked);
    }
    EXPECT_EQ(document->shouldMarkMergeAsResolved(), row.resolved);
    const bool touchesTheOutput = row.operation != TSMergeDocument::SaveToOperation;
    // A save or save-as announces one change even when no bytes were written, as in the row with
    // nothing merged. Save-to only makes a copy and must stay silent.
    ASSERT_EQ(dirtyNotices.size(), touchesTheOutput ? 1 : 0);
    if (touchesTheOutput) {
        // The notice names the document that saved, which lets a receiver tell its own save from
        // someone else's.
        EXPECT_EQ(dirtyNotices.first().value(TSResourceManager::SavedDocumentKey).value<QObject *>(), document);
    }
    // No save leaves a temporary file behind.
    EXPECT_EQ(QDir(m_folder.path()).entryList(QDir::Files).size(), row.pickedIsOutput ? 4 : 5);
}

// Success and resolution are separate: each row expects saveToURL to succeed, but the merge is
// resolved only if text without conflicts was written to what is then the output. The last two
// rows write the same bytes to the same place; only save-as makes that place the output, so only
// it resolves.
INSTANTIATE_TEST_SUITE_P(
    Table, MergeSaveTest,
    testing::Values(SaveRow{"resolved",
                            "app.tessellarium.TSTextScope",
                            false,
                            true,
                            TSMergeDocument::SaveOperation,
                            true,
                            MergedText,
                            {},
                            true},
                    SaveRow{"unresolved",
                            "app.tessellarium.TSTextScope",
                            true,
                            true,
                            TSMergeDocument::SaveOperation,
                            true,
                            MergedText,
                            {},
                            false},
                    SaveRow{"nothing merged yet",
                            "app.tessellarium.TSTextScope",
                            false,
                            false,
                            TSMergeDocument::SaveOperation,
                            true,
                            OriginalOutput,
                            {},
                            false},
                    SaveRow{"a scope that writes nothing",
                            "app.tessellarium.OtherScope",
                            false,
                            true,
                            TSMergeDocument::SaveOperation,
                            true,
                            OriginalOutput,
                            {},
                            false},
                    SaveRow{"save to elsewhere", "app.tessellarium.TSTextScope", false, true,
                            TSMergeDocument::SaveToOperation, false, OriginalOutput, MergedText, false},
                    SaveRow{"save as elsewhere", "app.tessellarium.TSTextScope", false, true,
                            TSMergeDocument::SaveAsOperation, false, OriginalOutput, MergedText, true}),
    [](const testing::TestParamInfo<SaveRow> &info) {
        // GoogleTest accepts only letters, digits and underscores in these names, so "save to
        // elsewhere" becomes "save_to_elsewhere". The cast is needed because isalnum is undefined
        // for negative char values.
        std::string name = info.param.name;
        for (char &c : name)
            if (!std::isalnum(static_cast<unsigned char>(c)))
                c = '_';
        return name;
    });

TEST_F(MergeDocumentTest, SaveToNeverChangesTheMergeState)
{
    TestMergeDocument *document = makeMerge();
    setMergedText(QStringLiteral("merged\n"));
    PLError error;
    ASSERT_TRUE(document->saveToURL(document->fileURL(), TSDocumentController::MergeDocumentType,
                                    TSMergeDocument::SaveOperation, &error));
    ASSERT_TRUE(document->shouldMarkMergeAsResolved());
    // A copy with conflicts, written elsewhere, does not undo the resolved output.
    scope->unresolvedConflicts = true;
    document->pickedLocation = QUrl::fromLocalFile(path("copy.txt"));
    document->saveDocumentTo();
    EXPECT_EQ(fileContents(path("copy.txt")), QByteArray("merged\n"));
    EXPECT_TRUE(document->shouldMarkMergeAsResolved());
    EXPECT_EQ(document->fileURL(), QUrl::fromLocalFile(path("merged.txt")));
}

TEST_F(MergeDocumentTest, AFailedWriteKeepsTheOutputAndTheState)
{
    TestMergeDocument *document = makeMerge();
    // A character that Latin-1 cannot hold: nothing is written, the error says why.
    setMergedText(QString::fromUtf8("price: 5 \xE2\x82\xAC\n"), "ISO-8859-1");
    // A pending change that has to survive the failed save; a count reset too early would make the
    // unsaved text look saved.
    outputFile()->setChangeCount(1);
    std::optional<bool> saved;
    document->saveDocument([&](bool didSave) { saved = didSave; });
    EXPECT_EQ(saved, false);
    // saveDocument shows its failure through presentError, whereas saveToURL further down returns
    // it in its last argument.
    ASSERT_EQ(document->presentedErrors.size(), 1);
    EXPECT_EQ(document->presentedErrors.first().code(), TSMergeDocument::FileWriteInapplicableStringEncodingError);
    EXPECT_EQ(fileContents(path("merged.txt")), OriginalOutput);
    EXPECT_EQ(outputFile()->changeCount(), 1);
    EXPECT_FALSE(document->shouldMarkMergeAsResolved());

    // A text it can hold is written in that encoding.
    setMergedText(QString::fromUtf8("caf\xC3\xA9\n"), "ISO-8859-1");
    document->saveDocument();
    // Two UTF-8 bytes for the accented letter become the single byte E9, so the text was converted
    // and not copied.
    EXPECT_EQ(fileContents(path("merged.txt")), QByteArray("caf\xE9\n"));

    // A place that cannot be written: an error, and the merge's file and state as they were.
    setMergedText(QStringLiteral("lost?\n"));
    PLError error;
    // The folder "missing" does not exist, so the file cannot be created. The save-as must fail
    // before it moves the output: the URL stays at merged.txt, and the resolved state of the save
    // above remains.
    EXPECT_FALSE(document->saveToURL(QUrl::fromLocalFile(path("missing/copy.txt")),
                                     TSDocumentController::MergeDocumentType, TSMergeDocument::SaveAsOperation,
                                     &error));
    EXPECT_EQ(error.code(), TSMergeDocument::FileWriteUnknownError);
    EXPECT_EQ(fileContents(path("merged.txt")), QByteArray("caf\xE9\n"));
    EXPECT_EQ(document->fileURL(), QUrl::fromLocalFile(path("merged.txt")));
    EXPECT_TRUE(document->shouldMarkMergeAsResolved());
}

TEST_F(MergeDocumentTest, AnswersTheDocumentMachinery)
{
    TestMergeDocument *document = makeMerge();
    EXPECT_TRUE(document->isMerge());
    EXPECT_FALSE(document->acceptsNewResources());
    EXPECT_EQ(document->resourcesToBeWritten(), QList{resources.at(2)});
    // The argument asks for changed resources only: false lists all four, true lists none until
    // the output's change count is raised.
    EXPECT_EQ(document->urlsOfResourcesWithUnsavedChanges(false).size(), 4);
    EXPECT_TRUE(document->urlsOfResourcesWithUnsavedChanges(true).isEmpty());
    outputFile()->setChangeCount(1);
    EXPECT_EQ(document->urlsOfResourcesWithUnsavedChanges(true), QList{QUrl::fromLocalFile(path("merged.txt"))});

    for (int tag : {0, 3, 4, 5}) {
        scope->detailTag = tag;
        // These tags map to tag + 3, giving the styles 3, 6, 7 and 8. Tag 6 breaks the pattern and
        // gives 1, which is why it is checked apart.
        EXPECT_EQ(document->comparisonLayoutStyle(), tag + 3) << tag;
    }
    scope->detailTag = 6;
    EXPECT_EQ(document->comparisonLayoutStyle(), 1);

    EXPECT_EQ(document->undoManager(), host.fileArrayController()->currentUndoManager());
    EXPECT_TRUE(document->undoManager());
    EXPECT_FALSE(document->readFromURL(QUrl::fromLocalFile(path("a.txt")), QString()));
    // Reading succeeds for the URL the document already stands for and is refused for another
    // file, even one that is a side of the merge.
    EXPECT_TRUE(document->readFromURL(document->fileURL(), QString()));
}

struct CloseRow
{
    const char *name;
    const char *scopeIdentifier;
    bool conflicts;
    bool automerged;
    // Saves once without conflicts before the row's flags are applied, so the merge is already
    // resolved when the close begins.
    bool savedResolvedFirst;
    // The chosen side of an image merge: 0 for none, 2 for side B. The text rows leave it at 0.
    qint32 imageSide;
    int answer;
    // Message, informative text and buttons in the order closeAlerts records them; an empty list
    // means that no alert may appear.
    QStringList expectedAlert;
    bool expectedClose;
    bool expectedResolved;
    QByteArray expectedOutput;
    // Choices made or text typed since the merge opened (the output's file changed).
    bool unsavedWork = false;
};

class MergeCloseTest : public MergeDocumentTest, public testing::WithParamInterface<CloseRow>
{
};

TEST_P(MergeCloseTest, AsksWhatTheMergeNeedsAndLeavesTheOutcome)
{
    const CloseRow &row = GetParam();
    // Written before the merge is made, so an image row that resolves with side B can be
    // recognised by this text in the output.
    writeFile(path("b.txt"), "side B\n");
    TestMergeDocument *document = makeMerge(QString::fromLatin1(row.scopeIdentifier));
    setMergedText(QStringLiteral("merged\n"));
    // Has to come before the row's flags are set: a save made with conflicts would not count as
    // resolved.
    if (row.savedResolvedFirst)
        document->saveDocument();
    scope->unresolvedConflicts = row.conflicts;
    scope->automergedChanges = row.automerged;
    document->setConflictResolutionSelection(row.imageSide);
    outputFile()->setChangeCount(row.unsavedWork ? 1 : 0);
    document->closeAnswer = row.answer;

    std::optional<bool> shouldClose;
    document->canCloseDocument([&](bool answer) { shouldClose = answer; });
    EXPECT_EQ(shouldClose, row.expectedClose);
    // The empty case needs its own branch, because wrapping an empty expectation would demand one
    // blank alert instead of none.
    EXPECT_EQ(document->closeAlerts,
              row.expectedAlert.isEmpty() ? QList<QStringList>{} : QList<QStringList>{row.expectedAlert});
    EXPECT_EQ(document->shouldMarkMergeAsResolved(), row.expectedResolved);
    EXPECT_EQ(fileContents(path("merged.txt")), row.expectedOutput);
    // Only not resolving lets the resources go here; a closing caller removes the rest.
    const bool removed = !row.expectedAlert.isEmpty()
        && row.expectedAlert.at(2) == TSMergeDocument::ReviewConflictsButton
        && row.expectedAlert.value(2 + row.answer) == TSMergeDocument::DontResolveButton;
    EXPECT_EQ(document->resources().isEmpty(), removed);
}

const QStringList ReviewSheet{
    QStringLiteral("The merge of “merged.txt” still has unresolved conflicts. Would you like to review them?"),
    QStringLiteral("If you don’t resolve these conflicts, your merge will not succeed."),
    QStringLiteral("Review Conflicts"), QStringLiteral("Don’t Resolve")};
// Takes its message from ReviewSheet, which must stay above it: constants in one source file are
// initialised from top to bottom.
const QStringList ReviewOrSaveSheet{
    ReviewSheet.at(0),
    QStringLiteral("If you don’t resolve these conflicts, your merge will not succeed. Save keeps "
                   "your changes, with each conflict left between conflict markers."),
    QStringLiteral("Review Conflicts"), QStringLiteral("Save"), QStringLiteral("Don’t Resolve")};
const QStringList SaveChanges{QStringLiteral("Do you want to save the changes made to the document “merged.txt”?"),
                              QStringLiteral("Your changes will be lost if you don’t save them."),
                              QStringLiteral("Save"), QStringLiteral("Don’t Save"), QStringLiteral("Cancel")};
const QStringList ResolveWithB{
    QStringLiteral("Do you want to resolve the conflict in “merged.txt” by choosing side B?"),
    QStringLiteral("Your choice will be lost if you do not resolve it."), QStringLiteral("Resolve Conflict"),
    QStringLiteral("Don’t Resolve"), QStringLiteral("Cancel")};
const char *const TextScope = "app.tessellarium.TSTextScope";
const char *const ImageScope = "app.tessellarium.TSImageScope";

// The sheet depends on unsaved work: conflicts alone offer two buttons, while conflicts with
// changes add Save in the middle and move Don’t Resolve from answer 1 to 2. Saving from there
// writes the text and closes, but stays unresolved. Declining after an earlier resolved save keeps
// that result, so the row ends resolved with "merged\n" still in the file.
INSTANTIATE_TEST_SUITE_P(
    Table, MergeCloseTest,
    testing::Values(
        CloseRow{"conflicts_review", TextScope, true, false, false, 0, 0, ReviewSheet, false, false, OriginalOutput},
        CloseRow{"conflicts_dont_resolve", TextScope, true, false, false, 0, 1, ReviewSheet, true, false,
                 OriginalOutput},
        CloseRow{"conflicts_and_choices_review", TextScope, true, false, false, 0, 0, ReviewOrSaveSheet, false, false,
                 OriginalOutput, true},
        CloseRow{"conflicts_and_choices_save", TextScope, true, false, false, 0, 1, ReviewOrSaveSheet, true, false,
                 "merged\n", true},
        CloseRow{"conflicts_and_choices_dont_resolve", TextScope, true, false, false, 0, 2, ReviewOrSaveSheet, true,
                 false, OriginalOutput, true},
        CloseRow{"resolved_and_saved", TextScope, false, false, true, 0, 0, {}, true, true, "merged\n"},
        CloseRow{"resolved_then_conflict_dont_resolve", TextScope, true, false, true, 0, 1, ReviewSheet, true, true,
                 "merged\n"},
        CloseRow{"automerged_save", TextScope, false, true, false, 0, 0, SaveChanges, true, true, "merged\n"},
        CloseRow{"automerged_dont_save", TextScope, false, true, false, 0, 1, SaveChanges, true, false, OriginalOutput},
        CloseRow{"automerged_cancel", TextScope, false, true, false, 0, 2, SaveChanges, false, false, OriginalOutput},
        CloseRow{"image_side_b_resolve", ImageScope, false, false, false, 2, 0, ResolveWithB, true, true, "side B\n"},
        CloseRow{"image_nothing_chosen", ImageScope, false, false, false, 0, 0, ReviewSheet, false, false,
                 OriginalOutput}),
    [](const testing::TestParamInfo<CloseRow> &info) { return std::string(info.param.name); });

TEST(TSLMergeModel, WorkingCopyRootIsTheCallersWorkTreeElseItsWorkingDirectory)
{
    QTemporaryDir proc;
    // Any number will do, since the process is looked up in the temporary folder and not among the
    // running ones; folder, status line and model just have to agree on it.
    const qint32 pid = 4242;
    QDir(proc.path()).mkpath(QString::number(pid));
    // The least of a process record: its status line (name, parent, start time) and command line.
    writeFile(proc.filePath(QStringLiteral("stat")), "btime 1700000000\n");
    writeFile(proc.filePath(QStringLiteral("%1/stat").arg(pid)),
              "4242 (git) S 1 4242 4242 0 -1 0 0 0 0 0 0 0 0 0 20 0 1 0 100 0 0\n");
    writeFile(proc.filePath(QStringLiteral("%1/cmdline").arg(pid)), QByteArray("git\0mergetool\0", 14));
    const QString environ = proc.filePath(QStringLiteral("%1/environ").arg(pid));
    // Writes the environment first and then builds a new process record, so that the second model
    // cannot see values read for the first.
    auto model = [&](const QByteArray &environment) {
        writeFile(environ, environment);
        return std::make_unique<TSLMergeModel>(std::make_shared<VLProcessInformation>(pid, proc.path()));
    };
    // Entries are separated by zero bytes, so the length is given: 14 bytes for the PWD entry and
    // 20 for the work tree make 34. PWD comes first here, which shows that the work tree wins by
    // name and not by position.
    EXPECT_EQ(model(QByteArray("PWD=/repo/sub\0GIT_WORK_TREE=/repo\0", 34))->workingCopyRoot(),
              QStringLiteral("/repo"));
    EXPECT_EQ(model(QByteArray("PWD=/repo/sub\0", 14))->workingCopyRoot(), QStringLiteral("/repo/sub"));
}

// The outcome a waiting tool hears when the merge closes: run under a
// private session bus (dbus-run-session).
TEST_F(MergeDocumentTest, DistributedOutcomeFollowsTheLastSave)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        GTEST_SKIP() << "no session bus";
    // The observers below listen for this sender, so the test has to own the name itself.
    const QString busName = TSCLIProxyProtocol::ApplicationBundleIdentifier;
    // Another test program on the same bus may hold the name for a moment.
    ASSERT_TRUE(spinUntil([&] { return bus.registerService(busName); }, 20000));
    QStringList received;
    QObject listener;
    for (const QString &name : {TSDocumentController::TSMergeFinishedByResolvingNotification,
                                TSDocumentController::TSMergeFinishedWithoutResolvingNotification}) {
        ASSERT_TRUE(TSDistributedNotificationCenter::addObserver(
            &listener, name, busName,
            [&received, name](const QString &guid) { received << name + QLatin1Char(' ') + guid; }));
    }
    TSDocumentController &controller = TSDocumentController::sharedDocumentController();
    struct Case
    {
        const char *name;
        // One save per entry, in order, each with that conflict state. An empty list closes the
        // merge without saving.
        QList<bool> savesWithConflicts;
        QString expected;
    };
    const Case cases[] = {
        {"never saved", {}, TSDocumentController::TSMergeFinishedWithoutResolvingNotification},
        {"saved resolved", {false}, TSDocumentController::TSMergeFinishedByResolvingNotification},
        {"saved resolved, then with a conflict",
         {false, true},
         TSDocumentController::TSMergeFinishedWithoutResolvingNotification},
    };
    for (const Case &testCase : cases) {
        SCOPED_TRACE(testCase.name);
        received.clear();
        TestMergeDocument *document = makeMerge();
        setMergedText(QStringLiteral("merged\n"));
        controller.addDocument(document);
        // The document has been handed to the controller, so the fixture gives it up; with two
        // owners it could be deleted twice.
        m_documents.back().release();
        for (bool conflicts : testCase.savesWithConflicts) {
            scope->unresolvedConflicts = conflicts;
            PLError error;
            ASSERT_TRUE(document->saveToURL(document->fileURL(), TSDocumentController::MergeDocumentType,
                                            TSMergeDocument::SaveOperation, &error));
        }
        // Read before the removal, after which the document may no longer exist.
        const QString guid = document->guid();
        controller.removeDocument(document);
        EXPECT_TRUE(spinUntil([&] { return !received.isEmpty(); }));
        // Waits a little longer after the first notification so that a second one could still
        // arrive; the comparison then demands exactly one outcome with the right identifier.
        spinFor(50);
        EXPECT_EQ(received, QStringList{testCase.expected + QLatin1Char(' ') + guid});
    }
    bus.unregisterService(busName);
}

TEST(TSMergeDocumentClass, RegisteredForTheMergeType)
{
    // Registration has to come before the lookup, which otherwise might find no class for the
    // type.
    TSMergeDocument::registerDocumentClass();
    const auto documentClass = TSDocumentController::sharedDocumentController().documentClassForType(
        TSDocumentController::MergeDocumentType);
    ASSERT_TRUE(documentClass);
    // The looked-up value is a factory whose result the caller owns. The cast then checks the real
    // type behind the base pointer.
    std::unique_ptr<TSDocument> document(documentClass());
    EXPECT_TRUE(qobject_cast<TSMergeDocument *>(document.get()));
}

} // namespace
