/*
 * Paints the search overlay of one text pane: dimming, a rim and shadow around each visible match,
 * and the find indicator over the current one. paintEvent() first runs drawDimmingAndRims(), then
 * drawFindIndicator() on top when results are shown and the current range is not empty. Match
 * rectangles come from the layout manager in document coordinates and pass through
 * overlayRectForDocumentRect() before drawing. Both steps take their blurred shadows from the
 * cache behind shadowImage(). The setters other than setOpacity() store their value without a
 * repaint, so callers must follow them with update() or invalidateContent().
 */
#include "TSTextSearchResultsView.h"

#include "TSLBoxBlur.h"
#include "VLLayoutManager.h"
#include "VLTextView.h"

#include <QLinearGradient>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace {

constexpr double MatchRimWidth = 1.0;
constexpr double MatchShadowBlur = 3.0;
constexpr double IndicatorBoxOutset = 2.0;
constexpr double IndicatorRimOutset = 1.5;
constexpr double IndicatorCornerRadius = 5.0;
constexpr double IndicatorShadowBlur = 3.0;
constexpr double IndicatorShadowOffsetY = 1.0; // downwards
constexpr double IndicatorTextPadding = 2.0;
constexpr double IndicatorTextOutsetLeft = 2.0;
constexpr double IndicatorTextExtraWidth = 5.0;

// Three box passes of radius 1 come close to the Gaussian of a blur of 3 points.
constexpr int ShadowBlurPasses = 3;

} // namespace

// With the visible range at 10, length 5, and results at 2 (length 3), 8 (length 4), 14 (length 3)
// and 15 (length 2), the indexes are 1 and 2. The result at 15 starts on the visible end, so the
// walk stops there with examined at 4.
TSTextSearchResultsInView TSTextSearchResultsTouchingRange(const QList<VLRange> &results, VLRange visibleRange)
{
    TSTextSearchResultsInView inView;
    const VLInteger visibleEnd = VLMaxRange(visibleRange);
    for (qsizetype index = 0; index < results.size(); ++index) {
        const VLRange result = results[index];
        ++inView.examined;
        if (result.location > visibleEnd || (result.location == visibleEnd && visibleRange.length > 0))
            break;
        if (visibleRange.contains(result.location) || result.contains(visibleRange.location))
            inView.indexes.push_back(index);
    }
    return inView;
}

QString TSTextSearchFindIndicatorText(const QString &part, VLRange partRange, const QList<VLRange> &foldedRanges)
{
    // An empty part starts as not folded, so it never becomes the placeholder; otherwise the first
    // character outside every folded range ends the loop.
    bool allFolded = partRange.length > 0;
    for (VLInteger index = partRange.location; allFolded && index < VLMaxRange(partRange); ++index) {
        allFolded = std::any_of(foldedRanges.begin(), foldedRanges.end(),
                                [index](VLRange folded) { return folded.contains(index); });
    }
    if (allFolded)
        return TSTextSearchResultsView::FoldedTextPlaceholder;
    if (part.endsWith(QLatin1Char('\n')))
        return part.chopped(1);
    return part;
}

TSTextSearchResultsView::TSTextSearchResultsView(QWidget *parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
}

TSTextSearchResultsView::~TSTextSearchResultsView() = default;

VLTextView *TSTextSearchResultsView::textView() const
{
    return m_textView;
}

void TSTextSearchResultsView::setTextView(VLTextView *textView)
{
    m_textView = textView;
}

void TSTextSearchResultsView::setOpacity(double opacity)
{
    m_opacity = opacity;
    update();
}

VLRange TSTextSearchResultsView::selectedRange() const
{
    // The index is stored unchecked and the results can be replaced under it, so the bounds are
    // tested at each use.
    if (m_selectedIndex < 0 || m_selectedIndex >= m_resultRanges.size())
        return VLNotFoundRange;
    return m_resultRanges[m_selectedIndex];
}

QRectF TSTextSearchResultsView::overlayRectForDocumentRect(const QRectF &documentRect) const
{
    // The text view spans its visible area: a document point shows at its
    // offset from the visible rectangle's corner.
    const QPointF inTextView = documentRect.topLeft() - m_textView->visibleRect().topLeft();
    // The overlay and the text view need not be parent and child, so the point goes through their
    // window, which both must share. A document y of 500 with the visible top at 480 lands 20
    // below the text view's top.
    const QPointF inWindow = m_textView->mapTo(m_textView->window(), inTextView);
    return QRectF(mapFrom(window(), inWindow), documentRect.size());
}

void TSTextSearchResultsView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setOpacity(m_opacity);
    drawDimmingAndRims(painter);
    if (m_showsSearchResults && m_textView) {
        const VLRange current = selectedRange();
        if (!current.isNotFound() && current.length > 0)
            drawFindIndicator(painter);
    }
}

void TSTextSearchResultsView::drawDimmingAndRims(QPainter &painter)
{
    // Only the text dims: the line numbers beside it stay as readable as ever.
    if (!m_textView) {
        painter.fillRect(rect(), QColor::fromRgbF(0, 0, 0, OtherPaneDimmingAlpha));
        return;
    }
    const QRectF visible = overlayRectForDocumentRect(m_textView->visibleRectAdjustedForScrollers());
    if (!m_showsSearchResults) {
        painter.fillRect(visible, QColor::fromRgbF(0, 0, 0, OtherPaneDimmingAlpha));
        return;
    }
    VLLayoutManager *layoutManager = m_textView->layoutManager();
    const TSTextSearchResultsInView inView
        = TSTextSearchResultsTouchingRange(m_resultRanges, m_textView->visibleCharactersRange());
    std::vector<QRectF> rims;
    for (qsizetype index : inView.indexes) {
        // The match's own characters (a line's fragment reaches its right edge).
        QRectF documentRect;
        for (const QRectF &row : layoutManager->rectArrayForCharacterRange(m_resultRanges[index]))
            documentRect = documentRect.united(row);
        if (documentRect.isEmpty())
            continue;
        // Rounded outwards to whole coordinates so that the rim has sharp edges, then grown by its
        // width: a match of 40 by 14 gets a rim rectangle of 42 by 16.
        const QRect whole = overlayRectForDocumentRect(documentRect).toAlignedRect();
        rims.push_back(QRectF(whole).adjusted(-MatchRimWidth, -MatchRimWidth, MatchRimWidth, MatchRimWidth));
    }

    // The clip must not reach the find indicator, which covers the match itself, so the painter's
    // state is restored at the end.
    painter.save();
    // Even-odd: everything but the matches themselves.
    QPainterPath clip;
    clip.setFillRule(Qt::OddEvenFill);
    clip.addRect(rect().adjusted(-1, -1, 1, 1));
    for (const QRectF &rim : rims)
        clip.addRect(rim.adjusted(MatchRimWidth, MatchRimWidth, -MatchRimWidth, -MatchRimWidth));
    painter.setClipPath(clip);
    painter.fillRect(visible, QColor::fromRgbF(0, 0, 0, CurrentPaneDimmingAlpha));
    const QColor shadowColor = QColor::fromRgbF(0, 0, 0, 0.5);
    // All shadows are painted before the first rim, or the shadow of a close neighbour would
    // darken a white rim.
    for (const QRectF &rim : rims) {
        const QImage &shadow = shadowImage(rim.size(), 0, MatchShadowBlur, shadowColor);
        // Half the surplus is the image's margin: a rim 42 wide has a shadow 54 wide, which leaves
        // 6 on each side.
        const double pad = (shadow.width() - rim.width()) / 2;
        painter.drawImage(rim.topLeft() - QPointF(pad, pad), shadow);
    }
    for (const QRectF &rim : rims)
        painter.fillRect(rim, Qt::white);
    painter.restore();
}

void TSTextSearchResultsView::drawFindIndicator(QPainter &painter)
{
    VLLayoutManager *layoutManager = m_textView->layoutManager();
    const VLRange match = selectedRange();
    const QString string = m_textView->string();
    painter.save();
    painter.setClipRect(overlayRectForDocumentRect(m_textView->visibleRectAdjustedForScrollers()));
    for (const QRectF &fragment : layoutManager->rectArrayForCharacterRange(match)) {
        // The match's characters on this row: those of the lines the row
        // meets, less those another row of a wrapped line shows.
        const VLRange lines = layoutManager->characterRangeForRect(fragment, true);
        const VLRange inRow = VLIntersectionRange(lines, match, false);
        // Starts inverted, with first at the end and last at the start, so that a row without a
        // character of the match leaves first >= last and is skipped.
        VLInteger first = VLMaxRange(inRow);
        VLInteger last = inRow.location;
        for (VLInteger index = inRow.location; index < VLMaxRange(inRow); ++index) {
            VLLayoutManager::CharacterGeometry geometry;
            const bool shown = layoutManager->geometryForCharacterAtIndex(index, geometry);
            // The half point allows for small differences. For a row from 100 to 116, a character
            // on the row from 84 to 100 is skipped here as 100 <= 100.5, and one on the row from
            // 116 to 132 is skipped below as 116 >= 115.5. A character without geometry counts as
            // part of the row.
            if (shown && geometry.lineFragmentRect.bottom() <= fragment.top() + 0.5)
                continue;
            if (shown && geometry.lineFragmentRect.top() >= fragment.bottom() - 0.5)
                continue;
            first = std::min(first, index);
            last = std::max(last, index + 1);
        }
        if (first >= last)
            continue;
        const VLRange partRange{first, last - first};
        const QString part = string.mid(qsizetype(first), qsizetype(last - first));
        QRectF textRect = overlayRectForDocumentRect(fragment);
        // Grows the row by 2 to the left and 3 to the right. The text padding of 2 then puts the
        // indicator's text back on the match's own left edge: a row from 100 to 140 becomes 98 to
        // 143, and the text starts at 100.
        textRect.adjust(-IndicatorTextOutsetLeft, 0, IndicatorTextExtraWidth - IndicatorTextOutsetLeft, 0);
        drawSearchString(painter, TSTextSearchFindIndicatorText(part, partRange, m_foldedRanges), textRect);
    }
    painter.restore();
}

void TSTextSearchResultsView::drawSearchString(QPainter &painter, const QString &text, const QRectF &textRect)
{
    const QRectF box
        = textRect.adjusted(-IndicatorBoxOutset, -IndicatorBoxOutset, IndicatorBoxOutset, IndicatorBoxOutset);
    const QImage &shadow
        = shadowImage(box.size(), IndicatorCornerRadius, IndicatorShadowBlur, QColor::fromRgbF(0, 0, 0, 0.65));
    const double pad = (shadow.width() - box.width()) / 2;
    painter.drawImage(box.topLeft() + QPointF(-pad, -pad + IndicatorShadowOffsetY), shadow);

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath boxPath;
    boxPath.addRoundedRect(box, IndicatorCornerRadius, IndicatorCornerRadius);
    painter.fillPath(boxPath, Qt::white);
    // 270 degrees: from the top down.
    QLinearGradient gradient(box.topLeft(), box.bottomLeft());
    gradient.setColorAt(0, QColor::fromRgbF(0.918, 0.847, 0.11));
    gradient.setColorAt(1, QColor::fromRgbF(0.933, 0.945, 0.118));
    painter.fillPath(boxPath, gradient);
    QPainterPath rimPath;
    rimPath.addRoundedRect(
        textRect.adjusted(-IndicatorRimOutset, -IndicatorRimOutset, IndicatorRimOutset, IndicatorRimOutset),
        IndicatorCornerRadius, IndicatorCornerRadius);
    painter.setPen(QPen(QColor::fromRgbF(0.941, 0.925, 0.118), 1.0));
    painter.drawPath(rimPath);
    painter.restore();

    // The indicator's own small text layout, not the pane's.
    QTextLayout layout(text, m_textView->font());
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    double y = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(std::max(0.0, textRect.width() - 2 * IndicatorTextPadding));
        line.setPosition(QPointF(0, y));
        y += line.height();
    }
    layout.endLayout();
    painter.save();
    painter.setPen(Qt::black);
    painter.setClipRect(textRect);
    layout.draw(&painter, textRect.topLeft() + QPointF(IndicatorTextPadding, 0));
    painter.restore();
}

// Gives the blurred shape with a transparent margin, made once per size, corner radius, blur and
// colour. The alpha is part of the key, so shadows of different strength stay apart. The reference
// points into the hash and may dangle after the next insertion, so use it before calling again.
const QImage &TSTextSearchResultsView::shadowImage(QSizeF shapeSize, double cornerRadius, double blur,
                                                   const QColor &color)
{
    const QString key = QStringLiteral("%1x%2/%3/%4/%5")
                            .arg(shapeSize.width())
                            .arg(shapeSize.height())
                            .arg(cornerRadius)
                            .arg(blur)
                            .arg(color.name(QColor::HexArgb));
    auto found = m_shadowImages.find(key);
    if (found != m_shadowImages.end())
        return *found;
    // Room for the blur to spread: a blur of 3 gives a margin of 6, while three passes of radius 1
    // reach 3.
    const int pad = int(std::ceil(blur * 2));
    QImage image(QSize(int(std::ceil(shapeSize.width())) + 2 * pad, int(std::ceil(shapeSize.height())) + 2 * pad),
                 QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        // The inner scope ends the painter before the image's pixels are blurred.
        QPainter shape(&image);
        shape.setRenderHint(QPainter::Antialiasing);
        shape.setPen(Qt::NoPen);
        shape.setBrush(color);
        shape.drawRoundedRect(QRectF(QPointF(pad, pad), shapeSize), cornerRadius, cornerRadius);
    }
    TSLBoxBlurImage(image, std::max(1, int(std::lround(blur / 3))), ShadowBlurPasses);
    return *m_shadowImages.insert(key, image);
}
