// The path bar on a real X server: its components for files, bases and
// relative paths, giving way from the top as it narrows, the "…" menu, and
// presses on a component's title and icon. Screenshots go to TS_SCREENSHOT_DIR.

#include "TSLPathComponentAnimator.h"
#include "TSLPathComponentView.h"
#include "TSLPathView.h"
#include "TSLPathViewDelegate.h"
#include "TSScreenshotPath.h"

#include <QApplication>
#include <QDir>
#include <QMenu>
#include <QScreen>
#include <QStorageInfo>
#include <QStyle>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

QUrl pathBarFile(const char *path)
{
    return QUrl::fromLocalFile(QString::fromUtf8(path));
}

QStringList pathBarTitles(const QList<TSLPathComponentView *> &components)
{
    QStringList titles;
    for (const TSLPathComponentView *component : components)
        titles << component->title();
    return titles;
}

// The root's title is asked from the view's own function, so the expected lists hold whatever name
// the machine gives its root.
QString rootTitle()
{
    return TSLPathComponentView::titleForFileURL(QUrl::fromLocalFile(QStringLiteral("/")));
}

// Stands in for the owner of the bar: it notes each menu request and answers with fixed titles.
// The titles differ from the file names, so a test can tell that they came from the delegate. With
// giveMenus off it returns no menu, which still leaves a record of the request.
class RecordingPathDelegate : public TSLPathViewDelegate
{
public:
    QMenu *contextMenuForURL(TSLPathView *pathView, const QUrl &url, QAction *titleEntry) override
    {
        askedURLs.append(url);
        // The highlight is read during the call, because the bar may change it again once the call
        // returns.
        highlightedWhenAsked.append(std::any_of(pathView->items().cbegin(), pathView->items().cend(),
                                                [](const TSLPathComponentView *c) { return c->isHighlighted(); }));
        if (!giveMenus)
            return nullptr;
        auto *menu = new QMenu;
        // The title entry can be null, in which case the menu holds "Reveal" alone.
        if (titleEntry)
            menu->addAction(titleEntry);
        menu->addAction(QStringLiteral("Reveal"));
        return menu;
    }
    TSLPathTitle attributedTitleForFileAtURL(TSLPathView *, const QUrl &) override
    {
        return QStringLiteral("a.c (staged)");
    }
    bool shouldShowRootItemForRelativePath(TSLPathView *, const QString &) override { return true; }
    QIcon rootIconForRelativePath(TSLPathView *, const QString &) override
    {
        return QApplication::style()->standardIcon(QStyle::SP_DirIcon);
    }
    QString rootNameForRelativePath(TSLPathView *, const QString &) override { return QStringLiteral("Repository"); }

    QList<QUrl> askedURLs;
    QList<bool> highlightedWhenAsked;
    bool giveMenus = false;
};

// Pending layout and paint events run first, so the picture shows the current state. Window 0 is
// the whole screen, which brings in menus that are windows of their own.
void savePathBarScreen(const QString &name)
{
    QApplication::processEvents();
    QGuiApplication::primaryScreen()->grabWindow(0).save(screenshotPath(name));
}

} // namespace

TEST(TSLPathView, ComponentsForBasesAndVolumes)
{
    struct Row
    {
        const char *file;
        const char *base;
        QStringList titles;
    };
    // The rows cover the four relations of base and file: no base gives the full path with the
    // root, a base above the file gives what lies below it, a base elsewhere gives the full path
    // without the root, and a base equal to the file gives nothing.
    const Row rows[] = {
        {"/Users/a/Projects/x/file.txt", "", {rootTitle(), "Users", "a", "Projects", "x", "file.txt"}},
        {"/Users/a/Projects/x/file.txt", "/Users/a/Projects", {"x", "file.txt"}},
        {"/Users/a/Projects/x/file.txt", "/Volumes/Data", {"Users", "a", "Projects", "x", "file.txt"}},
        {"/Users/a/Projects/x/file.txt", "/Users/a/Projects/x/file.txt", {}},
    };
    for (const Row &row : rows) {
        // An empty base string in the table becomes an invalid URL, meaning no base.
        const QList<TSLPathComponentView *> components
            = TSLPathView::pathComponentsForFileURL(pathBarFile(row.file), *row.base ? pathBarFile(row.base) : QUrl());
        EXPECT_EQ(pathBarTitles(components), row.titles) << row.file << " below " << row.base;
        for (qsizetype index = 0; index < components.size(); ++index)
            EXPECT_EQ(components.at(index)->chevronShown(), index + 1 < components.size());
        // The components come without an owner here, so the test deletes them.
        qDeleteAll(components);
    }

    // A file on a mounted volume starts at that volume.
    if (TSLURLIsVolume(pathBarFile("/dev/shm"))) {
        // Runs only where /dev/shm is a mount of its own. The names above the volume are dropped,
        // leaving shm, dir and f.txt.
        const QList<TSLPathComponentView *> onVolume
            = TSLPathView::pathComponentsForFileURL(pathBarFile("/dev/shm/dir/f.txt"), {});
        EXPECT_EQ(pathBarTitles(onVolume).first(), QStringLiteral("shm"));
        EXPECT_EQ(pathBarTitles(onVolume).size(), 3);
        qDeleteAll(onVolume);
    }
    EXPECT_TRUE(TSLURLIsVolume(pathBarFile("/")));
    EXPECT_FALSE(TSLURLIsVolume(pathBarFile("/usr")));
    EXPECT_FALSE(TSLURLIsVolume(pathBarFile("/dev/shm/below")));
    // Asked again and again, the kept roots still agree with the mount table.
    for (int round = 0; round < 2; ++round) {
        for (const QStorageInfo &volume : QStorageInfo::mountedVolumes()) {
            // Cleaned so that the root has the same form as the paths asked about elsewhere,
            // without a trailing slash.
            const QString root = QDir::cleanPath(volume.rootPath());
            EXPECT_TRUE(TSLURLIsVolume(QUrl::fromLocalFile(root))) << root.toStdString();
            // Root is left out because appending the suffix to "/" would give a path with two
            // leading slashes.
            if (root != QLatin1String("/")) {
                EXPECT_FALSE(TSLURLIsVolume(QUrl::fromLocalFile(root + QStringLiteral("/no-such-mount"))))
                    << root.toStdString();
            }
        }
    }
}

TEST(TSLPathView, ARelativePathShowsTitleOnlyFoldersAfterTheRootItem)
{
    // Declared before the bar, so it is destroyed after the bar that points to it.
    RecordingPathDelegate delegate;
    TSLPathView bar;
    bar.setDelegate(&delegate);
    bar.setFileURL(pathBarFile("/work/repo/src/lib/a.c"));
    bar.setRelativePath(QStringLiteral("src/lib/a.c"));
    EXPECT_EQ(bar.componentTitles(), QStringList({"Repository", "src", "lib", "a.c (staged)"}));
    // Three URLs stand against four titles, because the root item is not one of the components.
    // The folders have empty URLs, and only the file has a real one.
    EXPECT_EQ(bar.componentURLs(), QList<QUrl>({QUrl(), QUrl(), pathBarFile("/work/repo/src/lib/a.c")}));
    EXPECT_FALSE(bar.items().first()->hasIcon());
    EXPECT_TRUE(bar.items().first()->chevronShown());
    // A title-only component ignores presses.
    bar.resize(600, 28);
    bar.show();
    QTest::mouseClick(bar.items().first(), Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_TRUE(delegate.askedURLs.isEmpty());
}

// Sets up two bars for each row, one through the single setters and one through setPath(), and
// expects the same titles and URLs from both. The last two rows combine a relative path with no
// base and with a base.
TEST(TSLPathView, ThePathSetAtOnceShowsWhatItsPartsSetOneByOneShow)
{
    struct Row
    {
        const char *file;
        const char *base;
        const char *relativePath;
    };
    const Row rows[] = {
        {"/Users/a/Projects/x/file.txt", "", ""},
        {"/Users/a/Projects/x/file.txt", "/Users/a/Projects", ""},
        {"/work/repo/src/lib/a.c", "", "src/lib/a.c"},
        {"/work/repo/src/lib/a.c", "/work/repo", "src/lib/a.c"},
    };
    RecordingPathDelegate delegate;
    for (const Row &row : rows) {
        const QUrl base = *row.base ? pathBarFile(row.base) : QUrl();
        const QString relativePath = QString::fromUtf8(row.relativePath);
        TSLPathView byParts;
        byParts.setDelegate(&delegate);
        byParts.setFileURL(pathBarFile(row.file));
        // Parts that a row leaves empty are not set at all, so the first bar keeps its defaults
        // for them, while setPath() receives empty values.
        if (base.isValid())
            byParts.setBaseURL(base);
        if (!relativePath.isEmpty())
            byParts.setRelativePath(relativePath);
        TSLPathView atOnce;
        atOnce.setDelegate(&delegate);
        atOnce.setPath(pathBarFile(row.file), base, relativePath);
        EXPECT_EQ(atOnce.componentTitles(), byParts.componentTitles()) << row.file << " below " << row.base;
        EXPECT_EQ(atOnce.componentURLs(), byParts.componentURLs()) << row.file << " below " << row.base;
        // Two empty bars would also compare equal, so the titles must hold something.
        EXPECT_FALSE(atOnce.componentTitles().isEmpty()) << row.file;
    }
}

TEST(TSLPathView, AnimatorStatesAndPrioritiesOfLongPaths)
{
    EXPECT_EQ(TSLPathComponentAnimator::animationConstraintIdentifierForState(3),
              QStringLiteral("TSLPathComponentAnimator..Expanding"));
    // A state outside the known ones falls back to the identifier for none.
    EXPECT_EQ(TSLPathComponentAnimator::animationConstraintIdentifierForState(9),
              QStringLiteral("TSLPathComponentAnimator..None"));

    // Builds /d0/d1 and so on up to /d299, deep enough that a resistance falling with each
    // component would run out before the end.
    QString deep;
    for (int level = 0; level < 300; ++level)
        deep += QStringLiteral("/d%1").arg(level);
    TSLPathView bar;
    bar.setBaseURL(QUrl());
    bar.setFileURL(QUrl::fromLocalFile(deep + QStringLiteral("/file")));
    // Starts at 1000, the value expected of the last component, and can only go down from there.
    int lowest = 1000;
    for (const TSLPathComponentView *component : bar.items())
        lowest = std::min(lowest, component->compressionResistance());
    EXPECT_GE(lowest, 1) << "past 249 components titles keep some resistance";
    EXPECT_EQ(bar.items().last()->compressionResistance(), 1000);
}

TEST(TSLPathView, NarrowingDetachesFromTheTopNeverTheFile)
{
    RecordingPathDelegate delegate;
    // Needed for the overflow menu further down, where each entry is expected to carry a submenu.
    delegate.giveMenus = true;
    // The bar alone is under test: a window the window manager leaves alone
    // takes each width at once, however narrow.
    QWidget window(nullptr, Qt::X11BypassWindowManagerHint);
    window.setWindowTitle(QStringLiteral("Path bar"));
    auto *column = new QVBoxLayout(&window);
    column->setContentsMargins(0, 0, 0, 0);
    auto *bar = new TSLPathView;
    bar->setDelegate(&delegate);
    // With the height fixed and a stretch below, resizing the window changes nothing about the bar
    // but its width.
    bar->setFixedHeight(28);
    column->addWidget(bar);
    column->addStretch();
    bar->setFileURL(pathBarFile("/Users/alpha/Projects/project-x/Sources/module/a-file-with-a-long-name.txt"));
    window.resize(1200, 60);
    window.move(0, 0);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QApplication::processEvents();
    EXPECT_TRUE(bar->detachedItems().isEmpty());
    EXPECT_TRUE(bar->overflowView()->isHidden());
    savePathBarScreen(QStringLiteral("path-bar-wide.png"));

    // The largest number of detached components so far; each narrower width must reach at least
    // this number.
    qsizetype mostDetached = 0;
    // Steps from 1200 to 120 by 40, which passes through 680 and 360, the widths at which the
    // pictures are taken.
    for (int width = 1200; width >= 120; width -= 40) {
        window.resize(width, 60);
        // The new width reaches the bar through the layout, so events have to run before its
        // detached items are read.
        QApplication::processEvents();
        const QList<TSLPathComponentView *> detached = bar->detachedItems();
        // The top of the path goes first, in order, and the file stays.
        EXPECT_EQ(detached, bar->items().mid(0, detached.size())) << width;
        EXPECT_FALSE(detached.contains(bar->items().last())) << width;
        // The "…" button shows exactly when something is detached.
        EXPECT_EQ(bar->overflowView()->isHidden(), detached.isEmpty()) << width;
        EXPECT_GE(detached.size(), mostDetached) << "narrower never brings a component back";
        mostDetached = detached.size();
        if (width == 680)
            savePathBarScreen(QStringLiteral("path-bar-middle.png"));
        if (width == 360)
            savePathBarScreen(QStringLiteral("path-bar-narrow.png"));
    }
    // Makes sure the loop really narrowed the bar far enough, and that the menu below has several
    // entries whose order can be checked.
    EXPECT_GE(mostDetached, 3);

    // The "…" menu lists the detached components, deepest first, each with the delegate's menu.
    auto *overflowButton = bar->overflowView()->findChild<QToolButton *>();
    ASSERT_NE(overflowButton, nullptr);
    // The click has to return with the menu still open, because the lines after it look the menu
    // up and read its entries.
    overflowButton->click();
    QApplication::processEvents();
    QMenu *overflowMenu = bar->findChild<QMenu *>();
    ASSERT_NE(overflowMenu, nullptr);
    QStringList expected;
    const QList<TSLPathComponentView *> detached = bar->detachedItems();
    // The detached list runs from the top of the path down and the menu the other way, so it is
    // walked backwards.
    for (auto component = detached.crbegin(); component != detached.crend(); ++component)
        expected << (*component)->title();
    QStringList listed;
    for (const QAction *entry : overflowMenu->actions()) {
        listed << entry->text();
        EXPECT_NE(entry->menu(), nullptr);
    }
    EXPECT_EQ(listed, expected);
    savePathBarScreen(QStringLiteral("path-bar-overflow-menu.png"));
    overflowMenu->close();

    // Going back to the first width must bring back all the components, so detaching leaves
    // nothing behind.
    window.resize(1200, 60);
    QApplication::processEvents();
    EXPECT_TRUE(bar->detachedItems().isEmpty());
    EXPECT_TRUE(bar->overflowView()->isHidden());
}

TEST(TSLPathView, TitlePressAsksAtOnceAndIconPressAfterADelay)
{
    RecordingPathDelegate delegate;
    QWidget window;
    auto *column = new QVBoxLayout(&window);
    auto *bar = new TSLPathView;
    bar->setDelegate(&delegate);
    bar->setFixedHeight(28);
    column->addWidget(bar);
    bar->setFileURL(pathBarFile("/Users/alpha/notes.txt"));
    window.resize(800, 60);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    TSLPathComponentView *file = bar->items().last();
    // A point 12 pixels past the icon's right edge lies on the title and not on the icon.
    const QPoint onTitle(file->iconRect().right() + 12, file->height() / 2);
    QTest::mouseClick(file, Qt::LeftButton, {}, onTitle);
    ASSERT_EQ(delegate.askedURLs.size(), 1);
    EXPECT_EQ(delegate.askedURLs.first(), pathBarFile("/Users/alpha/notes.txt"));
    // A press on the title asks without highlighting the component, unlike the press on the icon
    // below.
    EXPECT_FALSE(delegate.highlightedWhenAsked.first());

    // On the icon the press waits, then asks with the component highlighted.
    QTest::mousePress(file, Qt::LeftButton, {}, file->iconRect().center());
    // Still 1 straight after the press, which shows that the request is delayed and not made at
    // once.
    EXPECT_EQ(delegate.askedURLs.size(), 1);
    // A movement of less than 3 pixels starts no drag.
    QTest::mouseMove(file, file->iconRect().center() + QPoint(1, 1));
    // QTRY_COMPARE keeps the event loop running while it waits, which the delayed request needs in
    // order to arrive.
    QTRY_COMPARE(delegate.askedURLs.size(), 2);
    // This was recorded inside the delegate's call. The delegate then returned no menu, so by the
    // last check the highlight has been taken away again.
    EXPECT_TRUE(delegate.highlightedWhenAsked.last());
    QTest::mouseRelease(file, Qt::LeftButton, {}, file->iconRect().center());
    EXPECT_FALSE(file->isHighlighted()) << "no menu came, so the highlight is gone";
}
