/*
 * Drives a segmented control through clicks, key presses, state changes and menu actions, and
 * checks what it draws, sends and enables. Most tests build a fixture that shows a control in an
 * active window and records the sent actions in a receiver. Drawing is checked through each
 * segment's cell, which the tests update before they read it. The active window and the contrast
 * override are shared by the whole program, so tests that depend on them set them first and hand
 * the override back at the end.
 */
#include "TSToolbarSegmentedControl.h"
#include "TSLDesktopContrast.h"
#include "TSToolbarSegmentedControlSegment.h"
#include "ToolbarTestSupport.h"

#include <QAction>
#include <QApplication>
#include <QHBoxLayout>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// A control of three labelled segments in a shown window, its action going to the receiver.
struct ControlFixture
{
    // The type, target and action are in place before the first segment is added. The window is
    // then shown and made active, since tints and alternate images depend on an active window.
    explicit ControlFixture(int controlType, int count = 3)
    {
        auto *layout = new QHBoxLayout(&window);
        layout->addWidget(control);
        control->setControlType(controlType);
        control->setTarget(&receiver);
        control->setAction("segmentAction");
        for (int index = 0; index < count; ++index) {
            auto *segment = new TSToolbarSegmentedControlSegment;
            segment->setLabel(QStringLiteral("Segment %1").arg(index));
            segment->setButtonImage(squareImage(Qt::red));
            // Independent buttons get a target and action of their own, while segments of the
            // other types rely on those of the control.
            if (controlType == TSToolbarSegmentedControl::IndependentButtons) {
                segment->setTarget(&receiver);
                segment->setAction("segmentAction");
            }
            control->addSegment(segment);
        }
        window.show();
        window.activateWindow();
        // Makes the application treat the window as active at once, without waiting for the window
        // system to answer activateWindow().
        QApplication::setActiveWindow(&window);
    }
    TSToolbarSegmentedControlSegment *segment(int index) const { return control->segmentAtIndex(index); }
    // Collects the states in index order, so that a test can compare the whole row at once and
    // notice a second segment left on.
    QList<int> states() const
    {
        QList<int> states;
        for (int index = 0; index < control->numberOfSegments(); ++index)
            states.append(control->stateOfAnySegment(index));
        return states;
    }

    // The receiver is declared before the window and so outlives it: members are destroyed in
    // reverse order, and the window takes the control, its child, with it. The control is created
    // by its initializer and therefore exists before the constructor's body uses it.
    ActionReceiver receiver;
    QWidget window;
    TSToolbarSegmentedControl *control = new TSToolbarSegmentedControl;
};

} // namespace

// Clicks and programmatic selection share the sending path but differ on repetition: a click on
// the selected segment sends again, a repeated selectSegmentAtIndex() does not. The sender the
// receiver sees is the segment, not the control.
TEST(TSToolbarSegmentedControl, SelectionClickSelectsOneSegmentAndSendsOnce)
{
    ControlFixture fixture(TSToolbarSegmentedControl::Selection);
    QTest::mouseClick(fixture.segment(1), Qt::LeftButton);
    EXPECT_EQ(fixture.states(), (QList<int>{0, 1, 0}));
    EXPECT_EQ(fixture.control->selectedIndex(), 1);
    // Guards the call to first() below, which needs a list that is not empty.
    ASSERT_EQ(fixture.receiver.senders.size(), 1);
    EXPECT_EQ(fixture.receiver.senders.first(), fixture.segment(1));

    QTest::mouseClick(fixture.segment(1), Qt::LeftButton);
    EXPECT_EQ(fixture.receiver.senders.size(), 2) << "a click sends again";
    fixture.control->selectSegmentAtIndex(1);
    EXPECT_EQ(fixture.receiver.senders.size(), 2) << "selecting the selected segment sends nothing";

    fixture.control->selectSegmentAtIndex(2);
    EXPECT_EQ(fixture.states(), (QList<int>{0, 0, 1}));
    EXPECT_EQ(fixture.receiver.senders.size(), 3);
    EXPECT_EQ(fixture.receiver.senders.last(), fixture.segment(2));
    // With three segments, 3 is the first index past the end and -1 the first before the start.
    // Neither clears the selection nor moves it.
    fixture.control->selectSegmentAtIndex(3);
    fixture.control->selectSegmentAtIndex(-1);
    EXPECT_EQ(fixture.control->selectedIndex(), 2) << "out-of-range indexes are ignored";
}

// Switching to the momentary type drops the selection made before and passes the new type on to
// the segments. A click then selects its segment just for the length of the send, so a receiver
// can ask for the index while handling the action but finds NotFound afterwards.
TEST(TSToolbarSegmentedControl, MomentaryKeepsNoSelectionOutsideTheSend)
{
    ControlFixture fixture(TSToolbarSegmentedControl::Selection);
    fixture.control->selectSegmentAtIndex(1);
    fixture.control->setControlType(TSToolbarSegmentedControl::Momentary);
    EXPECT_EQ(fixture.control->selectedIndex(), TSToolbarSegmentedControl::NotFound);
    EXPECT_EQ(fixture.segment(2)->controlType(), TSToolbarSegmentedControl::Momentary);

    QTest::mouseClick(fixture.segment(2), Qt::LeftButton);
    EXPECT_EQ(fixture.receiver.selectedIndexesDuringSend.last(), 2);
    EXPECT_EQ(fixture.control->selectedIndex(), TSToolbarSegmentedControl::NotFound);

    // The index is put in directly to leave a mark: if setting the same type again ran the switch
    // once more, the 0 would be cleared.
    fixture.control->setSelectedIndex(0);
    fixture.control->setControlType(TSToolbarSegmentedControl::Momentary);
    EXPECT_EQ(fixture.control->selectedIndex(), 0) << "setting the current type changes nothing";
}

// A segment draws the separator on its trailing side, so the last one has none. In a mode switch
// the selected segment and the one before it drop theirs; with the first of three selected, only
// the middle one still draws. In a momentary control the hovered segment plays that part, and
// independent buttons ignore the selection.
TEST(TSToolbarSegmentedControl, SeparatorsFollowSelectionHoverAndType)
{
    struct Row
    {
        const char *name;
        int controlType;
        int selectedIndex;
        int hoveredIndex;
        QList<bool> separators;
    };
    const Row rows[] = {
        {"mode switch, middle selected", TSToolbarSegmentedControl::Selection, 1, -1, {false, false, false}},
        {"mode switch, first selected", TSToolbarSegmentedControl::Selection, 0, -1, {false, true, false}},
        {"momentary, nothing hovered", TSToolbarSegmentedControl::Momentary, -1, -1, {true, true, false}},
        {"momentary, middle hovered", TSToolbarSegmentedControl::Momentary, -1, 1, {false, false, false}},
        {"buttons ignore the selection", TSToolbarSegmentedControl::IndependentButtons, 1, -1, {true, true, false}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        ControlFixture fixture(row.controlType);
        fixture.control->setSelectedIndex(row.selectedIndex);
        // The hover flag is set directly, so the result does not depend on where the mouse pointer
        // is.
        if (row.hoveredIndex >= 0)
            fixture.segment(row.hoveredIndex)->setIsHovered(true);
        QList<bool> separators;
        for (int index = 0; index < 3; ++index) {
            fixture.segment(index)->updateCellProperties();
            separators.append(fixture.segment(index)->cell().drawSeparator);
        }
        EXPECT_EQ(separators, row.separators);
        // The look of the line is checked on the first segment and only in the rows where it draws
        // one.
        const TSSegmentedControlSegmentCell &cell = fixture.segment(0)->cell();
        if (cell.drawSeparator) {
            EXPECT_NEAR(cell.separatorColor.alphaF(), 0.07, 1e-4) << "16-bit colour components";
            EXPECT_EQ(cell.separatorWidth, 1);
            EXPECT_EQ(cell.verticalSeparatorInset, 4);
        }
    }
    EXPECT_TRUE(TSToolbarSegmentedControlSegment().drawSeparator()) << "a segment without a control";
}

// The expected alphas add up from separate parts. A momentary segment has 0.05 for the hover and
// 0.07 more for the press, which makes 0.12; a selected mode switch has 0.07 and doubles it to
// 0.14 when pressed. Under increased contrast a momentary segment that is selected and pressed has
// 0.66 + 0.33 = 0.99, while a mode switch would reach 0.66 + 0.75 = 1.41 and is held at 1.
TEST(TSToolbarSegmentedControl, FillsForHoverPressAndSelection)
{
    struct Row
    {
        const char *name;
        int controlType;
        bool hovered;
        bool mouseDown;
        int state;
        bool enabled;
        double fillAlpha; // 0: no fill
        bool highContrast = false;
    };
    const Row rows[] = {
        {"momentary hovered", TSToolbarSegmentedControl::Momentary, true, false, 0, true, 0.05},
        {"momentary hovered and pressed", TSToolbarSegmentedControl::Momentary, true, true, 0, true, 0.12},
        {"mode switch hovered", TSToolbarSegmentedControl::Selection, true, false, 0, true, 0},
        {"mode switch selected", TSToolbarSegmentedControl::Selection, false, false, 1, true, 0.07},
        {"mode switch selected and pressed", TSToolbarSegmentedControl::Selection, true, true, 1, true, 0.14},
        {"disabled and hovered", TSToolbarSegmentedControl::Momentary, true, true, 0, false, 0},
        {"button on", TSToolbarSegmentedControl::IndependentButtons, false, false, 1, true, 0},
        // Under the desktop's increased contrast: no hover tint, strong fills.
        {"contrast: momentary hovered", TSToolbarSegmentedControl::Momentary, true, false, 0, true, 0, true},
        {"contrast: momentary hovered and pressed", TSToolbarSegmentedControl::Momentary, true, true, 0, true, 0.33,
         true},
        {"contrast: mode switch pressed", TSToolbarSegmentedControl::Selection, true, true, 0, true, 0.75, true},
        {"contrast: mode switch selected", TSToolbarSegmentedControl::Selection, false, false, 1, true, 0.66, true},
        {"contrast: momentary selected and pressed", TSToolbarSegmentedControl::Momentary, false, true, 1, true, 0.99,
         true},
        {"contrast: mode switch selected and pressed, opaque at most", TSToolbarSegmentedControl::Selection, true, true,
         1, true, 1.0, true},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // The override is set before the control is built, so that the control starts out with it.
        // A false value forces normal contrast even on a desktop that has asked for more.
        TSLDesktopContrast::shared().setOverride(row.highContrast);
        ControlFixture fixture(row.controlType);
        TSToolbarSegmentedControlSegment *segment = fixture.segment(0);
        segment->setIsHovered(row.hovered);
        segment->setIsMouseDown(row.mouseDown);
        segment->setState(row.state);
        segment->setEnabled(row.enabled);
        segment->updateCellProperties();
        // An expected alpha of 0 means that no fill is drawn, so the colour is left unchecked in
        // those rows.
        EXPECT_EQ(segment->cell().drawFill, row.fillAlpha > 0);
        if (row.fillAlpha > 0) {
            EXPECT_NEAR(segment->cell().fillColor.alphaF(), row.fillAlpha, 1e-4);
            EXPECT_EQ(segment->cell().fillColor.rgb(), QColor(Qt::black).rgb()) << "light palette: black";
        }
        // Without increased contrast a valid tint is expected only where the type is 2 and the
        // segment is on; elsewhere an invalid colour means that no special tint applies.
        if (row.highContrast && row.state == 1)
            EXPECT_EQ(segment->contentTintColor(), QColor(Qt::white))
                << "the label takes the bar's colour over the strong fill";
        else
            EXPECT_EQ(segment->contentTintColor().isValid(), row.controlType == 2 && row.state == 1);
    }
    // An empty override hands the decision back to the desktop; without this the last row's
    // contrast would stay in force for later tests.
    TSLDesktopContrast::shared().setOverride(std::nullopt);
}

// Under the desktop's increased contrast every segment draws a stronger
// separator, the last one and those beside the selection included, and the
// row gets a border; when the desktop goes back, so does every control.
TEST(TSToolbarSegmentedControl, IncreasedContrastDrawsEverySeparatorAndABorder)
{
    // Has to come before the fixtures, whose first check is that a new control already reports
    // high contrast.
    TSLDesktopContrast::shared().setOverride(true);
    for (const int controlType : {TSToolbarSegmentedControl::Selection, TSToolbarSegmentedControl::Momentary}) {
        SCOPED_TRACE(controlType);
        ControlFixture fixture(controlType);
        EXPECT_TRUE(fixture.control->highContrast());
        fixture.control->setSelectedIndex(1);
        for (int index = 0; index < 3; ++index) {
            fixture.segment(index)->updateCellProperties();
            const TSSegmentedControlSegmentCell &cell = fixture.segment(index)->cell();
            // Either mark passes, because a selected segment may show its fill instead of a line.
            // The alpha of the line is then checked only where there is one.
            EXPECT_TRUE(cell.drawSeparator || cell.drawFill) << "segment " << index;
            if (cell.drawSeparator) {
                EXPECT_NEAR(cell.separatorColor.alphaF(), 0.5, 1e-4);
            }
        }
        // The border's grey, drawn round the row (seen over white).
        const QRgb top = fixture.control->grab().toImage().pixel(fixture.control->width() / 2, 0);
        // Lays the pixel over white before judging it, since a grabbed pixel may be partly
        // transparent. Black at alpha 128 gives 0 + 255 - 128 = 127 and just passes, while a fully
        // transparent pixel gives 255 and fails.
        EXPECT_LT(qGray(top) * qAlpha(top) / 255 + 255 - qAlpha(top), 128) << "no dark border at the row's top edge";
    }

    // This control is built while the contrast is still raised and sees it fall during its life,
    // which shows that existing controls and their segments follow the change and not only new
    // ones.
    ControlFixture fixture(TSToolbarSegmentedControl::Momentary);
    TSLDesktopContrast::shared().setOverride(false);
    EXPECT_FALSE(fixture.control->highContrast());
    EXPECT_FALSE(fixture.segment(0)->highContrast());
    fixture.segment(2)->updateCellProperties();
    EXPECT_FALSE(fixture.segment(2)->cell().drawSeparator) << "the last segment draws no separator";
    TSLDesktopContrast::shared().setOverride(std::nullopt);
}

// Out of the key window a chosen on-off segment reads in the label colour, not
// in the style's pale disabled accent.
TEST(TSToolbarSegmentedControl, AChosenButtonOutOfTheKeyWindowTakesTheLabelColour)
{
    ControlFixture fixture(TSToolbarSegmentedControl::IndependentButtons);
    fixture.window.show();
    QWidget other;
    other.show();
    // Activating a second window takes the active state away from the fixture's window, which its
    // constructor had made active.
    QApplication::setActiveWindow(&other);
    TSToolbarSegmentedControlSegment *segment = fixture.segment(0);
    // A precondition and not the point of the test: in an active window the segment would take the
    // accent, and the comparison below would mean nothing.
    ASSERT_FALSE(fixture.window.isActiveWindow());
    segment->setState(1);
    segment->updateCellProperties();
    EXPECT_EQ(segment->contentTintColor(), segment->palette().color(QPalette::Inactive, QPalette::WindowText));
}

// In the key window a chosen on-off segment takes the accent as text: the
// highlight in the light appearance, the link blue in the dark one, whose
// highlight is a selection background too dark to read on a dark bar.
TEST(TSToolbarSegmentedControl, AChosenButtonInTheKeyWindowReadsInBothAppearances)
{
    // Highlight and link are the same in both rows; just the window and text colours differ. The
    // segment therefore has to tell the appearance from those two.
    const struct
    {
        const char *appearance;
        QColor window;
        QColor text;
        QPalette::ColorRole expected;
    } rows[] = {{"light", QColor(239, 239, 239), QColor(0, 0, 0), QPalette::Highlight},
                {"dark", QColor(45, 45, 45), QColor(230, 230, 230), QPalette::Link}};
    for (const auto &row : rows) {
        SCOPED_TRACE(row.appearance);
        ControlFixture fixture(TSToolbarSegmentedControl::IndependentButtons);
        QPalette palette = fixture.window.palette();
        palette.setColor(QPalette::Window, row.window);
        palette.setColor(QPalette::WindowText, row.text);
        palette.setColor(QPalette::Highlight, QColor(10, 95, 200));
        palette.setColor(QPalette::Link, QColor(64, 156, 255));
        // A palette set on the window is passed down to its children, so the segment sees these
        // colours without being given them.
        fixture.window.setPalette(palette);
        fixture.window.show();
        QApplication::setActiveWindow(&fixture.window);
        TSToolbarSegmentedControlSegment *segment = fixture.segment(0);
        ASSERT_TRUE(fixture.window.isActiveWindow());
        segment->setState(1);
        segment->updateCellProperties();
        // The palette is read in its active group, to match the window that was just made active.
        EXPECT_EQ(segment->contentTintColor(), palette.color(QPalette::Active, row.expected));
    }
}

// The width is the content plus 8, but at least 26. A 16 pixel image needs 24 and is widened to
// 26; with a label the width is 16 for the image, 4 between image and text, the text's own advance
// and the 8 again.
TEST(TSToolbarSegmentedControl, SegmentSizes)
{
    TSToolbarSegmentedControlSegment segment;
    EXPECT_EQ(segment.sizeHint(), QSize(26, 22)) << "image-less: minimum width and preferred height";
    segment.setButtonImage(squareImage(Qt::red));
    EXPECT_EQ(segment.sizeHint(), QSize(26, 22)) << "16 + 8 stays under the minimum width";
    segment.setShouldDrawLabelsInButtons(true);
    segment.setLabel(QStringLiteral("A long label"));
    EXPECT_EQ(segment.sizeHint().width(), 16 + 4 + QFontMetrics(segment.font()).horizontalAdvance("A long label") + 8);
    EXPECT_EQ(segment.cornerRadius(), 5.5);
}

// The image and the alternate action go together: a segment with only an alternate label changes
// its tool tip under Alt but neither its image nor its action. The flag that marks a send as
// alternate is true just while the action is being delivered.
TEST(TSToolbarSegmentedControl, AltShowsAlternatesAndMarksTheSend)
{
    ControlFixture fixture(TSToolbarSegmentedControl::Momentary);
    // Alternates are shown only in a window that renders as active, so the key press has to wait
    // until this one is.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&fixture.window));
    TSToolbarSegmentedControlSegment *withAlternate = fixture.segment(0);
    withAlternate->setAlternateImage(squareImage(Qt::blue));
    withAlternate->setAlternateLabel(QStringLiteral("Alternate 0"));
    TSToolbarSegmentedControlSegment *labelOnly = fixture.segment(1);
    labelOnly->setAlternateLabel(QStringLiteral("Alternate 1"));

    // The key goes to the window and not to a segment, yet the segments react to it.
    QTest::keyPress(&fixture.window, Qt::Key_Alt, Qt::AltModifier);
    EXPECT_TRUE(withAlternate->wouldDoAlternateAction());
    // Equal cache keys mean that both refer to the same image data, which avoids comparing pixels.
    EXPECT_EQ(withAlternate->currentImage().cacheKey(), withAlternate->alternateButtonImage().cacheKey());
    EXPECT_EQ(withAlternate->toolTip(), QStringLiteral("Alternate 0"));
    EXPECT_FALSE(labelOnly->wouldDoAlternateAction());
    EXPECT_EQ(labelOnly->currentImage().cacheKey(), labelOnly->buttonImage().cacheKey());
    EXPECT_EQ(labelOnly->toolTip(), QStringLiteral("Alternate 1")) << "the tool tip follows Alt without an image";

    // No Alt release has been sent yet when the second click arrives without the modifier. The
    // recorded true and then false show that each click's own modifiers decide, not the key state
    // seen before.
    QTest::mouseClick(withAlternate, Qt::LeftButton, Qt::AltModifier);
    QTest::mouseClick(withAlternate, Qt::LeftButton);
    EXPECT_EQ(fixture.receiver.alternates, (QList<bool>{true, false}));
    EXPECT_FALSE(withAlternate->shouldDoAlternateAction()) << "only during the send";

    QTest::keyRelease(&fixture.window, Qt::Key_Alt, Qt::NoModifier);
    EXPECT_EQ(withAlternate->currentImage().cacheKey(), withAlternate->buttonImage().cacheKey());
    EXPECT_EQ(withAlternate->toolTip(), QStringLiteral("Segment 0"));
}

TEST(TSToolbarSegmentedControl, AlternateImageNeedsAWindowThatRendersAsActive)
{
    ControlFixture fixture(TSToolbarSegmentedControl::Momentary);
    fixture.segment(0)->setAlternateImage(squareImage(Qt::blue));
    QWidget other;
    other.show();
    other.activateWindow();
    QApplication::setActiveWindow(&other);
    // Waits until the other window really is active, since the fixture's window was activated
    // first and would otherwise still show its alternates.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    QTest::keyPress(&fixture.window, Qt::Key_Alt, Qt::AltModifier);
    EXPECT_FALSE(fixture.segment(0)->wouldDoAlternateAction());
    EXPECT_EQ(fixture.segment(0)->currentImage().cacheKey(), fixture.segment(0)->buttonImage().cacheKey());
}

// Takes three ways to an answer in turn: a target that refuses one segment, a target that lacks
// the action, and no target at all. The last two disable the segment, because an action that
// nobody answers cannot be sent.
TEST(TSToolbarSegmentedControl, ValidationThroughTheResponderChain)
{
    ControlFixture fixture(TSToolbarSegmentedControl::Momentary);
    fixture.receiver.disabledItems = {fixture.segment(1)};
    // A change in the receiver is not noticed by itself; the control has to be asked to validate
    // again after each step.
    fixture.control->validateImmediately();
    EXPECT_TRUE(fixture.segment(0)->isEnabled());
    EXPECT_FALSE(fixture.segment(1)->isEnabled()) << "the receiver's validateUserInterfaceItem answer";

    // The target is still set here, so this shows that having a target is not enough if it has no
    // method of that name.
    fixture.control->setAction("noSuchAction");
    fixture.control->validateImmediately();
    EXPECT_FALSE(fixture.segment(0)->isEnabled()) << "a receiver that does not answer the action";

    // Without a target the chain runs from the focus widget up; nothing there answers.
    fixture.control->setTarget(nullptr);
    fixture.control->setAction("segmentAction");
    fixture.control->validateImmediately();
    EXPECT_FALSE(fixture.segment(0)->isEnabled()) << "no receiver in the chain";
}

namespace {

// Stands as an ancestor that both answers the action and validates the control. The methods are
// invokable because they are looked up by name, and the flag starts out false so that the first
// validation refuses.
class ValidatingWindow : public QWidget
{
    Q_OBJECT

public:
    Q_INVOKABLE void segmentAction(QObject *) { ++actions; }
    Q_INVOKABLE bool validateSegmentedControl(TSToolbarSegmentedControl *) { return segmentsEnabled; }
    int actions = 0;
    bool segmentsEnabled = false;
};

} // namespace

TEST(TSToolbarSegmentedControl, ChainFindsAnAncestorAndAsksValidateSegmentedControl)
{
    ValidatingWindow window;
    auto *layout = new QHBoxLayout(&window);
    auto *control = new TSToolbarSegmentedControl;
    layout->addWidget(control);
    control->setControlType(TSToolbarSegmentedControl::Momentary);
    control->setAction("segmentAction");
    control->addSegment(new TSToolbarSegmentedControlSegment);
    window.show();
    // No explicit validation has been asked for at this point, so the refusal shows that the
    // control was validated by the time it was shown.
    EXPECT_FALSE(control->segmentAtIndex(0)->isEnabled());
    // Changing the flag does not reach the control until it validates again. The click that
    // follows needs an enabled segment, since a disabled widget takes no mouse clicks.
    window.segmentsEnabled = true;
    control->validateImmediately();
    ASSERT_TRUE(control->segmentAtIndex(0)->isEnabled());
    QTest::mouseClick(control->segmentAtIndex(0), Qt::LeftButton);
    EXPECT_EQ(window.actions, 1);
}

// The flag comes first and the index second. Disabling index 2 leaves the set {0, 1} and the other
// segments enabled, and an index past the end, such as 7, changes nothing.
TEST(TSToolbarSegmentedControl, EnabledIndexes)
{
    ControlFixture fixture(TSToolbarSegmentedControl::Selection);
    EXPECT_EQ(fixture.control->enabledIndexes(), (QSet<int>{0, 1, 2}));
    fixture.control->setEnabled(false, 2);
    EXPECT_EQ(fixture.control->enabledIndexes(), (QSet<int>{0, 1}));
    EXPECT_TRUE(fixture.segment(1)->isEnabled());
    EXPECT_FALSE(fixture.segment(2)->isEnabled());
    fixture.control->setEnabled(false, 7);
    EXPECT_EQ(fixture.control->enabledIndexes(), (QSet<int>{0, 1}));
}

// Without explicit items the control makes one action per segment, with the segment's label and a
// check mark on the selected one. Explicit items replace the generated ones entirely.
TEST(TSToolbarSegmentedControl, OverflowMenuItemsExplicitAndGenerated)
{
    ControlFixture fixture(TSToolbarSegmentedControl::Selection);
    fixture.control->selectSegmentAtIndex(2);
    const QList<QAction *> generated = fixture.control->menuItemsForOverflowMenu();
    ASSERT_EQ(generated.size(), 3);
    QList<bool> checked;
    for (int index = 0; index < 3; ++index) {
        EXPECT_EQ(generated.at(index)->text(), QStringLiteral("Segment %1").arg(index));
        // Generated actions have no parent, so the caller owns them and deletes them when done.
        EXPECT_EQ(generated.at(index)->parent(), nullptr);
        checked.append(generated.at(index)->isChecked());
    }
    EXPECT_EQ(checked, (QList<bool>{false, false, true}));
    // Triggering an item selects its segment as well as sending, so the selection moves from 2 to
    // 0.
    generated.at(0)->trigger();
    EXPECT_EQ(fixture.control->selectedIndex(), 0);
    EXPECT_EQ(fixture.receiver.senders.last(), fixture.segment(0)) << "the item sends as a click would";
    qDeleteAll(generated);

    auto *explicitItem = new QAction(QStringLiteral("Explicit"));
    fixture.control->setOverFlowMenuItems({explicitItem});
    EXPECT_EQ(fixture.control->menuItemsForOverflowMenu(), QList<QAction *>{explicitItem});
    // The control becomes the parent of an explicit item and deletes it with itself, so the caller
    // must not delete it as it does the generated ones.
    EXPECT_EQ(explicitItem->parent(), fixture.control);
}

TEST(TSToolbarSegmentedControl, GeneratedItemsOfMomentaryAndButtonControlsSendTheSegment)
{
    for (int controlType :
         {int(TSToolbarSegmentedControl::Momentary), int(TSToolbarSegmentedControl::IndependentButtons)}) {
        SCOPED_TRACE(controlType);
        ControlFixture fixture(controlType);
        // The refusal is set up before the items are made. The first item then comes out disabled
        // although the test never asks the control to validate.
        fixture.receiver.disabledItems = {fixture.segment(0)};
        const QList<QAction *> generated = fixture.control->menuItemsForOverflowMenu();
        EXPECT_FALSE(generated.at(0)->isEnabled());
        EXPECT_FALSE(generated.at(1)->isCheckable());
        // Uses the second item because the first is disabled, and a disabled action does not fire.
        generated.at(1)->trigger();
        ASSERT_EQ(fixture.receiver.senders.size(), 1);
        EXPECT_EQ(fixture.receiver.senders.last(), fixture.segment(1));
        qDeleteAll(generated);
    }
}

// A view option that is on (ignore whitespace, wrap lines) reads as checked
// in the overflow menu, as the same command does in the View menu; an option
// that is off shows no mark.
TEST(TSToolbarSegmentedControl, GeneratedItemsOfButtonsThatAreOnAreChecked)
{
    ControlFixture fixture(TSToolbarSegmentedControl::IndependentButtons);
    fixture.control->setState(1, 1);
    const QList<QAction *> generated = fixture.control->menuItemsForOverflowMenu();
    ASSERT_EQ(generated.size(), 3);
    QList<bool> checked;
    // An item that cannot be checked counts as unchecked here, as the items of buttons that are
    // off are not checkable.
    for (const QAction *item : generated)
        checked.append(item->isCheckable() && item->isChecked());
    EXPECT_EQ(checked, (QList<bool>{false, true, false}));
    qDeleteAll(generated);
}

#include "TSToolbarSegmentedControlTest.moc"
