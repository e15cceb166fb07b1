/*
 * Builds the advanced settings: the recent documents limit, the size above which automatic syntax
 * coloring stops, and a switch for animations. Each control is tied to a stored preference in both
 * directions: an observer moves the control when the value changes, and a user's choice is written
 * back. The slider works in positions, which are translated to and from text lengths through a
 * fixed table of steps. Signals are blocked while an observer moves the slider or picker, so
 * showing a value does not store it again.
 */
#include "AdvancedPane.h"

#include "InsetExplanationLabel.h"
#include "TSLPreferenceBindings.h"
#include "TSLPreferences.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QSignalBlocker>
#include <QSlider>
#include <QVBoxLayout>

#include <array>
#include <cmath>

// Text lengths in UTF-16 units; the last step turns the large-file test off.
static constexpr std::array<qint64, 6> kThresholdSteps{250000, 500000, 1000000, 2500000, 5000000, 0};
static constexpr int kThresholdLabelWidth = 50;
static constexpr int kThresholdSpacing = 10;
static constexpr std::array<qint64, 7> kRecentDocumentsLimits{0, 5, 10, 20, 30, 40, 50};

// A value between steps goes up to the next one: 600000 selects the 1000000 step. Values below 1
// mean no threshold, and values above the largest step get the last position before
// NoThresholdPosition. The search relies on the steps before the final 0 being in ascending order.
int SyntaxColoringThresholdView::positionForThreshold(qint64 threshold)
{
    if (threshold < 1)
        return NoThresholdPosition;
    for (int position = 0; position < NoThresholdPosition; ++position) {
        if (kThresholdSteps[size_t(position)] >= threshold)
            return position;
    }
    return NoThresholdPosition - 1;
}

// Positions out of range are clamped to the nearest end. NoThresholdPosition must remain the index
// of the table's final 0 when steps are added or removed.
qint64 SyntaxColoringThresholdView::thresholdForPosition(int position)
{
    return kThresholdSteps[size_t(std::clamp(position, 0, NoThresholdPosition))];
}

// Written here: QLocale::formattedDataSize says "kB" where file sizes read "KB".
QString SyntaxColoringThresholdView::fileStyleByteCount(qint64 bytes)
{
    static const std::array<const char *, 5> units{"bytes", "KB", "MB", "GB", "TB"};
    double value = double(bytes);
    size_t unit = 0;
    // Units are decimal, 1000 to the next, and the largest unit takes whatever remains. 2500000 is
    // divided twice and reads "2.5 MB"; 250000 is divided once and reads "250 KB".
    while (std::abs(value) >= 1000 && unit + 1 < units.size()) {
        value /= 1000;
        ++unit;
    }
    const double rounded = std::round(value * 10) / 10;
    // Plain bytes and values that round to a whole number show no decimal, others show one. The
    // locale supplies the decimal separator.
    const int decimals = unit == 0 || rounded == std::trunc(rounded) ? 0 : 1;
    return QStringLiteral("%1 %2").arg(QLocale().toString(rounded, 'f', decimals), QLatin1String(units[unit]));
}

QString SyntaxColoringThresholdView::labelForPosition(int position)
{
    if (position == NoThresholdPosition)
        return tr("None");
    return fileStyleByteCount(thresholdForPosition(position));
}

SyntaxColoringThresholdView::SyntaxColoringThresholdView(QWidget *parent)
    : QWidget(parent)
    , m_slider(new QSlider(Qt::Horizontal, this))
    , m_stepLabel(new QLabel(this))
{
    m_slider->setRange(0, NoThresholdPosition);
    m_slider->setSingleStep(1);
    m_slider->setPageStep(1);
    m_slider->setTickPosition(QSlider::TicksBelow);
    m_slider->setAccessibleName(tr("Syntax Coloring Threshold"));
    m_stepLabel->setFixedWidth(kThresholdLabelWidth);
    m_stepLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_stepLabel->setForegroundRole(QPalette::PlaceholderText);
    const auto &key = TSLPreferences::TSPlainTextRepLargeFileThreshold();
    key.observe(this, [this](const qint64 &threshold) {
        const int position = positionForThreshold(threshold);
        // Without the blocker, moving the slider would run the valueChanged handler and overwrite
        // the preference with the rounded step: a stored 600000 would turn into 1000000 just by
        // being shown. The label is therefore set here as well.
        const QSignalBlocker blocker(m_slider);
        m_slider->setValue(position);
        m_stepLabel->setText(labelForPosition(position));
    });
    // With the slider's default tracking this runs during a drag too, so each step passed is
    // stored at once.
    connect(m_slider, &QSlider::valueChanged, this, [this, &key](int position) {
        m_stepLabel->setText(labelForPosition(position));
        key.setValue(thresholdForPosition(position));
    });

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(kThresholdSpacing);
    auto *row = new QHBoxLayout;
    row->addWidget(m_slider, 1);
    row->addWidget(m_stepLabel);
    layout->addLayout(row);
    layout->addWidget(makeSecondaryCalloutLabel(
        tr("Automatic syntax coloring is turned off for files above this size to keep them opening quickly. You can "
           "still enable it manually from the toolbar.")));
}

AdvancedPane::AdvancedPane(double pickerWidth, double maxRightColumnWidth, qint64 systemRecentDocumentsLimit,
                           QWidget *parent)
    : TSLSettingsContainer(LabelColumnWidth, parent)
    , m_recentDocumentsPicker(new QComboBox)
    , m_thresholdView(new SyntaxColoringThresholdView)
    , m_reduceAnimations(new QCheckBox(tr("Reduce Animations")))
{
    m_recentDocumentsPicker->setAccessibleName(tr("Recent Documents"));
    // This item stands for having no stored limit; its label shows the system's number, but
    // choosing it stores no number.
    m_recentDocumentsPicker->addItem(tr("System (%1)").arg(systemRecentDocumentsLimit), SystemItemData);
    for (qint64 limit : kRecentDocumentsLimits)
        m_recentDocumentsPicker->addItem(QString::number(limit), limit);
    m_recentDocumentsPicker->setFixedWidth(int(pickerWidth));
    const auto &recentKey = TSLPreferences::NSRecentDocumentsLimit();
    recentKey.observe(m_recentDocumentsPicker, [this, &recentKey](const std::optional<qint64> &limit) {
        // -1 is how a "no value" arrives from elsewhere: it is removed.
        if (limit == SystemItemData) {
            recentKey.setValue(std::nullopt);
            return;
        }
        const QSignalBlocker blocker(m_recentDocumentsPicker);
        // A stored limit that is not on offer, such as 15, is not found, and the resulting index
        // of -1 leaves the picker without a current item.
        m_recentDocumentsPicker->setCurrentIndex(m_recentDocumentsPicker->findData(limit.value_or(SystemItemData)));
    });
    // The activated signal comes only from a user's choice, not from setCurrentIndex, so a limit
    // that is not in the list survives until the user picks another.
    connect(m_recentDocumentsPicker, &QComboBox::activated, this, [this, &recentKey](int index) {
        const qint64 limit = m_recentDocumentsPicker->itemData(index).toLongLong();
        recentKey.setValue(limit == SystemItemData ? std::nullopt : std::optional<qint64>(limit));
    });

    // A fixed width lets the wrapped explanation take the height it needs.
    m_thresholdView->setFixedWidth(int(maxRightColumnWidth));
    TSLPreferenceBindings::bindCheckBox(m_reduceAnimations, TSLPreferences::TSMainWindowNoResizeAnimations());
    // The checkbox and its explanation share one container so that they form a single section with
    // one label.
    auto *animations = new QWidget;
    animations->setMaximumWidth(int(maxRightColumnWidth));
    auto *animationsLayout = new QVBoxLayout(animations);
    animationsLayout->setContentsMargins(0, 0, 0, 0);
    animationsLayout->addWidget(m_reduceAnimations);
    animationsLayout->addWidget(
        new InsetExplanationLabel(tr("Controls window resizing and changeset source list animations.")));

    using Alignment = TSLSettingsLabelAlignment;
    addSection({tr("Recent Documents"), m_recentDocumentsPicker, true, Alignment::firstTextBaseline, {}});
    addSection({tr("Syntax Coloring Threshold"), m_thresholdView, true, Alignment::top, {}});
    addSection({tr("Animations"), animations, true, Alignment::firstTextBaseline, {}});
}
