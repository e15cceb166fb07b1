// git mergetool, through the built tsdiff, to this process's application on
// a real X server, as a user resolves a merge: the merge opens in the
// unified layout with its conflicts counted, one conflict is chosen from the
// keyboard and one from the context menu, undo and redo move the count, and
// closing the window with Save hands git the merged file; closing with a
// conflict left and "Don’t Resolve" leaves the file as it was. With the
// Blocks layout kept from before, the merge opens as A | merged | B; with
// the Fluid layout kept, as A | merged | B joined by strips, under the
// shelf that names the Git merge.
#include "TextScopeScreenSupport.h"

#include "TS3UpBlocksContainerViewController.h"
#include "TS3UpFluidConnectionsViewController.h"
#include "TS3UpFluidContainerViewController.h"
#include "TS3UpUnifiedContainerViewController.h"
#include "TS3UpUnifiedMergedTextViewController.h"
#include "TS3UpUnifiedTextViewController.h"
#include "TSBuiltToolPath.h"
#include "TSComparisonViewController.h"
#include "TSDynamicFileResource.h"
#include "TSLCommitHashView.h"
#include "TSLCounterView.h"
#include "TSLGitCommit.h"
#include "TSLHistoryItemViewController.h"
#include "TSLMergeColumnHeaderViewController.h"
#include "TSLMergeInfoToolbarItemViewController.h"
#include "TSLMergeModel.h"
#include "TSLMergeShelfViewController.h"
#include "TSLMiniTextComparisonViewController.h"
#include "TSMainMenuIdentifiers.h"
#include "TSMainWindowController.h"
#include "TSMergeDocument.h"
#include "TSMergeDocumentViewController.h"
#include "VLClipView.h"
#include "VLLayoutManager.h"
#include "VLScrollView.h"
#include "VLTextView.h"

#include <QAbstractButton>
#include <QApplication>
#include <QContextMenuEvent>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QProcess>
#include <QProcessEnvironment>
#include <QScopeGuard>
#include <QTest>
#include <QTimer>

#include <cmath>
#include <functional>

#include <gtest/gtest.h>

namespace {

// Twelve lines; both branches change lines 2 and 10, only "other" changes line 6.
QByteArray lines(const char *line2, const char *line6, const char *line10)
{
    // Wrapping the first literal makes every + join byte arrays, since two plain C strings cannot
    // be added. The arguments carry no newline of their own. Three unchanged lines stand between
    // the lines that vary, so the changes stay separate regions when git merges them.
    return QByteArray("alpha\n") + line2 + "\ncharlie\ndelta\necho\n" + line6 + "\ngolf\nhotel\nindia\n" + line10
        + "\nkilo\nlima\n";
}

// The merge window's content once its unified merge shows the merge with its regions listed.
struct ShownMerge
{
    // Both pointers come back null together from shownMerge(), but a test may also build the
    // struct with a scope and no layout. That is enough for changes(), while the two pane
    // accessors dereference the layout and need it set. Nothing here is owned.
    TSTextScopeViewController *scope = nullptr;
    TS3UpUnifiedContainerViewController *layout = nullptr;

    VLTextView *unifiedPane() const { return layout->textViewControllerUnified()->textView(); }
    VLTextView *mergedPane() const { return layout->textViewControllerMerged()->textView(); }
    TSArrayController &changes() const { return scope->dataController().changeSelectionController(); }
};

// Gives an empty ShownMerge for a null document, another kind of scope, another layout, or a
// unified layout whose two text controllers do not exist yet. A polling wait can therefore call it
// again and again while the document is still opening, testing just the layout pointer.
ShownMerge shownMerge(TSDocument *document)
{
    auto *scope = document ? dynamic_cast<TSTextScopeViewController *>(document->windows().activeScopeViewController())
                           : nullptr;
    auto *layout = scope ? qobject_cast<TS3UpUnifiedContainerViewController *>(scope->detailViewController()) : nullptr;
    if (!layout || !layout->textViewControllerUnified() || !layout->textViewControllerMerged())
        return {};
    return {scope, layout};
}

// The header's title and its whole sentence lie inside the shelf at the
// width its column has in the window.
void expectHeaderFitsTheShelf(TSLMergeShelfViewController *shelf, const char *layout)
{
    TSLMergeColumnHeaderViewController *header = shelf->mergeHeaderViewController();
    QWidget *band = shelf->view();
    for (QLabel *label : {header->titleLabel(), header->mergeLabel()}) {
        EXPECT_TRUE(label->isVisible()) << layout;
        // mapTo turns the label's own origin into shelf coordinates, so the rectangle can be
        // compared with the shelf whatever widgets lie between the two.
        const QRect inShelf(label->mapTo(band, QPoint(0, 0)), label->size());
        EXPECT_GE(inShelf.top(), 0) << layout << ": " << label->text().toStdString();
        // QRect::bottom() is the last row inside the rectangle, top + height - 1, so a shelf 60
        // high allows a bottom of at most 59.
        EXPECT_LE(inShelf.bottom(), band->height() - 1) << layout << ": " << label->text().toStdString();
    }
    QLabel *sentence = header->mergeLabel();
    // The rectangle check above sees the label's frame and not its text. A sentence that wraps to
    // more lines than the label has room for is cut inside that frame, so the height it needs at
    // its present width is compared with the height it has.
    EXPECT_LE(sentence->heightForWidth(sentence->width()), sentence->height())
        << layout << ": the sentence is cut in a column " << sentence->width() << " wide";
}

// Builds a throwaway repository, stops git on a conflict in it, and runs git mergetool as a child
// process while this process plays the application. The fields sharedTail, branchesMoveOn and
// repositoryName are read while the repository is made, so a test sets them before calling a
// helper that makes one.
class TSTextScopeMergetoolScreenTest : public MergeScreenTest
{
protected:
    // Worked out afresh at each call, so changing repositoryName moves the notes, the git commands
    // and the mergetool run to another directory together.
    QString repository() const { return QDir(folder.path()).filePath(repositoryName); }
    QString notes() const { return repository() + QStringLiteral("/notes.txt"); }
    // A file that cannot be opened reads as empty.
    QByteArray notesOnDisk() const
    {
        QFile file(notes());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // Runs one git command to its end and returns its exit code, which is how callers learn that
    // git stopped on a conflict. The wait blocks without running this application's event loop, so
    // it suits commands that do not need the application to answer; mergetool is started by
    // startMergetool() instead.
    int git(const QStringList &arguments, QByteArray *output = nullptr)
    {
        QProcess git;
        git.setWorkingDirectory(repository());
        git.setProcessEnvironment(environment);
        // With the null device as input, a command that asks a question reads end of file instead
        // of waiting for an answer.
        git.setStandardInputFile(QProcess::nullDevice());
        git.start(QStringLiteral("git"), arguments);
        git.waitForFinished();
        if (output)
            *output = git.readAllStandardOutput();
        return git.exitCode();
    }
    // Two branches that conflict in two places, with one change that merges cleanly, merged into main.
    void makeConflictedMerge()
    {
        // git merge exits with a non-zero code when it leaves conflicts, so zero here would mean
        // there is nothing for the tool to resolve.
        makeConflictingBranches();
        ASSERT_NE(git({QStringLiteral("merge"), QStringLiteral("-q"), QStringLiteral("other")}), 0)
            << "the merge must conflict";
    }
    // The two branches, main checked out.
    void makeConflictingBranches()
    {
        // The ASSERT macros return without a value, which is why the helpers that use them return
        // void. Such a return ends the helper and not the test that called it.
        ASSERT_TRUE(QDir().mkpath(repository()));
        // GIT_CONFIG_GLOBAL puts this file in place of the user's own settings, and
        // GIT_CONFIG_NOSYSTEM leaves out the machine's, so the tool and its options do not depend
        // on where the test runs.
        writeFile(QDir(folder.path()).filePath(QStringLiteral("gitconfig")), mergetoolConfiguration(kTool));
        environment.insert(QStringLiteral("GIT_CONFIG_GLOBAL"),
                           QDir(folder.path()).filePath(QStringLiteral("gitconfig")));
        environment.insert(QStringLiteral("GIT_CONFIG_NOSYSTEM"), QStringLiteral("1"));
        // The tool's debug log goes to git's standard error, shown when a check fails.
        const QString toolConfiguration = QDir(folder.path()).filePath(QStringLiteral("tool-config"));
        ASSERT_TRUE(QDir().mkpath(toolConfiguration));
        writeFile(toolConfiguration + QStringLiteral("/app.tessellarium.v4.tsdiff.conf"), "debug-logging=true\n");
        // git hands its environment on to the tool it starts, so setting the variable here is
        // enough for tsdiff to find the configuration written above.
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), toolConfiguration);
        // No branch name is given here, yet the checkout of main further down needs the first
        // branch to have that name, so it has to come from git's settings.
        ASSERT_EQ(git({QStringLiteral("init"), QStringLiteral("-q")}), 0);
        // The base version, from which both branches start. The shared tail is the same in all
        // three versions and so adds no change to merge.
        writeFile(notes(), lines("bravo", "foxtrot", "juliet") + sharedTail);
        ASSERT_EQ(git({QStringLiteral("add"), QStringLiteral("notes.txt")}), 0);
        ASSERT_EQ(git({QStringLiteral("commit"), QStringLiteral("-q"), QStringLiteral("-m"), QStringLiteral("base")}),
                  0);
        ASSERT_EQ(
            git({QStringLiteral("checkout"), QStringLiteral("-q"), QStringLiteral("-b"), QStringLiteral("other")}), 0);
        writeFile(notes(), lines("bravo other", "foxtrot other", "juliet other") + sharedTail);
        ASSERT_EQ(git({QStringLiteral("commit"), QStringLiteral("-q"), QStringLiteral("-am"), QStringLiteral("other")}),
                  0);
        // A commit lands on the branch that is checked out, so the later file of "other" has to be
        // committed before the switch back to main.
        if (branchesMoveOn)
            commitLaterFile(QStringLiteral("other"));
        ASSERT_EQ(git({QStringLiteral("checkout"), QStringLiteral("-q"), QStringLiteral("main")}), 0);
        writeFile(notes(), lines("bravo main", "foxtrot", "juliet main") + sharedTail);
        ASSERT_EQ(git({QStringLiteral("commit"), QStringLiteral("-q"), QStringLiteral("-am"), QStringLiteral("main")}),
                  0);
        if (branchesMoveOn)
            commitLaterFile(QStringLiteral("main"));
    }
    // Each branch moves on past its change of the notes: the head is not the notes' last change.
    void commitLaterFile(const QString &branch)
    {
        // The branch name is part of the file name, so main-later.txt and other-later.txt are two
        // different files and add no conflict. Afterwards the change of the notes is one commit
        // behind the branch's head, at main~1 or other~1.
        writeFile(repository() + QStringLiteral("/%1-later.txt").arg(branch), "later\n");
        ASSERT_EQ(git({QStringLiteral("add"), QStringLiteral("-A")}), 0);
        ASSERT_EQ(git({QStringLiteral("commit"), QStringLiteral("-q"), QStringLiteral("-m"),
                       branch + QStringLiteral(" later")}),
                  0);
    }
    // Runs a git command that prints one name or hash and returns it without the newline git ends
    // it with, ready to be compared or passed to another command. The exit code is not looked at,
    // so a command that prints nothing gives an empty string.
    QString revision(const QStringList &arguments)
    {
        QByteArray output;
        git(arguments, &output);
        return QString::fromUtf8(output.trimmed());
    }
    void startMergetool()
    {
        // Starts git and returns at once. The tool needs this process's event loop to open the
        // merge, so waiting here would leave both sides waiting for each other; tests spin the
        // loop until the document shows or the process ends. One process object serves each run,
        // so an earlier run has to be over first.
        process.setWorkingDirectory(repository());
        process.setProcessEnvironment(environment);
        process.setStandardInputFile(QProcess::nullDevice());
        process.start(QStringLiteral("git"), {QStringLiteral("mergetool")});
    }
    // git mergetool on the conflicted merge: the merge document once shown
    // (as waitForMerge), and the file as git left it conflicted.
    TSDocument *mergetoolOnConflictedMerge(QByteArray &conflicted)
    {
        makeConflictedMerge();
        // Read after git has written its conflict markers and before the tool can touch the file,
        // so a test can later tell whether the file came back unchanged.
        conflicted = notesOnDisk();
        startMergetool();
        return waitForMerge();
    }
    // The merge document once its unified merge shows both texts and two conflicts.
    TSDocument *waitForMerge()
    {
        TSDocument *document = nullptr;
        // The pass fetches the document and layout anew, because either may still be missing or be
        // replaced while the merge opens. The layout is tested first, since the pane and region
        // accessors dereference it. The wait ends at the first listed region; checking how many
        // conflicts there are is left to the tests.
        const bool shown = spinUntil(
            [&] {
                document = firstDocument();
                const ShownMerge merge = shownMerge(document);
                return merge.layout && documentWindow(document) && documentWindow(document)->isVisible()
                    && merge.mergedPane()->string().size() > 1 && !merge.changes().arrangedObjects().isEmpty();
            },
            30000);
        return shown ? document : nullptr;
    }
    // What the application shows instead, when the merge does not show.
    std::string shownInstead() const
    {
        // Called after a wait has failed, when any link from document to layout may be missing, so
        // each is tested before use. A size of -1 means there is no unified layout to ask, as
        // distinct from 0 for an empty one; with Blocks or Fluid on screen both sizes therefore
        // read -1 too.
        TSDocument *document = firstDocument();
        auto *scope = document
            ? dynamic_cast<TSTextScopeViewController *>(document->windows().activeScopeViewController())
            : nullptr;
        QString layout = scope && scope->detailViewController()
            ? scope->detailViewController()->metaObject()->className()
            : QStringLiteral("none");
        const ShownMerge merge = shownMerge(document);
        return QStringLiteral("documents %1, scope %2, layout %3, merged text %4, regions %5")
            .arg(TSDocumentController::sharedDocumentController().documents().size())
            .arg(scope != nullptr)
            .arg(layout)
            .arg(merge.layout ? merge.mergedPane()->string().size() : -1)
            .arg(merge.layout ? merge.changes().arrangedObjects().size() : -1)
            .toStdString();
    }
    // git mergetool on the conflicted merge with the merge layout of the tag
    // kept from before: the layout once it shows both texts and the regions.
    template <class Layout> Layout *mergetoolInStoredLayout(qint64 layoutTag, TSTextScopeViewController *&scope)
    {
        // The key is written before git starts the tool, so the merge finds it when it opens. The
        // tests pair tag 0 with Blocks, 1 with Fluid and 2 with Unified. The scope is handed back
        // through the reference parameter, while the returned layout is null if the wait runs out.
        PLUserDefaults &defaults = PLUserDefaults::standardUserDefaults();
        defaults.setObject(layoutTag, TSTextScopeViewController::TS3UpInitialDetailControllerKey);
        makeConflictedMerge();
        startMergetool();
        Layout *layout = nullptr;
        const bool shown = spinUntil(
            [&] {
                TSDocument *document = firstDocument();
                scope = document
                    ? dynamic_cast<TSTextScopeViewController *>(document->windows().activeScopeViewController())
                    : nullptr;
                // The cast gives null as long as a different layout is showing, so the wait also
                // proves that the stored tag led to the layout asked for.
                layout = scope ? qobject_cast<Layout *>(scope->detailViewController()) : nullptr;
                return layout && documentWindow(document) && documentWindow(document)->isVisible()
                    && layout->textViewControllerMerged()->textView()->string().size() > 1
                    && !scope->dataController().changeSelectionController().arrangedObjects().isEmpty();
            },
            30000);
        // Removed whether or not the layout showed, so the stored tag does not decide how a later
        // test's merge opens.
        defaults.removeObjectForKey(TSTextScopeViewController::TS3UpInitialDetailControllerKey);
        return shown ? layout : nullptr;
    }
    // Finds a conflict by its place among the conflicts, counted from 1 in the order the regions
    // are listed, and gives null when there are fewer. It reads just the scope of the ShownMerge.
    TSTextLayoutMarkerPair::Pointer conflict(const ShownMerge &merge, int number) const
    {
        int seen = 0;
        for (const QVariant &each : merge.changes().arrangedObjects()) {
            const auto pair = each.value<TSTextLayoutMarkerPair::Pointer>();
            // The counter goes up only for a pair that was conflicted, because && stops before it
            // otherwise. With the regions conflict, clean change, conflict, number 2 passes over
            // the clean change uncounted and returns the third region.
            if (pair && pair->wasConflicted() && ++seen == number)
                return pair;
        }
        return nullptr;
    }

    // Starts from this process's environment, which carries the search path and the display to git
    // and the tool; makeConflictingBranches() then adds the git and configuration variables. Both
    // git() and startMergetool() use it, so they see the same settings.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Lines every version ends with, after the twelve.
    QByteArray sharedTail;
    // Whether each branch commits another file after its change of the notes.
    bool branchesMoveOn = false;
    // The directory under the temporary folder. A test that needs several repositories gives each
    // a name of its own.
    QString repositoryName = QStringLiteral("repository");
};

// The tool's end is seen through git: as long as the merge window is open, git mergetool waits for
// the tool and its process stays running. The test relies on that twice, before the window closes
// and after.
TEST_F(TSTextScopeMergetoolScreenTest, ChoicesUndoRedoAndSaveResolveTheMergeForGit)
{
    makeConflictedMerge();
    startMergetool();
    TSDocument *document = waitForMerge();
    ASSERT_NE(document, nullptr) << shownInstead() << "\n"
                                 << process.readAllStandardOutput().constData()
                                 << process.readAllStandardError().constData();
    ASSERT_TRUE(qobject_cast<TSMergeDocument *>(document));
    const ShownMerge merge = shownMerge(document);
    QWidget *window = documentWindow(document);
    window->activateWindow();

    // A and B interleaved on the left, the merged result on the right.
    EXPECT_LT(merge.unifiedPane()->mapTo(window, QPoint(0, 0)).x(),
              merge.mergedPane()->mapTo(window, QPoint(0, 0)).x());
    // A is main, the branch being merged into, and B is "other". The unified pane lists A's line
    // directly above B's for the same conflict.
    EXPECT_TRUE(merge.unifiedPane()->string().contains(QStringLiteral("bravo main\nbravo other\n")))
        << merge.unifiedPane()->string().toStdString();
    EXPECT_TRUE(merge.mergedPane()->string().contains(QStringLiteral("foxtrot other\n")))
        << "the clean change is merged";
    EXPECT_TRUE(spinUntil([&] { return badgeText(document) == QStringLiteral("2 Unresolved Conflicts"); }))
        << badgeText(document).toStdString();
    // The pairs are taken once, before a choice is made, and the same two objects are then asked
    // for their choice as the keyboard and the menu change it.
    const TSTextLayoutMarkerPair::Pointer first = conflict(merge, 1);
    const TSTextLayoutMarkerPair::Pointer second = conflict(merge, 2);
    ASSERT_TRUE(first && second);
    // The merge opens on its first conflict.
    EXPECT_EQ(merge.scope->dataController()
                  .changeSelectionController()
                  .selectedObjects()
                  .value_or(QVariantList())
                  .value(0)
                  .value<TSTextLayoutMarkerPair::Pointer>(),
              first);
    screenImageOfWindow(window).save(screenshotPath(QStringLiteral("merge-unified-opened.png")));

    // Meta+H in the unified pane chooses A for the selected conflict.
    merge.unifiedPane()->setFocus();
    // A widget has focus only once its window is active, which the window system grants in its own
    // time, so focus is waited for before the key is sent.
    ASSERT_TRUE(spinUntil([&] { return merge.unifiedPane()->hasFocus(); }));
    QTest::keyClick(merge.unifiedPane(), Qt::Key_H, Qt::MetaModifier);
    ASSERT_TRUE(spinUntil([&] { return first->mergeChoice() == TSTextLayoutMarkerPairMergeChoiceA; }));
    // The badge is waited for on its own, since its text may follow the change of the choice by a
    // turn of the event loop.
    EXPECT_TRUE(spinUntil([&] { return badgeText(document) == QStringLiteral("1 Unresolved Conflict"); }))
        << badgeText(document).toStdString();

    // "Choose B" from the context menu on the second conflict's B lines.
    TS3UpUnifiedTextViewController *unified = merge.layout->textViewControllerUnified();
    // The marker's rectangle is in the coordinates of the whole text, while mouse events use those
    // of the visible widget, so the scrolled offset is taken off. A centre at y 240 with the
    // visible part starting at y 100, for example, is clicked at y 140.
    const QPointF onB = unified->lineFragmentRectUnionForLayoutMarker(second->markerB()).center()
        - merge.unifiedPane()->visibleRect().topLeft();
    bool chosen = false;
    // Arranged before the click, because the menu runs its own event loop and the code after the
    // event would not get a turn while the menu is open. The flag is passed by address and has to
    // live until the menu has been answered.
    chooseFromContextMenu(QStringLiteral("Choose B"), &chosen);
    QTest::mousePress(merge.unifiedPane(), Qt::RightButton, Qt::NoModifier, onB.toPoint());
    // QTest sends the bare mouse events to the widget and Qt adds no context menu event to them,
    // so one is sent by hand. It goes between press and release, as on X11, where a context menu
    // opens on the press.
    QContextMenuEvent request(QContextMenuEvent::Mouse, onB.toPoint(), merge.unifiedPane()->mapToGlobal(onB.toPoint()));
    QCoreApplication::sendEvent(merge.unifiedPane(), &request);
    QTest::mouseRelease(merge.unifiedPane(), Qt::RightButton, Qt::NoModifier, onB.toPoint());
    ASSERT_TRUE(spinUntil([&] { return chosen; })) << "no context menu with an enabled \"Choose B\"";
    EXPECT_EQ(second->mergeChoice(), TSTextLayoutMarkerPairMergeChoiceB);
    EXPECT_TRUE(spinUntil([&] { return badgeText(document) == QStringLiteral("Merge Resolved"); }))
        << badgeText(document).toStdString();
    screenImageOfWindow(window).save(screenshotPath(QStringLiteral("merge-unified-resolved.png")));

    // Undo brings the conflict back, redo resolves it again.
    document->windows().mainWindowController()->performActionSelector("undo", nullptr);
    EXPECT_TRUE(spinUntil([&] { return badgeText(document) == QStringLiteral("1 Unresolved Conflict"); }))
        << badgeText(document).toStdString();
    document->windows().mainWindowController()->performActionSelector("redo", nullptr);
    EXPECT_TRUE(spinUntil([&] { return badgeText(document) == QStringLiteral("Merge Resolved"); }))
        << badgeText(document).toStdString();

    const QByteArray expected = lines("bravo main", "foxtrot other", "juliet other");
    // The pane's string has one newline before the text and one after it that are not part of the
    // file. The file read back below is compared without them.
    EXPECT_EQ(merge.mergedPane()->string(), u'\n' + QString::fromUtf8(expected) + u'\n');
    EXPECT_NE(process.state(), QProcess::NotRunning) << "git returned before the window closed";
    window->close();
    // The question is answered from here, after close() has returned, so the window has to ask
    // without blocking inside close().
    ASSERT_TRUE(answerAlert(TSMergeDocument::SaveButton)) << "no question whether to save";
    // git ends after the tool does, so waiting for this process also covers the saving of the file
    // and git's own handling of the result.
    ASSERT_TRUE(spinUntil([&] { return process.state() == QProcess::NotRunning; }, 30000));
    EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().constData();

    QFile written(notes());
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll(), expected);
    QByteArray status;
    git({QStringLiteral("status"), QStringLiteral("--porcelain")}, &status);
    // M in the first column means the change is in the index, and the blank second column means
    // the file on disk agrees with it: git mergetool stages a file whose tool reported success. As
    // the whole output is compared, an untracked file left beside the notes would fail the check
    // too.
    EXPECT_EQ(status, "M  notes.txt\n") << "git does not show the file resolved";
}

TEST_F(TSTextScopeMergetoolScreenTest, ClosingWithAConflictLeftAndDontResolveLeavesTheFileConflicted)
{
    QByteArray before;
    // Here the helper that also hands back the conflicted bytes is used, since the test ends by
    // comparing the file with them.
    TSDocument *document = mergetoolOnConflictedMerge(before);
    ASSERT_NE(document, nullptr) << shownInstead() << "\n"
                                 << process.readAllStandardOutput().constData()
                                 << process.readAllStandardError().constData();
    const ShownMerge merge = shownMerge(document);
    merge.unifiedPane()->setFocus();
    ASSERT_TRUE(spinUntil([&] { return merge.unifiedPane()->hasFocus(); }));
    // Settles one of the two conflicts, so the window closes on a merge that is both changed and
    // unresolved.
    QTest::keyClick(merge.unifiedPane(), Qt::Key_L, Qt::MetaModifier);
    ASSERT_TRUE(spinUntil([&] { return badgeText(document) == QStringLiteral("1 Unresolved Conflict"); }))
        << badgeText(document).toStdString();

    documentWindow(document)->close();
    QMessageBox *question = nullptr;
    // The box is looked up without answering it, so its text can be checked first. While no modal
    // widget is up the cast gives null and the wait goes on.
    ASSERT_TRUE(spinUntil([&] { return (question = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())); }))
        << "no question about the conflict left";
    // A sheet of the window, as the program's other alerts: the question is its text, not its title.
    EXPECT_FALSE(question->text().isEmpty());
    EXPECT_TRUE(question->windowTitle().isEmpty())
        << "the question is the alert's title too: " << qPrintable(question->windowTitle());
    ASSERT_TRUE(answerAlert(TSMergeDocument::DontResolveButton)) << "no question about the conflict left";
    ASSERT_TRUE(spinUntil([&] { return process.state() == QProcess::NotRunning; }, 30000));
    // git mergetool exits with a non-zero code when a file it handled was not resolved, which is
    // how the tool's refusal becomes visible here.
    EXPECT_NE(process.exitCode(), 0) << "git heard the merge as resolved";
    // Reading takes the output out of the process object, so both streams are gathered once and
    // used for the check as well as for its message.
    const QByteArray said = process.readAllStandardOutput() + process.readAllStandardError();
    EXPECT_TRUE(said.contains("merge of notes.txt failed"))
        << "git did not report the merge as failed: " << said.constData();
    // Equal to the bytes read before the tool ran, git's conflict markers included. The filter U
    // below lists the paths the index still holds as unmerged, so file and index are both shown to
    // be unresolved.
    EXPECT_EQ(notesOnDisk(), before);
    QByteArray unmerged;
    git({QStringLiteral("diff"), QStringLiteral("--name-only"), QStringLiteral("--diff-filter=U")}, &unmerged);
    EXPECT_EQ(unmerged, "notes.txt\n");
}

// A choice made and a conflict left: closing offers to save the choice
// rather than dropping it unasked. git hears the merge unresolved and, as it
// does for every failed merge, puts its own conflicted file back.
TEST_F(TSTextScopeMergetoolScreenTest, ClosingAfterAChoiceWithAConflictLeftOffersToSaveTheChoice)
{
    QByteArray before;
    TSDocument *document = mergetoolOnConflictedMerge(before);
    ASSERT_NE(document, nullptr) << shownInstead() << "\n"
                                 << process.readAllStandardOutput().constData()
                                 << process.readAllStandardError().constData();
    const ShownMerge merge = shownMerge(document);
    QWidget *window = documentWindow(document);
    window->activateWindow();
    // pressKeys() is given no widget, so the keys go wherever the focus is. The window has to be
    // the active one, and the pane focused, before they are pressed.
    ASSERT_TRUE(spinUntil([&] { return QApplication::activeWindow() == window; }));
    merge.unifiedPane()->setFocus();
    ASSERT_TRUE(spinUntil([&] { return merge.unifiedPane()->hasFocus(); }));
    ASSERT_TRUE(pressKeys(QStringLiteral("super+l")));
    ASSERT_TRUE(spinUntil([&] { return badgeText(document) == QStringLiteral("1 Unresolved Conflict"); }))
        << badgeText(document).toStdString();

    // Closes by the keyboard shortcut, so the question has to come up on that path as well as when
    // close() is called on the window.
    ASSERT_TRUE(pressKeys(QStringLiteral("ctrl+w")));
    ASSERT_TRUE(answerAlert(TSMergeDocument::SaveButton)) << "no offer to save the choice made";
    ASSERT_TRUE(spinUntil([&] { return process.state() == QProcess::NotRunning; }, 30000));
    EXPECT_NE(process.exitCode(), 0) << "git heard the merge as resolved";
    // The choice was saved, yet the file equals its state before the tool ran, because git
    // restores its own copy after a tool that reports failure.
    EXPECT_EQ(notesOnDisk(), before);
    QByteArray unmerged;
    git({QStringLiteral("diff"), QStringLiteral("--name-only"), QStringLiteral("--diff-filter=U")}, &unmerged);
    EXPECT_EQ(unmerged, "notes.txt\n");
}

// The merge layout kept from an earlier merge: Blocks, A | merged | B.
TEST_F(TSTextScopeMergetoolScreenTest, AMergeOpensInTheStoredBlocksLayoutAndKeepsItsChoicesThroughLayoutSwitches)
{
    PLUserDefaults &defaults = PLUserDefaults::standardUserDefaults();
    // Adds 80 lines to the twelve, which makes 92, so the panes have something to scroll. They go
    // into all versions alike and have to be there before the repository is made in the next step.
    for (int line = 1; line <= 80; ++line)
        sharedTail += "tail " + QByteArray::number(line) + '\n';
    TSTextScopeViewController *scope = nullptr;
    auto *blocks = mergetoolInStoredLayout<TS3UpBlocksContainerViewController>(0, scope);
    ASSERT_TRUE(blocks) << shownInstead();
    TSDocument *document = firstDocument();
    QWidget *window = documentWindow(document);
    window->activateWindow();
    QTest::qWait(200);

    VLTextView *paneA = blocks->textViewControllerA()->textView();
    VLTextView *merged = blocks->textViewControllerMerged()->textView();
    VLTextView *paneB = blocks->textViewControllerB()->textView();
    EXPECT_LT(paneA->mapTo(window, QPoint()).x(), merged->mapTo(window, QPoint()).x());
    EXPECT_LT(merged->mapTo(window, QPoint()).x(), paneB->mapTo(window, QPoint()).x());
    EXPECT_TRUE(paneA->string().contains(QStringLiteral("bravo main\n")));
    EXPECT_TRUE(paneB->string().contains(QStringLiteral("bravo other\n")));
    EXPECT_TRUE(merged->string().contains(QStringLiteral("foxtrot other\n"))) << "the clean change is merged";
    screenImageOfWindow(window).save(screenshotPath(QStringLiteral("merge-blocks-opened.png")));

    // From the View menu to Unified and back: the merged text, with its choice, stays.
    scope->dataController().changeSelectionController().setSelectionIndex(
        scope->dataController().changeSelectionController().arrangedObjects().indexOf(
            QVariant::fromValue(conflict(ShownMerge{scope, nullptr}, 1))));
    // The command acts on the selected region, so the first conflict was made the selection just
    // before. The ShownMerge used to find it has no layout, as conflict() needs only the scope.
    scope->mergeChoices().chooseBMenuItemAction();
    // Kept as the reference for both layout switches. The text itself is copied, because the panes
    // looked up so far belong to the layout that is about to be left.
    const QString chosen = merged->string();
    EXPECT_TRUE(chosen.contains(QStringLiteral("bravo other\n")));
    // The View menu's tags are the layout tags plus 200: 202 asks for Unified, tag 2, and 200 for
    // Blocks, tag 0.
    for (const qint64 tag : {202, 200}) {
        QAction item;
        // Builds a stand-alone action with the name and tag a menu item would carry. It first has
        // to pass the scope's validation, as the item would have to be enabled, and is then sent
        // through the main window like a menu choice.
        item.setProperty(TSMainWindowController::ActionPropertyName, QByteArray("detailViewMenuAction"));
        TSSetMenuItemTag(&item, tag);
        ASSERT_TRUE(scope->validateMenuItem(&item));
        document->windows().mainWindowController()->performActionSelector("detailViewMenuAction", &item);
        ASSERT_TRUE(spinUntil([&] {
            // The merged view is asked for again on each pass, since the switch puts another
            // layout's view in its place. The wait ends when that view holds exactly the text with
            // B chosen.
            VLTextView *shownMerged
                = scope->detailViewController()->textViewWithComparisonIndex(QStringLiteral("Merged"));
            return shownMerged && shownMerged->string() == chosen;
        })) << "layout tag "
            << tag;
    }
    // Clears the key again, so a layout picked by these switches does not carry over into a later
    // test.
    defaults.removeObjectForKey(TSTextScopeViewController::TS3UpInitialDetailControllerKey);
    // The container is looked up anew after the two switches, and the panes used from here on come
    // from it.
    blocks = qobject_cast<TS3UpBlocksContainerViewController *>(scope->detailViewController());
    ASSERT_TRUE(blocks);

    // The mouse wheel turned over pane A, on the screen, scrolls the three
    // panes as one, down and back up, every line level across them.
    TSText2UpTextViewController *const panes[]
        = {blocks->textViewControllerA(), blocks->textViewControllerMerged(), blocks->textViewControllerB()};
    // The clip view's bounds origin is the scroll position: 0 at the top, growing as the text
    // moves up.
    const auto scrollYOf
        = [](TSText2UpTextViewController *pane) { return pane->scrollView()->contentView()->boundsOrigin().y(); };
    // Gives a line's height within the pane: its place in the text less the scroll position, so
    // 700 in the text with 60 scrolled away gives 640. The newlines on both sides make the search
    // match a whole line, and adding 1 steps over the first of them to the line's own first
    // character.
    const auto topOnScreen = [&](TSText2UpTextViewController *pane, const QString &line) {
        VLTextView *view = pane->textView();
        const qsizetype at = view->string().indexOf(u'\n' + line + u'\n');
        return view->layoutManager()->lineFragmentRectForCharacterIndex(VLInteger(at + 1)).top() - scrollYOf(pane);
    };
    // Compares each pane with pane A and allows half a pixel for rounding. "tail 40" lies below
    // all the changed regions, so it is level only when both the scroll positions and the heights
    // laid out above it agree.
    const auto panesLevel = [&] {
        for (TSText2UpTextViewController *pane : panes)
            if (std::abs(topOnScreen(pane, QStringLiteral("tail 40"))
                         - topOnScreen(panes[0], QStringLiteral("tail 40")))
                > 0.5)
                return false;
        return true;
    };
    VLScrollView *scrollA = panes[0]->scrollView();
    // Asks for more than 100 pixels of hidden text, so the wheel has room to pass the 20 pixels
    // checked below.
    ASSERT_GT(panes[0]->textView()->layoutManager()->usedRect().height(), scrollA->contentView()->height() + 100)
        << "the text must be taller than its pane";
    const QPoint overA = scrollA->mapTo(window, scrollA->rect().center());
    // On X11 a wheel turn is a click of button 4 for up or 5 for down, and the repeat makes it
    // four notches. The position is relative to the window. The call blocks until xdotool ends and
    // returns its exit code, or a negative value if it cannot be run; the scrolling itself is
    // handled when the event loop runs next.
    const auto turnWheel = [&](const char *button) {
        return QProcess::execute(QStringLiteral("xdotool"),
                                 {QStringLiteral("mousemove"), QStringLiteral("--window"),
                                  QString::number(window->winId()), QString::number(overA.x()),
                                  QString::number(overA.y()), QStringLiteral("click"), QStringLiteral("--repeat"),
                                  QStringLiteral("4"), QString::fromLatin1(button)});
    };
    ASSERT_EQ(turnWheel("5"), 0);
    // Both conditions are asked for at once, as the other panes may follow A a moment later. The
    // two checks below then make sure that the merged pane and B have themselves moved.
    EXPECT_TRUE(spinUntil([&] { return scrollYOf(panes[0]) > 20 && panesLevel(); }, 5000))
        << "A at " << scrollYOf(panes[0]) << ", merged at " << scrollYOf(panes[1]) << ", B at " << scrollYOf(panes[2]);
    EXPECT_GT(scrollYOf(panes[1]), 20);
    EXPECT_GT(scrollYOf(panes[2]), 20);
    screenImageOfWindow(window).save(screenshotPath(QStringLiteral("merge-blocks-wheel.png")));
    // As many notches up as there were down. The panes have to arrive at exactly 0, so no leftover
    // offset may remain in one of them.
    ASSERT_EQ(turnWheel("4"), 0);
    EXPECT_TRUE(spinUntil(
        [&] { return scrollYOf(panes[0]) == 0 && scrollYOf(panes[1]) == 0 && scrollYOf(panes[2]) == 0; }, 5000))
        << "A at " << scrollYOf(panes[0]) << ", merged at " << scrollYOf(panes[1]) << ", B at " << scrollYOf(panes[2]);
    documentWindow(document)->close();
    // The answer lets the window close with a conflict still open. Its result is not checked,
    // since the test has nothing more to prove.
    answerAlert(TSMergeDocument::DontResolveButton);
}

TEST_F(TSTextScopeMergetoolScreenTest, AMergeOpensInTheStoredFluidLayoutUnderTheShelfThatNamesTheGitMerge)
{
    TSTextScopeViewController *scope = nullptr;
    auto *fluid = mergetoolInStoredLayout<TS3UpFluidContainerViewController>(1, scope);
    ASSERT_TRUE(fluid) << shownInstead();
    TSDocument *document = firstDocument();
    QWidget *window = documentWindow(document);
    window->activateWindow();
    // One strip view lies on each side of the merged pane, joining it to A on the left and to B on
    // the right.
    EXPECT_TRUE(fluid->leftConnectionsViewController()->view()->isVisible());
    EXPECT_TRUE(fluid->rightConnectionsViewController()->view()->isVisible());

    // The shelf over the panes names the merge as git does.
    auto *content = qobject_cast<TSMergeDocumentViewController *>(document->windows().documentViewController());
    ASSERT_TRUE(content);
    TSLMergeShelfViewController *shelf = nullptr;
    // The shelf may appear before its text is ready, so the wait asks for the sentence as well as
    // for visibility and the height of 60. The later checks measure labels against that height and
    // would mean little on a shelf of another size.
    ASSERT_TRUE(spinUntil(
        [&] {
            shelf = qobject_cast<TSLMergeShelfViewController *>(
                content->mergeViewController()->mergeShelfViewController());
            return shelf && shelf->isViewLoaded() && shelf->view()->isVisible() && shelf->view()->height() == 60
                && shelf->mergeHeaderViewController()->text().plainSentence().contains(QStringLiteral("branch other"));
        },
        20000))
        << "no shelf naming the merge";
    QByteArray mainHash;
    QByteArray otherHash;
    // The header shows hashes of eight digits, so git is asked for the same length; its own
    // default length may differ.
    git({QStringLiteral("rev-parse"), QStringLiteral("--short=8"), QStringLiteral("main")}, &mainHash);
    git({QStringLiteral("rev-parse"), QStringLiteral("--short=8"), QStringLiteral("other")}, &otherHash);
    TSLMergeColumnHeaderViewController *header = shelf->mergeHeaderViewController();
    EXPECT_EQ(header->titleLabel()->text(), QStringLiteral("Conflict during Merge"));
    EXPECT_EQ(header->text().plainSentence(),
              QStringLiteral("Merging branch other (%1) into branch main (%2)")
                  .arg(QString::fromUtf8(otherHash.trimmed()), QString::fromUtf8(mainHash.trimmed())));
    // Gives the window time to lay out and paint before the picture is taken and the labels are
    // measured.
    QTest::qWait(300);
    screenImageOfWindow(window).save(screenshotPath(QStringLiteral("merge-fluid-opened.png")));
    expectHeaderFitsTheShelf(shelf, "Fluid");

    // The other layouts move the columns; the header's texts stay whole in each.
    const auto restoreLayout = qScopeGuard([] {
        // The guard runs when the test leaves by a failed ASSERT as well as at its end, so a
        // layout picked in the loop below does not stay stored.
        PLUserDefaults::standardUserDefaults().removeObjectForKey(
            TSTextScopeViewController::TS3UpInitialDetailControllerKey);
    });
    // The first entry spells out the pair type so that the bare braces after it can be read as the
    // same type. Fluid comes last because the scrolling checks below need that layout back.
    for (const auto &[tag, name] : {std::pair<qint64, const char *>{0, "Blocks"}, {2, "Unified"}, {1, "Fluid again"}}) {
        // This call takes the layout tag itself, 0 to 2, and not the menu's tag with 200 added.
        scope->layoutSwitch().showDetailViewWithViewTag(tag);
        QTest::qWait(300);
        expectHeaderFitsTheShelf(shelf, name);
        screenImageOfWindow(window).save(screenshotPath(QStringLiteral("merge-shelf-%1.png").arg(tag)));
    }
    // Looked up again, because the container found at the start was left when the loop switched to
    // Blocks.
    fluid = qobject_cast<TS3UpFluidContainerViewController *>(scope->detailViewController());
    ASSERT_TRUE(fluid);

    // Scrolling one pane moves the others; the strips keep the regions joined.
    window->resize(window->width(), 300);
    QTest::qWait(200);
    // The window was made 300 high because the twelve lines are short and need a low pane to have
    // anything to scroll. A alone is moved by 40; the other two have to follow through the
    // layout's own coupling.
    fluid->textViewControllerA()->scrollView()->scrollToNewPoint(QPointF(0, 40));
    QCoreApplication::processEvents();
    const auto topOf = [&](TSText2UpTextViewController *pane, const QString &line) {
        VLTextView *view = pane->textView();
        const qsizetype at = view->string().indexOf(u'\n' + line + u'\n');
        return view->layoutManager()->lineFragmentRectForCharacterIndex(VLInteger(at + 1)).top()
            - pane->scrollView()->contentView()->boundsOrigin().y();
    };
    // "kilo" is the line right after the second conflict, so it sits level across the panes only
    // if they make up for any difference in height among the regions above it.
    EXPECT_NEAR(topOf(fluid->textViewControllerMerged(), QStringLiteral("kilo")),
                topOf(fluid->textViewControllerA(), QStringLiteral("kilo")), 0.5);
    EXPECT_NEAR(topOf(fluid->textViewControllerB(), QStringLiteral("kilo")),
                topOf(fluid->textViewControllerA(), QStringLiteral("kilo")), 0.5);
    screenImageOfWindow(window).save(screenshotPath(QStringLiteral("merge-fluid-scrolled.png")));
    documentWindow(document)->close();
    answerAlert(TSMergeDocument::DontResolveButton);
}

TEST_F(TSTextScopeMergetoolScreenTest, TheShelfAndTheBasePopoverNameTheCommitsThatChangedTheFile)
{
    // Set before the repository is made, so each branch gets a second commit that leaves the notes
    // alone. A shelf that showed the branch heads would then differ from one that shows the notes'
    // last changes.
    branchesMoveOn = true;
    TSTextScopeViewController *scope = nullptr;
    auto *unified = mergetoolInStoredLayout<TS3UpUnifiedContainerViewController>(2, scope);
    ASSERT_TRUE(unified) << shownInstead();
    TSDocument *document = firstDocument();
    QWidget *window = documentWindow(document);
    window->activateWindow();
    const QString base = revision({QStringLiteral("merge-base"), QStringLiteral("main"), QStringLiteral("other")});
    // main holds base, then "main", then "main later", and the stopped merge has made no commit,
    // so main~1 is the commit that changed the notes. The same holds for other~1.
    const QString changeA = revision({QStringLiteral("rev-parse"), QStringLiteral("main~1")});
    const QString changeB = revision({QStringLiteral("rev-parse"), QStringLiteral("other~1")});
    const auto shortOf = [&](const QString &commit) {
        return revision({QStringLiteral("rev-parse"), QStringLiteral("--short=8"), commit});
    };
    // A chip without a commit gives an empty string, which matches no hash git printed, so the
    // waits below simply go on until the history has arrived.
    const auto hashOf
        = [](TSLCommitHashView *chip) { return chip->commit() ? chip->commit()->commitHash() : QString(); };

    // Each side column shows the notes' last change on its side, which the git log of that side names.
    auto *content = qobject_cast<TSMergeDocumentViewController *>(document->windows().documentViewController());
    ASSERT_TRUE(content);
    TSLMergeShelfViewController *shelf = nullptr;
    // The two histories may arrive at different times, so the wait asks for both columns at once,
    // comparing full hashes.
    const bool columnsShown = spinUntil(
        [&] {
            shelf = qobject_cast<TSLMergeShelfViewController *>(
                content->mergeViewController()->mergeShelfViewController());
            return shelf && shelf->isViewLoaded() && shelf->view()->isVisible()
                && hashOf(shelf->historyItemAViewController()->hashView()) == changeA
                && hashOf(shelf->historyItemBViewController()->hashView()) == changeB;
        },
        20000);
    ASSERT_TRUE(columnsShown) << "A shows "
                              << (shelf ? hashOf(shelf->historyItemAViewController()->hashView()).toStdString()
                                        : "no shelf")
                              << ", git says " << changeA.toStdString();
    // Filled in after the shelf is known to exist, since the rows dereference it. The messages
    // "main" and "other" are those of the commits that changed the notes; the branch heads would
    // read "main later" and "other later".
    const struct
    {
        TSLHistoryItemViewController *column;
        QString commit;
        const char *message;
    } columns[] = {{shelf->historyItemAViewController(), changeA, "main"},
                   {shelf->historyItemBViewController(), changeB, "other"}};
    for (const auto &column : columns) {
        SCOPED_TRACE(column.message);
        EXPECT_TRUE(column.column->hashView()->isVisible());
        EXPECT_EQ(column.column->hashView()->presentedTitle(), shortOf(column.commit));
        EXPECT_EQ(column.column->messageLabel()->text(), QString::fromUtf8(column.message));
        // The commits name no author on the command line, so this name has to match the one git
        // gets from its settings.
        EXPECT_EQ(column.column->authorLabel()->text(), QStringLiteral("Test"));
    }
    EXPECT_FALSE(shelf->mergeHeaderViewController()->baseStackView()->isVisible()) << "the merge-base row stays hidden";
    QTest::qWait(300);
    screenImageOfWindow(window).save(screenshotPath(QStringLiteral("merge-shelf-last-changes.png")));

    // The base popover of each side: the merge base's commit on the left, the
    // side's last change on the right. A's opens from the merged pane's
    // context menu on the screen, B's from its command.
    scope->dataController().changeSelectionController().setSelectionIndex(
        scope->dataController().changeSelectionController().arrangedObjects().indexOf(
            QVariant::fromValue(conflict(ShownMerge{scope, unified}, 1))));
    // Finds the first conflict in the merged pane without knowing what is shown for it: it starts
    // right after the line "alpha". With the text "\nalpha\n...", the match is at 1, and adding
    // the six characters of "alpha\n" gives 7, the start of the next line.
    const auto fromMergedPanesMenu = [&] {
        VLTextView *merged = unified->textViewControllerMerged()->textView();
        const qsizetype conflictLine = merged->string().indexOf(QStringLiteral("alpha\n")) + 6;
        const QRectF line = merged->layoutManager()->lineFragmentRectForCharacterIndex(VLInteger(conflictLine));
        // Taking off the visible part's corner turns the text position into one in the widget,
        // which mapTo then turns into one in the window, as xdotool expects. The 20 pixels only
        // shift the point sideways within the line.
        const QPoint at
            = merged->mapTo(window, (line.center() - merged->visibleRect().topLeft()).toPoint() + QPoint(20, 0));
        // The menu runs its own event loop: it is answered from inside it, as a user picks an item.
        bool offered = false;
        // Fires every 50 ms, also inside the menu's event loop, and does nothing until a menu is
        // up. It has to be started before the click that opens the menu.
        QTimer answer;
        answer.setInterval(50);
        QObject::connect(&answer, &QTimer::timeout, [&] {
            auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
            if (!menu)
                return;
            // Stopped before the menu is answered, so one menu is answered once. The wait after
            // the click also takes the stopped timer as the sign that a menu appeared.
            answer.stop();
            for (QAction *item : menu->actions()) {
                if (item->text() == QStringLiteral("Show Base to A Comparison")) {
                    offered = true;
                    menu->setActiveAction(item);
                }
            }
            // Return triggers the item just made active. If the item is missing, Escape closes the
            // menu all the same, so its event loop ends and the test fails on the flag instead of
            // hanging.
            QTest::keyClick(menu, offered ? Qt::Key_Return : Qt::Key_Escape);
        });
        answer.start();
        ASSERT_EQ(QProcess::execute(QStringLiteral("xdotool"),
                                    {QStringLiteral("mousemove"), QStringLiteral("--window"),
                                     QString::number(window->winId()), QString::number(at.x()), QString::number(at.y()),
                                     QStringLiteral("click"), QStringLiteral("3")}),
                  0);
        // The timer's function holds references to the locals of this function, so the function
        // waits here for it to have run before it returns.
        ASSERT_TRUE(spinUntil([&] { return !answer.isActive(); })) << "no context menu over the merged pane's conflict";
        EXPECT_TRUE(offered) << "the merged pane's menu has no base comparison";
    };
    // One row for each side. The way to open the popover is stored as a function because the two
    // differ: A goes through the menu on the screen and B through the command.
    const struct
    {
        const char *name;
        std::function<void()> open;
        QString commit;
        QString label;
        QString sideLine;
    } sides[]
        = {{"A", fromMergedPanesMenu, changeA, QStringLiteral("On branch **main**"), QStringLiteral("bravo main\n")},
           {"B", [&] { scope->baseComparison().toggleBaseB(); }, changeB, QStringLiteral("On branch **other**"),
            QStringLiteral("bravo other\n")}};
    for (const auto &side : sides) {
        SCOPED_TRACE(side.name);
        side.open();
        TSLMiniTextComparisonViewController *popover = nullptr;
        // Being visible is not enough: the history fills the header chips and the resources give
        // the snippet files, and the checks below read both.
        ASSERT_TRUE(spinUntil([&] {
            popover = scope->baseComparison().popover();
            return popover && popover->isVisible() && popover->hasHistory() && popover->stringBResource();
        })) << "no popover with the merge's history";
        // The newlines around "bravo" make it a whole line, so the base's own text is needed;
        // "bravo main" and "bravo other" do not match.
        EXPECT_TRUE(popover->stringA().contains(QStringLiteral("\nbravo\n"))) << popover->stringA().toStdString();
        EXPECT_TRUE(popover->stringB().contains(side.sideLine)) << popover->stringB().toStdString();
        TSLCommitHashView *left = popover->leftHeaderHashView();
        TSLCommitHashView *right = popover->rightHeaderHashView();
        EXPECT_EQ(hashOf(left), base);
        EXPECT_EQ(left->presentedTitle(), shortOf(base));
        EXPECT_EQ(hashOf(right), side.commit);
        EXPECT_EQ(right->presentedTitle(), shortOf(side.commit));
        EXPECT_TRUE(left->isVisible());
        EXPECT_TRUE(right->isVisible());
        EXPECT_EQ(popover->rightHeaderLabel()->text(), side.label);
        QTest::qWait(300);
        screenImageOfWindow(window).save(
            screenshotPath(QStringLiteral("merge-base-popover-%1.png").arg(QString::fromUtf8(side.name))));
        // The paths are copied while the popover is open, because the resources are reached
        // through it and it is gone when the files are looked for.
        const QStringList snippets{popover->stringAResource()->dataURL().toLocalFile(),
                                   popover->stringBResource()->dataURL().toLocalFile()};
        // Used to close the popover in both rounds, also the one opened for B: with a popover
        // showing, this command is expected to leave none.
        scope->baseComparison().toggleBaseA();
        ASSERT_TRUE(spinUntil([&] { return !scope->baseComparison().popover(); })) << "the popover stays";
        for (const QString &snippet : snippets)
            EXPECT_FALSE(QFile::exists(snippet)) << snippet.toStdString() << " outlives the popover";
    }
    documentWindow(document)->close();
    answerAlert(TSMergeDocument::DontResolveButton);
}

// Each other Git operation git stops on a conflict, resolved through git
// mergetool: the shelf names it with the commits and branches git reports.
TEST_F(TSTextScopeMergetoolScreenTest, EachGitOperationStoppedOnAConflictIsNamedInTheShelfAsGitReportsIt)
{
    // Resolves any name git knows at the moment of the call, including the heads git keeps just
    // while an operation is stopped, such as CHERRY_PICK_HEAD.
    const auto shortHash = [&](const char *name) {
        return revision({QStringLiteral("rev-parse"), QStringLiteral("--short=8"), QString::fromLatin1(name)});
    };
    const auto run = [&](const QStringList &arguments) { return git(arguments); };
    // Each row holds the commands that make git stop on the notes and the words the shelf must
    // then show. The sentence is a function and not a string because its hashes do not exist until
    // the repository is made and the operation has stopped.
    const struct
    {
        const char *operation;
        std::function<void()> stop;
        QString title;
        std::function<QString()> sentence;
    } rows[] = {
        {"cherry-pick",
         [&] {
             EXPECT_NE(run({QStringLiteral("cherry-pick"), QStringLiteral("other")}), 0);
         },
         QStringLiteral("Conflict during Cherry-Pick"),
         [&] {
             return QStringLiteral("Cherry-picking commit %1 onto branch main (%2)")
                 .arg(shortHash("CHERRY_PICK_HEAD"), shortHash("HEAD"));
         }},
        {"rebase",
         [&] {
             // Rebasing works on the checked-out branch, so "other" has to be checked out first;
             // its commit is then replayed onto main and meets the same two lines.
             ASSERT_EQ(run({QStringLiteral("checkout"), QStringLiteral("-q"), QStringLiteral("other")}), 0);
             EXPECT_NE(run({QStringLiteral("rebase"), QStringLiteral("main")}), 0);
         },
         QStringLiteral("Conflict during Rebase"),
         [] { return QStringLiteral("Rebasing branch other onto branch main"); }},
        {"revert",
         [&] {
             writeFile(notes(), lines("bravo again", "foxtrot", "juliet again") + sharedTail);
             ASSERT_EQ(
                 run({QStringLiteral("commit"), QStringLiteral("-q"), QStringLiteral("-am"), QStringLiteral("again")}),
                 0);
             // Keeps git from opening an editor for the message of the revert.
             EXPECT_NE(run({QStringLiteral("revert"), QStringLiteral("--no-edit"), QStringLiteral("main~1")}), 0);
         },
         QStringLiteral("Conflict during Revert"),
         [&] {
             return QStringLiteral("Reverting commit %1 on branch main (%2)")
                 .arg(shortHash("REVERT_HEAD"), shortHash("HEAD"));
         }},
        {"apply",
         [&] {
             // In this row main has a single commit after the base, so main~1 is the base and the
             // patch holds the changes of "other" to the notes.
             QByteArray patch;
             git({QStringLiteral("diff"), QStringLiteral("main~1"), QStringLiteral("other"), QStringLiteral("--"),
                  QStringLiteral("notes.txt")},
                 &patch);
             // Written beside the repository and not inside it, so it does not show up there as an
             // untracked file.
             const QString patchFile = QDir(folder.path()).filePath(QStringLiteral("change.patch"));
             writeFile(patchFile, patch);
             // With --3way git falls back to a three-way merge when the patch does not fit,
             // leaving conflict markers and an unmerged entry for mergetool to find. A plain apply
             // would refuse the patch and leave the file alone.
             EXPECT_NE(run({QStringLiteral("apply"), QStringLiteral("--3way"), patchFile}), 0);
         },
         QStringLiteral("Conflict during Apply"),
         [&] { return QStringLiteral("Merge conflict in branch main (%1)").arg(shortHash("HEAD")); }},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.operation);
        // Gives the row a repository of its own, so nothing from an operation that was stopped and
        // left unfinished reaches the next. The name also goes into the picture's file name.
        repositoryName = QString::fromLatin1(row.operation);
        makeConflictingBranches();
        row.stop();
        QByteArray unmerged;
        git({QStringLiteral("diff"), QStringLiteral("--name-only"), QStringLiteral("--diff-filter=U")}, &unmerged);
        ASSERT_EQ(unmerged, "notes.txt\n") << "git did not stop on the notes";
        // Asked for while the operation is still stopped and before the tool runs, as the heads it
        // reads exist only during that time.
        const QString sentence = row.sentence();

        startMergetool();
        TSDocument *document = nullptr;
        TSLMergeShelfViewController *shelf = nullptr;
        // The shelf may first show an unfinished or more general text, so the wait compares the
        // whole sentence and looks the document and shelf up anew on each pass.
        const bool named = spinUntil(
            [&] {
                document = firstDocument();
                auto *content = document
                    ? qobject_cast<TSMergeDocumentViewController *>(document->windows().documentViewController())
                    : nullptr;
                shelf = content ? qobject_cast<TSLMergeShelfViewController *>(
                            content->mergeViewController()->mergeShelfViewController())
                                : nullptr;
                return shelf && shelf->isViewLoaded() && shelf->view()->isVisible()
                    && shelf->mergeHeaderViewController()->text().plainSentence() == sentence;
            },
            30000);
        ASSERT_TRUE(named) << "git says \"" << sentence.toStdString() << "\", the shelf \""
                           << (shelf ? shelf->mergeHeaderViewController()->text().plainSentence().toStdString()
                                     : "(none)")
                           << "\"\n"
                           << process.readAllStandardOutput().constData();
        EXPECT_EQ(shelf->mergeHeaderViewController()->titleLabel()->text(), row.title);
        QTest::qWait(200);
        screenImageOfWindow(documentWindow(document))
            .save(screenshotPath(QStringLiteral("merge-shelf-%1.png").arg(repositoryName)));

        // Closing leaves the notes unresolved for git, whether or not the window asks first.
        documentWindow(document)->close();
        // Waits for whichever comes first, the question or the end of git, because a merge without
        // a choice made may close unasked. The result is not checked here, since the wait for git
        // below fails if neither happened.
        spinUntil([&] { return process.state() == QProcess::NotRunning || QApplication::activeModalWidget(); }, 30000);
        if (QApplication::activeModalWidget()) {
            ASSERT_TRUE(answerAlert(TSMergeDocument::DontResolveButton));
        }
        ASSERT_TRUE(spinUntil([&] { return process.state() == QProcess::NotRunning; }, 30000))
            << process.readAllStandardOutput().constData();
        EXPECT_NE(process.exitCode(), 0);
        // The next row takes the first open document as its own, so this row's has to be gone
        // before the loop goes on.
        ASSERT_TRUE(spinUntil([] { return TSDocumentController::sharedDocumentController().documents().isEmpty(); }));
    }
}

} // namespace
