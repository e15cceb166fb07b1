/*
 * Tests the drop panel from the inside out: first DropPanelStateMachine with a recording window
 * and a counted monitor, then DropPanelController with drag events sent to its drop view, and last
 * AppDelegate driving the whole panel. Inputs reach the machine through handle() or through the
 * callbacks it gave its monitor, and the tests compare the state and the log of window calls. The
 * panel fixture uses the process-wide DropHandler::shared(), so it has to put its sender in and
 * take it out again. Settings live in an ini file of a temporary folder, so one test's values do
 * not reach the next.
 */
#include "AppDelegate.h"
#include "DropHandler.h"
#include "DropPanelController.h"
#include "DropPanelStateMachine.h"
#include "DropView.h"
#include "HoverButton.h"
#include "LanternUserDefaults.h"
#include "PLUserDefaults.h"
#include "X11FileDragMonitor.h"

#include "LanternTestSupport.h"

#include <QDragEnterEvent>
#include <QGraphicsOpacityEffect>
#include <QMenu>
#include <QMimeData>
#include <QScreen>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using State = DropPanelStateMachine::VisibilityState;
using Input = DropPanelStateMachine::Input;

// Records every call the machine makes on the panel.
struct RecordingDropPanelWindow : DropPanelWindow
{
    bool visible = false;
    // The origin 100,200 is the one the placement test expects to be remembered and restored;
    // change them together.
    QRect geometry{100, 200, 160, 160};
    QStringList calls;

    bool isVisible() const override { return visible; }
    QRect frame() const override { return geometry; }
    // Moves the stored rectangle as well as logging, so that frame() gives the new place when the
    // machine asks later. The log entry reads "move 525,325".
    void setFrameOrigin(QPoint origin) override
    {
        geometry.moveTopLeft(origin);
        calls.append(QStringLiteral("move %1,%2").arg(origin.x()).arg(origin.y()));
    }
    void orderFront() override
    {
        visible = true;
        calls.append("front");
    }
    void orderOut() override
    {
        visible = false;
        calls.append("out");
    }
};

// Its lifetime stands for the monitoring: the machine owns it, and a count of 1 means file drags
// are being watched.
struct CountingFileDragMonitor : DropPanelStateMachine::FileDragMonitor
{
    // Points at the fixture's counter, which must outlive the monitor because the destructor still
    // writes to it.
    int *alive;
    explicit CountingFileDragMonitor(int *counter)
        : alive(counter)
    {
        ++*alive;
    }
    ~CountingFileDragMonitor() override { --*alive; }
};

// The machine is the last member, so it is destroyed first, while the settings, the window and the
// monitor count that it uses still exist. The settings come after the folder because their path is
// built from it.
struct StateMachineFixture
{
    QTemporaryDir folder;
    PLUserDefaults defaults{folder.filePath("lantern.ini")};
    RecordingDropPanelWindow window;
    // Read each time the machine asks for its window, so a test can take the window away and give
    // it back.
    bool hasWindow = true;
    int monitors = 0;
    // What the machine handed to its latest monitor. Calling these plays the part of the monitor;
    // they are empty until a monitor has been made.
    DropPanelStateMachine::FileDragMonitorCallbacks callbacks;
    std::unique_ptr<DropPanelStateMachine> machine;

    explicit StateMachineFixture(int windowMode = 0, int windowPosition = 0)
    {
        // Both settings are stored before the machine is made, so that it starts with them: with
        // mode 1 it has a monitor at once.
        defaults.setObject(windowMode, DropPanelStateMachine::WindowModeKey);
        defaults.setObject(windowPosition, DropPanelStateMachine::WindowPositionKey);
        machine = std::make_unique<DropPanelStateMachine>(
            defaults, [this]() -> DropPanelWindow * { return hasWindow ? &window : nullptr; },
            [this](DropPanelStateMachine::FileDragMonitorCallbacks made) {
                callbacks = std::move(made);
                return std::make_unique<CountingFileDragMonitor>(&monitors);
            });
    }

    // Brings the machine into the state through the inputs a user would make.
    void reach(State state)
    {
        switch (state) {
        case State::Invisible:
            break;
        case State::VisibleByFileDrag:
            machine->handle(Input::FileDragStarted);
            break;
        case State::VisibleByFileDragInside:
            // The start has to come first, as an entered drag changes nothing while the panel is
            // invisible.
            machine->handle(Input::FileDragStarted);
            machine->handle(Input::FileDragEntered);
            break;
        case State::Visible:
            machine->handle(Input::Toggle);
            break;
        }
        ASSERT_EQ(machine->currentVisibilityState(), state);
        // Drops the calls made on the way here, so that the log holds only those of the input
        // under test.
        window.calls.clear();
    }
};

TEST(DropPanelStateMachineTest, EveryCellOfTheTable)
{
    const State I = State::Invisible, D = State::VisibleByFileDrag, N = State::VisibleByFileDragInside,
                V = State::Visible;
    // The order gives the columns of the table their meaning. A new input needs a place here, in
    // the size of "to" and in the loop bound.
    const Input inputs[]
        = {Input::FileDragStarted, Input::MouseUp, Input::FileDragEntered, Input::FileDragExited, Input::FileDragEnded,
           Input::Toggle,          Input::Close};
    const struct
    {
        State from;
        State to[7];
    } table[] = {
        {I, {D, I, I, I, I, V, I}},
        {D, {D, I, N, D, D, V, I}},
        {N, {N, N, N, D, I, V, I}},
        {V, {V, V, V, V, V, I, I}},
    };
    for (const auto &row : table) {
        for (int column = 0; column < 7; ++column) {
            SCOPED_TRACE(testing::Message() << "from " << int(row.from) << " input " << column);
            // Checks the rule by itself first, then a real machine below, so a failure shows
            // whether the table or its use is wrong.
            EXPECT_EQ(DropPanelStateMachine::nextState(row.from, inputs[column]), row.to[column]);
            // The machine itself: the window is shown exactly for the visible
            // states, and a cell that changes nothing makes no window call.
            StateMachineFixture fixture;
            // A new machine for each cell, since the input before it may have changed the state.
            fixture.reach(row.from);
            fixture.machine->handle(inputs[column]);
            EXPECT_EQ(fixture.machine->currentVisibilityState(), row.to[column]);
            EXPECT_EQ(fixture.window.visible, row.to[column] != I);
            // Only cells that keep the state are held to an empty log; N to D, for instance,
            // changes the state while the window stays visible.
            if (row.to[column] == row.from) {
                EXPECT_TRUE(fixture.window.calls.isEmpty()) << fixture.window.calls.join(", ").toStdString();
            }
        }
    }
}

// The state must not move on when there is no window to show. If the first Toggle had counted, the
// second would go from Visible to Invisible and the panel would not appear.
TEST(DropPanelStateMachineTest, AnInputWithoutAWindowIsDropped)
{
    StateMachineFixture fixture;
    fixture.hasWindow = false;
    fixture.machine->handle(Input::Toggle);
    EXPECT_EQ(fixture.machine->currentVisibilityState(), State::Invisible);
    fixture.hasWindow = true;
    fixture.machine->handle(Input::Toggle);
    EXPECT_EQ(fixture.machine->currentVisibilityState(), State::Visible);
    EXPECT_EQ(fixture.window.calls, QStringList{"front"});
}

// The panel is placed only when mode and position are both 1; the other three pairs show it where
// it is. The whole life of a placed panel follows: shown by a drag, kept by a toggle, closed and
// put back.
TEST(DropPanelStateMachineTest, PlacementNextToThePointerAndTheOriginRestoredOnHide)
{
    const struct
    {
        int windowMode;
        int windowPosition;
        bool placed;
    } cases[] = {{1, 1, true}, {1, 0, false}, {0, 1, false}, {0, 0, false}};
    for (const auto &placement : cases) {
        SCOPED_TRACE(testing::Message() << placement.windowMode << "/" << placement.windowPosition);
        StateMachineFixture fixture(placement.windowMode, placement.windowPosition);
        fixture.machine->handle(Input::FileDragStarted, QPoint(500, 300));
        if (!placement.placed) {
            EXPECT_EQ(fixture.window.calls, QStringList{"front"});
            // Nothing was moved, so there is no origin to restore.
            EXPECT_FALSE(fixture.machine->previousWindowLocation());
            continue;
        }
        // Top-left corner 25 right of and 25 below the pointer.
        EXPECT_EQ(fixture.window.calls, QStringList({"move 525,325", "front"}));
        // The origin from before the move, kept for as long as the panel is away from its own
        // place.
        EXPECT_EQ(fixture.machine->previousWindowLocation(), QPoint(100, 200));
        // A second drag start while shown neither moves nor shows again.
        fixture.machine->handle(Input::FileDragStarted, QPoint(10, 10));
        // Still the move and the front from above. Placing again for the pointer at 10,10 would
        // have added a third call.
        EXPECT_EQ(fixture.window.calls.size(), 2);
        // Toggled to visible it stays where the drag put it; hidden, it goes back.
        fixture.machine->handle(Input::Toggle);
        EXPECT_EQ(fixture.window.geometry.topLeft(), QPoint(525, 325));
        // A mouse-up hides a panel that is shown by a drag, so staying visible proves that the
        // toggle really changed the state.
        fixture.machine->handle(Input::MouseUp);
        EXPECT_EQ(fixture.machine->currentVisibilityState(), State::Visible);
        fixture.machine->handle(Input::Close);
        // Skips the first two calls. The panel is hidden before it moves back, so the jump to
        // 100,200 is not seen.
        EXPECT_EQ(fixture.window.calls.mid(2), QStringList({"out", "move 100,200"}));
        EXPECT_FALSE(fixture.machine->previousWindowLocation());
    }
}

// Uses the settings that place the panel for a drag, to show that a toggle ignores them. Hiding
// makes no move either, as no earlier origin was remembered.
TEST(DropPanelStateMachineTest, TogglingShowsThePanelWhereItWas)
{
    StateMachineFixture fixture(1, 1);
    fixture.machine->handle(Input::Toggle);
    fixture.machine->handle(Input::Toggle);
    EXPECT_EQ(fixture.window.calls, QStringList({"front", "out"}));
}

TEST(DropPanelStateMachineTest, WindowModeStartsAndStopsTheMonitoring)
{
    StateMachineFixture fixture;
    EXPECT_EQ(fixture.monitors, 0);
    // The machine follows the setting by itself and at once: the count is checked without
    // processing events.
    fixture.defaults.setObject(1, DropPanelStateMachine::WindowModeKey);
    EXPECT_EQ(fixture.monitors, 1);
    EXPECT_TRUE(fixture.machine->isMonitoringFileDrags());

    // The monitor's reports drive the machine.
    fixture.callbacks.fileDragStarted(QPoint(1, 1));
    EXPECT_EQ(fixture.machine->currentVisibilityState(), State::VisibleByFileDrag);
    fixture.callbacks.mouseUp();
    EXPECT_EQ(fixture.machine->currentVisibilityState(), State::Invisible);

    // Ending the mode hides a panel that a drag showed, not one the user asked for.
    fixture.callbacks.fileDragStarted(std::nullopt);
    // Mode 2 does not watch drags either, so leaving mode 1 for it destroys the monitor and ends
    // the state the drag had caused.
    fixture.defaults.setObject(2, DropPanelStateMachine::WindowModeKey);
    EXPECT_EQ(fixture.monitors, 0);
    EXPECT_EQ(fixture.machine->currentVisibilityState(), State::Invisible);
    fixture.defaults.setObject(1, DropPanelStateMachine::WindowModeKey);
    // This time the panel is shown by the user's toggle, so switching the mode off must leave it
    // visible.
    fixture.machine->handle(Input::Toggle);
    fixture.defaults.setObject(0, DropPanelStateMachine::WindowModeKey);
    EXPECT_EQ(fixture.machine->currentVisibilityState(), State::Visible);

    // Made with the mode on, the machine monitors from the start, and stops when destroyed.
    StateMachineFixture automatic(1);
    EXPECT_EQ(automatic.monitors, 1);
    // Destroying the machine has to destroy its monitor too. The counter belongs to the fixture
    // and can still be read afterwards.
    automatic.machine.reset();
    EXPECT_EQ(automatic.monitors, 0);
}

// Asks about lists of type names only; no monitor is made for it.
TEST(DropPanelStateMachineTest, DragTypesThatThePanelReads)
{
    EXPECT_TRUE(X11FileDragMonitor::typesAreReadable({"text/uri-list"}));
    EXPECT_TRUE(X11FileDragMonitor::typesAreReadable({"application/x-qt-image", "image/png"}));
    EXPECT_TRUE(X11FileDragMonitor::typesAreReadable({"UTF8_STRING", "text/plain"}));
    EXPECT_FALSE(X11FileDragMonitor::typesAreReadable({"application/x-color", "application/octet-stream"}));
}

// The panel's drop view with drags and drops made of QMimeData, as Qt
// delivers them.
struct DropPanelFixture
{
    QTemporaryDir folder;
    PLUserDefaults defaults{folder.filePath("lantern.ini")};
    RecordingLanternSender sender;
    int closes = 0;
    // The controller is given a plain menu to make, and a close callback that only counts, so a
    // click on the close button does not itself hide the panel here.
    DropPanelController controller{defaults, [](QWidget *parent) { return new QMenu("menu", parent); },
                                   [this] { ++closes; }};

    DropPanelFixture()
    {
        sender.install(DropHandler::shared());
        // Called before any test asks for dropView(), to which the events are sent.
        controller.window();
    }
    // The shared handler outlives this fixture, so the sender is taken out before the recording
    // member is destroyed.
    ~DropPanelFixture() { DropHandler::shared().setSender({}); }

    // Returns whether the view accepted the drag, which is not the same as being highlighted: a
    // drag that only allows moving is accepted without a highlight. sendEvent delivers at once, so
    // callers can check the view right after.
    bool enter(QMimeData &data, Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction)
    {
        QDragEnterEvent event(QPoint(40, 40), actions, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(controller.dropView(), &event);
        return event.isAccepted();
    }
    bool drop(QMimeData &data)
    {
        QDropEvent event(QPointF(40, 40), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(controller.dropView(), &event);
        return event.isAccepted();
    }
    void leave()
    {
        QDragLeaveEvent event;
        QCoreApplication::sendEvent(controller.dropView(), &event);
    }
};

TEST(DropPanelTest, DroppedFilesTextsAndImagesBecomeRequests)
{
    DropPanelFixture fixture;
    auto files = std::make_unique<QMimeData>();
    files->setUrls({QUrl::fromLocalFile("/tmp/a.txt"), QUrl::fromLocalFile("/tmp/b.txt")});
    // The files also carry a text, as file managers do; the drop must still give only the files'
    // request, with one item for each URL.
    files->setText("/tmp/a.txt");
    auto text = std::make_unique<QMimeData>();
    text->setText("dropped text");
    auto image = std::make_unique<QMimeData>();
    image->setData("image/png", lanternPicture(QSize(3, 3), Qt::red));
    auto colour = std::make_unique<QMimeData>();
    colour->setData("application/x-color", "#ff0000");

    const struct
    {
        QMimeData *data;
        bool taken;
        const char *service;
        int items;
    } drops[] = {{files.get(), true, "compareURLs", 2},
                 {text.get(), true, "compareText", 1},
                 {image.get(), true, "compareImages", 1},
                 {colour.get(), false, nullptr, 0}};
    for (const auto &dropped : drops) {
        SCOPED_TRACE(dropped.data->formats().join(",").toStdString());
        // One fixture serves all the drops, so the requests of the drop before are removed.
        fixture.sender.requests.clear();
        EXPECT_EQ(fixture.enter(*dropped.data), dropped.taken);
        EXPECT_EQ(fixture.controller.dropView()->isHighlighted(), dropped.taken);
        // Qt sends no drop to a widget that refused the drag, so the test does not send one
        // either.
        if (!dropped.taken)
            continue;
        EXPECT_TRUE(fixture.drop(*dropped.data));
        // The drop itself must end the highlight, as no leave event follows it.
        EXPECT_FALSE(fixture.controller.dropView()->isHighlighted());
        ASSERT_EQ(fixture.sender.requests.size(), 1);
        EXPECT_EQ(fixture.sender.requests[0].service, dropped.service);
        EXPECT_EQ(fixture.sender.requests[0].items.size(), dropped.items);
        EXPECT_EQ(fixture.sender.requests[0].source.value("Source"), "Lantern");
    }
}

TEST(DropPanelTest, ADragThatCannotBeCopiedIsNotHighlightedButStillFeedsTheMachine)
{
    DropPanelFixture fixture;
    // Puts the machine in VisibleByFileDrag by hand, because no monitor reports a drag here and an
    // entered drag would change nothing from Invisible.
    fixture.controller.stateMachine()->handle(Input::FileDragStarted);
    QMimeData text;
    text.setText("moved text");
    EXPECT_TRUE(fixture.enter(text, Qt::MoveAction));
    EXPECT_FALSE(fixture.controller.dropView()->isHighlighted());
    EXPECT_EQ(fixture.controller.stateMachine()->currentVisibilityState(), State::VisibleByFileDragInside);
    fixture.leave();
    EXPECT_EQ(fixture.controller.stateMachine()->currentVisibilityState(), State::VisibleByFileDrag);
    // Entering again with copy allowed highlights; the drop hides the panel.
    EXPECT_TRUE(fixture.enter(text));
    EXPECT_TRUE(fixture.controller.dropView()->isHighlighted());
    EXPECT_TRUE(fixture.drop(text));
    // Same as in the table: a drag that ends inside the panel hides it.
    EXPECT_EQ(fixture.controller.stateMachine()->currentVisibilityState(), State::Invisible);
    EXPECT_FALSE(fixture.controller.window()->isVisible());
}

TEST(DropPanelTest, ThePanelTakesNoFocusAndItsButtons)
{
    DropPanelFixture fixture;
    QWidget *panel = fixture.controller.window();
    EXPECT_TRUE(panel->windowFlags().testFlag(Qt::Tool));
    EXPECT_TRUE(panel->windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_TRUE(panel->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(panel->windowFlags().testFlag(Qt::WindowDoesNotAcceptFocus));

    // Works only for a button whose graphics effect is a QGraphicsOpacityEffect, since the result
    // of the cast is used directly.
    auto opacity
        = [](QWidget *button) { return qobject_cast<QGraphicsOpacityEffect *>(button->graphicsEffect())->opacity(); };
    // The pointer over the view brings the buttons to the tertiary alpha, and its leaving takes
    // them back to the quaternary one; one button is checked for each direction.
    fixture.controller.dropView()->setMousePointerInside(true);
    EXPECT_DOUBLE_EQ(opacity(fixture.controller.closeButton()), DropPanelController::TertiaryLabelAlpha);
    fixture.controller.dropView()->setMousePointerInside(false);
    EXPECT_DOUBLE_EQ(opacity(fixture.controller.menuButton()), DropPanelController::QuaternaryLabelAlpha);

    fixture.controller.closeButton()->click();
    EXPECT_EQ(fixture.closes, 1);
    // Two calls must give the same menu, not a new one each time.
    EXPECT_EQ(fixture.controller.buttonMenu(), fixture.controller.buttonMenu());
}

// Away from the left edge, where the application's windows keep their line
// numbers and labels, and from their menus and toolbars along the top.
TEST(DropPanelTest, ThePanelFirstShowsInTheScreensBottomRightCorner)
{
    DropPanelFixture fixture;
    const QRect panel = fixture.controller.window()->geometry();
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_TRUE(area.contains(panel)) << panel.x() << "," << panel.y();
    // Both edges are inclusive, so the difference is the margin itself: an area ending at 1919 and
    // a panel ending at 1903 give 16, the most allowed. The check above rules out a negative one.
    EXPECT_LE(area.right() - panel.right(), 16);
    EXPECT_LE(area.bottom() - panel.bottom(), 16);
}

TEST(DropPanelTest, TheDelegateTogglesClosesAndRemembersThePanel)
{
    QTemporaryDir folder;
    PLUserDefaults defaults(folder.filePath("lantern.ini"));
    AppDelegate delegate(defaults);
    DropPanelController &panel = *delegate.dropPanelController();
    delegate.toggleDropPanelClicked();
    EXPECT_TRUE(panel.loadedWindow()->isVisible());
    // The panel's menu is the status menu without its show/hide item.
    QMenu *menu = panel.buttonMenu();
    ASSERT_TRUE(menu);
    // Compared by the title property and not by the visible text. That this item comes first shows
    // that the show/hide item was left out.
    EXPECT_EQ(menu->actions().first()->property(AppDelegate::TitleProperty).toString(), "Send Clipboard");
    const std::unique_ptr<QMenu> statusMenu(delegate.makeStatusMenu(true));
    EXPECT_EQ(statusMenu->actions().first()->text(), "Hide Tessellarium Lantern");
    // Has to come before the panel is closed, as it stores whether the panel is visible at that
    // moment.
    delegate.applicationWillTerminate();
    EXPECT_TRUE(LanternUserDefaults::dropPanelVisible(defaults));
    delegate.closeDropPanelClicked();
    EXPECT_FALSE(panel.loadedWindow()->isVisible());
    // Still the old title: closing the panel does not touch a menu that was already made.
    EXPECT_EQ(statusMenu->actions().first()->text(), "Hide Tessellarium Lantern");
    // The title is brought up to date when the menu is about to open, so the signal is sent by
    // hand instead of popping the menu up.
    Q_EMIT statusMenu->aboutToShow();
    EXPECT_EQ(statusMenu->actions().first()->text(), "Show Tessellarium Lantern");
}

} // namespace
