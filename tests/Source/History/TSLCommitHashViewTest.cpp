/*
 * Checks the chip that shows a commit's short hash: its title and tooltip, its context menu,
 * clicks, clipboard and look. A chip gets its text from a commit, a bare hash or a custom title,
 * and passes user actions to a delegate that declares by flags which calls it answers.
 * RecordingHashDelegate stands in for that delegate, counting calls and keeping the opened hash
 * pairs, so the tests trigger menu items or mouse events and then read its fields.
 */
#include "TSLCommitHashView.h"

#include "HistoryTestSupport.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

// The hashes differ in their first eight characters, the part the chip and the menu titles show,
// so a mixed-up parent is visible in the expected titles.
const QString CommitHash = QStringLiteral("0123456789abcdef0123456789abcdef01234567");
const QString FirstParent = QStringLiteral("aaaaaaaa11111111111111111111111111111111");
const QString SecondParent = QStringLiteral("bbbbbbbb22222222222222222222222222222222");

std::shared_ptr<TSLGitCommit> commitWithParents(const QStringList &parents)
{
    return historyTestCommit(CommitHash, parents);
}

// Records what the chip asks; answers the methods it is told to.
class RecordingHashDelegate : public TSLCommitHashViewDelegate
{
public:
    // CommitForHash is left out, so a chip does not ask for a commit unless a test adds that flag.
    int answered = ShowDetailsForCommit | OpenChangesetForCommitHashes | OpenLinkForCommit;
    std::shared_ptr<TSLGitCommit> commitForHash;
    QList<QStringList> openedChangesets;
    int detailsShown = 0;
    int linksOpened = 0;

    int answeredHashViewMethods() const override { return answered; }
    std::shared_ptr<TSLGitCommit> hashViewCommitForHash(TSLCommitHashView &, const QString &) override
    {
        // The hash asked for is ignored. Null, the initial value, plays a hash that no commit is
        // found for.
        return commitForHash;
    }
    void hashViewShowDetailsForCommit(TSLCommitHashView &, const std::shared_ptr<TSLGitCommit> &) override
    {
        ++detailsShown;
    }
    void hashViewOpenChangesetForCommitHashes(TSLCommitHashView &, const QStringList &hashes) override
    {
        openedChangesets.append(hashes);
    }
    void hashViewOpenLinkForCommit(TSLCommitHashView &, const std::shared_ptr<TSLGitCommit> &) override
    {
        ++linksOpened;
    }
};

// Finds the first action whose text is exactly the title, ellipsis included, or gives null.
QAction *actionTitled(QMenu &menu, const QString &title)
{
    for (QAction *action : menu.actions()) {
        if (action->text() == title)
            return action;
    }
    return nullptr;
}

TEST(TSLCommitHashView, TitleToolTipAndVisibility)
{
    const struct
    {
        // The members from commit to parameter are the input; those from title on are the expected
        // result. The parameter shows up in the tooltip but not in the title: "~2" leaves
        // "01234567" and lengthens the tooltip to the full hash plus "~2".
        const char *name;
        std::shared_ptr<TSLGitCommit> commit;
        QString hash;
        QString customTitle;
        QString parameter;
        QString title;
        QString toolTip;
        bool showsParameter;
        bool hidden;
    } rows[] = {
        {"a commit", commitWithParents({}), {}, {}, {}, "01234567", CommitHash, true, false},
        {"a commit and a parameter", commitWithParents({}), {}, {}, "~2", "01234567", CommitHash + "~2", true, false},
        {"a full hash", nullptr, CommitHash, {}, {}, "01234567", CommitHash, true, false},
        {"a short hash is shown whole", nullptr, "abc12", {}, {}, "abc12", "abc12", true, false},
        {"a custom title", nullptr, {}, "Working Copy", {}, "Working Copy", "Working Copy", false, false},
        {"a custom title and a parameter",
         nullptr,
         {},
         "Working Copy",
         "~1",
         "Working Copy",
         "Working Copy~1",
         true,
         false},
        {"nothing to show", nullptr, {}, {}, {}, "", "", false, true},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        TSLCommitHashView chip;
        // The hash goes in first because setting it does not refresh the chip; the setters after
        // it do. In the rows without a commit, setCommit receives null and the hash or custom
        // title set before it must survive.
        chip.setCommitHash(row.hash);
        chip.setCustomTitle(row.customTitle);
        chip.setCustomParameter(row.parameter);
        chip.setCommit(row.commit);
        EXPECT_EQ(chip.presentedTitle(), row.title);
        EXPECT_EQ(chip.toolTip(), row.toolTip);
        EXPECT_EQ(chip.showsParameter(), row.showsParameter);
        EXPECT_EQ(chip.isHidden(), row.hidden);
    }
}

TEST(TSLCommitHashView, AHashAloneWaitsForTheNextRefresh)
{
    TSLCommitHashView chip;
    chip.setCustomTitle(QStringLiteral("Staged"));
    chip.setCommitHash(CommitHash);
    // The new hash is stored, yet the title is still the old one.
    EXPECT_EQ(chip.presentedTitle(), QStringLiteral("Staged"));
    chip.setCustomParameter(QStringLiteral("^"));
    // Setting the parameter refreshes the chip, and the hash now wins over the custom title.
    EXPECT_EQ(chip.presentedTitle(), QStringLiteral("01234567"));
    EXPECT_EQ(chip.fullHash(), CommitHash);
    EXPECT_EQ(chip.shortHash(), QStringLiteral("01234567"));
}

TEST(TSLCommitHashView, MenusForRootOneParentAndMergeCommits)
{
    const struct
    {
        const char *name;
        QStringList parents;
        QStringList titles;
        // Each opened pair runs from the parent to the commit, the order in which the delegate
        // must receive the hashes.
        QList<QStringList> opened;
    } rows[] = {
        {"a root commit", {}, {"Commit Details…", "-", "Copy Commit Hash", "Copy Short Hash"}, {}},
        {"one parent",
         {FirstParent},
         {"Commit Details…", "Open Changeset", "-", "Copy Commit Hash", "Copy Short Hash"},
         {{FirstParent, CommitHash}}},
        {"a merge",
         {FirstParent, SecondParent},
         {"Commit Details…", "Open Changeset with Parent [aaaaaaaa]", "Open Changeset with Parent [bbbbbbbb]", "-",
          "Copy Commit Hash", "Copy Short Hash"},
         {{FirstParent, CommitHash}, {SecondParent, CommitHash}}},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        // Locals are destroyed in reverse order, so the menu goes before the chip, and the chip
        // before the delegate it was given by pointer.
        RecordingHashDelegate delegate;
        TSLCommitHashView chip;
        chip.setDelegate(&delegate);
        chip.setCommit(commitWithParents(row.parents));
        // The caller owns the returned menu, hence the unique_ptr.
        std::unique_ptr<QMenu> menu(chip.contextMenu());
        EXPECT_EQ(menu->title(), QStringLiteral("Commit Hash"));
        EXPECT_EQ(historyMenuTitles(*menu), row.titles);
        // Triggering every changeset item in menu order records one pair per parent: none for a
        // root commit, two for a merge.
        for (QAction *action : menu->actions()) {
            if (action->text().startsWith(QLatin1String("Open Changeset")))
                action->trigger();
        }
        EXPECT_EQ(delegate.openedChangesets, row.opened);
        // Only the first changeset item has a picture.
        if (row.parents.size() == 2) {
            // Index 2 is the second parent's item, after the details item and the first parent's.
            EXPECT_TRUE(menu->actions().at(2)->icon().isNull());
        }
        actionTitled(*menu, QStringLiteral("Commit Details…"))->trigger();
        EXPECT_EQ(delegate.detailsShown, 1);
    }
}

TEST(TSLCommitHashView, TheMenuOffersOnlyWhatTheDelegateAnswers)
{
    TSLCommitHashView chip;
    chip.setCommit(commitWithParents({FirstParent}));
    chip.setLinkName(QStringLiteral("GitHub"));
    std::unique_ptr<QMenu> menu(chip.contextMenu());
    // With no delegate even a set link name adds no item, and the separators go too; copying needs
    // nobody to answer.
    EXPECT_EQ(historyMenuTitles(*menu),
              (QStringList{QStringLiteral("Copy Commit Hash"), QStringLiteral("Copy Short Hash")}));

    RecordingHashDelegate delegate;
    chip.setDelegate(&delegate);
    menu.reset(chip.contextMenu());
    // The first five entries are details, changeset, separator and the two copy items, so the link
    // part starts at index 5.
    EXPECT_EQ(historyMenuTitles(*menu).mid(5), (QStringList{QStringLiteral("-"), QStringLiteral("Open in GitHub")}));
    menu->actions().constLast()->trigger();
    EXPECT_EQ(delegate.linksOpened, 1);

    // A hash the delegate cannot turn into a commit: nothing to copy or open.
    TSLCommitHashView unknown;
    RecordingHashDelegate asked;
    // From here the chip may ask the delegate to resolve its bare hash when the menu is built.
    asked.answered |= TSLCommitHashViewDelegate::CommitForHash;
    unknown.setDelegate(&asked);
    unknown.setCommitHash(CommitHash);
    menu.reset(unknown.contextMenu());
    // The full hash is known to the chip, but once the lookup yields null even the copy items are
    // left out.
    EXPECT_TRUE(menu->actions().isEmpty());
    // One it can: the chip keeps the commit.
    asked.commitForHash = commitWithParents({});
    menu.reset(unknown.contextMenu());
    // Building the menu has a side effect: the commit found is stored in the chip.
    EXPECT_EQ(unknown.commit(), asked.commitForHash);
    EXPECT_EQ(historyMenuTitles(*menu).constFirst(), QStringLiteral("Commit Details…"));
}

TEST(TSLCommitHashView, CopyItemsWriteTheFullAndTheShortHash)
{
    TSLCommitHashView chip;
    chip.setCommit(commitWithParents({}));
    std::unique_ptr<QMenu> menu(chip.contextMenu());
    // No delegate is set, so the chip writes to the clipboard itself. The second item replaces the
    // first one's text, so each is checked right after its trigger.
    actionTitled(*menu, QStringLiteral("Copy Commit Hash"))->trigger();
    EXPECT_EQ(QApplication::clipboard()->text(), CommitHash);
    actionTitled(*menu, QStringLiteral("Copy Short Hash"))->trigger();
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("01234567"));
}

TEST(TSLCommitHashView, ADirectClickShowsDetailsOnlyWhenItEndsInside)
{
    RecordingHashDelegate delegate;
    TSLCommitHashView chip;
    chip.setDelegate(&delegate);
    chip.setCommit(commitWithParents({}));
    chip.resize(chip.sizeHint());
    chip.show();
    // ASSERT ends the test here if the window never appears, before any mouse event is sent.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&chip));
    QTest::mouseClick(&chip, Qt::LeftButton, Qt::NoModifier, QPoint(3, 3));
    // Direct clicks are off by default, so a full click inside the chip reports nothing.
    EXPECT_EQ(delegate.detailsShown, 0);
    chip.setAllowDirectClick(true);
    QTest::mousePress(&chip, Qt::LeftButton, Qt::NoModifier, QPoint(3, 3));
    EXPECT_TRUE(chip.isMouseDown());
    // The release lands 20 points beyond the right edge: the pressed state must end, but the
    // details must not open.
    QTest::mouseRelease(&chip, Qt::LeftButton, Qt::NoModifier, QPoint(chip.width() + 20, 3));
    EXPECT_FALSE(chip.isMouseDown());
    EXPECT_EQ(delegate.detailsShown, 0);
    QTest::mouseClick(&chip, Qt::LeftButton, Qt::NoModifier, QPoint(3, 3));
    EXPECT_EQ(delegate.detailsShown, 1);
}

TEST(TSLCommitHashView, SizesAndColoursByControlSizeAndActivity)
{
    TSLCommitHashView chip;
    chip.setCommit(commitWithParents({}));
    chip.setBaseColor(QColor(0, 122, 255));
    // Taken at the default size, before any setControlSize call, to compare with the regular one.
    const QSize small = chip.sizeHint();
    chip.setControlSize(TSLControlSizeRegular);
    EXPECT_EQ(chip.cornerRadius(), 6);
    EXPECT_GT(chip.sizeHint().width(), small.width());
    chip.setControlSize(TSLControlSizeMini);
    EXPECT_EQ(chip.cornerRadius(), 5);
    // Light appearance: 0.15 × the mini factor 0.9.
    EXPECT_NEAR(chip.backgroundColor().alphaF(), 0.135, 0.003);
    // Read while the chip is still active, since the checks below express the inactive look as
    // fractions of this colour.
    const QColor active = chip.fillColor();
    // False marks the window inactive. The fill keeps 0.6 of its alpha and half its saturation,
    // while the text alpha falls from 0.65 to 0.65 × 0.55 = 0.3575.
    chip.updateAppearanceForWindow(nullptr, false);
    EXPECT_NEAR(chip.fillColor().alphaF(), active.alphaF() * 0.6, 0.003);
    EXPECT_NEAR(chip.fillColor().hsvSaturationF(), active.hsvSaturationF() * 0.5, 0.01);
    EXPECT_NEAR(chip.textColor().alphaF(), 0.65 * 0.55, 0.003);
    // A large size changes nothing of the mini one.
    chip.setControlSize(TSLControlSizeLarge);
    EXPECT_EQ(chip.cornerRadius(), 5);
    // The drag picture is the chip's size, its body filled, its corners clear.
    chip.resize(chip.sizeHint());
    const QImage snapshot = chip.flatSnapshotImage().toImage();
    // The picture is in device pixels: at a ratio of 2 it has twice the chip's width and height.
    EXPECT_EQ(snapshot.size(), chip.size() * chip.devicePixelRatioF());
    EXPECT_GT(qAlpha(snapshot.pixel(snapshot.width() / 2, 1)), 0);
    // At ratio 1 this pixel's centre is about 6.4 from the corner arc's centre at (5, 5), outside
    // the radius of 5, so it must stay transparent.
    EXPECT_EQ(qAlpha(snapshot.pixel(0, 0)), 0);
}

// Equal digit widths mean that swapping one digit for another in a short hash does not alter the
// width its text needs. Digits 1 to 9 are compared with 0, and a failure prints the digit.
TEST(TSLCommitHashView, TheTitleFontsDigitsShareOneWidth)
{
    const QFont font = chipFontForControlSize(TSLControlSizeSmall, QFont::Medium);
    const QFontMetricsF metrics(font);
    for (char digit = '1'; digit <= '9'; ++digit)
        EXPECT_EQ(metrics.horizontalAdvance(QLatin1Char(digit)), metrics.horizontalAdvance(QLatin1Char('0'))) << digit;
}

} // namespace
