/*
 * Checks the jump-to-line panel from its helper functions outwards: first how typed text becomes a
 * line number, how destinations map to picker segments and how keys map to commands, then the
 * panel itself, driven by key events sent to its text field. A recording delegate collects what
 * the panel reports, and a subclass counts beeps. One panel is presented again for each entry, so
 * the order of choosing, typing and changing the picker mode decides what the delegate should hold
 * at the end.
 */
#include "TSLJumpToLine.h"
#include "TSLJumpToLineTextField.h"
#include "TSLJumpToLineViewController.h"
#include "TSLJumpToLineViewControllerDelegate.h"

#include <QApplication>
#include <QKeyEvent>
#include <QThread>
#include <QWidget>

#include <gtest/gtest.h>

#include <vector>

TEST(TSLJumpToLine, LineFromTypedText)
{
    struct Case
    {
        const char *typed;
        std::optional<qulonglong> line;
    };
    const Case cases[] = {
        {"120", 120}, {"-7", 7}, {"x", 0},      {"", std::nullopt}, {"  42abc", 42},
        {"+3", 3},    {"0", 0},  {"12 34", 12}, {"-", 0},           {"99999999999999999999999", 9223372036854775807ull},
    };
    for (const Case &test : cases)
        EXPECT_EQ(TSLJumpToLineNumberFromString(QString::fromLatin1(test.typed)), test.line) << test.typed;
}

TEST(TSLJumpToLine, DestinationsAndSegmentsByPickerMode)
{
    struct Case
    {
        TSLJumpToLinePickerMode mode;
        TSLJumpToLineDestination destination;
        // No value means the mode does not offer that destination.
        std::optional<int> segment;
    };
    const Case cases[] = {
        // One text: nothing to choose.
        {1, 1, std::nullopt},
        {1, 3, std::nullopt},
        {1, 2, std::nullopt},
        // Two texts: A, B; the merged text is not offered (beep).
        {2, 1, 0},
        {2, 3, 1},
        {2, 2, std::nullopt},
        // The three-pane merge: A, merged, B.
        {3, 1, 0},
        {3, 2, 1},
        {3, 3, 2},
        // The unified merge: A, B, merged.
        {4, 1, 0},
        {4, 3, 1},
        {4, 2, 2},
        {4, 0, std::nullopt},
        {3, 9, std::nullopt},
    };
    for (const Case &test : cases) {
        EXPECT_EQ(TSLJumpToLineSegmentForDestination(test.mode, test.destination), test.segment)
            << int(test.mode) << "/" << int(test.destination);
        // The way back is checked only for offered destinations, because reading an empty optional
        // is undefined. In mode 4, destination 3 gives segment 1, and segment 1 must give 3 again.
        if (test.segment) {
            EXPECT_EQ(TSLJumpToLineDestinationForSegment(test.mode, *test.segment), test.destination);
        }
    }
    // A single text has no segments, yet segment 0 still resolves to A, so a line can be reported
    // without a control.
    EXPECT_EQ(TSLJumpToLineDestinationForSegment(1, 0), 1);
    EXPECT_EQ(TSLJumpToLineSegmentCount(1), 0);
    EXPECT_EQ(TSLJumpToLineSegmentCount(2), 2);
    EXPECT_EQ(TSLJumpToLineSegmentCount(4), 3);
}

TEST(TSLJumpToLine, FieldKeepsEveryKeyItDoesNotMap)
{
    struct Case
    {
        int key;
        Qt::KeyboardModifiers modifiers;
        const char *command;
    };
    // Modifiers must match exactly: Ctrl+A is a command, while plain A and Ctrl+Alt+A are not.
    // Cut, copy and paste stay with the field.
    const Case cases[] = {
        {Qt::Key_A, Qt::ControlModifier, "selectViewA"},
        {Qt::Key_B, Qt::ControlModifier, "selectViewB"},
        {Qt::Key_M, Qt::ControlModifier, "selectViewM"},
        {Qt::Key_Left, Qt::ControlModifier, "selectViewToLeft"},
        {Qt::Key_Right, Qt::ControlModifier, "selectViewToRight"},
        {Qt::Key_X, Qt::ControlModifier, ""},
        {Qt::Key_C, Qt::ControlModifier, ""},
        {Qt::Key_V, Qt::ControlModifier, ""},
        {Qt::Key_A, Qt::NoModifier, ""},
        {Qt::Key_A, Qt::ControlModifier | Qt::AltModifier, ""},
        {Qt::Key_Left, Qt::NoModifier, ""},
    };
    for (const Case &test : cases)
        EXPECT_EQ(TSLJumpToLineFieldCommandForKey(test.key, test.modifiers), QByteArray(test.command)) << test.key;
}

namespace {

struct TSLJumpToLineRecordingDelegate : TSLJumpToLineViewControllerDelegate
{
    std::vector<std::pair<qulonglong, TSLJumpToLineDestination>> lines;
    // Counted apart from the lines, since closing with a line is not a dismissal.
    int dismissals = 0;
    void jumpToLineViewControllerEndedWithLine(qulonglong line, TSLJumpToLineDestination destination) override
    {
        lines.emplace_back(line, destination);
    }
    void jumpToLineViewControllerDismissed() override { ++dismissals; }
};

class TSLJumpToLineBeepCounter : public TSLJumpToLineViewController
{
public:
    int beeps = 0;

protected:
    void beep() override { ++beeps; }
};

void waitForJumpPanelFade()
{
    // Each turn sleeps 5 ms, so the event loop is served for at least 300 ms, which the fade has
    // to fit into.
    for (int turn = 0; turn < 60; ++turn) {
        QApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(5);
    }
}

void typeIntoJumpField(TSLJumpToLineViewController &panel, const QString &text)
{
    panel.lineTextField()->setText(text);
    QKeyEvent returnKey(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    // sendEvent delivers synchronously, so the delegate has been called by the time this returns
    // and the event can live on the stack.
    QApplication::sendEvent(panel.lineTextField(), &returnKey);
}

} // namespace

TEST(TSLJumpToLineViewController, ReportsLineAndDestination)
{
    QWidget window;
    window.resize(600, 400);
    window.show();
    TSLJumpToLineRecordingDelegate delegate;
    TSLJumpToLineBeepCounter panel;
    panel.setDelegate(&delegate);

    // A two-text comparison: Ctrl+B chooses B, the merged key beeps.
    panel.setPickerMode(2);
    panel.presentInView(&window);
    EXPECT_EQ(panel.destinationSegmentCount(), 2);
    EXPECT_EQ(panel.view()->geometry(), window.rect());
    typeIntoJumpField(panel, QStringLiteral("120"));
    panel.presentInView(&window);
    panel.selectViewB();
    panel.selectViewM();
    EXPECT_EQ(panel.beeps, 1);
    typeIntoJumpField(panel, QStringLiteral("-7"));
    // An empty field reports nothing.
    panel.presentInView(&window);
    typeIntoJumpField(panel, QString());

    // The three-pane merge: Ctrl+Right from A is the merged text; in the unified merge it is B.
    panel.setPickerMode(3);
    panel.presentInView(&window);
    QKeyEvent right(QEvent::KeyPress, Qt::Key_Right, Qt::ControlModifier);
    // Expecting destination 2 also shows that the earlier choice of B is not carried over: the
    // panel starts at A, and one step right is segment 1.
    QApplication::sendEvent(panel.lineTextField(), &right);
    typeIntoJumpField(panel, QStringLiteral("5"));
    panel.setPickerMode(4);
    panel.presentInView(&window);
    QApplication::sendEvent(panel.lineTextField(), &right);
    typeIntoJumpField(panel, QStringLiteral("6"));
    // The choice is still B, segment 1, after the entry. The first step left reaches A silently;
    // the second has nowhere to go and beeps.
    panel.selectViewToLeft();
    EXPECT_EQ(panel.beeps, 1);
    panel.selectViewToLeft();
    EXPECT_EQ(panel.beeps, 2);

    // One text: no control, always A; Ctrl+B beeps.
    panel.setPickerMode(1);
    panel.presentInView(&window);
    EXPECT_EQ(panel.destinationSegmentCount(), 0);
    panel.selectViewB();
    EXPECT_EQ(panel.beeps, 3);
    typeIntoJumpField(panel, QStringLiteral("x"));

    const std::vector<std::pair<qulonglong, TSLJumpToLineDestination>> expected
        = {{120, 1}, {7, 3}, {5, 2}, {6, 3}, {0, 1}};
    EXPECT_EQ(delegate.lines, expected);
    EXPECT_EQ(delegate.dismissals, 0);
}

TEST(TSLJumpToLineViewController, FadesInThenAsksToHideTheSearchBarAndClosesOnEscape)
{
    QWidget window;
    window.resize(600, 400);
    window.show();
    TSLJumpToLineRecordingDelegate delegate;
    TSLJumpToLineViewController panel;
    panel.setDelegate(&delegate);
    int hideRequests = 0;
    QObject::connect(&panel, &TSLJumpToLineViewController::hideFindPanelRequested, [&] { ++hideRequests; });
    panel.presentInView(&window);
    // The request waits for the end of the fade-in, so it must not have come from presenting
    // alone.
    EXPECT_EQ(hideRequests, 0);
    waitForJumpPanelFade();
    EXPECT_EQ(hideRequests, 1);
    EXPECT_FALSE(panel.view()->isHidden());
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(panel.lineTextField(), &escape);
    waitForJumpPanelFade();
    EXPECT_TRUE(panel.view()->isHidden());
    // Escape fades the view out and reports a dismissal, with no line.
    EXPECT_EQ(delegate.dismissals, 1);
    EXPECT_TRUE(delegate.lines.empty());
}
