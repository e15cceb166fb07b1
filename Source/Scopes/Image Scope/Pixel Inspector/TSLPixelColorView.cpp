/*
 * Shows a pixel's channel values as dots with numbers, or a dash when there are none. The setters
 * store their input, then either refresh the existing channel views or rebuild them, and finish
 * with a layout pass. The order matters: labels set the tool tip format, the reserved length sets
 * the width of the number fields, values fill both in, and only then can layout measure the
 * result. Layout also records the height that sizeHint reports.
 */
#include "TSLPixelColorView.h"

#include "TSLFittingPointSize.h"
#include "TSLMonospaceFixedCharacterLabel.h"
#include "TSLPixelColorChannelView.h"
#include "TSThemeColors.h"
#include "VLFontAdditions.h"

#include <QFontMetricsF>
#include <QLabel>

#include <algorithm>
#include <cmath>

static const QString kTSLPixelColorPlaceholder = QStringLiteral("—");

// Within half a millionth of an integer counts as one.
static bool tslIsIntegral(double value)
{
    return std::fabs(value - double(std::llround(value))) < 0.0000005;
}

TSLPixelColorView::TSLPixelColorView(QWidget *parent)
    : QWidget(parent)
{
    QFont font = QWidget::font();
    font.setPointSizeF(11);
    font.setBold(true);
    // This size is also the ceiling for fitValuesOnOneLine, which starts from it and leaves
    // m_valueFont itself unchanged.
    m_valueFont = monospacedNumbersFont(font);
    m_placeholderField = new QLabel(kTSLPixelColorPlaceholder, this);
    m_placeholderField->setFont(m_valueFont);
    m_placeholderField->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // With a fixed vertical policy the parent layout takes the height straight from sizeHint, so a
    // newly measured height takes effect only after updateGeometry.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void TSLPixelColorView::valuesChanged()
{
    updateGeometry();
    layoutChannels();
}

void TSLPixelColorView::setChannelValues(const QList<double> &values)
{
    if (values == m_channelValues)
        return;
    m_channelValues = values;
    // With an unchanged count the views are reused and only their text is rewritten. The reserved
    // length needs no refresh on this path, because it depends on the format and the range, not on
    // the current values. A change from 3 to 4 values, or to none, needs a rebuild.
    if (!values.isEmpty() && m_channelViews.size() == values.size())
        updateChannelValues();
    else
        rebuildChannels();
    valuesChanged();
}

void TSLPixelColorView::setChannelLabels(const QStringList &labels)
{
    if (labels == m_channelLabels)
        return;
    m_channelLabels = labels;
    if (!m_channelViews.isEmpty() && m_channelViews.size() == labels.size()) {
        // Labels go first because they also set the tool tip format that updateChannelValues fills
        // in.
        updateChannelLabels();
        updateChannelValues();
    } else {
        rebuildChannels();
    }
    valuesChanged();
}

void TSLPixelColorView::setValueFormat(const QString &format)
{
    if (format == m_valueFormat)
        return;
    m_valueFormat = format;
    updateReservedValueLength();
    updateChannelValues();
    valuesChanged();
}

void TSLPixelColorView::rangeChanged()
{
    // Must come before the values are written, since updateChannelValues reads the reserved length
    // for the field widths. The range can also change the format itself.
    updateReservedValueLength();
    updateChannelValues();
    layoutChannels();
}

void TSLPixelColorView::setValueRangeMin(double minimum)
{
    if (minimum == m_valueRangeMin)
        return;
    m_valueRangeMin = minimum;
    rangeChanged();
}

void TSLPixelColorView::setValueRangeMax(double maximum)
{
    if (maximum == m_valueRangeMax)
        return;
    m_valueRangeMax = maximum;
    rangeChanged();
}

void TSLPixelColorView::setHasValueRange(bool hasRange)
{
    if (hasRange == m_hasValueRange)
        return;
    m_hasValueRange = hasRange;
    rangeChanged();
}

QStringList TSLPixelColorView::defaultLabelsForValueCount(qsizetype count)
{
    switch (count) {
    case 1:
        return {QStringLiteral("Gray")};
    case 2:
        return {QStringLiteral("Gray"), QStringLiteral("A")};
    case 3:
        return {QStringLiteral("R"), QStringLiteral("G"), QStringLiteral("B")};
    case 4:
        return {QStringLiteral("R"), QStringLiteral("G"), QStringLiteral("B"), QStringLiteral("A")};
    default:
        return {};
    }
}

QString TSLPixelColorView::toolTipFormatForValueCount(qsizetype count)
{
    switch (count) {
    case 1:
        return QStringLiteral("Gray: %1");
    case 2:
        return QStringLiteral("Gray: %1, Alpha: %2");
    case 3:
        return QStringLiteral("Red: %1, Green: %2, Blue: %3");
    case 4:
        return QStringLiteral("Red: %1, Green: %2, Blue: %3, Alpha: %4");
    default:
        return QString();
    }
}

QColor TSLPixelColorView::colorForChannelLabel(const QString &label)
{
    if (label == u"R")
        return systemColor(TSSystemColor::Red);
    if (label == u"G")
        return systemColor(TSSystemColor::Green);
    if (label == u"B")
        return systemColor(TSSystemColor::Blue);
    return systemColor(TSSystemColor::Gray);
}

double TSLPixelColorView::dotDiameter() const
{
    // Worked out from the full-size font, so dots keep their size when the numbers are set
    // smaller. A capital height of 7.3 gives 8 + 2 = 10.
    return std::max(8.0, std::ceil(QFontMetricsF(m_valueFont).capHeight()) + 2);
}

double TSLPixelColorView::lineHeight() const
{
    const QFontMetricsF metrics(m_valueFont);
    return std::ceil(metrics.ascent() + metrics.descent());
}

QString TSLPixelColorView::resolvedValueFormat() const
{
    // An explicit format wins, then the range decides, then the values. A range of 0 to 255 gives
    // whole numbers, 0 to 0.5 gives three decimals. Without a range one fractional value switches
    // every channel, so 1, 0.5, 0 reads 1.000, 0.500, 0.000.
    if (!m_valueFormat.isEmpty())
        return m_valueFormat;
    if (m_hasValueRange)
        return tslIsIntegral(m_valueRangeMin) && tslIsIntegral(m_valueRangeMax) ? QStringLiteral("%.0f")
                                                                                : QStringLiteral("%.3f");
    if (m_channelValues.isEmpty())
        return QString();
    const bool allIntegral = std::all_of(m_channelValues.begin(), m_channelValues.end(), tslIsIntegral);
    return allIntegral ? QStringLiteral("%.0f") : QStringLiteral("%.3f");
}

QString TSLPixelColorView::stringForValue(double value) const
{
    // The format must take exactly one double, as nothing checks it against the argument. The
    // temporary UTF-8 bytes live until the end of this statement, long enough for the call. With
    // "%.3f", -0.0004 prints as "-0.000" and loses its sign below, while -0.001 keeps it.
    QString text = QString::asprintf(resolvedValueFormat().toUtf8().constData(), value);
    // A colour conversion leaves tiny negative values where a channel is
    // empty: what rounds to zero reads "0.000", never "-0.000".
    if (text.startsWith(u'-')
        && std::all_of(text.cbegin() + 1, text.cend(), [](QChar c) { return c == u'0' || c == u'.'; }))
        text.remove(0, 1);
    return text;
}

void TSLPixelColorView::updateReservedValueLength()
{
    m_reservedValueLength = 0;
    const QString format = resolvedValueFormat();
    if (!m_hasValueRange || format.isEmpty())
        return;
    // Both ends are measured because a negative minimum can be the longer text: -128 to 127
    // reserves 4 characters, 0 to 255 reserves 3. A length of 0 means nothing is reserved.
    m_reservedValueLength
        = quint64(std::max(stringForValue(m_valueRangeMin).size(), stringForValue(m_valueRangeMax).size()));
}

void TSLPixelColorView::showPlaceholder(bool shown)
{
    // Only the text changes here; layoutChannels and resizeEvent decide visibility from whether
    // channel views exist.
    m_placeholderField->setText(shown ? kTSLPixelColorPlaceholder : QString());
    if (shown)
        setToolTip(QString());
}

void TSLPixelColorView::rebuildChannels()
{
    if (m_channelValues.isEmpty()) {
        qDeleteAll(m_channelViews);
        m_channelViews.clear();
        showPlaceholder(true);
        return;
    }
    m_placeholderField->setText(QString());
    // Surplus views leave the list before they are deleted, so it never holds a dangling pointer.
    // Going from 4 values to 3 drops only the last view and keeps the others.
    while (m_channelViews.size() > m_channelValues.size())
        delete m_channelViews.takeLast();
    while (m_channelViews.size() < m_channelValues.size()) {
        auto *channel = new TSLPixelColorChannelView(m_valueFont, this);
        // A child created after its parent is already visible stays hidden until it is shown
        // explicitly.
        channel->show();
        m_channelViews.append(channel);
    }
    updateReservedValueLength();
    updateChannelLabels();
    updateChannelValues();
}

void TSLPixelColorView::updateChannelLabels()
{
    if (m_channelValues.isEmpty() || m_channelViews.isEmpty())
        return;
    const qsizetype count = m_channelValues.size();
    // Five or more values without matching labels get an empty default list, so each label is
    // blank and each dot takes the gray fallback colour.
    const QStringList labels = m_channelLabels.size() == count ? m_channelLabels : defaultLabelsForValueCount(count);
    m_toolTipFormat = toolTipFormatForValueCount(count);
    for (qsizetype i = 0; i < m_channelViews.size(); ++i) {
        TSLPixelColorChannelView *channel = m_channelViews[i];
        const QString label = i < labels.size() ? labels[i] : QString();
        channel->dotView()->setDotColor(colorForChannelLabel(label));
        channel->setDotDiameter(dotDiameter());
        channel->setChannelLabel(label);
    }
}

void TSLPixelColorView::updateToolTipWithFormattedValues(const QStringList &values)
{
    if (values.isEmpty()) {
        setToolTip(QString());
        return;
    }
    if (values.size() <= 4) {
        // Each arg call replaces the lowest-numbered marker left, so the values fill %1, %2 and so
        // on in channel order.
        QString toolTip = m_toolTipFormat;
        for (const QString &value : values)
            toolTip = toolTip.arg(value);
        setToolTip(toolTip);
        return;
    }
    setToolTip(QStringLiteral("%1: %2").arg(m_toolTipFormat, values.join(QStringLiteral(", "))));
}

void TSLPixelColorView::updateChannelValues()
{
    if (m_channelValues.isEmpty() || m_channelViews.isEmpty()) {
        showPlaceholder(true);
        return;
    }
    m_placeholderField->setText(QString());
    QStringList formatted;
    qsizetype longest = 0;
    for (double value : m_channelValues) {
        formatted.append(stringForValue(value));
        longest = std::max(longest, formatted.last().size());
    }
    updateToolTipWithFormattedValues(formatted);
    // Without a reservation all fields share the width of the longest current text: 5, 120 and 30
    // each get 3 characters.
    const qint64 width = m_reservedValueLength != 0 ? qint64(m_reservedValueLength) : qint64(longest);
    for (qsizetype i = 0; i < std::min(m_channelViews.size(), formatted.size()); ++i) {
        TSLMonospaceFixedCharacterLabel *field = m_channelViews[i]->valueField();
        field->setFixedCharacterCount(width);
        field->setStringValue(formatted[i]);
    }
}

void TSLPixelColorView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_placeholderField->setVisible(m_channelViews.isEmpty());
    m_placeholderField->setGeometry(rect());
    layoutChannels();
}

void TSLPixelColorView::layoutChannels()
{
    m_placeholderField->setVisible(m_channelViews.isEmpty());
    const double boundsWidth = width();
    if (boundsWidth <= 0 || m_channelViews.isEmpty()) {
        // Even with no width or no channels one line of height is kept, which leaves room for the
        // placeholder.
        m_lastMeasuredHeight = std::max(m_lastMeasuredHeight, lineHeight());
        return;
    }
    // Must run before the loop, because the size hints read there depend on the font chosen here.
    fitValuesOnOneLine(boundsWidth);
    const double previousHeight = m_lastMeasuredHeight;
    const double previousWidth = m_lastMeasuredWidth;
    double x = 0;
    double y = 0;
    double tallest = 0;
    int lines = 1;
    for (TSLPixelColorChannelView *channel : m_channelViews) {
        const QSize fitting = channel->sizeHint();
        const double channelWidth = fitting.width();
        tallest = std::max(tallest, double(fitting.height()));
        // The x > 0 test keeps a channel wider than the view on its own line instead of leaving an
        // empty line above it. In a width of 100, channels 40 wide start at 0 and 50; the third
        // would end at 140, so it moves down.
        if (x > 0 && x + channelWidth > boundsWidth) {
            y += tallest + LineSpacing;
            x = 0;
            ++lines;
        }
        channel->setGeometry(QRect(int(x), int(y), int(channelWidth), int(tallest)));
        x += channelWidth + ChannelSpacing;
    }
    const double line = tallest > 0 ? tallest : lineHeight();
    // Two lines of 14 measure 2 * 14 + 2 = 30, and 30 is still reported after the values fit on
    // one line again.
    m_lastMeasuredHeight = std::max(m_lastMeasuredHeight, lines * line + (lines - 1) * LineSpacing);
    m_lastMeasuredWidth = boundsWidth;
    // A pass that moves neither measure by half a point does not ask the parent for another
    // layout.
    if (std::fabs(m_lastMeasuredHeight - previousHeight) >= 0.5
        || std::fabs(m_lastMeasuredWidth - previousWidth) >= 0.5)
        updateGeometry();
}

// The largest size, from the value font's down, at which every channel fits
// on one line.
void TSLPixelColorView::fitValuesOnOneLine(double boundsWidth)
{
    QFont font = m_valueFont;
    TSLLargestFittingPointSize(m_valueFont.pointSizeF(), [&](double size) {
        font.setPointSizeF(size);
        // There is one gap fewer than channels, so four channels need 30. The caller has already
        // returned if there are no views. Each trial sets its size on the real labels and measures
        // them, so the labels keep the font of the last trial.
        double lineWidth = ChannelSpacing * double(m_channelViews.size() - 1);
        for (TSLPixelColorChannelView *channel : m_channelViews) {
            if (channel->valueField()->font() != font)
                channel->valueField()->setLabelFont(font);
            lineWidth
                += channel->dotView()->width() + channel->dotValueSpacing() + channel->valueField()->sizeHint().width();
        }
        return lineWidth <= boundsWidth;
    });
}

QSize TSLPixelColorView::sizeHint() const
{
    // No width of its own: the flow takes what the layout gives.
    const double height = m_lastMeasuredHeight > 0 ? m_lastMeasuredHeight : lineHeight();
    return QSize(0, int(std::ceil(height)));
}

QSize TSLPixelColorView::minimumSizeHint() const
{
    return sizeHint();
}
