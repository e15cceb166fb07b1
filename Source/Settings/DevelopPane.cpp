/*
 * Builds two settings sections and ties their controls to stored preferences. The context lines
 * and the check boxes go through binding helpers, while the algorithm picker is wired by hand with
 * an observer for one direction and a signal for the other. The timeout slider reads its
 * preference once, while the column is built, and afterwards only writes to it. The constructor
 * calls makeDiffingColumn, which must run before the accessors of the diffing controls return
 * anything but null.
 */
#include "DevelopPane.h"

#include "TSDifferenceOptions.h"
#include "TSLPreferenceBindings.h"
#include "TSLPreferences.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QSlider>
#include <QVBoxLayout>

static constexpr int kMaximumContextLines = 6;
static constexpr int kDiffingColumnSpacing = 12;
static constexpr int kTimeoutSliderMaximumWidth = 240;

DevelopPane::DevelopPane(QWidget *parent)
    : TSLSettingsContainer(LabelColumnWidth, parent)
    , m_contextLinesPicker(new QComboBox)
{
    auto *contextRow = new QWidget;
    auto *contextLayout = new QHBoxLayout(contextRow);
    contextLayout->setContentsMargins(0, 0, 0, 0);
    m_contextLinesPicker->setAccessibleName(tr("Context Lines"));
    m_contextLinesPicker->setToolTip(tr("Default is 3"));
    // The counter is a qint64 so that the item data has the type the binding below is instantiated
    // with. The loop includes its upper bound, giving the choices 0 to 6.
    for (qint64 lines = 0; lines <= kMaximumContextLines; ++lines)
        m_contextLinesPicker->addItem(QString::number(lines), lines);
    // Both conversions return their argument because the item data is the stored number itself.
    TSLPreferenceBindings::bindComboBox<qint64>(
        m_contextLinesPicker, TSLPreferences::TSTextScopeFoldUnchangedNumberOfContextLinesUserDefaultsKey(),
        [](const qint64 &lines) { return lines; }, [](qint64 lines) { return lines; });
    auto *linesLabel = new QLabel(tr("lines"), contextRow);
    linesLabel->setForegroundRole(QPalette::PlaceholderText);
    contextLayout->addWidget(m_contextLinesPicker);
    contextLayout->addWidget(linesLabel);
    contextLayout->addStretch(1);

    using Alignment = TSLSettingsLabelAlignment;
    addSection({tr("Text Collapse Context"), contextRow, true, Alignment::firstTextBaseline, {}});
    addSection({tr("Text Diffing"), makeDiffingColumn(), false, Alignment::firstTextBaseline, {}});
}

QWidget *DevelopPane::makeDiffingColumn()
{
    auto *column = new QWidget;
    auto *layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(kDiffingColumnSpacing);

    m_initiallyShowPlainText = new QCheckBox(tr("Initially show plain text"), column);
    m_initiallyShowPlainText->setToolTip(tr("Default is off"));
    TSLPreferenceBindings::bindCheckBox(m_initiallyShowPlainText, TSLPreferences::TSTextScopeInitiallyShowsPlainText());
    m_reportsInterim = new QCheckBox(tr("Report interim results"), column);
    m_reportsInterim->setToolTip(tr("Default is off"));
    TSLPreferenceBindings::bindCheckBox(m_reportsInterim, TSLPreferences::TSTextScopeDiffingReportsInterim());

    m_algorithmPicker = new QComboBox(column);
    m_algorithmPicker->setToolTip(tr("Default is Adjusted Legacy"));
    // The option constant is the item data and the translated text only a label, so what gets
    // stored does not depend on the interface language.
    m_algorithmPicker->addItem(tr("Legacy"), TSDifferenceOptionLegacy);
    m_algorithmPicker->addItem(tr("Adjusted Legacy"), TSDifferenceOptionAdjustedLegacy);
    m_algorithmPicker->addItem(tr("Line Diff"), TSDifferenceOptionBasicLines);
    const auto &algorithmKey = TSLPreferences::TSTextScopeDiffingSelectedAlgorithm();
    algorithmKey.observe(m_algorithmPicker, [this](const QString &algorithm) {
        const QSignalBlocker blocker(m_algorithmPicker);
        // A stored name that matches no item makes findData return -1, which leaves the picker
        // without a selection. The stored value stays as it is, since setting the index from code
        // does not emit activated.
        m_algorithmPicker->setCurrentIndex(m_algorithmPicker->findData(algorithm));
    });
    // The signal activated comes only from a user's choice, so the observer above cannot cause a
    // write. The lambda holds the key by reference, so the key object has to outlive this pane.
    connect(m_algorithmPicker, &QComboBox::activated, this,
            [this, &algorithmKey](int index) { algorithmKey.setValue(m_algorithmPicker->itemData(index).toString()); });
    auto *algorithmForm = new QFormLayout;
    algorithmForm->setContentsMargins(0, 0, 0, 0);
    algorithmForm->addRow(tr("Diffing Algorithm:"), m_algorithmPicker);

    // The slider counts steps of 15 seconds; it starts at the stored limit.
    m_timeoutSlider = new QSlider(Qt::Horizontal, column);
    // In steps this is 15 / 15 = 1 to 120 / 15 = 8, so one slider step is 15 seconds.
    m_timeoutSlider->setRange(MinimumTimeout / TimeoutStep, MaximumTimeout / TimeoutStep);
    m_timeoutSlider->setPageStep(1);
    m_timeoutSlider->setTickPosition(QSlider::TicksBelow);
    m_timeoutSlider->setMaximumWidth(kTimeoutSliderMaximumWidth);
    m_timeoutSlider->setToolTip(tr("Default is 60"));
    m_timeoutSlider->setAccessibleName(tr("Timeout"));
    const qint64 stored = TSLPreferences::TSTextScopeDiffingTimeout().value();
    // Clamping comes first so that an out-of-range value lands on an end of the slider: 0 becomes
    // 15 and then step 1. Values between steps round down: 100 / 15 gives step 6, shown as 90
    // seconds. As valueChanged is not connected yet, this rounding is not written back to the
    // preference.
    m_timeoutSlider->setValue(int(std::clamp<qint64>(stored, MinimumTimeout, MaximumTimeout) / TimeoutStep));
    m_timeoutLabel = new QLabel(column);
    m_timeoutLabel->setForegroundRole(QPalette::PlaceholderText);
    const auto showTimeout = [this] { m_timeoutLabel->setText(tr("%1 seconds").arg(diffingTimeoutSeconds())); };
    showTimeout();
    // While the handle is dragged, this updates only the label, so passing from step 2 to step 6
    // does not store the steps between.
    connect(m_timeoutSlider, &QSlider::valueChanged, this, [this, showTimeout] {
        showTimeout();
        // A drag stores when it ends; a key press or a click on the track is a whole change.
        if (!m_timeoutSlider->isSliderDown())
            storeTimeout();
    });
    // By the time the handle is released the slider already holds its final value, so storeTimeout
    // can read it from the slider.
    connect(m_timeoutSlider, &QSlider::sliderReleased, this, &DevelopPane::storeTimeout);
    auto *timeoutRow = new QHBoxLayout;
    timeoutRow->addWidget(new QLabel(tr("Timeout:"), column));
    timeoutRow->addWidget(new QLabel(QString::number(MinimumTimeout), column));
    timeoutRow->addWidget(m_timeoutSlider, 1);
    timeoutRow->addWidget(new QLabel(QString::number(MaximumTimeout), column));
    timeoutRow->addWidget(m_timeoutLabel);

    layout->addWidget(m_initiallyShowPlainText);
    layout->addWidget(m_reportsInterim);
    layout->addLayout(algorithmForm);
    layout->addLayout(timeoutRow);
    return column;
}

int DevelopPane::diffingTimeoutSeconds() const
{
    // Turns steps back into seconds: step 4 gives 60. The label and the stored value both come
    // from here, so they cannot disagree.
    return m_timeoutSlider->value() * TimeoutStep;
}

void DevelopPane::storeTimeout()
{
    TSLPreferences::TSTextScopeDiffingTimeout().setValue(diffingTimeoutSeconds());
}
