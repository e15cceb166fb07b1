/*
 * Checks the text form in which a colour is archived, in both directions. Colours built in several
 * ways are written as text, read back and compared at 16 bits per component; values that are not
 * such text must read as no colour.
 */
#include "PLArchivedColor.h"

#include <gtest/gtest.h>

namespace {

TEST(PLArchivedColorTest, ColoursComeBackExactly)
{
    const QColor colors[] = {
        QColor::fromRgbF(0.0f, 249 / 255.0f, 0.0f, 1.0f), // a settings default
        QColor(255, 255, 255),
        QColor(0, 0, 0, 0),
        QColor::fromRgba64(1, 65534, 12345, 32768), // every 16-bit component counts
        QColor::fromHsvF(0.25f, 0.5f, 0.75f, 0.3f),
    };
    for (const QColor &color : colors) {
        const QString text = PLArchivedColorText(color);
        SCOPED_TRACE(text.toStdString());
        const auto read = PLColorFromArchivedText(text);
        ASSERT_TRUE(read.has_value());
        // The text holds RGB, so the HSV colour is converted with toRgb() before the comparison.
        EXPECT_EQ(read->rgba64(), color.toRgb().rgba64());
    }
}

TEST(PLArchivedColorTest, TheFormIsReadableText)
{
    EXPECT_EQ(PLArchivedColorText(QColor(255, 0, 0)), QStringLiteral("rgba(1, 0, 0, 1)"));
    // Just the start is compared: 65535 is odd, so a half stored in 16 bits becomes 32768 / 65535,
    // about 0.500008, and prints as a longer number.
    EXPECT_EQ(PLArchivedColorText(QColor::fromRgbF(0, 0.5f, 0, 0.25f)).left(9), QStringLiteral("rgba(0, 0"));
}

TEST(PLArchivedColorTest, AnythingElseIsNoColour)
{
    // Covers a missing component, components outside 0 to 1, a component that is no number, and
    // variants that hold no string.
    const QVariant others[] = {
        QVariant(),
        QVariant(QStringLiteral("")),
        QVariant(QStringLiteral("#ff0000")),
        QVariant(QStringLiteral("rgba(1, 0, 0)")),
        QVariant(QStringLiteral("rgba(1.5, 0, 0, 1)")),
        QVariant(QStringLiteral("rgba(-0.1, 0, 0, 1)")),
        QVariant(QStringLiteral("rgba(a, 0, 0, 1)")),
        QVariant(42),
    };
    for (const QVariant &other : others) {
        SCOPED_TRACE(other.toString().toStdString());
        EXPECT_FALSE(PLColorFromArchivedText(other).has_value());
    }
}

} // namespace
