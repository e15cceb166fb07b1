/*
 * Turns y-up alignment geometry into pictures by two routes: shapes go through a flipping painter
 * transform, while text and the legend's boxes are placed by hand as canvas height minus y, since
 * a flipped painter would mirror the letters. TSLDebugVisualizationForContentRects gathers shapes,
 * colours and labels in parallel lists and hands them to TSLCreateDebugImage, which paints
 * rectangles, then paths, then the legend on top. An entry's index is what ties its shape, colour
 * and label together. The mask picture is separate and uses only the flip.
 */
#include "TSLImageDebugPictures.h"

#include "TSLImageAlignmentEnumerations.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>

TSLImageDebugLegendMetrics TSLImageDebugLegendMetrics::forCanvasSize(QSizeF size)
{
    TSLImageDebugLegendMetrics metrics;
    // The lower bound takes over once the shorter side is under 560: a 400 x 300 canvas gives 7.5
    // and so 14, with a gap of round(4.9) = 5 and a margin of round(8.4) = 8.
    metrics.fontSize = std::max(0.025 * std::min(size.width(), size.height()), 14.0);
    // std::round takes halves away from zero.
    metrics.gap = std::round(0.35 * metrics.fontSize);
    metrics.margin = std::round(0.6 * metrics.fontSize);
    return metrics;
}

double TSLImageDebugLegendMetrics::boxHeight(int entries) const
{
    // Meant for one entry or more, as there is one gap fewer than entries. Three entries at the
    // measures 14, 5 and 8 give 42 + 10 + 16 = 68.
    return entries * fontSize + (entries - 1) * gap + 2 * margin;
}

QString TSLImageDebugLegendText(const QString &label)
{
    // A label without a bracket is kept whole; "Image A (x)" becomes "Image A", the space before
    // the bracket going with the trim.
    const qsizetype bracket = label.indexOf(QLatin1Char('('));
    return (bracket < 0 ? label : label.left(bracket)).trimmed();
}

namespace {

struct TSLDebugLegendEntry
{
    QColor color;
    QString text;
};

// Text is drawn upright: a y-up point becomes the top of the text's box.
void drawDebugText(QPainter &painter, double canvasHeight, QPointF bottomLeftUp, const QString &text)
{
    // drawText takes the baseline, so the point is raised by the descent to let the text box's
    // lower edge rest on bottomLeftUp.
    const QFontMetricsF metrics(painter.font());
    painter.drawText(QPointF(bottomLeftUp.x(), canvasHeight - bottomLeftUp.y() - metrics.descent()), text);
}

void drawDebugLabel(QPainter &painter, double canvasHeight, const QRectF &shapeUp, const QColor &color,
                    const QString &label)
{
    // The font and pen set here stay on the painter afterwards, so the legend sets its own before
    // it draws.
    QFont font = painter.font();
    font.setPixelSize(64);
    font.setWeight(QFont::DemiBold);
    painter.setFont(font);
    const QFontMetricsF metrics(font);
    const QSizeF size(metrics.horizontalAdvance(label), metrics.height());
    const QPointF origin(shapeUp.center().x() - size.width() / 2, shapeUp.center().y() - size.height() / 2);
    const QRectF plateUp = QRectF(origin, size).adjusted(-10, -6, 10, 6);
    const QColor plate = QColor::fromRgbF(color.redF() * 0.75, color.greenF() * 0.75, color.blueF() * 0.75);
    // In y-up terms bottom() is the plate's upper edge: on a canvas 100 high, a plate from y 20 to
    // 50 fills the rows from 50 to 80.
    painter.fillRect(QRectF(plateUp.x(), canvasHeight - plateUp.bottom(), plateUp.width(), plateUp.height()), plate);
    painter.setPen(Qt::white);
    drawDebugText(painter, canvasHeight, origin, label);
}

// The colour comes in by value, so the caller can still stroke with the unfaded one.
QColor withAlpha(QColor color, double alpha)
{
    color.setAlphaF(float(alpha));
    return color;
}

} // namespace

QImage TSLCreateDebugImage(QSize canvas, const QList<QRectF> &rectangles, const QList<QColor> &colors,
                           const QStringList &labels, const QList<QPainterPath> &paths, const QList<QColor> &pathColors,
                           const QStringList &pathLabels)
{
    QImage image(canvas, QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor::fromRgbF(0.95f, 0.95f, 0.95f));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const double height = canvas.height();
    // Shapes in y-up coordinates.
    const QTransform up(1, 0, 0, -1, 0, height);
    // The flip is undone by restore after each shape, because the label drawn next expects an
    // unflipped painter.
    const auto drawShape = [&](const QPainterPath &shape, const QColor &color, double fillAlpha) {
        painter.save();
        painter.setTransform(up);
        painter.fillPath(shape, withAlpha(color, fillAlpha));
        painter.strokePath(shape, QPen(color, 2));
        painter.restore();
    };
    // The shorter list decides, so a rectangle without a colour is left out instead of being read
    // past the end.
    const qsizetype rectangleCount = std::min(rectangles.size(), colors.size());
    for (qsizetype i = 0; i < rectangleCount; ++i) {
        QPainterPath shape;
        shape.addRect(rectangles[i]);
        drawShape(shape, colors[i], 0.3);
        if (i < labels.size())
            drawDebugLabel(painter, height, rectangles[i], colors[i], labels[i]);
    }
    const qsizetype pathCount = std::min(paths.size(), pathColors.size());
    for (qsizetype i = 0; i < pathCount; ++i) {
        drawShape(paths[i], pathColors[i], 0.2);
        if (i < pathLabels.size())
            drawDebugLabel(painter, height, paths[i].boundingRect(), pathColors[i], pathLabels[i]);
    }

    QList<TSLDebugLegendEntry> entries;
    // Rows run in drawing order, rectangles before paths.
    for (qsizetype i = 0; i < std::min(labels.size(), colors.size()); ++i)
        entries.append({colors[i], TSLImageDebugLegendText(labels[i])});
    for (qsizetype i = 0; i < std::min(pathLabels.size(), pathColors.size()); ++i)
        entries.append({pathColors[i], TSLImageDebugLegendText(pathLabels[i])});
    // Without entries the box would count minus one gap, so the picture is returned with no
    // legend.
    if (entries.isEmpty())
        return image;
    const TSLImageDebugLegendMetrics metrics = TSLImageDebugLegendMetrics::forCanvasSize(canvas);
    const double f = metrics.fontSize;
    const double s = metrics.gap;
    const double p = metrics.margin;
    QFont font = painter.font();
    font.setPixelSize(int(std::lround(f)));
    font.setWeight(QFont::Medium);
    // Set on the painter too, because drawDebugText measures with the painter's own font.
    painter.setFont(font);
    const QFontMetricsF fontMetrics(font);
    // The box adds 2.5 margins to swatch and widest text: one left of the swatch, a half between
    // swatch and text, one right of the text.
    double widest = 0;
    for (const TSLDebugLegendEntry &entry : entries)
        widest = std::max(widest, fontMetrics.horizontalAdvance(entry.text));
    const auto n = int(entries.size());
    const double boxHeight = metrics.boxHeight(n);
    // The box's y-up bottom is height − H − P: its top is P below the canvas's top.
    painter.fillRect(QRectF(p, p, widest + f + 2.5 * p, boxHeight), QColor::fromRgbF(0, 0, 0, 0.72f));
    for (int k = 0; k < n; ++k) {
        // The lower edge of row k in y-up terms. With f 14, s 5 and p 8 on a canvas 300 high, row
        // 0 gets y = 270 and its swatch covers 16 to 30 from the top; row 1 gets y = 251, which is
        // 19 lower.
        const double y = height - 2 * p - (k + 1) * f - k * s;
        painter.fillRect(QRectF(2 * p, height - y - f, f, f), entries[k].color);
        painter.setPen(Qt::white);
        drawDebugText(painter, height, QPointF(f + 2.5 * p, y), entries[k].text);
    }
    return image;
}

QImage TSLCreateDebugMaskImage(QSize size, const QPainterPath &path)
{
    QImage image(size, QImage::Format_Grayscale8);
    image.fill(QColor::fromRgbF(0.8f, 0.8f, 0.8f));
    QPainter painter(&image);
    // Antialiasing is left off, so a pixel is either one grey or the other.
    painter.setTransform(QTransform(1, 0, 0, -1, 0, size.height()));
    painter.fillPath(path, QColor::fromRgbF(0.2f, 0.2f, 0.2f));
    return image;
}

QImage TSLDebugVisualizationForContentRects(const QRectF &rectA, const QRectF &rectB,
                                            const std::optional<QPainterPath> &pathB, const TSLCIImage &container,
                                            quint64 alignmentMode)
{
    if (container.isNull())
        return QImage();
    const QString name = NSStringFromTSLImageAlignmentMode(alignmentMode);
    const QSizeF size = container.extent().size();
    // Drawn first so that the content shapes lie over it. It starts at (0, 0) whatever the
    // extent's origin, so the rectangles line up only when given relative to the container's
    // corner.
    QList<QRectF> rectangles{QRectF(QPointF(0, 0), size)};
    QList<QColor> colors{Qt::gray};
    QStringList labels{QStringLiteral("Container")};
    if (!rectA.isNull()) {
        rectangles << rectA;
        colors << Qt::red;
        labels << QStringLiteral("Image A (%1)").arg(name);
    }
    if (!rectB.isNull()) {
        rectangles << rectB;
        colors << Qt::blue;
        labels << QStringLiteral("Image B (%1)").arg(name);
    }
    QList<QPainterPath> paths;
    QList<QColor> pathColors;
    QStringList pathLabels;
    if (pathB) {
        paths << *pathB;
        pathColors << Qt::green;
        pathLabels << QStringLiteral("Image B Path (%1)").arg(name);
    }
    return TSLCreateDebugImage(size.toSize(), rectangles, colors, labels, paths, pathColors, pathLabels);
}
