/*
 * Builds the alignment panel and keeps its controls in step with the state pushed in through the
 * setters. Each setter stores a value and reruns the update methods that depend on it. User input
 * goes the other way: a handler works out the new mode, anchor or offset, stores it through the
 * same setters and then tells the delegate. The preference for automatic alignment overrides the
 * mode, as everything but anchor mode is given up while it is off. Several update methods touch
 * the same widgets, so their order matters.
 */
#include "TSLImageAlignmentViewController.h"

#include "TSLAnalytics.h"
#include "TSLImageCellAdditions.h"

#include "TSLImageAlignmentControl.h"
#include "TSLImageAlignmentEnumerations.h"
#include "TSLImageAlignmentSummary.h"
#include "TSLImageAlignmentViewControllerDelegate.h"
#include "TSLPreferences.h"
#include "TSLSymbolImage.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QGraphicsOpacityEffect>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <cmath>

namespace {

// Rounds to the nearest whole percent: 0.968 becomes 97. The verdict limits are compared with this
// rounded number, so text and tool tip agree.
long percent(double confidence)
{
    return std::lround(confidence * 100);
}

// The format must hold exactly one %ld, matching the long from percent, and write a literal
// percent sign as %%.
QString withPercent(const char *format, double confidence)
{
    return QString::asprintf(format, percent(confidence));
}

// Replaces the translation and keeps the scaling and rotation part. The result is affine, as the
// projective elements are not carried over.
QTransform withTranslation(const QTransform &t, QPointF translation)
{
    return QTransform(t.m11(), t.m12(), t.m21(), t.m22(), translation.x(), translation.y());
}

QPointF translationOf(const QTransform &t)
{
    return QPointF(t.dx(), t.dy());
}

QLabel *markIcon()
{
    auto *icon = new QLabel;
    icon->setPixmap(TSLSymbolImage::pixmapForSymbol(QStringLiteral("checkmark.circle.fill"), 12,
                                                    QApplication::palette().color(QPalette::Highlight)));
    return icon;
}

// Unlike hiding, opacity 0 keeps the widget's place in its layout. The effect is made once,
// belongs to the widget and is reused by later calls.
void setOpacity(QWidget *widget, double opacity)
{
    auto *effect = qobject_cast<QGraphicsOpacityEffect *>(widget->graphicsEffect());
    if (!effect) {
        effect = new QGraphicsOpacityEffect(widget);
        widget->setGraphicsEffect(effect);
    }
    effect->setOpacity(opacity);
}

// Starts from the application's color and not from the label's own, so repeated calls do not build
// on an earlier alpha.
void setLabelColor(QLabel *label, QPalette::ColorRole role, double alpha)
{
    QPalette palette = label->palette();
    QColor color = QApplication::palette().color(role);
    color.setAlphaF(float(alpha));
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
}

QDoubleSpinBox *offsetField()
{
    auto *field = new QDoubleSpinBox;
    field->setRange(-100000, 100000);
    field->setDecimals(1);
    field->setSingleStep(1);
    // Without this, valueChanged would fire at each typed digit, and typing 120 would move the
    // image to 1 and 12 on the way.
    field->setKeyboardTracking(false);
    return field;
}

} // namespace

TSLImageAlignmentViewController::TSLImageAlignmentViewController(QWidget *parent)
    : QWidget(parent)
{
    // Has to come before observing, because the immediate first call already uses the widgets.
    buildView();
    // Follows the preference while the panel is open; the first call comes at once.
    TSLPreferences::TSImageScopeAutomaticAlignmentEnabled().observe(
        this, [this](bool) { updateAutomaticAlignmentUIState(); });
}

void TSLImageAlignmentViewController::buildView()
{
    auto *stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    QFont bold = font();
    bold.setBold(true);

    m_positionRadioButton = new QRadioButton(QStringLiteral("Position"));
    m_positionRadioButton->setFont(bold);
    m_perspectiveRadioButton = new QRadioButton(QStringLiteral("Perspective"));
    m_perspectiveRadioButton->setFont(bold);
    // Not exclusive: before any alignment neither radio is on.
    auto *radios = new QButtonGroup(this);
    // The group therefore does not switch the other radio off; updateAlignmentModeSelection sets
    // both after a click.
    radios->setExclusive(false);
    radios->addButton(m_positionRadioButton, TSLImageAlignmentModeAnchor);
    radios->addButton(m_perspectiveRadioButton, TSLImageAlignmentModeHomographic);
    connect(radios, &QButtonGroup::buttonClicked, this,
            [this](QAbstractButton *button) { alignmentModeChanged(qobject_cast<QRadioButton *>(button)); });
    stack->addWidget(m_positionRadioButton);

    m_anchorContentContainer = new QWidget;
    auto *anchorContent = new QVBoxLayout(m_anchorContentContainer);
    anchorContent->setContentsMargins(20, 0, 0, 0);

    auto *switchRow = new QHBoxLayout;
    m_manualMarkIcon = markIcon();
    m_manualModeButton = new QPushButton(QStringLiteral("Manual"));
    m_manualModeButton->setFlat(true);
    m_alignmentModeSwitch = new QCheckBox;
    m_automaticModeButton = new QPushButton(QStringLiteral("Automatic"));
    m_automaticModeButton->setFlat(true);
    m_automaticMarkIcon = markIcon();
    for (QWidget *widget : {static_cast<QWidget *>(m_manualMarkIcon), static_cast<QWidget *>(m_manualModeButton),
                            static_cast<QWidget *>(m_alignmentModeSwitch),
                            static_cast<QWidget *>(m_automaticModeButton), static_cast<QWidget *>(m_automaticMarkIcon)})
        switchRow->addWidget(widget);
    switchRow->addStretch();
    anchorContent->addLayout(switchRow);
    // Listens to clicked and not toggled: setChecked from code does not emit clicked, so the
    // update methods can set the switch without starting a mode change.
    connect(m_alignmentModeSwitch, &QCheckBox::clicked, this, [this] { alignmentModeSwitchChanged(); });
    connect(m_manualModeButton, &QPushButton::clicked, this, [this] { manualModeButtonClicked(); });
    connect(m_automaticModeButton, &QPushButton::clicked, this, [this] { automaticModeButtonClicked(); });

    auto *offsets = new QHBoxLayout;
    m_offsetXField = offsetField();
    m_offsetYField = offsetField();
    offsets->addWidget(new QLabel(QStringLiteral("X:")));
    offsets->addWidget(m_offsetXField);
    offsets->addWidget(new QLabel(QStringLiteral("Y:")));
    offsets->addWidget(m_offsetYField);
    // Where the icon theme has no such symbol, the button says what it does.
    const QIcon revertIcon = TSLSymbolImage::iconForSymbol(QStringLiteral("xmark.circle"));
    m_revertButton = new QPushButton(revertIcon, revertIcon.isNull() ? QStringLiteral("Reset") : QString());
    m_revertButton->setFlat(true);
    offsets->addWidget(m_revertButton);
    anchorContent->addLayout(offsets);
    // This signal also fires for setValue from code, which is why offsetFieldChanged checks
    // m_isUpdatingOffsetControls.
    for (QDoubleSpinBox *field : {m_offsetXField, m_offsetYField})
        connect(field, &QDoubleSpinBox::valueChanged, this, [this] { offsetFieldChanged(); });
    connect(m_revertButton, &QPushButton::clicked, this, [this] { revertToSuggested(); });

    m_alignmentControlContainer = new QWidget;
    auto *grid = new QVBoxLayout(m_alignmentControlContainer);
    grid->setContentsMargins(0, 0, 0, 0);
    auto *control = new TSLImageAlignmentControl;
    grid->addWidget(control);
    connect(control, &TSLImageAlignmentControl::activated, this, [this] { alignmentChanged(); });
    m_alignmentControl = control;
    anchorContent->addWidget(m_alignmentControlContainer);
    stack->addWidget(m_anchorContentContainer);

    auto *perspectiveRow = new QHBoxLayout;
    perspectiveRow->addWidget(m_perspectiveRadioButton);
    m_perspectiveMarkIcon = markIcon();
    perspectiveRow->addWidget(m_perspectiveMarkIcon);
    perspectiveRow->addStretch();
    stack->addLayout(perspectiveRow);
    m_perspectiveConfidenceLabel = new QLabel;
    m_perspectiveConfidenceLabel->setContentsMargins(20, 0, 0, 0);
    stack->addWidget(m_perspectiveConfidenceLabel);

    m_automaticAlignmentDisabledLabel = new QLabel(AutomaticAlignmentDisabledText);
    setLabelColor(m_automaticAlignmentDisabledLabel, QPalette::WindowText, 0.55);
    m_automaticAlignmentDisabledLabel->setWordWrap(true);
    m_automaticAlignmentDisabledLabel->setMaximumWidth(260);
    m_automaticAlignmentDisabledLabel->hide();
    // Index 1 puts the notice directly below the position radio, although it is added last.
    stack->insertWidget(1, m_automaticAlignmentDisabledLabel);
}

TSLImageAlignmentControl *TSLImageAlignmentViewController::alignmentControl() const
{
    return m_alignmentControl;
}

void TSLImageAlignmentViewController::setImageAlignmentAdjustable(bool adjustable)
{
    m_imageAlignmentAdjustable = adjustable;
    updateAnchorVisibility();
}

void TSLImageAlignmentViewController::setOffsetAvailable(bool available)
{
    m_offsetAvailable = available;
    updateSuggestions();
    updateRevertButtonState();
}

void TSLImageAlignmentViewController::setManualConfidenceAvailable(bool available)
{
    m_manualConfidenceAvailable = available;
    updateSegmentedControlState();
    updateSuggestions();
}

void TSLImageAlignmentViewController::setHomographicAvailable(bool available)
{
    m_homographicAvailable = available;
    updateAlignmentModeSelection();
    updateSuggestions();
    updateAutomaticAlignmentUIState();
}

// The last call may overrule the argument: with automatic alignment off, a mode other than anchor
// is turned back to anchor and the delegate is told. It also has to follow
// updateAlignmentModeSelection, which enables the position controls as a group.
void TSLImageAlignmentViewController::setCurrentAlignmentMode(quint64 mode)
{
    m_currentAlignmentMode = mode;
    updateAlignmentModeSelection();
    updateSuggestions();
    updateAnchorVisibility();
    updateRevertButtonState();
    updateAutomaticAlignmentUIState();
}

// Comparing first avoids setting the grid again when the change came from the grid itself. The
// delegate is not called here; alignmentChanged does that for clicks.
void TSLImageAlignmentViewController::setCurrentAlignment(quint64 anchor)
{
    m_currentAlignment = anchor;
    if (m_alignmentControl && m_alignmentControl->selectedAlignment() != anchor)
        m_alignmentControl->setSelectedAlignment(anchor);
}

// The number is shown only while m_offsetAvailable is set. Both setters refresh the tool tips, so
// they may be called in either order.
void TSLImageAlignmentViewController::setOffsetConfidence(double confidence)
{
    m_offsetConfidence = confidence;
    updateSegmentedControlState();
    updateSuggestions();
}

void TSLImageAlignmentViewController::setManualConfidence(double confidence)
{
    m_manualConfidence = confidence;
    updateSegmentedControlState();
    updateSuggestions();
}

void TSLImageAlignmentViewController::setHomographicConfidence(double confidence)
{
    m_homographicConfidence = confidence;
    updateSegmentedControlState();
    updateSuggestions();
}

// This is the mode the automatic choice fell on, which may differ from the current one. It places
// the check marks and leaves the radios alone.
void TSLImageAlignmentViewController::setAutoSelectedMode(quint64 mode)
{
    m_autoSelectedMode = mode;
    updateSegmentedControlState();
    updateSuggestions();
}

// Outside anchor mode the fields include this offset, so they change even though the manual
// transform stays the same.
void TSLImageAlignmentViewController::setSuggestedOffset(QPointF offset)
{
    m_suggestedOffset = offset;
    updateOffsetControls();
    updateSuggestions();
    updateRevertButtonState();
}

void TSLImageAlignmentViewController::setCurrentManualTransform(const QTransform &transform)
{
    m_currentManualTransform = transform;
    updateOffsetControls();
    updateRevertButtonState();
}

// The limits apply to the rounded percentage, from the highest down: 0.996 rounds to 100 and gives
// "Perfect match", 0.968 gives "Very good match", and 0.94 falls through to plain "Match".
QString TSLImageAlignmentViewController::perspectiveVerdict(double confidence, bool applied)
{
    const long n = percent(confidence);
    const QString match = n >= 100 ? QStringLiteral("Perfect match")
        : n >= 97                  ? QStringLiteral("Very good match")
        : n >= 95                  ? QStringLiteral("Good match")
                                   : QStringLiteral("Match");
    return applied ? match + QStringLiteral(" applied") : match + QStringLiteral(" found, not applied");
}

void TSLImageAlignmentViewController::alignmentModeChanged(QRadioButton *sender)
{
    if (!sender)
        return;
    const quint64 tag
        = sender == m_positionRadioButton ? TSLImageAlignmentModeAnchor : TSLImageAlignmentModeHomographic;
    const bool automatic = TSLImageAlignmentSummary::automaticAlignmentEnabled();
    // The click has already changed the radio, so a refused perspective request must also put the
    // radios back to the current mode.
    if (!automatic && tag != TSLImageAlignmentModeAnchor) {
        QApplication::beep();
        updateAlignmentModeSelection();
        return;
    }
    quint64 mode = tag;
    // The position radio stands for two modes, and the switch decides which. It keeps its state
    // during perspective alignment, so coming back picks the position mode used before.
    if (tag == TSLImageAlignmentModeAnchor && automatic)
        mode = m_alignmentModeSwitch->isChecked() ? TSLImageAlignmentModeTranslational : TSLImageAlignmentModeAnchor;
    transitionToAlignmentMode(mode);
    // Needed even when the mode stays the same: in a group that is not exclusive, clicking a radio
    // that is on turns it off, and the transition returns early without repairing that.
    updateAlignmentModeSelection();
}

void TSLImageAlignmentViewController::alignmentModeSwitchChanged()
{
    if (!TSLImageAlignmentSummary::automaticAlignmentEnabled()) {
        m_alignmentModeSwitch->setChecked(false);
        return;
    }
    transitionToAlignmentMode(m_alignmentModeSwitch->isChecked() ? TSLImageAlignmentModeTranslational
                                                                 : TSLImageAlignmentModeAnchor);
}

void TSLImageAlignmentViewController::manualModeButtonClicked()
{
    if (!m_alignmentModeSwitch->isChecked())
        return;
    m_alignmentModeSwitch->setChecked(false);
    // Setting the switch from code emits no clicked signal, so its handler is called by hand.
    alignmentModeSwitchChanged();
}

void TSLImageAlignmentViewController::automaticModeButtonClicked()
{
    if (!TSLImageAlignmentSummary::automaticAlignmentEnabled()) {
        QApplication::beep();
        return;
    }
    if (m_alignmentModeSwitch->isChecked())
        return;
    m_alignmentModeSwitch->setChecked(true);
    alignmentModeSwitchChanged();
}

void TSLImageAlignmentViewController::offsetFieldChanged()
{
    if (!m_isUpdatingOffsetControls)
        updateManualTransformFromFields();
}

// Leaving manual alignment keeps its offset, which comes back on return when
// an automatic offset exists to return from.
void TSLImageAlignmentViewController::transitionToAlignmentMode(quint64 mode)
{
    if (mode == m_currentAlignmentMode)
        return;
    // Saved before the transform is overwritten below, and only when leaving anchor mode, since in
    // other modes the translation is an adjustment on top of the suggested offset.
    if (m_currentAlignmentMode == TSLImageAlignmentModeAnchor)
        m_userOffset = translationOf(m_currentManualTransform);
    // With a manual offset of (5, 3), going to automatic stores (5, 3) and sets the translation to
    // zero; going back to manual restores (5, 3) if an automatic offset is available, and
    // otherwise leaves zero.
    const bool restoreUserOffset = mode == TSLImageAlignmentModeAnchor && m_offsetAvailable;
    setCurrentManualTransform(withTranslation(m_currentManualTransform, restoreUserOffset ? m_userOffset : QPointF()));
    setCurrentAlignmentMode(mode);
    // Told last, so a delegate that reads the panel back finds the new mode and transform in
    // place.
    if (m_delegate)
        m_delegate->imageAlignmentModeDidChange(mode);
}

void TSLImageAlignmentViewController::alignmentChanged()
{
    if (!m_alignmentControl)
        return;
    // Read before the mode changes: setCurrentAlignmentMode reaches updateAnchorVisibility, which
    // puts the grid back to the old m_currentAlignment. The setCurrentAlignment call below then
    // selects the clicked position again.
    const quint64 anchor = m_alignmentControl->selectedAlignment();
    const bool modeChanged = m_currentAlignmentMode != TSLImageAlignmentModeAnchor;
    if (modeChanged) {
        // The mode goes first because setting the transform refreshes the fields, and these add
        // the suggested offset in every mode but anchor.
        setCurrentAlignmentMode(TSLImageAlignmentModeAnchor);
        setCurrentManualTransform(withTranslation(m_currentManualTransform, QPointF()));
    }
    // Clicking the position already stored is not counted in analytics, but the delegate still
    // hears of it below.
    if (anchor != m_currentAlignment) {
        TSLAnalytics::sharedAnalytics().trackImageAlignment(TSLDisplayNameForImageAlignment(anchor));
        setCurrentAlignment(anchor);
    }
    if (!m_delegate)
        return;
    m_delegate->imageAlignmentDidChange(anchor);
    if (modeChanged)
        m_delegate->imageAlignmentModeDidChange(TSLImageAlignmentModeAnchor);
}

// The fields show the total offset of B: in automatic alignment the
// suggested offset plus the manual one.
void TSLImageAlignmentViewController::updateManualTransformFromFields()
{
    QPointF wanted(m_offsetXField->value(), m_offsetYField->value());
    // The reverse of updateOffsetControls. With a suggested offset of (10, -4) and fields showing
    // 12 and -4, the manual part is (2, 0).
    if (m_currentAlignmentMode != TSLImageAlignmentModeAnchor)
        wanted -= m_suggestedOffset;
    const QTransform transform = withTranslation(m_currentManualTransform, wanted);
    if (transform != m_currentManualTransform)
        setCurrentManualTransform(transform);
    if (m_delegate)
        m_delegate->imageAlignmentManualTransformDidChange(transform);
}

void TSLImageAlignmentViewController::updateOffsetControls()
{
    // Without the flag, setting X would fire valueChanged while Y still shows its old value, and
    // that mixed pair would be written back as the manual transform.
    m_isUpdatingOffsetControls = true;
    QPointF shown = translationOf(m_currentManualTransform);
    if (m_currentAlignmentMode != TSLImageAlignmentModeAnchor)
        shown += m_suggestedOffset;
    m_offsetXField->setValue(shown.x());
    m_offsetYField->setValue(shown.y());
    m_isUpdatingOffsetControls = false;
}

void TSLImageAlignmentViewController::revertToSuggested()
{
    if (m_currentManualTransform.isIdentity())
        return;
    // Clears the whole transform and not just the translation. In automatic alignment the fields
    // then show the suggested offset alone: 12 and -4 go back to 10 and -4 when (10, -4) was
    // suggested.
    setCurrentManualTransform(QTransform());
    if (m_delegate)
        m_delegate->imageAlignmentManualTransformDidChange(QTransform());
}

void TSLImageAlignmentViewController::updateRevertButtonState()
{
    const bool positionMode = m_currentAlignmentMode == TSLImageAlignmentModeAnchor
        || m_currentAlignmentMode == TSLImageAlignmentModeTranslational;
    // Only the translation counts here, and one coordinate other than zero is enough to enable the
    // button.
    const bool enabled = positionMode && !translationOf(m_currentManualTransform).isNull();
    m_revertButton->setEnabled(enabled);
    m_revertButton->setToolTip(enabled ? QStringLiteral("Reset manual adjustments") : QString());
}

void TSLImageAlignmentViewController::updateAlignmentModeSelection()
{
    const quint64 mode = m_currentAlignmentMode;
    const bool perspectiveOn = mode == TSLImageAlignmentModeHomographic && m_homographicAvailable;
    // Perspective without an available match is shown as position, so the radios never point at a
    // choice that cannot be made. In mode 0 both are off and the position controls are disabled.
    const bool positionOn = mode == TSLImageAlignmentModeAnchor || mode == TSLImageAlignmentModeTranslational
        || (mode == TSLImageAlignmentModeHomographic && !m_homographicAvailable);
    m_positionRadioButton->setChecked(positionOn);
    m_perspectiveRadioButton->setChecked(perspectiveOn);
    // This covers the switch and the revert button too. Their finer rules, in
    // updateAutomaticAlignmentUIState and updateRevertButtonState, hold only if applied after this
    // loop.
    for (QAbstractButton *button : m_anchorContentContainer->findChildren<QAbstractButton *>())
        button->setEnabled(positionOn);
    for (QAbstractSpinBox *field : m_anchorContentContainer->findChildren<QAbstractSpinBox *>())
        field->setEnabled(positionOn);
    m_perspectiveRadioButton->setEnabled(TSLImageAlignmentSummary::automaticAlignmentEnabled()
                                         && m_homographicAvailable);
    updateSegmentedControlState();
}

void TSLImageAlignmentViewController::setSwitchOn(bool on)
{
    if (m_alignmentModeSwitch->isChecked() != on)
        m_alignmentModeSwitch->setChecked(on);
}

void TSLImageAlignmentViewController::updateSegmentedControlState()
{
    const bool automatic = TSLImageAlignmentSummary::automaticAlignmentEnabled();
    const quint64 mode = m_currentAlignmentMode;
    // In perspective mode and mode 0 the switch is left alone, which preserves the user's choice
    // between manual and automatic for alignmentModeChanged.
    if (mode == TSLImageAlignmentModeAnchor || mode == TSLImageAlignmentModeTranslational)
        setSwitchOn(automatic && mode == TSLImageAlignmentModeTranslational);
    QString toolTip;
    if (!automatic)
        toolTip = QStringLiteral("Position Alignment (automatic alignment disabled)");
    else if (mode == TSLImageAlignmentModeTranslational && m_offsetAvailable)
        toolTip = withPercent("Position Alignment (Automatic, %ld%% confidence)", m_offsetConfidence);
    else if (mode == TSLImageAlignmentModeTranslational)
        toolTip = QStringLiteral("Position Alignment (Automatic, no match found)");
    else if (m_manualConfidenceAvailable)
        toolTip = withPercent("Position Alignment (Manual, %ld%% confidence)", m_manualConfidence);
    else
        toolTip = QStringLiteral("Position Alignment (Manual)");
    m_positionRadioButton->setToolTip(toolTip);
}

void TSLImageAlignmentViewController::updateSuggestions()
{
    m_perspectiveConfidenceLabel->show();
    if (!TSLImageAlignmentSummary::automaticAlignmentEnabled()) {
        // This mark stands first in its row, so hiding it would shift the buttons after it. The
        // automatic mark has only the stretch behind it and can really be hidden.
        setOpacity(m_manualMarkIcon, 0);
        m_automaticMarkIcon->hide();
        m_perspectiveMarkIcon->hide();
        m_manualModeButton->setToolTip(QStringLiteral("Manual positioning using anchor grid"));
        m_automaticModeButton->setToolTip(AutomaticAlignmentDisabledText);
        m_perspectiveRadioButton->setToolTip(AutomaticAlignmentDisabledText);
        m_perspectiveConfidenceLabel->setText(QStringLiteral("Automatic alignment disabled"));
        setLabelColor(m_perspectiveConfidenceLabel, QPalette::WindowText, 0.55);
        return;
    }
    setOpacity(m_manualMarkIcon, m_autoSelectedMode == TSLImageAlignmentModeAnchor ? 1 : 0);
    m_automaticMarkIcon->setVisible(m_autoSelectedMode == TSLImageAlignmentModeTranslational);
    m_perspectiveMarkIcon->setVisible(m_autoSelectedMode == TSLImageAlignmentModeHomographic);
    m_manualModeButton->setToolTip(
        m_manualConfidenceAvailable
            ? withPercent("Manual positioning using anchor grid (%ld%% confidence)", m_manualConfidence)
            : QStringLiteral("Manual positioning using anchor grid"));
    m_automaticModeButton->setToolTip(
        m_offsetAvailable ? withPercent("Automatic positioning using AI (%ld%% confidence)", m_offsetConfidence)
                          : QStringLiteral("Automatic positioning using AI (no match found)"));
    if (m_homographicAvailable) {
        m_perspectiveRadioButton->setToolTip(
            withPercent("Perspective Alignment (%ld%% confidence)", m_homographicConfidence));
        // At a confidence of 0.98 the label reads "Very good match applied" in perspective mode
        // and "Very good match found, not applied" in the others.
        m_perspectiveConfidenceLabel->setText(
            perspectiveVerdict(m_homographicConfidence, m_currentAlignmentMode == TSLImageAlignmentModeHomographic));
        setLabelColor(m_perspectiveConfidenceLabel, QPalette::WindowText, 0.55);
    } else {
        m_perspectiveRadioButton->setToolTip(QStringLiteral("Perspective Alignment (no match found)"));
        m_perspectiveConfidenceLabel->setText(QStringLiteral("No reliable match found"));
        setLabelColor(m_perspectiveConfidenceLabel, QPalette::WindowText, 0.3);
    }
}

void TSLImageAlignmentViewController::updateAnchorVisibility()
{
    if (!m_alignmentControl)
        return;
    const bool anchorMode = m_currentAlignmentMode == TSLImageAlignmentModeAnchor;
    // The grid matters only when the anchor decides the position and the images differ in a way
    // that makes it count, so both conditions are required.
    m_alignmentControlContainer->setVisible(anchorMode && m_imageAlignmentAdjustable);
    if (anchorMode && m_imageAlignmentAdjustable) {
        // Brings back the stored anchor after an earlier clearSelection had turned the toggles
        // off.
        m_alignmentControl->setSelectedAlignment(m_currentAlignment);
        m_alignmentControl->setEnabled(true);
        return;
    }
    m_alignmentControl->clearSelection();
    m_alignmentControl->setEnabled(false);
}

void TSLImageAlignmentViewController::updateAutomaticAlignmentUIState()
{
    const bool automatic = TSLImageAlignmentSummary::automaticAlignmentEnabled();
    if (!automatic && m_currentAlignmentMode != TSLImageAlignmentModeAnchor) {
        // Assigned directly, as the setter would call this method again. The updates below then
        // work with the corrected mode.
        m_currentAlignmentMode = TSLImageAlignmentModeAnchor;
        if (m_delegate)
            m_delegate->imageAlignmentModeDidChange(TSLImageAlignmentModeAnchor);
    }
    updateSegmentedControlState();
    updateAlignmentModeSelection();
    updateSuggestions();
    updateAnchorVisibility();
    updateRevertButtonState();
    m_automaticAlignmentDisabledLabel->setHidden(automatic);
    // Runs after updateAlignmentModeSelection, which enables these buttons whenever a position
    // mode is on, even with automatic alignment off.
    const bool switchEnabled = automatic && m_currentAlignmentMode != TSLImageAlignmentModeHomographic;
    m_alignmentModeSwitch->setEnabled(switchEnabled);
    m_automaticModeButton->setEnabled(switchEnabled);
    m_perspectiveRadioButton->setEnabled(automatic && m_homographicAvailable);
    if (!automatic && m_alignmentModeSwitch->isChecked())
        m_alignmentModeSwitch->setChecked(false);
}
