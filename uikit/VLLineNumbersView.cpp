/*
 * Paints line numbers beside a text view and works out how wide their strip has to be. Selection
 * and layout changes schedule a repaint, which finds the visible lines in the storage's line table
 * and asks the layout manager where they lie. Widths take another path: a line count goes through
 * maxWidthForNumberOfLines() to setRequiredWidth(), and sizeHint() reports the result while
 * numbers are shown. Measuring and drawing share the attributes, margins and marker width, so a
 * change to these calls for a new measurement as well as a repaint.
 */
#include "VLLineNumbersView.h"

#include "VLFontAdditions.h"
#include "VLLayoutManager.h"
#include "VLScrollView.h"
#include "VLSneakilyHiddenScrollView.h"
#include "VLStringLineRanges.h"
#include "VLTextStorage.h"
#include "VLTextView.h"

#include <QCoreApplication>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

// The markers' width is measured on this string.
static const QString kMarkerMeasureString = QStringLiteral("++");
// A number is set against the right edge less the padding of a line fragment.
static constexpr double kLineFragmentPadding = 5;
// The ruler's own width when it shows no numbers, beside any markers.
static constexpr double kNumberlessWidth = 4;

static VLTextAttributes numberAttributes(const QFont &font, const QColor &color)
{
    return {{VLFontAttributeName, font}, {VLForegroundColorAttributeName, color}};
}

static QColor dimmedBlack()
{
    return QColor::fromRgbF(0, 0, 0, 0.55f);
}

static double stringWidth(const QString &string, const VLTextAttributes &attributes)
{
    return QFontMetricsF(attributes.value(VLFontAttributeName).value<QFont>()).horizontalAdvance(string);
}

VLLineNumbersView::VLLineNumbersView(QWidget *parent)
    : QKView(parent)
{
    // Virtual dispatch in a constructor stops at this class, so a subclass's own minimum takes
    // effect at the first measurement, not here.
    m_requiredWidth = VLLineNumbersView::minimumThickness();
    styleManager().setBackgroundColor(Qt::white);
    styleManager().setBorderColor(QColor::fromRgbF(0.5f, 0.5f, 0.5f, 0.5f));
    styleManager().setBorderWidthRight(1);

    // setFont() derives both fonts again in the same way, so the two places must agree.
    const double size = lineNumberSizeForFontSize(textEditorFont().pixelSize());
    m_font = lineNumberFontOfSize(size);
    m_markerFont = lineNumberFontOfSize(size, QFont::Bold);
    m_lineNumbersAttributes = numberAttributes(m_font, dimmedBlack());
    m_selectedLineNumbersAttributes = numberAttributes(m_font, Qt::black);
    m_markerAttributes = numberAttributes(m_markerFont, dimmedBlack());
}

VLLineNumbersView::~VLLineNumbersView() = default;

void VLLineNumbersView::setTextView(VLTextView *textView)
{
    if (textView == m_textView)
        return;
    // The old connections are cut first, since observeTextView() overwrites the list that holds
    // them. With a null view the width stays as it was.
    stopObservingTextView();
    m_textView = textView;
    if (!textView)
        return;
    observeTextView(textView);
    setRequiredWidth(maxNumberWidthForTextStorage(textView->textStorage()));
}

void VLLineNumbersView::observeTextView(VLTextView *textView)
{
    auto redisplay = [this] { update(); };
    // The hooks are called through lambdas, so a subclass's override runs. The storage and layout
    // manager are those the view has at this moment.
    m_textViewConnections = {
        connect(textView, &VLTextView::didChangeSelection, this, redisplay),
        connect(textView, &VLTextView::textDidChange, this, [this] { textDidChange(); }),
    };
    if (VLTextStorage *storage = textView->textStorage())
        m_textViewConnections.append(connect(storage, &VLTextStorage::didProcessEditing, this,
                                             [this] { textViewTextStorageDidProcessEditing(); }));
    // Lines move whenever the layout changes (a line laid out taller or
    // shorter than estimated, room added above lines to align them with
    // another pane): the numbers move with them, in the same turn as the text.
    if (VLLayoutManager *layoutManager = textView->layoutManager())
        m_textViewConnections.append(connect(layoutManager, &VLLayoutManager::layoutDidChange, this, redisplay));
}

void VLLineNumbersView::stopObservingTextView()
{
    for (const QMetaObject::Connection &connection : std::as_const(m_textViewConnections))
        disconnect(connection);
    m_textViewConnections.clear();
}

void VLLineNumbersView::textDidChange()
{
}

void VLLineNumbersView::textViewTextStorageDidProcessEditing()
{
}

void VLLineNumbersView::setFont(const QFont &textFont)
{
    const double size = lineNumberSizeForFontSize(textEditorFont().pixelSize());
    m_font = lineNumberFontOfSize(size);
    m_markerFont = lineNumberFontOfSize(size, QFont::Bold);
    // Lines up the baselines: a text ascent of 15 and a number ascent of 11 give 15 - 11 + 2 = 6,
    // by which drawString() moves the text down.
    m_baselineOffset = QFontMetricsF(textFont).ascent() - QFontMetricsF(m_font).ascent() + 2;
    m_lineNumbersAttributes.insert(VLFontAttributeName, m_font);
    m_selectedLineNumbersAttributes.insert(VLFontAttributeName, m_font);
    // Markers take over the numbers' colour too, so one set earlier with setMarkerAttributes() is
    // lost here.
    m_markerAttributes = m_lineNumbersAttributes;
    m_markerAttributes.insert(VLFontAttributeName, m_markerFont);
}

double VLLineNumbersView::requiredWidth() const
{
    if (m_showLineNumbers)
        return m_requiredWidth;
    return m_showMarkers ? m_markerWidth + kNumberlessWidth : kNumberlessWidth;
}

void VLLineNumbersView::setRequiredWidth(double width)
{
    if (width == m_requiredWidth)
        return;
    // Stored before the signal, so that listeners read the new width; updateGeometry() makes the
    // layout ask sizeHint() again.
    m_requiredWidth = width;
    updateGeometry();
    emit widthChanged();
}

void VLLineNumbersView::adjustWidthToFitNumberOfLines(VLInteger lineCount)
{
    delayedSetWidth(maxWidthForNumberOfLines(lineCount));
}

void VLLineNumbersView::adjustWidthToFitNumberOfLinesInString(const QString &string)
{
    adjustWidthToFitNumberOfLines(string.isNull() ? 0 : numberOfLines(string));
}

// Nothing is deferred here: the width is stored at once and the scroll view told to lay out again.
// The repaint is asked for even when the width stays the same.
void VLLineNumbersView::delayedSetWidth(double width)
{
    setRequiredWidth(width);
    if (m_scrollView)
        m_scrollView->setNeedsLayout();
    update();
}

// The last number, offset included, is taken as the widest. With margins 14 and 2, a marker width
// of 12 and a number 21 wide, the sum is 49. With markers hidden and a number 7 wide it is 23, and
// the minimum of 28 wins.
double VLLineNumbersView::maxWidthForNumberOfLines(VLInteger lineCount)
{
    // Measured afresh, so a value given to setMarkerWidth() lasts until the next measurement.
    updateMarkerWidth();
    const QString largest = QString::number(lineCount + m_lineNumberOffset);
    const double width
        = VLCeil(m_leftMargin + stringWidth(largest, m_lineNumbersAttributes) + m_markerWidth + m_rightAlignmentMargin);
    return std::max(width, minimumThickness());
}

double VLLineNumbersView::maxNumberWidthForTextStorage(const VLTextStorage *textStorage)
{
    return maxWidthForNumberOfLines(textStorage ? textStorage->numberOfLines() : 0);
}

void VLLineNumbersView::setShowMarkers(bool shows)
{
    if (shows == m_showMarkers)
        return;
    m_showMarkers = shows;
    updateMarkerWidth();
}

void VLLineNumbersView::updateMarkerWidth()
{
    m_markerWidth = m_showMarkers ? stringWidth(kMarkerMeasureString, m_markerAttributes) : 0;
}

// A window remembers its focusWidget() while it is in the background, so the focus test alone is
// not enough: window and application must be active too.
bool VLLineNumbersView::canDrawLineNumbersAsSelected() const
{
    if (!m_textView || m_textView->window()->focusWidget() != m_textView)
        return false;
    return m_textView->isActiveWindow() && QGuiApplication::applicationState() == Qt::ApplicationActive;
}

QSize VLLineNumbersView::sizeHint() const
{
    return QSize(int(std::ceil(requiredWidth())), 0);
}

void VLLineNumbersView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    drawRect(&painter, rect());
}

void VLLineNumbersView::drawRect(QPainter *painter, const QRectF &rect)
{
    // The background fills the rectangle and so must come first; the border comes last to stay on
    // top.
    drawBackgroundInRect(painter, rect);
    drawLineNumbersInRect(painter, rect);
    drawBordersInRect(painter, rect);
}

void VLLineNumbersView::drawBackgroundInRect(QPainter *painter, const QRectF &rect)
{
    painter->fillRect(rect, styleManager().backgroundColor());
}

void VLLineNumbersView::drawBordersInRect(QPainter *painter, const QRectF &rect)
{
    if (!m_showLineNumbers || styleManager().borderWidthRight() <= 0)
        return;
    painter->save();
    painter->setPen(QPen(styleManager().borderColor(), 1));
    // The right edge of a QRectF lies just past the last pixel column, so half a pixel back is
    // that column's centre: 39.5 in a ruler 40 wide.
    const double x = rect.right() - 0.5;
    painter->drawLine(QPointF(x, rect.top()), QPointF(x, rect.bottom()));
    painter->restore();
}

// A selected range marks a line when either begins inside the other; an
// empty selection marks the line it stands at the start of or inside.
static bool lineIsSelected(VLRange line, const std::vector<VLRange> &selection)
{
    return std::ranges::any_of(selection, [line](VLRange selected) {
        // For a line {10, 5}, a caret at 12 passes the first test and a selection {8, 4} the
        // second, as 10 lies before its end at 12. A caret at 15 fails both and belongs to the
        // next line.
        return (line.location <= selected.location && selected.location < line.end())
            || (selected.location <= line.location && line.location < selected.end());
    });
}

static bool sharesCharacters(VLRange a, VLRange b)
{
    return a.location < b.end() && b.location < a.end();
}

void VLLineNumbersView::drawLineNumbersInRect(QPainter *painter, const QRectF &)
{
    if (!m_textView || !m_textView->textStorage())
        return;
    const VLRange visible = m_textView->visibleCharactersRange();
    const VLLineRangeTable &lines = m_textView->textStorage()->lineRanges();
    const auto lineCount = VLInteger(lines.size());
    // The table is sorted, so the first visible line is found by bisection.
    const auto firstCandidate
        = std::ranges::partition_point(lines, [&visible](VLRange line) { return line.end() <= visible.location; });
    // With lines {0, 4}, {4, 6} and {10, 5} and visible characters {5, 6}, the search stops at
    // index 1 and the loop counts 2, so numbers 2 and 3 are drawn. The loop ends at the first line
    // out of sight, so it does not walk the rest of the text.
    VLInteger first = 0;
    if (firstCandidate != lines.end() && sharesCharacters(*firstCandidate, visible))
        first = VLInteger(firstCandidate - lines.begin());
    VLInteger count = 0;
    while (first + count < lineCount && sharesCharacters(lines[std::size_t(first + count)], visible))
        ++count;

    const bool selectedAllowed = canDrawLineNumbersAsSelected();
    const std::vector<VLRange> selection = m_textView->selectedRanges();
    for (VLInteger index = first; index < first + count; ++index) {
        const VLRange line = lines[std::size_t(index)];
        drawLineNumber(painter, index + 1, line, selectedAllowed && lineIsSelected(line, selection));
    }

    bool extraSelected = false;
    if (m_textView->window()->focusWidget() == m_textView) {
        const VLRange selected = m_textView->selectedRange();
        // The line after a final break holds no characters, so lineIsSelected() cannot judge it; a
        // caret at the very end of the text marks it instead.
        extraSelected = selected.length == 0 && selected.location == m_textView->textStorage()->length();
    }
    // Called without a check, as the callee draws nothing when the extra fragment is empty. An
    // empty text gives 0 + 0 + 1, the number 1.
    drawLineNumberInExtraLineFragmentRect(painter, first + count + 1, extraSelected);
}

void VLLineNumbersView::drawLineNumber(QPainter *painter, VLInteger number, VLRange lineCharacterRange, bool selected)
{
    VLLayoutManager *layoutManager = m_textView ? m_textView->layoutManager() : nullptr;
    if (!layoutManager || layoutManager->numberOfDisplayLines() == 0)
        return;
    // A line that does not begin its display line lies inside a fold.
    const std::int64_t displayLine = layoutManager->displayLineForCharacterIndex(lineCharacterRange.location);
    if (layoutManager->characterRangeForDisplayLine(displayLine).location != lineCharacterRange.location)
        return;
    const QRectF fragment = layoutManager->lineFragmentRectForDisplayLine(displayLine, true);
    if (fragment.isEmpty())
        return;
    drawLineNumber(painter, number, lineCharacterRange, adjustRect(fragment, m_textView),
                   selected ? m_selectedLineNumbersAttributes : m_lineNumbersAttributes);
}

void VLLineNumbersView::drawLineNumberInExtraLineFragmentRect(QPainter *painter, VLInteger number, bool selected)
{
    VLLayoutManager *layoutManager = m_textView ? m_textView->layoutManager() : nullptr;
    if (!layoutManager)
        return;
    const QRectF fragment = layoutManager->extraLineFragmentRect();
    if (fragment.isEmpty())
        return;
    // Widened outwards to whole pixels: a top of 10.25 and a height of 18.5 become 10 and 19.
    const QRectF rect = adjustRect(fragment, m_textView).toAlignedRect();
    drawLineNumber(painter, number, {m_textView->textStorage()->length(), 0}, rect,
                   selected ? m_selectedLineNumbersAttributes : m_lineNumbersAttributes);
}

void VLLineNumbersView::drawLineNumber(QPainter *painter, VLInteger number, VLRange, const QRectF &rect,
                                       const VLTextAttributes &attributes)
{
    if (m_showLineNumbers)
        drawString(painter, QString::number(number + m_lineNumberOffset), rect, attributes);
}

void VLLineNumbersView::drawMarkerString(QPainter *painter, const QString &string, VLRange, const QRectF &rect,
                                         const VLTextAttributes &attributes)
{
    if (m_showMarkers)
        drawString(painter, string, rect, attributes);
}

void VLLineNumbersView::drawString(QPainter *painter, const QString &string, const QRectF &rect,
                                   const VLTextAttributes &attributes) const
{
    painter->save();
    painter->setFont(attributes.value(VLFontAttributeName).value<QFont>());
    painter->setPen(attributes.value(VLForegroundColorAttributeName).value<QColor>());
    // The baseline shift can push glyphs past the bottom of the rectangle, so TextDontClip is set
    // below to keep them whole.
    const QRectF textRect(rect.x(), rect.y() + m_baselineOffset, rect.width() - kLineFragmentPadding, rect.height());
    painter->drawText(textRect, Qt::AlignRight | Qt::AlignTop | Qt::TextDontClip, string);
    painter->restore();
}

QRectF VLLineNumbersView::adjustRect(const QRectF &rect, const VLTextView *textView) const
{
    // The text view's widget spans the visible part of its frame, so a
    // document point is shifted by the visible origin before it is mapped.
    const QPointF inTextView = rect.topLeft() - textView->visibleRect().topLeft();
    const QPointF inRuler = mapFromGlobal(textView->mapToGlobal(inTextView));
    // Only the vertical place comes from the text: a ruler 50 wide with markers of 12 and a margin
    // of 2 gives a strip from 0 to 36.
    QRectF adjusted(0, inRuler.y(), width() - (m_markerWidth + m_rightAlignmentMargin), rect.height());
    const double multiple = textView->lineHeightMultiple();
    if (multiple > 1) {
        // Takes off the height the multiple added, half above and half below: at 1.5, a rectangle
        // 30 high has a natural height of 20, so 5 go at each end.
        const double inset = (multiple - 1) * (adjusted.height() / multiple) * 0.5;
        adjusted.adjust(0, inset, 0, -inset);
    }
    return adjusted;
}

void VLLineNumbersView::wheelEvent(QWheelEvent *event)
{
    if (!m_scrollView) {
        event->ignore();
        return;
    }
    // sendEvent() delivers before it returns and does not take the event over, so passing on the
    // caller's event works.
    QCoreApplication::sendEvent(m_scrollView->representedScrollView()->viewport(), event);
}

void VLLineNumbersView::mousePressEvent(QMouseEvent *event)
{
    // Tested as a bit, so StrongFocus and WheelFocus, which contain ClickFocus, pass as well.
    if (m_textView && (m_textView->focusPolicy() & Qt::ClickFocus))
        m_textView->setFocus(Qt::MouseFocusReason);
    QKView::mousePressEvent(event);
}

void VLLineNumbersView::changeEvent(QEvent *event)
{
    // The selected look depends on the window being active, so a change of activation needs a
    // repaint.
    if (event->type() == QEvent::ActivationChange)
        update();
    QKView::changeEvent(event);
}
