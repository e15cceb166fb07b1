/*
 * Checks how a main window controller forwards actions, validates menu items, keeps its window's
 * frame, picks a tabbing identifier and shows the title view. For routing, subclasses of the real
 * view controllers are stacked as document, loading, scope and optionally text; they give preset
 * answers or record what reaches them, so a result tells who was asked. Their methods are found by
 * name through Qt's meta-object system, which is why they carry Q_OBJECT and Q_INVOKABLE and the
 * .moc is included at the end. The frame and title tests use the shared user defaults and remove
 * the keys they touch.
 */
#include "TSMainWindowController.h"
#include "PLUserDefaults.h"
#include "TSDocument.h"
#include "TSDocumentCreationContext.h"
#include "TSDocumentViewController.h"
#include "TSLMainWindowTitleView.h"
#include "TSLToolbar.h"
#include "TSMainWindow.h"
#include "TSScopeLoadingViewController.h"
#include "TSScopeViewController.h"
#include "TSTextABViewController.h"
#include "TSViewController.h"

#include <QAction>
#include <QGuiApplication>
#include <QLayout>
#include <QScreen>

#include <gtest/gtest.h>

#include <memory>

// Menu validation goes by class name: the scope, loading and document view
// controllers below are the real classes with the answers the table needs.
class RoutingScopeViewController : public TSScopeViewController
{
    Q_OBJECT
public:
    RoutingScopeViewController()
        : TSScopeViewController(TSScopeViewControlling::TSTextScopeIdentifier)
    {
    }
    // Settable per test, so that the scope's answer can be made to differ from that of the loading
    // view controller.
    bool answer = true;
    QList<QByteArray> received;
    Q_INVOKABLE bool validateMenuItem(QAction *) { return answer; }
    // The document double implements this action as well, which lets a test see which of the two
    // receives it.
    Q_INVOKABLE void swapAB(QObject *) { received.append("swapAB"); }
    // Implemented by this double alone, so the search for a receiver has to pass the document and
    // loading view controllers to get here.
    Q_INVOKABLE void zoomImageIn(QObject *) { received.append("zoomImageIn"); }
};

// Implements both kinds of validation but none of the actions, so it can be asked for an answer
// without ever being a receiver.
class RoutingScopeLoadingViewController : public TSScopeLoadingViewController
{
    Q_OBJECT
public:
    using TSScopeLoadingViewController::TSScopeLoadingViewController;
    bool answer = false;
    Q_INVOKABLE bool validateUserInterfaceItem(QAction *) { return answer; }
    Q_INVOKABLE bool validateMenuItem(QAction *) { return answer; }
};

class RoutingDocumentViewController : public TSDocumentViewController
{
    Q_OBJECT
public:
    QList<QByteArray> received;
    // The answer is fixed at true. When the scope and loading doubles both say false and the item
    // is still enabled, as for toggleFileList, the answer came from here.
    Q_INVOKABLE bool validateMenuItem(QAction *) { return true; }
    Q_INVOKABLE void swapAB(QObject *) { received.append("swapAB"); }
};

// Implements the line wrap action and refuses it, so with this double in the hierarchy the item is
// disabled although scope and loading both answer true.
class RoutingTextABViewController : public TSTextABViewController
{
    Q_OBJECT
public:
    Q_INVOKABLE bool validateMenuItem(QAction *) { return false; }
    Q_INVOKABLE void toggleLineWrapAction(QObject *) { }
};

// A document whose view controller shows the scope of the given identifier, or none.
class TabbingDocumentViewController : public TSDocumentViewController
{
    Q_OBJECT
public:
    // Stays null when the document was made without a scope identifier, and
    // activeScopeViewController() then reports that there is none.
    TSScopeViewController *scope = nullptr;
    TSScopeViewControlling *activeScopeViewController() const override { return scope; }
};

class TabbingDocument : public TSDocument
{
    Q_OBJECT
public:
    // Installs the content right away, so the scope is already known when a window controller is
    // given the document and chooses a tabbing identifier. An empty identifier leaves the scope
    // out.
    explicit TabbingDocument(const QString &scopeIdentifier)
    {
        auto *controller = new TabbingDocumentViewController;
        if (!scopeIdentifier.isEmpty())
            controller->scope = new TSScopeViewController(scopeIdentifier, controller);
        windows().setDocumentViewController(controller);
    }
    QString ourDocumentDisplayName() const override { return QStringLiteral("Tabbing"); }
    // Agrees at once, so closing never waits for an answer from a user.
    void canCloseDocumentKeepingWindow(std::function<void(bool)> completion) override { completion(true); }
    void showCriticalAlert(const QString &, const QString &, const QStringList &, std::function<void(int)>) override { }

protected:
    // Empty because the constructor has installed the content already, and a second view
    // controller would take its place.
    void makeViewControllerForMainWindowController(TSMainWindowController *) override { }
};

namespace {

// The action name travels as a dynamic property of the item, and this is what the controller reads
// to decide on the route. The item has no parent, so the unique_ptr is its only owner.
std::unique_ptr<QAction> itemFor(const char *action)
{
    auto item = std::make_unique<QAction>();
    item->setProperty(TSMainWindowController::ActionPropertyName, QByteArray(action));
    return item;
}

// A document view controller above a loading view controller above a scope
// view controller, as a comparison window holds them.
struct Hierarchy
{
    TSMainWindowController controller;
    RoutingDocumentViewController *document = new RoutingDocumentViewController;
    // Takes the document view controller as an argument and must stay declared after it, since
    // members are initialised in the order of their declaration.
    RoutingScopeLoadingViewController *loading = new RoutingScopeLoadingViewController(document);
    RoutingScopeViewController *scope = new RoutingScopeViewController;
    RoutingTextABViewController *text = new RoutingTextABViewController;

    explicit Hierarchy(bool withText = false)
    {
        // Parents all four to the controller before they are linked. Without this the text view
        // controller would have no owner when withText is false, as it is then added to nobody.
        for (QObject *child : {static_cast<QObject *>(document), static_cast<QObject *>(loading),
                               static_cast<QObject *>(scope), static_cast<QObject *>(text)})
            child->setParent(&controller);
        document->addChildViewController(loading);
        loading->addChildViewController(scope);
        if (withText)
            scope->addChildViewController(text);
        // Only the top of the chain is added to the controller. The others are reached by going
        // down through the child view controllers.
        controller.addViewController(document);
    }
};

// The seventy-eight actions of the comparison windows, the fourteen of the file history, and Edit's undo and redo.
TEST(TSMainWindowController, ForwardsNinetyFourActions)
{
    const QList<QByteArray> &actions = TSMainWindowController::forwardedActions();
    EXPECT_EQ(actions.size(), 94);
    // The set drops repeated names, so the same size here means that no action is listed twice.
    EXPECT_EQ(QSet<QByteArray>(actions.begin(), actions.end()).size(), 94);
    EXPECT_TRUE(actions.contains("changeMergeChoiceSegmentedControlAction"));
    EXPECT_TRUE(actions.contains("toggleBaseA"));
    EXPECT_TRUE(actions.contains("undo"));
    EXPECT_TRUE(actions.contains("redo"));
}

TEST(TSMainWindowController, AnActionGoesToTheFirstSubControllerThatImplementsIt)
{
    Hierarchy windows;
    // Both the document and the scope implement swapAB. The document comes first and the search
    // ends there, so the scope must receive nothing.
    windows.controller.performActionSelector("swapAB", nullptr);
    EXPECT_EQ(windows.document->received, QList<QByteArray>{"swapAB"});
    EXPECT_TRUE(windows.scope->received.isEmpty());

    windows.controller.performActionSelector("zoomImageIn", nullptr);
    EXPECT_EQ(windows.scope->received, QList<QByteArray>{"zoomImageIn"});

    // Nobody implements it: nothing happens.
    windows.controller.performActionSelector("togglePlayPause", nullptr);
}

struct RoutingCase
{
    const char *action;
    bool scopeAnswer;
    bool loadingAnswer;
    // Adds the text view controller below the scope; without it nothing in the hierarchy
    // implements toggleLineWrapAction.
    bool withText;
    bool expected;
};

class TSMainWindowControllerRouting : public ::testing::TestWithParam<RoutingCase>
{
};

// Validation does not always ask the view controller that would receive the action. The document
// double implements swapAB and answers true, yet the row with a refusing scope expects false: for
// this action the scope decides, while performActionSelector() hands it to the document.
TEST_P(TSMainWindowControllerRouting, ValidatesThroughTheRightSubController)
{
    const RoutingCase &row = GetParam();
    Hierarchy windows(row.withText);
    windows.scope->answer = row.scopeAnswer;
    windows.loading->answer = row.loadingAnswer;
    const auto item = itemFor(row.action);
    EXPECT_EQ(windows.controller.validateMenuItem(item.get()), row.expected);
}

// The flags in a row are, in order, the scope's answer, the loading view controller's answer,
// whether the text view controller is present, and the expected result. Paired rows swap the first
// two, so that only one of the view controllers can explain the outcome.
INSTANTIATE_TEST_SUITE_P(Routes, TSMainWindowControllerRouting,
                         ::testing::Values(
                             // First row of the table: the scope view controller answers.
                             RoutingCase{"chooseAMenuItemAction", true, false, false, true},
                             RoutingCase{"chooseAMenuItemAction", false, true, false, false},
                             // Document view controller actions.
                             RoutingCase{"toggleFileList", false, false, false, true},
                             // Loading view controller actions.
                             RoutingCase{"toggleFileProperties", true, false, false, false},
                             RoutingCase{"toggleFileProperties", false, true, false, true},
                             // Text and scope actions need a validator that also implements the action:
                             // the loading view controller comes first but does not implement swapAB.
                             RoutingCase{"swapAB", true, false, false, true},
                             RoutingCase{"swapAB", false, true, false, false},
                             // No validator implements the action: disabled.
                             RoutingCase{"zoomImageOut", true, true, false, false},
                             RoutingCase{"toggleLineWrapAction", true, true, true, false},
                             // Changeset actions without a changeset list: disabled.
                             RoutingCase{"selectNextChangesetItem", true, true, false, false},
                             // Never routed: enabled whatever the sub-controllers say.
                             RoutingCase{"changeMergeChoiceSegmentedControlAction", false, false, false, true},
                             RoutingCase{"terminate", false, false, false, true}),
                         [](const ::testing::TestParamInfo<RoutingCase> &info) {
                             // Test names must be unique within a suite, and some actions occur in
                             // two rows. The index keeps them apart, as in swapAB_5 and swapAB_6.
                             return std::string(info.param.action) + "_" + std::to_string(info.index);
                         });

TEST(TSMainWindowController, UserInterfaceItemsOfLoadingActionsAskTheLoadingViewController)
{
    Hierarchy windows;
    windows.loading->answer = true;
    windows.scope->answer = false;
    const auto swap = itemFor("swapAB");
    // With the same answers validateMenuItem() would disable swapAB, because there the scope
    // decides. Here the loading view controller is asked, and its true wins.
    EXPECT_TRUE(windows.controller.validateUserInterfaceItem(swap.get()));
    const auto choose = itemFor("chooseAMenuItemAction");
    EXPECT_FALSE(windows.controller.validateUserInterfaceItem(choose.get()));

    // Without any sub-controllers there is nobody to ask, and the item counts as disabled.
    TSMainWindowController empty;
    EXPECT_FALSE(empty.validateUserInterfaceItem(choose.get()));
}

class TSMainWindowControllerFrame : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A frame saved earlier would decide where the next window opens, so the key is removed
        // both before and after each of these tests.
        PLUserDefaults::standardUserDefaults().removeObjectForKey(TSMainWindowController::TSMainWindowFrameKey);
    }
    void TearDown() override { SetUp(); }
};

TEST_F(TSMainWindowControllerFrame, TheFirstWindowOpensCentredAtMostOfTheScreen)
{
    const QRect visible = QGuiApplication::primaryScreen()->availableGeometry();
    TSMainWindowController controller;
    QWidget *window = controller.window();
    // The conversion to int cuts off the fraction: an available area of 1366 by 768 gives 1161.1
    // by 652.8, and so a window of 1161 by 652.
    EXPECT_EQ(window->frameGeometry().size(), QSize(int(visible.width() * 0.85), int(visible.height() * 0.85)));
    EXPECT_EQ(window->frameGeometry().center(), visible.center());
}

TEST_F(TSMainWindowControllerFrame, TheNextWindowOpensAtTheSavedFrame)
{
    TSMainWindowController first;
    // The window has to be on screen before it is moved, since changes to a hidden window are not
    // saved.
    first.mainWindow()->makeKeyAndOrderFront();
    // setGeometry() leaves out the window's decoration, so the checks below read frameGeometry()
    // instead of repeating these numbers.
    first.window()->setGeometry(30, 40, 500, 350);
    const QString saved
        = PLUserDefaults::standardUserDefaults().stringForKey(TSMainWindowController::TSMainWindowFrameKey);
    EXPECT_EQ(saved, first.frameString());
    const QRect frame = first.window()->frameGeometry();
    // The saved string begins with x, y, width and height of the frame, each followed by a space.
    // What comes after them is not checked here.
    EXPECT_TRUE(saved.startsWith(
        QStringLiteral("%1 %2 %3 %4 ").arg(frame.x()).arg(frame.y()).arg(frame.width()).arg(frame.height())));

    TSMainWindowController second;
    EXPECT_EQ(second.window()->frameGeometry(), frame);

    // The document's own frame comes before the last saved one.
    TSMainWindowController third;
    // The first four numbers become the frame: position 70, 80 and size 600 by 400. The frame
    // saved by the first window is still in the defaults and has to give way.
    third.setFrameString(QStringLiteral("70 80 600 400 0 0 1000 800 "));
    EXPECT_EQ(third.window()->frameGeometry(), QRect(70, 80, 600, 400));
}

TEST_F(TSMainWindowControllerFrame, AHiddenWindowsMoveIsNotSaved)
{
    TSMainWindowController controller;
    // Calling window() creates the window without showing it, so this move must leave both the
    // defaults and the controller's own frame string empty.
    controller.window()->move(12, 34);
    EXPECT_FALSE(
        PLUserDefaults::standardUserDefaults().objectForKey(TSMainWindowController::TSMainWindowFrameKey).isValid());
    EXPECT_TRUE(controller.frameString().isEmpty());
}

TEST(TSMainWindowController, TheTabbingIdentifierReachesTheWindow)
{
    TSMainWindowController controller;
    controller.setTabbingIdentifier(QStringLiteral("TSTextComparisonDocument"));
    EXPECT_EQ(controller.mainWindow()->tabbingIdentifier(), QStringLiteral("TSTextComparisonDocument"));
    // A second value shows that the window follows later changes too, not just the first
    // identifier it is given.
    controller.setTabbingIdentifier(QStringLiteral("guid-1"));
    EXPECT_EQ(controller.mainWindow()->tabbingIdentifier(), QStringLiteral("guid-1"));
}

// Documents of one class share a tab group; each folder comparison has its
// own; a document opened from another keeps the identifier it inherited.
TEST(TSMainWindowController, TabbingIdentifiers)
{
    const QString folderScope = TSScopeViewControlling::TSFileSystemItemScopeIdentifier;
    const QString textScope = TSScopeViewControlling::TSTextScopeIdentifier;
    // Declared outside the loop, so it outlives the documents whose creation context points to it.
    TabbingDocument parent(textScope);
    const struct
    {
        const char *name;
        QString scope;
        bool withParent;
        // The GUID exists only once the document has been made, so the table can merely say that
        // it is expected, and the text beside it is then ignored.
        bool expectsGUID;
        QString expected;
    } rows[] = {
        {"text comparison", textScope, false, false, QStringLiteral("TabbingDocument")},
        {"no scope yet", QString(), false, false, QStringLiteral("TabbingDocument")},
        {"folder comparison", folderScope, false, true, QString()},
        {"opened from another document", folderScope, true, false, QStringLiteral("inherited")},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        TabbingDocument document(row.scope);
        if (row.withParent) {
            auto context = TSDocumentCreationContext::context();
            context->parentDocument = &parent;
            document.setCreationContext(context);
        }
        TSMainWindowController controller;
        // Set before the document is attached, to see whether setDocument() replaces it. Only the
        // row with a parent document keeps "inherited"; the others get the class name or the
        // document's GUID.
        controller.setTabbingIdentifier(QStringLiteral("inherited"));
        controller.setDocument(&document);
        EXPECT_EQ(controller.tabbingIdentifier(), row.expectsGUID ? document.guid() : row.expected);
        EXPECT_EQ(controller.mainWindow()->tabbingIdentifier(), controller.tabbingIdentifier());
        // Detaches the document while both objects are alive, as both end with this round of the
        // loop.
        controller.setDocument(nullptr);
    }
    // Two folder comparisons never share a group.
    TabbingDocument first(folderScope), second(folderScope);
    EXPECT_NE(first.guid(), second.guid());
}

TEST(TSMainWindowController, TheCustomTitleViewShowsTheDocumentsTitle)
{
    PLUserDefaults &defaults = PLUserDefaults::standardUserDefaults();
    // With the key absent the custom title view is on, as the assertion below shows, so an earlier
    // setting must not linger.
    defaults.removeObjectForKey(TSMainWindowController::TSMainWindowCustomTitleViewEnabledKey);
    TSMainWindowController controller;
    // Called for its effect: it creates the window, and the title view is expected to be there
    // afterwards.
    controller.window();
    ASSERT_NE(controller.mainWindowTitleView(), nullptr);
    EXPECT_EQ(controller.mainWindowTitleView()->descriptor()->fallbackTitle, QStringLiteral("Tessellarium"));

    // It is the first item of the toolbar above the document's content.
    TabbingDocument document(TSScopeViewControlling::TSTextScopeIdentifier);
    controller.setDocument(&document);
    EXPECT_EQ(controller.mainWindowTitleView()->descriptor()->fallbackTitle, QStringLiteral("Tabbing"));
    ASSERT_NE(controller.installedToolbar(), nullptr);
    EXPECT_EQ(controller.mainWindowTitleView()->parentWidget(), controller.installedToolbar());
    // The toolbar takes index 0 of the window's layout and the document's content index 1, so the
    // title stands above the content.
    EXPECT_EQ(controller.window()->layout()->indexOf(controller.installedToolbar()), 0);
    EXPECT_EQ(controller.window()->layout()->indexOf(document.windows().documentViewController()->view()), 1);
    EXPECT_FALSE(controller.mainWindowTitleView()->isHidden());
    // The document is declared after the controller and is destroyed first, so the controller has
    // to let go of it before the test ends.
    controller.setDocument(nullptr);

    // Storing the setting is followed by an explicit configure call, which has to remove a title
    // view that already exists and not merely avoid making one.
    defaults.setObject(false, TSMainWindowController::TSMainWindowCustomTitleViewEnabledKey);
    controller.configureMainWindowTitleViewIfNeeded();
    EXPECT_EQ(controller.mainWindowTitleView(), nullptr);
    // Removing the key, instead of storing true, checks that the default is on and also leaves no
    // setting behind for other tests.
    defaults.removeObjectForKey(TSMainWindowController::TSMainWindowCustomTitleViewEnabledKey);
    controller.configureMainWindowTitleViewIfNeeded();
    EXPECT_NE(controller.mainWindowTitleView(), nullptr);
}

} // namespace

#include "TSMainWindowControllerTest.moc"
