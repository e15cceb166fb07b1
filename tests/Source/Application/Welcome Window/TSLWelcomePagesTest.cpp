// The welcome window's favourites grid, the examples, the integration and
// blog pages' links and the version-4 introduction window on its clock.
#include "PLPrivateTemporaryDirectory.h"
#include "TSComparisonDocument.h"
#include "TSL4UpdateWindowController.h"
#include "TSLExamplesController.h"
#include "TSLFavoriteDocumentsManager.h"
#include "TSLGradientView.h"
#include "TSLWelcomeFavoriteCollectionViewItem.h"
#include "TSLWelcomeFavoritesViewController.h"
#include "TSLWelcomeIntegrationViewController.h"
#include "TSLWelcomeWebPages.h"
#include "TSOpenedLinkRecorder.h"

#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <QTest>
#include <QVariantAnimation>

#include <gtest/gtest.h>

namespace {

// What the grid's keys asked for.
struct FavoritesKeyRecorder : TSLVimKeyCollectionViewKeyboardActions
{
    // Counts rather than flags, so a test can tell that a key asked once from a key that asked
    // again: opened must stay at 1 after the keypad's Enter.
    int opened = 0;
    int removed = 0;
    void openSelectedItem(TSLVimKeyCollectionView *) override { ++opened; }
    void removeSelectedItem(TSLVimKeyCollectionView *) override { ++removed; }
};

// Gives each test a temporary folder with three empty files and a way to build favourites that
// point into it. The entries reach the page through the shared favourites manager, which outlives
// a test, so TearDown has to empty it or the next test would start with these tiles.
class TSLWelcomeFavoritesTest : public testing::Test
{
protected:
    void SetUp() override
    {
        TSComparisonDocument::registerDocumentClass();
        ASSERT_TRUE(folder.isValid());
        // The files stay empty because the tests look at names, paths and existence, not at
        // contents.
        for (const char *name : {"left.txt", "right.txt", "gone.txt"}) {
            QFile file(folder.filePath(QLatin1String(name)));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        }
    }
    void TearDown() override { TSLFavoriteDocumentsManager::sharedManager().setFavoriteDocuments({}); }

    // Builds an entry in memory without checking that the files exist, so a test may delete one
    // afterwards. The first name becomes side A and the second side B, which means the list needs
    // at least two names. The guid doubles as the display name, and that is why a tile's title
    // later reads "pair".
    TSLRecentDocument::Pointer favorite(const QString &guid, const QStringList &files, quint64 type = 1)
    {
        auto entry = std::make_shared<TSLRecentDocument>();
        entry->documentType = type;
        entry->guid = guid;
        entry->displayName = guid;
        entry->date = QDateTime::currentDateTime();
        QVariantList resources;
        for (const QString &name : files)
            resources.append(QVariantMap(
                {{TSComparisonDocument::ResourceURLStateKey, QUrl::fromLocalFile(folder.filePath(name)).toString()}}));
        // The two selection indexes are positions in the resources list: with left.txt and
        // right.txt, 0 picks left.txt for A and 1 picks right.txt for B.
        entry->restorableState
            = TSLRecentDocument::archiveRestorableState({{TSComparisonDocument::ResourcesStateKey, resources},
                                                         {TSComparisonDocument::SelectionAIndexStateKey, qint64(0)},
                                                         {TSComparisonDocument::SelectionBIndexStateKey, qint64(1)}});
        return entry;
    }

    // Deletes the folder and what is left in it when the fixture is destroyed, which is after
    // TearDown has emptied the manager.
    QTemporaryDir folder;
};

TEST_F(TSLWelcomeFavoritesTest, TilesAreTwoARowWithTheirInsets)
{
    // Two tiles share the width that remains after three gaps of 10, one at each edge and one
    // between: (230 - 30) / 2 = 100, and (530 - 30) / 2 = 250. The height stays at 111 whatever
    // the width.
    EXPECT_EQ(TSLWelcomeFavoriteCollectionViewItem::tileSizeForGridWidth(230), QSize(100, 111));
    EXPECT_EQ(TSLWelcomeFavoriteCollectionViewItem::tileSizeForGridWidth(530), QSize(250, 111));
    // Types 1 and 4 share a symbol and differ only in the description. Type 7 still gets the
    // document symbol but an empty description, so callers must cope with a kind that has no text.
    const struct
    {
        quint64 type;
        const char *symbol;
        const char *description;
    } rows[] = {{1, "doc.fill", "Text"},
                {2, "photo.fill", "Image"},
                {3, "folder.fill", "Folder"},
                {4, "doc.fill", "Changeset"},
                {7, "doc.fill", ""}};
    for (const auto &row : rows) {
        const auto [symbol, description] = TSLWelcomeFavoriteCollectionViewItem::kindSymbolForDocumentType(row.type);
        EXPECT_EQ(symbol, QString::fromLatin1(row.symbol)) << row.type;
        EXPECT_EQ(description, QString::fromLatin1(row.description)) << row.type;
    }
}

TEST_F(TSLWelcomeFavoritesTest, ATileNamesItsSidesFromTheStoredStateAlone)
{
    // Type 2 is passed so that the side symbol checked below is the photo, which the default type
    // 1 would not give.
    const auto entry = favorite(QStringLiteral("pair"), {QStringLiteral("left.txt"), QStringLiteral("right.txt")}, 2);
    entry->subtitle = QStringLiteral("before and after");
    // Thirty seconds back is still "Just now", while the 61 seconds used for the second entry are
    // not.
    entry->date = QDateTime::currentDateTime().addSecs(-30);
    TSLWelcomeFavoriteCollectionViewItem tile;
    tile.setFavoriteDocument(entry);
    EXPECT_EQ(tile.fileAName(), "left.txt");
    EXPECT_EQ(tile.fileBName(), "right.txt");
    EXPECT_TRUE(tile.fileAPath().endsWith(QStringLiteral("/left.txt")));
    EXPECT_EQ(tile.sideSymbol(true), "photo.fill");
    EXPECT_EQ(tile.title(), "pair");
    EXPECT_EQ(tile.subtitle(), "before and after");
    EXPECT_EQ(tile.dateText(), "Just now");

    // The same entry object again keeps the tile as it was.
    entry->displayName = QStringLiteral("renamed");
    // The tile compares the entry object, not its fields, so the new display name is not picked
    // up. Code that changes an entry in place can't refresh a tile by setting the same object
    // again.
    tile.setFavoriteDocument(entry);
    EXPECT_EQ(tile.title(), "pair");

    // A state whose file is gone names neither side.
    const auto gone = favorite(QStringLiteral("gone"), {QStringLiteral("left.txt"), QStringLiteral("gone.txt")});
    // The file has to go before the tile is given the entry, since that is when the names are
    // worked out. left.txt still exists, yet side A is left empty too: one lost file makes the
    // whole pair unknown.
    ASSERT_TRUE(QFile::remove(folder.filePath(QStringLiteral("gone.txt"))));
    gone->date = QDateTime::currentDateTime().addSecs(-61);
    tile.setFavoriteDocument(gone);
    EXPECT_TRUE(tile.fileAName().isEmpty());
    EXPECT_TRUE(tile.fileBName().isEmpty());
    EXPECT_EQ(tile.sideSymbol(false), TSLWelcomeFavoriteCollectionViewItem::UnknownSideSymbol);
    EXPECT_NE(tile.dateText(), "Just now");
}

TEST_F(TSLWelcomeFavoritesTest, TheGridShowsTheStoredFavoritesAndAnswersItsKeys)
{
    const QStringList pair{QStringLiteral("left.txt"), QStringLiteral("right.txt")};
    // The favourites are stored before the page is built, so the grid's first filling already has
    // three rows, in the stored order.
    TSLFavoriteDocumentsManager::sharedManager().setFavoriteDocuments(
        {favorite("one", pair), favorite("two", pair), favorite("three", pair)});
    TSLWelcomeFavoritesViewController page;
    page.view()->resize(250, 400);
    page.view()->show();
    TSLVimKeyCollectionView *grid = page.collectionView();
    ASSERT_EQ(grid->model()->rowCount(), 3);
    EXPECT_EQ(page.entryAtRow(2)->guid, "three");
    // Two a row, 10 points from the edges and apart.
    EXPECT_EQ(grid->visualRect(grid->model()->index(0, 0)).topLeft(), QPoint(10, 10));
    // QRect::right() is left + width - 1, the last column inside the tile, so a gap of 10 points
    // means adding 11.
    EXPECT_EQ(grid->visualRect(grid->model()->index(1, 0)).left(),
              grid->visualRect(grid->model()->index(0, 0)).right() + 11);
    // Row 2 starts the second line: 10 for the top inset, 111 for the first line's tiles and 10
    // for the gap put its top at 131.
    EXPECT_EQ(grid->visualRect(grid->model()->index(2, 0)).top(), 10 + 111 + 10);

    FavoritesKeyRecorder keys;
    grid->setTarget(&keys);
    // Returns -1 when nothing is selected, so a missing selection can't be mistaken for the first
    // tile, row 0.
    const auto selectedRow = [grid] {
        const QModelIndexList selected = grid->selectionModel()->selectedIndexes();
        return selected.isEmpty() ? -1 : selected.first().row();
    };
    // The first key only selects the first tile.
    QTest::keyClick(grid, Qt::Key_Return);
    EXPECT_EQ(selectedRow(), 0);
    EXPECT_EQ(keys.opened, 0);
    // The same key opens now because a tile is selected. The key presses in this test build on
    // each other's selection and counts, so their order matters.
    QTest::keyClick(grid, Qt::Key_Return);
    EXPECT_EQ(keys.opened, 1);
    QTest::keyClick(grid, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(keys.opened, 1) << "the keypad's Enter does not open";
    // Backspace alone must not remove a favourite; only the press with the modifier below raises
    // the count.
    QTest::keyClick(grid, Qt::Key_Backspace);
    EXPECT_EQ(keys.removed, 0);
    QTest::keyClick(grid, Qt::Key_Backspace, Qt::ControlModifier);
    EXPECT_EQ(keys.removed, 1);
    // L and H step one tile along the line, 0 to 1 and back. J and K move by a whole line, so J
    // goes from row 0 to row 2, and K returns to 0. On macOS, Qt reports the Control key as
    // MetaModifier and the Command key as ControlModifier.
    QTest::keyClick(grid, Qt::Key_L, Qt::MetaModifier);
    EXPECT_EQ(selectedRow(), 1);
    QTest::keyClick(grid, Qt::Key_H, Qt::MetaModifier);
    EXPECT_EQ(selectedRow(), 0);
    QTest::keyClick(grid, Qt::Key_J, Qt::MetaModifier);
    EXPECT_EQ(selectedRow(), 2) << "down one row of two tiles";
    QTest::keyClick(grid, Qt::Key_K, Qt::MetaModifier);
    EXPECT_EQ(selectedRow(), 0);

    // The page's own removal leaves the favourites and refills the grid.
    page.removeFromFavorites(page.entryAtRow(1));
    EXPECT_EQ(grid->model()->rowCount(), 2);
    EXPECT_EQ(TSLFavoriteDocumentsManager::sharedManager().favoriteDocuments().size(), 2);
    EXPECT_EQ(page.entryAtRow(1)->guid, "three");
}

// Compares the private temporary folder's listing before and after a full page has been drawn, to
// show that tiles need no files of their own there.
TEST_F(TSLWelcomeFavoritesTest, FiftyTilesLeaveNothingBehind)
{
    const QStringList pair{QStringLiteral("left.txt"), QStringLiteral("right.txt")};
    TSLRecentDocument::List entries;
    for (int index = 0; index < 50; ++index)
        entries.append(favorite(QStringLiteral("favorite-%1").arg(index), pair));
    TSLFavoriteDocumentsManager::sharedManager().setFavoriteDocuments(entries);
    const QDir privateFolder(PLPrivateTemporaryDirectory::path());
    // Taken before the page exists, so that anything its construction leaves behind would count as
    // well. Hidden entries are included because a dot file would otherwise go unnoticed.
    const QStringList before = privateFolder.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    TSLWelcomeFavoritesViewController page;
    // Fifty tiles make 25 lines, 25 * 111 + 26 * 10 = 3035 points high, so a height of 6000 has
    // room for them all without scrolling. Tiles outside the visible part might not be painted.
    page.view()->resize(520, 6000);
    page.view()->show();
    // Renders the page into a pixmap that is thrown away; the painting itself is what is wanted,
    // without waiting for the window system to ask for it.
    page.view()->grab();
    EXPECT_EQ(page.collectionView()->model()->rowCount(), 50);
    EXPECT_EQ(privateFolder.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), before);
}

// Replaces the examples controller's document opener with one that records the type and the
// copies, so no comparison window is needed, and collects Qt's log messages meanwhile. Both hooks
// are global and are taken back in TearDown.
class TSLWelcomeExamplesTest : public testing::Test
{
protected:
    void SetUp() override
    {
        TSLExamplesController::sharedController().setDocumentOpener([this](int type, const QList<QUrl> &copies) {
            openedTypes.append(type);
            openedCopies.append(copies);
        });
        // The list is static and keeps the messages of an earlier test, which would upset the
        // exact count checked below.
        s_messages.clear();
        // Qt takes a plain function pointer here, so the lambda can't capture the fixture. That is
        // why the messages go into a static member.
        m_previousHandler = qInstallMessageHandler(
            [](QtMsgType, const QMessageLogContext &, const QString &message) { s_messages.append(message); });
    }
    void TearDown() override
    {
        qInstallMessageHandler(m_previousHandler);
        // The opener holds a pointer to this fixture, so it must be dropped before the fixture is
        // destroyed.
        TSLExamplesController::sharedController().setDocumentOpener({});
    }
    static QStringList exampleFolders()
    {
        return QDir(PLPrivateTemporaryDirectory::path()).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    }

    QList<int> openedTypes;
    QList<QList<QUrl>> openedCopies;
    static inline QStringList s_messages;
    QtMessageHandler m_previousHandler = nullptr;
};

TEST_F(TSLWelcomeExamplesTest, EachOpeningIsAFreshCopyInItsOwnFolder)
{
    TSLExamplesController &examples = TSLExamplesController::sharedController();
    examples.openExampleOfType(TSLExamplesController::TextMerge);
    examples.openExampleOfType(TSLExamplesController::TextMerge);
    ASSERT_EQ(openedCopies.size(), 2);
    EXPECT_EQ(openedTypes, QList<int>({1, 1}));
    QStringList names;
    for (const QUrl &copy : openedCopies[0])
        names.append(copy.fileName());
    EXPECT_EQ(names, QStringList({"ChangeA.txt", "ChangeB.txt", "Merge.txt", "Base.txt"}));
    const QString privateFolder = PLPrivateTemporaryDirectory::path();
    // The slash after the private folder's path matters: without it a sibling folder whose name
    // merely starts the same would pass.
    for (const QList<QUrl> &copies : openedCopies) {
        const QFileInfo copy(copies.first().toLocalFile());
        EXPECT_TRUE(copy.filePath().startsWith(privateFolder + QLatin1Char('/')));
        EXPECT_EQ(copy.dir().dirName(), "Example");
        // Files in Qt resources are read-only, and a copy that kept those permissions could not be
        // edited.
        EXPECT_TRUE(copy.isWritable());
    }
    // Both first files are named ChangeA.txt, so the URLs can differ only through their folders.
    EXPECT_NE(openedCopies[0].first(), openedCopies[1].first()) << "two openings, two folders";

    // Editing a copy leaves the example itself untouched.
    QFile resource(QStringLiteral(":/Example Content/ChangeA.txt"));
    ASSERT_TRUE(resource.open(QIODevice::ReadOnly));
    const QByteArray original = resource.readAll();
    QFile copy(openedCopies[0].first().toLocalFile());
    ASSERT_TRUE(copy.open(QIODevice::WriteOnly | QIODevice::Truncate));
    copy.write("edited\n");
    copy.close();
    // The third opening comes after the first copy was overwritten. It must deliver the resource's
    // own bytes, not "edited".
    examples.openExampleOfType(TSLExamplesController::TextMerge);
    QFile fresh(openedCopies[2].first().toLocalFile());
    ASSERT_TRUE(fresh.open(QIODevice::ReadOnly));
    EXPECT_EQ(fresh.readAll(), original);
}

TEST_F(TSLWelcomeExamplesTest, EveryExampleHasItsFilesAndFoldersCopyWhole)
{
    for (int type : {0, 1, 2, 3}) {
        // A colon before the URL's path gives Qt's name for a resource file, such as :/Example
        // Content/ChangeA.txt, which QFileInfo can look up.
        for (const QUrl &url : TSLExamplesController::urlsForExampleType(type))
            EXPECT_TRUE(QFileInfo::exists(QLatin1Char(':') + url.path())) << url.toString().toStdString();
    }
    EXPECT_EQ(TSLExamplesController::urlsForExampleType(TSLExamplesController::ImageComparison).size(), 3);
    TSLExamplesController::sharedController().openExampleOfType(TSLExamplesController::FolderComparison);
    ASSERT_EQ(openedCopies.size(), 1);
    const QString newer = openedCopies[0][1].toLocalFile();
    EXPECT_EQ(QFileInfo(newer).fileName(), "Plover 7.11.0");
    // Files one level down show that the folder is copied with its subfolders, and that nested
    // files become writable too.
    EXPECT_TRUE(QFileInfo(newer + "/src/tally.c").isFile());
    EXPECT_TRUE(QFileInfo(newer + "/tests/walk.log").isWritable());
}

TEST_F(TSLWelcomeExamplesTest, NothingOpensWithoutEveryFile)
{
    const QStringList before = exampleFolders();
    TSLExamplesController &examples = TSLExamplesController::sharedController();
    // The valid types are 0 to 3, so -1 and 4 are the nearest values outside on either side. They
    // are turned away before a folder is made.
    for (int type : {-1, 4, 99})
        examples.openExampleOfType(type);
    EXPECT_EQ(exampleFolders(), before) << "no folder for an unknown example";

    QList<QUrl> urls = TSLExamplesController::exampleTextComparisonURLs();
    urls[1] = QUrl::fromLocalFile(QStringLiteral("/nonexistent/CrazyOnes_v2.txt"));
    const QList<QUrl> copies = examples.openExampleOfType(TSLExamplesController::TextComparison, urls);
    // The copy that worked is still returned, but the opener is not called: a caller must not take
    // a non-empty result for an opened example.
    EXPECT_EQ(copies.size(), 1);
    EXPECT_TRUE(openedCopies.isEmpty());
    // The handler catches every Qt message, so exactly two are expected: one for the file that
    // failed, then one for the incomplete set. The assertion also guards the indexing below.
    ASSERT_EQ(s_messages.size(), 2);
    EXPECT_TRUE(
        s_messages[0].startsWith(QStringLiteral("error moving example file from bundle to temp directory!! error = ")));
    EXPECT_EQ(s_messages[1], TSLExamplesController::NotAllCopiedLogText);
}

TEST(TSLWelcomeWebPagesTest, PagesOpenTheirAddressesInTheBrowserAndNothingElse)
{
    QUrl blog(QStringLiteral("https://blog.example/?utm_source=app&utm_medium=app"));
    // The lookup holds blog by reference, so assigning to that variable later changes the address
    // the page gets the next time it asks.
    TSLWelcomeWebLinks::setLookup([&blog](TSLWelcomeWebLinks::Page page, const QString &) {
        return page == TSLWelcomeWebLinks::BlogHome
            ? blog
            : QUrl(QStringLiteral("https://blog.example/tag/integration?utm_source=app&utm_medium=app"));
    });
    OpenedLinkRecorder recorder;
    // The page is not shown: shown with an https address it would load the blog.
    TSLWelcomeBlogViewController page;
    EXPECT_EQ(page.windowTitle(), "Blog");
    EXPECT_EQ(page.toolbarIdentifier(), "Blog");
    EXPECT_TRUE(page.openInBrowser());
    TSLWelcomeIntegrationViewController integration;
    EXPECT_TRUE(integration.showBlogArticlesAction());
    EXPECT_EQ(recorder.opened,
              QList<QUrl>({blog, QUrl("https://blog.example/tag/integration?utm_source=app&utm_medium=app")}));

    // Anything but http and https is refused.
    blog = QUrl(QStringLiteral("file:///etc/passwd"));
    // The page keeps its address until it is reset, so the changed one takes effect only after
    // this call. The refused attempt must leave the recorder at two links.
    page.resetContent();
    EXPECT_FALSE(page.openInBrowser());
    EXPECT_EQ(recorder.opened.size(), 2);
    // Dropping the lookup also ends its reference to the local blog variable. Without one, the
    // page has an empty address and opens nothing.
    TSLWelcomeWebLinks::setLookup({});
    page.resetContent();
    EXPECT_TRUE(page.pageURL().isEmpty());
    EXPECT_FALSE(page.openInBrowser());
}

// The moment is passed in rather than read from the clock, one minute before and one after
// midnight on 1 June 2023. Both calls return false; the difference is whether the menu item's
// enabler is called.
TEST(TSLWelcomeIntroductionWindowTest, TheLaunchDateDecidesTheMenuItemButNeverAWindow)
{
    using Window = TSL4UpdateWindowController;
    EXPECT_EQ(Window::launchDate(), QDateTime(QDate(2023, 6, 1), QTime(0, 0), Qt::LocalTime));
    int offered = 0;
    Window::setMenuItemEnabler([&offered](std::function<void()>) { ++offered; });
    EXPECT_FALSE(
        Window::checkAndShowUpdateWindowIfApplicable(QDateTime(QDate(2023, 5, 31), QTime(23, 59), Qt::LocalTime)));
    EXPECT_EQ(offered, 0);
    EXPECT_FALSE(
        Window::checkAndShowUpdateWindowIfApplicable(QDateTime(QDate(2023, 6, 1), QTime(0, 1), Qt::LocalTime)));
    EXPECT_EQ(offered, 1);
    // The enabler refers to the local counter, so it must not stay installed after the test ends.
    Window::setMenuItemEnabler({});
}

TEST(TSLWelcomeIntroductionWindowTest, TheContentsFadeInOnTheirClock)
{
    TSL4UpdateWindowController &window = TSL4UpdateWindowController::sharedWindowController();
    window.showWindow();
    // Paused so that real time can't move the animation between a jump and the reading of the
    // opacities. From here only setCurrentTime changes it.
    window.timeline()->pause();
    const auto at = [&window](int milliseconds) {
        window.timeline()->setCurrentTime(milliseconds);
        return window.contentOpacities();
    };
    // Logo, welcome words, product name, description, button, footer.
    EXPECT_EQ(at(0), QList<qreal>({0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(window.whiteGradientView()->locations(), TSL4UpdateWindowController::InitialLocations);
    EXPECT_EQ(at(4000), QList<qreal>({0, 0, 0, 0, 0, 0}));
    QList<qreal> opacities = at(6000);
    EXPECT_GT(opacities[0], 0);
    EXPECT_LT(opacities[0], 0.5) << "the logo eases in";
    opacities = at(9000);
    EXPECT_EQ(opacities[0], 1);
    EXPECT_GT(opacities[1], 0);
    EXPECT_GT(opacities[2], 0);
    EXPECT_LT(opacities[2], opacities[1]) << "the product name takes five seconds, the welcome words two";
    // At 13.5 seconds the description is half way while the button has not begun, so the contents
    // overlap in time but keep their order.
    opacities = at(13500);
    EXPECT_EQ(opacities[1], 1);
    EXPECT_EQ(opacities[2], 1);
    EXPECT_NEAR(opacities[3], 0.5, 0.01);
    EXPECT_EQ(opacities[4], 0);
    EXPECT_FALSE(window.animationDone());
    // Reaching 15 seconds sets the done state, which was still false at 13.5. The shared
    // controller keeps it, and the second showing below depends on that.
    EXPECT_EQ(at(15000), QList<qreal>({1, 1, 1, 1, 1, 1}));
    EXPECT_TRUE(window.animationDone());
    EXPECT_EQ(window.whiteGradientView()->locations(), TSL4UpdateWindowController::MiddleLocations);
    EXPECT_EQ(window.whiteGradientView()->alphaValues(), TSL4UpdateWindowController::MiddleAlphas);
    EXPECT_NEAR(window.colorGradientView()->rotation(), TSL4UpdateWindowController::ColorGradientRotation, 1e-12);
    EXPECT_EQ(window.colorGradientView()->locations().size(), 7);

    // Once done, a later showing shows everything at once.
    window.window()->close();
    EXPECT_FALSE(window.colorGradientView()->isAnimationRunning());
    window.showWindow();
    EXPECT_EQ(window.contentOpacities(), QList<qreal>({1, 1, 1, 1, 1, 1}));
    window.window()->close();
}

} // namespace
