/*
 * Checks the changeset sidebar in two steps. Plain tests first call its static rule functions for
 * the filter mask, the empty-list message and the completion notice. Tests on a real window then
 * feed items through the model and read the result back from the array controller's filtered list
 * and the sidebar's widgets. Typed text, status toggles and hidden extensions narrow the same
 * list, so a filter left set in one step carries into the next. Time comes from a clock that the
 * test moves by hand.
 */
#include "TSChangesetSidebarContainerViewController.h"
#include "ChangesetWindowFixture.h"
#include "PLUserDefaults.h"
#include "TSCLISerializedFileList.h"
#include "TSChangesetDocument.h"
#include "TSChangesetDocumentViewController.h"
#include "TSChangesetItemArrayController.h"
#include "TSChangesetModel.h"
#include "TSChangesetStatusViewController.h"
#include "TSChangesetTableViewController.h"
#include "TSFilterField.h"
#include "TSLChangeStatusDetailViewController.h"
#include "TSLChangesetTableView.h"
#include "TSLFileExtensionFilterViewController.h"
#include "TSLPopover.h"

#include <QCheckBox>
#include <QLabel>
#include <QProgressBar>
#include <QToolButton>

#include <unistd.h>

#include <gtest/gtest.h>

namespace {

using Item = TSChangesetItem;
using Sidebar = TSChangesetSidebarContainerViewController;

TEST(TSChangesetSidebarRules, EveryToggleOnMeansNoStatusFilter)
{
    // Each toggle owns one bit, and the lowest bit stands for unknown status, which has no toggle.
    // With all toggles on, that bit is added: 126 becomes 127. Turning Added off takes away its 4
    // and the unknown bit as well, so 127 - 4 - 1 = 122.
    const std::pair<int, int> rows[] = {
        {Sidebar::AllFilterButtonTags, 127}, // items of unknown status stay listed
        {Sidebar::AllFilterButtonTags & ~Sidebar::AddedTag, 122},
        {Sidebar::ChangedTag, 2},
        {0, 0},
    };
    for (const auto &[buttons, mask] : rows) {
        SCOPED_TRACE(buttons);
        EXPECT_EQ(Sidebar::statusFilterMaskForButtonsMask(buttons), mask);
    }
}

TEST(TSChangesetSidebarRules, TheMessageSaysNoFilterResultsOnlyForTextOrExtensionFilters)
{
    // The arguments are the typed text and whether extensions are being filtered. Either one alone
    // is enough for the filter wording. A list emptied by the toggles passes neither, so it reads
    // the same as a changeset without files.
    EXPECT_EQ(Sidebar::noResultsMessage(QStringLiteral("abc"), false), QStringLiteral("No Filter Results"));
    EXPECT_EQ(Sidebar::noResultsMessage(QString(), true), QStringLiteral("No Filter Results"));
    EXPECT_EQ(Sidebar::noResultsMessage(QString(), false), QStringLiteral("No Files")) << "only toggles, or no files";
}

TEST(TSChangesetSidebarRules, CompletionIsAnnouncedAfterFiveSecondsInTheBackgroundWithAnIdentifier)
{
    struct Row
    {
        const char *name;
        double seconds;
        bool key;
        const char *UUID;
        bool posts;
    };
    // The first row meets all three conditions, and each later row breaks exactly one, so a
    // failure points at the condition that went wrong. The time limit is strict: 6 seconds posts,
    // 5 does not.
    const Row rows[] = {
        {"long, background, identified", 6, false, "UUID-1", true},
        {"five seconds exactly", 5, false, "UUID-1", false},
        {"window is key", 6, true, "UUID-1", false},
        {"no identifier", 6, false, "", false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(Sidebar::shouldPostCompletionNotification(row.seconds, row.key, QString::fromLatin1(row.UUID)),
                  row.posts);
    }
}

class TSChangesetSidebarContainerViewControllerTest : public ChangesetWindowFixture
{
protected:
    // The base class sets up first because sidebar() goes through the inherited content member.
    // The lambda reads now at each call, so a test moves time by changing that field, without
    // sleeping.
    void SetUp() override
    {
        ChangesetWindowFixture::SetUp();
        sidebar()->setClock([this] { return now; });
    }
    // The poster is static and outlives a single test, while the lambdas installed below hold
    // references to locals of their test body. Clearing it here keeps a later changeset from
    // calling into a variable that is gone.
    void TearDown() override
    {
        Sidebar::setCompletionNotificationPoster(nullptr);
        ChangesetWindowFixture::TearDown();
    }
    void setStatus(qint64 status)
    {
        // Events are processed after the change so that updates delivered through the event loop
        // have reached the widgets before the caller checks them.
        model->setStatus(status);
        QCoreApplication::processEvents();
    }
    Sidebar *sidebar() const { return content->sidebarViewController(); }
    TSFilterField *field() const { return sidebar()->filterTextField(); }
    // Names are sorted so that expectations compare which files are listed, not the order the
    // controller keeps them in.
    QStringList listedNames() const
    {
        QStringList names;
        for (const Item::Pointer &item : arrayController()->filteredChangesetItems())
            names << item->displayName();
        names.sort();
        return names;
    }

    // In seconds. It stays at 100 until a test adds to it, so elapsed time is exactly what the
    // test added.
    double now = 100;
};

TEST_F(TSChangesetSidebarContainerViewControllerTest, TypingAndTogglesFilterTheList)
{
    // Two kinds with a toggle are present, plus one item of unknown status, which shows whether
    // the extra mask bit takes effect.
    show({files.item("alpha.txt", Item::Changed), files.item("beta.txt", Item::Added),
          files.item("gamma.md", Item::Added), files.item("unknown.txt", Item::StatusUnknown)});
    EXPECT_EQ(field()->placeholderText(), QStringLiteral("Filter File Name"));
    ASSERT_EQ(field()->filterButtons().size(), 6);
    EXPECT_FALSE(field()->filterButtonWithMask(Sidebar::AddedTag)->isHidden()) << "two kinds present";
    EXPECT_TRUE(field()->filterButtonWithMask(Sidebar::MovedTag)->isHidden());

    // Two plain clicks switch Changed off and on again. The mask has to return to 127 rather than
    // 126, otherwise unknown.txt would drop out of the list after a round trip.
    field()->clickFilterButton(field()->filterButtonWithMask(Sidebar::ChangedTag), false);
    field()->clickFilterButton(field()->filterButtonWithMask(Sidebar::ChangedTag), false);
    EXPECT_EQ(arrayController()->statusFilterMask(), 127);
    EXPECT_TRUE(listedNames().contains(QStringLiteral("unknown.txt"))) << "all toggles on keep unknown statuses";

    // The text is found inside the name: alpha.txt and beta.txt both contain a.t, while
    // unknown.txt has n.t and gamma.md has a.m.
    field()->setText(QStringLiteral("a.t"));
    EXPECT_EQ(listedNames(), QStringList({"alpha.txt", "beta.txt"}));
    EXPECT_TRUE(field()->isSearching());
    // The filter text itself is \!.txt, since the first backslash is a C++ escape. It keeps the
    // names that do not contain .txt.
    field()->setText(QStringLiteral("\\!.txt"));
    EXPECT_EQ(listedNames(), QStringList({"gamma.md"})) << "the negation";
    field()->clear();
    EXPECT_FALSE(field()->isSearching());
    EXPECT_EQ(listedNames().size(), 4);

    // Switching Added off leaves mask 122, which lacks the unknown bit too. That is why
    // unknown.txt goes along with beta.txt and gamma.md.
    field()->clickFilterButton(field()->filterButtonWithMask(Sidebar::AddedTag), false);
    EXPECT_EQ(listedNames(), QStringList({"alpha.txt"}));
    // Added is switched on again first, so the Alt click starts from the full set of toggles and
    // has other kinds to switch off.
    field()->clickFilterButton(field()->filterButtonWithMask(Sidebar::AddedTag), false);
    field()->clickFilterButton(field()->filterButtonWithMask(Sidebar::AddedTag), true);
    EXPECT_EQ(listedNames(), QStringList({"beta.txt", "gamma.md"})) << "Alt keeps the clicked kind alone";
}

TEST_F(TSChangesetSidebarContainerViewControllerTest, TheMessageShowsWhileNoFileIsListed)
{
    show({files.item("alpha.txt", Item::Changed), files.item("beta.txt", Item::Added)});
    EXPECT_TRUE(sidebar()->noResultsView()->isHidden());
    field()->setText(QStringLiteral("zzz"));
    EXPECT_FALSE(sidebar()->noResultsView()->isHidden());
    EXPECT_EQ(sidebar()->noResultsLabel()->text(), QStringLiteral("No Filter Results"));
    field()->clear();
    // The text is cleared before the toggles are used, because leftover text would bring back the
    // filter wording. Switching off the two kinds present empties the list, although the toggles
    // of absent kinds stay on.
    field()->clickFilterButton(field()->filterButtonWithMask(Sidebar::ChangedTag), false);
    field()->clickFilterButton(field()->filterButtonWithMask(Sidebar::AddedTag), false);
    EXPECT_FALSE(sidebar()->noResultsView()->isHidden());
    EXPECT_EQ(sidebar()->noResultsLabel()->text(), QStringLiteral("No Files"));
}

TEST_F(TSChangesetSidebarContainerViewControllerTest, TheExtensionPopoverOpensForTwoExtensionsAndTogglesClosed)
{
    show({files.item("a.txt"), files.item("b.txt")});
    // With a single extension there is nothing to choose between, so the action returns without
    // creating a popover.
    sidebar()->filterExtensionButtonAction(field());
    EXPECT_EQ(sidebar()->fileExtensionPopover(), nullptr) << "one extension";

    show({files.item("a.txt"), files.item("b.txt"), files.item("c.md")});
    sidebar()->filterExtensionButtonAction(field());
    ASSERT_NE(sidebar()->fileExtensionPopover(), nullptr);
    EXPECT_TRUE(sidebar()->fileExtensionPopover()->isShown());
    // Box 0 belongs to md, as unchecking it leaves the two txt files. The boxes are rebuilt after
    // a change, so the list is fetched again below instead of reusing this copy.
    const auto checkboxes = sidebar()->fileExtensionFilterController()->checkboxes();
    ASSERT_EQ(checkboxes.size(), 2);
    checkboxes.at(0)->setChecked(false);
    QCoreApplication::processEvents();
    EXPECT_EQ(listedNames(), QStringList({"a.txt", "b.txt"}));
    EXPECT_TRUE(field()->isFilteringExtensions());
    EXPECT_FALSE(sidebar()->fileExtensionFilterController()->checkboxes().at(0)->isChecked())
        << "rebuilt with md hidden";

    // The same action closes an open popover. The popover object remains, and so does the
    // extension filter, until an empty set of hidden extensions is passed in.
    sidebar()->filterExtensionButtonAction(field());
    EXPECT_FALSE(sidebar()->fileExtensionPopover()->isShown());
    sidebar()->filteredExtensionsDidChange({});
    EXPECT_FALSE(field()->isFilteringExtensions());
    EXPECT_EQ(listedNames().size(), 3);
}

TEST_F(TSChangesetSidebarContainerViewControllerTest, AltOnOneExtensionHidesEveryOther)
{
    show({files.item("a.txt"), files.item("b.md"), files.item("c.swift"), files.item("d")});
    // The arguments are the extensions present, those hidden now, the one clicked and whether Alt
    // was held. A file without an extension, like d, counts under the empty string and is hidden
    // along with the others.
    EXPECT_EQ(Sidebar::hiddenExtensionsAfterToggle(arrayController()->contentFileExtensions(), {}, QStringLiteral("md"),
                                                   true),
              QSet<QString>({"txt", "swift", ""}));
    // Without Alt a click flips one entry: hidden md becomes visible, and clicking txt while md is
    // hidden leaves both hidden.
    EXPECT_EQ(Sidebar::hiddenExtensionsAfterToggle(arrayController()->contentFileExtensions(), {"md"},
                                                   QStringLiteral("md"), false),
              QSet<QString>());
    EXPECT_EQ(Sidebar::hiddenExtensionsAfterToggle(arrayController()->contentFileExtensions(), {"md"},
                                                   QStringLiteral("txt"), false),
              QSet<QString>({"md", "txt"}));
}

TEST_F(TSChangesetSidebarContainerViewControllerTest, ProgressAndHeaderFollowTheLoading)
{
    EXPECT_TRUE(sidebar()->statusBarContainer()->isHidden()) << "nothing to tell yet";
    setStatus(TSChangesetModel::Tracking);
    EXPECT_FALSE(sidebar()->progressIndicator()->isHidden());
    EXPECT_FALSE(sidebar()->statusBarContainer()->isHidden());
    EXPECT_TRUE(sidebar()->bottomSeparatorLine()->isHidden()) << "the bar stands in for the line";
    // Passing false means that more files are to come. The bar's value is the number of items
    // received so far, here 2.
    show({files.item("a.txt"), files.item("b.txt")}, false);
    EXPECT_EQ(sidebar()->progressIndicator()->value(), 2);
    show({files.item("a.txt"), files.item("b.txt"), files.item("c.txt")}, true);
    EXPECT_TRUE(sidebar()->progressIndicator()->isHidden());
    EXPECT_FALSE(sidebar()->bottomSeparatorLine()->isHidden());
}

// A caller that announced its files before sending them: while they come,
// the header names the total its counts row adds up to, and one bar (above
// the filter field) shows how far the list got.
TEST_F(TSChangesetSidebarContainerViewControllerTest, WhileFilesComeTheHeaderCountsTheAnnouncedOnesAndOneBarShows)
{
    TSCLISerializedChangesetSummary summary;
    // Six single-file lists with statuses 0, 1 and 2, two of each, announce six files before one
    // has arrived.
    for (int index = 0; index < 6; ++index) {
        TSCLISerializedFileList fileList;
        fileList.setStatus(index % 3);
        fileList.addFile(TSCLISerializedFile::serializedSummaryFileWithPath(QStringLiteral("f%1").arg(index)));
        summary.addFileList(fileList);
    }
    model->takeSerializedChangesetSummary(summary);
    setStatus(TSChangesetModel::Tracking);
    show({files.item("a.txt"), files.item("b.txt", Item::Added)}, false);
    const TSChangesetStatusViewController *header = sidebar()->statusBarController();
    qint64 counted = 0;
    // Hidden rows are skipped, so the sum covers what a user can read. It must match the header's
    // total of 6, although two items have arrived.
    for (int status = Item::Changed; status <= Item::Untracked; ++status) {
        if (!header->detailController()->stackForStatus(status)->isHidden())
            counted += header->detailController()->textForStatus(status)->text().toLongLong();
    }
    EXPECT_EQ(counted, 6);
    EXPECT_TRUE(header->statusTextField()->text().startsWith(QStringLiteral("6 Items")))
        << header->statusTextField()->text().toStdString();
    EXPECT_FALSE(sidebar()->progressIndicator()->isHidden());
    EXPECT_TRUE(header->progressIndicator()->isHidden()) << "one bar at a time";

    // On completion the received items replace the announcement: three came, so the header says 3
    // and not 6.
    show({files.item("a.txt"), files.item("b.txt", Item::Added), files.item("c.txt", Item::Deleted)}, true);
    EXPECT_TRUE(header->statusTextField()->text().startsWith(QStringLiteral("3 Items"))) << "what came, once all came";
    EXPECT_TRUE(sidebar()->progressIndicator()->isHidden());
}

TEST_F(TSChangesetSidebarContainerViewControllerTest, ALongChangesetInTheBackgroundIsAnnouncedOnceWithItsWindowToRaise)
{
    QList<Sidebar::CompletionNotification> posted;
    Sidebar::setCompletionNotificationPoster(
        [&posted](const Sidebar::CompletionNotification &notification) { posted.append(notification); });
    model->setUUID(QStringLiteral("5E7A-UUID"));
    setStatus(TSChangesetModel::Tracking);
    // The clock moves between the start of tracking and completion, so the changeset appears to
    // take 6 seconds, just over the limit.
    now += 6;
    show({files.item("a.txt"), files.item("b.txt"), files.item("c.txt"), files.item("d.txt")}, true);
    ASSERT_EQ(posted.size(), 1);
    EXPECT_EQ(posted.first().title, QStringLiteral("Changeset Complete"));
    EXPECT_EQ(posted.first().body, QStringLiteral("4 Items via Git"));
    EXPECT_EQ(posted.first().threadIdentifier, QStringLiteral("app.tessellarium.UserNotification.Changeset"));
    EXPECT_EQ(posted.first().requestIdentifier, QStringLiteral("5E7A-UUID"));
    ASSERT_TRUE(posted.first().defaultAction);
    // The test has not shown the window, which makes this a background changeset. Running the
    // default action must show it, and it is hidden again to leave things as they were.
    QWidget *window = content->view()->window();
    EXPECT_FALSE(window->isVisible());
    posted.first().defaultAction();
    EXPECT_TRUE(window->isVisible()) << "the default action brings the window forward";
    window->hide();
}

TEST_F(TSChangesetSidebarContainerViewControllerTest, AQuickChangesetIsNotAnnounced)
{
    int posted = 0;
    Sidebar::setCompletionNotificationPoster([&posted](const Sidebar::CompletionNotification &) { ++posted; });
    model->setUUID(QStringLiteral("5E7A-UUID"));
    setStatus(TSChangesetModel::Tracking);
    // Exactly five seconds is still too short. The identifier is set and the setup matches the
    // test above, so time alone prevents the notice.
    now += 5;
    show({files.item("a.txt")}, true);
    EXPECT_EQ(posted, 0);
}

TEST_F(TSChangesetSidebarContainerViewControllerTest, RevealingPathsSelectsTheFirstMatchingFile)
{
    show({files.item("src/a.c"), files.item("src/b.c"), files.item("docs/c.md")});
    // The items were added with src/b.c ahead of docs/c.md, so selecting c.md shows that path
    // order decides and not the order of arrival.
    sidebar()->revealChangedItemsForRelativePaths(
        {QStringLiteral("src"), QStringLiteral("docs/c.md"), QStringLiteral("src/b.c")});
    ASSERT_NE(arrayController()->firstSelectedChangesetItem(), nullptr);
    EXPECT_EQ(arrayController()->firstSelectedChangesetItem()->displayName(), QStringLiteral("c.md"))
        << "a directory matches nothing; the first match by path order";
    // A path that matches no file leaves the earlier selection in place instead of clearing it.
    sidebar()->revealChangedItemsForRelativePaths({QStringLiteral("nowhere.txt")});
    EXPECT_EQ(arrayController()->firstSelectedChangesetItem()->displayName(), QStringLiteral("c.md"));
}

} // namespace
