/*
 * Exercises the bar that names the files of a comparison or merge, from its pure path arithmetic
 * up to its widgets, menus and debug windows. The central value is a divergence index, which
 * counts path components with the root "/" as 0. The view controller computes it from the paths,
 * the bar hands it with the files to its columns, and a column turns it into a base URL that cuts
 * off the leading folders. Pure functions are checked against tables of rows, while stateful
 * objects are driven through a sequence in which later expectations build on earlier calls. Column
 * tests call view() before setFile() and read pathView() only afterwards.
 */
#include "../Data Model/DataModelTestSupport.h"
#include "TSDataType.h"
#include "TSDynamicFileResource.h"
#include "TSFile.h"
#include "TSFileMenuEntries.h"
#include "TSLComparisonLayout.h"
#include "TSLDebugWindowControllers.h"
#include "TSLFileURLMenuEntries.h"
#include "TSLGitHistoryItem.h"
#include "TSLGitReference.h"
#include "TSLPathComponentView.h"
#include "TSLSinglePathViewController.h"
#include "TSLSyntaxHighlightingInformation.h"
#include "TSLTextEditorHelper.h"
#include "TSMainWindowController.h"
#include "TSOrigin.h"
#include "TSPathBarView.h"
#include "TSPathBarViewController.h"
#include "TSPlainTextRep.h"
#include "TSResource.h"
#include "TSResourceMenuEntryActions.h"
#include "TSTemporaryResource.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QToolButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace {

// Serves both as an expected result and as the index passed to a bar when its files have no known
// point of divergence.
constexpr qint64 PathBarTestNotFound = TSPathBarViewController::NotFound;

// Builds the URL from the text alone, so the path need not exist on disk. Table rows use {}
// instead for a side that has no path.
QUrl pathBarTestURL(const char *path)
{
    return QUrl::fromLocalFile(QString::fromUtf8(path));
}

// A file with a resource for a real file of the folder.
std::shared_ptr<TSFile> pathBarTestFile(const QTemporaryDir &folder, const QString &name)
{
    // The name may contain folders, as in "p/f.txt". The file lives only as long as the
    // QTemporaryDir, which deletes its contents when destroyed, so callers declare the folder
    // before the files made from it.
    const QString path = folder.filePath(name);
    // Opening a QFile for writing does not create missing parent folders, so they have to exist
    // first.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write("text\n");
    // Closing flushes the text to disk before a resource is made for the path.
    file.close();
    return TSFile::makeWithResource(TSResource::resourceWithURL(QUrl::fromLocalFile(path), TSOrigin::FileOpen));
}

} // namespace

TEST(TSPathBarViewController, DivergentComponentIndex)
{
    // Tracing the first row: "/a/x/p/f.txt" has the components "/" (0), "a" (1), "x" (2), "p" (3)
    // and "f.txt" (4), and the other path has "q" at 3, hence 3. In the merge row A and B part at
    // 2, A and M at 3, and B and M at 2, so the smallest is 2.
    const struct
    {
        const char *name;
        // An empty URL stands for a side without a path. With A and M empty there is no pair to
        // compare, and the result can only come from B's repository path.
        QUrl a, b, m;
        // Says that a merge is under way, independently of whether m holds a path. One row sets it
        // with an empty m to reach the fallback.
        bool hasMerged;
        // Turns the fallback off even though a relative path is given: the path of a temporary
        // copy need not end in the repository path, so no start can be derived from it.
        bool bTemporary;
        // The fallback finds where this path begins inside B. "/repo/src/a.c" has four components
        // counting the root and "src/a.c" has two, so the repository path starts at 4 - 2 = 2.
        QString bRelativePath;
        qint64 expected;
    } rows[] = {
        {"A and B differ in their third folder",
         pathBarTestURL("/a/x/p/f.txt"),
         pathBarTestURL("/a/x/q/f.txt"),
         {},
         false,
         false,
         {},
         3},
        {"the smallest of a merge's three pairs",
         pathBarTestURL("/a/x/p/f.txt"),
         pathBarTestURL("/a/y/p/f.txt"),
         pathBarTestURL("/a/x/q/f.txt"),
         true,
         false,
         {},
         2},
        {"B alone, where its repository path starts",
         {},
         pathBarTestURL("/repo/src/a.c"),
         {},
         false,
         false,
         QStringLiteral("src/a.c"),
         2},
        {"a merge without the merged path falls back",
         pathBarTestURL("/a/x/f"),
         pathBarTestURL("/a/y/f"),
         {},
         true,
         false,
         QStringLiteral("y/f"),
         2},
        {"a temporary B gives nothing to fall back on",
         {},
         pathBarTestURL("/tmp/x/a.c"),
         {},
         false,
         true,
         QStringLiteral("src/a.c"),
         PathBarTestNotFound},
        {"no paths at all", {}, {}, {}, false, false, {}, PathBarTestNotFound},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(TSPathBarViewController::divergentComponentIndex(row.a, row.b, row.m, row.hasMerged, row.bTemporary,
                                                                   row.bRelativePath),
                  row.expected);
    }
}

TEST(TSLSinglePathViewController, BaseURLStartsOneComponentBeforeTheFirstDifference)
{
    // The base holds the components before index - 1, which leaves one common folder visible ahead
    // of the difference. For index 3 it is "/a", so the shown path starts at "x". Index 5 equals
    // the number of components and still gives a base, "/a/x/p", while 6 lies past the end.
    // Indexes 0 and 1 leave nothing to cut off.
    const struct
    {
        qint64 index;
        QString base;
    } rows[] = {{3, QStringLiteral("/a")},
                {2, QStringLiteral("/")},
                {5, QStringLiteral("/a/x/p")},
                {1, QString()},
                {0, QString()},
                {6, QString()},
                {PathBarTestNotFound, QString()}};
    for (const auto &row : rows) {
        SCOPED_TRACE(row.index);
        const QUrl base = TSLSinglePathViewController::baseURLForPath(QStringLiteral("/a/x/p/f.txt"), row.index);
        // An invalid URL is mapped to an empty string, so that "no base" can be written as
        // QString() in the table.
        EXPECT_EQ(base.isValid() ? base.toLocalFile() : QString(), row.base);
    }
}

TEST(TSLSinglePathViewController, ThePathShowsWhatFollowsTheBase)
{
    QTemporaryDir folder;
    const auto file = pathBarTestFile(folder, QStringLiteral("p/f.txt"));
    TSLSinglePathViewController column;
    column.view();
    column.setFile(file);
    ASSERT_NE(column.pathView(), nullptr);
    // Splitting drops the empty part before the leading slash, so this list lacks the root. That
    // is why the full path has whole.size() + 1 titles, and why an index into this list is one
    // less than the component index.
    const QStringList whole
        = QDir::cleanPath(folder.filePath(QStringLiteral("p/f.txt"))).split(QLatin1Char('/'), Qt::SkipEmptyParts);
    // Without a base the path starts at its volume's root.
    EXPECT_EQ(column.pathView()->componentTitles().size(), whole.size() + 1);
    // The root's title is asked of the view class instead of being spelled out, since it need not
    // be "/".
    EXPECT_EQ(column.pathView()->componentTitles().first(),
              TSLPathComponentView::titleForFileURL(QUrl::fromLocalFile(QStringLiteral("/"))));
    EXPECT_EQ(column.pathView()->componentTitles().last(), QStringLiteral("f.txt"));

    // The index of "p" (the root "/" is component 0): the path starts at the folder above it.
    column.setDivergentPathComponentIndex(whole.size() - 1);
    // "p" is at whole.size() - 2 in the list and thus at component whole.size() - 1. The titles
    // start one component earlier, at whole.size() - 3.
    EXPECT_EQ(column.pathView()->componentTitles(),
              QStringList({whole.at(whole.size() - 3), QStringLiteral("p"), QStringLiteral("f.txt")}));
    // Index 1 leaves no base, so the shortening from the previous step has to be undone and the
    // full path returns.
    column.setDivergentPathComponentIndex(1);
    EXPECT_EQ(column.pathView()->componentTitles().size(), whole.size() + 1);

    // Without a file the column shows no badge and no path.
    column.setFile(nullptr);
    EXPECT_EQ(column.pathView(), nullptr);
    EXPECT_TRUE(column.headerImage()->isHidden());
}

TEST(TSLSinglePathViewController, TitlesOfVersionsAndTemporaryItems)
{
    // Checks how a title is chosen from the history item or the kind of resource. Titles are
    // compared as styled runs where the style matters and as plain strings where only the wording
    // does.
    QTemporaryDir folder;
    const auto plain = pathBarTestFile(folder, QStringLiteral("a.c"));
    const QUrl source = plain->resource()->dataURL();
    using Run = TSLPathTitle::Run;
    using Style = TSLPathTitle::Style;
    EXPECT_EQ(TSLSinglePathViewController::titleForFile(*plain, source).runs(), QList<Run>({{"a.c", Style::Plain}}));

    // The name keeps the item's font; the note in parentheses is dimmed.
    const struct
    {
        TSLGitHistoryItem::Type type;
        QList<Run> title;
    } versions[] = {{TSLGitHistoryItem::WorkingCopy, {{"a.c", Style::Plain}, {" (Working Copy)", Style::Note}}},
                    {TSLGitHistoryItem::Staged, {{"a.c", Style::Plain}, {" (Staged)", Style::Note}}},
                    {TSLGitHistoryItem::Patch, {{"a.c", Style::Plain}, {" (Applied)", Style::Note}}},
                    {TSLGitHistoryItem::MostRecentVersions, {{"a.c", Style::Plain}}}};
    for (const auto &row : versions) {
        // A new file over the same resource for each row keeps the history item of one row from
        // affecting another, and leaves the plain file without any.
        const auto version = TSFile::makeWithResource(plain->resource());
        version->setHistoryItem(
            TSLGitHistoryItem(row.type, QUrl::fromLocalFile(folder.path()), QStringLiteral("src/a.c")));
        const TSLPathTitle title = TSLSinglePathViewController::titleForFile(*version, source);
        SCOPED_TRACE(title.string().toStdString());
        EXPECT_EQ(title.runs(), row.title);
    }
    // A commit on a branch, then at a tag: the reference in bold.
    auto commit
        = TSLGitHistoryItem(TSLGitHistoryItem::Commit, QUrl::fromLocalFile(folder.path()), QStringLiteral("src/a.c"));
    // The title shows the short name, so "refs/heads/feature" becomes "feature". The space before
    // it belongs to the bold run, not to the plain one.
    commit.setBranchReference(TSLGitReference(nullptr, QStringLiteral("refs/heads/feature")));
    const auto onBranch = TSFile::makeWithResource(plain->resource());
    onBranch->setHistoryItem(commit);
    EXPECT_EQ(TSLSinglePathViewController::titleForFile(*onBranch, source).runs(),
              QList<Run>({{"On branch", Style::Plain}, {" feature", Style::Reference}}));
    // The branch reference is still set here, so this also checks precedence: a reference to the
    // commit itself wins over the branch and changes the wording to "Version from".
    commit.setCommitReference(TSLGitReference(nullptr, QStringLiteral("refs/tags/v1.2")));
    onBranch->setHistoryItem(commit);
    EXPECT_EQ(TSLSinglePathViewController::titleForFile(*onBranch, source).runs(),
              QList<Run>({{"Version from", Style::Plain}, {" v1.2", Style::Reference}}));

    const auto temporary
        = TSFile::makeWithResource(TSTemporaryResource::temporaryResourceWithURL(source, TSOrigin::TSDiff));
    ASSERT_TRUE(temporary->resource());
    EXPECT_EQ(TSLSinglePathViewController::titleForFile(*temporary, source).string(), QStringLiteral("Temporary Item"));
    // A label replaces the generic wording, which is used only as long as the resource has no
    // label.
    temporary->resource()->setLabel(QStringLiteral("Left side"));
    EXPECT_EQ(TSLSinglePathViewController::titleForFile(*temporary, source).string(), QStringLiteral("Left side"));

    const auto clipboard
        = TSFile::makeWithResource(TSDynamicFileResource::dynamicResourceWithURL(source, TSOrigin::Clipboard));
    ASSERT_TRUE(clipboard->resource());
    EXPECT_EQ(TSLSinglePathViewController::titleForFile(*clipboard, source).string(), QStringLiteral("Clipboard Item"));
}

TEST(TSLSinglePathViewController, MergedBadgeIsGreenWithoutConflictsAndYellowWithThem)
{
    QTemporaryDir folder;
    TSLSinglePathViewController column;
    column.view();
    column.setFile(pathBarTestFile(folder, QStringLiteral("m.txt")));
    column.setHeader(TSLSinglePathViewController::HeaderMerged);
    EXPECT_EQ(column.labelAccessibilityString(), QStringLiteral("Merge"));
    // Read before any conflict count is set, so a new column has to count as having no conflicts.
    const QColor resolved = column.headerTintColor();
    column.setNumberOfUnresolvedConflicts(3);
    const QColor conflicts = column.headerTintColor();
    // The channels are compared with each other or with loose bounds, which leaves room to adjust
    // the exact shades. High red and green with little blue is what makes the second tint yellow.
    EXPECT_GT(resolved.green(), resolved.red());
    EXPECT_GT(conflicts.red(), 200);
    EXPECT_GT(conflicts.green(), 150);
    EXPECT_LT(conflicts.blue(), 100);
    EXPECT_FALSE(column.headerImage()->isHidden());
}

TEST(TSPathBarView, SwapButtonNeedsBothSides)
{
    QTemporaryDir folder;
    TSPathBarView bar(0);
    ASSERT_NE(bar.swapButton(), nullptr);
    QToolButton *button = bar.swapButton();
    // Layout 0 starts with a swap button, so enabling it again must keep the same button and not
    // add a second one. The pointer comparison and the count below check both.
    bar.setCanSwap(true);
    EXPECT_EQ(bar.swapButton(), button);
    // Only direct children are counted, which leaves out tool buttons nested inside the columns.
    EXPECT_EQ(bar.containerView()->findChildren<QToolButton *>(QString(), Qt::FindDirectChildrenOnly).size(), 1);

    const auto a = pathBarTestFile(folder, QStringLiteral("a.txt"));
    bar.setFileA(a, nullptr, nullptr, PathBarTestNotFound);
    // isHidden() is used because the bar itself is not shown in this test. isVisible() would be
    // false for a child of an unshown parent whatever its own state.
    EXPECT_TRUE(button->isHidden());
    bar.setFileA(a, pathBarTestFile(folder, QStringLiteral("b.txt")), nullptr, PathBarTestNotFound);
    EXPECT_FALSE(button->isHidden());

    bar.setCanSwap(false);
    // Disabling removes the button from the bar instead of hiding it, so the earlier pointer is
    // not used from here on. The repeated call below checks that there being no button to remove
    // is accepted.
    EXPECT_EQ(bar.swapButton(), nullptr);
    bar.setCanSwap(false);
    EXPECT_FALSE(bar.canSwap());
}

TEST(TSPathBarView, ColumnsOfEachLayoutType)
{
    // Layout 0 is a two-way comparison with a swap button, 1 has the same columns without the
    // button, 2 adds the merged column, and 3 shows A alone and therefore without a letter badge.
    const struct
    {
        int layoutType;
        bool hasB, hasM, hasSwapButton;
        qint64 headerA;
    } rows[] = {
        {0, true, false, true, TSLSinglePathViewController::HeaderA},
        {1, true, false, false, TSLSinglePathViewController::HeaderA},
        {2, true, true, false, TSLSinglePathViewController::HeaderA},
        {3, false, false, false, TSLSinglePathViewController::HeaderNone},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.layoutType);
        TSPathBarView bar(row.layoutType);
        EXPECT_EQ(bar.comparisonLayout()->hasArea(TSLComparisonLayout::AreaB), row.hasB);
        EXPECT_EQ(bar.comparisonLayout()->hasArea(TSLComparisonLayout::AreaM), row.hasM);
        // The controllers for B and M can be reached in all four layouts. What varies is whether
        // their view has been placed in the container, so the parent is compared instead of
        // testing for null.
        EXPECT_EQ(bar.pathViewControllerB()->view()->parentWidget() == bar.containerView(), row.hasB);
        EXPECT_EQ(bar.pathViewControllerM()->view()->parentWidget() == bar.containerView(), row.hasM);
        EXPECT_EQ(bar.swapButton() != nullptr, row.hasSwapButton);
        EXPECT_EQ(bar.pathViewControllerA()->header(), row.headerA);
        EXPECT_EQ(bar.comparisonLayout()->layoutStyle(),
                  TSLComparisonLayout::defaultLayoutStyleForLayout(row.layoutType));
    }
}

TEST(TSPathBarView, TemporaryCopyWithRepositoryPathShowsItFromItsStart)
{
    QTemporaryDir folder;
    const auto working = pathBarTestFile(folder, QStringLiteral("src/a.c"));
    const auto copy = TSFile::makeWithResource(
        TSTemporaryResource::temporaryResourceWithURL(working->resource()->dataURL(), TSOrigin::Git));
    ASSERT_TRUE(copy->resource());
    copy->resource()->setRelativePath(QStringLiteral("src/a.c"));
    TSPathBarView bar(0);
    // A is the temporary copy, whose location on disk says nothing useful, so its repository path
    // "src/a.c" is shown instead. The index 3 was counted on a real path and would not fit that
    // short one. A gets 1, which cuts nothing off, while B and M take 3 unchanged, M even without
    // a file.
    bar.setFileA(copy, working, nullptr, 3);
    EXPECT_EQ(bar.pathViewControllerA()->divergentPathComponentIndex(), 1);
    EXPECT_EQ(bar.pathViewControllerB()->divergentPathComponentIndex(), 3);
    EXPECT_EQ(bar.pathViewControllerM()->divergentPathComponentIndex(), 3);
}

TEST(TSPathBarViewController, SwapMenuItemOnlyWhereThereIsASwapButton)
{
    // Menu actions are recognised by the name stored in this property, not by their text or
    // identity, so bare actions are enough here.
    QAction swap;
    swap.setProperty(TSMainWindowController::ActionPropertyName, QByteArray("swapAB"));
    QAction other;
    other.setProperty(TSMainWindowController::ActionPropertyName, QByteArray("toggleFiles"));
    std::unique_ptr<TSPathBarViewController> merge(TSPathBarViewController::newViewControllerWithLayout(2));
    std::unique_ptr<TSPathBarViewController> comparison(TSPathBarViewController::newViewControllerWithLayout(0));
    EXPECT_FALSE(merge->validateMenuItem(&swap));
    // An action with another name stays enabled in a merge, which shows that the refusal concerns
    // the swap alone.
    EXPECT_TRUE(merge->validateMenuItem(&other));
    EXPECT_TRUE(comparison->validateMenuItem(&swap));
}

TEST(TSPathBarViewController, ShowingAndHiding)
{
    std::unique_ptr<TSPathBarViewController> controller(TSPathBarViewController::newViewControllerWithLayout(0));
    EXPECT_EQ(controller->heightConstant(), TSPathBarView::PreferredHeight);
    bool done = false;
    // With false as the second argument the completion has already run when the call returns, so
    // the flag can be checked without spinning the event loop.
    controller->setHidden(true, false, [&done](bool finished) { done = finished; });
    EXPECT_TRUE(done);
    // Hiding also brings the height to 0, so that the bar leaves no empty strip in a layout that
    // uses this value.
    EXPECT_EQ(controller->heightConstant(), 0);
    EXPECT_TRUE(controller->pathBar()->isHidden());

    // A show overtakes a hide that has not ended: the hide reports that it did not finish.
    controller->setHidden(false, false, nullptr);
    // An optional tells a completion that has not run from one that ran with false. A plain bool
    // starting as false would pass in both cases.
    std::optional<bool> hideFinished;
    bool showDone = false;
    bool showFinished = false;
    controller->setHidden(true, true, [&hideFinished](bool finished) { hideFinished = finished; });
    controller->setHidden(false, true, [&](bool finished) {
        showDone = true;
        showFinished = finished;
    });
    // There is no spinning before this check, so the hide's completion must be called from within
    // the second setHidden() and not at some later time.
    ASSERT_TRUE(hideFinished.has_value());
    EXPECT_FALSE(*hideFinished);
    // The show ends through the event loop. Its completion writes to locals captured by reference,
    // so the test has to wait for it before they go out of scope.
    spinUntil([&] { return showDone; });
    EXPECT_TRUE(showFinished);
    EXPECT_FALSE(controller->pathBar()->isHidden());
    EXPECT_EQ(controller->heightConstant(), TSPathBarView::PreferredHeight);
}

TEST(TSLSinglePathViewController, TheFilesMenuHoldsItsOwnEntriesThenTheResourcesThenTheFileSystems)
{
    QTemporaryDir folder;
    const auto file = pathBarTestFile(folder, QStringLiteral("f.txt"));
    QObject owner;
    // Reduces a menu to comparable text, with a dash for each separator, so that a single list
    // comparison covers entries, order and grouping.
    const auto titles = [](const QList<QAction *> &actions) {
        QStringList texts;
        for (const QAction *action : actions)
            texts << (action->isSeparator() ? QStringLiteral("—") : action->text());
        return texts;
    };
    // The expected parts come from the same functions that supply the menu's sections. The test
    // thus fixes their order and separators without depending on which entries the platform
    // offers.
    const QStringList resourceTitles = titles(TSResourceMenuEntryActions(file->resource(), &owner));
    const QStringList fileSystemTitles = titles(defaultMenuEntries(file->resource()->dataURL(), &owner));
    ASSERT_FALSE(fileSystemTitles.isEmpty());
    // Nothing loaded and nothing edited: the file adds only its editor entry (when an editor is usable), and a
    // separator always comes before the file system's.
    const QString editorName = TSLTextEditorHelper::shared().nameOfPreferredApp();
    // The entry depends on the machine: it is missing when no preferred editor has a name, and the
    // expectation follows that.
    const QStringList editEntry
        = editorName.isEmpty() ? QStringList() : QStringList{QStringLiteral("Edit in %1").arg(editorName)};
    EXPECT_EQ(titles(TSFileMenuEntries::defaultEntries(*file, &owner)), editEntry);
    // A separator follows the file's own entries only if there are some, so the menu does not open
    // with a separator when no editor is available.
    const QStringList afterEditEntry = editEntry.isEmpty() ? QStringList() : QStringList{"—"};
    EXPECT_EQ(titles(TSFileMenuEntries::combinedEntries(*file, &owner)),
              editEntry + afterEditEntry + resourceTitles + QStringList{"—"} + fileSystemTitles);

    // A change count other than 0 marks the file as edited, which adds the save entry. The file
    // now has an entry of its own even without an editor, so the first separator is expected
    // unconditionally below.
    file->setChangeCount(1);
    const QList<QAction *> edited = TSFileMenuEntries::defaultEntries(*file, &owner);
    ASSERT_EQ(titles(edited), editEntry + QStringList{"Save Copy As…"});
    EXPECT_EQ(edited.last()->toolTip(), QStringLiteral("Saves the current (modified) editor state to a new file."));
    EXPECT_EQ(titles(TSFileMenuEntries::combinedEntries(*file, &owner)),
              (editEntry + QStringList{"Save Copy As…", "—"} + resourceTitles + QStringList{"—"} + fileSystemTitles));

    // The path bar's menu for the file is the file's combined menu after its title.
    TSLSinglePathViewController column;
    column.view();
    column.setFile(file);
    // The action is a child of owner. The menu is declared later and so destroyed earlier, which
    // means it does not outlive the actions it lists.
    auto *titleEntry = new QAction(QStringLiteral("f.txt"), &owner);
    std::unique_ptr<QMenu> menu(column.contextMenuForURL(column.pathView(), file->resource()->dataURL(), titleEntry));
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(titles(menu->actions()),
              (QStringList{"f.txt"} + editEntry + QStringList{"Save Copy As…", "—"} + resourceTitles + QStringList{"—"}
               + fileSystemTitles));
}

TEST(TSFileDebugWindows, PreviewStyledTextOpensAWindowPerHighlightingResult)
{
    QTemporaryDir folder;
    const auto file = pathBarTestFile(folder, QStringLiteral("f.txt"));
    // Visibility is part of the test because topLevelWidgets() also lists hidden windows, and a
    // closed window may still exist for a while.
    const auto debugWindowCount = [] {
        const QWidgetList windows = QApplication::topLevelWidgets();
        return std::count_if(windows.begin(), windows.end(), [](QWidget *window) {
            return window->isVisible() && TSLDebugWindowControllerForWindow(window);
        });
    };
    // Without its text loaded the file has nothing to show.
    TSFileMenuEntries::showStyledText(*file);
    EXPECT_EQ(debugWindowCount(), 0);

    // The text arrives asynchronously, so the test spins until the data is present, within a
    // limit, before it touches the representation.
    file->requestDataForDataType(TSDataTypeTextPlain);
    ASSERT_TRUE(spinUntil([&] { return file->dataForDataTypeIfPresent(TSDataTypeTextPlain).isValid(); }, 10000));
    // The variant holds a pointer to the base class. A value of another type yields a null pointer
    // here, which the assertion catches before the text is used.
    const auto text = std::dynamic_pointer_cast<TSPlainTextRep>(
        file->dataForDataTypeIfPresent(TSDataTypeTextPlain).value<std::shared_ptr<TSDataRep>>());
    ASSERT_TRUE(text);
    const QString string = QStringLiteral("let text");
    // Two results for the same text differ only in their type identifier, so two windows are
    // expected, and the identifier in the title is what tells them apart. The range from 0 to 3
    // covers "let".
    for (const char *type : {"public.swift-source", "public.c-source"})
        text->addSyntaxHighlightingInformation(std::make_shared<TSLSyntaxHighlightingInformation>(
            TSHighlightedText{string, {{VLRange{0, 3}, {QStringLiteral("keyword")}}}}, QStringLiteral("lang"),
            QString::fromLatin1(type)));
    TSFileMenuEntries::showStyledText(*file);

    QStringList titles;
    // The loop runs over a list obtained once, before the first window is closed, so closing
    // windows does not change what it visits.
    for (QWidget *window : QApplication::topLevelWidgets()) {
        auto *controller
            = qobject_cast<TSLDebugAttributedStringWindowController *>(TSLDebugWindowControllerForWindow(window));
        if (!controller)
            continue;
        titles << window->windowTitle();
        EXPECT_TRUE(window->isVisible());
        EXPECT_EQ(controller->textView()->toPlainText(), string);
        QTextCursor keyword(controller->textView()->document());
        // A cursor reports the format of the character before it, so position 1 reads the "l" of
        // "let", inside the highlighted range. The attribute name is expected as the tooltip.
        keyword.setPosition(1);
        EXPECT_EQ(keyword.charFormat().toolTip(), QStringLiteral("keyword"));
        window->close();
    }
    EXPECT_EQ(debugWindowCount(), 0);
    // Qt promises no order for its top-level widgets, so the titles are sorted before the
    // comparison.
    titles.sort();
    EXPECT_EQ(titles,
              QStringList({QStringLiteral("f.txt (public.c-source)"), QStringLiteral("f.txt (public.swift-source)")}));
}
