/*
 * Runs the comparison view controller against small test scopes that are registered under the
 * image and text scope class names, so a test can see which scope the files select. Resources
 * added to a comparison or document lead to a scope built by one of these factories; the tests
 * cast it back to the test type, read what it recorded and change its public fields. From there
 * they check the inspector sidebar, the file shelf, the path bar and the conflict count. The class
 * registry and the user defaults outlive a test, so the fixture registers its factories before
 * each one and clears them afterwards.
 */
#include "DocumentTestSupport.h"

#include "PLUserDefaults.h"
#include "TSComparisonAccessoryPanel.h"
#include "TSComparisonDocument.h"
#include "TSComparisonDocumentViewController.h"
#include "TSComparisonViewController.h"
#include "TSInspectorSidebar.h"
#include "TSLComparisonContainerView.h"
#include "TSLFileShelfViewController.h"
#include "TSLPixelInspectorCoordinating.h"
#include "TSLPixelInspectorScope.h"
#include "TSLPreferenceKeys.h"
#include "TSLTopLevelContainerView.h"
#include "TSScopeViewControllerClassRegistry.h"

#include <QAction>
#include <QImage>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <thread>

namespace {

// Supplies the view controller that goes into the sidebar and remembers the last visibility it was
// told, so a test can compare the comparison's own state with what the coordinator heard.
class TestCoordinator : public TSLPixelInspectorCoordinating
{
public:
    QKViewController content;
    bool sidebarVisible = false;
    int embeddings = 0;

    QKViewController *contentViewController() override { return &content; }
    void prepareForSidebarEmbedding() override { ++embeddings; }
    void setSidebarAnimationActive(bool) override { }
    void setSidebarVisible(bool visible) override { sidebarVisible = visible; }
    void updateMaximaCache() override { }
};

class TestImageScope : public TSScopeViewController, public TSLPixelInspectorScope
{
public:
    using TSScopeViewController::TSScopeViewController;
    // Shared by all instances because the scope is built inside the comparison, where a test can't
    // reach it first. It has to be set before the files are added; SetUp puts it back to true.
    static inline bool imagesArePresent = true;

    TestCoordinator coordinator;
    // Copied from the static flag at construction, so changing that flag later leaves an existing
    // scope as it was.
    bool hasImage = imagesArePresent;
    bool loaded = imagesArePresent;
    std::function<void()> callback;

    TSLPixelInspectorCoordinating *pixelInspectorCoordinator() const override
    {
        // The accessor is const but the interface hands out a mutable pointer, hence the cast. The
        // pointer is valid for as long as this scope, which holds the coordinator by value.
        return const_cast<TestCoordinator *>(&coordinator);
    }
    bool hasPixelInspectorImage() const override { return hasImage; }
    bool areImagesCurrentlyLoaded() const override { return loaded; }
    std::function<void()> imagesLoadedCallback() const override { return callback; }
    void setImagesLoadedCallback(std::function<void()> block) override { callback = std::move(block); }
    // What the image scope does when its images arrive.
    void finishLoading()
    {
        // The flags change before the callback runs, so code in the callback that asks about the
        // images already finds them loaded.
        hasImage = loaded = true;
        // The callback is moved out and the member cleared before the call. It therefore runs
        // once, and a new callback installed while it runs is not overwritten. The explicit null
        // is needed because a moved-from std::function has no specified content.
        auto block = std::move(callback);
        callback = nullptr;
        if (block)
            block();
    }
};

// The single-image viewer, as far as choosing between it and the comparison goes.
class TestImageViewer : public TestImageScope
{
public:
    using TestImageScope::TestImageScope;
};

// Holds a conflict count as a Qt property with a change signal, so an observer can follow it
// through the meta-object system without knowing this type.
class ConflictCounter : public QObject
{
    Q_OBJECT
    Q_PROPERTY(quint64 unresolvedConflictCount READ unresolvedConflictCount NOTIFY unresolvedConflictCountChanged)

public:
    quint64 unresolvedConflictCount() const { return m_count; }
    // May be called from any thread. The value is stored before the signal goes out, so a receiver
    // that reads the property gets the new count, and the signal is emitted even when the number
    // stays the same.
    void setUnresolvedConflictCount(quint64 count)
    {
        m_count = count;
        emit unresolvedConflictCountChanged();
    }

signals:
    void unresolvedConflictCountChanged();

private:
    // Atomic because a worker thread writes it while the main thread may read it.
    std::atomic<quint64> m_count = 0;
};

class TestTextScope : public TSScopeViewController
{
    Q_OBJECT
    Q_PROPERTY(QObject *dataController READ dataController CONSTANT)

public:
    using TSScopeViewController::TSScopeViewController;
    // CONSTANT holds because the counter is a member and its address stays the same for the life
    // of the scope; only the count inside it changes.
    QObject *dataController() const { return const_cast<ConflictCounter *>(&counter); }
    ConflictCounter counter;
};

// The content of a merge window, as far as the count goes.
class CountingContent : public TSDocumentViewController
{
public:
    // Keeps each report in order instead of just the latest, so a repeated or early report fails
    // the comparison. An empty optional stays distinct from a count of zero.
    QList<std::optional<quint64>> counts;
    void setNumberOfUnresolvedConflicts(std::optional<quint64> count) override { counts << count; }
};

// A path bar or shelf that hides and shows at once.
class TestPanel : public QKViewController, public TSComparisonAccessoryPanel
{
public:
    QList<bool> hiddenRequests;
    // Ignores the animation flag and finishes before returning: the view is already hidden or
    // shown when the handler is told true. That lets the path bar test check states without
    // running the event loop.
    void setPanelHidden(bool hidden, bool, std::function<void(bool)> completionHandler) override
    {
        hiddenRequests << hidden;
        view()->setHidden(hidden);
        if (completionHandler)
            completionHandler(true);
    }
};

class ComparisonViewControllerTest : public testing::Test
{
protected:
    // The factories are found by class name string, so these names must match the ones the scope
    // lookup uses. Reader view is switched off because it keeps the path bar hidden.
    void SetUp() override
    {
        TestImageScope::imagesArePresent = true;
        TSScopeViewControllerClassRegistry::registerClass(
            QStringLiteral("TSLImageScopeViewController"), [](const QString &id) {
                return TSScopeViewController::newViewControllerWithScopeIdentifier<TestImageScope>(id);
            });
        TSScopeViewControllerClassRegistry::registerClass(
            QStringLiteral("TSTextScopeViewController"), [](const QString &id) {
                return TSScopeViewController::newViewControllerWithScopeIdentifier<TestTextScope>(id);
            });
        PLUserDefaults::standardUserDefaults().setObject(false, TSScopeViewController::TSReaderViewUserDefaultsKey);
    }
    // Removes the stored values instead of writing defaults back, so the next test starts with
    // nothing set. The pixel inspector key is cleared here although the tests set it themselves.
    void TearDown() override
    {
        TSScopeViewControllerClassRegistry::unregisterClass(QStringLiteral("TSLImageScopeViewController"));
        TSScopeViewControllerClassRegistry::unregisterClass(QStringLiteral("TSTextScopeViewController"));
        PLUserDefaults::standardUserDefaults().removeObjectForKey(TSScopeViewController::TSReaderViewUserDefaultsKey);
        PLUserDefaults::standardUserDefaults().removeObjectForKey(TSImageScopeAutoShowPixelInspectorKey);
    }
    // Writes a small, uniformly red image and returns its path. Using a name twice within one test
    // overwrites the first file; across tests names may repeat, since each fixture object has its
    // own folder.
    QString png(const QString &name)
    {
        const QString path = m_folder.filePath(name);
        QImage image(4, 4, QImage::Format_ARGB32);
        image.fill(Qt::red);
        image.save(path, "PNG");
        return path;
    }
    QString text(const QString &name)
    {
        const QString path = m_folder.filePath(name);
        writeFile(path, "some text\n");
        return path;
    }
    // Menu validation is given the command by name, as a byte array in the dynamic property
    // "action". The caller owns the item; a temporary passed with get() lives until the end of the
    // full expression, which is long enough for a validation call.
    static std::unique_ptr<QAction> menuItem(const char *action)
    {
        auto item = std::make_unique<QAction>();
        item->setProperty("action", QByteArray(action));
        return item;
    }

    // Deleted together with its files when the fixture is destroyed, which is after TearDown.
    QTemporaryDir m_folder;
};

TEST_F(ComparisonViewControllerTest, TheDocumentsFilesChooseTheScopeShownInTheContainer)
{
    // Keeps the inspector from opening by itself, so the checks below see the plain starting
    // state.
    PLUserDefaults::standardUserDefaults().setObject(false, TSImageScopeAutoShowPixelInspectorKey);
    TSComparisonDocument document;
    auto *view = TSComparisonDocumentViewController::newViewController();
    document.windows().setDocumentViewController(view);
    view->setRepresentedObject(&document);
    TSComparisonViewController *comparison = view->comparisonViewController();
    ASSERT_NE(comparison, nullptr);
    EXPECT_EQ(comparison->fileArrayController(), document.fileArrayController());
    // Without files there is no scope yet, and the centre of the toolbar stays empty.
    EXPECT_EQ(view->toolbarCenterItemIdentifiers(nullptr), QStringList());

    document.addTSResources(resourcesForPaths({png("a.png"), png("b.png")}),
                            {TSFileArrayController::SpotA, TSFileArrayController::SpotB});
    // A dynamic cast, so that a missing scope or one of another kind gives null and stops the test
    // at the assertion below.
    auto *scope = dynamic_cast<TestImageScope *>(view->activeScopeViewController());
    ASSERT_NE(scope, nullptr);
    EXPECT_EQ(document.windows().activeScopeViewController(), scope);
    // The views nest in two steps: the scope's view sits in the comparison's container, and the
    // comparison's view sits in the container of the document's view controller.
    EXPECT_EQ(comparison->containerView()->contentView(), scope->view());
    EXPECT_EQ(view->comparisonContainerView()->contentView(), comparison->view());
    EXPECT_NE(view->loadingViewHost(), nullptr);
    EXPECT_TRUE(view->showsPixelInspectorButton());
    EXPECT_FALSE(view->showsFileHistoryButton());
    EXPECT_EQ(
        view->toolbarCenterItemIdentifiers(nullptr),
        (QStringList{QStringLiteral("NSToolbarSpaceItemIdentifier"), QStringLiteral("TSToolbarFileShelfItemIdentifier"),
                     QStringLiteral("TSToolbarFilesInfoIdentifier"),
                     QStringLiteral("TSToolbarInspectorGroupIdentifier")}));
    // The group lists just the pixel inspector, in line with the two button checks above: that
    // button is shown and the file history button is not.
    EXPECT_EQ(view->groupMemberIdentifiers(QStringLiteral("TSToolbarInspectorGroupIdentifier")),
              QStringList{QStringLiteral("TSToolbarPixelInspectorItemIdentifier")});

    // Swapping and stepping validate by the file list; the comparison's file shelf shows the document's files.
    EXPECT_TRUE(comparison->validateMenuItem(menuItem("swapAB").get()));
    auto *shelf = qobject_cast<TSLFileShelfViewController *>(comparison->fileShelfViewController());
    ASSERT_NE(shelf, nullptr);
    EXPECT_EQ(shelf->fileArrayController(), document.fileArrayController());
    EXPECT_TRUE(shelf->items().isEmpty()) << "the hidden shelf builds its tiles when shown";
    // Showing the shelf builds one tile for each of the two files.
    comparison->showFileShelfWithAnimation(false);
    EXPECT_EQ(shelf->items().size(), 2);
    comparison->hideFileShelfWithAnimation(false);
    const auto toggleFiles = menuItem("toggleFiles");
    // Validation also sets the item's title. The shelf has just been hidden again, so the title
    // offers to show it.
    EXPECT_TRUE(comparison->validateMenuItem(toggleFiles.get()));
    EXPECT_EQ(toggleFiles->text(), TSComparisonViewController::ShowFileShelfTitle);
    const auto history = menuItem("toggleFileHistory");
    // The title is filled in even though the item is refused.
    EXPECT_FALSE(comparison->validateMenuItem(history.get()));
    EXPECT_EQ(history->text(), QStringLiteral("Show File History"));
    document.removeAllTSResources();
}

TEST_F(ComparisonViewControllerTest, ALoneImageShowsInTheViewerUntilASecondFileComes)
{
    PLUserDefaults::standardUserDefaults().setObject(false, TSImageScopeAutoShowPixelInspectorKey);
    TSScopeViewControllerClassRegistry::registerClass(
        QStringLiteral("TSLImageScopeViewerViewController"), [](const QString &id) {
            return TSScopeViewController::newViewControllerWithScopeIdentifier<TestImageViewer>(id);
        });
    // A text viewer that must never be chosen: a lone text stays a comparison.
    TSScopeViewControllerClassRegistry::registerClass(
        QStringLiteral("TSTextScopeViewerViewController"), [](const QString &id) {
            // Builds the image viewer type on purpose. Were this factory ever picked for a text,
            // shownKind would answer Viewer and the text cases would fail.
            return TSScopeViewController::newViewControllerWithScopeIdentifier<TestImageViewer>(id);
        });
    // TearDown does not know these two names. The guard removes them even when a failed assertion
    // returns from the test early.
    const auto unregisterViewers = qScopeGuard([] {
        TSScopeViewControllerClassRegistry::unregisterClass(QStringLiteral("TSLImageScopeViewerViewController"));
        TSScopeViewControllerClassRegistry::unregisterClass(QStringLiteral("TSTextScopeViewerViewController"));
    });
    enum class Shown { Viewer, ImageComparison, TextComparison };
    const struct
    {
        const char *name;
        QStringList paths;
        Shown shown;
    } cases[] = {
        {"one image", {png("lone.png")}, Shown::Viewer},
        {"two images", {png("first.png"), png("second.png")}, Shown::ImageComparison},
        {"one text", {text("lone.txt")}, Shown::TextComparison},
        {"two texts", {text("first.txt"), text("second.txt")}, Shown::TextComparison},
    };
    const auto shownKind = [](TSScopeViewControlling *scope) -> std::optional<Shown> {
        // The viewer derives from TestImageScope, so it must be tried first; in the other order it
        // would count as an image comparison.
        if (dynamic_cast<TestImageViewer *>(scope))
            return Shown::Viewer;
        if (dynamic_cast<TestImageScope *>(scope))
            return Shown::ImageComparison;
        if (dynamic_cast<TestTextScope *>(scope))
            return Shown::TextComparison;
        return std::nullopt;
    };
    for (const auto &testCase : cases) {
        // Each case gets a new comparison, so files from the case before can't influence the
        // choice.
        TSDocumentViewController content;
        TSComparisonViewController comparison(&content);
        comparison.addTSResources(resourcesForPaths(testCase.paths));
        EXPECT_EQ(shownKind(comparison.scopeViewController()), testCase.shown) << testCase.name;
    }

    // A second image turns the viewer into the comparison, and removing it turns it back.
    TSDocumentViewController content;
    TSComparisonViewController comparison(&content);
    comparison.addTSResources(resourcesForPaths({png("alone.png")}));
    ASSERT_EQ(shownKind(comparison.scopeViewController()), Shown::Viewer);
    // Kept in a variable because the removal below needs the same resource object, and the list
    // keeps it alive while its raw pointer is used.
    const auto second = resourcesForPaths({png("joining.png")});
    comparison.addTSResources(second);
    EXPECT_EQ(shownKind(comparison.scopeViewController()), Shown::ImageComparison);
    comparison.fileArrayController()->removeFileObjectForResource(second.constFirst().get());
    EXPECT_EQ(shownKind(comparison.scopeViewController()), Shown::Viewer);
}

TEST_F(ComparisonViewControllerTest, ThePixelInspectorOpensAndClosesTheSidebar)
{
    PLUserDefaults::standardUserDefaults().setObject(false, TSImageScopeAutoShowPixelInspectorKey);
    TSDocumentViewController content;
    TSComparisonViewController comparison(&content);
    comparison.view()->resize(900, 600);
    comparison.addTSResources(resourcesForPaths({png("c.png"), png("d.png")}));
    auto *scope = dynamic_cast<TestImageScope *>(comparison.scopeViewController());
    ASSERT_NE(scope, nullptr);
    // One item serves for both validations, which shows that its title is rewritten from the
    // current state: Show while closed, Hide while open.
    const auto item = menuItem("togglePixelInspector");
    EXPECT_TRUE(comparison.validateMenuItem(item.get()));
    EXPECT_EQ(item->text(), QStringLiteral("Show Pixel Comparison"));

    comparison.togglePixelInspector(nullptr);
    EXPECT_EQ(comparison.pixelInspectorState(), 1);
    EXPECT_TRUE(comparison.isInspectorSidebarVisible());
    EXPECT_TRUE(scope->coordinator.sidebarVisible);
    // Opening makes the coordinator's content controller a child of the comparison, and its view
    // becomes the content of the sidebar.
    EXPECT_EQ(scope->coordinator.content.parentViewController(), &comparison);
    EXPECT_EQ(comparison.containerView()->inspectorView(), comparison.inspectorSidebar()->inspectorSidebarView());
    EXPECT_EQ(comparison.inspectorSidebar()->currentInspectorContentView(), scope->coordinator.content.view());
    comparison.validateMenuItem(item.get());
    EXPECT_EQ(item->text(), QStringLiteral("Hide Pixel Comparison"));
    QAction toolbarItem;
    // Toolbar items are recognised by object name, unlike menu items, which carry the "action"
    // property. The open state appears as a check mark.
    toolbarItem.setObjectName(TSComparisonViewController::TSToolbarPixelInspectorItemIdentifier);
    EXPECT_TRUE(comparison.validateToolbarItem(&toolbarItem));
    EXPECT_TRUE(toolbarItem.isChecked());

    comparison.togglePixelInspector(nullptr);
    EXPECT_EQ(comparison.pixelInspectorState(), 0);
    EXPECT_FALSE(scope->coordinator.sidebarVisible);
    // State and coordinator change within the call, but the sidebar view may leave the container
    // later, so the test waits up to two seconds before asking whether the sidebar is visible.
    QTRY_VERIFY_WITH_TIMEOUT(comparison.containerView()->inspectorView() == nullptr, 2000);
    EXPECT_FALSE(comparison.isInspectorSidebarVisible());
    comparison.removeAllTSResources();
}

TEST_F(ComparisonViewControllerTest, AutoShownInspectorWaitsForTheImagesAndKeepsTheEarlierCallback)
{
    // Must come before the files are added, because the scope copies the flag when it is built.
    TestImageScope::imagesArePresent = false;
    PLUserDefaults::standardUserDefaults().setObject(true, TSImageScopeAutoShowPixelInspectorKey);
    TSDocumentViewController content;
    TSComparisonViewController comparison(&content);
    comparison.view();
    comparison.addTSResources(resourcesForPaths({png("e.png"), png("f.png")}));
    auto *scope = dynamic_cast<TestImageScope *>(comparison.scopeViewController());
    ASSERT_NE(scope, nullptr);
    bool earlierRan = false;
    // Set after the scope exists and before the update below, which has to hook its own wait onto
    // this callback without dropping it.
    scope->callback = [&] { earlierRan = true; };
    // The preference asks for the inspector, but the scope reports no image yet, so the state
    // stays 0 until finishLoading runs the callback and then becomes 1.
    comparison.updateAccessoryViewStatesWithInitial(true);
    EXPECT_EQ(comparison.pixelInspectorState(), 0);

    scope->finishLoading();
    EXPECT_TRUE(earlierRan);
    EXPECT_EQ(comparison.pixelInspectorState(), 1);
    EXPECT_TRUE(comparison.isInspectorSidebarVisible());
    comparison.removeAllTSResources();
}

TEST_F(ComparisonViewControllerTest, AConflictCountFromAnotherThreadReachesTheMergeContentOnTheMainThread)
{
    CountingContent content;
    TSComparisonViewController comparison(&content);
    comparison.addTSResources(resourcesForPaths({text("a.txt"), text("b.txt")}));
    auto *scope = dynamic_cast<TestTextScope *>(comparison.scopeViewController());
    ASSERT_NE(scope, nullptr);

    // The count the scope had when it was first observed, then the worker's.
    EXPECT_EQ(content.counts, QList<std::optional<quint64>>{0});
    std::thread worker([scope] { scope->counter.setUnresolvedConflictCount(3); });
    // After the join the signal has certainly been emitted. The main thread has not run its event
    // loop since, so the list must still be {0}; a 3 at this point would mean the content was
    // called on the worker's thread.
    worker.join();
    EXPECT_EQ(content.counts, QList<std::optional<quint64>>{0}) << "reported on the worker's thread";
    // Running the event loop lets the waiting report through.
    QTRY_COMPARE_WITH_TIMEOUT(content.counts, (QList<std::optional<quint64>>{0, 3}), 2000);
    EXPECT_EQ(comparison.numberOfUnresolvedConflicts(), 3u);

    // A change made on the main thread arrives within the call, with no event loop in between.
    scope->counter.setUnresolvedConflictCount(0);
    EXPECT_EQ(content.counts, (QList<std::optional<quint64>>{0, 3, 0}));
    comparison.removeAllTSResources();
}

TEST_F(ComparisonViewControllerTest, ThePathBarShowsOnceReadyAndReaderModeHidesIt)
{
    TSDocumentViewController content;
    TSComparisonViewController comparison(&content);
    TestPanel pathBar;
    comparison.setPathBarViewController(&pathBar);
    comparison.view();
    // The bar's view is in the container from the start; the state tells whether it is shown.
    EXPECT_EQ(comparison.containerView()->pathBarView(), pathBar.view());
    comparison.addTSResources(resourcesForPaths({text("c.txt"), text("d.txt")}));
    // Having files is not enough: the state stays 0 until the comparison is told it is ready.
    EXPECT_EQ(comparison.pathBarState(), 0);

    comparison.setDidBecomeReady(true);
    EXPECT_EQ(comparison.pathBarState(), 1);
    EXPECT_FALSE(pathBar.view()->isHidden());

    // The comparison follows the preference while it is open: the state goes from 1 to 0 within
    // this call and returns to 1 when reader view is switched off.
    PLUserDefaults::standardUserDefaults().setObject(true, TSScopeViewController::TSReaderViewUserDefaultsKey);
    EXPECT_EQ(comparison.pathBarState(), 0);
    PLUserDefaults::standardUserDefaults().setObject(false, TSScopeViewController::TSReaderViewUserDefaultsKey);
    EXPECT_EQ(comparison.pathBarState(), 1);
    // The bar is a local declared after the comparison and so is destroyed before it. Taking it
    // out first keeps the comparison from holding a pointer to a dead panel.
    comparison.setPathBarViewController(nullptr);
    comparison.removeAllTSResources();
}

} // namespace

#include "TSComparisonViewControllerTest.moc"
