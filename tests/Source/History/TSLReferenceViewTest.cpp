/*
 * Exercises the chip that shows a Git reference, without a repository: names go in as strings, and
 * the tests read back title, icon, colours, size and menu. Setting the name decides the kind and
 * the title, so a remote prefix has to be set beforehand. The later tests cover what changes
 * afterwards: a parameter, a control size, a maximum width, the window's activity, a link, a
 * folder and the mouse state.
 */
#include "TSLReferenceView.h"

#include "HistoryTestSupport.h"
#include "TSThemeColors.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

TEST(TSLReferenceView, NamesGiveKindTitleIconAndColour)
{
    using Kind = TSLReferenceView::Kind;
    // The kind comes from the start of the name, and the title is what remains: "refs/heads/main"
    // gives "main". A remote branch keeps "origin/" unless that remote is set as the prefix.
    // "refs/heads/heads/x" loses "heads/" twice and ends as "x", while "HEAD" has nothing to
    // remove and stays whole under the general kind.
    const struct
    {
        const char *name;
        QString refName;
        QString remotePrefix;
        Kind kind;
        QString title;
        QString icon;
        QColor color;
    } rows[] = {
        {"local branch",
         "refs/heads/main",
         {},
         Kind::LocalBranch,
         "main",
         "History/Head",
         systemColor(TSSystemColor::Mint)},
        {"remote branch",
         "refs/remotes/origin/main",
         {},
         Kind::RemoteBranch,
         "origin/main",
         "History/Remote",
         systemColor(TSSystemColor::Teal)},
        {"remote branch of the repository's remote", "refs/remotes/origin/main", "origin", Kind::RemoteBranch, "main",
         "History/Remote", systemColor(TSSystemColor::Teal)},
        {"tag", "refs/tags/release", {}, Kind::Tag, "release", "History/Tag", QColor::fromHsvF(0.706f, 0.52f, 0.95f)},
        {"worktree",
         "ts/worktrees/feature",
         {},
         Kind::Worktree,
         "feature",
         "History/arrow.trianglehead.branch.right",
         systemColor(TSSystemColor::Purple)},
        {"HEAD", "HEAD", {}, Kind::OtherReference, "HEAD", "History/Head", systemColor(TSSystemColor::Blue)},
        {"a prefix twice goes twice",
         "refs/heads/heads/x",
         {},
         Kind::LocalBranch,
         "x",
         "History/Head",
         systemColor(TSSystemColor::Mint)},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        TSLReferenceView chip;
        // The prefix goes in before the name, since it has no effect on a name already set.
        chip.setRemotePrefix(row.remotePrefix);
        chip.setRefName(row.refName);
        EXPECT_EQ(chip.kind(), row.kind);
        EXPECT_EQ(chip.refTitle(), row.title);
        EXPECT_EQ(chip.iconImageName(), row.icon);
        EXPECT_EQ(chip.backgroundColor(), row.color);
        // The tooltip keeps the full name, so what the title leaves out can still be read.
        EXPECT_EQ(chip.toolTip(), row.refName);
    }
}

TEST(TSLReferenceView, ANameIsReadOnceAndTheParameterFollowsIt)
{
    TSLReferenceView chip;
    chip.setRefName(QStringLiteral("refs/remotes/origin/main"));
    // The prefix counts only for the next name; the same name again changes nothing.
    chip.setRemotePrefix(QStringLiteral("origin"));
    chip.setRefName(QStringLiteral("refs/remotes/origin/main"));
    EXPECT_EQ(chip.refTitle(), QStringLiteral("origin/main"));

    // The plain width is measured first so that clearing the parameter can be checked for a full
    // return. The parameter is added to the tooltip and widens the chip, but does not become part
    // of the name.
    const int plainWidth = chip.sizeHint().width();
    chip.setCustomParameter(QStringLiteral("~2"));
    EXPECT_EQ(chip.toolTip(), QStringLiteral("refs/remotes/origin/main~2"));
    EXPECT_GT(chip.sizeHint().width(), plainWidth);
    chip.setCustomParameter(QString());
    EXPECT_EQ(chip.toolTip(), QStringLiteral("refs/remotes/origin/main"));
    EXPECT_EQ(chip.sizeHint().width(), plainWidth);
}

TEST(TSLReferenceView, SizesCornersAndTheMaximumWidth)
{
    TSLReferenceView chip;
    chip.setRefName(QStringLiteral("refs/heads/a-branch-with-a-rather-long-name"));
    // Never given a control size: 6; any size given: 5.
    EXPECT_EQ(chip.cornerRadius(), 6);
    chip.setControlSize(TSLControlSizeMini);
    EXPECT_EQ(chip.cornerRadius(), 5);

    const int natural = chip.sizeHint().width();
    // The chip must be wider than the limit of 120 used below, or capping it would change nothing.
    // The real width depends on the font, so only this lower bound is checked.
    ASSERT_GT(natural, 120);
    EXPECT_FALSE(chip.isCompressible());
    // The maximum caps the size hint itself, and a chip counts as compressible only while such a
    // maximum is set.
    chip.setMaximumWidth(120);
    EXPECT_EQ(chip.sizeHint().width(), 120);
    EXPECT_TRUE(chip.isCompressible());
    // A fractional maximum is kept as a whole number: 120.4 becomes 120.
    chip.setMaximumWidth(120.4);
    EXPECT_EQ(chip.maximumWidth(), 120);
    // Zero means no limit, not a width of nothing: the natural width returns.
    chip.setMaximumWidth(0);
    EXPECT_EQ(chip.sizeHint().width(), natural);
    EXPECT_FALSE(chip.isCompressible());
}

TEST(TSLReferenceView, FillAlphaBySizeActivityAndPress)
{
    // An inactive window takes the fill to 70 percent of its alpha: 0.45 * 0.7 = 0.315 for the
    // small size. The regular size reaches the same inactive value, while an active mini chip is
    // denser at 0.55.
    const struct
    {
        const char *name;
        int controlSize;
        bool active;
        double alpha;
    } rows[] = {
        {"small, active", TSLControlSizeSmall, true, 0.45},
        {"small, inactive", TSLControlSizeSmall, false, 0.315},
        {"mini, active", TSLControlSizeMini, true, 0.55},
        {"regular, inactive", TSLControlSizeRegular, false, 0.315},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        TSLReferenceView chip;
        chip.setRefName(QStringLiteral("refs/heads/main"));
        chip.setControlSize(row.controlSize);
        // The activity is passed as a flag along with a null window, so no real window has to be
        // activated for the test.
        chip.updateAppearanceForWindow(nullptr, row.active);
        // The tolerance covers an alpha rounded to one of 255 steps, which can be off by about
        // 0.002.
        EXPECT_NEAR(chip.fillColor().alphaF(), row.alpha, 0.003);
    }
    // Inactive: the kind colour loses half its saturation.
    TSLReferenceView chip;
    chip.setRefName(QStringLiteral("refs/tags/v1"));
    // Read before any activity update, as the reference for the inactive fill. Comparing by ratio
    // keeps the check independent of the exact colour.
    const double saturation = chip.fillColor().hsvSaturationF();
    chip.updateAppearanceForWindow(nullptr, false);
    EXPECT_NEAR(chip.fillColor().hsvSaturationF(), saturation * 0.5, 0.01);
    // Inactive text and icon take the plain label colour.
    EXPECT_EQ(chip.foregroundColor(), chip.palette().color(QPalette::WindowText));
}

TEST(TSLReferenceView, TheMenuOffersWhatTheChipKnows)
{
    TSLReferenceView chip;
    chip.setRefName(QStringLiteral("refs/remotes/origin/topic"));
    // Each call builds a new menu that the caller owns, reflecting the chip's state at that
    // moment. A change to the chip therefore shows only in a menu requested afterwards, which is
    // why the test asks again after each setLink().
    std::unique_ptr<QMenu> menu(chip.contextMenu());
    EXPECT_EQ(menu->title(), QStringLiteral("Reference"));
    EXPECT_EQ(historyMenuTitles(*menu), QStringList{QStringLiteral("Copy Name")});

    chip.setLink(QUrl(QStringLiteral("https://example.org/repo/tree/topic")), QStringLiteral("GitHub"));
    menu.reset(chip.contextMenu());
    EXPECT_EQ(historyMenuTitles(*menu),
              (QStringList{QStringLiteral("Copy Name"), QStringLiteral("-"), QStringLiteral("Open in GitHub")}));
    // With an empty service name the link entry remains but falls back to the title "Remote".
    chip.setLink(QUrl(QStringLiteral("https://example.org/repo/tree/topic")), QString());
    menu.reset(chip.contextMenu());
    EXPECT_EQ(historyMenuTitles(*menu).constLast(), QStringLiteral("Remote"));

    // "Copy Name" copies the shown name, not the full one.
    menu->actions().constFirst()->trigger();
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("origin/topic"));
}

// A worktree's chip offers its folder's own entries after "Copy Name".
TEST(TSLReferenceView, AWorktreeChipOffersItsFoldersEntries)
{
    QTemporaryDir worktree;
    ASSERT_TRUE(worktree.isValid());
    TSLReferenceView chip;
    chip.setRefName(QStringLiteral("refs/heads/feature"));
    // The name is that of an ordinary branch, so it is the folder set here, not the kind of the
    // reference, that brings in the extra entries. The folder really exists for as long as the
    // test runs.
    chip.setRepresentedFileURL(QUrl::fromLocalFile(worktree.path()));
    std::unique_ptr<QMenu> menu(chip.contextMenu());
    const QStringList titles = historyMenuTitles(*menu);
    // At least "Copy Name", a separator and one entry for the folder. Checking the size first also
    // keeps the comparison of the first two titles meaningful.
    ASSERT_GE(titles.size(), 3);
    EXPECT_EQ(titles.mid(0, 2), (QStringList{QStringLiteral("Copy Name"), QStringLiteral("-")}));
    // Either entry is enough, so the test does not depend on the desktop offering both.
    EXPECT_TRUE(titles.contains(QStringLiteral("Reveal in File Manager"))
                || titles.contains(QStringLiteral("Open in Terminal")))
        << titles.join(QStringLiteral(", ")).toStdString();
}

TEST(TSLReferenceView, AMetaClickOpensTheMenuLikeARightClick)
{
    TSLReferenceView chip;
    chip.setRefName(QStringLiteral("refs/heads/main"));
    // The chip takes its natural size so that the point (5, 5), where the test presses, lies
    // inside it.
    chip.resize(chip.sizeHint());
    chip.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&chip));
    // Control returns here while the menu is still open, so it is shown without an event loop of
    // its own; a blocking menu would stop the test at this line.
    QTest::mousePress(&chip, Qt::LeftButton, Qt::MetaModifier, QPoint(5, 5));
    QMenu *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->title(), QStringLiteral("Reference"));
    // The chip counts as pressed for as long as its menu is open. Closing the menu ends that state
    // although no mouse release was sent.
    EXPECT_TRUE(chip.isMouseDown());
    menu->close();
    EXPECT_FALSE(chip.isMouseDown());

    // A plain left click presses nothing unless the chip shows left presses.
    QTest::mousePress(&chip, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    EXPECT_FALSE(chip.isMouseDown());
    QTest::mouseRelease(&chip, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    // With this switched on, a plain left press is tracked from press to release, with no menu
    // involved.
    chip.setShowLeftMouseEvents(true);
    QTest::mousePress(&chip, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    EXPECT_TRUE(chip.isMouseDown());
    QTest::mouseRelease(&chip, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    EXPECT_FALSE(chip.isMouseDown());
}

} // namespace
