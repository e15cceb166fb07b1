/*
 * Drives a comparison document through saving, closing, reverting, printing, sharing and menu
 * validation, and judges the outcome largely by the bytes, names and attributes left on disk. A
 * scripted document answers prompts from a list and records them, a stub scope hands over the
 * edited texts, and a host holds the file list that says which file is side A and which is side B.
 * A test first makes a comparison, then edits a side through the fixture, scripts the answers, and
 * only then saves or closes. A text save answers later through the event loop, so tests either
 * wait with answerOf or turn the loop themselves.
 */
#include "DocumentTestSupport.h"

#include "TSByteNamedFiles.h"
#include "TSCLIFileName.h"
#include "TSDataType.h"
#include "TSDocumentCloseCheck.h"
#include "TSDocumentCommands.h"
#include "TSDocumentComparisonSettings.h"
#include "TSDocumentFileWriting.h"
#include "TSDocumentPrinting.h"
#include "TSDocumentPromptTexts.h"
#include "TSDocumentSaver.h"
#include "TSDocumentSharing.h"
#include "TSFile.h"
#include "TSLDebugWindowControllers.h"
#include "TSLPreferenceKeys.h"
#include "TSMainWindowController.h"
#include "TSPlainTextRep.h"
#include "TSScopeCloseError.h"
#include "TSStringEncoding.h"
#include "TSTextComparisonDevelopSettings.h"
#include "TSTextMergeScopeControlling.h"
#include "TSUnprivilegedTestCase.h"

#include "PLUserDefaults.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QPainter>
#include <QPointer>
#include <QPrinter>
#include <QProcess>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextBrowser>

#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <optional>

namespace {

// Owns the file list that the scope gets as its represented object. The fixture looks up sides A
// and B in this same list, so an edit marks the file objects that the scope works with.
class SavingHost : public TSScopeViewControllerRepresentedObject
{
public:
    TSFileArrayController *fileArrayController() const override { return m_files.get(); }

private:
    std::unique_ptr<TSFileArrayController> m_files = std::make_unique<TSFileArrayController>();
};

// The scope of a comparison as the document sees it: the edited texts of
// its sides, the roots with pending copies of a folder comparison, and a
// close that it may hold back.
class SavingScope : public TSScopeViewController, public TSTextMergeScopeControlling
{
public:
    using TSScopeViewController::TSScopeViewController;

    // Null until edit() puts a text here, so a caller that asks for an untouched side gets null.
    std::shared_ptr<TSPlainTextRep> sideA;
    std::shared_ptr<TSPlainTextRep> sideB;
    // The two lists answer one query: asked for uncommitted changes only, the scope gives
    // pendingRoots, otherwise allRoots. Nothing keeps the first a subset of the second, so a test
    // sets both to fit.
    QList<QUrl> pendingRoots;
    QList<QUrl> allRoots;
    // While true the scope refuses to close. Recovery option 0 clears it, and a test may clear it
    // directly to play a copy that ended by itself.
    bool copying = false;
    // The options as they arrive, counted in the order of the error's recoveryOptions and not in
    // the order of the buttons shown.
    QList<int> recoveryAttempts;
    // One entry for each commit asked for. The value is always true, so only the number of entries
    // tells anything.
    QList<bool> commits;
    bool commitSucceeds = true;
    // Plain text lets the document export a page; the preview test switches it to an image type to
    // see that no page comes.
    QString exportType = TSDataTypeTextPlain;

    bool hasUnresolvedConflicts() const override { return false; }
    bool hasAutomergedChanges() const override { return false; }
    std::shared_ptr<TSPlainTextRep> combinedTextRep() const override { return nullptr; }
    QString rawMergedTextWithConflictMarkers() const override { return {}; }
    std::shared_ptr<TSPlainTextRep> sidePlainTextRep(bool isA) const override { return isA ? sideA : sideB; }
    QList<QUrl> rootURLsWithUncommittedChangesOnly(bool only) const override { return only ? pendingRoots : allRoots; }
    QString exportDataType() const override { return exportType; }
    // The error is filled only when the caller passes one, but the refusal is returned either way.
    // The recovery function captures this scope, so it must not be called once the scope is gone.
    bool canCloseWithError(TSScopeCloseError *error) override
    {
        if (!copying)
            return true;
        if (error) {
            error->description = QStringLiteral("Still copying.");
            error->recoverySuggestion = QStringLiteral("Continue?");
            // The prompt shows these in reverse: its button 0 is "Continue", which comes back here
            // as option 1, and its button 1 is "Stop Copying", which comes back as option 0.
            error->recoveryOptions = {QStringLiteral("Stop Copying"), QStringLiteral("Continue")};
            error->attemptRecovery = [this](int option) {
                recoveryAttempts.append(option);
                if (option == 0)
                    copying = false;
            };
        }
        return false;
    }
    // Answers before it returns, so a close that goes through a commit is decided within the same
    // call and the test needs no event loop for it.
    void commitChangesForSave(std::function<void(bool)> completion) override
    {
        commits.append(true);
        completion(commitSucceeds);
    }
};

class SavingView : public TSDocumentViewController
{
public:
    // Borrowed from the fixture, which therefore lets the document and its view go before the
    // scope.
    TSScopeViewControlling *scope = nullptr;
    TSScopeViewControlling *activeScopeViewController() const override { return scope; }
};

// Prompts are answered from a script and kept; errors are kept, not shown.
class SavingDocument : public TSDocument
{
public:
    // Each prompt is appended here, including one that is left unanswered. The list grows over the
    // whole life of the document, so a test that counts a later prompt clears it first or allows
    // for the earlier ones.
    QList<AlertTexts> alerts;
    // Button indexes, used up from the front, one for each prompt. What an index means depends on
    // the prompt: Cancel is 2 when closing but 1 when reverting.
    QList<int> answers;
    QList<PLError> presentedErrors;
    QUrl pickedLocation;
    // Counts the requests to read the files again; the override reads nothing, so the texts in the
    // scope stay as the test left them.
    int reloads = 0;
    // The answer of a prompt scripted as -1: the prompt stays up.
    std::function<void(int)> unanswered;

    // A fixed name that can be recognised where the document names itself: in a prompt without an
    // edited file, in the subject of a shared message and in the name of the exported page.
    QString ourDocumentDisplayName() const override { return QStringLiteral("Comparison"); }
    // Both ways to ask for a close run the same check and pass its answer on. No window is closed
    // here, so a test can go on using the document after a yes.
    void canCloseDocument(std::function<void(bool)> completion) override
    {
        closeCheck().runCloseCheck(std::move(completion));
    }
    void canCloseDocumentKeepingWindow(std::function<void(bool)> completion) override
    {
        closeCheck().runCloseCheck(std::move(completion));
    }
    // Swallows the alert without calling its answer function, so a flow that waits for this answer
    // would not go on.
    void showCriticalAlert(const QString &, const QString &, const QStringList &, std::function<void(int)>) override { }
    void presentError(const PLError &error) override { presentedErrors.append(error); }
    void setView(SavingView *view) { windows().setDocumentViewController(view); }

protected:
    void makeViewControllerForMainWindowController(TSMainWindowController *) override { }
    // Answers within the call and makes no message box, hence the null result. With the script
    // used up it answers 2, which is Cancel in the three-button close prompt: a prompt that a test
    // did not expect there keeps the edits and refuses the close.
    QMessageBox *runAlert(QMessageBox::Icon, const AlertTexts &texts, std::function<void(int)> answer) override
    {
        alerts.append(texts);
        const int button = answers.isEmpty() ? 2 : answers.takeFirst();
        // The answer function is kept rather than dropped, so the prompt counts as still open
        // while the test changes something underneath it.
        if (button == -1)
            unanswered = std::move(answer);
        else if (answer)
            answer(button);
        return nullptr;
    }
    // Answers at once with the location set by the test. The kind of save and the resource are
    // ignored, so two files sent here in one save would get the same location.
    void chooseSaveLocation(SaveOperationType, const std::shared_ptr<TSResource> &,
                            std::function<void(const QUrl &)> chosen) override
    {
        chosen(pickedLocation);
    }
    void reloadFromDisk() override { ++reloads; }
};

// A file that cannot be opened gives a marker text instead of an empty array, so that a lost file
// and a file cut to nothing fail a comparison differently.
QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// Builds a comparison from parts that point at each other by plain pointers, so the order in which
// they are made and dropped matters both here and in TearDown.
class DocumentSavingTest : public testing::Test
{
protected:
    QString path(const QString &name) const { return m_folder.filePath(name); }

    // A comparison of the two files (made with the bytes) shown by a scope of the identifier.
    SavingDocument *makeComparison(const QStringList &names, const QList<QByteArray> &bytes = {},
                                   const QString &scopeIdentifier = TSScopeViewControlling::TSTextScopeIdentifier)
    {
        QStringList paths;
        for (qsizetype index = 0; index < names.size(); ++index) {
            // Names may hold folders, as "one/dir1/x.txt" does, and those must exist before the
            // file can be written.
            QDir().mkpath(QFileInfo(path(names[index])).path());
            // A file without given bytes holds its own name and a line end: "a.txt" starts as
            // "a.txt\n" and "disk/a.txt" as "disk/a.txt\n". Tests compare with this to see that a
            // file was left alone.
            writeFile(path(names[index]), bytes.value(index, names[index].toUtf8() + "\n"));
            paths << path(names[index]);
        }
        return makeComparisonOfResources(resourcesForPaths(paths), scopeIdentifier);
    }

    // Replaces the former comparison, so a document pointer or a reference taken from an earlier
    // one is dead after this call. The first resource becomes side A and the second side B.
    SavingDocument *makeComparisonOfResources(const QList<std::shared_ptr<TSResource>> &resources,
                                              const QString &scopeIdentifier
                                              = TSScopeViewControlling::TSTextScopeIdentifier)
    {
        // Each comparison has a file list of its own: an edited pair never
        // lets another pair in without its document's answer.
        document.reset();
        // Goes after the document, whose view points to it, and before the host, to which it
        // points itself. The next line then replaces the host with nothing left that refers to the
        // old one.
        scope.reset();
        host = std::make_unique<SavingHost>();
        document = std::make_unique<SavingDocument>();
        scope = std::make_unique<SavingScope>(scopeIdentifier);
        scope->setRepresentedObject(host.get());
        auto *view = new SavingView();
        view->scope = scope.get();
        document->setView(view);
        // The resources go to two places: the document keeps them as what it compares, and the
        // host's list turns them into the files whose unsaved state is tracked. Both must get the
        // same list in the same order.
        document->addTSResources(resources);
        host->fileArrayController()->setContent(resources);
        return document.get();
    }

    // A runtime folder of the test's own, where aliases of names that are
    // not UTF-8 are made; the given one is back when the guard goes.
    auto usePrivateRuntimeFolder()
    {
        // The optional keeps a variable that was not set apart from one set to nothing; the first
        // is removed again at the end, the second is set back to empty.
        const std::optional<QByteArray> givenRuntime
            = qEnvironmentVariableIsSet("XDG_RUNTIME_DIR") ? std::optional(qgetenv("XDG_RUNTIME_DIR")) : std::nullopt;
        QDir().mkpath(path("runtime"));
        // Access for the owner alone, as the XDG base directory rules demand of a runtime folder.
        QFile::setPermissions(path("runtime"),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(path("runtime")));
        // The caller must keep the returned guard in a variable for the whole test: once it goes,
        // the old runtime folder is in force again. The old value is captured by copy, because
        // this function has returned by then.
        return qScopeGuard([givenRuntime] {
            givenRuntime ? qputenv("XDG_RUNTIME_DIR", *givenRuntime) : qunsetenv("XDG_RUNTIME_DIR");
        });
    }

    // Looked up anew on each call, because every new comparison brings a new host and new file
    // objects.
    std::shared_ptr<TSFile> file(bool isA) const
    {
        return isA ? host->fileArrayController()->selectionA() : host->fileArrayController()->selectionB();
    }

    // An edit of a side: its new text, read in the encoding, now unsaved.
    void edit(bool isA, const QString &text, const char *encoding = "UTF-8", bool utf8Mark = false)
    {
        // A new object takes the place of the old text instead of changing it, so whoever was
        // handed the earlier one keeps what it held. Tests that edit during a save count on that.
        auto rep = std::make_shared<TSPlainTextRep>(text, TSStringEncoding::fromIANACharSetName(encoding));
        // The byte order mark is a flag beside the text, not a character in it: a save of "b\n"
        // with the flag is expected to write EF BB BF and then "b\n".
        rep->setHasUTF8BOM(utf8Mark);
        (isA ? scope->sideA : scope->sideB) = rep;
        // The two counts serve different questions: the file's says which side is unsaved, the
        // document's whether it is edited at all. They must move together, and the undo test
        // lowers both in the same way.
        file(isA)->updateChangeCount(TSFile::ChangeDone);
        document->updateChangeCount(TSDocument::ChangeDone);
    }

    // Runs a step that answers through its completion until it has answered:
    // a save writes its files off the main thread and answers on it.
    static std::optional<bool> answerOf(const std::function<void(std::function<void(bool)>)> &step)
    {
        // Shared with the callback, since an answer that comes after the deadline would otherwise
        // write into a frame that is gone.
        auto answer = std::make_shared<std::optional<bool>>();
        step([answer](bool value) { *answer = value; });
        QDeadlineTimer deadline(10000);
        // Handling events is what lets the answer arrive on this thread. A step that has answered
        // already skips the loop, and one still silent after ten seconds yields an empty optional,
        // which equals neither true nor false and so fails the check.
        while (!*answer && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        return *answer;
    }

    // Gives true, false or, when no answer came in time, nothing; tests compare with the exact
    // value for that reason.
    std::optional<bool> save()
    {
        return answerOf([this](std::function<void(bool)> done) { document->saveDocument(std::move(done)); });
    }

    // Every file of a test lies below this folder. It is declared before the objects that use the
    // files, so it is removed after them.
    QTemporaryDir m_folder;
    std::unique_ptr<SavingHost> host;
    std::unique_ptr<SavingScope> scope;
    std::unique_ptr<SavingDocument> document;

    void TearDown() override
    {
        // Same order as in makeComparisonOfResources: the document before the scope its view
        // points to, the scope before the host.
        document.reset();
        scope.reset();
        host.reset();
    }
};

} // namespace

// The close prompt names the files that really hold edits.
TEST_F(DocumentSavingTest, ClosePromptNamesTheEditedFiles)
{
    // Two files of the same name are told apart by their folder even when only one of them is
    // edited: with just one/dir2/x.txt changed, the prompt says “x.txt” in “dir2”. The row with
    // document.txt has a name that contains a word of the sentence around it, and the name must
    // come out whole.
    struct Row
    {
        const char *name;
        QStringList files;
        bool editA;
        bool editB;
        QString message;
    };
    const Row rows[] = {
        {"only A", {"a.txt", "b.txt"}, true, false, "Do you want to save the changes made to the document “a.txt”?"},
        {"only B", {"a.txt", "b.txt"}, false, true, "Do you want to save the changes made to the document “b.txt”?"},
        {"both",
         {"a.txt", "b.txt"},
         true,
         true,
         "Do you want to save the changes made to the documents “a.txt” and “b.txt”?"},
        {"equal names in two folders",
         {"one/dir1/x.txt", "one/dir2/x.txt"},
         true,
         true,
         "Do you want to save the changes made to the documents “x.txt” in “dir1” and “x.txt” in “dir2”?"},
        {"equal names, one edited",
         {"one/dir1/x.txt", "one/dir2/x.txt"},
         false,
         true,
         "Do you want to save the changes made to the document “x.txt” in “dir2”?"},
        {"a file named document",
         {"document.txt", "b.txt"},
         true,
         true,
         "Do you want to save the changes made to the documents “document.txt” and “b.txt”?"},
        {"nothing edited in a file",
         {"a.txt", "b.txt"},
         false,
         false,
         "Do you want to save the changes made to the document “Comparison”?"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // A new comparison for each row, so that the edits of one row do not reach the next.
        makeComparison(row.files);
        if (row.editA)
            edit(true, QStringLiteral("A\n"));
        if (row.editB)
            edit(false, QStringLiteral("B\n"));
        const TSDocument::AlertTexts texts = TSDocumentPromptTexts(*document).closeAlertTexts();
        // Compared as standard strings so that a mismatch is printed as readable text.
        EXPECT_EQ(texts.messageText.toStdString(), row.message.toStdString());
        EXPECT_EQ(texts.informativeText, QStringLiteral("Your changes will be lost if you don’t save them."));
        EXPECT_EQ(texts.buttons,
                  (QStringList{QStringLiteral("Save"), QStringLiteral("Don’t Save"), QStringLiteral("Cancel")}));
    }
}

TEST_F(DocumentSavingTest, FolderClosePromptOffersToReviewPendingChanges)
{
    QDir().mkpath(path("left"));
    QDir().mkpath(path("right"));
    const QUrl left = QUrl::fromLocalFile(path("left"));
    const QUrl right = QUrl::fromLocalFile(path("right"));
    // The pair of files only fills the file list. The folders named in the prompt come from the
    // roots of the scope, which are set separately.
    makeComparison({"a.txt", "b.txt"}, {}, TSScopeViewControlling::TSFileSystemItemScopeIdentifier);
    scope->allRoots = {left, right};
    document->updateChangeCount(TSDocument::ChangeDone);
    const QStringList reviewButtons{QStringLiteral("Review Changes…"), QStringLiteral("Discard"),
                                    QStringLiteral("Cancel")};

    // One pending root gives the singular sentence and, further down, two give the plural,
    // although allRoots holds both folders throughout: only folders with pending changes are
    // named.
    scope->pendingRoots = {right};
    TSDocument::AlertTexts texts = TSDocumentPromptTexts(*document).closeAlertTexts();
    EXPECT_EQ(
        texts.messageText,
        QStringLiteral("You have pending file changes in the folder “right”. Do you want to review these changes?"));
    EXPECT_EQ(texts.informativeText, QStringLiteral("Your changes will be lost if you don’t review them."));
    EXPECT_EQ(texts.buttons, reviewButtons);

    scope->pendingRoots = {left, right};
    EXPECT_EQ(
        TSDocumentPromptTexts(*document).closeAlertTexts().messageText,
        QStringLiteral("You have pending file changes in the folders “left” and “right”. Do you want to review these "
                       "changes?"));

    // Nothing pending: the plain prompt.
    scope->pendingRoots = {};
    // The document still counts as edited, but neither a pending folder nor an edited file can be
    // named, so the prompt falls back to the name of the comparison.
    texts = TSDocumentPromptTexts(*document).closeAlertTexts();
    EXPECT_EQ(texts.messageText, QStringLiteral("Do you want to save the changes made to the document “Comparison”?"));
    EXPECT_EQ(texts.buttons.first(), QStringLiteral("Save"));

    // Reviewing saves through the scope's copy.
    scope->pendingRoots = {right};
    // Button 0 is "Review Changes…" here, the place that "Save" has in the plain prompt.
    document->answers = {0};
    std::optional<bool> mayClose;
    document->canCloseDocument([&](bool answer) { mayClose = answer; });
    // Exactly one commit shows that the review went through the scope and was not asked for twice.
    EXPECT_EQ(scope->commits.size(), 1);
    EXPECT_EQ(mayClose, true);
}

TEST_F(DocumentSavingTest, RevertPromptNamesTheFilesAndVersions)
{
    // Only A is edited below, yet both files are expected in the prompt, since a revert reads both
    // again. The name version.txt contains a word of the sentence, which must not disturb it.
    makeComparison({"a.txt", "version.txt"});
    edit(true, QStringLiteral("A\n"));
    EXPECT_EQ(TSDocumentPromptTexts(*document).revertAlertTexts().messageText,
              QStringLiteral("Do you want to revert to the most recently saved versions of the documents “a.txt” and "
                             "“version.txt”?"));

    // Cancel keeps the edits; Revert drops them and reads the files again.
    document->answers = {1};
    document->revertDocumentToSaved();
    EXPECT_TRUE(document->isDocumentEdited());
    EXPECT_EQ(document->reloads, 0);
    document->answers = {0};
    document->revertDocumentToSaved();
    EXPECT_FALSE(document->isDocumentEdited());
    EXPECT_FALSE(file(true)->hasUnsavedChanges());
    EXPECT_EQ(document->reloads, 1);
}

// Cancel keeps the window and the edits, Don't Save lets go, Save writes first.
TEST_F(DocumentSavingTest, CloseCheckAnswers)
{
    // The answer is the index of a button in the close prompt, and fileA what the file on disk
    // must hold afterwards: the edit after "Save", its first bytes after the other two.
    struct Row
    {
        const char *name;
        int answer;
        bool mayClose;
        QByteArray fileA;
    };
    const Row rows[] = {
        {"save", 0, true, "edited\n"},
        {"don't save", 1, true, "a.txt\n"},
        {"cancel", 2, false, "a.txt\n"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        makeComparison({"a.txt", "b.txt"});
        edit(true, QStringLiteral("edited\n"));
        document->answers = {row.answer};
        // Waits, because the row that saves is answered only when its write has finished.
        const std::optional<bool> mayClose
            = answerOf([this](std::function<void(bool)> done) { document->canCloseDocument(std::move(done)); });
        EXPECT_EQ(mayClose, row.mayClose);
        EXPECT_EQ(fileBytes(path("a.txt")), row.fileA);
        // Only a save clears the edits; the caller drops a document let go.
        EXPECT_EQ(document->isDocumentEdited(), row.answer != 0);
        // The check closes nothing itself: the resources stay with the document.
        EXPECT_EQ(document->resources().size(), 2);
    }
    // An unedited comparison closes without a prompt.
    makeComparison({"a.txt", "b.txt"});
    std::optional<bool> mayClose;
    document->canCloseDocument([&](bool answer) { mayClose = answer; });
    EXPECT_EQ(mayClose, true);
    EXPECT_TRUE(document->alerts.isEmpty());
}

TEST_F(DocumentSavingTest, ScopeThatRefusesToCloseIsAskedFirst)
{
    makeComparison({"a.txt", "b.txt"}, {}, TSScopeViewControlling::TSFileSystemItemScopeIdentifier);
    // The document itself has no edits, so the one prompt that can appear comes from the refusal
    // of the scope.
    scope->copying = true;

    // "Continue" (the first button): the close does not happen and the copy goes on.
    document->answers = {0};
    std::optional<bool> mayClose;
    document->canCloseDocument([&](bool answer) { mayClose = answer; });
    ASSERT_EQ(document->alerts.size(), 1);
    EXPECT_EQ(document->alerts.first().buttons,
              (QStringList{QStringLiteral("Continue"), QStringLiteral("Stop Copying")}));
    EXPECT_EQ(mayClose, false);
    // Button 0 arrives as option 1: the prompt puts the last recovery option first and translates
    // the index back.
    EXPECT_EQ(scope->recoveryAttempts, QList{1});

    // "Stop Copying": the copy stops and the close goes on.
    document->answers = {1};
    // Emptied so that the answer of the former close cannot pass for the answer of this one.
    mayClose.reset();
    document->canCloseDocument([&](bool answer) { mayClose = answer; });
    EXPECT_EQ(scope->recoveryAttempts, (QList{1, 0}));
    EXPECT_EQ(mayClose, true);

    // A copy that ends by itself while the user is asked: the close goes on.
    scope->copying = true;
    mayClose.reset();
    // The prompt stays open, so the close is neither granted nor refused until something else
    // settles it.
    document->answers = {-1};
    document->canCloseDocument([&](bool answer) { mayClose = answer; });
    EXPECT_FALSE(mayClose.has_value());
    scope->copying = false;
    document->closeCheck().saveErrorHasBeenResolved();
    EXPECT_EQ(mayClose, true);
    // Unchanged from before: the waiting close was let through without running either recovery
    // option.
    EXPECT_EQ(scope->recoveryAttempts, (QList{1, 0}));
}

TEST_F(DocumentSavingTest, SavesOnlyTheEditedSidesInTheirEncodings)
{
    makeComparison({"a.txt", "b.txt"});
    QList<std::shared_ptr<TSResource>> dirtied;
    // The signal comes from a manager shared by all documents, so the slot keeps only what names
    // this document as the one that saved. With the document as context, the connection ends
    // together with it.
    QObject::connect(&TSResourceManager::sharedManager(), &TSResourceManager::resourceDidBecomeDirty, document.get(),
                     [&](const std::shared_ptr<TSResource> &resource, const QVariantMap &userInfo) {
                         if (userInfo.value(TSResourceManager::SavedDocumentKey).value<QObject *>() == document.get())
                             dirtied.append(resource);
                     });
    // The bytes prove the encoding: é is the single byte E9 in ISO-8859-1, while UTF-8 would write
    // C3 A9.
    edit(false, QStringLiteral("caf\u00E9\n"), "ISO-8859-1");
    EXPECT_EQ(save(), true);
    EXPECT_EQ(fileBytes(path("a.txt")), QByteArray("a.txt\n"));
    EXPECT_EQ(fileBytes(path("b.txt")), QByteArray("caf\xE9\n"));
    EXPECT_EQ(dirtied, QList{file(false)->resource()});
    EXPECT_FALSE(file(false)->hasUnsavedChanges());
    EXPECT_FALSE(document->isDocumentEdited());

    // Nothing edited: nothing written, and still a success.
    writeFile(path("b.txt"), "changed outside\n");
    EXPECT_EQ(save(), true);
    EXPECT_EQ(fileBytes(path("b.txt")), QByteArray("changed outside\n"));
}

TEST_F(DocumentSavingTest, KeepsEachFilesForm)
{
    // The two UTF-16 rows have the same encoding name and the same edited text and differ only in
    // the file they start from. The name does not tell the byte order, so the save has to follow
    // the mark in the file: FF FE stays little-endian, FE FF big-endian.
    struct Row
    {
        const char *name;
        QByteArray original;
        const char *encoding;
        bool utf8Mark;
        QString edited;
        QByteArray written;
    };
    // The UTF-16 arrays are given their length, two bytes of mark and two for each of two
    // characters, because the zero bytes would end a plain string. Literals are split after some
    // escapes since a hexadecimal escape takes every hex digit that follows: "\xFEa" would be read
    // as one number.
    const Row rows[] = {
        {"UTF-16 little-endian",
         QByteArray("\xFF\xFE"
                    "a\0\n\0",
                    6),
         "UTF-16", false, QStringLiteral("b\n"),
         QByteArray("\xFF\xFE"
                    "b\0\n\0",
                    6)},
        {"UTF-16 big-endian", QByteArray("\xFE\xFF\0a\0\n", 6), "UTF-16", false, QStringLiteral("b\n"),
         QByteArray("\xFE\xFF\0b\0\n", 6)},
        {"Latin-1", "caf\xE9\n", "ISO-8859-1", false, QStringLiteral("th\u00E9\n"), "th\xE9\n"},
        {"UTF-8 with a byte order mark",
         "\xEF\xBB\xBF"
         "a\n",
         "UTF-8", true, QStringLiteral("b\n"),
         "\xEF\xBB\xBF"
         "b\n"},
        {"CRLF", "a\r\nb\r\n", "UTF-8", false, QStringLiteral("a\r\nc\r\n"), "a\r\nc\r\n"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        makeComparison({"a.txt", "b.txt"}, {row.original, "b\n"});
        edit(true, row.edited, row.encoding, row.utf8Mark);
        EXPECT_EQ(save(), true);
        EXPECT_EQ(fileBytes(path("a.txt")), row.written);
    }
}

TEST_F(DocumentSavingTest, KeepsPermissionBits)
{
    // As octal modes these are 0640 and 0705. The second leaves the group out but lets others in,
    // a pattern that a new file would hardly get from the default mode.
    for (const QFileDevice::Permissions permissions :
         {QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup,
          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner | QFileDevice::ReadOther
              | QFileDevice::ExeOther}) {
        makeComparison({"a.sh", "b.sh"});
        // Set after the comparison has been made, so that the bits are the last thing done to the
        // file before the save.
        QFile::setPermissions(path("a.sh"), permissions);
        edit(true, QStringLiteral("echo\n"));
        EXPECT_EQ(save(), true);
        EXPECT_EQ(fileBytes(path("a.sh")), QByteArray("echo\n"));
        // Qt also reports what the current user may do, in the User flags. They are no bits of the
        // file's mode, so they are taken out before comparing.
        EXPECT_EQ(QFile::permissions(path("a.sh"))
                      & ~(QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser),
                  permissions);
    }
}

// Takes the status of the file a link leads to, not of the link. The structure starts as zeros, so
// a path without a file shows up as link count 0 instead of random values.
struct stat statusOf(const QString &path)
{
    struct stat status
    {
    };
    ::stat(QFile::encodeName(path).constData(), &status);
    return status;
}

// Saved by root, another user's file keeps its owner, group, mode and extended
// attributes, and nothing of the save is left beside it.
TEST_F(DocumentSavingTest, AnotherUsersFileKeepsItsOwnerGroupModeAndAttributes)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "giving the file to another user needs root";
    constexpr uid_t otherUser = 65534;
    makeComparison({"a.txt", "b.txt"});
    const QByteArray a = QFile::encodeName(path("a.txt"));
    ASSERT_EQ(::chown(a.constData(), otherUser, otherUser), 0);
    // The group write bit is one that the usual umask of 022 takes from a new file, so the mode
    // can only survive if the save sets it on purpose.
    ASSERT_EQ(::chmod(a.constData(), 0664), 0);
    // Where the file system keeps extended attributes (ACLs are among them), the save keeps them.
    const bool attributes = ::setxattr(a.constData(), "user.kept", "yes", 3, 0) == 0;
    edit(true, QStringLiteral("edited A\n"));
    EXPECT_EQ(save(), true);
    EXPECT_EQ(fileBytes(path("a.txt")), QByteArray("edited A\n"));
    const struct stat after = statusOf(path("a.txt"));
    EXPECT_EQ(after.st_uid, otherUser);
    EXPECT_EQ(after.st_gid, otherUser);
    // Cuts off the bits for the file type and keeps the twelve for permissions and special modes.
    EXPECT_EQ(after.st_mode & 07777, 0664u);
    if (attributes) {
        // The stored value is three bytes without an end mark; the zeroed buffer supplies the one
        // that the string comparison needs.
        char value[8]{};
        EXPECT_EQ(::getxattr(a.constData(), "user.kept", value, sizeof value), 3);
        EXPECT_STREQ(value, "yes");
    }
    // Hidden names are listed too, because the working copy of a save has a name that starts with
    // a dot.
    EXPECT_EQ(QDir(path(".")).entryList(QDir::Files | QDir::Hidden), (QStringList{"a.txt", "b.txt"}));
}

// A file with a second name is written in place: both names show the save,
// the link count stays, and the backup goes once the write is complete.
TEST_F(DocumentSavingTest, AFileWithASecondNameIsWrittenInPlace)
{
    makeComparison({"a.txt", "b.txt"});
    ASSERT_EQ(::link(QFile::encodeName(path("a.txt")).constData(), QFile::encodeName(path("second.txt")).constData()),
              0);
    // Putting a new file in the place of a.txt would give it another inode and leave second.txt
    // with the old text. The same inode and a link count of 2 show that the bytes went into the
    // existing file.
    const ino_t inode = statusOf(path("a.txt")).st_ino;
    edit(true, QStringLiteral("edited A\n"));
    EXPECT_EQ(save(), true);
    EXPECT_EQ(fileBytes(path("a.txt")), QByteArray("edited A\n"));
    EXPECT_EQ(fileBytes(path("second.txt")), QByteArray("edited A\n"));
    EXPECT_EQ(statusOf(path("a.txt")).st_nlink, 2u);
    EXPECT_EQ(statusOf(path("a.txt")).st_ino, inode);
    EXPECT_EQ(QDir(path(".")).entryList(QDir::Files | QDir::Hidden), (QStringList{"a.txt", "b.txt", "second.txt"}));
}

// A file whose name is not UTF-8 is read through its alias, and a save
// writes through the alias into that file: no file of the shown name appears
// beside it, and the alias stays a link.
TEST_F(DocumentSavingTest, AFileWhoseNameIsNotUTF8IsSavedUnderItsOwnName)
{
    // Must be in force before the alias is made, since the alias goes into this folder.
    const auto restoreRuntime = usePrivateRuntimeFolder();
    QDir().mkpath(path("files"));
    // Kept as bytes from here on. The lone E9 is not valid UTF-8, so the name cannot go through a
    // QString and come back unchanged.
    const QByteArray latin1Name = QFile::encodeName(path("files")) + "/caf\xe9.txt";
    TSByteNamedFiles files;
    ASSERT_TRUE(files.make(latin1Name, "a\n"));
    writeFile(path("files/b.txt"), "b\n");
    // A path that can be written as a QString and leads to the file through a symbolic link, so
    // the code that works with URLs and QStrings can open it.
    const QString alias = TSCLIFileName::aliasForNativePath(latin1Name);
    ASSERT_FALSE(alias.isEmpty());

    makeComparisonOfResources(resourcesForPaths({alias, path("files/b.txt")}));
    EXPECT_EQ(file(true)->resource()->dataURL().toLocalFile(), alias);
    // Where the file lies is shown, not where its alias does.
    EXPECT_EQ(file(true)->resource()->displayURL().toLocalFile(), path("files") + QStringLiteral("/caf\uFFFD.txt"));
    edit(true, QStringLiteral("edited A\n"));
    EXPECT_EQ(save(), true);
    // Opened by descriptor, because QFile takes names only as QStrings. The flag hands the
    // descriptor over, so it is closed together with the file object.
    QFile saved;
    const int reading = ::open(latin1Name.constData(), O_RDONLY);
    ASSERT_GE(reading, 0);
    ASSERT_TRUE(saved.open(reading, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle));
    EXPECT_EQ(saved.readAll(), QByteArray("edited A\n"));
    // Replacing the alias with a regular file would also have looked like a successful save to
    // anyone who reads through the alias; that is why both the link and the Latin-1 file are
    // checked.
    EXPECT_TRUE(QFileInfo(alias).isSymLink());
    // Qt lists no name that is not UTF-8: the Latin-1 file is not among these.
    EXPECT_EQ(QDir(path("files")).entryList(QDir::Files | QDir::Hidden), (QStringList{"b.txt"}));
}

// The names in a folder as bytes: Qt lists none that is not UTF-8.
static QList<QByteArray> nativeNamesIn(const QByteArray &folder)
{
    QList<QByteArray> names;
    // A folder that cannot be opened gives an empty list, the same as an empty folder.
    if (DIR *listing = ::opendir(folder.constData())) {
        while (const dirent *entry = ::readdir(listing)) {
            if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
                names.append(entry->d_name);
        }
        ::closedir(listing);
    }
    // The system returns entries in no fixed order; sorted, two listings of the same folder
    // compare equal.
    std::sort(names.begin(), names.end());
    return names;
}

// A save through the alias of a name that is not UTF-8 writes its new copy,
// or its backup when the file has a second name, beside the file itself:
// the folder of aliases never holds anything but the alias.
TEST_F(DocumentSavingTest, ASaveThroughAnAliasWritesBesideTheFileItself)
{
    const auto restoreRuntime = usePrivateRuntimeFolder();
    for (const bool secondName : {false, true}) {
        SCOPED_TRACE(secondName ? "with a second name" : "with one name");
        // Each round has a folder of its own, so that nothing left by the first can be taken for a
        // result of the second.
        const QByteArray folder = QFile::encodeName(path(secondName ? "linked" : "single"));
        QDir().mkpath(QFile::decodeName(folder));
        const QByteArray latin1Name = folder + "/caf\xe9.txt";
        TSByteNamedFiles files;
        ASSERT_TRUE(files.make(latin1Name, "old\n"));
        if (secondName) {
            ASSERT_EQ(::link(latin1Name.constData(), (folder + "/second.txt").constData()), 0);
        }
        const QString alias = TSCLIFileName::aliasForNativePath(latin1Name);
        ASSERT_FALSE(alias.isEmpty());
        const QByteArray aliasFolder = QFile::encodeName(QFileInfo(alias).path());
        // The alias has been made by now, so it is part of the expected list and only additions
        // stand out.
        const QList<QByteArray> aliasFolderBefore = nativeNamesIn(aliasFolder);

        QList<QByteArray> besideFileWhileWriting;
        QList<QByteArray> aliasFolderWhileWriting;
        PLError error;
        // Called directly and not through the document, because its callback runs in the middle of
        // the write, the one moment at which the copy or the backup can be seen.
        const bool saved = TSWriteFileAtomically(
            alias,
            [&](QIODevice &file) {
                besideFileWhileWriting = nativeNamesIn(folder);
                aliasFolderWhileWriting = nativeNamesIn(aliasFolder);
                // The four bytes of "new\n" must all be taken; a shorter write makes the callback
                // report a failure.
                return file.write("new\n") == 4;
            },
            &error);
        ASSERT_TRUE(saved) << qPrintable(error.localizedDescription());
        EXPECT_EQ(aliasFolderWhileWriting, aliasFolderBefore);
        const QList<QByteArray> namesAfter
            = secondName ? QList<QByteArray>{"caf\xe9.txt", "second.txt"} : QList<QByteArray>{"caf\xe9.txt"};
        // The working file is named after the real one: a dot, the byte name, another dot and
        // more. For a file with one name it is the new copy; with a second name it is the backup,
        // which alone ends in ".backup".
        const auto hidden = std::find_if(besideFileWhileWriting.cbegin(), besideFileWhileWriting.cend(),
                                         [](const QByteArray &name) { return name.startsWith(".caf\xe9.txt."); });
        EXPECT_NE(hidden, besideFileWhileWriting.cend()) << "no copy or backup beside the file while it was written";
        // The check above does not end the test, so the end of the list must not be dereferenced
        // here.
        if (hidden != besideFileWhileWriting.cend()) {
            EXPECT_EQ(hidden->endsWith(".backup"), secondName);
        }
        EXPECT_EQ(nativeNamesIn(aliasFolder), aliasFolderBefore);
        EXPECT_EQ(nativeNamesIn(folder), namesAfter);
        QFile reading;
        const int descriptor = ::open(latin1Name.constData(), O_RDONLY);
        ASSERT_GE(descriptor, 0);
        ASSERT_TRUE(reading.open(descriptor, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle));
        EXPECT_EQ(reading.readAll(), QByteArray("new\n"));
        if (secondName) {
            // The second name is UTF-8 and can be read the plain way. It shows the new text only
            // if the file was written in place.
            EXPECT_EQ(fileBytes(path("linked/second.txt")), QByteArray("new\n"));
            ::unlink((folder + "/second.txt").constData());
        }
    }
}

// A full disk is named as the cause; the file keeps its bytes and nothing is left beside it.
TEST_F(DocumentSavingTest, AFullDiskIsNamedAsTheCause)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "mounting a small file system needs root";
    QDir().mkpath(path("disk"));
    const QByteArray disk = QFile::encodeName(path("disk"));
    // Even root may be refused this, for instance in a container, and the test is then skipped.
    if (::mount("tmpfs", disk.constData(), "tmpfs", 0, "size=64k") != 0)
        GTEST_SKIP() << "tmpfs cannot be mounted here";
    // Made only after the mount has worked. Detaching succeeds even while something still has a
    // file open there, so the temporary folder can be removed afterwards.
    const auto unmount = qScopeGuard([&] { ::umount2(disk.constData(), MNT_DETACH); });
    // The files are made after the mount; made before it, a.txt would lie hidden under the small
    // disk.
    makeComparison({"disk/a.txt", "b.txt"});
    // A filler takes the small disk up to its last block.
    QFile filler(path("disk/filler"));
    // Unbuffered, so that each write reaches the disk at once and the first one that does not fit
    // is noticed here.
    ASSERT_TRUE(filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
    const QByteArray block(4096, 'f');
    // Ends with the first write that fails or is cut short, which is the point where the disk is
    // full.
    while (filler.write(block) == block.size()) { }
    filler.close();
    edit(true, QStringLiteral("edited A\n"));
    // B is edited as well and has room on its own disk, so a single error shows that the save
    // ended with A.
    edit(false, QStringLiteral("edited B\n"));
    EXPECT_EQ(save(), false);
    ASSERT_EQ(document->presentedErrors.size(), 1);
    const PLError error = document->presentedErrors.first();
    EXPECT_EQ(error.localizedDescription(), QStringLiteral("The file “a.txt” couldn’t be saved."));
    EXPECT_EQ(error.userInfo().value(TSFailureReasonErrorKey).toString(),
              QStringLiteral("There isn’t enough space left on the disk."));
    EXPECT_EQ(error.code(), TSFileWriteOutOfSpaceError);
    // The old text is still there because the failure hit before a.txt itself was replaced; the
    // listing that follows shows that the unfinished copy was removed as well.
    EXPECT_EQ(fileBytes(path("disk/a.txt")), QByteArray("disk/a.txt\n"));
    EXPECT_EQ(QDir(path("disk")).entryList(QDir::Files | QDir::Hidden), (QStringList{"a.txt", "filler"}));
    EXPECT_TRUE(file(true)->hasUnsavedChanges());
}

// A large text is written off the main thread, which goes on answering; a
// reader sees the old file or the new one whole, never a part.
TEST_F(DocumentSavingTest, ALargeSaveLeavesTheMainThreadFreeAndTheFileWhole)
{
    makeComparison({"a.txt", "b.txt"});
    const QByteArray before = fileBytes(path("a.txt"));
    // The line has 54 bytes and is repeated 524288 times, which makes 28311552 bytes or 27 MiB,
    // enough for the loop below to run while the write is going on.
    const QString text = QStringLiteral("a line of the saved text, long enough to take a while\n").repeated(1 << 19);
    const QByteArray after = text.toUtf8();
    edit(true, text);
    std::optional<bool> saved;
    // Returns while the write is still under way; the callback can run only when the loop below
    // handles events.
    document->saveDocument([&](bool didSave) { saved = didSave; });
    int readsDuringTheSave = 0;
    QDeadlineTimer deadline(30000);
    while (!saved && !deadline.hasExpired()) {
        const QByteArray seen = fileBytes(path("a.txt"));
        // A file that is emptied and filled again would sooner or later be seen with a size in
        // between. The size is printed because the text itself is far too long.
        EXPECT_TRUE(seen == before || seen == after) << seen.size() << " bytes";
        ++readsDuringTheSave;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    EXPECT_EQ(saved, true);
    // Had saveDocument written before returning, the answer would have been there at once and the
    // loop would not have run a single time.
    EXPECT_GT(readsDuringTheSave, 0) << "the main thread waited for the write";
    EXPECT_EQ(fileBytes(path("a.txt")), after);
    EXPECT_FALSE(document->isDocumentEdited());
}

// A save or a close asked for while a save writes waits for it; an edit made
// meanwhile stays unsaved until a save writes it.
TEST_F(DocumentSavingTest, ASaveOrACloseDuringASaveWaitsForItAndLosesNoEdit)
{
    makeComparison({"a.txt", "b.txt"});
    edit(true, QStringLiteral("first\n"));
    std::optional<bool> firstSaved;
    std::optional<bool> editLeftUnsaved;
    document->saveDocument([&](bool didSave) {
        firstSaved = didSave;
        // Read at the very moment the first save answers, before the waiting second save has
        // cleared the edit.
        editLeftUnsaved = file(true)->hasUnsavedChanges();
    });
    // Makes sure that the next edit really falls into the running save; without this the test
    // could pass without having tried anything.
    ASSERT_TRUE(document->saver().isSavingText());
    edit(true, QStringLiteral("second\n"));
    // This save waits for the first and then writes the newer text, so by the time it answers the
    // first has answered too. The first wrote only "first" and may not mark "second" as saved.
    EXPECT_EQ(save(), true);
    EXPECT_EQ(firstSaved, true);
    EXPECT_EQ(editLeftUnsaved, true);
    EXPECT_EQ(fileBytes(path("a.txt")), QByteArray("second\n"));
    EXPECT_FALSE(file(true)->hasUnsavedChanges());
    EXPECT_FALSE(document->isDocumentEdited());

    // A close during the save asks nothing once the save left nothing unsaved.
    edit(false, QStringLiteral("edited B\n"));
    std::optional<bool> thirdSaved;
    document->saveDocument([&](bool didSave) { thirdSaved = didSave; });
    ASSERT_TRUE(document->saver().isSavingText());
    // The close has to wait before it decides whether to ask: B is still unsaved when it is
    // called, and a check made right then would show a prompt.
    const std::optional<bool> mayClose
        = answerOf([this](std::function<void(bool)> done) { document->canCloseDocument(std::move(done)); });
    EXPECT_EQ(thirdSaved, true);
    EXPECT_EQ(mayClose, true);
    EXPECT_TRUE(document->alerts.isEmpty());
    EXPECT_EQ(fileBytes(path("b.txt")), QByteArray("edited B\n"));
}

// An undo made while the save writes, alone or followed by another edit,
// leaves the side unsaved: what it shows is no longer what is on disk, and
// the next save writes it.
TEST_F(DocumentSavingTest, AnUndoDuringASaveLeavesTheSideUnsaved)
{
    struct Row
    {
        const char *name;
        // Empty for an undo with nothing after it; savedNext is what the following save must
        // write.
        std::optional<QString> editAfterTheUndo;
        QByteArray savedNext;
    };
    const Row rows[] = {
        {"undo", std::nullopt, "a.txt\n"},
        {"undo, then another edit", QStringLiteral("edited again\n"), "edited again\n"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        makeComparison({"a.txt", "b.txt"});
        edit(true, QStringLiteral("chosen\n"));
        // Undo and edit happen inside the step because the answer of the save is delivered only
        // while answerOf handles events. Here they are sure to come before it.
        const std::optional<bool> saved = answerOf([&](std::function<void(bool)> done) {
            document->saveDocument(std::move(done));
            ASSERT_TRUE(document->saver().isSavingText());
            scope->sideA = std::make_shared<TSPlainTextRep>(QStringLiteral("a.txt\n"),
                                                            TSStringEncoding::fromIANACharSetName("UTF-8"));
            // Counting alone would go wrong here. One edit and one undo give 1 - 1 = 0, as if
            // nothing were unsaved, though the disk is about to hold "chosen"; with another edit
            // the count is 1 again, just as when the save began. What counts is whether the text
            // shown is the one that was written.
            file(true)->updateChangeCount(TSFile::ChangeUndone);
            document->updateChangeCount(TSDocument::ChangeUndone);
            if (row.editAfterTheUndo)
                edit(true, *row.editAfterTheUndo);
        });
        EXPECT_EQ(saved, true);
        // The running save still writes the text it started with, untouched by the undo.
        EXPECT_EQ(fileBytes(path("a.txt")), QByteArray("chosen\n"));
        EXPECT_TRUE(file(true)->hasUnsavedChanges());
        EXPECT_TRUE(document->isDocumentEdited());

        EXPECT_EQ(save(), true);
        EXPECT_EQ(fileBytes(path("a.txt")), row.savedNext);
        EXPECT_FALSE(file(true)->hasUnsavedChanges());
        EXPECT_FALSE(document->isDocumentEdited());
    }
}

// A failed A stops the save: B keeps its bytes and its edits, the error names A.
TEST_F(DocumentSavingTest, FailedSideAStopsTheSave)
{
    makeComparison({"a.txt", "b.txt"});
    // ISO-8859-1 has no euro sign, so the text cannot be turned into bytes and the save fails
    // before anything is written.
    edit(true, QStringLiteral("price: 5 \u20AC\n"), "ISO-8859-1");
    edit(false, QStringLiteral("edited B\n"));
    EXPECT_EQ(save(), false);
    EXPECT_EQ(fileBytes(path("a.txt")), QByteArray("a.txt\n"));
    EXPECT_EQ(fileBytes(path("b.txt")), QByteArray("b.txt\n"));
    ASSERT_EQ(document->presentedErrors.size(), 1);
    EXPECT_EQ(document->presentedErrors.first().code(), TSDocument::FileWriteInapplicableStringEncodingError);
    EXPECT_EQ(document->presentedErrors.first().localizedDescription(),
              QStringLiteral("The file “a.txt” couldn’t be saved."));
    EXPECT_TRUE(file(true)->hasUnsavedChanges());
    EXPECT_TRUE(file(false)->hasUnsavedChanges());
    EXPECT_TRUE(document->isDocumentEdited());
}

// A in a folder without write access: the error names A, B is not tried and
// neither side loses its edits.
TEST_F(DocumentSavingTest, SideInAFolderWithoutWriteAccessFails)
{
    // Root is not held back by permission bits, so the save would succeed for root and the test
    // would show nothing.
    if (TSRerunsAsUnprivilegedUser())
        return;
    makeComparison({"locked/a.txt", "b.txt"});
    // Without the write bit no file can be made or replaced in the folder, while the one in it can
    // still be reached and read. It is set only after the comparison has made its files.
    QFile::setPermissions(path("locked"), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    edit(true, QStringLiteral("edited A\n"));
    edit(false, QStringLiteral("edited B\n"));
    EXPECT_EQ(save(), false);
    // Given back before the first check that can end the test, so that the temporary folder can be
    // removed in any case.
    QFile::setPermissions(path("locked"), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    EXPECT_EQ(fileBytes(path("b.txt")), QByteArray("b.txt\n"));
    ASSERT_EQ(document->presentedErrors.size(), 1);
    EXPECT_EQ(document->presentedErrors.first().localizedDescription(),
              QStringLiteral("The file “a.txt” couldn’t be saved."));
    EXPECT_EQ(fileBytes(path("locked/a.txt")), QByteArray("locked/a.txt\n"));
    EXPECT_TRUE(file(true)->hasUnsavedChanges());
    EXPECT_TRUE(file(false)->hasUnsavedChanges());
    EXPECT_TRUE(document->isDocumentEdited());
}

// An edited temporary side is never written there, and never reported saved.
TEST_F(DocumentSavingTest, TemporarySideIsOfferedSaveAs)
{
    writeFile(path("clip"), "clip\n");
    writeFile(path("b.txt"), "b.txt\n");
    auto temporary
        = TSResourceManager::sharedManager().createTemporaryFileResourceWithURL(QUrl::fromLocalFile(path("clip")), 6);
    ASSERT_TRUE(temporary);
    makeComparisonOfResources({temporary, resourcesForPaths({path("b.txt")}).first()});
    edit(true, QStringLiteral("edited clip\n"));
    edit(false, QStringLiteral("edited B\n"));

    document->answers = {1};
    // False means that not everything was saved, not that nothing was: B is written although the
    // prompt for A was cancelled. A failed write of A, by contrast, stops B.
    EXPECT_EQ(save(), false);
    EXPECT_EQ(fileBytes(path("clip")), QByteArray("clip\n"));
    EXPECT_EQ(fileBytes(path("b.txt")), QByteArray("edited B\n"));
    ASSERT_EQ(document->alerts.size(), 1);
    EXPECT_EQ(document->alerts.first().buttons, (QStringList{QStringLiteral("Save As…"), QStringLiteral("Cancel")}));
    EXPECT_TRUE(file(true)->hasUnsavedChanges());
    EXPECT_TRUE(document->isDocumentEdited());

    // Save As writes the edits where the user chose.
    document->answers = {0};
    document->pickedLocation = QUrl::fromLocalFile(path("kept.txt"));
    EXPECT_EQ(save(), true);
    EXPECT_EQ(fileBytes(path("kept.txt")), QByteArray("edited clip\n"));
    // The temporary file keeps its old bytes even after the edits have found a home elsewhere.
    EXPECT_EQ(fileBytes(path("clip")), QByteArray("clip\n"));
    EXPECT_FALSE(document->isDocumentEdited());
}

TEST_F(DocumentSavingTest, RenameSinceTheLastSaveIsAskedAbout)
{
    makeComparison({"a.txt", "b.txt"});
    // A first save is needed, because the question below is about a name that changed since the
    // last one.
    edit(true, QStringLiteral("first\n"));
    // The first save never asks.
    EXPECT_EQ(save(), true);
    EXPECT_TRUE(document->alerts.isEmpty());

    ASSERT_TRUE(QFile::rename(path("a.txt"), path("renamed.txt")));
    // What the file watching does when it sees the rename.
    const auto resourceA = file(true)->resource();
    resourceA->updatePathImmediatelyWithoutDirtying();
    ASSERT_EQ(resourceA->dataURL().toLocalFile().toStdString(), path("renamed.txt").toStdString());
    edit(true, QStringLiteral("second\n"));

    // The refusal leaves the file under its new name with the text of the first save and keeps the
    // edit for the next try.
    document->answers = {1};
    EXPECT_EQ(save(), false);
    ASSERT_EQ(document->alerts.size(), 1);
    EXPECT_EQ(document->alerts.first().messageText,
              QStringLiteral("The document “a.txt” has been renamed to “renamed.txt”."));
    EXPECT_EQ(document->alerts.first().informativeText,
              QStringLiteral("Would you like to save it under its new name?"));
    EXPECT_EQ(fileBytes(path("renamed.txt")), QByteArray("first\n"));

    // Accepting also settles the matter for later: the new name becomes the known one, so the
    // third save finds no difference.
    document->answers = {0};
    EXPECT_EQ(save(), true);
    EXPECT_EQ(fileBytes(path("renamed.txt")), QByteArray("second\n"));
    // The next save asks nothing.
    document->alerts.clear();
    edit(true, QStringLiteral("third\n"));
    EXPECT_EQ(save(), true);
    EXPECT_TRUE(document->alerts.isEmpty());
}

TEST_F(DocumentSavingTest, MenuValidation)
{
    PLUserDefaults &defaults = PLUserDefaults::standardUserDefaults();
    // Builds a menu item the way the main window does, with the method name in one property and
    // the tag in another, and returns what validation made of it: enabled, checked and title. The
    // item lasts only for the call.
    const auto validate = [&](const char *action, qint64 tag = 0) {
        QAction item;
        item.setProperty(TSMainWindowController::ActionPropertyName, QByteArray(action));
        item.setProperty("tag", tag);
        const bool enabled = document->commands().validateMenuItem(&item);
        return std::tuple{enabled, item.isChecked(), item.text()};
    };
    const auto enabled = [&](const char *action) { return std::get<0>(validate(action)); };

    makeComparison({"a.txt", "b.txt"});
    for (const char *action : {"saveDocument", "saveDocumentAs", "saveDocumentTo", "exportDocument"})
        EXPECT_TRUE(enabled(action)) << action;
    // Revert depends on unsaved edits, while the saving and exporting items above are offered
    // without any; the edit further down is what turns it on.
    EXPECT_FALSE(enabled("revertDocumentToSaved"));
    // No print view accepts a scope yet.
    EXPECT_FALSE(enabled("printDocument"));
    EXPECT_FALSE(enabled("saveDocumentToPDF"));
    edit(true, QStringLiteral("A\n"));
    EXPECT_TRUE(enabled("revertDocumentToSaved"));
    EXPECT_EQ(std::get<2>(validate("saveDocument", TSDocument::SaveMenuItemTag)), QStringLiteral("Save"));

    // A folder comparison: no revert, no print; saved when a root is a real folder.
    makeComparison({"a.txt", "b.txt"}, {}, TSScopeViewControlling::TSFileSystemItemScopeIdentifier);
    document->updateChangeCount(TSDocument::ChangeDone);
    EXPECT_TRUE(enabled("saveDocument"));
    EXPECT_FALSE(enabled("revertDocumentToSaved"));
    EXPECT_FALSE(enabled("printDocument"));
    // An image comparison is never saved nor reverted.
    makeComparison({"a.png", "b.png"}, {}, TSScopeViewControlling::TSImageScopeIdentifier);
    document->updateChangeCount(TSDocument::ChangeDone);
    EXPECT_FALSE(enabled("saveDocument"));
    EXPECT_FALSE(enabled("revertDocumentToSaved"));

    // The Develop settings.
    defaults.setObject(qint64(0), TSTextScopeDiffingTimeoutKey);
    const auto [timeoutEnabled, timeoutChecked, timeoutTitle] = validate("selectDiffingTimeout", 0);
    EXPECT_TRUE(timeoutEnabled);
    EXPECT_TRUE(timeoutChecked);
    EXPECT_EQ(timeoutTitle, QStringLiteral("Disabled"));
    // One choice is checked at a time: with 0 stored, 60 is not. Once the key is gone 60 is the
    // checked one, so it is the default.
    EXPECT_FALSE(std::get<1>(validate("selectDiffingTimeout", 60)));
    defaults.removeObjectForKey(TSTextScopeDiffingTimeoutKey);
    EXPECT_TRUE(std::get<1>(validate("selectDiffingTimeout", 60)));

    QAction folding;
    folding.setProperty("tag", qint64(5));
    document->commands().selectLineFoldingContext(&folding);
    EXPECT_TRUE(std::get<1>(validate("selectLineFoldingContext", 5)));
    // A negative tag is no number of lines to keep: after it 5 is no longer checked and 3 is.
    folding.setProperty("tag", qint64(-1));
    document->commands().selectLineFoldingContext(&folding);
    EXPECT_FALSE(std::get<1>(validate("selectLineFoldingContext", 5)));
    EXPECT_TRUE(std::get<1>(validate("selectLineFoldingContext", 3)));

    QAction algorithm;
    algorithm.setProperty("tag", qint64(2));
    document->commands().selectDiffingAlgorithm(&algorithm);
    EXPECT_EQ(document->commands().developSettings().selectedAlgorithmTag(), 2);
    // Tags on both sides of the valid range are ignored rather than brought into it: neither 3 nor
    // -1 changes the stored 2.
    for (const qint64 outside : {qint64(3), qint64(-1)}) {
        algorithm.setProperty("tag", outside);
        document->commands().selectDiffingAlgorithm(&algorithm);
        EXPECT_EQ(document->commands().developSettings().selectedAlgorithmTag(), 2);
    }
    defaults.removeObjectForKey(TSTextScopeDiffingSelectedAlgorithmKey);
    EXPECT_TRUE(std::get<1>(validate("selectDiffingAlgorithm", 1)));

    // Read first, so the test holds whichever value the setting starts with.
    const bool interim = document->commands().developSettings().showInterimResultsEnabled();
    document->commands().toggleShowInterimResults(nullptr);
    EXPECT_EQ(std::get<1>(validate("toggleShowInterimResults")), !interim);
    defaults.removeObjectForKey(TSTextScopeDiffingReportsInterimKey);
}

TEST_F(DocumentSavingTest, ShareMenu)
{
    makeComparison({"a.txt", "b.txt"});
    // The parent lives only within the call, so the titles are copied into a list and no action is
    // handed out.
    const auto titles = [&] {
        QObject parent;
        QStringList list;
        for (const QAction *action : document->commands().documentSharing().sharingActions(&parent))
            list << action->text();
        return list;
    };
    // The mail entry is offered only where xdg-email is installed, so the expected list has to
    // follow the machine the test runs on.
    const bool mail = !QStandardPaths::findExecutable(QStringLiteral("xdg-email")).isEmpty();
    QStringList expected{QStringLiteral("Save Patch File…"), QStringLiteral("Copy Patch to Clipboard"),
                         QStringLiteral("Export as HTML…")};
    if (mail)
        expected << QStringLiteral("Mail");
    document->comparisonSettings().setIgnoringWhitespace(false);
    EXPECT_EQ(titles(), expected);
    // Ignoring whitespace, a patch would not apply to the files.
    document->comparisonSettings().setIgnoringWhitespace(true);
    // Removes the two patch entries, which stand first in the list; the export and the mail entry
    // stay.
    expected.removeFirst();
    expected.removeFirst();
    EXPECT_EQ(titles(), expected);

    // Belongs to the present comparison. The one made at the end of this test replaces it, which
    // is why sharing is fetched again there.
    TSDocumentSharing &sharing = document->commands().documentSharing();
    EXPECT_EQ(sharing.sharingMessageText(), QStringLiteral("Check out the comparison between a.txt and b.txt:\n"));
    EXPECT_EQ(sharing.sharingMessageSubject(), QStringLiteral("File Comparison: Comparison"));
    // The page lies in the private temporary folder, never in the shared one.
    const QString page = sharing.exportedFileURL().toLocalFile();
    EXPECT_TRUE(page.endsWith(QStringLiteral("/Comparison.html"))) << page.toStdString();
    EXPECT_FALSE(QFileInfo(page).path() == QDir::tempPath());

    makeComparison({"one/x.txt", "two/x.txt"});
    // Two files of the same name are named once, since a text about x.txt and x.txt would tell the
    // reader nothing.
    EXPECT_EQ(document->commands().documentSharing().sharingMessageText().toStdString(),
              "Check out this comparison of x.txt:\n");
}

// The preview windows on screen, newest last.
static QList<TSLDebugHTMLPreviewWindowController *> htmlPreviews()
{
    QList<TSLDebugHTMLPreviewWindowController *> previews;
    for (QWidget *window : QApplication::topLevelWidgets()) {
        // Windows without such a controller give null in the cast and are passed over.
        if (auto *controller
            = qobject_cast<TSLDebugHTMLPreviewWindowController *>(TSLDebugWindowControllerForWindow(window)))
            previews << controller;
    }
    return previews;
}

TEST_F(DocumentSavingTest, TheHTMLPreviewShowsTheExportedPageAndLeavesItOnTheClipboard)
{
    // The first lines are equal and the second differ, so "gamma" in the page shows that the text
    // of side B went into it.
    writeFile(path("a.txt"), "alpha\nbeta\n");
    writeFile(path("b.txt"), "alpha\ngamma\n");
    makeComparisonOfResources(resourcesForPaths({path("a.txt"), path("b.txt")}));
    // Emptied so that text left by something else cannot match the page.
    QGuiApplication::clipboard()->clear();
    document->commands().DEBUG_showExportHTMLPreview(nullptr);
    // The page is not ready when the command returns, so the test waits until one preview window
    // exists, for up to twenty seconds.
    ASSERT_TRUE(spinUntil([] { return htmlPreviews().size() == 1; }, 20000));
    TSLDebugHTMLPreviewWindowController *preview = htmlPreviews().first();
    EXPECT_EQ(preview->document(), document.get());
    EXPECT_TRUE(preview->htmlSource().contains(QStringLiteral("gamma")));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), preview->htmlSource());
    EXPECT_TRUE(preview->window()->isVisible());
    EXPECT_TRUE(preview->webView()->toPlainText().contains(QStringLiteral("gamma")));
    // Becomes null when the controller is destroyed, which a plain pointer could not show.
    QPointer<TSLDebugHTMLPreviewWindowController> closed(preview);
    preview->window()->close();
    ASSERT_TRUE(spinUntil([&] {
        // Objects that were told to delete themselves later are not reliably freed by a nested
        // round of events, so their deletion is sent on its own here.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return htmlPreviews().isEmpty() && closed.isNull();
    })) << "closing the window lets its controller go";

    // Only a text comparison has a page.
    scope->exportType = TSDataTypeCoreImage;
    document->commands().DEBUG_showExportHTMLPreview(nullptr);
    // No signal says that a window will not come, so the test gives it a moment before it looks.
    spinFor(300);
    EXPECT_TRUE(htmlPreviews().isEmpty());
}

TEST_F(DocumentSavingTest, PrintingKeepsTheOptionsOfAFinishedPrint)
{
    PLUserDefaults &defaults = PLUserDefaults::standardUserDefaults();
    // Removed first so that a size kept by an earlier run cannot hide the default of 8 that is
    // checked below.
    defaults.removeObjectForKey(QStringLiteral("PrintFontSize"));
    makeComparison({"a.txt", "b.txt"});
    QPrinter printer;
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path("comparison.pdf"));
    // Without a print view nothing prints and nothing is kept.
    EXPECT_FALSE(document->commands().documentPrinting().printDocumentWithSettings(printer, false));
    EXPECT_FALSE(defaults.objectForKey(QStringLiteral("PrintFontSize")).isValid());

    QList<QVariantMap> printed;
    // The print view is shared by all documents and this one writes into a local list, so it must
    // be taken out again before the test ends. The first function accepts every scope; the second
    // paints one word and reports failure for font size 13, which gives the test a print that goes
    // wrong on demand.
    TSDocumentPrinting::setPrintView({[](const TSScopeViewControlling &) { return true; },
                                      [&](QPrinter &target, TSScopeViewControlling &, const QVariantMap &options) {
                                          printed.append(options);
                                          QPainter painter(&target);
                                          painter.drawText(QPointF(20, 20), QStringLiteral("page"));
                                          return painter.end()
                                              && options.value(QStringLiteral("FontSize")).toLongLong() != 13;
                                      }});
    EXPECT_EQ(document->commands().documentPrinting().pdfOptions().value(QStringLiteral("FontSize")).toLongLong(), 8);
    // The options come by reference, so this changes what the next print of this document uses.
    // Nothing is stored in the defaults until that print has succeeded.
    document->commands().documentPrinting().pdfOptions().insert(QStringLiteral("FontSize"), qint64(12));
    EXPECT_TRUE(document->commands().documentPrinting().printDocumentWithSettings(printer, false));
    ASSERT_EQ(printed.size(), 1);
    EXPECT_TRUE(fileBytes(path("comparison.pdf")).startsWith("%PDF"));
    // An extra check where the tool is installed: an exit code of 0 means that the file could be
    // read as a PDF and not only begins like one.
    if (const QString pdfinfo = QStandardPaths::findExecutable(QStringLiteral("pdfinfo")); !pdfinfo.isEmpty()) {
        EXPECT_EQ(QProcess::execute(pdfinfo, {path("comparison.pdf")}), 0);
    }
    EXPECT_EQ(defaults.integerForKey(QStringLiteral("PrintFontSize")), 12);
    // A print that could not be painted is no success and keeps nothing.
    document->commands().documentPrinting().pdfOptions().insert(QStringLiteral("FontSize"), qint64(13));
    EXPECT_FALSE(document->commands().documentPrinting().printDocumentWithSettings(printer, false));
    // Still the 12 of the print that worked; the 13 was used for painting but not kept.
    EXPECT_EQ(defaults.integerForKey(QStringLiteral("PrintFontSize")), 12);
    document->commands().documentPrinting().pdfOptions().insert(QStringLiteral("FontSize"), qint64(12));

    // The next document starts from it; an open one keeps what it read.
    makeComparison({"c.txt", "d.txt"});
    EXPECT_EQ(document->commands().documentPrinting().pdfOptions().value(QStringLiteral("FontSize")).toLongLong(), 12);
    // Changes the stored size behind the open document. It has read its options already and stays
    // at 12, so the setting matters only to a document that has not read it yet.
    defaults.setObject(qint64(20), QStringLiteral("PrintFontSize"));
    EXPECT_EQ(document->commands().documentPrinting().pdfOptions().value(QStringLiteral("FontSize")).toLongLong(), 12);
    // Drops the functions that refer to locals of this test and leaves later tests without a print
    // view, as the menu test expects.
    TSDocumentPrinting::setPrintView({});
    defaults.removeObjectForKey(QStringLiteral("PrintFontSize"));
}
