/*
 * Compares two real folders by content, shows the result in two side-by-side views and checks that
 * both list the same names after only side A was told to expand. It ends by saving a screenshot of
 * the window, which nothing here compares with a reference.
 */
#include "FolderComparisonTestSupport.h"
#include "FolderSidesFixture.h"
#include "TSScreenshotPath.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Grabs from the screen, so the window must already be exposed. Format_RGB32 drops the alpha
// channel.
QImage screenImageOfWindow(QWidget *window)
{
    return window->screen()->grabWindow(window->winId()).toImage().convertToFormat(QImage::Format_RGB32);
}

} // namespace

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
    // Lets events run so that side B can follow before its names are read.
    QTest::qWait(200);
    EXPECT_EQ(sides.shownNames(0), sides.shownNames(1));
    screenImageOfWindow(&sides.window).save(screenshotPath(QStringLiteral("folder-sides-real.png")));
}
