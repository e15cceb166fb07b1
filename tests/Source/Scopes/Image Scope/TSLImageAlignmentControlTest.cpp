/*
 * Checks the grid of nine alignment toggles and the single button it is built from. The buttons
 * are kept in reading order while each carries its anchor value as a property, so index and value
 * must not be mixed up. A selection moves the toggles and the label together, and a click also
 * reports an activation.
 */
#include "TSLImageAlignmentControl.h"
#include "TSLAlignmentButton.h"

#include <QApplication>
#include <QEnterEvent>
#include <QSignalSpy>

#include <gtest/gtest.h>

TEST(TSLImageAlignmentControl, TheMiddleRowHoldsLeftCentreRight)
{
    TSLImageAlignmentControl control;
    ASSERT_EQ(control.buttons().size(), 9);
    EXPECT_EQ(control.buttons()[3]->property("alignment").toULongLong(), 8u);
    EXPECT_EQ(control.buttons()[4]->property("alignment").toULongLong(), 0u);
    EXPECT_EQ(control.buttons()[5]->property("alignment").toULongLong(), 4u);
    EXPECT_EQ(control.buttons()[0]->toolTip(), QStringLiteral("Top Left"));
    EXPECT_EQ(control.labelText(), QStringLiteral("Top Left"));
}

TEST(TSLImageAlignmentControl, SelectionTurnsOnExactlyOneToggle)
{
    TSLImageAlignmentControl control;
    control.setSelectedAlignment(4);
    // Anchor 4 is the right one, which sits at index 5.
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(control.buttons()[i]->isChecked(), i == 5) << i;
    EXPECT_EQ(control.labelText(), QStringLiteral("Right"));
    control.clearSelection();
    for (const TSLAlignmentButton *button : control.buttons())
        EXPECT_FALSE(button->isChecked());
    EXPECT_TRUE(control.labelText().isEmpty());
    // Clearing only empties the display; the value chosen last is kept.
    EXPECT_EQ(control.selectedAlignment(), 4u);
}

TEST(TSLImageAlignmentControl, ClicksCountOnlyWhileEnabled)
{
    TSLImageAlignmentControl control;
    QSignalSpy activated(&control, &TSLImageAlignmentControl::activated);
    control.buttons()[6]->click();
    EXPECT_EQ(control.selectedAlignment(), 6u);
    EXPECT_EQ(activated.count(), 1);
    control.setEnabled(false);
    // Called directly, since a click on a button of a disabled control never gets this far; the
    // handler has to check for itself.
    control.buttonClicked(control.buttons()[2]);
    EXPECT_EQ(control.selectedAlignment(), 6u);
    EXPECT_EQ(activated.count(), 1);
}

TEST(TSLAlignmentButton, HoverLookOnlyWhileEnabled)
{
    TSLAlignmentButton button;
    EXPECT_EQ(button.symbolName(), QStringLiteral("square"));
    QEnterEvent enter(QPointF(4, 4), QPointF(4, 4), QPointF(4, 4));
    QApplication::sendEvent(&button, &enter);
    EXPECT_TRUE(button.isHovered());
    EXPECT_EQ(button.symbolName(), QStringLiteral("dot.square"));
    // The button is still hovered here, yet the filled symbol shows: checked wins over hover.
    button.setChecked(true);
    EXPECT_EQ(button.symbolName(), QStringLiteral("square.fill"));
    button.setEnabled(false); // disabling clears the hover look
    EXPECT_FALSE(button.isHovered());
    button.setChecked(false);
    // Disabled now, so the same event that set the hover look above must leave it off.
    QApplication::sendEvent(&button, &enter);
    EXPECT_FALSE(button.isHovered());
    EXPECT_EQ(button.symbolName(), QStringLiteral("square"));
}
