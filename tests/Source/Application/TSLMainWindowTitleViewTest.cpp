/*
 * Exercises the title row of a main window: how descriptor segments turn into labels and chips,
 * how wide the row wants to be, what it reads as to accessibility, and which menus its chips open
 * and what their items do. The plain tests at the top use tokens without a repository and inspect
 * an unshown view. The fixture tests below need a real git repository and a shown, laid-out
 * window, because they send clicks at widget positions. Data flows one way in both: segments are
 * wrapped in a descriptor, applied to the view, and the resulting widgets are read back from the
 * row's layout by index.
 */
#include "TSLMainWindowTitleView.h"
#include "HistoryTestSupport.h"
#include "TGCDifftoolConfiguration.h"
#include "TSDocumentController.h"
#include "TSLCommitHashView.h"
#include "TSLGitCommitDetailViewController.h"
#include "TSLReferenceView.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDesktopServices>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

using Token = TSLGitRevisionToken;

// Forty hex digits, the length of a full commit hash; a commit chip shows the first eight,
// 01234567, while its tooltip keeps the whole value.
const QString FullHash = QStringLiteral("0123456789abcdef0123456789abcdef01234567");

TSLWindowTitleSegment titleText(const QString &value)
{
    return TSLWindowTitleSegment::textSegment(value);
}

// The null repository is enough for tests of text, size and look. Tests that need menus or commit
// lookups build their tokens with a repository instead.
TSLWindowTitleSegment token(Token::Type type, const QString &value)
{
    return TSLWindowTitleSegment::tokenSegment({type, value}, nullptr);
}

// The fallback title is fixed to "Title", so a test can tell when the view used it in place of the
// segments.
TSLWindowTitleDescriptor descriptorWith(const QList<TSLWindowTitleSegment> &segments,
                                        const QString &subtitle = QString())
{
    TSLWindowTitleDescriptor descriptor;
    descriptor.fallbackTitle = QStringLiteral("Title");
    descriptor.subtitle = subtitle;
    descriptor.segments = segments;
    return descriptor;
}

// Reads widgets in layout order, so an index here matches the position in the row and not the
// position in the segment list; a segment that yields no widget shifts the later ones down. An
// item that holds no widget, such as a spacer, gives a null entry.
QList<QWidget *> rowOf(const TSLMainWindowTitleView &view)
{
    QList<QWidget *> row;
    const QLayout *layout = view.titleRow()->layout();
    for (int index = 0; index < layout->count(); ++index)
        row.append(layout->itemAt(index)->widget());
    return row;
}

// What each view of the row shows: a label's text, or a chip's title in brackets.
QStringList shownTexts(const TSLMainWindowTitleView &view)
{
    // Widgets that match none of the casts, null entries included, add nothing. The list can
    // therefore be shorter than the row, and callers that care compare the two sizes.
    QStringList shown;
    for (QWidget *widget : rowOf(view)) {
        // A commit chip's parameter counts only while the chip shows it, whereas a reference
        // chip's parameter is appended unconditionally. Both end up inside the brackets, joined to
        // the title without a space.
        if (auto *chip = qobject_cast<TSLCommitHashView *>(widget))
            shown.append(QStringLiteral("[%1%2]").arg(chip->presentedTitle(),
                                                      chip->showsParameter() ? chip->customParameter() : QString()));
        else if (auto *reference = qobject_cast<TSLReferenceView *>(widget))
            shown.append(QStringLiteral("[%1%2]").arg(reference->refTitle(), reference->customParameter()));
        else if (auto *label = qobject_cast<QLabel *>(widget))
            shown.append(label->text());
    }
    return shown;
}

TEST(TSLMainWindowTitleView, AFreshViewIsSmallButWantsRoomForATitle)
{
    TSLMainWindowTitleView view;
    EXPECT_EQ(view.size(), QSize(220, 30));
    EXPECT_FALSE(view.descriptor().has_value());
    EXPECT_GE(view.idealContentSize().width(), 180);
    EXPECT_GE(view.idealContentSize().height(), 30);
    EXPECT_EQ(view.minimumSizeHint().width(), 100);
}

// Runs a table of segment lists through one view. A token does not always become a chip: the ".."
// operator becomes a label, and "--staged" leaves no widget at all, so three segments give two
// entries in that row, while "--cached" does get a chip. References lose their "refs/heads/"
// prefix.
TEST(TSLMainWindowTitleView, SegmentsBecomeLabelsAndChips)
{
    const struct
    {
        const char *name;
        QList<TSLWindowTitleSegment> segments;
        QStringList shown;
    } rows[] = {
        {"two files", {titleText("left.txt"), titleText("|"), titleText("right.txt")}, {"left.txt", "|", "right.txt"}},
        {"one file at two revisions",
         {titleText("left.txt"), token(Token::Commit, FullHash), titleText("|"),
          token(Token::Unstaged, "Working Copy")},
         {"left.txt", "[01234567]", "|", "[Working Copy]"}},
        {"an operator is plain text",
         {titleText("project"), token(Token::Reference, "refs/heads/main"),
          token(Token::RevisionSequenceOperator, ".."),
          token(Token::ComplexRevisionWithReference, "refs/heads/topic~2")},
         {"project", "[main]", "..", "[topic~2]"}},
        {"the staged option has no chip",
         {titleText("project"), token(Token::Option, "--staged"), token(Token::Option, "--cached")},
         {"project", "[--cached]"}},
        {"live working copy",
         {titleText("project"), token(Token::LiveWorkingCopy, "Working Copy Changes")},
         {"project", "[Working Copy Changes]"}},
    };
    // One view serves the whole table, so a descriptor must fully replace the row of the one
    // before it; a leftover widget would fail the next entry.
    TSLMainWindowTitleView view;
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        view.applyDescriptor(descriptorWith(row.segments));
        EXPECT_EQ(shownTexts(view), row.shown);
        // Catches widgets that shownTexts cannot name and would otherwise pass over silently.
        EXPECT_EQ(rowOf(view).size(), row.shown.size());
    }
}

// The ideal width is clamped: 400 letters would need more than 900 and are cut to 900, while a
// single "a" is raised to 180. The height has a lower bound of 30.
TEST(TSLMainWindowTitleView, TheIdealSizeStaysWithinItsBounds)
{
    TSLMainWindowTitleView view;
    view.applyDescriptor(descriptorWith({titleText(QString(400, QLatin1Char('x')))}, QStringLiteral("subtitle")));
    EXPECT_EQ(view.idealContentSize().width(), 900);
    view.applyDescriptor(descriptorWith({titleText("a")}));
    EXPECT_EQ(view.idealContentSize().width(), 180);
    EXPECT_GE(view.idealContentSize().height(), 30);
}

TEST(TSLMainWindowTitleView, HiddenViewsAndTheirSpacingAreLeftOut)
{
    TSLMainWindowTitleView view;
    view.applyDescriptor(descriptorWith({titleText(QString(20, QLatin1Char('m'))), token(Token::Commit, FullHash),
                                         titleText(QString(20, QLatin1Char('n')))}));
    const int withChip = view.idealContentSize().width();
    // The difference measured below is meaningful only under the upper bound; with both widths
    // clamped to the maximum, hiding the chip would change nothing.
    ASSERT_LT(withChip, TSLMainWindowTitleView::MaximumIdealWidth);
    QWidget *chip = rowOf(view).at(1);
    // Taken before hiding, so the expected value rests on the chip as it was counted in withChip.
    const int chipWidth = chip->sizeHint().width();
    chip->hide();
    // Three visible views have two gaps and two have one, so hiding the middle one must remove its
    // own width and exactly one spacing.
    EXPECT_EQ(view.idealContentSize().width(), withChip - chipWidth - TSLMainWindowTitleView::RowSpacing);
}

// Segments are joined with spaces and a subtitle follows after ". ". Tokens read as a kind plus
// their value, so "--staged" is read as "Revision --staged" although it has no chip on screen.
// When the joined text is empty, the fallback title "Title" is read.
TEST(TSLMainWindowTitleView, TheWholeTitleHasOneAccessibleText)
{
    const struct
    {
        const char *name;
        TSLWindowTitleDescriptor descriptor;
        QString expected;
    } rows[] = {
        {"two files and a subtitle",
         descriptorWith({titleText("left.txt"), titleText("|"), titleText("right.txt")},
                        QStringLiteral("Before and after")),
         QStringLiteral("left.txt | right.txt. Before and after")},
        {"a chip reads as its kind and value",
         descriptorWith({titleText("left.txt"), token(Token::Commit, "0123abcd"), titleText("|")}),
         QStringLiteral("left.txt Commit 0123abcd |")},
        {"a token without a chip still reads", descriptorWith({token(Token::Option, "--staged")}),
         QStringLiteral("Revision --staged")},
        {"nothing to read gives the fallback title", descriptorWith({titleText("")}), QStringLiteral("Title")},
    };
    TSLMainWindowTitleView view;
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        view.applyDescriptor(row.descriptor);
        EXPECT_EQ(view.accessibleName(), row.expected);
    }
}

TEST(TSLMainWindowTitleView, ChipsFollowTheWindowsLook)
{
    TSLMainWindowTitleView view;
    // A branch chip may shrink in the title bar.
    view.applyDescriptor(descriptorWith({titleText("project"), token(Token::Reference, "refs/heads/main")}));
    auto *reference = qobject_cast<TSLReferenceView *>(rowOf(view).at(1));
    ASSERT_NE(reference, nullptr);
    EXPECT_TRUE(reference->isCompressibleInTitlebar());
    // Given while the row holds the reference chip; the commit chip does not exist yet. The view
    // must remember the inactive state for the check further down to hold.
    view.updateAppearanceForWindow(nullptr, false);
    // Chips made later take the look last given.
    view.applyDescriptor(descriptorWith({titleText("left.txt"), token(Token::Commit, FullHash)}));
    // Fetched anew because applying the descriptor changed the row. The cast yields null if the
    // widget is not a glass chip, which the assertion below stops on.
    auto *chip = qobject_cast<TSLGlassChip *>(rowOf(view).at(1));
    ASSERT_NE(chip, nullptr);
    EXPECT_FALSE(chip->rendersAsActive());
    // The other direction: a chip already in the row must follow a change of look without a new
    // descriptor.
    view.updateAppearanceForWindow(nullptr, true);
    EXPECT_TRUE(chip->rendersAsActive());
    EXPECT_EQ(chip->toolTip(), FullHash);
}

// A title view in a shown window of its own, over a repository made by git:
// a root commit, a second one and a merge, with a remote on a known web host.
class TSLMainWindowTitleViewChipsTest : public ::testing::Test
{
protected:
    // Builds the history once for the whole suite, since running git is slow compared with the
    // tests. "side" branches off the root and "main" moves on separately, so the final commit has
    // two parents: "second" first, as the branch merged into, then "side". The tests only read
    // this history.
    static void SetUpTestSuite()
    {
        git = new HistoryTestGitFolder(QStringLiteral("project"));
        git->write(QStringLiteral("a.txt"), "one\n");
        rootHash = new QString(git->commitAll(QStringLiteral("root")));
        git->git({QStringLiteral("checkout"), QStringLiteral("-q"), QStringLiteral("-b"), QStringLiteral("side")});
        git->write(QStringLiteral("b.txt"), "side\n");
        const QString side = git->commitAll(QStringLiteral("side"));
        git->git({QStringLiteral("checkout"), QStringLiteral("-q"), QStringLiteral("main")});
        // Changes a.txt while the side branch added b.txt, so the merge has no conflict and
        // completes unattended.
        git->write(QStringLiteral("a.txt"), "two\n");
        secondHash = new QString(git->commitAll(QStringLiteral("second")));
        git->git({QStringLiteral("merge"), QStringLiteral("-q"), QStringLiteral("--no-ff"), QStringLiteral("-m"),
                  QStringLiteral("merge"), QStringLiteral("side")});
        // The merge is made by a plain git call that hands back no hash, so it is read from HEAD,
        // which must happen before anything else moves HEAD.
        mergeHash = new QString(git->commit(QStringLiteral("HEAD"))->commitHash());
        // Adding a remote needs no network. Its address is the ssh form, from which the menus have
        // to derive an https page.
        git->git({QStringLiteral("remote"), QStringLiteral("add"), QStringLiteral("origin"),
                  QStringLiteral("git@github.com:owner/name.git")});
        sideHash = new QString(side);
    }

    void SetUp() override
    {
        window.resize(600, 120);
        auto *layout = new QVBoxLayout(&window);
        // The layout makes the view a child of the window, so the window deletes it; the view
        // member is a plain pointer into that tree.
        layout->addWidget(view = new TSLMainWindowTitleView);
        layout->addStretch();
        window.show();
    }
    void TearDown() override
    {
        // A failed assertion can leave a test early with a menu still open, and an open popup
        // would be mistaken for the next test's menu.
        closePopups();
        // The controller is shared and outlives the test, while an opener set by a test may
        // capture the test's local variables by reference.
        TSDocumentController::sharedDocumentController().setChangesetOpener(nullptr);
    }

    // Popups can be stacked, and closing the active one may bring up the one beneath, hence the
    // loop. It ends when no popup is active.
    static void closePopups()
    {
        while (QWidget *popup = QApplication::activePopupWidget())
            popup->close();
    }
    // Shows the segments and lays the row out.
    void show(const QList<TSLWindowTitleSegment> &segments)
    {
        view->applyDescriptor(descriptorWith(segments));
        // Lays out from the outside in: the window's layout settles the size of the view before
        // the row places its chips. Without this the chips could still have old positions, and
        // points computed from them would hit the wrong widget.
        window.layout()->activate();
        view->titleRow()->layout()->activate();
        QApplication::processEvents();
    }
    // The index must lie within the row, and the widget should be fetched after show(), since a
    // new descriptor changes the row.
    QWidget *rowView(int index) const { return rowOf(*view).at(index); }
    QPoint windowCentreOf(const QWidget *widget) const { return widget->mapTo(&window, widget->rect().center()); }
    TSLWindowTitleSegment commitSegment(const QString &hash) const
    {
        return TSLWindowTitleSegment::tokenSegment({Token::Commit, hash}, git->repository());
    }
    // The menu the view offers at the centre of the row's view; none as an empty list.
    QStringList menuTitlesOver(int index) const
    {
        // The caller owns the returned menu, so it is deleted as soon as its titles are read. It
        // is not popped up here.
        std::unique_ptr<QMenu> menu(view->tokenMenuAtWindowPoint(windowCentreOf(rowView(index))));
        return menu ? historyMenuTitles(*menu) : QStringList();
    }
    // Right-clicks the chip and chooses the item of the menu that pops up;
    // false when there is none of the title.
    bool chooseOver(QWidget *chip, const QString &title)
    {
        QContextMenuEvent click(QContextMenuEvent::Mouse, chip->rect().center(),
                                chip->mapToGlobal(chip->rect().center()));
        // sendEvent delivers synchronously, so the menu is already the active popup on the next
        // line. This relies on the view opening it without blocking in a nested event loop.
        QApplication::sendEvent(chip, &click);
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        QAction *chosen = nullptr;
        // A null menu gives an empty list, so a chip without a menu ends in a false result. Should
        // two items share a title, the last one is chosen.
        for (QAction *action : menu ? menu->actions() : QList<QAction *>()) {
            if (action->text() == title)
                chosen = action;
        }
        // As a click on an item does: the menu closes, then the item acts.
        closePopups();
        // The action belongs to the menu just closed, so that menu must not be destroyed during
        // close(), or this pointer would dangle.
        if (chosen)
            chosen->trigger();
        return chosen;
    }

    // Pointers, null until SetUpTestSuite fills them, so no git command runs during static
    // initialisation.
    static inline HistoryTestGitFolder *git = nullptr;
    static inline QString *rootHash = nullptr;
    static inline QString *secondHash = nullptr;
    static inline QString *sideHash = nullptr;
    static inline QString *mergeHash = nullptr;
    // Each test gets its own fixture object, and with it a new window and view.
    QWidget window;
    TSLMainWindowTitleView *view = nullptr;
};

// Records what reaches a widget after the application's filters.
class TitleViewEventRecorder : public QObject
{
public:
    QList<QEvent::Type> received;

protected:
    // Returning false lets the event continue to the widget. An event swallowed by an application
    // filter never gets here, so an empty list shows that it was taken.
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::ContextMenu || event->type() == QEvent::MouseButtonPress)
            received.append(event->type());
        return false;
    }
};

// Records the web pages the desktop was asked to open.
class TitleViewLinkRecorder : public QObject
{
    Q_OBJECT

public:
    // The handler is global to the process and is called by the slot's name, so "open" has to
    // remain a slot. While a recorder lives, https links land in its list and no browser starts;
    // the destructor unregisters it so that no link is sent to a dead object.
    TitleViewLinkRecorder() { QDesktopServices::setUrlHandler(QStringLiteral("https"), this, "open"); }
    ~TitleViewLinkRecorder() override { QDesktopServices::unsetUrlHandler(QStringLiteral("https")); }
    QList<QUrl> opened;

public slots:
    void open(const QUrl &url) { opened.append(url); }
};

TEST_F(TSLMainWindowTitleViewChipsTest, EachKindOfChipOffersItsOwnMenu)
{
    const QString shortSecond = secondHash->left(8);
    show({titleText("a.txt"), commitSegment(*rootHash), commitSegment(*secondHash), commitSegment(*mergeHash),
          TSLWindowTitleSegment::tokenSegment({Token::Reference, QStringLiteral("refs/heads/main")}, git->repository()),
          TSLWindowTitleSegment::tokenSegment({Token::Unstaged, QStringLiteral("Working Copy")}, git->repository()),
          commitSegment(QString(40, QLatin1Char('f')))});
    // The leading "-" stands for the separator between the commit items and the copy items, which
    // lets the rows below put their own items in front.
    const QStringList copyAndLink = {"-", "Copy Commit Hash", "Copy Short Hash", "-", "Open in GitHub"};
    // The index is the place in the row shown above, from the label at 0 to the unknown hash at 6.
    // The root commit has no parent and so no changeset to open; the merge lists its parents in
    // order, "second" before "side". The web page needs just the hash and the remote, so it is
    // offered even for a commit that cannot be found.
    const struct
    {
        const char *name;
        int index;
        QStringList titles;
    } rows[] = {
        {"a label has none", 0, {}},
        {"a root commit has no changeset", 1, QStringList{"Commit Details…"} + copyAndLink},
        {"a commit with one parent", 2, QStringList{"Commit Details…", "Open Changeset"} + copyAndLink},
        {"a merge, one item per parent", 3,
         QStringList{"Commit Details…", QStringLiteral("Open Changeset with Parent [%1]").arg(shortSecond),
                     QStringLiteral("Open Changeset with Parent [%1]").arg(sideHash->left(8))}
             + copyAndLink},
        {"a branch", 4, {"Copy Name", "-", "Open in GitHub"}},
        {"the working copy offers nothing", 5, {}},
        {"a hash the repository does not know offers only its web page", 6, {"-", "Open in GitHub"}},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(menuTitlesOver(row.index), row.titles);
    }
    EXPECT_EQ(view->tokenViewContainingWindowPoint(windowCentreOf(rowView(0))), nullptr);
    EXPECT_EQ(view->tokenViewContainingWindowPoint(windowCentreOf(rowView(4))), rowView(4));
    // A point outside the window must give null, not the nearest chip.
    EXPECT_EQ(view->tokenViewContainingWindowPoint(QPoint(-5, -5)), nullptr);
}

TEST_F(TSLMainWindowTitleViewChipsTest, RightAndMetaClicksOverAChipOpenItsMenuAndNothingElse)
{
    show({titleText("a.txt"), commitSegment(*secondHash),
          TSLWindowTitleSegment::tokenSegment({Token::Reference, QStringLiteral("refs/heads/main")},
                                              git->repository())});
    ASSERT_TRUE(view->monitorsWindowClicks());
    QWidget *label = rowView(0);
    QWidget *hashChip = rowView(1);
    QWidget *referenceChip = rowView(2);
    // Local to the test; Qt drops an event filter by itself when the filter object is destroyed.
    TitleViewEventRecorder labelEvents, chipEvents;
    label->installEventFilter(&labelEvents);
    hashChip->installEventFilter(&chipEvents);

    // A right click over the chip: its menu, the event taken.
    QContextMenuEvent rightClick(QContextMenuEvent::Mouse, hashChip->rect().center(),
                                 hashChip->mapToGlobal(hashChip->rect().center()));
    QApplication::sendEvent(hashChip, &rightClick);
    auto *hashMenu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
    ASSERT_NE(hashMenu, nullptr);
    EXPECT_EQ(hashMenu->title(), QStringLiteral("Commit Hash"));
    // The rectangle is in the view's coordinates, not the window's or the chip's own.
    EXPECT_EQ(view->lastTokenViewRect(), QRect(hashChip->mapTo(view, QPoint(0, 0)), hashChip->size()));
    EXPECT_TRUE(chipEvents.received.isEmpty());
    closePopups();

    // A Meta-click over the other chip: its menu, and the anchor moves with it.
    const QPoint inside = referenceChip->rect().center();
    // Qt on macOS reports the Control key as Meta, so this is the Control-click that stands for a
    // right click there.
    QMouseEvent metaClick(QEvent::MouseButtonPress, inside, referenceChip->mapToGlobal(inside), Qt::LeftButton,
                          Qt::LeftButton, Qt::MetaModifier);
    QApplication::sendEvent(referenceChip, &metaClick);
    auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->title(), QStringLiteral("Reference"));
    EXPECT_EQ(view->lastTokenViewRect().left(), referenceChip->mapTo(view, QPoint(0, 0)).x());
    closePopups();

    // A plain click reaches the chip; a right click on a label goes on.
    QMouseEvent plainClick(QEvent::MouseButtonPress, hashChip->rect().center(),
                           hashChip->mapToGlobal(hashChip->rect().center()), Qt::LeftButton, Qt::LeftButton,
                           Qt::NoModifier);
    QApplication::sendEvent(hashChip, &plainClick);
    // Comparing the whole list also proves that the earlier right click did not slip through: it
    // would appear here as a ContextMenu entry.
    EXPECT_EQ(chipEvents.received, QList<QEvent::Type>{QEvent::MouseButtonPress});
    QContextMenuEvent onLabel(QContextMenuEvent::Mouse, label->rect().center(),
                              label->mapToGlobal(label->rect().center()));
    QApplication::sendEvent(label, &onLabel);
    EXPECT_EQ(labelEvents.received, QList<QEvent::Type>{QEvent::ContextMenu});
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);

    // Another window of the application is left alone, even at the same point.
    QWidget other;
    other.resize(window.size());
    auto *stranger = new QWidget(&other);
    // Places the widget where the chip sits in its own window, so a check by local coordinates
    // alone would wrongly take this click.
    stranger->setGeometry(QRect(hashChip->mapTo(&window, QPoint(0, 0)), hashChip->size()));
    other.show();
    TitleViewEventRecorder strangerEvents;
    stranger->installEventFilter(&strangerEvents);
    QContextMenuEvent elsewhere(QContextMenuEvent::Mouse, stranger->rect().center(),
                                stranger->mapToGlobal(stranger->rect().center()));
    QApplication::sendEvent(stranger, &elsewhere);
    EXPECT_EQ(strangerEvents.received, QList<QEvent::Type>{QEvent::ContextMenu});
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);

    // Hidden, the view catches nothing.
    window.hide();
    EXPECT_FALSE(view->monitorsWindowClicks());
    window.show();
    EXPECT_TRUE(view->monitorsWindowClicks());
}

TEST_F(TSLMainWindowTitleViewChipsTest, TheHashChipsItemsActOnTheRepository)
{
    QList<std::shared_ptr<TGCDifftoolConfiguration>> opened;
    // Replaces what happens when a changeset opens, so the configuration is captured in the list.
    // TearDown removes this opener, which refers to a local variable.
    TSDocumentController::sharedDocumentController().setChangesetOpener(
        [&](const std::shared_ptr<TGCDifftoolConfiguration> &configuration) {
            opened.append(configuration);
            return true;
        });
    show({titleText("a.txt"), commitSegment(*secondHash)});
    QWidget *chip = rowView(1);

    ASSERT_TRUE(chooseOver(chip, QStringLiteral("Open Changeset")));
    ASSERT_EQ(opened.size(), 1);
    // Canonical paths are compared because a temporary folder may be reached through a symbolic
    // link, giving two spellings of one place.
    EXPECT_EQ(QDir(opened.first()->workingDirectoryURL().toLocalFile()).canonicalPath(),
              QDir(git->path()).canonicalPath());
    // The order matters: the parent comes first and the commit second, so the changeset runs from
    // old to new. Missing revisions turn into an empty list and fail the comparison.
    EXPECT_EQ(opened.first()->revisions().value_or(QStringList()), (QStringList{*rootHash, *secondHash}));

    ASSERT_TRUE(chooseOver(chip, QStringLiteral("Copy Commit Hash")));
    EXPECT_EQ(QApplication::clipboard()->text(), *secondHash);

    // The commit's page on its web host, opened by the desktop.
    TitleViewLinkRecorder links;
    ASSERT_TRUE(chooseOver(chip, QStringLiteral("Open in GitHub")));
    EXPECT_EQ(links.opened, QList<QUrl>{QUrl(QStringLiteral("https://github.com/owner/name/commit/") + *secondHash)});

    // The details show in a popover below the chip.
    ASSERT_TRUE(chooseOver(chip, QStringLiteral("Commit Details…")));
    TSLGitCommitDetailViewController *controller = view->detailViewController();
    ASSERT_NE(controller, nullptr);
    EXPECT_TRUE(controller->popoverPresented());
    ASSERT_NE(controller->commit(), nullptr);
    EXPECT_EQ(controller->commit()->commitHash(), *secondHash);
    // Both values are global screen coordinates; the popover's top may touch the chip's lower edge
    // but not lie above it.
    EXPECT_GE(controller->popover()->geometry().top(), chip->mapToGlobal(QPoint(0, chip->height())).y());
    controller->dismissPopover();
}

TEST_F(TSLMainWindowTitleViewChipsTest, AHashChipReadsTheRepositoryOfItsOwnSegment)
{
    HistoryTestGitFolder other(QStringLiteral("other"));
    const QString otherHash = other.commitAll(QStringLiteral("elsewhere"));
    // Makes chips that are not in the row at all, so the view has to find the segment by the
    // chip's hash and cannot use its position.
    const auto chipOf = [](const QString &hash) {
        auto chip = std::make_unique<TSLCommitHashView>();
        chip->setCommitHash(hash);
        return chip;
    };
    const QList<TSLWindowTitleSegment> twoRepositories
        = {titleText("a.txt"), commitSegment(*secondHash),
           TSLWindowTitleSegment::tokenSegment({Token::Commit, otherHash}, other.repository())};
    // A segment counts as a match when its hash equals the chip's and it has a repository.
    // Otherwise the first repository among the segments is used: in the fourth row the commit
    // token matches but carries none, so the reference token supplies it. With no repository in
    // the list the result is null.
    const struct
    {
        const char *name;
        QList<TSLWindowTitleSegment> segments;
        QString hash;
        std::shared_ptr<TSLGitRepository> expected;
    } rows[] = {
        {"the segment of the chip's hash", twoRepositories, otherHash, other.repository()},
        {"a hash of no segment: the first repository", twoRepositories, QString(40, QLatin1Char('e')),
         git->repository()},
        {"a chip without a hash: the first repository", twoRepositories, QString(), git->repository()},
        {"a matching segment without a repository is passed over",
         {token(Token::Commit, otherHash),
          TSLWindowTitleSegment::tokenSegment({Token::Reference, QStringLiteral("refs/heads/main")},
                                              other.repository())},
         otherHash,
         other.repository()},
        {"no repository at all", {titleText("a.txt"), token(Token::Commit, otherHash)}, otherHash, nullptr},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        show(row.segments);
        auto chip = chipOf(row.hash);
        EXPECT_EQ(view->repositoryForHashView(*chip), row.expected);
        const std::shared_ptr<TSLGitCommit> commit = view->hashViewCommitForHash(*chip, row.hash);
        // A commit is expected only when the lookup lands in the other repository, where otherHash
        // exists. The rows that fall back to the first repository use an unknown or empty hash,
        // and the last row has no repository to ask, so these must give null.
        EXPECT_EQ(commit != nullptr, row.expected && row.expected == other.repository());
    }
}

} // namespace

#include "TSLMainWindowTitleViewTest.moc"
