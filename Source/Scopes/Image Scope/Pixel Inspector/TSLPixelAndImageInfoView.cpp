#include "TSLPixelAndImageInfoView.h"

#include "TSLDifferenceTextAttributes.h"
#include "TSLInfoValueField.h"
#include "TSLPixelColorView.h"
#include "TSLPixelInspectorValueFormatter.h"
#include "TSSymbolConfiguration.h"

#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPalette>
#include <QVBoxLayout>

static const QString kTSLInfoEllipsis = QStringLiteral("\u2026");

static QFont tslInfoSystemFont(bool bold = false)
{
    QFont font = QGuiApplication::font();
    font.setPointSizeF(11);
    font.setBold(bold);
    return font;
}

static TSLInfoValueField *tslInfoValueField(const QFont &font, bool wraps)
{
    auto *field = new TSLInfoValueField;
    field->setFont(font);
    field->setWordWrap(wraps);
    field->setTextInteractionFlags(Qt::TextSelectableByMouse);
    field->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return field;
}

// A bold 11-point label, right-aligned, in the palette's secondary text
// colour, which follows a change of appearance.
static QLabel *tslInfoRowLabel(const QString &text)
{
    auto *label = new QLabel(text);
    label->setFont(tslInfoSystemFont(true));
    label->setAlignment(Qt::AlignRight | Qt::AlignTop);
    label->setForegroundRole(QPalette::PlaceholderText);
    return label;
}

QColor TSLPixelAndImageInfoView::tertiaryLabelColor()
{
    return QGuiApplication::palette().color(QPalette::PlaceholderText);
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
    m_rangeField = tslInfoValueField(digits, true);
    m_rangeValueContainer = new QWidget;
    m_rangeValueLayout = new QVBoxLayout(m_rangeValueContainer);
    m_rangeValueLayout->setContentsMargins(0, 0, 0, 0);
    m_rangeValueLayout->setSpacing(2);
    m_rangeValueLayout->addWidget(m_rangeField, 0, Qt::AlignLeft);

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
        if (value == m_rangeValueContainer)
            m_rangeLabel = label;
    }
    m_formatField->setMaximumHeight(2 * m_formatField->fontMetrics().lineSpacing() + 2);
    m_rangeField->setMaximumHeight(4 * m_rangeField->fontMetrics().lineSpacing() + 2);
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
    layout->setColumnMinimumWidth(1, 8);
    layout->setColumnMinimumWidth(3, 2);
    layout->setColumnMinimumWidth(5, 2);
    grid->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    auto valueCell = [](const QList<TSLRichText> &values, qsizetype row, Qt::Alignment alignment) {
        const TSLRichText value =
            row < values.size() ? values[row]
                                : TSLPixelInspectorValueFormatter::rangeValueAttributedStringForText(QString(), false,
                                                                                                     alignment);
        TSLInfoValueField *field = tslInfoValueField(TSLMonospacedValueFont(11), false);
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
    delete m_rangeGridView;
    m_rangeGridView = nullptr;
    m_rangeGridFirstLabel = nullptr;
}

void TSLPixelAndImageInfoView::showRangeString(const std::optional<TSLRichText> &range)
{
    removeRangeGrid();
    m_rangeField->show();
    m_rangeField->setAttributedStringValue(range.value_or(
        TSLRichText::single(TSLPixelInspectorValueFormatter::MissingValue, m_rangeField->font(),
                            TSLPixelInspectorValueFormatter::labelColor())));
}

void TSLPixelAndImageInfoView::showRangeGridWithLabels(const QStringList &labels, const QList<TSLRichText> &minValues,
                                                       const QList<TSLRichText> &maxValues)
{
    removeRangeGrid();
    m_rangeGridView = rangeGridViewWithLabels(labels, minValues, maxValues);
    m_rangeValueLayout->addWidget(m_rangeGridView, 0, Qt::AlignLeft);
    m_rangeField->hide();
}

void TSLPixelAndImageInfoView::setRangeToolTip(const QString &toolTip)
{
    m_rangeValueContainer->setToolTip(toolTip);
    m_rangeField->setToolTip(toolTip);
    if (m_rangeGridView)
        m_rangeGridView->setToolTip(toolTip);
}
