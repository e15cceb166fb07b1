/*
 * Checks the base classes for windows and view controllers: how controllers form a tree, how a
 * view is traced back to its controller, and what a window reports as it is activated or closed.
 * Small subclasses record the calls they receive, and the tests compare those records with the
 * expected order. Controllers and widgets are mostly owned through QObject parents, so they go
 * with the local owner at the end of each test. Work that is put off or depends on the window
 * system is checked only after events have been processed.
 */
#include "PLUserDefaults.h"
#include "QKView.h"
#include "QKWindowController.h"
#include "TSLLoadingViewHostView.h"
#include "TSViewController.h"
#include "TSWindow.h"
#include "TSWindowController.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

// Keeps every reported state in order, so a test can check both the first report and the latest
// one.
class AppearanceRecorder : public TSViewController, public TSWindowStateChange
{
public:
    QList<bool> states;
    void updateAppearanceForWindow(QWidget *, bool renderAsActive) override { states.append(renderAsActive); }
};

// Runs the real recalculation before counting, so the number stands for recalculations carried
// out, not for requests made.
class CountingRecalculation : public TSViewController
{
public:
    int recalculations = 0;
    void recalculateKeyViewLoop() override
    {
        TSViewController::recalculateKeyViewLoop();
        ++recalculations;
    }
};

// Notes whether the window was visible during each callback, which is what tells the two moments
// apart. Both callbacks read the window member, so it must be set before the window closes.
class ClosingDelegate : public TSWindowDelegate
{
public:
    QStringList events;
    TSWindow *window = nullptr;
    void windowWillClose(TSWindow *) override { events.append(window->isVisible() ? "will, visible" : "will, hidden"); }
    void windowDidClose(TSWindow *) override { events.append(window->isVisible() ? "did, visible" : "did, hidden"); }
};

QStringList namesOf(const QList<QKViewController *> &controllers)
{
    QStringList names;
    for (QKViewController *controller : controllers)
        names.append(controller->objectName());
    return names;
}

// The object is really a TSViewController, and the root test below relies on that when it casts
// the result down. The owner deletes it.
QKViewController *named(const QString &name, QObject *owner)
{
    auto *controller = new TSViewController(owner);
    controller->setObjectName(name);
    return controller;
}

TEST(QKWindowController, VisitsRegisteredControllersAndTheirChildrenDepthFirst)
{
    QObject owner;
    QKWindowController windowController;
    QKViewController *document = named("document", &owner);
    QKViewController *scope = named("scope", &owner);
    QKViewController *text = named("text", &owner);
    QKViewController *accessory = named("accessory", &owner);
    document->addChildViewController(scope);
    scope->addChildViewController(text);
    windowController.addViewController(document);
    windowController.addViewController(accessory);

    QList<QKViewController *> visited;
    // The tree is document, scope, text in one line, with accessory registered beside document. A
    // whole branch is therefore finished before the next registered controller is visited.
    windowController.enumerateSubControllersWithOptions(4, [&](QKViewController *c) { visited.append(c); });
    EXPECT_EQ(namesOf(visited), (QStringList{"document", "scope", "text", "accessory"}));

    visited.clear();
    // Setting stop at scope ends the whole walk, not just that branch: neither its child text nor
    // the separate accessory is visited.
    windowController.enumerateSubControllers([&](QKViewController *c, bool &stop) {
        visited.append(c);
        stop = c == scope;
    });
    EXPECT_EQ(namesOf(visited), (QStringList{"document", "scope"}));

    // Only directly registered controllers are in this list, so taking out document leaves
    // accessory alone, with no trace of scope or text.
    windowController.removeViewController(document);
    EXPECT_EQ(namesOf(windowController.viewControllers()), QStringList{"accessory"});
}

TEST(QKWindowController, AChildMovesToItsNewParentAndLeavesWhenDestroyed)
{
    QObject owner;
    QKViewController *first = named("first", &owner);
    QKViewController *second = named("second", &owner);
    auto *child = named("child", &owner);
    first->addChildViewController(child);
    // Adding to a second parent is enough to leave the first; no removal call is needed.
    second->addChildViewController(child);
    EXPECT_TRUE(first->childViewControllers().isEmpty());
    EXPECT_EQ(child->parentViewController(), second);
    // A destroyed QObject also leaves its owner's list of children, so the owner does not delete
    // it a second time.
    delete child;
    EXPECT_TRUE(second->childViewControllers().isEmpty());
}

TEST(QKWindowController, TheOwnerOfAViewIsTheNearestControllerAboveIt)
{
    QObject owner;
    QKWindowController windowController;
    QKViewController *document = named("document", &owner);
    QKViewController *scope = named("scope", &owner);
    document->addChildViewController(scope);
    windowController.addViewController(document);
    // The layouts put the views inside one another: window, document's view, scope's view, leaf.
    // The stray widget sits directly in the window, with no controller's view above it.
    auto *layout = new QVBoxLayout(windowController.window());
    layout->addWidget(document->view());
    auto *documentLayout = new QVBoxLayout(document->view());
    documentLayout->addWidget(scope->view());
    auto *leaf = new QWidget(scope->view());
    auto *stray = new QWidget(windowController.window());

    EXPECT_EQ(windowController.owningViewControllerForView(leaf), scope);
    // A controller's own view counts as belonging to it, so the search starts at the view itself
    // and not at its parent.
    EXPECT_EQ(windowController.owningViewControllerForView(document->view()), document);
    EXPECT_EQ(windowController.owningViewControllerForView(stray), nullptr);
    EXPECT_EQ(windowController.owningViewControllerForView(nullptr), nullptr);
}

TEST(TSViewController, FindsTheNearestRootAbove)
{
    QObject owner;
    auto *root = static_cast<TSViewController *>(named("root", &owner));
    auto *middle = static_cast<TSViewController *>(named("middle", &owner));
    auto *leaf = static_cast<TSViewController *>(named("leaf", &owner));
    root->addChildViewController(middle);
    middle->addChildViewController(leaf);
    // Being at the top of the tree does not make a controller a root; until one is marked, the
    // answer is null.
    EXPECT_EQ(leaf->rootViewController(), nullptr);
    root->setIsRoot(true);
    EXPECT_EQ(leaf->rootViewController(), root);
    // The search begins with the controller itself, so a marked leaf hides the marked root further
    // up.
    leaf->setIsRoot(true);
    EXPECT_EQ(leaf->rootViewController(), leaf);
}

TEST(TSViewController, QkViewIsTheViewOnlyWhenItIsAKitView)
{
    class KitViewController : public TSViewController
    {
    protected:
        void loadView() override { setView(new QKView); }
    };
    KitViewController kit;
    // Keeps the default view, which is not a QKView, so qkView() has to give null instead of a
    // wrongly typed pointer.
    TSViewController plain;
    EXPECT_EQ(kit.qkView(), kit.view());
    EXPECT_EQ(plain.qkView(), nullptr);
}

TEST(TSViewController, TenRequestsInOneTurnRecalculateOnce)
{
    CountingRecalculation controller;
    for (int i = 0; i < 10; ++i)
        controller.setWindowKeyViewLoopNeedsRecalculation();
    // Nothing runs during the requests themselves; the one recalculation waits for the event loop.
    EXPECT_EQ(controller.recalculations, 0);
    QCoreApplication::processEvents();
    EXPECT_EQ(controller.recalculations, 1);
    // A new request after the first recalculation must be accepted again, which shows that the
    // pending state is reset.
    controller.setWindowKeyViewLoopNeedsRecalculation();
    QCoreApplication::processEvents();
    EXPECT_EQ(controller.recalculations, 2);
}

TEST(TSWindowController, RootViewControllerOfAViewInsideAndOutsideTheWindow)
{
    TSWindowController windowController;
    auto *root = new TSViewController(&windowController);
    auto *child = new TSViewController(&windowController);
    root->setIsRoot(true);
    root->addChildViewController(child);
    windowController.addViewController(root);
    auto *layout = new QVBoxLayout(windowController.window());
    layout->addWidget(root->view());
    new QVBoxLayout(root->view());
    root->view()->layout()->addWidget(child->view());
    // Never placed in the window, so it stands for a view that belongs elsewhere.
    QWidget sheet;

    EXPECT_EQ(windowController.rootViewControllerForView(child->view()), root);
    EXPECT_EQ(windowController.rootViewControllerForView(&sheet), nullptr);
    auto *window = qobject_cast<TSWindow *>(windowController.window());
    ASSERT_TRUE(window);
    EXPECT_EQ(window->rootViewControllerForView(child->view()), root);
    // Here the two lookups differ: for a view outside, the controller answers null, while the
    // window falls back to its window controller.
    EXPECT_EQ(window->rootViewControllerForView(&sheet), &windowController);
}

TEST(TSWindowController, CentresAWindowClassOnlyTheFirstTimeItIsShown)
{
    const QString key = QStringLiteral("TSWindowControllerFirstLoad");
    // The stored value outlasts a single run, so it is removed to make the first controller count
    // as the first.
    PLUserDefaults::standardUserDefaults().removeObjectForKey(key);
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();

    TSWindowController first;
    first.window()->resize(300, 200);
    first.window()->move(available.topLeft());
    first.centerWindowIfFirstLoad();
    EXPECT_EQ(first.window()->frameGeometry().center(), available.center());
    EXPECT_TRUE(PLUserDefaults::standardUserDefaults().boolForKey(key));

    // A stored NO still counts as "shown before".
    PLUserDefaults::standardUserDefaults().setObject(false, key);
    TSWindowController second;
    second.window()->resize(300, 200);
    // Off the centre and off the corner used before, so either kind of move would show up in the
    // final check.
    second.window()->move(available.topLeft() + QPoint(5, 7));
    second.centerWindowIfFirstLoad();
    EXPECT_EQ(second.window()->pos(), available.topLeft() + QPoint(5, 7));
}

TEST(TSWindowController, TellsItsViewControllersWhenTheWindowBecomesActive)
{
    TSWindowController windowController;
    auto *recorder = new AppearanceRecorder;
    recorder->setParent(&windowController);
    windowController.addViewController(recorder);
    QWidget *window = windowController.window();
    // Registering alone brings exactly one report, inactive because the window has not been shown
    // yet.
    ASSERT_EQ(recorder->states, QList<bool>{false});

    window->show();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    // Activation arrives through events, so the check is repeated for a while. It looks at the
    // last state only, as the number of reports in between does not matter.
    QTRY_VERIFY(!recorder->states.isEmpty() && recorder->states.last());

    // Showing and activating another window takes the active state away from the first.
    QWidget other;
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    QTRY_VERIFY(!recorder->states.last());
}

TEST(TSWindow, TellsItsDelegateBeforeAndAfterItHides)
{
    TSWindow window;
    ClosingDelegate delegate;
    delegate.window = &window;
    window.setDelegate(&delegate);
    window.show();
    window.close();
    EXPECT_EQ(delegate.events, (QStringList{"will, visible", "did, hidden"}));

    // A window without a delegate must still close; close() returns true only when the closing was
    // accepted.
    TSWindow silent;
    silent.show();
    EXPECT_TRUE(silent.close());
}

TEST(TSLLoadingViewHostView, LetsMouseEventsThrough)
{
    QWidget container;
    container.resize(100, 100);
    auto *below = new QWidget(&container);
    below->setGeometry(0, 0, 100, 100);
    // Created after its sibling and covering the same area, the host lies on top. childAt would
    // return it at (50, 50) unless it is transparent to mouse events.
    auto *host = new TSLLoadingViewHostView(&container);
    host->setGeometry(0, 0, 100, 100);
    EXPECT_EQ(container.childAt(50, 50), below);
}

} // namespace
