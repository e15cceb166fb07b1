/*
 * Covers the value transformers that can be looked up by name, together with the emptiness,
 * hexadecimal, HSBA and zoom conversions. Most tests build a transformer directly, feed it typed
 * variants and check both directions; the colour parsers are also tested on their own with tables
 * of text. How null and unreadable input is answered is part of what is pinned: often an invalid
 * variant, but for dates a fixed text, and for emptiness an answer or an exception. Only the first
 * test uses the table of names, which it fills before reading it.
 */
#include "PLArchivedColor.h"
#include "TSAbsoluteZoomValueTransformer.h"
#include "TSColorToHexRGBAStringValueTransformer.h"
#include "TSDateToStringTransformer.h"
#include "TSHexRGBAStringParser.h"
#include "TSLColorToHSBAStringValueTransformer.h"
#include "TSRegisterNamedValueTransformers.h"
#include "TSRelativeZoomValueTransformer.h"
#include "TSUnarchiveNSColorTransformer.h"
#include "VLIsEmptyValueTransformer.h"
#include "VLIsNotEmptyValueTransformer.h"

#include <QColor>
#include <QDateTime>

#include "ColourTextRows.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

TEST(ValueTransformersTest, TheNamedTransformersAreRegistered)
{
    // Comes before the lookups, so that each name is checked against the table this call fills.
    TSRegisterNamedValueTransformers();
    for (const QString &name :
         {TSUnarchiveNSColorTransformerName, TSBoolToLabelColorTransformerName, TSDateToStringTransformerName,
          TSRelativeZoomValueTransformerName, TSAbsoluteZoomValueTransformerName}) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_NE(PLValueTransformer::valueTransformerForName(name), nullptr);
    }
    const auto label = PLValueTransformer::valueTransformerForName(TSBoolToLabelColorTransformerName);
    const QColor primary = label->transformedValue(true).value<QColor>();
    const QColor secondary = label->transformedValue(false).value<QColor>();
    // Only the difference between the two colours is pinned, not their values. Null counts as
    // false and so gets the secondary colour.
    EXPECT_NE(primary, secondary);
    EXPECT_EQ(label->transformedValue(QVariant()).value<QColor>(), secondary);
    EXPECT_FALSE(label->allowsReverseTransformation());
}

TEST(ValueTransformersTest, StoredColoursDecodeAndEncode)
{
    const TSUnarchiveNSColorTransformer transformer;
    const QColor green(0, 249, 0);
    // The stored text comes from the same helper in both directions, so this test fixes the round
    // trip and not the encoded form itself.
    EXPECT_EQ(transformer.transformedValue(PLArchivedColorText(green)).value<QColor>(), green);
    EXPECT_EQ(transformer.reverseTransformedValue(green).toString(), PLArchivedColorText(green));
    EXPECT_FALSE(transformer.transformedValue(QStringLiteral("not a colour")).isValid());
    EXPECT_FALSE(transformer.transformedValue(QVariant()).isValid());
    EXPECT_FALSE(transformer.reverseTransformedValue(QVariant()).isValid());
}

TEST(ValueTransformersTest, OnlyDatesBecomeDateText)
{
    const TSDateToStringTransformer transformer;
    // The type of the variant decides, not its content: text that looks like a date is not parsed
    // and gives the same N/A as a number or null.
    EXPECT_EQ(transformer.transformedValue(QStringLiteral("2024-01-01")).toString(), QStringLiteral("N/A"));
    EXPECT_EQ(transformer.transformedValue(42).toString(), QStringLiteral("N/A"));
    EXPECT_EQ(transformer.transformedValue(QVariant()).toString(), QStringLiteral("N/A"));
    // Built in local time, and the text has to show that same clock time. The 678 milliseconds
    // appear as four digits, 6780. The rest of the layout is left open, as only these two parts
    // are checked.
    const QDateTime date(QDate(2024, 3, 5), QTime(13, 4, 5, 678));
    const QString text = transformer.transformedValue(date).toString();
    EXPECT_TRUE(text.contains(QStringLiteral("13:04:05"))) << text.toStdString();
    EXPECT_TRUE(text.endsWith(QStringLiteral("6780"))) << text.toStdString();
}

TEST(ValueTransformersTest, Emptiness)
{
    const VLIsEmptyValueTransformer isEmpty;
    const VLIsNotEmptyValueTransformer isNotEmpty;
    struct Row
    {
        const char *name;
        QVariant value;
        bool empty;
    };
    const Row rows[] = {
        {"nothing", QVariant(), true},
        {"empty text", QString(), true},
        {"one character", QStringLiteral("a"), false},
        {"empty list", QVariantList(), true},
        {"list", QVariantList{1}, false},
        {"empty string list", QStringList(), true},
        {"map", QVariantMap{{QStringLiteral("k"), 1}}, false},
        {"bytes", QByteArray("x"), false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // A variant holding a null QString is still valid, so the empty text row takes this branch
        // and only the first row takes the other. Null is compared with a bool and valid values
        // with 1 or 0, while the opposite transformer is compared with a bool for all rows.
        if (row.value.isValid())
            EXPECT_EQ(isEmpty.transformedValue(row.value), QVariant(row.empty ? 1 : 0));
        else
            EXPECT_EQ(isEmpty.transformedValue(row.value), QVariant(true));
        EXPECT_EQ(isNotEmpty.transformedValue(row.value), QVariant(!row.empty));
    }
    // Caught by hand and not with EXPECT_THROW, because the message matters too: it names the type
    // of the rejected value. FAIL is reached only if the call returns without throwing.
    try {
        isEmpty.transformedValue(3.5);
        FAIL() << "a number has no count";
    } catch (const std::invalid_argument &error) {
        EXPECT_STREQ(error.what(),
                     "VLIsEmptyValueTransformer transformedValue Objects of class double don't respond "
                     "to count or length");
    }
    EXPECT_THROW(isNotEmpty.transformedValue(QColor()), std::invalid_argument);
}

TEST(ValueTransformersTest, HexadecimalColourText)
{
    // Hex 80 is 128, hence 128 / 255 for green. The # sign, brackets and outer white space are
    // optional. Alpha is read only after a comma: the extra cc in ff8000cc is ignored and alpha
    // stays 1, not 0.8. An alpha of 2 is clamped to 1 and a third field is dropped. A space before
    // the comma, a comma without a number and the three-digit short form all fail.
    expectColourTexts<TSHexRGBAStringParser>({
        {"#FF8000", true, 1, 128 / 255.0, 0, 1},
        {"[ff8000]", true, 1, 128 / 255.0, 0, 1},
        {"ff8000,0.5", true, 1, 128 / 255.0, 0, 0.5},
        {"  (ff8000, 0.5)\n", true, 1, 128 / 255.0, 0, 0.5},
        {"ff8000cc", true, 1, 128 / 255.0, 0, 1},
        {"ff8000,2", true, 1, 128 / 255.0, 0, 1},
        {"ff8000,0.5,9", true, 1, 128 / 255.0, 0, 0.5},
        {"fff", false, 0, 0, 0, 0},
        {"ff8000 ,0.5", false, 0, 0, 0, 0},
        {"ffzz00", false, 0, 0, 0, 0},
        {"ff8000,", false, 0, 0, 0, 0},
        {"ff8000,x", false, 0, 0, 0, 0},
    });
}

TEST(ValueTransformersTest, HexadecimalTransformerRoundTrips)
{
    const TSColorToHexRGBAStringValueTransformer transformer;
    for (const QColor &color : {QColor(255, 128, 0), QColor(1, 2, 3, 128), QColor(0, 0, 0, 0)}) {
        const QVariant text = transformer.transformedValue(color);
        SCOPED_TRACE(text.toString().toStdString());
        // rgba() compares at 8 bits a channel, so tiny differences from writing alpha as a
        // fraction don't count. The fully transparent colour must keep its alpha of 0 and not come
        // back opaque.
        EXPECT_EQ(transformer.reverseTransformedValue(text).value<QColor>().rgba(), color.rgba());
    }
    // An opaque colour is written in lower case without an alpha part, which fits the reader's
    // default alpha of 1.
    EXPECT_EQ(transformer.transformedValue(QColor(255, 128, 0)).toString(), QStringLiteral("#ff8000"));
    EXPECT_FALSE(transformer.reverseTransformedValue(QString()).isValid());
    EXPECT_FALSE(transformer.reverseTransformedValue(QStringLiteral("fff")).isValid());
    EXPECT_FALSE(transformer.transformedValue(QVariant()).isValid());
}

TEST(ValueTransformersTest, HueSaturationBrightnessText)
{
    struct Row
    {
        const char *text;
        bool read;
        double hue, saturation, brightness, alpha;
    };
    // Hue is divided by 360 and the other numbers by 100, then limited to 0 to 1: 120 gives 1/3,
    // 400 gives 1, -10 gives 0 and a saturation of 150 gives 1. Alpha may be left out and is then
    // 1, but three numbers and the lower-case prefix are required.
    const Row rows[] = {
        {"hsba(120, 50, 50)", true, 1 / 3.0, 0.5, 0.5, 1},
        {"hsba(400, 50, 50, 100)", true, 1, 0.5, 0.5, 1},
        {"hsba(211, 75, 90, 95)", true, 211 / 360.0, 0.75, 0.9, 0.95},
        {"hsba(-10, 150, 50, 30)", true, 0, 1, 0.5, 0.3},
        {"hsba(120)", false, 0, 0, 0, 0},
        {"hsba(120, 50)", false, 0, 0, 0, 0},
        {"HSBA(120, 50, 50)", false, 0, 0, 0, 0},
        {"(120, 50, 50)", false, 0, 0, 0, 0},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.text);
        // No successful read gives -1, so a component that the parser left unwritten would be
        // noticed.
        double components[4] = {-1, -1, -1, -1};
        ASSERT_EQ(TSLColorToHSBAStringValueTransformer::parseString(QString::fromLatin1(row.text), components, 4),
                  row.read);
        // After a failed read the array is not looked at, so its content in that case is left
        // open.
        if (!row.read)
            continue;
        EXPECT_DOUBLE_EQ(components[0], row.hue);
        EXPECT_DOUBLE_EQ(components[1], row.saturation);
        EXPECT_DOUBLE_EQ(components[2], row.brightness);
        EXPECT_DOUBLE_EQ(components[3], row.alpha);
    }
}

TEST(ValueTransformersTest, HueSaturationBrightnessTransformer)
{
    const TSLColorToHSBAStringValueTransformer transformer;
    // 211 / 360, 0.9 and 0.95 have no exact float form, yet the text must still show 211, 90 and
    // 95.
    const QColor written = QColor::fromHsvF(211 / 360.0f, 0.75f, 0.9f, 0.95f);
    EXPECT_EQ(transformer.transformedValue(written).toString(), QStringLiteral("hsba(211, 75, 90, 95)"));
    // QColor reports a hue of -1 for white and other greys; the text must show 0 instead.
    EXPECT_EQ(transformer.transformedValue(QColor(Qt::white)).toString(), QStringLiteral("hsba(0, 0, 100, 100)"));

    const QColor read = transformer.reverseTransformedValue(QStringLiteral("hsba(211, 75, 90, 95)")).value<QColor>();
    EXPECT_EQ(qRound(read.hsvHueF() * 360), 211);
    EXPECT_EQ(qRound(read.hsvSaturationF() * 100), 75);
    EXPECT_EQ(qRound(read.valueF() * 100), 90);
    EXPECT_EQ(qRound(read.alphaF() * 100), 95);

    // Other text is read as decimal RGBA; capital HSBA is neither.
    EXPECT_EQ(transformer.reverseTransformedValue(QStringLiteral("(255, 128, 0, 0.5)")).value<QColor>(),
              QColor::fromRgbF(1.0f, 128 / 255.0f, 0.0f, 0.5f));
    EXPECT_EQ(transformer.reverseTransformedValue(QStringLiteral("[10, 20, 30]")).value<QColor>(), QColor(10, 20, 30));
    EXPECT_FALSE(transformer.reverseTransformedValue(QStringLiteral("HSBA(120, 50, 50)")).isValid());
    // Two numbers are too few for the RGBA reading as well.
    EXPECT_FALSE(transformer.reverseTransformedValue(QStringLiteral("(10, 20)")).isValid());
    EXPECT_FALSE(transformer.reverseTransformedValue(QVariant()).isValid());
}

TEST(ValueTransformersTest, ZoomScale)
{
    const TSRelativeZoomValueTransformer relative;
    const TSAbsoluteZoomValueTransformer absolute;
    // The relative transformer turns a slider position from 0 to 1 into a factor from 0.05 to 256.
    // The absolute one runs the other way, from factor to position, so its reverse must agree with
    // the relative one's forward direction. The value at 0.5 is only compared between the two, not
    // fixed.
    EXPECT_DOUBLE_EQ(relative.transformedValue(0.0).toDouble(), 0.05);
    EXPECT_DOUBLE_EQ(relative.transformedValue(1.0).toDouble(), 256.0);
    EXPECT_DOUBLE_EQ(absolute.transformedValue(256.0).toDouble(), 1.0);
    EXPECT_NEAR(relative.reverseTransformedValue(relative.transformedValue(0.3)).toDouble(), 0.3, 1e-12);
    EXPECT_DOUBLE_EQ(absolute.reverseTransformedValue(0.5).toDouble(), relative.transformedValue(0.5).toDouble());
    // Below the slider's smallest factor the slider stays at its start.
    EXPECT_DOUBLE_EQ(absolute.transformedValue(0.01).toDouble(), 0.0);
    // Null must not pass for position 0, which would give a factor of 0.05.
    EXPECT_FALSE(relative.transformedValue(QVariant()).isValid());
}

} // namespace
