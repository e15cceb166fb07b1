/*
 * Paints printed pages into images and checks their pixels, and writes headers and footers to PDF
 * files whose text and links are read back. MarkedPage describes a page with one block of each
 * kind: equal, deleted, inserted and changed. A test may alter it, calls render with the drawing
 * it wants, and looks at fixed positions worked out from the page's geometry. Colours are compared
 * with a tolerance, while paper that must stay blank is mostly compared with white.
 */
#include "TSLTextScopePrintPage.h"
#include "TSLPrintHeaderFooter.h"

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPdfDocument>
#include <QPdfWriter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

using Page = TSLTextScopePrintPage;
using Pagination = TSLTextScopePrintPagination;

// In at least one channel the four colours differ by far more than twice the tolerance of near, so
// no pixel can pass for two of them.
const QColor DeleteRed(200, 0, 0);
const QColor InsertGreen(0, 160, 0);
const QColor ChangeBlue(0, 0, 220);
const QColor MarkMagenta(200, 0, 200);

// Paper 400 x 300: column A spans x 32..193, column B 207..368; page 1's
// text area y 100..236. Lines are 20 tall; line 0 is the padding line.
struct MarkedPage
{
    std::vector<std::int32_t> heights = std::vector<std::int32_t>(7, 20);
    std::vector<double> topsA{-19, 1, 21, 41, 61, 81, 101};
    std::vector<double> topsB{-19, 1, 21, 41, 61, 81, 101};
    std::vector<Page::LineIcon> iconsA = std::vector<Page::LineIcon>(7, Page::LineIcon::None);
    std::vector<Page::LineIcon> iconsB = std::vector<Page::LineIcon>(7, Page::LineIcon::None);
    std::vector<Page::MarkerPair> pairs;
    Page page;

    MarkedPage()
    {
        // Line 1 equal, lines 2-3 deleted from A, lines 4-5 inserted into B, line 6 changed.
        pairs = {{{{Pagination::Marker{1, 1}, Pagination::Marker{1, 1}}, 0}, Page::PairKind::Equal},
                 {{{Pagination::Marker{2, 3}, Pagination::Marker{}}, 0}, Page::PairKind::Delete},
                 {{{Pagination::Marker{}, Pagination::Marker{4, 5}}, 0}, Page::PairKind::Insert},
                 {{{Pagination::Marker{6, 6}, Pagination::Marker{6, 6}}, 0}, Page::PairKind::Change}};
        // The page takes icons and pairs separately, so the icons have to agree with the pairs
        // above. A deletion or insertion has them on one side, a change on both.
        iconsA[2] = iconsA[3] = Page::LineIcon::Deleted;
        iconsB[4] = iconsB[5] = Page::LineIcon::Added;
        iconsA[6] = iconsB[6] = Page::LineIcon::Modified;
        page.geometry = {QSizeF(400, 300)};
        page.colours.deleteBorder = DeleteRed;
        page.colours.insertBorder = InsertGreen;
        page.colours.changeHighlight = ChangeBlue;
        page.colours.changeMark = MarkMagenta;
        page.showLineNumbers = false;
        page.lineNumberMargin = 15;
        refresh();
    }
    // Hands the vectors to the page. Call it again after changing them, as the test with blocks on
    // another page does.
    void refresh()
    {
        page.pairs = pairs;
        page.columns = {Page::Column{heights, topsA, {}, iconsA}, Page::Column{heights, topsB, {}, iconsB}};
    }
    // One pixel stands for one point of the 400 by 300 page, so page coordinates serve directly as
    // pixel positions.
    QImage render(const std::function<void(QPainter &)> &draw) const
    {
        QImage image(400, 300, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        draw(painter);
        painter.end();
        return image;
    }
};

// Compares channel by channel: a colour that is off by 40 in red, green and blue at once still
// passes.
bool near(QColor actual, QColor expected, int tolerance = 40)
{
    return std::abs(actual.red() - expected.red()) <= tolerance
        && std::abs(actual.green() - expected.green()) <= tolerance
        && std::abs(actual.blue() - expected.blue()) <= tolerance;
}

// Pages count from 0 here, whereas the headers and footers count from 1.
QString pdfText(QPdfDocument &document, int page)
{
    return document.getAllText(page).text();
}

} // namespace

TEST(TSLTextScopePrintPageTest, RulesAndHatchingStandInTheGapAtTheBlocksHeights)
{
    MarkedPage marked;
    const QImage image = marked.render([&](QPainter &painter) { marked.page.drawBackground(painter, 1); });
    // Column coordinates + 100 on the page: line 2 at 121..141, line 4 at 161..181.
    const int deletedY = 100 + 30, insertedY = 100 + 70, equalY = 100 + 10, changedY = 100 + 110;
    // A deletion: its colour at A's right edge, a grey rule at the hatching's left edge.
    EXPECT_TRUE(near(image.pixelColor(193, deletedY), DeleteRed))
        << image.pixelColor(193, deletedY).name().toStdString();
    // Column A ends at 193 and column B starts at 207, so pixels 193 and 206 are the first and
    // last of the gap between them.
    EXPECT_TRUE(near(image.pixelColor(206, deletedY), QColor::fromRgbF(0.6, 0.6, 0.6), 20));
    // An insertion mirrors it: its colour at B's left edge, grey at the right edge of A's hatching.
    EXPECT_TRUE(near(image.pixelColor(206, insertedY), InsertGreen));
    EXPECT_TRUE(near(image.pixelColor(193, insertedY), QColor::fromRgbF(0.6, 0.6, 0.6), 20));
    // Equal blocks: light grey on both sides; a change: its highlight.
    EXPECT_TRUE(near(image.pixelColor(193, equalY), QColor::fromRgbF(0.93, 0.93, 0.93), 12));
    // 0.93 is 237 of 255, so a tolerance of 12 accepts up to 249 and blank paper at 255 fails. The
    // default of 40 would let white through.
    EXPECT_TRUE(near(image.pixelColor(206, equalY), QColor::fromRgbF(0.93, 0.93, 0.93), 12));
    EXPECT_TRUE(near(image.pixelColor(193, changedY), ChangeBlue));
    EXPECT_TRUE(near(image.pixelColor(206, changedY), ChangeBlue));

    // The hatching covers the empty column over the block's height, faintly; the written side stays white.
    const auto hatchedShare = [&](int left, int right, int top, int bottom) {
        // Gives the share of pixels with a grey below 250, and the darkest grey found. The right
        // and bottom limits are not included.
        int hatched = 0, darkest = 255;
        for (int y = top; y < bottom; ++y)
            for (int x = left; x < right; ++x) {
                const int grey = qGray(image.pixel(x, y));
                darkest = std::min(darkest, grey);
                hatched += grey < 250;
            }
        return std::pair{double(hatched) / ((right - left) * (bottom - top)), darkest};
    };
    const auto [hatchedB, darkestB] = hatchedShare(210, 365, 123, 139);
    EXPECT_GT(hatchedB, 0.2);
    // Even black at 10 % on white comes out at about 230, so a bound of 200 leaves some room.
    EXPECT_GT(darkestB, 200) << "the hatching is drawn at 10 % opacity";
    EXPECT_EQ(hatchedShare(35, 190, 123, 139).first, 0);
    EXPECT_GT(hatchedShare(35, 190, 163, 179).first, 0.2);
    // Nothing outside the page's columns area, widened by 4.
    EXPECT_EQ(hatchedShare(0, 400, 0, 100).first, 0);
    // Column A starts at 32; widened by 4 that makes 28, so pixels 0 to 26 must show no ink.
    EXPECT_EQ(hatchedShare(0, 27, 100, 236).first, 0);
}

TEST(TSLTextScopePrintPageTest, BlocksOnAnotherPageLeaveThisPageBlank)
{
    MarkedPage marked;
    // With 300 added even the padding line starts at 281, well past the 136 points of page 1's
    // text area.
    for (double &top : marked.topsA)
        top += 300;
    for (double &top : marked.topsB)
        top += 300;
    marked.refresh();
    const QImage image = marked.render([&](QPainter &painter) {
        marked.page.drawBackground(painter, 1);
        marked.page.drawOverlay(painter, 1);
    });
    QImage white(image.size(), image.format());
    white.fill(Qt::white);
    // An exact comparison without tolerance: a single tinted pixel from either drawing step fails
    // it.
    EXPECT_EQ(image, white);
}

TEST(TSLTextScopePrintPageTest, IconsSitBesideTheirLinesWithOrWithoutNumbers)
{
    MarkedPage marked;
    // Whether the icon's box (6.5 tall, centred on its line) holds the colour; white for none.
    const auto iconHas = [&](const QImage &image, double x, int line, const std::vector<double> &tops, QColor colour) {
        const double middle = 100 + tops[std::size_t(line)] + 10;
        for (int y = int(middle - 3); y <= int(middle + 3); ++y)
            for (int column = int(x); column <= int(x + 6); ++column)
                if (colour == Qt::white ? image.pixelColor(column, y) != colour
                                        : near(image.pixelColor(column, y), colour))
                    return colour != Qt::white;
        // Reached when the loops met nothing that decides. One matching pixel is enough to find a
        // colour, and one pixel that is not white is enough to refuse white; both return early.
        return colour == Qt::white;
    };
    QImage image = marked.render([&](QPainter &painter) { marked.page.drawOverlay(painter, 1); });
    // Without numbers: 6.5 right of the column's left edge.
    EXPECT_TRUE(iconHas(image, 32 + 6.5, 2, marked.topsA, DeleteRed));
    EXPECT_TRUE(iconHas(image, 207 + 6.5, 4, marked.topsB, InsertGreen));
    EXPECT_TRUE(iconHas(image, 32 + 6.5, 6, marked.topsA, MarkMagenta));
    EXPECT_TRUE(iconHas(image, 207 + 6.5, 6, marked.topsB, MarkMagenta));
    // Equal lines and the empty side get none.
    EXPECT_TRUE(iconHas(image, 32 + 6.5, 1, marked.topsA, Qt::white));
    EXPECT_TRUE(iconHas(image, 207 + 6.5, 2, marked.topsB, Qt::white));

    // With numbers: 4.5 right of the number box (2 in, margin - 3 wide).
    marked.page.showLineNumbers = true;
    marked.page.lineNumberMargin = 20;
    marked.page.lineNumberFont.setPixelSize(8);
    image = marked.render([&](QPainter &painter) { marked.page.drawOverlay(painter, 1); });
    // 32 + 2 + 17 + 4.5 is 55.5, so the search covers pixels 55 to 61.
    EXPECT_TRUE(iconHas(image, 32 + 2 + 17 + 4.5, 2, marked.topsA, DeleteRed));
    // The old place, pixels 38 to 44, now lies inside the number box, so the digit has to stay
    // clear of it too.
    EXPECT_TRUE(iconHas(image, 32 + 6.5, 2, marked.topsA, Qt::white)) << "the icon moved right of the numbers";
    // The number itself, light grey, inside the box.
    bool numberInk = false;
    for (int x = 34; x < 51; ++x)
        for (int y = 122; y < 140; ++y)
            numberInk |= qGray(image.pixel(x, y)) < 235;
    EXPECT_TRUE(numberInk);
}

TEST(TSLTextScopePrintPageTest, HeaderAndFooterReadBackFromThePDF)
{
    QTemporaryDir folder;
    const auto writePDF = [&](const QString &name, bool showLogo, const QUrl &link) {
        const QString path = folder.filePath(name);
        QPdfWriter writer(path);
        writer.setPageSize(QPageSize(QSizeF(400, 300), QPageSize::Point));
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        QPainter painter(&writer);
        // The writer counts in dots of its resolution. The scale makes one unit a point: at 1200
        // dots per inch the factor is about 16.7.
        painter.scale(writer.resolution() / 72.0, writer.resolution() / 72.0);
        for (int page = 1; page <= 3; ++page) {
            // The writer already has its first page when painting starts, so a new one is needed
            // from page 2 on.
            if (page > 1)
                writer.newPage();
            TSLPrintHeaderView header{QStringLiteral("a.txt – 3 changes"),
                                      QStringLiteral("/home/user/projects/a-very-long-folder-name/and/another/a.txt"),
                                      QStringLiteral("b.txt"),
                                      QStringLiteral("Left Name"),
                                      QStringLiteral("Right Name"),
                                      page};
            // On later pages the box starts 27 points above the paper, so no more than its lower
            // 41 points can show.
            header.draw(painter, QRectF(27, page == 1 ? 30 : -27, 346, 68));
            TSLPrintFooterView footer{showLogo, page, 3, link};
            footer.draw(painter, QRectF(27, 236, 346, 32));
        }
        // Ending the painter completes the PDF, which must be done before the file is read back.
        painter.end();
        return path;
    };
    const QUrl link(QStringLiteral("https://site.example/?utm_source=shared-export&utm_medium=pdf"));
    const QString withLogo = writePDF(QStringLiteral("logo.pdf"), true, link);
    QPdfDocument document;
    ASSERT_EQ(document.load(withLogo), QPdfDocument::Error::None);
    ASSERT_EQ(document.pageCount(), 3);
    for (int page = 0; page < 3; ++page) {
        const QString text = pdfText(document, page);
        EXPECT_TRUE(text.contains(QStringLiteral("Page %1 of 3").arg(page + 1))) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("b.txt")));
        // A long file name loses its beginning, not its end.
        EXPECT_TRUE(text.contains(QStringLiteral("another/a.txt")));
        EXPECT_FALSE(text.contains(QStringLiteral("/home/user")));
        // Comparing with page == 0 checks both ways: the name must be on the first page and must
        // be missing from the other two.
        EXPECT_EQ(text.contains(QStringLiteral("Left Name")), page == 0);
        EXPECT_EQ(text.contains(QStringLiteral("3 changes")), page == 0);
    }
    // One link per footer, to the address as given: its query once.
    QFile file(withLogo);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Link addresses stand in the file as plain text, so they can be counted in its raw bytes.
    const QByteArray bytes = file.readAll();
    EXPECT_EQ(bytes.count("/URI (https://site.example/?utm_source=shared-export&utm_medium=pdf)"), 3);
    EXPECT_EQ(bytes.count("utm_source"), 3);

    // Either a logo that is not shown or an empty address is enough to leave the link out.
    for (const auto &[name, showLogo, address] :
         {std::tuple{"nologo.pdf", false, link}, std::tuple{"noaddress.pdf", true, QUrl()}}) {
        QFile other(writePDF(QString::fromLatin1(name), showLogo, address));
        ASSERT_TRUE(other.open(QIODevice::ReadOnly));
        EXPECT_FALSE(other.readAll().contains("/URI")) << name;
    }
}

TEST(TSLTextScopePrintPageTest, EqualDisplayNamesShowOnceWithoutADivider)
{
    const auto renderHeader = [](const QString &a, const QString &b) {
        QImage image(346, 68, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        // The summary and the file names are empty, so ink in the names area comes from the two
        // display names and the divider.
        TSLPrintHeaderView{QString(), QString(), QString(), a, b, 1}.draw(painter, QRectF(0, 0, 346, 68));
        painter.end();
        return image;
    };
    // Ink in a column of the names area (its top 23 points, for a 9-point summary line).
    const auto inkInColumns = [](const QImage &image, int left, int right) {
        int ink = 0;
        for (int y = 0; y < 23; ++y)
            for (int x = left; x <= right; ++x)
                ink += qGray(image.pixel(x, y)) < 128;
        return ink;
    };
    // Different names: a divider in the middle, each name 7 points off it.
    const QImage different = renderHeader(QStringLiteral("left.txt"), QStringLiteral("right.txt"));
    EXPECT_GT(inkInColumns(different, 173, 173), 0);
    // The middle of 346 is 173. A name that keeps 7 points off ends by 166, which leaves 167 to
    // 171 blank; on the other side it starts at 180.
    EXPECT_EQ(inkInColumns(different, 167, 171), 0);
    EXPECT_EQ(inkInColumns(different, 175, 179), 0);
    // Equal names: the name once, centred over the middle.
    const QImage same = renderHeader(QStringLiteral("same.txt"), QStringLiteral("same.txt"));
    // The limits start the wrong way round, so a header without any ink leaves left at 346 and
    // fails the first check below.
    int left = 346, right = 0;
    for (int x = 0; x < 346; ++x)
        if (inkInColumns(same, x, x) > 0) {
            left = std::min(left, x);
            right = std::max(right, x);
        }
    EXPECT_LT(left, 173);
    EXPECT_NEAR((left + right) / 2.0, 173, 3);
    EXPECT_LT(right - left, 100) << "the name is drawn once";
}
