/*
 * Checks how a row of colour channel values is turned into text, dots, a tooltip and a layout. The
 * number of values decides how many channel views exist, and the values together with an optional
 * range decide one number format for all of them. The range also reserves a text width, so that
 * numbers do not shift as they change. Layout first shrinks the font and then wraps, and the
 * measured height only grows. The fixed-width label and the dot are tested on their own at the
 * end.
 */
#include "TSLPixelColorView.h"
#include "TSLFittingPointSize.h"
#include "TSLMonospaceFixedCharacterLabel.h"
#include "TSLPixelColorChannelView.h"
#include "TSThemeColors.h"

#include <QLabel>
#include <QtGlobal>

#include <gtest/gtest.h>

namespace {

// Reads what the channel labels display, including any padding, so expected texts such as " 64"
// must contain the leading spaces.
QStringList valueTexts(const TSLPixelColorView &view)
{
    QStringList texts;
    for (TSLPixelColorChannelView *channel : view.channelViews())
        texts << channel->valueField()->text();
    return texts;
}

QList<QColor> dotColors(const TSLPixelColorView &view)
{
    QList<QColor> colors;
    for (TSLPixelColorChannelView *channel : view.channelViews())
        colors << channel->dotView()->dotColor();
    return colors;
}

// Defaults for three bare values: they are taken as red, green and blue, and since 0.5 is not
// whole, all of them get three decimals, 1.0 included.
TEST(TSLPixelColorView, FractionsWithoutLabelsFormatOrRange)
{
    TSLPixelColorView view;
    view.setChannelValues({0.5, 0.25, 1.0});
    EXPECT_EQ(valueTexts(view), QStringList({"0.500", "0.250", "1.000"}));
    EXPECT_EQ(dotColors(view),
              QList<QColor>({systemColor(TSSystemColor::Red), systemColor(TSSystemColor::Green),
                             systemColor(TSSystemColor::Blue)}));
    EXPECT_EQ(view.toolTip(), "Red: 0.500, Green: 0.250, Blue: 1.000");
    EXPECT_TRUE(view.placeholderField()->text().isEmpty());
}

// A colour conversion leaves tiny negative values where a channel is empty.
TEST(TSLPixelColorView, AValueThatRoundsToZeroHasNoSign)
{
    TSLPixelColorView view;
    // At three decimals plain formatting would print "-0.000" for the second value. The sign is
    // dropped only when the rounded text is zero, so -0.25 keeps it below.
    view.setChannelValues({0.214, -0.0000001, 0.221});
    EXPECT_EQ(valueTexts(view), QStringList({"0.214", "0.000", "0.221"}));
    EXPECT_EQ(view.toolTip(), "Red: 0.214, Green: 0.000, Blue: 0.221");
    view.setChannelValues({-0.25, 0.5, 1.0});
    EXPECT_EQ(valueTexts(view)[0], "-0.250") << "a value below zero keeps its sign";
}

// Width comes from the range and not from the current values: a maximum of 255 printed with "%.0f"
// takes three characters, so 64 is padded to " 64".
TEST(TSLPixelColorView, TheRangeReservesTheWidthOfEveryValue)
{
    TSLPixelColorView view;
    view.setValueFormat("%.0f");
    view.setValueRangeMin(0);
    view.setValueRangeMax(255);
    view.setHasValueRange(true);
    view.setChannelValues({128, 64, 255});
    EXPECT_EQ(view.reservedValueLength(), 3u);
    EXPECT_EQ(valueTexts(view), QStringList({"128", " 64", "255"}));
    // Only the maximum changes here. The texts already on show must be padded again, to five
    // characters, without new values being set.
    view.setValueRangeMax(65535);
    EXPECT_EQ(view.reservedValueLength(), 5u);
    EXPECT_EQ(valueTexts(view)[1], "   64");
}

// A range takes precedence over the values: 0.5 within 0 to 255 uses "%.0f", while 1 within 0 to
// 1.5 uses "%.3f". Without a range the values decide, with a small tolerance: 4.0000004 counts as
// whole and 4.000001 does not. One value off an integer gives all of them decimals.
TEST(TSLPixelColorView, ResolvedFormats)
{
    const struct
    {
        const char *name;
        QList<double> values;
        bool hasRange;
        double min;
        double max;
        QString expected;
    } rows[] = {
        {"integral range", {0.5}, true, 0, 255, "%.0f"},
        {"fractional range", {1}, true, 0, 1.5, "%.3f"},
        {"integral values", {3, 4}, false, 0, 0, "%.0f"},
        {"a value off an integer", {3, 4.000001}, false, 0, 0, "%.3f"},
        {"within half a millionth", {3, 4.0000004}, false, 0, 0, "%.0f"},
        {"no values", {}, false, 0, 0, ""},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        TSLPixelColorView view;
        view.setChannelValues(row.values);
        view.setValueRangeMin(row.min);
        view.setValueRangeMax(row.max);
        view.setHasValueRange(row.hasRange);
        EXPECT_EQ(view.resolvedValueFormat(), row.expected);
    }
}

// Channel views are reused as the count changes. Going from four values to three keeps the first
// three views and drops the last, so pointers to the remaining channels stay valid.
TEST(TSLPixelColorView, ChannelsFollowTheValueCount)
{
    TSLPixelColorView view;
    view.setChannelValues({1, 2, 3, 4});
    const auto four = view.channelViews();
    ASSERT_EQ(four.size(), 4);
    EXPECT_EQ(view.toolTip(), "Red: 1, Green: 2, Blue: 3, Alpha: 4");
    view.setChannelValues({1, 2, 3, 4});
    EXPECT_EQ(view.channelViews(), four) << "the same values keep the same views";
    view.setChannelValues({1, 2, 3});
    EXPECT_EQ(view.channelViews(), four.mid(0, 3)) << "the last channel goes";
    view.setChannelValues({});
    EXPECT_TRUE(view.channelViews().isEmpty());
    EXPECT_EQ(view.placeholderField()->text(), "—");
    EXPECT_TRUE(view.toolTip().isEmpty());

    view.setChannelValues({0.2, 1});
    view.setChannelLabels({"Gray", "A"});
    // With the label "Gray" both dots turn gray, the alpha one too, and the tooltip spells "A" out
    // as "Alpha". The 1 is printed as 1.000 because 0.2 sets the format for both.
    EXPECT_EQ(dotColors(view), QList<QColor>(2, systemColor(TSSystemColor::Gray)));
    EXPECT_EQ(view.toolTip(), "Gray: 0.200, Alpha: 1.000");
    view.setChannelValues({1, 2, 3, 4, 5});
    EXPECT_EQ(view.toolTip(), ": 1, 2, 3, 4, 5") << "five values have no format of their own";
}

// A view too narrow for the values at their size sets them smaller on one
// line; only one too narrow for the smallest size flows onto further lines,
// and the measured height never shrinks.
TEST(TSLPixelColorView, NarrowViewsSetTheValuesSmallerThenWrapAndNeverShrink)
{
    TSLPixelColorView view;
    view.setChannelValues({0.5, 0.25, 1.0, 1.0});
    view.show(); // a hidden view learns its size only when shown
    view.resize(1000, 40);
    // Measured at a generous width, this is the height of a single line and the baseline for the
    // wrapped height below.
    const double oneLine = view.lastMeasuredHeight();
    const QList<TSLPixelColorChannelView *> channels = view.channelViews();
    EXPECT_EQ(channels[3]->y(), 0);
    EXPECT_EQ(channels[1]->x(), channels[0]->width() + int(TSLPixelColorView::ChannelSpacing));
    EXPECT_EQ(channels[0]->valueField()->font(), view.valueFont());
    // The right edge of the last channel, which is the width the four values need at their normal
    // size.
    const int lineWidth = channels[3]->x() + channels[3]->width();

    // Four fifths of the needed width is too little for the normal size but enough for a smaller
    // one, so every channel must stay at y = 0.
    view.resize(lineWidth * 4 / 5, 40);
    for (TSLPixelColorChannelView *channel : channels) {
        EXPECT_EQ(channel->y(), 0);
        EXPECT_LT(channel->valueField()->font().pointSizeF(), view.valueFont().pointSizeF());
    }
    EXPECT_LE(channels[3]->x() + channels[3]->width(), view.width()) << "the last value is cut";

    // One pixel wider than the first channel leaves no room for the second, even at the smallest
    // size, so the second has to start a new line at x = 0.
    view.resize(channels[0]->width() + 1, 40);
    EXPECT_EQ(channels[0]->valueField()->font().pointSizeF(), TSLSmallestFittingPointSize);
    EXPECT_EQ(channels[1]->x(), 0);
    EXPECT_EQ(channels[1]->y(), channels[0]->height() + int(TSLPixelColorView::LineSpacing));
    const double wrapped = view.lastMeasuredHeight();
    EXPECT_GT(wrapped, oneLine);

    // Four values again, so the same channel views are kept and the pointers collected above can
    // still be used. Neither the new values nor the wide view may lower the height reached while
    // wrapped.
    view.setChannelValues({1, 2, 3, 4});
    view.resize(1000, 40);
    EXPECT_DOUBLE_EQ(view.lastMeasuredHeight(), wrapped);
    EXPECT_EQ(view.sizeHint().height(), int(wrapped));
    EXPECT_EQ(channels[0]->valueField()->font(), view.valueFont()) << "a wide view sets the values at their size again";
}

// A count of 4 pads "12" to four characters on the side away from its alignment. Longer text is
// shown whole on an overflow background, not cut.
TEST(TSLMonospaceFixedCharacterLabel, PadsOrShowsTheOverflow)
{
    TSLMonospaceFixedCharacterLabel label;
    label.setFixedCharacterCount(4);
    label.setStringValue("12");
    EXPECT_EQ(label.text(), "12  ") << "left alignment pads after";
    label.setLabelAlignment(Qt::AlignRight);
    EXPECT_EQ(label.text(), "  12");
    EXPECT_FALSE(label.showsOverflowBackground());
    // Taken while the text fits, to show that the five-character text below does not widen the
    // label.
    const int fourWide = label.sizeHint().width();
    label.setStringValue("12345");
    EXPECT_EQ(label.text(), "12345");
    EXPECT_TRUE(label.showsOverflowBackground());
    EXPECT_EQ(label.sizeHint().width(), fourWide) << "the width follows the count, not the text";
    // A count of 0 means no fixed width, so the five characters still set no longer overflow.
    label.setFixedCharacterCount(0);
    EXPECT_FALSE(label.showsOverflowBackground());
    label.setStringValue(QString());
    EXPECT_EQ(label.text(), "");
}

TEST(TSLMonospaceFixedCharacterLabel, WarnsOnceAboutCentredAlignment)
{
    // Static because a lambda can only become a plain function pointer, as qInstallMessageHandler
    // needs, if it captures nothing. It is reset on the next line since a static keeps its value
    // when the test is repeated in one process.
    static int warnings = 0;
    warnings = 0;
    const QtMessageHandler previous
        = qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &text) {
              if (text.startsWith("TSLMonospaceFixedCharacterLabel: unsupported alignment"))
                  ++warnings;
          });
    TSLMonospaceFixedCharacterLabel label;
    label.setFixedCharacterCount(5);
    label.setLabelAlignment(Qt::AlignHCenter);
    for (const char *text : {"1", "22", "333"})
        label.setStringValue(text);
    // The handler is process-wide, so the previous one is put back before the checks; until then
    // it swallows all Qt messages.
    qInstallMessageHandler(previous);
    EXPECT_EQ(warnings, 1);
    EXPECT_TRUE(label.didWarnAlignment());
    // Centring is replaced by left alignment: "333" gets its two spaces after the text.
    EXPECT_EQ(label.text(), "333  ");
}

// A step of 0.3 leaves the diameter at 10, while a full step to 11 is taken and also resizes the
// widget. Comparing with the value passed last would therefore be wrong for small steps.
TEST(TSLPixelColorDotView, SmallDiameterChangesAreIgnored)
{
    TSLPixelColorDotView dot;
    dot.setDiameter(10);
    dot.setDiameter(10.3);
    EXPECT_EQ(dot.diameter(), 10);
    dot.setDiameter(11);
    EXPECT_EQ(dot.diameter(), 11);
    EXPECT_EQ(dot.width(), 11);
}

} // namespace
