/*
 * Checks the header that sums up a changeset: its text, source image, counts per status and
 * progress bar. Table tests cover the static functions that pick text, size range and icon from
 * plain values. The fixture tests then connect a model to an array controller and that controller
 * to the header, push items through and read the widgets. The header looks up the calling
 * application when it receives an array controller, so a test that replaces the lookup does so
 * before making that connection.
 */
#include "TSChangesetStatusViewController.h"
#include "ChangesetTestSupport.h"
#include "TSChangesetInspector.h"
#include "TSChangesetItemArrayController.h"
#include "TSChangesetModel.h"
#include "TSFakeProcess.h"
#include "TSLChangeStatusDetailViewController.h"
#include "TSRecordedAnalytics.h"
#include "VLProcessInformation.h"

#include <QLabel>
#include <QProgressBar>

#include <unistd.h>

#include <gtest/gtest.h>

namespace {

using Header = TSChangesetStatusViewController;
using Item = TSChangesetItem;

// One input set for the status line. The count, caller name, loading status and live flag together
// decide the expected text.
struct StatusTextRow
{
    const char *name;
    quint64 total;
    const char *appName;
    qint64 status;
    bool live;
    const char *expected;
};

TEST(TSChangesetStatusViewControllerTexts, StatusLineByCountCallerAndLoadingState)
{
    // A count of 1 gives File and larger counts give Items, with the caller added if it has a
    // name. With no items the caller is left out: status 1 gives a single space while loading, and
    // otherwise the live flag chooses between the two empty messages.
    const StatusTextRow rows[] = {
        {"one file from a terminal", 1, "XTerm", 2, false, "1 File via XTerm"},
        {"two items", 2, "XTerm", 2, false, "2 Items via XTerm"},
        {"no caller has no via", 4, "", 2, false, "4 Items"},
        {"empty while loading is a space", 0, "XTerm", 1, false, " "},
        {"empty live working copy", 0, "Git", 2, true, "No Working Copy Changes"},
        {"empty changeset", 0, "Git", 0, false, "No Changes"},
    };
    for (const StatusTextRow &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(Header::statusTextForItems(row.total, QString::fromUtf8(row.appName), row.status, row.live),
                  QString::fromUtf8(row.expected));
    }
}

TEST(TSChangesetStatusViewControllerTexts, NumberSummaryBucketsAtTheirBoundaries)
{
    // Each range includes its lower bound and excludes its upper one: 5 falls in 5 - 10, while 10
    // already belongs to 10 - 50. The last range also starts at its own number, so 50000 reads >
    // 50k.
    const std::pair<quint64, const char *> rows[] = {
        {0, "< 5"},         {4, "< 5"},           {5, "5 - 10"},        {9, "5 - 10"},
        {10, "10 - 50"},    {49, "10 - 50"},      {50, "50 - 100"},     {100, "100 - 500"},
        {500, "500 - 1k"},  {999, "500 - 1k"},    {1000, "1k - 5k"},    {5000, "5k - 10k"},
        {9999, "5k - 10k"}, {10000, "10k - 50k"}, {49999, "10k - 50k"}, {50000, "> 50k"},
    };
    for (const auto &[total, expected] : rows) {
        SCOPED_TRACE(total);
        EXPECT_EQ(Header::numberSummaryForItems(total), QString::fromLatin1(expected));
    }
}

// One caller for the icon choice. Whether it is a terminal is checked separately from its name,
// because the two lead to different images.
struct IconRow
{
    const char *name;
    bool callerIsTerminal;
    quint64 toolType;
    const char *appName;
    // Empty: the caller's own application icon.
    const char *symbol;
};

TEST(TSChangesetStatusViewControllerTexts, IconByCallerAndToolType)
{
    // From a terminal the tool picks the image, with the terminal image for an unknown tool. For
    // other callers the name decides: the rows all carry Git, yet only the application itself gets
    // the Git logo, while Kate and a missing caller give an empty symbol.
    const IconRow rows[] = {
        {"git from a terminal", true, TSChangesetInspector::Git, "Terminal", "Changeset/Header/git.logo.fill"},
        {"hg from a terminal", true, TSChangesetInspector::Mercurial, "Konsole", "Changeset/Header/Mercurial"},
        {"svn from a terminal", true, TSChangesetInspector::Subversion, "XTerm", "Changeset/Header/Subversion"},
        {"bzr from a terminal", true, TSChangesetInspector::Bazaar, "kitty", "Changeset/Header/bazaar"},
        {"jj from a terminal", true, TSChangesetInspector::Jujutsu, "Alacritty", "Changeset/Header/Jujutsu"},
        {"unknown tool from a terminal", true, TSChangesetInspector::Unknown, "Tilix", "Changeset/Header/Terminal"},
        {"the application itself", false, TSChangesetInspector::Git, "Tessellarium", "Changeset/Header/git.logo.fill"},
        {"another application", false, TSChangesetInspector::Git, "Kate", ""},
        {"no caller", false, TSChangesetInspector::Git, "", ""},
    };
    for (const IconRow &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(Header::sourceSymbolForCaller(row.callerIsTerminal, row.toolType, QString::fromUtf8(row.appName)),
                  QString::fromUtf8(row.symbol));
    }
    // The identifiers come in several forms, reverse-domain names as well as bare program names,
    // and each has to be recognised as written here.
    for (const char *terminal :
         {"org.gnome.Terminal", "org.kde.konsole", "xterm", "kitty", "Alacritty", "com.gexperts.Tilix"})
        EXPECT_TRUE(Header::isKnownTerminalAppIdentifier(QString::fromUtf8(terminal))) << terminal;
    EXPECT_FALSE(Header::isKnownTerminalAppIdentifier(QStringLiteral("org.kde.kate")));
    EXPECT_FALSE(Header::isKnownTerminalAppIdentifier(QString()));
    // The list must stay sorted, so a new terminal identifier has to be inserted at its place
    // rather than appended.
    EXPECT_TRUE(std::ranges::is_sorted(Header::knownTerminalAppIdentifiers()));
}

class TSChangesetStatusViewControllerTest : public testing::Test
{
protected:
    // Call this before giving the array controller to the header, which reads the caller through
    // the model set here.
    void useModel(std::shared_ptr<VLProcessInformation> process)
    {
        model = std::make_shared<TSChangesetModel>(std::move(process), scheduler);
        arrayController.setChangesetModel(model);
    }
    // Applying items is not enough by itself. The scheduler's queue runs first and the event loop
    // after it, so that the header is up to date when the test reads it.
    void apply(const QList<Item::Pointer> &items, bool completed)
    {
        model->applyItems(items, completed);
        scheduler->runQueue();
        QCoreApplication::processEvents();
    }
    // isHidden is used because these tests never show the header. In Qt, isVisible would be false
    // for a row whose parents are not shown, even if the row itself was not hidden.
    bool stackShown(int status) const { return !header.detailController()->stackForStatus(status)->isHidden(); }

    std::shared_ptr<ManualScheduler> scheduler = std::make_shared<ManualScheduler>();
    ChangesetFiles files;
    std::shared_ptr<TSChangesetModel> model;
    // Declared before the header, so it is destroyed after it. The header is handed a pointer to
    // this controller and must not outlive it.
    TSChangesetItemArrayController arrayController;
    Header header;
};

TEST_F(TSChangesetStatusViewControllerTest, AChangesetOfThisApplicationShowsTheGitLogoAndCounts)
{
    // The test program acts as its own caller. It is named Git and gets the Git logo, even though
    // no version-control tool is found in it.
    useModel(VLProcessInformation::currentProcess());
    header.setChangesetArrayController(&arrayController);
    // Tracking starts before any item arrives. The progress bar then takes the place of the
    // separator, and completion swaps them back.
    model->setStatus(TSChangesetModel::Tracking);
    QCoreApplication::processEvents();
    EXPECT_FALSE(header.progressIndicator()->isHidden()) << "loading";
    EXPECT_TRUE(header.bottomSeparator()->isHidden());

    // Two added files and one deleted file. Rows are numbered by status, so row 2 must read 2, row
    // 3 must read 1, and rows 1, 4 and 5 stay hidden.
    apply({files.item("a.txt", Item::Added), files.item("b.txt", Item::Deleted), files.item("c.txt", Item::Added)},
          true);
    EXPECT_EQ(header.statusString(), QStringLiteral("3 Items via Git"));
    EXPECT_EQ(header.statusTextField()->text(), header.statusString());
    EXPECT_EQ(header.changesetSourceSymbol(), Header::GitLogoSymbol);
    EXPECT_EQ(header.changesetSourceVCS(), QStringLiteral("Unknown")) << "the test program is no version-control tool";
    EXPECT_EQ(header._numberSummary(), QStringLiteral("< 5"));
    // Only the kinds present show, between brackets that always show.
    EXPECT_FALSE(stackShown(1));
    EXPECT_TRUE(stackShown(2));
    EXPECT_TRUE(stackShown(3));
    EXPECT_FALSE(stackShown(4));
    EXPECT_FALSE(stackShown(5));
    EXPECT_EQ(header.detailController()->textForStatus(2)->text(), QStringLiteral("2"));
    EXPECT_EQ(header.detailController()->textForStatus(3)->text(), QStringLiteral("1"));
    EXPECT_FALSE(header.detailController()->leftParen()->isHidden());
    EXPECT_FALSE(header.detailController()->rightParen()->isHidden());
    EXPECT_TRUE(header.progressIndicator()->isHidden()) << "complete";
    EXPECT_FALSE(header.bottomSeparator()->isHidden());
}

TEST_F(TSChangesetStatusViewControllerTest, ACompletedChangesetIsReportedOnceWithItsCallerSizeAndEditability)
{
    // The recorder is created before the model and header are connected, so an event sent too
    // early, while still loading, would be caught as well.
    TSRecordedAnalytics analytics;
    useModel(VLProcessInformation::processInformationWithProcessIdentifier(1));
    // The lookup finds nothing, which makes the caller unknown whatever process runs under
    // identifier 1 on the machine.
    header.setOriginatingApplicationLookup([](const auto &) { return std::nullopt; });
    header.setChangesetArrayController(&arrayController);
    model->setStatus(TSChangesetModel::Tracking);
    QCoreApplication::processEvents();
    EXPECT_TRUE(analytics.propertiesOf(QStringLiteral("Changeset Opened")).isEmpty()) << "not while loading";

    const Item::Pointer added = files.item("new.txt", Item::Added);
    const Item::Pointer changed = files.item("changed.txt", Item::Changed);
    apply({added, changed}, true);
    // A file counts as editable if its first or last resource is not temporary. The value is
    // worked out from the item because it depends on where the test files were created.
    const bool editable
        = !changed->resources().first()->isTemporaryResource() || !changed->resources().last()->isTemporaryResource();
    const QVariantMap opened{{QStringLiteral("Caller"), Header::UnknownAppName},
                             {QStringLiteral("Item Count"), quint64(2)},
                             {QStringLiteral("Editable files"), editable},
                             {QStringLiteral("VCS"), header.changesetSourceVCS()}};
    // Comparing with a list of one entry checks two things at once: the properties match, and the
    // event was sent a single time.
    EXPECT_EQ(analytics.propertiesOf(QStringLiteral("Changeset Opened")), QList<QVariantMap>({opened}));
}

TEST_F(TSChangesetStatusViewControllerTest, AnUnknownCallerShowsTheTerminalImageAndIsReportedAsNotAvailable)
{
    useModel(VLProcessInformation::processInformationWithProcessIdentifier(1));
    header.setOriginatingApplicationLookup([](const auto &) { return std::nullopt; });
    header.setChangesetArrayController(&arrayController);
    // With no application found, the text has no via part. The image falls back to the terminal
    // symbol, and the reported name is the fixed unknown value, so the shown text and the reported
    // name differ here.
    apply({files.item("a.txt")}, true);
    EXPECT_EQ(header.statusString(), QStringLiteral("1 File"));
    EXPECT_EQ(header.changesetSourceSymbol(), Header::TerminalSymbol);
    EXPECT_FALSE(header.sourceImageView()->pixmap().isNull());
    EXPECT_EQ(header.originalAppName(), Header::UnknownAppName);
}

TEST_F(TSChangesetStatusViewControllerTest, AKnownTerminalIsNamedAndTheCallerIsLookedUpOncePerArrayController)
{
    useModel(VLProcessInformation::processInformationWithProcessIdentifier(1));
    int lookups = 0;
    // The counter shows how often the header asks for its caller. The name returned here is what
    // appears after via.
    header.setOriginatingApplicationLookup([&lookups](const auto &) {
        ++lookups;
        TSChangesetInspector::RunningApplication application;
        application.entry.desktopFilePath = QStringLiteral("/usr/share/applications/debian-xterm.desktop");
        application.entry.name = QStringLiteral("XTerm");
        return std::optional(application);
    });
    header.setChangesetArrayController(&arrayController);
    apply({files.item("a.txt"), files.item("b.txt")}, true);
    EXPECT_EQ(header.statusString(), QStringLiteral("2 Items via XTerm"));
    EXPECT_EQ(header.changesetSourceSymbol(), Header::TerminalSymbol) << "no version-control tool found";
    // Going back to Tracking updates the header again, but the caller found earlier is kept, so
    // the count stays at 1.
    model->setStatus(TSChangesetModel::Tracking);
    QCoreApplication::processEvents();
    EXPECT_EQ(lookups, 1);

    TSChangesetItemArrayController other;
    other.setChangesetModel(model);
    header.setChangesetArrayController(&other);
    EXPECT_EQ(lookups, 2) << "a new array controller reads the caller again";
    // The second controller is local to this test, while the header belongs to the fixture and
    // lives longer. Detaching it here keeps the header from holding a pointer to a destroyed
    // controller.
    header.setChangesetArrayController(nullptr);
}

// A shell that no desktop entry names stands for the terminal it runs in.
TEST_F(TSChangesetStatusViewControllerTest, AShellIsNamedAfterItsProgramAndShowsTheToolsImage)
{
    // The process has the command line of a git directory diff, which lets the header find Git as
    // the tool. In the test above no tool was found and the terminal symbol was used.
    const TSFakeProcess git({"git", "difftool", "--dir-diff"}, {}, QString());
    useModel(git.information());
    header.setOriginatingApplicationLookup([](const auto &) {
        TSChangesetInspector::RunningApplication application;
        application.entry.name = QStringLiteral("bash");
        application.entry.program = QStringLiteral("/usr/bin/bash");
        // The shell flag makes bash count as a terminal for the icon, so the tool decides and the
        // Git logo appears. Without a desktop file, the entry's name still serves for the text and
        // the reported caller.
        application.isShell = true;
        return std::optional(application);
    });
    header.setChangesetArrayController(&arrayController);
    apply({files.item("a.txt"), files.item("b.txt")}, true);
    EXPECT_EQ(header.statusString(), QStringLiteral("2 Items via bash"));
    EXPECT_EQ(header.changesetSourceSymbol(), Header::GitLogoSymbol);
    EXPECT_EQ(header.originalAppName(), QStringLiteral("bash"));
}

TEST_F(TSChangesetStatusViewControllerTest, AnEmptyChangesetHidesTheCountRow)
{
    useModel(VLProcessInformation::currentProcess());
    header.setChangesetArrayController(&arrayController);
    // An empty list that is complete is a valid result, not a loading state. The text says so, and
    // the whole count view is hidden, including the brackets that otherwise always show.
    apply({}, true);
    EXPECT_EQ(header.statusString(), QStringLiteral("No Changes"));
    EXPECT_TRUE(header.detailController()->view()->isHidden());
}

TEST_F(TSChangesetStatusViewControllerTest, AnUnknownArrayControllerStatusLeavesProgressAndSeparatorAlone)
{
    useModel(VLProcessInformation::currentProcess());
    header.setChangesetArrayController(&arrayController);
    model->setStatus(TSChangesetModel::Tracking);
    QCoreApplication::processEvents();
    // Abandoned is recorded as the last status but does not touch the widgets. They keep what
    // Tracking set: the bar stays visible and the separator stays hidden.
    model->setStatus(TSChangesetModel::Abandoned);
    QCoreApplication::processEvents();
    EXPECT_FALSE(header.progressIndicator()->isHidden());
    EXPECT_TRUE(header.bottomSeparator()->isHidden());
    EXPECT_EQ(header.lastStatus(), TSChangesetModel::Abandoned);
}

} // namespace
