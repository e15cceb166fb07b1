/*
 * Drives the folding placeholder cell first on its own, then through a real text view. The early
 * cases hand it a font, a hover state and frames, and compare the results with values worked out
 * from font metrics and the cell's own image size. The later ones press the mouse and read back
 * which character index reached the delegate, the far end of the click path.
 */
#include "VLLineFoldingTextAttachmentCell.h"
#include "VLFontAdditions.h"
#include "VLLayoutManager.h"
#include "VLLineFoldingTextAttachment.h"
#include "VLTextStorage.h"
#include "VLTextView.h"
#include "VLTextViewDelegate.h"

#include <QApplication>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QMouseEvent>

#include <gtest/gtest.h>

namespace {

// Keeps the indexes in call order, so comparing the whole vector catches a missing, a wrong or a
// repeated unfold request.
class UnfoldRecorder : public VLTextViewDelegate
{
public:
    void textViewUnfoldLinesContainingCharacterAtIndex(VLTextView *, VLInteger index) override
    {
        indexes.push_back(index);
    }
    std::vector<VLInteger> indexes;
};

QFont labelFont(const VLLineFoldingTextAttachmentCell &cell)
{
    return cell.textAttributes().value(VLFontAttributeName).value<QFont>();
}

} // namespace

TEST(VLLineFoldingTextAttachmentCell, SizesFollowTheTextFont)
{
    // In each row the image is one point larger than the label: text 20 gives label 18 and image
    // 19. Text 7 keeps a label of 7.
    const struct
    {
        int textSize;
        int labelSize;
        double imagePointSize;
    } cases[] = {{12, 11, 12}, {20, 18, 19}, {7, 7, 8}};
    for (const auto &row : cases) {
        SCOPED_TRACE(row.textSize);
        VLLineFoldingTextAttachmentCell cell;
        cell.setFont(textEditorFontOfSize(row.textSize));
        EXPECT_EQ(labelFont(cell).pixelSize(), row.labelSize);
        EXPECT_EQ(labelFont(cell).weight(), QFont::Medium);
        EXPECT_DOUBLE_EQ(cell.foldingImagePointSize(), row.imagePointSize);
        const QSizeF image = cell.foldingImageSize();
        EXPECT_DOUBLE_EQ(cell.cellSize().width(), image.width() + 1);
        // The 24 is twice the 12 in the baseline offset. The label's font height decides only when
        // it exceeds the image height plus 24.
        EXPECT_DOUBLE_EQ(cell.cellSize().height(),
                         std::max(image.height() + 24, QFontMetricsF(labelFont(cell)).height()));
        EXPECT_EQ(cell.cellBaselineOffset(), QPointF(0, -12));
    }
}

TEST(VLLineFoldingTextAttachmentCell, HoverChangesThePillColour)
{
    const auto normal = VLLineFoldingTextAttachmentCell::normalConfiguration();
    const auto hover = VLLineFoldingTextAttachmentCell::hoverConfiguration();
    EXPECT_EQ(normal.primary, hover.primary);
    // QColor keeps alpha in 16 bits, well inside this tolerance. Alpha rounded to 8 bits would
    // fail: 64 / 255 is about 0.251.
    EXPECT_NEAR(normal.secondary.alphaF(), 0.25, 1e-4);
    EXPECT_NEAR(hover.secondary.alphaF(), 0.44, 1e-4);
    // rgb() leaves alpha out, so this compares the hue with the palette's highlight whatever the
    // pill's opacity.
    EXPECT_EQ(hover.secondary.rgb(), QApplication::palette().color(QPalette::Highlight).rgb());

    VLLineFoldingTextAttachmentCell cell;
    cell.mouseEntered();
    EXPECT_TRUE(cell.hovering());
    cell.mouseExited();
    EXPECT_FALSE(cell.hovering());
}

TEST(VLLineFoldingTextAttachmentCell, GeometryOnScreenAndWhenPrinting)
{
    VLLineFoldingTextAttachmentCell cell;
    cell.setFont(textEditorFontOfSize(12));
    const VLLineFoldingTextAttachment attachment(QStringLiteral("5 Unchanged Lines"), textEditorFontOfSize(12));
    // Only x = 10 of this frame shows up in the expected values; the vertical place comes from the
    // fragment, whose top is 100. The used rect is narrower than the fragment, 300 against 400, so
    // a label measured from the wrong one would differ.
    const QRectF cellFrame(10, 0, 30, 40);
    const QRectF fragment(0, 100, 400, 40);
    const QRectF used(0, 100, 300, 40);
    const QSizeF image = cell.foldingImageSize();

    const auto screen = cell.geometry(cellFrame, fragment, used, &attachment, true);
    EXPECT_EQ(screen.imageRect, QRectF(11, (40 - image.height()) * 0.5 + 100, image.width(), image.height()));
    EXPECT_DOUBLE_EQ(screen.labelRect.x(), screen.imageRect.right() + 6);
    // The label's right edge stays at 390, 10 short of the fragment's end, wherever the image
    // ends.
    EXPECT_DOUBLE_EQ(screen.labelRect.width(), 400 - screen.labelRect.x() - 10);

    const auto printed = cell.geometry(cellFrame, fragment, used, &attachment, false);
    EXPECT_TRUE(printed.imageRect.isEmpty());
    const QFontMetricsF metrics(labelFont(cell));
    const double height = metrics.ascent() + metrics.descent() + 2;
    // With no image the label starts at the frame's own x, leaving 400 - 10 - 10 = 380 of width.
    EXPECT_EQ(printed.labelRect, QRectF(10, (40 - height) * 0.5 + 100, 400 - 10 - 10, height));

    const auto unlabelled = cell.geometry(cellFrame, fragment, used, nullptr, true);
    EXPECT_FALSE(unlabelled.imageRect.isEmpty());
    EXPECT_TRUE(unlabelled.labelRect.isEmpty());
}

TEST(VLLineFoldingTextAttachmentCell, PressOnTheCellAsksTheDelegateToUnfold)
{
    VLLineFoldingTextAttachmentCell cell;
    VLTextView view;
    const QRectF frame(0, 0, 50, 20);
    EXPECT_FALSE(cell.trackMouse({5, 5}, frame, &view, 3)); // no delegate
    UnfoldRecorder delegate;
    view.setDelegate(&delegate);
    EXPECT_FALSE(cell.trackMouse({60, 5}, frame, &view, 3));
    // The point and frame are those that succeed on the text view, so only the kind of widget can
    // cause the refusal.
    QWidget plain;
    EXPECT_FALSE(cell.trackMouse({5, 5}, frame, &plain, 3));
    EXPECT_TRUE(cell.trackMouse({5, 5}, frame, &view, 3));
    EXPECT_EQ(delegate.indexes, (std::vector<VLInteger>{3}));
}

TEST(VLLineFoldingTextAttachmentCell, ClickOnAPlaceholderInTheTextViewUnfolds)
{
    VLTextView view(QSizeF(400, 300));
    view.resize(400, 300);
    view.setString(QStringLiteral("one\ntwo\nthree\nfour\nfive\n"));
    // Characters 4 to 13 are "two\nthree\n"; an unfold request is expected to carry 4, the start
    // of the fold.
    view.textStorage()->updateAttributesToReflectFoldedCharacters({{4, 10}});
    UnfoldRecorder delegate;
    view.setDelegate(&delegate);
    view.show();
    // Grabbing paints the widget, so a drawing pass has run with the fold in place before its
    // rectangle is read.
    view.grab();
    const QRectF placeholder = view.layoutManager()->boundingRectForCharacterRange({4, 9});
    ASSERT_FALSE(placeholder.isEmpty());
    const QPointF inside = placeholder.center();
    QMouseEvent press(QEvent::MouseButtonPress, inside, view.mapToGlobal(inside), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(&view, &press);
    EXPECT_EQ(delegate.indexes, (std::vector<VLInteger>{4}));

    // Near the top left corner, away from the placeholder: the recorded list must not grow.
    const QPointF onText(2, 2);
    QMouseEvent elsewhere(QEvent::MouseButtonPress, onText, view.mapToGlobal(onText), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
    QApplication::sendEvent(&view, &elsewhere);
    EXPECT_EQ(delegate.indexes.size(), 1u);
}
