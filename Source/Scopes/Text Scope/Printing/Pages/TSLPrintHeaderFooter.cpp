/*
 * Paints the header and footer of a printed page straight onto a QPainter, inside a frame the
 * caller passes in. The header draws its title area on page 1 only and its file band on every
 * page; the footer draws the optional logo and then the page text. Both measure positions from the
 * frame's edges and bracket their painter changes with save and restore. The asset helpers look a
 * drawable up by name for each call, so a name that isn't found gives width 0 and paints nothing.
 */
#include "TSLPrintHeaderFooter.h"

#include "QDWDrawablePDF.h"

#include <QAbstractTextDocumentLayout>
#include <QColor>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QSvgRenderer>
#include <QTextDocument>

#include <cmath>
#include <memory>

namespace {

// Fonts are sized in pixels: the print paints one unit per point.
QFont printHeaderFont(int size, QFont::Weight weight)
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    font.setPixelSize(size);
    font.setWeight(weight);
    return font;
}

// Shortens the text to the box's width before drawing. The width is measured with the painter's
// current font, so the caller must set the font first.
void drawTextVerticallyCentred(QPainter &painter, const QString &text, const QRectF &box, Qt::Alignment horizontal,
                               Qt::TextElideMode elide)
{
    const QFontMetricsF metrics(painter.font());
    painter.drawText(box, int(horizontal | Qt::AlignVCenter), metrics.elidedText(text, elide, box.width()));
}

} // namespace

// Scales the width by the asset's proportions: a 10 by 20 asset at height 6.5 gives 3.25. The
// default QSizeF has height -1, so a missing asset fails the same test that prevents a division by
// zero.
double TSLPrintAssetWidthForHeight(const QString &name, double height)
{
    const std::shared_ptr<QDWDrawablePDF> asset = QDWDrawablePDF::pdfNamed(name);
    const QSizeF size = asset ? asset->size() : QSizeF();
    return size.height() > 0 ? height * size.width() / size.height() : 0;
}

void TSLDrawPrintAsset(QPainter &painter, const QString &name, const QColor &colour, const QRectF &rect)
{
    const std::shared_ptr<QDWDrawablePDF> asset = QDWDrawablePDF::pdfNamed(name);
    if (!asset || !colour.isValid())
        return;
    // The asset is a shape filled with the painter's brush: the colour tints it, and it stays a vector shape.
    painter.save();
    // Without this the caller's pen would also stroke the outline and make the mark larger than
    // its shape. The surrounding save and restore give the caller its pen back, which the header
    // needs for the file name it draws right after each mark.
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    asset->drawInRect(&painter, rect);
    painter.restore();
}

void TSLPrintHeaderView::draw(QPainter &painter, const QRectF &frame) const
{
    painter.save();
    painter.setPen(Qt::black);
    const QFont fileNameFont = printHeaderFont(7, QFont::DemiBold);
    const QFont summaryFont = printHeaderFont(9, QFont::Normal);
    const QFont displayNameFont = printHeaderFont(11, QFont::DemiBold);
    const double x = frame.x(), y = frame.y(), width = frame.width(), height = frame.height();
    if (pageNumber == 1) {
        const QFontMetricsF summaryMetrics(summaryFont);
        // The summary line's height decides what is left for the names. If ascent and descent add
        // up to 11, 11 * 1.2 = 13.2 rounds up to 14, and a 68-point header leaves 68 - 32 - 14 =
        // 22 points for the names. The summary then ends 32 points above the frame's bottom, 16
        // above the file band.
        const double lineHeight = std::ceil((summaryMetrics.ascent() + summaryMetrics.descent()) * 1.2);
        const QRectF names(x, y, width, height - 32 - lineHeight);
        const QRectF summary(x, y + height - 32 - lineHeight, width, lineHeight);
        painter.setFont(summaryFont);
        drawTextVerticallyCentred(painter, subHeaderText, summary, Qt::AlignHCenter, Qt::ElideMiddle);
        painter.setFont(displayNameFont);
        if (displayNameA == displayNameB) {
            drawTextVerticallyCentred(painter, displayNameA, names, Qt::AlignHCenter, Qt::ElideMiddle);
        } else {
            // The left box is moved 7 points left, so its right-aligned name ends 7 points before
            // the divider; the right box starts 7 points after it. Both keep half the frame's
            // width for eliding.
            const double middle = names.x() + names.width() / 2;
            QPen divider(Qt::black, 1.25, Qt::SolidLine, Qt::RoundCap);
            painter.setPen(divider);
            painter.drawLine(QPointF(middle, names.top() + 5.5), QPointF(middle, names.bottom() - 5.5));
            painter.setPen(Qt::black);
            drawTextVerticallyCentred(painter, displayNameA,
                                      QRectF(names.x() - 7, names.y(), names.width() / 2, names.height()),
                                      Qt::AlignRight, Qt::ElideMiddle);
            drawTextVerticallyCentred(painter, displayNameB,
                                      QRectF(middle + 7, names.y(), names.width() / 2, names.height()), Qt::AlignLeft,
                                      Qt::ElideMiddle);
        }
    }
    // The band is placed from the bottom of the frame, so it needs no page test: a 68-point frame
    // puts it 52 points down, an 11-point frame 5 points above the frame's top.
    const double band = y + height - 16;
    const double half = width / 2;
    painter.setFont(fileNameFont);
    TSLDrawPrintAsset(painter, QStringLiteral("PrintA"), Qt::black, QRectF(x + 4, band + 2.75, 10, 10));
    // The name starts 3 points after its mark (4 + 10 + 3 = 17) and its box stops 1 point before
    // the column half ends (17 + half - 18). Eliding on the left keeps the end of a long name.
    drawTextVerticallyCentred(painter, fileNameA, QRectF(x + 17, band + 1, half - 18, 14), Qt::AlignLeft,
                              Qt::ElideLeft);
    const double xB = x + half;
    TSLDrawPrintAsset(painter, QStringLiteral("PrintB"), Qt::black, QRectF(xB + 8, band + 2.75, 10, 10));
    drawTextVerticallyCentred(painter, fileNameB, QRectF(xB + 21, band + 1, half - 22, 14), Qt::AlignLeft,
                              Qt::ElideLeft);
    painter.restore();
}

QString TSLPrintFooterView::pageText() const
{
    return QStringLiteral("Page %1 of %2").arg(pageNumber).arg(pageCount);
}

void TSLPrintFooterView::draw(QPainter &painter, const QRectF &frame) const
{
    painter.save();
    // The top 18 points of the frame stay empty as distance from the columns; a 32-point footer
    // leaves a band of 14, which is also the side of the square logo mark.
    const QRectF band(frame.x(), frame.y() + 18, frame.width(), frame.height() - 18);
    if (showLogo) {
        // The logo: the mark, then the name, which carries the link. A text
        // anchor is what Qt's PDF writer turns into a link annotation.
        const QRectF mark(frame.x(), band.y(), band.height(), band.height());
        QSvgRenderer(QStringLiteral(":/print/TessellariumLogo.svg")).render(&painter, mark);
        QTextDocument type;
        // The default document margin would push the name away from the mark and add to the height
        // used for centring.
        type.setDocumentMargin(0);
        type.setDefaultFont(printHeaderFont(9, QFont::DemiBold));
        const QString name = QStringLiteral("Tessellarium");
        // Both values go in through one arg() call, so percent escapes in the encoded address
        // aren't taken for place markers. Escaping the address keeps its ampersands and quotes
        // from breaking the attribute.
        type.setHtml(logoLink.isEmpty()
                         ? name.toHtmlEscaped()
                         : QStringLiteral("<a href=\"%1\" style=\"color:black; text-decoration:none\">%2</a>")
                               .arg(QString::fromUtf8(logoLink.toEncoded()).toHtmlEscaped(), name));
        // The layout draws from the origin, so the painter is moved to where the name belongs: 3
        // points right of the mark and centred on the band.
        painter.translate(mark.right() + 3, band.center().y() - type.size().height() / 2);
        QAbstractTextDocumentLayout::PaintContext context;
        context.palette.setColor(QPalette::Text, Qt::black);
        context.palette.setColor(QPalette::Link, Qt::black);
        type.documentLayout()->draw(&painter, context);
        // Undoes the translation before the page text, whose band is in frame coordinates; the new
        // save pairs with the final restore.
        painter.restore();
        painter.save();
    }
    painter.setPen(Qt::black);
    painter.setFont(printHeaderFont(7, QFont::DemiBold));
    painter.drawText(band, int(Qt::AlignRight | Qt::AlignVCenter), pageText());
    painter.restore();
}
