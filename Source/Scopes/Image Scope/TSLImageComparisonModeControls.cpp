/*
 * Builds the toolbar controls for a comparison mode and keeps them in step with the comparison
 * view and the flicker. makeControlsForMode() comes first: it fills the members that the show,
 * enable and validate methods work on, and those skip controls that have not been made.
 * showViewState() then puts the view's values into them. User actions go the other way, by name,
 * to the action target; the opacity slider's end buttons pass through this object first, which
 * moves the slider and then sends the slider's own action.
 */
#include "TSLImageComparisonModeControls.h"

#include "TSLImageComparisonEnumerations.h"
#include "TSLImageComparisonView.h"
#include "TSLImageFlicker.h"
#include "TSLImageScopeMenuItem.h"
#include "TSLResponderChain.h"
#include "TSLSymbolImage.h"
#include "TSToolbarItem.h"
#include "TSToolbarSegmentedControl.h"
#include "TSToolbarSegmentedControlSegment.h"
#include "TSToolbarSliderItem.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QHBoxLayout>

namespace {

// The texts keep the scope's translation context, where they were first translated.
QString scopeText(const char *text)
{
    // The context must stay the literal class name used here, or existing translations are no
    // longer found and the source text is shown.
    return QCoreApplication::translate("TSLImageScopeViewController", text);
}

// One segment as plain data; a null label, symbol or tool tip leaves that property unset. The tag
// identifies the choice and may differ from the segment's index.
struct SegmentRow
{
    int tag;
    const char *label;
    const char *symbol;
    const char *toolTip;
};

// A control of the strip whose segments send the action to the target.
TSToolbarSegmentedControl *newControl(QObject *target, const QByteArray &action, int controlType,
                                      std::initializer_list<SegmentRow> rows, bool segmentsKeepAction)
{
    auto *control = new TSToolbarSegmentedControl;
    control->setControlType(controlType);
    control->setTarget(target);
    control->setAction(action);
    for (const SegmentRow &row : rows) {
        auto *segment = new TSToolbarSegmentedControlSegment;
        segment->setTag(row.tag);
        if (row.label)
            segment->setLabel(scopeText(row.label));
        if (row.symbol)
            segment->setButtonImage(TSLSymbolImage::iconForSymbol(QString::fromLatin1(row.symbol)));
        if (row.toolTip)
            segment->setToolTip(scopeText(row.toolTip));
        segment->setMinWidth(30);
        // Gives the segment the control's own target and action, so that it can send the action by
        // itself.
        if (segmentsKeepAction) {
            segment->setTarget(target);
            segment->setAction(action);
        }
        control->addSegment(segment);
    }
    return control;
}

} // namespace

// Being a child of the action target, this object is deleted with it and does not outlive the
// object its controls call.
TSLImageComparisonModeControls::TSLImageComparisonModeControls(QObject *actionTarget, const TSLImageFlicker &flicker)
    : QObject(actionTarget)
    , m_target(actionTarget)
    , m_flicker(flicker)
{
}

// Makes new controls on each call and lets the members point to them, so later updates reach the
// latest set. One-Up and Difference each make their own A/B chooser. An unknown mode gives an
// empty list.
QList<QWidget *> TSLImageComparisonModeControls::makeControlsForMode(quint64 mode)
{
    switch (mode) {
    case TSLImageComparisonModeTwoUp:
        makeTwoUpControls();
        return {m_splitViewOrientationSegmentedControl};
    case TSLImageComparisonModeOneUp:
        makeABChooser();
        makeOneUpControls();
        return {m_abChooser, m_intervalToolbarItem};
    case TSLImageComparisonModeSplit:
        makeSplitControls();
        return {m_maskLineControl};
    case TSLImageComparisonModeDifference:
        makeABChooser();
        makeDifferenceControls();
        return {m_abChooser, m_alphaSliderToolbarItem, m_renditionSwitch};
    default:
        return {};
    }
}

// Can be called in any mode, as each call below ignores a control that was not made. The split
// line has no entry here, since its buttons set a default line rather than show a state.
void TSLImageComparisonModeControls::showViewState(const TSLImageComparisonView &view)
{
    showTwoUpVertical(view.isTwoUpVertical());
    showSourceImage(view.sourceImage());
    showDifferenceMaskOpacity(view.differenceMaskOpacity());
    showDifferenceMode(view.differenceMode());
}

void TSLImageComparisonModeControls::makeTwoUpControls()
{
    // Index and tag run against each other here: Split Vertical is at index 0 with tag 1, Split
    // Horizontal at index 1 with tag 0. showTwoUpVertical() selects by index, so reordering the
    // rows means changing it too.
    m_splitViewOrientationSegmentedControl
        = newControl(m_target, "selectTwoUpOrientation", TSToolbarSegmentedControl::Selection,
                     {{1, "Split Vertical", "rectangle.split.2x1", nullptr},
                      {0, "Split Horizontal", "rectangle.split.1x2", nullptr}},
                     true);
    // Starts as vertical until showTwoUpVertical() is called with the view's value.
    m_splitViewOrientationSegmentedControl->selectSegmentAtIndex(0);
}

void TSLImageComparisonModeControls::makeABChooser()
{
    // Tags and indexes both equal the source image values, A = 0 and B = 1, which lets
    // showSourceImage() use the value as an index.
    m_abChooser = newControl(m_target, "selectSourceImage", TSToolbarSegmentedControl::Selection,
                             {{0, "A", "a.square.fill", nullptr}, {1, "B", "b.square.fill", nullptr}}, true);
}

void TSLImageComparisonModeControls::makeOneUpControls()
{
    // The one segment is left blank because showFlickerState() sets its icon and label from the
    // running state.
    m_playPauseControl = newControl(m_target, "togglePlayPause", TSToolbarSegmentedControl::Momentary,
                                    {{0, nullptr, nullptr, nullptr}}, true);
    m_intervalPopUp = new QComboBox;
    // Keeps keyboard focus where it is when the user picks an interval.
    m_intervalPopUp->setFocusPolicy(Qt::NoFocus);
    m_intervalPopUp->addItems(TSLImageFlicker::availableIntervals());
    m_intervalPopUp->setCurrentText(m_flicker.intervalKey());
    QComboBox *popUp = m_intervalPopUp;
    // activated comes only from a choice by the user, so setting the text in showIntervalKey()
    // does not send the action back. The slot is looked up by name at run time: a renamed slot
    // still compiles, but the call then fails. The local pointer makes sure that the pop-up that
    // was used is sent, even if the member has since been replaced.
    connect(popUp, &QComboBox::activated, m_target,
            [this, popUp] { QMetaObject::invokeMethod(m_target, "selectTimerInterval", Q_ARG(QObject *, popUp)); });

    auto *stack = new QWidget;
    auto *row = new QHBoxLayout(stack);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    row->addWidget(m_playPauseControl);
    row->addWidget(m_intervalPopUp);
    m_playPauseControl->segmentAtIndex(0)->setFixedHeight(int(TSToolbarSegmentedControlSegment::preferredHeight()));
    m_intervalToolbarItem = new TSToolbarItem;
    m_intervalToolbarItem->setView(stack);
    // Has to come last, since it also gives the interval item its overflow menu and needs that
    // item to exist.
    showFlickerState();
}

void TSLImageComparisonModeControls::showFlickerState()
{
    // The flicker state can be reported in a mode that has no play button.
    if (!m_playPauseControl)
        return;
    const bool flickering = m_flicker.isRunning();
    TSToolbarSegmentedControlSegment *segment = m_playPauseControl->segmentAtIndex(0);
    segment->setButtonImage(
        TSLSymbolImage::iconForSymbol(flickering ? QStringLiteral("pause.fill") : QStringLiteral("play.fill")));
    const QString label = flickering ? scopeText("Pause") : scopeText("Play");
    segment->setLabel(label);
    // The overflow menu repeats the button's current label and action, so it is rebuilt whenever
    // the state changes. Both the button and the interval item use the same action object, which
    // belongs to the button.
    QAction *item = TSLNewImageScopeMenuItem(label, 0, "togglePlayPause");
    TSLSetMenuItemTarget(item, m_target);
    item->setParent(m_playPauseControl);
    m_playPauseControl->setOverFlowMenuItems({item});
    if (m_intervalToolbarItem)
        m_intervalToolbarItem->setOverflowMenuItems({item});
}

void TSLImageComparisonModeControls::showIntervalKey(const QString &key)
{
    // The pop-up is not editable, so a key that is not in its list leaves the selection as it was.
    if (m_intervalPopUp)
        m_intervalPopUp->setCurrentText(key);
}

void TSLImageComparisonModeControls::makeSplitControls()
{
    // Independent buttons, because each sets a preset line and none stays selected.
    m_maskLineControl
        = newControl(m_target, "maskLinePositionAction", TSToolbarSegmentedControl::IndependentButtons,
                     {{0, nullptr, "rectangle.split.2x1", "Set default Vertical Line"},
                      {1, nullptr, "rectangle.split.1x2", "Set default Horizontal Line"},
                      {2, nullptr, "BottomToolbar/Image/guidepoint.diagonal", "Set default Diagonal Line"}},
                     true);
    m_maskLineControl->setCanOverflow(true);
}

void TSLImageComparisonModeControls::makeDifferenceControls()
{
    auto *slider = new TSToolbarSliderItem(TSLSymbolImage::iconForSymbol(QStringLiteral("eye.slash.circle.fill")),
                                           TSLSymbolImage::iconForSymbol(QStringLiteral("eye.circle.fill")), false);
    // The end buttons come to this object and not to the target, as the slider has to move first.
    // The action strings must match the names of the two slots below.
    slider->setMinButtonTarget(this);
    slider->setMinButtonAction("moveAlphaSliderToMinimum");
    slider->setMaxButtonTarget(this);
    slider->setMaxButtonAction("moveAlphaSliderToMaximum");
    slider->setSliderTarget(m_target);
    slider->setSliderAction("selectDifferenceMaskAlphaFromSlider");
    slider->setSliderWidth(80);
    slider->setLeftButtonToolTip(QStringLiteral("0%"));
    slider->setRightButtonToolTip(QStringLiteral("100%"));
    slider->setSliderToolTip(scopeText("Mask Overlay Opacity"));
    m_alphaSliderToolbarItem = slider;
    m_renditionSwitch
        = newControl(m_target, "selectDifferenceMode", TSToolbarSegmentedControl::Selection,
                     {{0, "Absolute Difference Rendition", "circle.lefthalf.filled", nullptr},
                      {1, "Proportional Difference Rendition", "circle.lefthalf.striped.horizontal", nullptr}},
                     true);
}

// Covers the controls that validate() does not judge, the slider and the interval pop-up, as well
// as the play button, which both handle.
void TSLImageComparisonModeControls::setTwoImages(bool twoImages)
{
    if (m_alphaSliderToolbarItem)
        m_alphaSliderToolbarItem->setEnabled(twoImages);
    if (m_intervalPopUp)
        m_intervalPopUp->setEnabled(twoImages);
    if (m_playPauseControl)
        m_playPauseControl->setEnabled(twoImages);
}

// No value means that the control is not judged here, which differs from false, meaning disabled.
// The Two-Up orientation control gets no value.
std::optional<bool> TSLImageComparisonModeControls::validate(const TSToolbarSegmentedControl *control, quint64 mode,
                                                             bool twoImages) const
{
    if (control == m_abChooser)
        return (mode == TSLImageComparisonModeOneUp || mode == TSLImageComparisonModeDifference) && twoImages;
    if (control == m_playPauseControl)
        return mode == TSLImageComparisonModeOneUp && twoImages;
    if (control == m_renditionSwitch)
        return mode == TSLImageComparisonModeDifference && twoImages;
    if (control == m_maskLineControl)
        return mode == TSLImageComparisonModeSplit && twoImages;
    return std::nullopt;
}

void TSLImageComparisonModeControls::showTwoUpVertical(bool vertical)
{
    if (m_splitViewOrientationSegmentedControl)
        m_splitViewOrientationSegmentedControl->selectSegmentAtIndex(vertical ? 0 : 1);
}

void TSLImageComparisonModeControls::showSourceImage(quint64 source)
{
    // Values above 1 have no segment and leave the selection alone; testing before the cast keeps
    // a large 64-bit value from being cut down to a valid index.
    if (m_abChooser && source <= 1)
        m_abChooser->selectSegmentAtIndex(int(source));
}

void TSLImageComparisonModeControls::showDifferenceMode(quint64 mode)
{
    // The index equals the mode: 0 is the absolute rendition, 1 the proportional one.
    if (m_renditionSwitch && mode <= 1)
        m_renditionSwitch->selectSegmentAtIndex(int(mode));
}

void TSLImageComparisonModeControls::showDifferenceMaskOpacity(double opacity)
{
    if (m_alphaSliderToolbarItem)
        m_alphaSliderToolbarItem->setFloatValue(float(opacity));
}

// The sender is not needed, as the end of the range is fixed: 0.0 matches the button's 0% tool
// tip, and 1.0 the other's 100%.
void TSLImageComparisonModeControls::moveAlphaSliderToMinimum(QObject *)
{
    moveAlphaSlider(0.0f);
}

void TSLImageComparisonModeControls::moveAlphaSliderToMaximum(QObject *)
{
    moveAlphaSlider(1.0f);
}

void TSLImageComparisonModeControls::moveAlphaSlider(float value)
{
    if (!m_alphaSliderToolbarItem)
        return;
    // The value is set before the action is sent, so a target that reads the slider item, passed
    // as the sender, finds the new opacity. The target gets the same action as from the slider
    // itself.
    m_alphaSliderToolbarItem->setFloatValue(value);
    sendAction("selectDifferenceMaskAlphaFromSlider", m_target, m_alphaSliderToolbarItem);
}
