// A two-file comparison and a merge opened by the built tool, as Git's diff
// and merge tool open them, on a real X server: the window's toolbar with
// the title item at its leading end, and the path bar whose columns stand
// over the comparison's panes; a file of a repository reached through a
// linked folder, with its place in the repository and its history. Each case
// saves a picture of its window.
#include "TSRunningApplicationTestSupport.h"

#include "TSBuiltToolPath.h"
#include "TSComparisonDocumentViewController.h"
#include "TSComparisonViewController.h"
#include "TSDocumentViewController.h"
#include "TSLComparisonLayout.h"
#include "TSLGitHistoryViewController.h"
#include "TSLMainWindowTitleView.h"
#include "TSLPathView.h"
#include "TSLSinglePathViewController.h"
#include "TSLToolbar.h"
#include "TSMainMenu.h"
#include "TSMainWindow.h"
#include "TSMainWindowController.h"
#include "TSMergeDocument.h"
#include "TSPathBarView.h"
#include "TSScreenshotPath.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QMenuBar>
#include <QMessageBox>
#include <QScreen>
#include <QToolButton>

#include <gtest/gtest.h>

#include <iostream>
#include <utility>

namespace {

class TSDocumentWindowBarsScreenTest : public TSRunningApplicationTest
{
protected:
    void SetUp() override
    {
        TSMergeDocument::registerDocumentClass();
        TSRunningApplicationTest::SetUp();
    }

    QStringList sides(const QString &name)
    {
        for (const char *side : {"/left", "/right"})
            QDir().mkpath(path(name + QLatin1String(side)));
        writeFile(path(name + QStringLiteral("/left/notes.txt")), "one\ntwo\nthree\nfour\n");
        writeFile(path(name + QStringLiteral("/right/notes.txt")), "one\n2\nthree\nfour\nfive\n");
        return {path(name + QStringLiteral("/left/notes.txt")), path(name + QStringLiteral("/right/notes.txt"))};
    }

    TSDocument *shownDocument(bool merge)
    {
        TSDocument *shown = nullptr;
        spinUntil(
            [&] {
                for (TSDocument *document : documents().documents()) {
                    TSMainWindowController *controller = document->windows().mainWindowController();
                    if (document->isMerge() == merge && !document->isEmptyDocument() && controller
                        && controller->isWindowLoaded() && controller->window()->window()->isVisible())
                        shown = document;
                }
                return shown != nullptr;
            },
            20000);
        return shown;
    }

    // The bar once it is shown at its full height.
    static TSPathBarView *shownPathBar(QWidget *window)
    {
        TSPathBarView *bar = nullptr;
        spinUntil(
            [&] {
                bar = window->findChild<TSPathBarView *>();
                return bar && bar->isVisible() && bar->height() == TSPathBarView::PreferredHeight;
            },
            10000);
        return bar;
    }

    static void expectTitleItemLeads(TSMainWindowController *controller)
    {
        TSLToolbar *toolbar = controller->installedToolbar();
        ASSERT_NE(toolbar, nullptr);
        EXPECT_TRUE(toolbar->isVisible());
        // Right under the menu bar, when the window has one of its own (a tab shows its group's).
        const QMenuBar *menuBar
            = controller->window()->findChild<QMenuBar *>(TSMainMenu::MenuBarObjectName, Qt::FindDirectChildrenOnly);
        EXPECT_EQ(toolbar->y(), menuBar && menuBar->isVisible() ? menuBar->height() : 0);
        ASSERT_FALSE(toolbar->actions().isEmpty());
        EXPECT_EQ(toolbar->actions().first()->objectName(),
                  TSMainWindowToolbarComposition::TSToolbarMainWindowTitleItemIdentifier);
        TSLMainWindowTitleView *title = controller->mainWindowTitleView();
        ASSERT_NE(title, nullptr);
        EXPECT_EQ(title->parentWidget(), toolbar);
        EXPECT_TRUE(title->isVisible());
        // The whole title fits once it is on screen.
        EXPECT_TRUE(spinUntil([&] { return title->width() >= title->idealContentSize().width(); }))
            << title->width() << " < " << title->idealContentSize().width();
    }

    // Where the column lies across the window.
    static QRect inWindow(QWidget *view) { return QRect(view->mapTo(view->window(), QPoint(0, 0)), view->size()); }

    static void saveScreenshot(QWidget *window, const QString &name)
    {
        spinFor(300);
        const QRect frame = window->frameGeometry();
        const QPixmap picture = window->screen()->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height());
        const QString file = screenshotPath(name);
        EXPECT_TRUE(picture.save(file)) << file.toStdString();
        std::cout << "screenshot: " << file.toStdString() << std::endl;
    }
};

TEST_F(TSDocumentWindowBarsScreenTest, TwoFileComparisonShowsTheTitleAndThePathsOverThePanes)
{
    start(kTool, sides(QStringLiteral("pair")));
    TSDocument *document = shownDocument(false);
    ASSERT_NE(document, nullptr);
    TSMainWindowController *controller = document->windows().mainWindowController();
    QWidget *window = controller->window();
    expectTitleItemLeads(controller);

    TSPathBarView *bar = shownPathBar(window);
    ASSERT_NE(bar, nullptr);
    QWidget *content = document->windows().documentViewController()->view();
    const QRect a = inWindow(bar->pathViewControllerA()->view());
    const QRect b = inWindow(bar->pathViewControllerB()->view());
    const QRect panes = inWindow(content);
    EXPECT_EQ(a.left(), panes.left());
    EXPECT_EQ(b.right(), panes.right());
    EXPECT_LE(std::abs(a.width() - b.width()), 1);
    EXPECT_EQ(b.left() - a.right() - 1,
              int(TSLComparisonLayout::gapForStyle(bar->comparisonLayout()->layoutStyle(), true)));
    EXPECT_EQ(bar->pathViewControllerA()->pathView()->componentTitles().last(), QStringLiteral("notes.txt"));
    EXPECT_EQ(bar->pathViewControllerB()->pathView()->componentTitles().last(), QStringLiteral("notes.txt"));
    ASSERT_NE(bar->swapButton(), nullptr);
    EXPECT_TRUE(bar->swapButton()->isVisible());
    EXPECT_LE(std::abs(inWindow(bar->swapButton()).center().x() - (a.right() + b.left()) / 2), 2);
    saveScreenshot(window->window(), QStringLiteral("document-window-comparison-bars.png"));
}

TEST_F(TSDocumentWindowBarsScreenTest, MergeShowsTheTitleAloneAtTheLeadingEndAndTheColumnsOfItsStyle)
{
    const QStringList files = sides(QStringLiteral("merge"));
    writeFile(path(QStringLiteral("merged.txt")), "");
    QProcess *mergetool = start(kTool,
                                {QStringLiteral("--merge"), QStringLiteral("--output"),
                                 path(QStringLiteral("merged.txt")), files.at(0), files.at(1)});
    TSDocument *document = shownDocument(true);
    ASSERT_NE(document, nullptr);
    TSMainWindowController *controller = document->windows().mainWindowController();
    QWidget *window = controller->window();
    expectTitleItemLeads(controller);
    EXPECT_EQ(controller->toolbarComposition().leading,
              QStringList{TSMainWindowToolbarComposition::TSToolbarMainWindowTitleItemIdentifier});

    TSPathBarView *bar = shownPathBar(window);
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->layoutType(), 2);
    EXPECT_EQ(bar->swapButton(), nullptr);
    // The columns follow the layout style the merge reports: the merged
    // column shows only in the styles that give it an area.
    const QRect a = inWindow(bar->pathViewControllerA()->view());
    const QRect b = inWindow(bar->pathViewControllerB()->view());
    EXPECT_EQ(a.left(), inWindow(document->windows().documentViewController()->view()).left());
    EXPECT_LT(a.right(), b.left());
    EXPECT_EQ(bar->pathViewControllerM()->view()->isVisible(),
              bar->comparisonLayout()->hasArea(TSLComparisonLayout::AreaM));
    EXPECT_EQ(bar->pathViewControllerM()->header(), TSLSinglePathViewController::HeaderMerged);
    saveScreenshot(window->window(), QStringLiteral("document-window-merge-bars.png"));

    // Closed unresolved: the question about the conflict is answered "Don’t Resolve".
    window->window()->close();
    spinUntil([&] { return finished(mergetool) || qobject_cast<QMessageBox *>(QApplication::activeModalWidget()); },
              20000);
    if (auto *alert = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
        for (QAbstractButton *button : alert->buttons())
            if (button->text() == TSMergeDocument::DontResolveButton)
                button->click();
    }
    EXPECT_TRUE(spinUntil([&] { return finished(mergetool); }, 20000));
}

// The Git service names a working copy by its real path; a file the desktop
// hands over by a path through a linked folder still shows its place in the
// repository, behind the repository's item, and the history of its commits
// beside the comparison.
TEST_F(TSDocumentWindowBarsScreenTest, AFileReachedThroughALinkedFolderShowsItsPathInTheRepositoryAndItsHistory)
{
    const TSGitDifftoolRepository repository(folder.path(), kTool);
    repository.git({"init", "-q"});
    const std::pair<const char *, const char *> versions[]
        = {{"one\n", "Start"}, {"one\ntwo\n", "Add two"}, {"one\n2\nthree\n", "Add three"}};
    for (const auto &[contents, message] : versions) {
        repository.write(QStringLiteral("src/tally.c"), contents);
        repository.git({"add", "-A"});
        repository.git({"commit", "-q", "-m", message});
    }
    ASSERT_TRUE(QFile::link(repository.path, path(QStringLiteral("linked"))));

    delegate.openURLs({QUrl::fromLocalFile(path(QStringLiteral("linked/src/tally.c")))});
    TSDocument *document = shownDocument(false);
    ASSERT_NE(document, nullptr);
    QWidget *window = document->windows().mainWindowController()->window();
    TSPathBarView *bar = shownPathBar(window);
    ASSERT_NE(bar, nullptr);
    TSLPathView *pathA = bar->pathViewControllerA()->pathView();
    ASSERT_NE(pathA, nullptr);
    ASSERT_NE(pathA->relativeRootView(), nullptr);
    EXPECT_FALSE(pathA->relativeRootView()->isHidden());
    // After the repository's item (whose title is its tooltip).
    EXPECT_EQ(pathA->componentTitles().mid(1), (QStringList{QStringLiteral("src"), QStringLiteral("tally.c")}));

    auto *content = qobject_cast<TSComparisonDocumentViewController *>(document->windows().documentViewController());
    ASSERT_NE(content, nullptr);
    EXPECT_TRUE(spinUntil(
        [&] {
            TSLGitHistoryViewController *history = content->comparisonViewController()->fileHistoryViewController();
            return history && history->view()->isVisible() && history->fileHistoryEntries().size() == 3;
        },
        20000));
    saveScreenshot(window->window(), QStringLiteral("document-window-linked-repository-file.png"));
}

} // namespace
