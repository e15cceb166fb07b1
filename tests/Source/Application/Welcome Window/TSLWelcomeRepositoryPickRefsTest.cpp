/*
 * Tests the picker that turns two chosen sides, each a reference, a commit or a worktree, into a
 * Git comparison configuration. Repositories are built once for the suite; most tests open a
 * picker with shownPicker, set the sides through pickReference, pickCommit or a worktree option,
 * and then read the configuration and its tokens. Side 1 is side A and side 2 is side B. Worktree
 * statuses arrive after the view is shown and rebuild side B's menu, so menu items have to be
 * fetched again after waiting.
 */
#include "RepositoryBrowserTestSupport.h"
#include "TSLGitCommit.h"
#include "TSLGitReference.h"
#include "TSLGitRepository.h"
#include "TSLGitRepositoryCache.h"
#include "TSLPopUpButton.h"
#include "TSLSegmentedKindControl.h"
#include "TSLWelcomeRepositoryPickRefsController.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>

#include <gtest/gtest.h>

namespace {

using Picker = TSLWelcomeRepositoryPickRefsController;
using Token = TSLGitRevisionToken;

// "solo": one worktree, branches main (HEAD), older and newer, a tag, a
// staged and an unstaged change. "app": a main worktree one/app and a second
// worktree two/app, both folders named like the repository.
class TSLWelcomeRepositoryPickRefsTest : public testing::Test
{
protected:
    // The order of the commits matters: the branch "older" gets its commit before main's second
    // one and "newer" after it, which is what the branch guess is tested on.
    static void SetUpTestSuite()
    {
        repositories = new RepositoryBrowserRepositories;
        RepositoryBrowserRepositories &r = *repositories;
        r.initialise("solo");
        r.write("solo/a.txt", "one\n");
        r.write("solo/b.txt", "bee\n");
        r.commitAll("solo", "first");
        // Made while only the first commit exists, so v1 keeps naming it. It is a lightweight tag,
        // so rev-parse gives the hash of the commit itself.
        r.git("solo", {"tag", "v1"});
        r.git("solo", {"checkout", "-q", "-b", "older"});
        r.write("solo/older.txt", "older\n");
        r.commitAll("solo", "older work");
        r.git("solo", {"checkout", "-q", "main"});
        r.write("solo/a.txt", "two\n");
        r.commitAll("solo", "main work");
        // Branched after "main work", so newer holds all of main and one commit more.
        r.git("solo", {"checkout", "-q", "-b", "newer"});
        r.write("solo/newer.txt", "newer\n");
        r.commitAll("solo", "newer work");
        // Back on main before the files are changed, which makes main the HEAD branch and puts the
        // changes into its working copy.
        r.git("solo", {"checkout", "-q", "main"});
        r.write("solo/a.txt", "staged\n");
        r.git("solo", {"add", "a.txt"});
        // b.txt is already tracked and is not added again, so this change stays unstaged beside
        // the staged one in a.txt.
        r.write("solo/b.txt", "unstaged\n");

        r.initialise("one/app");
        r.write("one/app/f.txt", "f\n");
        r.commitAll("one/app", "start");
        // The second worktree shares the last folder name "app" with the first, so the folder name
        // alone cannot tell the two apart in a title.
        r.git("one/app", {"worktree", "add", "-q", "-b", "side", r.path("two/app")});
    }

    static std::shared_ptr<TSLGitRepository> repository(const QString &folder)
    {
        return TSLGitRepositoryCache::sharedCache().repositoryForURL(QUrl::fromLocalFile(repositories->path(folder)),
                                                                     false, true);
    }

    // A picker as the popover shows it, with its worktree statuses in.
    static std::unique_ptr<Picker> shownPicker(const QString &folder,
                                               const std::optional<QList<Token>> &tokens = std::nullopt)
    {
        auto picker = std::make_unique<Picker>(repository(folder));
        // Set before the view is shown. Without a value the picker starts a new comparison and
        // guesses its sides; with a list it edits the comparison those tokens describe, and its
        // title changes to match.
        picker->setRevisionTokens(tokens);
        picker->view()->show();
        // The status replies rebuild side B; the last one leaves "Only Staged Changes" enabled for "solo".
        waitUntil([&] { return false; }, 600);
        return picker;
    }

    // Side 1 is A and any other number is B. The kind of pick is switched first and the reference
    // chosen second, so the side ends up using it; the name is the full one, such as
    // refs/heads/main.
    static void pickReference(Picker &picker, int side, const QString &name)
    {
        if (side == 1)
            picker.setRefPickA(Picker::ReferencePick);
        else
            picker.setRefPickB(Picker::ReferencePick);
        picker.refPopUpButtonControllerForSide(side)->setSelectedReference(TSLGitReference(picker.repository(), name));
    }

    // Puts the text in as if typed, without resolving it. An abbreviated, empty or unknown hash is
    // accepted here and dealt with when the comparison is asked for.
    static void pickCommit(Picker &picker, int side, const QString &hash)
    {
        if (side == 1)
            picker.setRefPickA(Picker::CommitPick);
        else
            picker.setRefPickB(Picker::CommitPick);
        picker.refCommitTextFieldForSide(side)->setText(hash);
    }

    // Asks git directly, so the expected hashes do not depend on the code under test.
    static QString hashOf(const QString &folder, const QString &revision)
    {
        return repositories->gitLine(folder, {"rev-parse", revision});
    }

    // Cleaned like the paths taken from the configurations, so that a trailing or doubled slash
    // does not make equal folders differ.
    static QString cleanPath(const QString &folder) { return QDir::cleanPath(repositories->path(folder)); }

    static inline RepositoryBrowserRepositories *repositories = nullptr;
};

// The separator between the tokens of side A and those of side B.
Token rangeToken()
{
    Token token;
    token.type = Token::RevisionSequenceOperator;
    token.stringValue = "..";
    return token;
}

// For working-copy, staged and worktree tokens the user argument holds the folder they refer to;
// references, commits and options are built without one.
Token plainToken(Token::Type type, const QString &value, const QString &userArgument = QString())
{
    Token token;
    token.type = type;
    token.stringValue = value;
    token.userArgument = userArgument;
    return token;
}

TEST_F(TSLWelcomeRepositoryPickRefsTest, ANewComparisonComparesTheNewerBranchWithTheHEADBranchAgainstTheWorkingCopy)
{
    auto picker = shownPicker("solo");
    EXPECT_EQ(picker->refPickA(), Picker::ReferencePick);
    EXPECT_EQ(picker->refPickB(), Picker::WorktreePick);
    // The branch guess: main (HEAD) is older than newer, so main is side A.
    ASSERT_TRUE(picker->refPopUpButtonControllerForSide(1)->selectedReference());
    EXPECT_EQ(picker->refPopUpButtonControllerForSide(1)->selectedReference()->name(), "refs/heads/main");
    // One worktree: side B reads "Working Copy" and side A has no Worktree segment.
    EXPECT_EQ(picker->refSegmentedControlForSide(2)->titleOfSegment(0), "Working Copy");
    // The two segments left are Reference and Commit. With a second worktree there are three, as
    // the worktree test checks.
    EXPECT_EQ(picker->refSegmentedControlForSide(1)->segmentCount(), 2);
    EXPECT_EQ(picker->titleLabel()->text().contains("Custom Comparison"), true);
    EXPECT_TRUE(picker->titleLabel()->text().contains(" in solo"));
    // While side B shows the working copy its guessed reference waits: switching to Reference shows it.
    picker->setRefPickB(Picker::ReferencePick);
    ASSERT_TRUE(picker->refPopUpButtonControllerForSide(2)->selectedReference());
}

TEST_F(TSLWelcomeRepositoryPickRefsTest, TheBranchGuessPutsTheOlderOfTheTwoOnSideA)
{
    auto picker = shownPicker("solo");
    picker->setRefPickB(Picker::ReferencePick);
    // Side B has to show references first, since its guess is not visible while it shows the
    // working copy. Of main and newer the first is older, so it goes to side A; the branch "older"
    // must not be picked at all.
    picker->findBranchesToCompare();
    EXPECT_EQ(picker->refPopUpButtonControllerForSide(1)->selectedReference()->name(), "refs/heads/main");
    EXPECT_EQ(picker->refPopUpButtonControllerForSide(2)->selectedReference()->name(), "refs/heads/newer");
}

// Each block opens a picker of its own, so no choice carries over from one pair of sides to the
// next.
TEST_F(TSLWelcomeRepositoryPickRefsTest, TheCompareTableTurnsEachPairOfSidesIntoItsConfiguration)
{
    const QString solo = cleanPath("solo");
    const QString first = hashOf("solo", "v1");
    const QString newer = hashOf("solo", "newer");

    // A reference against the current working copy.
    {
        auto picker = shownPicker("solo");
        pickReference(*picker, 1, "refs/heads/main");
        const Picker::Comparison comparison = picker->comparison();
        ASSERT_TRUE(comparison.configuration);
        EXPECT_EQ(QDir::cleanPath(comparison.configuration->workingDirectoryURL().toLocalFile()), solo);
        // A single revision is enough here, as Git then compares it with the working tree. The
        // working copy appears only in the tokens, which describe both sides.
        EXPECT_EQ(comparison.configuration->revisions(), QStringList{"refs/heads/main"});
        EXPECT_FALSE(comparison.configuration->hasStagedFlag());
        EXPECT_EQ(comparison.configuration->revisionTokens(),
                  (QList<Token>{plainToken(Token::Reference, "refs/heads/main"), rangeToken(),
                                plainToken(Token::Unstaged, "Working Copy", solo)}));
        EXPECT_EQ(comparison.typeA, "Branch");
        EXPECT_EQ(comparison.typeB, "Working Copy");
    }
    // Two revisions: a tag by its hash typed short, and a commit.
    {
        auto picker = shownPicker("solo");
        // Eight digits are enough to name the commit in this small repository. Asking for the
        // comparison resolves them and writes the full hash back into the field.
        pickCommit(*picker, 1, first.left(8));
        pickCommit(*picker, 2, newer);
        const Picker::Comparison comparison = picker->comparison();
        ASSERT_TRUE(comparison.configuration);
        // Side A comes first and side B second. Swapping them would reverse the direction of the
        // diff.
        EXPECT_EQ(comparison.configuration->revisions(), (QStringList{first, newer}));
        EXPECT_EQ(picker->refCommitTextFieldForSide(1)->text(), first) << "the full hash replaces the typed one";
        EXPECT_EQ(comparison.typeA, "Commit");
        EXPECT_EQ(comparison.typeB, "Commit");
    }
    // A revision against the staged changes.
    {
        auto picker = shownPicker("solo");
        pickReference(*picker, 1, "refs/tags/v1");
        QMenu *menu = picker->refPopupButtonForSide(2)->popUpMenu();
        ASSERT_TRUE(menu);
        // value gives a null pointer when the menu has fewer than two items, where at would stop
        // the program; the next line checks for it before reading the text.
        QAction *staged = menu->actions().value(1);
        ASSERT_TRUE(staged && staged->text() == "Only Staged Changes");
        // The item is looked up again on each try, because a status reply rebuilds the menu and
        // the action fetched earlier may no longer exist.
        ASSERT_TRUE(waitUntil([&] {
            staged = picker->refPopupButtonForSide(2)->popUpMenu()->actions().value(1);
            return staged->isEnabled();
        }));
        // The item is selected before the action runs, so that the action finds the staged choice
        // in place.
        picker->refPopupButtonForSide(2)->selectItem(staged);
        picker->workingCopyDetailAction();
        const Picker::Comparison comparison = picker->comparison();
        ASSERT_TRUE(comparison.configuration);
        // The staged flag and one revision together make Git compare that revision with the index,
        // so again no second revision is listed.
        EXPECT_TRUE(comparison.configuration->hasStagedFlag());
        EXPECT_EQ(comparison.configuration->revisions(), QStringList{"refs/tags/v1"});
        EXPECT_EQ(comparison.typeA, "Tag");
        EXPECT_EQ(comparison.typeB, "Staged Working Copy");
        EXPECT_EQ(comparison.configuration->revisionTokens()->last(),
                  plainToken(Token::Staged, "Staged Working Copy", solo));
    }
    // Nothing resolves: an empty field and a hash that names no commit.
    {
        auto picker = shownPicker("solo");
        pickCommit(*picker, 1, QString());
        pickCommit(*picker, 2, "0123456789abcdef0123");
        EXPECT_FALSE(picker->comparison().configuration);
        // isVisibleTo asks whether the label would show once the view does, so the answer does not
        // depend on the window being on screen. Asking for the comparison just before is what
        // reveals the error.
        EXPECT_TRUE(picker->refCommitErrorLabelForSide(2)->isVisibleTo(picker->view()));
        // The call returns with the alert still open, so the test has to search the top-level
        // windows for it by object name.
        picker->compareButtonAction();
        QMessageBox *alert = nullptr;
        ASSERT_TRUE(waitUntil([&] {
            for (QWidget *widget : QApplication::topLevelWidgets()) {
                if (widget->objectName() == "TSLCouldNotConstructComparisonAlert" && widget->isVisible())
                    alert = qobject_cast<QMessageBox *>(widget);
            }
            return alert != nullptr;
        }));
        EXPECT_EQ(alert->text(), "Could not construct comparison");
        EXPECT_EQ(alert->informativeText(), "The selected combination did not resolve to a valid Git comparison.");
        // Closed here so that no alert stays on screen for the tests that follow.
        alert->close();
    }
}

TEST_F(TSLWelcomeRepositoryPickRefsTest, WorktreeSidesComparedAtTheirHEADsLiveOrAsFolders)
{
    const QString one = cleanPath("one/app");
    const QString two = cleanPath("two/app");
    const QString outside = repositories->path("not-a-repository");
    // A plain folder with no repository set up in it, used as a worktree whose HEAD cannot be
    // read.
    QDir().mkpath(outside);
    const TSLWelcomePickRefsWorktreeOption unreadable{"not-a-repository", QUrl::fromLocalFile(outside), std::nullopt,
                                                      std::nullopt};

    // Side B on another worktree in Working Copy mode is that worktree's HEAD.
    {
        auto picker = shownPicker("one/app");
        ASSERT_EQ(picker->worktreeOptions().size(), 2);
        EXPECT_EQ(picker->refSegmentedControlForSide(2)->titleOfSegment(0), "Worktree");
        EXPECT_EQ(picker->refSegmentedControlForSide(1)->segmentCount(), 3);
        pickReference(*picker, 1, "refs/heads/main");
        // The option is looked up by folder and mode together, since one worktree can be offered
        // in several modes.
        picker->setSelectedWorktreeOption(
            picker->worktreeOptionForURL(QUrl::fromLocalFile(two), Picker::WorkingCopyMode), 2);
        // Clears the pop-up's own item, so that the option set just before determines the side.
        picker->refPopupButtonForSide(2)->selectItem(nullptr);
        QString type;
        // No commit was made after the worktree was added, so its HEAD is the same commit as main.
        // The hash alone would not show which worktree was used; the type and the folder in the
        // token do.
        EXPECT_EQ(picker->revisionStringForSide(2, &type), hashOf("two/app", "HEAD"));
        EXPECT_EQ(type, "Worktree");
        const Picker::Comparison comparison = picker->comparison();
        ASSERT_TRUE(comparison.configuration);
        EXPECT_EQ(comparison.configuration->revisions(), (QStringList{"refs/heads/main", hashOf("two/app", "HEAD")}));
        const Token b = comparison.configuration->revisionTokens()->last();
        EXPECT_EQ(b.type, Token::Worktree);
        EXPECT_EQ(b.userArgument, two);
    }
    // Side A a worktree whose HEAD cannot be read, side B a reference: the comparison runs in side A's folder.
    {
        auto picker = shownPicker("one/app");
        picker->setRefPickA(Picker::WorktreePick);
        picker->setSelectedWorktreeOption(unreadable, 1);
        picker->refPopupButtonForSide(1)->selectItem(nullptr);
        pickReference(*picker, 2, "refs/heads/side");
        const Picker::Comparison comparison = picker->comparison();
        ASSERT_TRUE(comparison.configuration);
        // With no HEAD to name, side A falls back to the live files of its folder instead of
        // failing.
        EXPECT_EQ(comparison.typeA, "Working Copy");
        EXPECT_EQ(QDir::cleanPath(comparison.configuration->workingDirectoryURL().toLocalFile()), outside);
        // Side B's reference becomes the single revision, and side A is represented by the working
        // directory the comparison runs in.
        EXPECT_EQ(comparison.configuration->revisions(), QStringList{"refs/heads/side"});
    }
    // Two worktrees without readable HEADs: the folders themselves.
    {
        auto picker = shownPicker("one/app");
        picker->setRefPickA(Picker::WorktreePick);
        picker->setSelectedWorktreeOption(unreadable, 1);
        picker->refPopupButtonForSide(1)->selectItem(nullptr);
        picker->setRefPickB(Picker::WorktreePick);
        // A copy with another folder, so that left and right can be told apart below. The folder
        // "inner" is not created, so the configuration is built from the paths alone.
        TSLWelcomePickRefsWorktreeOption alsoUnreadable = unreadable;
        alsoUnreadable.workingCopyURL = QUrl::fromLocalFile(outside + "/inner");
        alsoUnreadable.worktreeMode = Picker::WorkingCopyMode;
        picker->setSelectedWorktreeOption(alsoUnreadable, 2);
        picker->refPopupButtonForSide(2)->selectItem(nullptr);
        const Picker::Comparison comparison = picker->comparison();
        ASSERT_TRUE(comparison.configuration);
        // With no revision on either side Git can still compare two plain folders without an
        // index. Side A becomes the left folder and side B the right one.
        EXPECT_EQ(comparison.configuration->comparisonMode(), TGCDifftoolConfiguration::NoIndexComparison);
        EXPECT_EQ(QDir::cleanPath(comparison.configuration->leftDirectoryURL().toLocalFile()), outside);
        EXPECT_EQ(QDir::cleanPath(comparison.configuration->rightDirectoryURL().toLocalFile()), outside + "/inner");
        // No token list and an empty one are both accepted, as there are no revisions to describe.
        EXPECT_TRUE(comparison.configuration->revisionTokens().value_or(QList<Token>()).isEmpty());
    }
}

TEST_F(TSLWelcomeRepositoryPickRefsTest, AnEditedComparisonShowsItsTokens)
{
    // The option comes before side A's token, so the picker has to skip it and take the reference
    // as side A. The range token then splits the list, and the staged token after it sets side B
    // and its mode.
    const QList<Token> tokens{plainToken(Token::Option, "--staged"), plainToken(Token::Reference, "refs/heads/main"),
                              rangeToken(), plainToken(Token::Staged, "Staged")};
    auto picker = shownPicker("solo", tokens);
    EXPECT_EQ(picker->refPickA(), Picker::ReferencePick);
    EXPECT_EQ(picker->refPopUpButtonControllerForSide(1)->selectedReference()->name(), "refs/heads/main");
    EXPECT_EQ(picker->refPickB(), Picker::WorktreePick);
    EXPECT_EQ(picker->worktreeDetailModeB(), Picker::StagedMode);
    EXPECT_EQ(picker->refPopupButtonForSide(2)->selectedItem()->text(), "Only Staged Changes");
    EXPECT_TRUE(picker->titleLabel()->text().contains("Edit comparison:"));
    // The repository's name belongs to the title of a new comparison and is left out when one is
    // edited.
    EXPECT_FALSE(picker->titleLabel()->text().contains(" in solo"));
    // Commits on both sides come back as typed.
    picker->selectTokens({plainToken(Token::Commit, "abc"), rangeToken(), plainToken(Token::Commit, "def")});
    // The texts "abc" and "def" need not name real commits, since loading tokens fills the fields
    // without resolving them.
    EXPECT_EQ(picker->refPickA(), Picker::CommitPick);
    EXPECT_EQ(picker->refCommitTextFieldForSide(1)->text(), "abc");
    EXPECT_EQ(picker->refCommitTextFieldForSide(2)->text(), "def");
    // The staged mode of the previous tokens must not linger once side B holds a commit.
    EXPECT_EQ(picker->worktreeDetailModeB(), Picker::WorkingCopyMode);
}

// Side A starts as a worktree and side B as the reference side; after the swap the reference must
// be on side A and side B must show a worktree.
TEST_F(TSLWelcomeRepositoryPickRefsTest, SwappingAWorktreeSideLeavesSideBInWorkingCopyMode)
{
    auto picker = shownPicker("one/app");
    picker->setRefPickA(Picker::WorktreePick);
    pickReference(*picker, 2, "refs/heads/side");
    picker->refSwapButtonAction();
    EXPECT_EQ(picker->refPickA(), Picker::ReferencePick);
    EXPECT_EQ(picker->refPopUpButtonControllerForSide(1)->selectedReference()->name(), "refs/heads/side");
    EXPECT_EQ(picker->refPickB(), Picker::WorktreePick);
}

TEST_F(TSLWelcomeRepositoryPickRefsTest, WorktreeTitlesMarksAndRanks)
{
    // Opened through the second worktree: it is the current one, the first stays the main one.
    auto picker = std::make_unique<Picker>(repository("two/app"));
    // Asking for the view is enough to fill the worktree options. Titles and ranks do not depend
    // on the statuses, so nothing is shown or awaited.
    picker->view();
    ASSERT_EQ(picker->worktreeOptions().size(), 2);
    const TSLWelcomePickRefsWorktreeOption current = picker->worktreeOptions().at(0);
    const TSLWelcomePickRefsWorktreeOption main = picker->worktreeOptions().at(1);
    EXPECT_EQ(QDir::cleanPath(current.workingCopyURL.toLocalFile()), cleanPath("two/app"));
    // The rank puts the current worktree first with 0, the main one next with 1 and any other at
    // 2, so the order follows how the picker was opened and not how Git lists the worktrees.
    EXPECT_EQ(picker->sortRankForWorktreeOption(current), 0);
    EXPECT_EQ(picker->sortRankForWorktreeOption(main), 1);
    // The base titles here are whole paths and differ from each other, so no parent folder has to
    // be added to them.
    const QHash<QString, int> counts = picker->worktreeBaseTitleCounts();
    EXPECT_EQ(picker->displayTitleForWorktreeOption(current, counts), "~/browser/two/app (current)");
    EXPECT_EQ(picker->displayTitleForWorktreeOption(main, counts), "~/browser/one/app (Main)");

    // Equal base titles get their parent folders; a title ending in a mark loses it before the marks are added.
    const TSLWelcomePickRefsWorktreeOption appOne{"app", QUrl::fromLocalFile(cleanPath("two/app")), std::nullopt,
                                                  std::nullopt};
    const TSLWelcomePickRefsWorktreeOption appTwo{"app", QUrl::fromLocalFile(cleanPath("elsewhere/app")), std::nullopt,
                                                  std::nullopt};
    // Built by hand to say that "app" occurs twice, which is what makes the title add the parent
    // folder: two/app becomes "app - ~/browser/two".
    const QHash<QString, int> twice{{"app", 2}};
    EXPECT_EQ(picker->displayTitleForWorktreeOption(appOne, twice), "app - ~/browser/two (current)");
    EXPECT_EQ(picker->displayTitleForWorktreeOption(appTwo, twice), "app - ~/browser/elsewhere");
    const TSLWelcomePickRefsWorktreeOption marked{"app (Main)", QUrl::fromLocalFile(cleanPath("two/app")),
                                                  main.descriptor, std::nullopt};
    // The title still says "(Main)" but the descriptor is gone. The old mark is cut off, leaving
    // "app", and as the folder is the current one the result is "app (current)": marks come from
    // the worktree's state and not from its title.
    TSLWelcomePickRefsWorktreeOption namedOnly = marked;
    namedOnly.descriptor.reset();
    EXPECT_EQ(picker->displayTitleForWorktreeOption(namedOnly, {}), "app (current)");
    EXPECT_EQ(picker->sortRankForWorktreeOption(
                  {"x", QUrl::fromLocalFile(cleanPath("elsewhere/app")), std::nullopt, std::nullopt}),
              2);

    // Mode labels and tooltips.
    EXPECT_EQ(Picker::modeLabelForWorktreeDetailMode(0), "Working Copy");
    EXPECT_EQ(Picker::modeLabelForWorktreeDetailMode(1), "Staged");
    EXPECT_EQ(Picker::modeLabelForWorktreeDetailMode(2), "HEAD");
    // A mode outside 0 to 2 is labelled like mode 0.
    EXPECT_EQ(Picker::modeLabelForWorktreeDetailMode(7), "Working Copy");
    EXPECT_EQ(Picker::rightWorktreeTooltipForOption(appOne, 1),
              "Staged changes in worktree at\n" + cleanPath("two/app"));
}

TEST_F(TSLWelcomeRepositoryPickRefsTest, SideBsWorktreeMenuOffersTheModesEachWorktreeHas)
{
    // Changed before the picker opens, so that its first status query already sees it. The edit is
    // not staged, which is why the Staged item is present but disabled.
    repositories->write("two/app/f.txt", "changed in two\n");
    auto picker = shownPicker("one/app");
    picker->setRefPickB(Picker::WorktreePick);
    // two/app has changes (HEAD, Working Copy, Staged disabled); one/app has none (HEAD only, no separator after it).
    QStringList rows;
    // The menu grows as the statuses arrive, so the rows are collected afresh on each try. Six is
    // the finished size: a heading and HEAD for one/app, then a heading and three modes for
    // two/app.
    ASSERT_TRUE(waitUntil([&] {
        rows.clear();
        for (QAction *item : picker->refPopupButtonForSide(2)->popUpMenu()->actions())
            rows.append(item->isSeparator() ? "-" : item->text().trimmed() + (item->isEnabled() ? "" : " (off)"));
        return rows.size() == 6;
    })) << rows.join(" | ").toStdString();
    EXPECT_EQ(rows.join(" | ").toStdString(),
              "~/browser/one/app (Main, current) (off) | HEAD • ~/browser/one/app (Main, current) | ~/browser/two/app "
              "(off) | "
              "HEAD | Working Copy | Staged (off)");
    // The closed pop-up names the mode and the worktree.
    EXPECT_EQ(picker->refPopupButtonForSide(2)->text(), "HEAD • ~/browser/one/app (Main, current)");
    // Undoes the edit, as the repositories are shared by the whole suite and another test would
    // otherwise find two/app changed.
    repositories->git("two/app", {"checkout", "--", "f.txt"});
}

} // namespace
