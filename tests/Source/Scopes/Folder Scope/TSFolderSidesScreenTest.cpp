#include "FolderComparisonTestSupport.h"
#include "FolderScopeFixture.h"
#include "FolderSidesFixture.h"
#include "TSFolderOutlineView.h"
#include "TSScreenshotPath.h"

#include <QGuiApplication>
#include <QHeaderView>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

namespace {

QImage screenImageOfWindow(QWidget *window)
{
    return window->screen()->grabWindow(window->winId()).toImage().convertToFormat(QImage::Format_RGB32);
}

// The two outlines of a folder comparison on a real X server, over the rows
// the folder scope's data controller builds for two small folders holding a
// row of every type.
class FolderSidesScreenTest : public testing::Test
{
protected:
    void SetUp() override
    {
        for (FolderFixture *side : {&f.pair.a, &f.pair.b}) {
            side->writeFile(QStringLiteral("equal.txt"), "equal");
            side->writeFile(QStringLiteral("empty.txt"), "");
            side->makeFolder(QStringLiteral("equal folder"));
            side->writeFile(QStringLiteral("equal folder/inside.txt"), "inside");
            side->makeFolder(QStringLiteral("changed folder"));
            side->makeSymbolicLink("equal.txt", QStringLiteral("link"));
        }
        f.pair.a.writeFile(QStringLiteral("changed.txt"), "short");
        f.pair.b.writeFile(QStringLiteral("changed.txt"), "a good deal longer than before");
        f.pair.a.writeFile(QStringLiteral("changed folder/edited.txt"), "one");
        f.pair.b.writeFile(QStringLiteral("changed folder/edited.txt"), "two, longer");
        f.pair.a.writeFile(QStringLiteral("removed.txt"), "only on A, with some length");
        f.pair.b.writeFile(QStringLiteral("added.txt"), "only on B");
        f.pair.a.makeFolder(QStringLiteral("folder only on A"));
        f.pair.a.writeFile(QStringLiteral("folder only on A/a.txt"), "a");
        f.pair.b.makeFolder(QStringLiteral("folder only on B"));
        f.pair.b.writeFile(QStringLiteral("folder only on B/b.txt"), "b");
        f.open();
        sides = std::make_unique<FolderSides>(*f.controller, QSize(1400, 520));
        QObject::connect(f.controller.get(), &TSFolderScopeDataController::reloadDataRequested, [this] {
            sides->a.reloadData();
            sides->b.reloadData();
        });
        sides->window.setWindowTitle(QStringLiteral("Folder sides"));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&sides->window));
    }

    void sortBySizeOnA()
    {
        sides->a.outlineView()->header()->sectionClicked(TSFolderOutlineModel::SizeColumn);
        f.waitForRows();
        QTest::qWait(100);
    }

    FolderScopeFixture f;
    std::unique_ptr<FolderSides> sides;
};

} // namespace

TEST_F(FolderSidesScreenTest, BothOutlinesExpandTogetherAndSortBySizeBothWays)
{
    EXPECT_EQ(sides->shownNames(0), sides->shownNames(1));
    sides->a.outlineView()->expand(sides->indexOf(QStringLiteral("/changed folder")));
    sides->b.outlineView()->expand(sides->indexOf(QStringLiteral("/folder only on A")));
    QTest::qWait(100);
    for (int position : {0, 1}) {
        const QStringList names = sides->shownNames(position);
        EXPECT_TRUE(names.contains(QStringLiteral("edited.txt"))) << position;
        EXPECT_TRUE(names.contains(QStringLiteral("a.txt"))) << position;
    }
    screenImageOfWindow(&sides->window).save(screenshotPath(QStringLiteral("folder-sides-expanded.png")));

    sortBySizeOnA();
    const QStringList ascending = sides->shownNames(0);
    sortBySizeOnA();
    const QStringList descending = sides->shownNames(0);
    EXPECT_EQ(sides->a.outlineView()->header()->sortIndicatorSection(), TSFolderOutlineModel::SizeColumn);
    EXPECT_EQ(sides->a.outlineView()->header()->sortIndicatorOrder(), Qt::DescendingOrder);
    EXPECT_EQ(descending, sides->shownNames(1));
    EXPECT_NE(ascending, descending);
    EXPECT_LT(descending.indexOf(QStringLiteral("changed.txt")), descending.indexOf(QStringLiteral("equal.txt")))
        << descending.join(QLatin1Char(',')).toStdString();
    sides->a.expandChangedItems();
    screenImageOfWindow(&sides->window).save(screenshotPath(QStringLiteral("folder-sides-by-size.png")));
}

// Two folders named by TS_FOLDER_SIDES_A and TS_FOLDER_SIDES_B (two unpacked
// versions of a package, say), shown expanded where they differ.
TEST(FolderSidesOnRealFolders, ShowsTheNamedFolders)
{
    const QString pathA = qEnvironmentVariable("TS_FOLDER_SIDES_A");
    const QString pathB = qEnvironmentVariable("TS_FOLDER_SIDES_B");
    if (pathA.isEmpty() || pathB.isEmpty())
        GTEST_SKIP() << "set TS_FOLDER_SIDES_A and TS_FOLDER_SIDES_B to two folders";
    const QUrl urlA = QUrl::fromLocalFile(pathA);
    const QUrl urlB = QUrl::fromLocalFile(pathB);
    FakeFolderDataSource source;
    source.rows = compareFolders(TSFileSystemItemRep::itemRepWithURL(urlA, urlA, true, true),
                                 TSFileSystemItemRep::itemRepWithURL(urlB, urlB, true, true),
                                 FileSystemItemRepHashGranularityIncludesFileAndDirectoryContent);
    FolderSides sides(source, QSize(1500, 900));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&sides.window));
    sides.a.expandChangedItems();
    QTest::qWait(200);
    EXPECT_EQ(sides.shownNames(0), sides.shownNames(1));
    screenImageOfWindow(&sides.window).save(screenshotPath(QStringLiteral("folder-sides-real.png")));
}
