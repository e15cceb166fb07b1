// The merge shelf and its column header: the header's texts for every Git
// operation (from values, and from repositories git stopped on a conflict,
// read against git itself), and the shelf's show and hide.
#include "TGIGitFixture.h"
#include "TSFileArrayController.h"
#include "TSLCommitHashView.h"
#include "TSLGitCommit.h"
#include "TSLGitMergeInformation.h"
#include "TSLHistoryItemViewController.h"
#include "TSLMergeColumnHeaderViewController.h"
#include "TSLMergeShelfViewController.h"
#include "TSSymbolConfiguration.h"
#include "TSThemeColors.h"

#include <QFontMetrics>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QLayout>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QVariantAnimation>

#include <gtest/gtest.h>

namespace {

using HeaderText = TSLMergeColumnHeaderText;
using HeaderSide = TSLMergeColumnHeaderText::Side;
using HeaderStyle = TSLMergeColumnHeaderText::Style;

// One operation with its two sides and the texts expected for them. A side is a commit hash
// followed by a branch name: an empty name stands for a commit without a branch, and both empty
// for a missing commit.
struct HeaderRow
{
    const char *name;
    int mergeType;
    HeaderSide a;
    HeaderSide b;
    const char *title;
    const char *sentence;
};

TEST(TSLMergeColumnHeaderText, TitleAndSentenceForEveryOperation)
{
    const HeaderSide main{"1111111", "main"};
    const HeaderSide feature{"2222222", "feature"};
    const HeaderSide detachedA{"3333333", ""};
    const HeaderSide detachedB{"4444444", ""};
    const HeaderSide nothing{"", ""};
    // Side B is what is brought in and side A is where it goes. A named side reads "branch main
    // (1111111)", an unnamed one its bare hash, and a missing one "N/A". Revert and cherry-pick
    // give B's hash even when B has a name, and rebase leaves out the hash of a named side. Types
    // 0 and 6 lie outside the five operations and give two empty texts.
    const std::vector<HeaderRow> rows{
        {"apply", 1, main, nothing, "Conflict during Apply", "Merge conflict in branch main (1111111)"},
        {"apply without a commit on A", 1, nothing, nothing, "Conflict during Apply", "Merge conflict in N/A"},
        {"merge", 2, main, feature, "Conflict during Merge",
         "Merging branch feature (2222222) into branch main (1111111)"},
        {"merge of an unnamed commit", 2, main, detachedB, "Conflict during Merge",
         "Merging 4444444 into branch main (1111111)"},
        {"revert", 3, main, feature, "Conflict during Revert", "Reverting commit 2222222 on branch main (1111111)"},
        {"cherry-pick", 4, main, detachedB, "Conflict during Cherry-Pick",
         "Cherry-picking commit 4444444 onto branch main (1111111)"},
        {"cherry-pick with a missing commit", 4, main, nothing, "Conflict during Cherry-Pick",
         "Cherry-picking commit N/A onto branch main (1111111)"},
        {"rebase", 5, main, feature, "Conflict during Rebase", "Rebasing branch feature onto branch main"},
        {"rebase detached on both sides", 5, detachedA, detachedB, "Conflict during Rebase",
         "Rebasing 4444444 onto 3333333"},
        {"no operation", 0, main, feature, "", ""},
        {"an unknown type", 6, main, feature, "", ""},
    };
    for (const HeaderRow &row : rows) {
        SCOPED_TRACE(row.name);
        const HeaderText text = HeaderText::forMergeType(row.mergeType, row.a, row.b);
        EXPECT_EQ(text.title, QString::fromUtf8(row.title));
        EXPECT_EQ(text.plainSentence(), QString::fromUtf8(row.sentence));
    }
}

TEST(TSLMergeColumnHeaderText, NamesAreBoldHashesFixedAndRevertsAndPicksShowTheirCommitBold)
{
    // The branch name holds a "<" on purpose: the runs keep it as it is, and only the rich text
    // escapes it. Without the escape the label could take the rest of the name for a tag.
    const HeaderText merge = HeaderText::forMergeType(2, {"1111111", "main"}, {"2222222", "a<b"});
    EXPECT_EQ(merge.sentence.at(2), (HeaderText::Run{"a<b", HeaderStyle::Name}));
    EXPECT_EQ(merge.sentence.at(4), (HeaderText::Run{"2222222", HeaderStyle::Hash}));
    const QString rich = merge.richSentence("Mono");
    EXPECT_TRUE(rich.contains("<b>a&lt;b</b>"));
    EXPECT_TRUE(rich.contains("<span style=\"font-family:'Mono'\">2222222</span>"));
    // For these two types the commit hash is run 1 and has the Name style, so it comes out bold
    // instead of in the fixed font, although B has a branch name too.
    for (int type : {3, 4})
        EXPECT_EQ(HeaderText::forMergeType(type, {"1111111", "main"}, {"2222222", "x"}).sentence.at(1),
                  (HeaderText::Run{"2222222", HeaderStyle::Name}));
}

TEST(TSLMergeColumnHeader, TheTitleTakesTheConflictColourWhileTheWindowIsActiveAndTheBaseRowStaysHidden)
{
    TSLMergeColumnHeaderViewController header;
    // No merge information is a valid state: both texts are then empty and the base row is hidden.
    header.setMergeInformation(nullptr);
    EXPECT_TRUE(header.titleLabel()->text().isEmpty());
    EXPECT_TRUE(header.mergeLabel()->text().isEmpty());
    EXPECT_TRUE(header.baseStackView()->isHidden());
    // The window is null in both calls, so the colour here follows from the active flag alone.
    header.updateAppearanceForWindow(nullptr, true);
    EXPECT_EQ(header.titleLabel()->palette().color(QPalette::WindowText), scopeConflictStrokeColor());
    header.updateAppearanceForWindow(nullptr, false);
    EXPECT_EQ(header.titleLabel()->palette().color(QPalette::WindowText), secondaryLabelColor());
}

// A shelf shown in a window of its own, its animation run by hand.
struct ShownShelf
{
    // Members are destroyed in reverse order, so the shelf goes first, while the window that its
    // view was put into still exists.
    QWidget window;
    TSLMergeShelfViewController shelf;

    // The view gets its parent before the window is shown. A widget moved into a window that is
    // already visible stays hidden until it is shown itself.
    ShownShelf()
    {
        shelf.view()->setParent(&window);
        window.resize(900, 100);
        window.show();
    }
    // Setting the current time to the full duration stops a running Qt animation and makes it
    // report its end within this call, so the tests need no waiting. A null animation fails the
    // test, but ASSERT_TRUE leaves only this function and the caller goes on.
    static void runToTheEnd(QVariantAnimation *animation)
    {
        ASSERT_TRUE(animation);
        animation->setCurrentTime(animation->duration());
    }
    // The cast is unchecked and relies on the view having an opacity effect installed.
    double opacity() { return static_cast<QGraphicsOpacityEffect *>(shelf.view()->graphicsEffect())->opacity(); }
};

// Each completion callback adds its name and result to one list, so the test sees both the results
// and the order in which they arrive.
TEST(TSLMergeShelf, ALaterRequestRetargetsAndOnlyItsAnimationSettlesTheShelf)
{
    ShownShelf shown;
    std::vector<std::pair<const char *, bool>> reports;
    shown.shelf.setHidden(true, false, [&](bool finished) { reports.emplace_back("hidden at once", finished); });
    EXPECT_TRUE(shown.shelf.view()->isHidden());

    shown.shelf.setHidden(false, true, [&](bool finished) { reports.emplace_back("show", finished); });
    // A hidden shelf starts collapsed and transparent.
    EXPECT_FALSE(shown.shelf.view()->isHidden());
    EXPECT_EQ(shown.shelf.view()->height(), 0);
    QVariantAnimation *showing = shown.shelf.runningAnimation();
    ASSERT_TRUE(showing);
    // The show is left half done, so the hide that follows meets a running animation. The show
    // must then report false, because it never reached its end.
    showing->setCurrentTime(showing->duration() / 2);
    shown.shelf.setHidden(true, true, [&](bool finished) { reports.emplace_back("hide", finished); });
    // The running animation is asked for again because the hide may have replaced the one in
    // "showing". Only its end settles the shelf.
    ShownShelf::runToTheEnd(shown.shelf.runningAnimation());
    const std::vector<std::pair<const char *, bool>> expected{
        {"hidden at once", true}, {"show", false}, {"hide", true}};
    EXPECT_EQ(reports, expected);
    // After a completed hide the view is hidden with its opacity back at 1.
    EXPECT_TRUE(shown.shelf.view()->isHidden());
    EXPECT_DOUBLE_EQ(shown.opacity(), 1.0);

    // A null callback is allowed, and a change without animation takes effect before the call
    // returns.
    shown.shelf.setHidden(false, false, nullptr);
    EXPECT_FALSE(shown.shelf.view()->isHidden());
    EXPECT_EQ(shown.shelf.view()->height(), TSLMergeShelfViewController::DesiredShelfHeight);
    // Showing a visible shelf again animates from where it stands, never collapsing it first.
    bool finished = false;
    shown.shelf.setHidden(false, true, [&](bool done) { finished = done; });
    // The height is read right after the animation starts. A shelf that began again from 0, as a
    // hidden one does, would fail here.
    EXPECT_EQ(shown.shelf.view()->height(), TSLMergeShelfViewController::DesiredShelfHeight);
    ShownShelf::runToTheEnd(shown.shelf.runningAnimation());
    EXPECT_TRUE(finished);
    EXPECT_EQ(shown.shelf.view()->height(), TSLMergeShelfViewController::DesiredShelfHeight);
}

// With no view there is nothing to animate, so an animated request also calls back before it
// returns. The request must not create the view as a side effect, which the last check looks at.
TEST(TSLMergeShelf, AShelfWithoutItsViewReportsFinishedAtOnce)
{
    TSLMergeShelfViewController shelf;
    bool finished = false;
    shelf.setHidden(false, true, [&](bool done) { finished = done; });
    EXPECT_TRUE(finished);
    EXPECT_FALSE(shelf.isViewLoaded());
}

// The sentence's line height follows the label's size, whether the label's font has it in points or pixels.
TEST(TSLMergeColumnHeader, TheSentenceLineHeightGrowsWithTheFontInPointsAndPixels)
{
    // Starting from 0 makes the first comparison also check that the height is positive. The sizes
    // lie far enough apart for rounding to whole pixels not to give two of them the same height.
    QFont font;
    int previous = 0;
    for (const double points : {4.0, 7.0, 11.0, 18.0}) {
        font.setPointSizeF(points);
        const int height = TSLMergeColumnHeaderViewController::sentenceLineHeight(font);
        EXPECT_GT(height, previous) << points << " points";
        previous = height;
    }
    // The pixel sizes form a series of their own, so the comparison starts afresh. Setting a pixel
    // size makes the font's point size -1, so a height worked out from points alone would stop
    // growing here.
    previous = 0;
    for (const int pixels : {5, 9, 15, 24}) {
        font.setPixelSize(pixels);
        const int height = TSLMergeColumnHeaderViewController::sentenceLineHeight(font);
        EXPECT_GT(height, previous) << pixels << " pixels";
        previous = height;
    }
}

TEST(TSLMergeShelf, TheBandIsBlackAtTheAppearancesAlpha)
{
    TSLMergeShelfViewController shelf;
    const QColor band = shelf.view()->palette().color(QPalette::Window);
    // QColor::rgb() fills the top byte with 0xFF whatever the colour's alpha is. The mask takes
    // that byte away and leaves red, green and blue; the alpha is checked separately below.
    EXPECT_EQ(band.rgb() & 0xFFFFFF, 0u);
    EXPECT_NEAR(band.alphaF(), isDark() ? 0.2 : 0.04, 0.005);
    EXPECT_FALSE(shelf.highContrast());
    EXPECT_DOUBLE_EQ(shelf.whiteValue(), isDark() ? 1.0 : 0.0);
}

// Repositories git stopped on a conflict of f.txt in each operation.
class TSLMergeShelfGitTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running, so no test meets a null
        // fixture.
        ASSERT_TRUE(folder.isValid());
        git = std::make_unique<TGIGitFixture>(folder.path());
    }
    // Gives the information about f.txt once its late updates have settled. The caller owns it and
    // has to keep it alive for as long as a header uses it.
    std::unique_ptr<TSLGitMergeInformation> informationOf(const QString &repository)
    {
        auto information
            = std::make_unique<TSLGitMergeInformation>(QUrl::fromLocalFile(git->path(repository + "/f.txt")));
        // The branches arrive late; their announcement ends the wait.
        QSignalSpy updated(information.get(), &TSLGitMergeInformation::TSLGitMergeInformationDidUpdate);
        // The first wait allows up to 10 seconds for an update to come at all. The loop then goes
        // on until 500 ms pass without another one, so a second, later announcement is included
        // too.
        updated.wait(10000);
        while (updated.wait(500)) { }
        return information;
    }
    // Eight characters is the length the header is expected to show, so the texts can be compared
    // as they stand.
    QString shortHash(const QString &repository, const QString &revision)
    {
        return git->gitLine(repository, {"rev-parse", "--short=8", revision});
    }
    QString branch(const QString &repository, const QString &revision)
    {
        return git->gitLine(repository, {"rev-parse", "--abbrev-ref", revision});
    }

    // The folder is declared before the fixture that works in it, and is therefore removed after
    // the fixture is gone.
    QTemporaryDir folder;
    std::unique_ptr<TGIGitFixture> git;
};

TEST_F(TSLMergeShelfGitTest, TheHeaderSaysWhatGitSaysOfEachOperation)
{
    // The commands that git stops on a conflict are the ones given "true" as their last argument;
    // they end with a failure status, and here that is the wanted result.
    git->makeConflictingBranches("merge");
    git->git("merge", {"merge", "-q", "other"}, true);
    git->makeConflictingBranches("cherry-pick");
    git->git("cherry-pick", {"cherry-pick", "other"}, true);
    // The branch being rebased has to be checked out first. During the stop HEAD is detached on
    // top of main, so the header has to find both branch names some other way than from HEAD.
    git->makeConflictingBranches("rebase");
    git->git("rebase", {"checkout", "-q", "other"});
    git->git("rebase", {"rebase", "-q", "main"}, true);
    git->makeConflictingBranches("apply");
    // The patch holds the change of f.txt from main~1 to other, which clashes with main's own.
    // With --3way git falls back to a three-way merge and leaves a conflict, where a plain apply
    // would just refuse the patch.
    git->write("apply/change.patch", git->git("apply", {"diff", "main~1", "other", "--", "f.txt"}));
    git->git("apply", {"apply", "--3way", "change.patch"}, true);
    git->initialise("revert");
    git->write("revert/f.txt", "base\n");
    git->commitAll("revert", "base");
    git->write("revert/f.txt", "first\n");
    git->commitAll("revert", "first");
    // This marks the middle commit. Reverting it clashes because "second" changed the same line
    // afterwards. The commit now has a branch name, yet the expected sentence gives its hash.
    git->git("revert", {"branch", "reverted"});
    git->write("revert/f.txt", "second\n");
    git->commitAll("revert", "second");
    git->git("revert", {"revert", "--no-edit", "reverted"}, true);

    // Builds the text for a named side from git's own answers, such as "branch main (" with eight
    // hash characters and ")". The expected texts thus do not depend on the code under test.
    const auto ref = [&](const QString &repository, const QString &revision) {
        return QStringLiteral("branch %1 (%2)").arg(branch(repository, revision), shortHash(repository, revision));
    };
    const struct
    {
        const char *repository;
        QString title;
        QString sentence;
    } rows[] = {
        {"merge", "Conflict during Merge", "Merging " + ref("merge", "other") + " into " + ref("merge", "main")},
        {"cherry-pick", "Conflict during Cherry-Pick",
         "Cherry-picking commit " + shortHash("cherry-pick", "other") + " onto " + ref("cherry-pick", "main")},
        {"rebase", "Conflict during Rebase",
         "Rebasing branch " + branch("rebase", "other") + " onto branch " + branch("rebase", "main")},
        {"revert", "Conflict during Revert",
         "Reverting commit " + shortHash("revert", "reverted") + " on " + ref("revert", "main")},
        {"apply", "Conflict during Apply", "Merge conflict in " + ref("apply", "main")},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.repository);
        // The information is declared before the header, so it outlives the header that was given
        // a bare pointer to it.
        const auto information = informationOf(row.repository);
        TSLMergeColumnHeaderViewController header;
        header.setMergeInformation(information.get());
        EXPECT_EQ(header.titleLabel()->text(), row.title);
        EXPECT_EQ(header.text().plainSentence(), row.sentence);
    }
}

TEST_F(TSLMergeShelfGitTest, ARefreshOfTheSameInformationWithOtherCommitsChangesTheTexts)
{
    git->makeConflictingBranches("pick");
    // The new branch starts from "other", so picking either commit onto main conflicts in f.txt.
    // The two picks differ just in the commit they bring in.
    git->git("pick", {"checkout", "-q", "-b", "second", "other"});
    git->write("pick/f.txt", "second\n");
    git->commitAll("pick", "second change");
    git->git("pick", {"checkout", "-q", "main"});
    git->git("pick", {"cherry-pick", "other"}, true);
    const auto information = informationOf("pick");
    TSLMergeColumnHeaderViewController header;
    header.setMergeInformation(information.get());
    EXPECT_TRUE(header.text().plainSentence().contains(shortHash("pick", "other")));

    // Git refuses a second pick while the first is unfinished, so the first is aborted before the
    // next one starts.
    git->git("pick", {"cherry-pick", "--abort"});
    git->git("pick", {"cherry-pick", "second"}, true);
    QSignalSpy updated(information.get(), &TSLGitMergeInformation::TSLGitMergeInformationDidUpdate);
    information->update();
    updated.wait(5000);
    // The pointer is the same as before and only what it holds has changed. A header that skipped
    // a pointer it already knew would keep the old hash.
    header.setMergeInformation(information.get());
    EXPECT_TRUE(header.text().plainSentence().contains(shortHash("pick", "second")));
    EXPECT_FALSE(header.text().plainSentence().contains(shortHash("pick", "other")));
}

} // namespace

TEST_F(TSLMergeShelfGitTest, TheSideColumnsShowTheLastChangeOnEachSideAndTheBaseChipIsAMiniChip)
{
    git->makeConflictingBranches("sides");
    // Both heads moved on past their change of f.txt: the columns show the change, not the head.
    git->write("sides/main-only.txt", "later\n");
    git->commitAll("sides", "main later");
    // The other branch gets a later commit as well, and then main is checked out again, so that
    // main is side A of the merge. Each change of f.txt now lies one commit behind its head, at
    // main~1 and other~1.
    git->git("sides", {"checkout", "-q", "other"});
    git->write("sides/other-only.txt", "later\n");
    git->commitAll("sides", "other later");
    git->git("sides", {"checkout", "-q", "main"});
    git->git("sides", {"merge", "-q", "other"}, true);
    TSFileArrayController files;
    // The information is handed over here. The controller is declared before the shelf and so
    // outlives it.
    files.setMergeInformation(informationOf("sides"));
    TSLMergeShelfViewController shelf;
    shelf.setFileArrayController(&files);
    // Called for its effect: it builds the view, and the columns checked below belong to it.
    shelf.view();
    const struct
    {
        TSLHistoryItemViewController *column;
        const char *revision;
        const char *message;
    } rows[] = {{shelf.historyItemAViewController(), "main~1", "main change"},
                {shelf.historyItemBViewController(), "other~1", "other change"}};
    for (const auto &row : rows) {
        SCOPED_TRACE(row.revision);
        EXPECT_FALSE(row.column->view()->isHidden());
        ASSERT_NE(row.column->hashView()->commit(), nullptr);
        // The commit itself is compared by its full hash, and the chip's title by the
        // eight-character one.
        EXPECT_EQ(row.column->hashView()->commit()->commitHash(), git->gitLine("sides", {"rev-parse", row.revision}));
        EXPECT_EQ(row.column->hashView()->presentedTitle(), shortHash("sides", row.revision));
        EXPECT_FALSE(row.column->hashView()->isHidden());
        EXPECT_EQ(row.column->authorLabel()->text(), QStringLiteral("Tester Ünïcode"));
        EXPECT_EQ(row.column->messageLabel()->text(), QString::fromUtf8(row.message));
    }
    TSLCommitHashView *baseChip = shelf.mergeHeaderViewController()->baseHashView();
    ASSERT_NE(baseChip, nullptr);
    EXPECT_EQ(baseChip->controlSize(), 2);
    EXPECT_TRUE(shelf.mergeHeaderViewController()->baseStackView()->isHidden());

    // In a narrow column the sentence keeps to two lines inside the shelf; the tool tip has all of it.
    TSLMergeColumnHeaderViewController *header = shelf.mergeHeaderViewController();
    header->view()->resize(90, TSLMergeShelfViewController::DesiredShelfHeight);
    // The view is not shown, so resizing it does not lay it out. Activating the layout places the
    // labels at once, and the sizes below can be read.
    header->view()->layout()->activate();
    QLabel *sentence = header->mergeLabel();
    const int twoLines = 2 * TSLMergeColumnHeaderViewController::sentenceLineHeight(sentence->font());
    EXPECT_LE(sentence->height(), twoLines);
    // Guards the case itself: with a sentence that fits in two lines, the height check above would
    // hold without proving anything.
    EXPECT_GT(sentence->heightForWidth(sentence->width()), twoLines)
        << "the case needs a sentence longer than two lines";
    // The first two lines show whole: the label keeps its text at the top.
    EXPECT_TRUE(sentence->alignment() & Qt::AlignTop);
    // QRect::bottom() is the last row inside the rectangle, top + height - 1, so the limit is the
    // shelf's height less 1.
    EXPECT_LE(sentence->geometry().bottom(), TSLMergeShelfViewController::DesiredShelfHeight - 1);
    EXPECT_GE(header->titleLabel()->geometry().top(), 0);
    EXPECT_EQ(header->mergeLabel()->toolTip(), header->text().plainSentence());
}
