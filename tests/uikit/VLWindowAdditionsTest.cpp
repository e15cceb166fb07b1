/*
 * Tests window and image helpers against real widgets: rectangle descriptions, focus queries,
 * activation callbacks and image lookup by name. The focus and activation tests build their own
 * window and change its state directly, then check what the helpers report.
 */
#include "VLWindowAdditions.h"
#include "VLImageAdditions.h"
#include "VLTextView.h"

#include <QApplication>
#include <QImageReader>
#include <QLineEdit>
#include <QVBoxLayout>

#include <gtest/gtest.h>

TEST(VLWindowAdditions, RectDescriptionTruncatesTowardsZero)
{
    // Rounding down would turn -2.5 into -3; cutting off the fraction gives -2.
    EXPECT_EQ(VLRectDescription(QRectF(1.9, -2.5, 100.2, 50)), QStringLiteral("(1, -2, 100, 50)"));
}

TEST(VLWindowAdditions, FieldEditorTests)
{
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *field = new QLineEdit;
    auto *other = new QLineEdit;
    auto *textView = new VLTextView(QSizeF(100, 50));
    layout->addWidget(field);
    layout->addWidget(other);
    layout->addWidget(textView);
    window.show();
    // Qt gives a widget keyboard focus only in the active window, so activation must come before
    // the setFocus calls.
    QApplication::setActiveWindow(&window);

    field->setFocus();
    EXPECT_TRUE(textFieldIsFirstResponder(&window, field));
    EXPECT_TRUE(isFirstResponderFieldEditor(&window));
    other->setFocus();
    EXPECT_FALSE(textFieldIsFirstResponder(&window, field));
    textView->setFocus();
    EXPECT_FALSE(textFieldIsFirstResponder(&window, field));
    // A text view edits its own text, so its focus does not count as a field editor.
    EXPECT_FALSE(isFirstResponderFieldEditor(&window));
}

TEST(VLWindowAdditions, ActivationHandlerRunsUntilUnregistered)
{
    QWidget window;
    QWidget view(&window);
    int calls = 0;
    registerForMainAndKeyStateNotificationsForWindow(&view, &window, [&] { ++calls; });
    // Sending the event by hand runs the handler at once, without a shown window or real
    // activation.
    QEvent change(QEvent::ActivationChange);
    QApplication::sendEvent(&window, &change);
    EXPECT_EQ(calls, 1);
    unregisterForMainAndKeyStateNotificationsForWindow(&view, &window);
    QApplication::sendEvent(&window, &change);
    EXPECT_EQ(calls, 1);
}

TEST(VLImageAdditions, ImageSourcesByName)
{
    EXPECT_EQ(VLImageSourceCreateWithImageName(QString()), nullptr);
    EXPECT_EQ(VLImageSourceCreateWithImageName(QStringLiteral("no such image")), nullptr);
    auto reader = VLImageSourceCreateWithImageName(QStringLiteral("scrollers/scrollbar_light_vert_knob_center_fill"));
    ASSERT_NE(reader, nullptr);
    // A reader can exist for data it cannot decode, so the image itself is read too.
    EXPECT_FALSE(reader->read().isNull());
}
