/*
 * Checks how an SVG file becomes a bitmap: the size comes from the opening tag, is multiplied by
 * the scale and rounded up, and the drawing is stretched to fill it. Most tests write a small SVG
 * into a temporary folder, pass its URL to CIImageFromCoreSVGFileURL and look at the image or at
 * the error left in the slot. The tests at the end call the two text helpers directly, since the
 * size depends on finding an attribute and reading a number from it.
 */
#include "CoreSVGRasterizer.h"

#include "../../../GuiTestFixtures.h"
#include "VLErrorAdditions.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>

namespace {

struct SizeCase
{
    const char *name;
    const char *svg;
    QSize expectedSize; // invalid when the rasteriser must fail
    // Compared only when expectedSize is invalid; the rows that succeed hold 0.
    qint64 expectedCode;
};

// A red rectangle over the left half of a 10 × 10 view box.
const char *const kHalfRedSVG = R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 10 10">)"
                                R"(<rect x="0" y="0" width="5" height="10" fill="#ff0000"/></svg>)";

// gtest makes a new fixture for each test, and the folder goes with it, so two tests can both
// write `half.svg` without meeting.
class CoreSVGRasterizerTest : public testing::Test
{
protected:
    QUrl writeSVG(const QString &name, const QByteArray &svg)
    {
        const QString path = m_folder.filePath(name);
        writeBytes(path, svg);
        return QUrl::fromLocalFile(path);
    }

    QTemporaryDir m_folder;
};

// Sizes hold for scale 2. The last two numbers of the view box count first: `0,0,120,80` gives 240
// × 160. With three numbers or a zero width, the width and height attributes are used. Rounding
// comes after scaling, as 10.5 gives 21 where rounding first would give 22. A side of 8192 doubles
// to the permitted 16384, while 8192.5 gives 16385 and is refused. 1e400 is beyond a double's
// range, and is reported as a bitmap that cannot be made, not as a missing size.
const SizeCase kSizeCases[] = {
    {"view box with commas wins over percentages",
     R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0,0,120,80" width="100%" height="100%"><rect width="1" height="1"/></svg>)",
     QSize(240, 160), 0},
    {"width and height round up after scaling",
     R"(<svg xmlns="http://www.w3.org/2000/svg" width="10.5" height="3"><rect width="1" height="1"/></svg>)",
     QSize(21, 6), 0},
    {"units after a length are ignored",
     R"(<svg xmlns="http://www.w3.org/2000/svg" width="100px" height="20px"><rect width="1" height="1"/></svg>)",
     QSize(200, 40), 0},
    {"single quotes, other case, line breaks in the tag",
     "<svg xmlns='http://www.w3.org/2000/svg'\n  ViewBox = ' 1 2  3 4 '>\n<rect width='1' height='1'/></svg>",
     QSize(6, 8), 0},
    {"a view box of three numbers falls back to the attributes",
     R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 30" width="7" height="8"><rect width="1" height="1"/></svg>)",
     QSize(14, 16), 0},
    {"a view box of zero width falls back to the attributes",
     R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 0 10" width="5" height="5"><rect width="1" height="1"/></svg>)",
     QSize(10, 10), 0},
    {"a percentage width without view box has no size",
     R"(<svg xmlns="http://www.w3.org/2000/svg" width="50%" height="10"><rect width="1" height="1"/></svg>)", QSize(),
     CoreSVGRasterizerErrorNoSize},
    {"no svg element has no size", "<html><body>not a picture</body></html>", QSize(), CoreSVGRasterizerErrorNoSize},
    {"an svg tag that never closes has no size", R"(<svg width="10" height="10")", QSize(),
     CoreSVGRasterizerErrorNoSize},
    {"a size but no drawable document", R"(<svg width="10" height="10"><g></svg>)", QSize(),
     CoreSVGRasterizerErrorUndrawable},
    {"exactly the largest side",
     R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 8192 1"><rect width="1" height="1"/></svg>)",
     QSize(16384, 2), 0},
    {"one pixel beyond the largest side",
     R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 8192.5 1"><rect width="1" height="1"/></svg>)", QSize(),
     CoreSVGRasterizerErrorNoBitmap},
    {"a view box of ten million units a side",
     R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 10000000 10000000"><rect width="1" height="1"/></svg>)",
     QSize(), CoreSVGRasterizerErrorNoBitmap},
    {"a size that overflows to infinity",
     R"(<svg xmlns="http://www.w3.org/2000/svg" width="1e400" height="2"><rect width="1" height="1"/></svg>)", QSize(),
     CoreSVGRasterizerErrorNoBitmap},
};

} // namespace

TEST_F(CoreSVGRasterizerTest, SizesTheBitmapFromTheOpeningTag)
{
    int index = 0;
    for (const SizeCase &sizeCase : kSizeCases) {
        SCOPED_TRACE(sizeCase.name);
        const QUrl url = writeSVG(QStringLiteral("case%1.svg").arg(index++), sizeCase.svg);
        // A fresh slot for each row, so that an error from an earlier row cannot pass for this
        // one's.
        PLError error;
        const QImage image = CIImageFromCoreSVGFileURL(2, url, &error);
        if (sizeCase.expectedSize.isValid()) {
            EXPECT_EQ(image.size(), sizeCase.expectedSize);
            EXPECT_TRUE(error.isNull());
        } else {
            EXPECT_TRUE(image.isNull());
            EXPECT_EQ(error, PLError(CoreSVGRasterizerErrorDomain, sizeCase.expectedCode));
        }
    }
}

TEST_F(CoreSVGRasterizerTest, StretchesTheDrawingOverTheWholeTransparentBitmap)
{
    // At scale 3 the view box of 10 × 10 units becomes 30 × 30 pixels, with red in columns 0 to
    // 14.
    const QImage image = CIImageFromCoreSVGFileURL(3, writeSVG(QStringLiteral("half.svg"), kHalfRedSVG), nullptr);
    ASSERT_EQ(image.size(), QSize(30, 30));
    EXPECT_TRUE(image.hasAlphaChannel());
    // Drawn without stretching, the rectangle would cover only columns 0 to 4 and rows 0 to 9, and
    // this pixel would stay transparent.
    EXPECT_EQ(image.pixelColor(5, 15), QColor(255, 0, 0));
    EXPECT_EQ(image.pixelColor(25, 15).alpha(), 0);
}

TEST_F(CoreSVGRasterizerTest, AScaleThatIsNotPositiveCountsAsOne)
{
    const QUrl url = writeSVG(QStringLiteral("half.svg"), kHalfRedSVG);
    // Taken literally, these scales would give an empty or a negative size. Counted as one, they
    // leave the view box at 10 × 10 pixels.
    for (const double scale : {0.0, -2.0}) {
        SCOPED_TRACE(scale);
        EXPECT_EQ(CIImageFromCoreSVGFileURL(scale, url, nullptr).size(), QSize(10, 10));
    }
}

TEST_F(CoreSVGRasterizerTest, AMissingFilePassesOnTheReadersError)
{
    PLError error;
    const QImage image = CIImageFromCoreSVGFileURL(2, QUrl::fromLocalFile(m_folder.filePath("absent.svg")), &error);
    EXPECT_TRUE(image.isNull());
    // The error keeps the domain it got from reading the file instead of being wrapped in the
    // rasteriser's own, so a caller can still recognise a missing file.
    EXPECT_EQ(error.domain(), PLError::POSIXDomain);
    EXPECT_TRUE(VL_isNoSuchFileError(error));
}

TEST_F(CoreSVGRasterizerTest, AURLWithoutReaderErrorReportsCodeOneOnlyIntoAnEmptySlot)
{
    // A web address names no local file. The failure comes without an error from the reader, so
    // the rasteriser puts its own into the slot.
    const QUrl webURL(QStringLiteral("https://example.com/picture.svg"));
    PLError error;
    EXPECT_TRUE(CIImageFromCoreSVGFileURL(2, webURL, &error).isNull());
    EXPECT_EQ(error, PLError(CoreSVGRasterizerErrorDomain, CoreSVGRasterizerErrorUnreadable));

    // A slot that already holds an error keeps it. The call still fails, so the null image is the
    // sign to go by, not a change in the slot.
    const PLError earlier(QStringLiteral("Earlier"), 7);
    PLError filled = earlier;
    EXPECT_TRUE(CIImageFromCoreSVGFileURL(2, webURL, &filled).isNull());
    EXPECT_EQ(filled, earlier);
}

TEST_F(CoreSVGRasterizerTest, ReadsLatinOneWhenTheBytesAreNoUTF8)
{
    // The é in the comment is a lone 0xE9 byte, invalid in UTF-8.
    const QByteArray svg
        = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><!-- caf\xE9 -->"
          "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"4\" height=\"5\"><rect width=\"1\" height=\"1\"/></svg>";
    // At scale 1 the attributes come out unchanged as 4 × 5, which shows that the tag behind the
    // invalid byte was still found and read.
    EXPECT_EQ(CIImageFromCoreSVGFileURL(1, writeSVG(QStringLiteral("latin.svg"), svg), nullptr).size(), QSize(4, 5));
}

TEST(CoreSVGRasterizerExtractAttribute, FindsTheFirstQuotedValue)
{
    struct Case
    {
        const char *tag;
        const char *name;
        // Without a value the helper must return a null string.
        std::optional<QString> value;
    };
    // Names match in either case and with spaces around the equals sign. A value ends at the kind
    // of quote that opened it, so `"it's"` keeps its apostrophe. A value without quotes does not
    // count, nor does a longer name that merely begins with the wanted one, such as `viewBoxes`.
    const Case cases[] = {
        {R"(<svg width="10">)", "width", QStringLiteral("10")},
        {R"(<svg WIDTH = '7pt'>)", "width", QStringLiteral("7pt")},
        {R"(<svg title="it's" width="3">)", "title", QStringLiteral("it's")},
        {R"(<svg width="">)", "width", QString(QLatin1String(""))},
        {R"(<svg width=10>)", "width", std::nullopt},
        {R"(<svg viewBoxes="1 2 3 4">)", "viewBox", std::nullopt},
        {R"(<svg height="2">)", "width", std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.tag);
        const QString value = ExtractAttribute(QString::fromUtf8(c.tag), QString::fromUtf8(c.name));
        if (c.value) {
            // Qt treats a null and an empty string as equal, so the comparison alone would not
            // tell a missing attribute from an empty one.
            EXPECT_FALSE(value.isNull());
            EXPECT_EQ(value, *c.value);
        } else {
            EXPECT_TRUE(value.isNull());
        }
    }
}

TEST(CoreSVGRasterizerParseNumberFromLength, ReadsALeadingPositiveNumber)
{
    struct Case
    {
        QString text;
        std::optional<double> number;
    };
    // Blanks around the number are skipped and a unit behind it is ignored, so `100px` and `1e2`
    // both give 100. A percent sign refuses the text even after a space, and so do zero, a
    // negative number and letters in front.
    const Case cases[] = {
        {QStringLiteral("100px"), 100},
        {QStringLiteral(" 12\n"), 12},
        {QStringLiteral("10.5"), 10.5},
        {QStringLiteral(".5em"), 0.5},
        {QStringLiteral("1e2"), 100},
        {QStringLiteral("+3"), 3},
        {QStringLiteral("50%"), std::nullopt},
        {QStringLiteral("100 %"), std::nullopt},
        {QStringLiteral("0"), std::nullopt},
        {QStringLiteral("-3"), std::nullopt},
        {QStringLiteral("px10"), std::nullopt},
        {QStringLiteral("  "), std::nullopt},
        {QString(), std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        // No accepted text can give -1, so finding it afterwards shows that a refused text leaves
        // the output untouched.
        double number = -1;
        EXPECT_EQ(ParseNumberFromLength(c.text, &number), c.number.has_value());
        EXPECT_EQ(number, c.number.value_or(-1));
    }
}
