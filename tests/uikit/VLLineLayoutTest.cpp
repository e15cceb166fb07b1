#include "VLLineLayout.h"
#include "VLDisplayLineMap.h"
#include "VLLayoutManager.h"
#include "VLTextAttributes.h"
#include "VLTextContainer.h"
#include "VLTextStorage.h"

#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace longLineTest {

QFont testFont()
{
    QFont font(QStringLiteral("monospace"));
    font.setPixelSize(12);
    return font;
}

// Words of varied length, so that wrapped rows end at different places.
QString longLine(int length)
{
    QString line;
    line.reserve(length + 1);
    for (int word = 0; line.size() < length; ++word)
        line += QStringLiteral("w%1%2 ").arg(word).arg(QString(word % 7, u'x'));
    line.truncate(length);
    return line;
}

std::shared_ptr<VLTextStorage> storageWithText(const QString &text)
{
    auto storage = std::make_shared<VLTextStorage>(text);
    storage->addAttribute(VLFontAttributeName, testFont(), {0, storage->length()});
    return storage;
}

std::unique_ptr<VLLineLayout> layoutOfFirstLine(const VLTextStorage &storage, double wrapWidth)
{
    VLDisplayLineMap map;
    map.rebuild(storage.string(), storage.lineRanges(), {});
    const VLRange line = storage.lineRanges().front();
    const QFontMetricsF metrics(testFont());
    return VLLineLayout::make(storage, map, line, line.end() - (storage.string().endsWith(u'\n') ? 1 : 0), testFont(),
                              {wrapWidth, 5, metrics.height(), metrics.horizontalAdvance(u'x')});
}

// What the tiling checks of a row; a row itself is valid only until the
// next piece is laid out.
struct RowPlace
{
    double bandTop = 0;
    double bandBottom = 0;
    double y = 0;
    int start = 0;
    int end = 0;
    bool last = false;
};

// Rows must tile the line: each band starts where the one before ends, each
// row's text where the one before ends, and the last band ends at the line's
// height, however the estimates of pieces laid out later were off.
void expectRowsTileTheLine(VLLineLayout &layout)
{
    std::vector<RowPlace> rows;
    layout.forEachRow(0, int(layout.text().size()), [&](const VLLineLayout::Row &row) {
        rows.push_back(
            {row.bandTop(), row.bandTop() + row.bandHeight(), row.y(), row.start(), row.end(), row.isLast()});
        return true;
    });
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(rows.front().bandTop, 0);
    EXPECT_EQ(rows.front().start, 0);
    for (std::size_t i = 1; i < rows.size(); ++i) {
        SCOPED_TRACE(i);
        ASSERT_EQ(rows[i].bandTop, rows[i - 1].bandBottom);
        ASSERT_EQ(rows[i].start, rows[i - 1].end);
        ASSERT_GT(rows[i].y, rows[i - 1].y);
    }
    EXPECT_TRUE(rows.back().last);
    EXPECT_EQ(rows.back().end, layout.text().size());
    EXPECT_EQ(rows.back().bandBottom, layout.height());
}

TEST(VLLineLayoutPieces, ALongLineLaysOutOnlyThePiecesAskedFor)
{
    const auto storage = storageWithText(longLine(400000) + u'\n');
    const auto layout = layoutOfFirstLine(*storage, 300);
    EXPECT_EQ(layout->laidOutPieceCount(), 0u);
    const std::int32_t estimate = layout->height();
    EXPECT_GT(estimate, 10000);
    ASSERT_TRUE(layout->rowForPosition(200000).isValid());
    EXPECT_EQ(layout->laidOutPieceCount(), 1u);
    EXPECT_FALSE(layout->rowForPosition(10, true).isValid());
    EXPECT_EQ(layout->laidOutPieceCount(), 1u);
    layout->ensureLayoutForRect(QRectF(0, 1000, 300, 200));
    EXPECT_LE(layout->laidOutPieceCount(), 3u);
}

// Pieces laid out in any order (the end first, as when a window opens
// scrolled there) place every row where it belongs; a walk over all rows
// keeps only a bounded number of pieces laid out.
TEST(VLLineLayoutPieces, PiecesLaidOutInAnyOrderTileTheLine)
{
    const auto storage = storageWithText(longLine(300000) + u'\n');
    for (const double width : {300.0, 77.0}) {
        SCOPED_TRACE(width);
        const auto layout = layoutOfFirstLine(*storage, width);
        layout->rowForPosition(int(layout->text().size()));
        layout->rowForPosition(150000);
        layout->rowAtPoint(QPointF(10, layout->height() / 3.0));
        expectRowsTileTheLine(*layout);
        EXPECT_LE(layout->laidOutPieceCount(), 32u);
        EXPECT_GT(layout->laidOutPieceCount(), 0u);
    }
}

// A line that fits the wrap width keeps its pieces on one fragment, side by
// side: one row of rectangles, each starting where the one before ends.
TEST(VLLineLayoutPieces, ALineThatFitsKeepsItsPiecesOnOneFragment)
{
    VLLayoutManager manager;
    manager.setTextContainer(std::make_unique<VLTextContainer>(QSizeF(1e7, 1e7)));
    const auto storage = storageWithText(longLine(30000) + QStringLiteral("\nnext\n"));
    manager.replaceTextStorage(storage);
    const std::vector<QRectF> rects = manager.rectArrayForCharacterRange({100, 25000});
    ASSERT_GE(rects.size(), 2u);
    for (std::size_t i = 1; i < rects.size(); ++i) {
        EXPECT_EQ(rects[i].top(), rects[0].top());
        EXPECT_NEAR(rects[i].left(), rects[i - 1].right(), 0.01);
    }
    const QRectF first = manager.lineFragmentRectForDisplayLine(0);
    EXPECT_EQ(first.height(), manager.lineFragmentRectForDisplayLine(1).height());
    for (const VLInteger index : {VLInteger(5), VLInteger(8191), VLInteger(12000), VLInteger(29990)}) {
        const QRectF caret = manager.insertionPointRectForCharacterIndex(index);
        EXPECT_EQ(manager.characterIndexForInsertionAtPoint(caret.center()), index) << index;
    }
}

// In a wrapped megabyte line, the caret and hit testing agree everywhere
// (piece boundaries included, wrap points aside), a drawing pass asks about
// the visible pieces only, and a range across pieces gets rows in order.
TEST(VLLineLayoutPieces, AWrappedLongLineAnswersLikeAShortOne)
{
    VLLayoutManager manager;
    manager.setTextContainer(std::make_unique<VLTextContainer>(QSizeF(400, 1e7)));
    const auto storage = storageWithText(longLine(1 << 20) + QStringLiteral("\nnext\n"));
    manager.replaceTextStorage(storage);
    const auto caretTop = [&](VLInteger index) { return manager.insertionPointRectForCharacterIndex(index).top(); };
    int checked = 0;
    for (VLInteger index = 1; index < (1 << 20) - 1; index += 4093) {
        if (caretTop(index - 1) != caretTop(index) || caretTop(index) != caretTop(index + 1))
            continue;
        const QRectF caret = manager.insertionPointRectForCharacterIndex(index);
        EXPECT_EQ(manager.characterIndexForInsertionAtPoint(caret.center()), index) << index;
        ++checked;
    }
    EXPECT_GT(checked, 100);

    const double middle = manager.lineFragmentRectForDisplayLine(0).center().y();
    const QRectF visible(0, middle, 400, 600);
    const VLRange shown = manager.characterRangeForRect(visible);
    EXPECT_LT(shown.length, VLInteger(4 * 4096));
    const VLInteger hit = manager.characterIndexForInsertionAtPoint(visible.center());
    EXPECT_TRUE(hit >= shown.location && hit < shown.end()) << hit << " " << shown.location << "+" << shown.length;

    const std::vector<QRectF> rects = manager.rectArrayForCharacterRange({shown.location, 3 * 4096});
    ASSERT_GT(rects.size(), 3u);
    for (std::size_t i = 1; i < rects.size(); ++i)
        EXPECT_GT(rects[i].top(), rects[i - 1].top());

    QImage image(400, 600, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.translate(0, -middle);
    manager.drawTextInRect(&painter, visible, {});
    painter.end();
    int dark = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            dark += qGray(image.pixel(x, y)) < 128;
    EXPECT_GT(dark, 1000);
}

} // namespace longLineTest
