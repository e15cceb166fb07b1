/*
 * Builds the labelled rows beneath an image's header and switches the range row between one text
 * field and a grid with a row per label. The constructor makes header and content, hands both to
 * the base class and starts with the range as a missing value. Showing a string or a grid first
 * deletes the earlier grid, while the text field is kept and only hidden. An event filter on the
 * range container refits the grid when the container is resized. Row labels take a colour computed
 * from the application palette and follow its changes.
 */
#include "TSLPixelAndImageInfoView.h"

#include "TSLDifferenceTextAttributes.h"
#include "TSLFittingPointSize.h"
#include "TSLInfoValueField.h"
#include "TSLPixelColorView.h"
#include "TSLPixelInspectorValueFormatter.h"

#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPalette>
#include <QVBoxLayout>

#include <cmath>

static const QString kTSLInfoEllipsis = QStringLiteral("\u2026");
// Both the size the grid's cells start from and the upper bound of its fit. Reductions are counted
// from it, so the two must stay equal.
static constexpr double kTSLInfoPointSize = 11;

static QFont tslInfoSystemFont(bool bold = false)
{
    QFont font = QGuiApplication::font();
    font.setPointSizeF(kTSLInfoPointSize);
    font.setBold(bold);
    return font;
}

// Made without a parent; the layout that the field is added to gives it one, and with that an
// owner.
static TSLInfoValueField *tslInfoValueField(const QFont &font, bool wraps)
{
    auto *field = new TSLInfoValueField;
    field->setFont(font);
    field->setWordWrap(wraps);
    field->setTextInteractionFlags(Qt::TextSelectableByMouse);
    field->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return field;
}

// A bold 11-point label, right-aligned, in the row labels' colour.
static QLabel *tslInfoRowLabel(const QString &text)
{
    auto *label = new QLabel(text);
    label->setFont(tslInfoSystemFont(true));
    label->setAlignment(Qt::AlignRight | Qt::AlignTop);
    TSLPixelAndImageInfoView::showInRowLabelColor(label);
    return label;
}

// WCAG's relative luminance of an opaque colour.
static double relativeLuminance(const QColor &color)
{
    // Undoes the sRGB transfer curve, since the weights below apply to linear light. They add up
    // to 1, so black gives 0 and white gives 1.
    const auto linear = [](double channel) {
        return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(color.redF()) + 0.7152 * linear(color.greenF()) + 0.0722 * linear(color.blueF());
}

QColor TSLPixelAndImageInfoView::rowLabelColor()
{
    constexpr double MinimumContrast = 4.5;
    const QPalette palette = QGuiApplication::palette();
    const QColor text = palette.color(QPalette::WindowText);
    const QColor background = palette.color(QPalette::Window);
    const double backgroundLuminance = relativeLuminance(background);
    // From a quarter of the text's strength up, the first blend that reads.
    for (double strength = 0.25;; strength += 0.01) {
        const QColor blend
            = QColor::fromRgbF(float(background.redF() + (text.redF() - background.redF()) * strength),
                               float(background.greenF() + (text.greenF() - background.greenF()) * strength),
                               float(background.blueF() + (text.blueF() - background.blueF()) * strength));
        const double luminance = relativeLuminance(blend);
        // The lighter of the two goes on top, so the ratio is at least 1 for dark text on light as
        // well as light on dark.
        const double contrast
            = (std::max(luminance, backgroundLuminance) + 0.05) / (std::min(luminance, backgroundLuminance) + 0.05);
        // Black text on white starts at a grey of 0.75 with a contrast of about 1.8, and the walk
        // stops near strength 0.54, a grey of 0.46. The bound on strength ends the loop for
        // palettes whose own text does not reach the ratio.
        if (contrast >= MinimumContrast || strength >= 1)
            return blend;
    }
}

namespace {
// Sets its label's text colour to the row labels' colour whenever the palette changes.
class RowLabelColorFollower : public QObject
{
public:
    // The label is the parent, so the follower is deleted with it and its pointer does not outlive
    // the label. The colour is applied at once, without waiting for a first change.
    explicit RowLabelColorFollower(QLabel *label)
        : QObject(label)
        , m_label(label)
    {
        apply();
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_label
            && (event->type() == QEvent::PaletteChange || event->type() == QEvent::ApplicationPaletteChange))
            apply();
        // The event is only observed; the label still handles it itself.
        return false;
    }

private:
    void apply()
    {
        const QColor color = TSLPixelAndImageInfoView::rowLabelColor();
        // Setting the palette sends the label another PaletteChange, which comes back through the
        // filter. This comparison ends that round, so it must stay ahead of setPalette.
        if (m_label->palette().color(QPalette::WindowText) == color)
            return;
        QPalette palette = m_label->palette();
        palette.setColor(QPalette::WindowText, color);
        m_label->setPalette(palette);
    }

    QLabel *m_label;
};
} // namespace

void TSLPixelAndImageInfoView::showInRowLabelColor(QLabel *label)
{
    // Each call adds another follower, so one call per label is enough.
    label->installEventFilter(new RowLabelColorFollower(label));
}

TSLPixelAndImageInfoView::TSLPixelAndImageInfoView(const QIcon &headerImage, QWidget *parent)
    : TSLCollapsibleHeaderView(parent)
{
    QWidget *header = buildHeaderViewWithImage(headerImage);
    QWidget *content = buildContentView();
    configureWithHeaderView(header, content);
    setContentLeadingInset(ContentLeadingInset);
}

QWidget *TSLPixelAndImageInfoView::buildHeaderViewWithImage(const QIcon &image)
{
    auto *header = new QWidget;
    auto *layout = new QHBoxLayout(header);
    layout->setContentsMargins(0, 2, 0, 0);
    layout->setSpacing(7);
    auto *badge = new QLabel;
    badge->setPixmap(image.pixmap(16, 16));
    badge->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_valueView = new TSLPixelColorView;
    m_valueView->setMinimumWidth(80);
    layout->addWidget(badge, 0, Qt::AlignTop);
    layout->addWidget(m_valueView, 1);
    return header;
}

QWidget *TSLPixelAndImageInfoView::buildContentView()
{
    const QFont digits = TSLMonospacedValueFont(11);
    m_coordinateField = tslInfoValueField(digits, false);
    m_sizeField = tslInfoValueField(tslInfoSystemFont(), true);
    m_colorField = tslInfoValueField(tslInfoSystemFont(), true);
    m_formatField = tslInfoValueField(tslInfoSystemFont(), true);
    m_formatField->setShrinksToFit(true);
    m_rangeField = tslInfoValueField(digits, true);
    m_rangeValueContainer = new QWidget;
    m_rangeValueLayout = new QVBoxLayout(m_rangeValueContainer);
    m_rangeValueLayout->setContentsMargins(0, 0, 0, 0);
    m_rangeValueLayout->setSpacing(2);
    m_rangeValueLayout->addWidget(m_rangeField, 0, Qt::AlignLeft);
    // The grid is fitted to this container's width, so its resizes have to reach eventFilter.
    m_rangeValueContainer->installEventFilter(this);

    auto *content = new QWidget;
    auto *rows = new QVBoxLayout(content);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(6);
    const std::pair<QString, QWidget *> entries[] = {{QStringLiteral("Coordinate"), m_coordinateField},
                                                     {QStringLiteral("Size"), m_sizeField},
                                                     {QStringLiteral("Format"), m_formatField},
                                                     {QStringLiteral("Range"), m_rangeValueContainer},
                                                     {QStringLiteral("Color"), m_colorField}};
    for (const auto &[title, value] : entries) {
        // Label and value share their top, so the label stands on the
        // baseline of the value's first line (the grid's first row included).
        auto *row = new QHBoxLayout;
        row->setSpacing(8);
        QLabel *label = tslInfoRowLabel(title);
        label->setMinimumWidth(64);
        label->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
        row->addWidget(label, 0, Qt::AlignTop);
        row->addWidget(value, 1, Qt::AlignTop);
        rows->addLayout(row);
        // Kept so that callers can reach the label of the range row through rangeLabel.
        if (value == m_rangeValueContainer)
            m_rangeLabel = label;
    }
    // Room for four lines and 2 pixels: a line spacing of 14 gives a maximum height of 58.
    m_rangeField->setMaximumHeight(4 * m_rangeField->fontMetrics().lineSpacing() + 2);
    // Needs m_rangeField, so it comes after the fields are made.
    showRangeString(std::nullopt);
    return content;
}

QWidget *TSLPixelAndImageInfoView::rangeGridViewWithLabels(const QStringList &labels,
                                                           const QList<TSLRichText> &minValues,
                                                           const QList<TSLRichText> &maxValues)
{
    auto *grid = new QWidget;
    auto *layout = new QGridLayout(grid);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setHorizontalSpacing(0);
    layout->setVerticalSpacing(2);
    // Columns 0, 2, 4 and 6 hold label, minimum, ellipsis and maximum. The odd columns stay empty
    // and serve as gaps of 8, 2 and 2 pixels, which one common spacing could not give.
    layout->setColumnMinimumWidth(1, 8);
    layout->setColumnMinimumWidth(3, 2);
    layout->setColumnMinimumWidth(5, 2);
    grid->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    // Its width follows the panel's, which its text is fitted to, rather
    // than the panel's following its text at full size.
    grid->setMinimumWidth(1);
    // The labels decide the number of rows. With three labels and two values, the third cell gets
    // the formatter's result for an empty text, and values beyond the last label are not shown.
    auto valueCell = [](const QList<TSLRichText> &values, qsizetype row, Qt::Alignment alignment) {
        const TSLRichText value = row < values.size()
            ? values[row]
            : TSLPixelInspectorValueFormatter::rangeValueAttributedStringForText(QString(), false, alignment);
        TSLInfoValueField *field = tslInfoValueField(TSLMonospacedValueFont(kTSLInfoPointSize), false);
        // Set before the text, whose own alignment, if it has one, then replaces the horizontal
        // part and keeps the top.
        field->setAlignment(alignment | Qt::AlignTop);
        field->setAttributedStringValue(value);
        return field;
    };
    for (qsizetype row = 0; row < labels.size(); ++row) {
        QLabel *label = tslInfoRowLabel(labels[row]);
        if (row == 0)
            m_rangeGridFirstLabel = label;
        layout->addWidget(label, int(row), 0, Qt::AlignRight);
        layout->addWidget(valueCell(minValues, row, Qt::AlignRight), int(row), 2, Qt::AlignRight);
        QLabel *ellipsis = tslInfoRowLabel(kTSLInfoEllipsis);
        ellipsis->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        layout->addWidget(ellipsis, int(row), 4, Qt::AlignHCenter);
        layout->addWidget(valueCell(maxValues, row, Qt::AlignLeft), int(row), 6, Qt::AlignLeft);
    }
    return grid;
}

void TSLPixelAndImageInfoView::removeRangeGrid()
{
    // Deleting the grid deletes its cells too, the first label among them, so both pointers are
    // cleared together. It also leaves the layout at once, so an old and a new grid do not share
    // the row. With no grid, the delete does nothing.
    delete m_rangeGridView;
    m_rangeGridView = nullptr;
    m_rangeGridFirstLabel = nullptr;
}

void TSLPixelAndImageInfoView::showRangeString(const std::optional<TSLRichText> &range)
{
    // The grid goes before the field comes back, so that only one form of the range is in the row.
    removeRangeGrid();
    m_rangeField->show();
    m_rangeField->setAttributedStringValue(
        range.value_or(TSLRichText::single(TSLPixelInspectorValueFormatter::MissingValue, m_rangeField->font(),
                                           TSLPixelInspectorValueFormatter::labelColor())));
}

void TSLPixelAndImageInfoView::showRangeGridWithLabels(const QStringList &labels, const QList<TSLRichText> &minValues,
                                                       const QList<TSLRichText> &maxValues)
{
    removeRangeGrid();
    m_rangeGridView = rangeGridViewWithLabels(labels, minValues, maxValues);
    m_rangeValueLayout->addWidget(m_rangeGridView, 0, Qt::AlignLeft);
    m_rangeField->hide();
    // Comes last because it needs the finished cells. While the container has no width yet it
    // returns early, and the container's next resize fits the grid instead.
    fitRangeGrid();
}

// Every cell at the largest size at which the grid fits the panel's width.
void TSLPixelAndImageInfoView::fitRangeGrid()
{
    const int width = m_rangeValueContainer->contentsRect().width();
    if (!m_rangeGridView || width <= 0)
        return;
    // Value fields are labels as well, so one search finds the cells of all columns.
    const QList<QLabel *> cells = m_rangeGridView->findChildren<QLabel *>(Qt::FindDirectChildrenOnly);
    // The returned size is not used: each trial sets the cells itself, and they keep the size that
    // was tried last.
    TSLLargestFittingPointSize(kTSLInfoPointSize, [&](double size) {
        for (QLabel *cell : cells) {
            if (auto *value = qobject_cast<TSLInfoValueField *>(cell)) {
                // At a trial size of 9, a value cell is reduced by 2 points and keeps its text as
                // set, while a plain label gets a 9-point font.
                value->setPointSizeReduction(kTSLInfoPointSize - size);
            } else {
                QFont font = cell->font();
                font.setPointSizeF(size);
                cell->setFont(font);
            }
        }
        // Drops the layout's cached sizes, so that the width hint below comes from the fonts just
        // set and not from the previous trial.
        m_rangeGridView->layout()->invalidate();
        return m_rangeGridView->sizeHint().width() <= width;
    });
}

bool TSLPixelAndImageInfoView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_rangeValueContainer && event->type() == QEvent::Resize)
        fitRangeGrid();
    // The resize is passed on after the fit, so the base class sees this event like the others.
    return TSLCollapsibleHeaderView::eventFilter(watched, event);
}

void TSLPixelAndImageInfoView::setRangeToolTip(const QString &toolTip)
{
    // The grid's own tip is lost when the range is shown anew, because the grid is rebuilt; a new
    // grid gets one only from a call made after it is shown.
    m_rangeValueContainer->setToolTip(toolTip);
    m_rangeField->setToolTip(toolTip);
    if (m_rangeGridView)
        m_rangeGridView->setToolTip(toolTip);
}
