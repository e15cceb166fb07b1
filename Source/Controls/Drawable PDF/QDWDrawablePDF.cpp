/*
 * Replays the recorded operators of a PDF page, either onto a painter or into one combined
 * outline. The constructor obtains the operators through the separately loaded reader, and
 * pdfNamed caches the assets it loads. Both uses run the same scan over a fresh ScanState:
 * drawInContext gives it a painter, path() tells it to collect. drawInRect only fits and turns the
 * page before it calls drawInContext.
 */
#include "QDWDrawablePDF.h"

#include "PLLoadableModule.h"
#include "QDWDrawablePDFPageReader.h"

#include <QFile>
#include <QHash>
#include <QPainter>
#include <QTransform>
#include <QtDebug>

#include <cmath>
#include <stdexcept>

namespace {

// The module is loaded by the first call; the static keeps the function for later ones.
QDWDrawablePDFPageReader pageReader()
{
    static const auto reader = reinterpret_cast<QDWDrawablePDFPageReader>(
        PLLoadableModuleFunction("drawable PDF reader", TS_INSTALLED_DRAWABLE_PDF_READER,
                                 TS_DRAWABLE_PDF_READER_BUILD_PATH, QDWDrawablePDFPageReaderSymbol));
    return reader;
}

// A scan that runs out of operands is abandoned.
struct DrawablePDFMissingOperand : std::runtime_error
{
    DrawablePDFMissingOperand()
        : std::runtime_error("ZRDynamicPDFImage: Could not pop number")
    {
    }
};

} // namespace

// What one scan carries from operator to operator. A scan has a painter or collects outlines, and
// steps meant for one of the two test for it.
struct QDWDrawablePDF::ScanState
{
    QPainter *painter = nullptr;
    bool fill = false;
    bool collecting = false;
    QList<QPainterPath> outlines;
    // In outline coordinates, like outlines; empty means nothing is clipped yet.
    std::optional<QPainterPath> clipOutline;
    // The path under construction, in the coordinates of the stream. Painting it or ending it
    // leaves it empty for the next one.
    QPainterPath path;
    // Maps stream coordinates to outline coordinates. When drawing, the painter applies its own
    // transform and this one is merely kept in step.
    QTransform transform;
    // Holds one entry for each open "q", so when drawing its size is also the number of painter
    // saves still to be undone.
    QList<QTransform> savedTransforms;
};

QDWDrawablePDF::QDWDrawablePDF(const QByteArray &data)
{
    QString error;
    std::optional<QDWDrawablePDFPage> page = pageReader()(data, error);
    if (!page) {
        qWarning("A drawable PDF could not be read: %s", qPrintable(error));
        // Leaves before m_hasDocument is set, the flag that drawing and path() test first.
        return;
    }
    m_mediaBox = page->mediaBox;
    m_operations = std::move(page->operations);
    m_hasDocument = true;
}

std::shared_ptr<QDWDrawablePDF> QDWDrawablePDF::pdfWithData(const QByteArray &data)
{
    return std::make_shared<QDWDrawablePDF>(data);
}

std::shared_ptr<QDWDrawablePDF> QDWDrawablePDF::pdfNamed(const QString &name)
{
    static QHash<QString, std::shared_ptr<QDWDrawablePDF>> cache;
    if (const auto cached = cache.constFind(name); cached != cache.constEnd())
        return *cached;
    // Resources in a static library are not registered by themselves; repeating the call does no
    // harm.
    Q_INIT_RESOURCE(pdfassets);
    QFile file(QStringLiteral(":/PDFAssets/%1.pdf").arg(name));
    if (!file.open(QIODevice::ReadOnly))
        return nullptr;
    auto asset = pdfWithData(file.readAll());
    // Failures are not cached, so the next request for the name tries again.
    if (!asset->hasDocument())
        return nullptr;
    cache.insert(name, asset);
    return asset;
}

void QDWDrawablePDF::scan(ScanState &state) const
{
    for (const Operation &operation : m_operations) {
        // Popping works on a copy, because the recorded operators must survive for the next scan.
        std::vector<double> operands = operation.operands;
        // Operands come off the end of the stack: the last one first.
        const auto pop = [&operands]() {
            // A NaN stands for an operand that was not a number and counts as missing too.
            if (operands.empty() || std::isnan(operands.back()))
                throw DrawablePDFMissingOperand();
            const double value = operands.back();
            operands.pop_back();
            return value;
        };
        // y was written last and therefore comes off first.
        const auto popPoint = [&pop]() {
            const double y = pop();
            const double x = pop();
            return QPointF(x, y);
        };
        const auto closeIfAny = [&state] {
            if (!state.path.isEmpty())
                state.path.closeSubpath();
        };
        // Takes a path from stream coordinates to outline coordinates and cuts it by the clip
        // collected so far.
        const auto clipped = [&state](const QPainterPath &path) {
            QPainterPath page = state.transform.map(path);
            page.setFillRule(Qt::WindingFill);
            return state.clipOutline ? page.intersected(*state.clipOutline) : page;
        };
        const auto fillStep = [&](Qt::FillRule rule) {
            state.path.setFillRule(rule);
            if (state.collecting)
                state.outlines.append(clipped(state.path));
            // The brush is the painter's own: colour operators are ignored, so the caller decides
            // the colour of the drawing.
            if (state.fill && state.painter)
                state.painter->fillPath(state.path, state.painter->brush());
            state.path = QPainterPath();
        };
        // The path is kept, since the operator that follows still has to paint it or end it.
        const auto clipStep = [&](Qt::FillRule rule) {
            state.path.setFillRule(rule);
            if (state.collecting)
                state.clipOutline = clipped(state.path);
            // Intersecting keeps a clip that the caller had set before drawing.
            if (state.painter)
                state.painter->setClipPath(state.path,
                                           state.painter->hasClipping() ? Qt::IntersectClip : Qt::ReplaceClip);
        };
        const QByteArray &op = operation.op;
        if (op == "m") {
            state.path.moveTo(popPoint());
        } else if (op == "l") {
            state.path.lineTo(popPoint());
        } else if (op == "c") {
            // C++ leaves the order of argument evaluation open, so the later points are popped in
            // statements of their own. "1 2 3 4 5 6 c" gives the end (5, 6), then the second
            // control point (3, 4), then the first (1, 2).
            const QPointF end = popPoint();
            const QPointF second = popPoint();
            state.path.cubicTo(popPoint(), second, end);
        } else if (op == "v") {
            const QPointF end = popPoint();
            // This form has no first control point of its own; the current position serves as one.
            state.path.cubicTo(state.path.currentPosition(), popPoint(), end);
        } else if (op == "y") {
            const QPointF end = popPoint();
            state.path.cubicTo(popPoint(), end, end);
        } else if (op == "re") {
            const double height = pop();
            const double width = pop();
            const QPointF origin = popPoint();
            state.path.addRect(QRectF(origin, QSizeF(width, height)));
        } else if (op == "h") {
            closeIfAny();
        } else if (op == "n") {
            // Ends the path without painting it: a clip set just before has taken it already.
            state.path = QPainterPath();
        } else if (op == "f" || op == "F") {
            fillStep(Qt::WindingFill);
        } else if (op == "f*") {
            fillStep(Qt::OddEvenFill);
        } else if (op == "b" || op == "b*") {
            closeIfAny();
            fillStep(op == "b" ? Qt::WindingFill : Qt::OddEvenFill);
        } else if (op == "B" || op == "B*") {
            fillStep(op == "B" ? Qt::WindingFill : Qt::OddEvenFill);
        } else if (op == "s") {
            state.path = QPainterPath();
        } else if (op == "S") {
            // Strokes reach only the painter and add nothing to a collected outline.
            if (state.painter)
                state.painter->strokePath(state.path, state.painter->pen());
            state.path = QPainterPath();
        } else if (op == "W") {
            clipStep(Qt::WindingFill);
        } else if (op == "W*") {
            clipStep(Qt::OddEvenFill);
        } else if (op == "q") {
            state.savedTransforms.append(state.transform);
            if (state.painter)
                state.painter->save();
        } else if (op == "Q") {
            // A "Q" without its "q" is skipped: a restore here would undo the state drawInContext
            // saved for its caller.
            if (state.savedTransforms.isEmpty())
                continue;
            state.transform = state.savedTransforms.takeLast();
            if (state.painter)
                state.painter->restore();
        } else if (op == "cm") {
            // Declarators are evaluated from left to right, so the six values come off in reverse
            // order of writing.
            const double f = pop(), e = pop(), d = pop(), c = pop(), b = pop(), a = pop();
            const QTransform matrix(a, b, c, d, e, f);
            // The new matrix stands on the left and so applies first. After a shift by -10, a
            // scale by 2 takes x = 8 to 16 and then to 6. The painter combines in the same order.
            state.transform = matrix * state.transform;
            if (state.painter)
                state.painter->setTransform(matrix, true);
        } else if (op == "w" || op == "M") {
            // Popped even without a painter, so that a missing operand ends both kinds of scan at
            // the same place.
            const double value = pop();
            if (state.painter && op == "w") {
                QPen pen = state.painter->pen();
                pen.setWidthF(value);
                state.painter->setPen(pen);
            } else if (state.painter) {
                QPen pen = state.painter->pen();
                pen.setMiterLimit(value);
                state.painter->setPen(pen);
            }
        } else if (op == "j" || op == "J") {
            const int value = int(pop());
            if (state.painter) {
                QPen pen = state.painter->pen();
                if (op == "j")
                    pen.setJoinStyle(value == 1 ? Qt::RoundJoin : value == 2 ? Qt::BevelJoin : Qt::MiterJoin);
                else
                    pen.setCapStyle(value == 1 ? Qt::RoundCap : value == 2 ? Qt::SquareCap : Qt::FlatCap);
                state.painter->setPen(pen);
            }
        }
        // Every other operator (colours, text, images, shadings, "Do") is ignored.
    }
}

void QDWDrawablePDF::drawInContext(QPainter *painter) const
{
    if (!m_hasDocument || !painter)
        return;
    painter->save();
    // Moves the media box's smallest x and y to the origin. The page keeps its upward y axis here;
    // drawInRect does the turning.
    painter->translate(-m_mediaBox.topLeft());
    ScanState state;
    state.painter = painter;
    state.fill = true;
    try {
        scan(state);
    } catch (const DrawablePDFMissingOperand &error) {
        // What was painted before the missing operand stays.
        qWarning("%s", error.what());
    }
    // What the stream left saved is let go with the state saved here.
    for (qsizetype level = 0; level < state.savedTransforms.size(); ++level)
        painter->restore();
    painter->restore();
}

void QDWDrawablePDF::drawInRect(QPainter *painter, const QRectF &rect) const
{
    if (!m_hasDocument || !painter || size().isEmpty())
        return;
    painter->save();
    painter->translate(rect.topLeft());
    // The check for an empty size above keeps these divisions from dividing by zero.
    painter->scale(rect.width() / size().width(), rect.height() / size().height());
    // A painter whose y axis runs down (the usual one) shows the page upside down unless turned over.
    const QTransform current = painter->transform();
    // For a painter that is not rotated, the product is positive when neither axis or both are
    // mirrored. With a size of 10 by 10 in a rectangle 20 wide and 10 high the scales are 2 and 1,
    // so the page is turned, and its y = 0 lands on the rectangle's bottom edge.
    if (current.m11() * current.m22() > 0) {
        painter->translate(0, size().height());
        painter->scale(1, -1);
    }
    drawInContext(painter);
    painter->restore();
}

std::optional<QPainterPath> QDWDrawablePDF::path() const
{
    if (!m_hasDocument)
        return std::nullopt;
    ScanState state;
    state.collecting = true;
    // The same shift that drawInContext gives its painter, so outline and drawing share an origin.
    state.transform = QTransform::fromTranslate(-m_mediaBox.left(), -m_mediaBox.top());
    try {
        scan(state);
    } catch (const DrawablePDFMissingOperand &error) {
        // Outlines gathered before the missing operand are still used.
        qWarning("%s", error.what());
    }
    // A page that fills nothing has no outline, which differs from an empty path.
    if (state.outlines.isEmpty())
        return std::nullopt;
    QPainterPath outline = state.outlines.first();
    // Uniting merges overlapping fills into one area, where appending them could leave holes under
    // the odd-even rule.
    for (qsizetype index = 1; index < state.outlines.size(); ++index)
        outline = outline.united(state.outlines.at(index));
    return outline;
}
