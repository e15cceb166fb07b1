#include "TSLImageScopeViewController.h"

#include "TSLImageFlicker.h"
#include "TSLImageComparisonView.h"
#include "TSLImageScopeMenuItem.h"
#include "TSLSymbolImage.h"
#include "TSToolbarItem.h"
#include "TSToolbarSegmentedControl.h"
#include "TSToolbarSegmentedControlSegment.h"
#include "TSToolbarSliderItem.h"
#include "TSToolbarView.h"

#include <QComboBox>
#include <QHBoxLayout>

namespace {

struct SegmentRow
{
    int tag;
    const char *label;
    const char *symbol;
    const char *toolTip;
};

// A control of the strip whose segments send the action to the controller.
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
            segment->setLabel(TSLImageScopeViewController::tr(row.label));
        if (row.symbol)
            segment->setButtonImage(TSLSymbolImage::iconForSymbol(QString::fromLatin1(row.symbol)));
        if (row.toolTip)
            segment->setToolTip(TSLImageScopeViewController::tr(row.toolTip));
        segment->setMinWidth(30);
        if (segmentsKeepAction) {
            segment->setTarget(target);
            segment->setAction(action);
        }
        control->addSegment(segment);
    }
    return control;
}

} // namespace

std::optional<QList<QWidget *>> TSLImageScopeViewController::leadingItemsForToolbar(TSToolbarView *)
{
    if (!m_imageComparisonView)
        return QList<QWidget *>();
    const quint64 mode = m_imageComparisonView->comparisonMode();
    setupToolbarControlsForMode(mode);
    switch (mode) {
    case TSLImageComparisonModeTwoUp:
        updateForTwoUpVerticalChange();
        return QList<QWidget *>{m_splitViewOrientationSegmentedControl};
    case TSLImageComparisonModeOneUp:
        updateForSourceImageChange();
        return QList<QWidget *>{m_abChooser, m_intervalToolbarItem};
    case TSLImageComparisonModeSplit:
        return QList<QWidget *>{m_maskLineControl};
    case TSLImageComparisonModeDifference:
        updateForSourceImageChange();
        updateForDifferenceMaskOpacityChange();
        updateForDifferenceModeChange();
        return QList<QWidget *>{m_abChooser, m_alphaSliderToolbarItem, m_renditionSwitch};
    default:
        return QList<QWidget *>();
    }
}

void TSLImageScopeViewController::setupToolbarControlsForMode(quint64 mode)
{
    switch (mode) {
    case TSLImageComparisonModeTwoUp:
        setupToolbarControlsForTwoUp();
        break;
    case TSLImageComparisonModeOneUp:
        setupABChooserControl();
        setupToolbarControlsForOneUp();
        break;
    case TSLImageComparisonModeSplit:
        setupToolbarControlsForMask();
        break;
    case TSLImageComparisonModeDifference:
        setupABChooserControl();
        setupToolbarControlsForDifference();
        break;
    default:
        break;
    }
    validateBottomToolbar();
}

void TSLImageScopeViewController::setupToolbarControlsForTwoUp()
{
    m_splitViewOrientationSegmentedControl =
        newControl(this, "selectTwoUpOrientation", TSToolbarSegmentedControl::Selection,
                   {{1, "Split Vertical", "rectangle.split.2x1", nullptr}, {0, "Split Horizontal", "rectangle.split.1x2", nullptr}},
                   true);
    m_splitViewOrientationSegmentedControl->selectSegmentAtIndex(0);
}

void TSLImageScopeViewController::setupABChooserControl()
{
    m_abChooser = newControl(this, "selectSourceImage", TSToolbarSegmentedControl::Selection,
                             {{0, "A", "a.square.fill", nullptr}, {1, "B", "b.square.fill", nullptr}}, true);
}

void TSLImageScopeViewController::setupToolbarControlsForOneUp()
{
    m_playPauseControl = newControl(this, "togglePlayPause", TSToolbarSegmentedControl::Momentary,
                                    {{0, nullptr, nullptr, nullptr}}, true);
    m_intervalPopUp = new QComboBox;
    m_intervalPopUp->setFocusPolicy(Qt::NoFocus);
    m_intervalPopUp->addItems(TSLImageFlicker::availableIntervals());
    m_intervalPopUp->setCurrentText(m_flicker->intervalKey());
    connect(m_intervalPopUp, &QComboBox::activated, this, [this] { selectTimerInterval(m_intervalPopUp); });

    auto *stack = new QWidget;
    auto *row = new QHBoxLayout(stack);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    row->addWidget(m_playPauseControl);
    row->addWidget(m_intervalPopUp);
    m_playPauseControl->segmentAtIndex(0)->setFixedHeight(int(TSToolbarSegmentedControlSegment::preferredHeight()));
    m_intervalToolbarItem = new TSToolbarItem;
    m_intervalToolbarItem->setView(stack);
    updatePlayButtonImagesAndLabels();
}

void TSLImageScopeViewController::updatePlayButtonImagesAndLabels()
{
    if (!m_playPauseControl)
        return;
    const bool flickering = m_flicker->isRunning();
    TSToolbarSegmentedControlSegment *segment = m_playPauseControl->segmentAtIndex(0);
    segment->setButtonImage(TSLSymbolImage::iconForSymbol(flickering ? QStringLiteral("pause.fill") : QStringLiteral("play.fill")));
    const QString label = flickering ? tr("Pause") : tr("Play");
    segment->setLabel(label);
    QAction *item = TSLNewImageScopeMenuItem(label, 0, "togglePlayPause");
    TSLSetMenuItemTarget(item, this);
    item->setParent(m_playPauseControl);
    m_playPauseControl->setOverFlowMenuItems({item});
    if (m_intervalToolbarItem)
        m_intervalToolbarItem->setOverflowMenuItems({item});
}

void TSLImageScopeViewController::setupToolbarControlsForMask()
{
    m_maskLineControl = newControl(this, "maskLinePositionAction", TSToolbarSegmentedControl::IndependentButtons,
                                   {{0, nullptr, "rectangle.split.2x1", "Set default Vertical Line"},
                                    {1, nullptr, "rectangle.split.1x2", "Set default Horizontal Line"},
                                    {2, nullptr, "BottomToolbar/Image/guidepoint.diagonal", "Set default Diagonal Line"}},
                                   true);
    m_maskLineControl->setCanOverflow(true);
}

void TSLImageScopeViewController::setupToolbarControlsForDifference()
{
    auto *slider = new TSToolbarSliderItem(TSLSymbolImage::iconForSymbol(QStringLiteral("eye.slash.circle.fill")),
                                           TSLSymbolImage::iconForSymbol(QStringLiteral("eye.circle.fill")), false);
    slider->setMinButtonTarget(this);
    slider->setMinButtonAction("selectDifferenceMaskMinAlpha");
    slider->setMaxButtonTarget(this);
    slider->setMaxButtonAction("selectDifferenceMaskMaxAlpha");
    slider->setSliderTarget(this);
    slider->setSliderAction("selectDifferenceMaskAlphaFromSlider");
    slider->setSliderWidth(80);
    slider->setLeftButtonToolTip(QStringLiteral("0%"));
    slider->setRightButtonToolTip(QStringLiteral("100%"));
    slider->setSliderToolTip(tr("Mask Overlay Opacity"));
    m_alphaSliderToolbarItem = slider;
    m_renditionSwitch = newControl(this, "selectDifferenceMode", TSToolbarSegmentedControl::Selection,
                                   {{0, "Absolute Difference Rendition", "circle.lefthalf.filled", nullptr},
                                    {1, "Proportional Difference Rendition", "circle.lefthalf.striped.horizontal", nullptr}},
                                   true);
}

void TSLImageScopeViewController::validateBottomToolbar()
{
    const bool two = hasTwoImages();
    if (m_alphaSliderToolbarItem)
        m_alphaSliderToolbarItem->setEnabled(two);
    if (m_intervalPopUp)
        m_intervalPopUp->setEnabled(two);
    if (m_playPauseControl)
        m_playPauseControl->setEnabled(two);
    if (toolbar())
        toolbar()->validateItems();
}

bool TSLImageScopeViewController::validateSegmentedControl(TSToolbarSegmentedControl *control)
{
    const bool answer = TSLImageScopeBaseViewController::validateSegmentedControl(control);
    const quint64 mode = m_imageComparisonView ? m_imageComparisonView->comparisonMode() : quint64(-1);
    const bool two = hasTwoImages();
    if (control == m_abChooser)
        return (mode == TSLImageComparisonModeOneUp || mode == TSLImageComparisonModeDifference) && two;
    if (control == m_playPauseControl)
        return mode == TSLImageComparisonModeOneUp && two;
    if (control == m_renditionSwitch)
        return mode == TSLImageComparisonModeDifference && two;
    if (control == m_maskLineControl)
        return mode == TSLImageComparisonModeSplit && two;
    return answer;
}

void TSLImageScopeViewController::updateForTwoUpVerticalChange()
{
    if (m_splitViewOrientationSegmentedControl && m_imageComparisonView)
        m_splitViewOrientationSegmentedControl->selectSegmentAtIndex(m_imageComparisonView->isTwoUpVertical() ? 0 : 1);
}

void TSLImageScopeViewController::updateForSourceImageChange()
{
    const quint64 source = m_imageComparisonView ? m_imageComparisonView->sourceImage() : 2;
    if (m_abChooser && source <= 1)
        m_abChooser->selectSegmentAtIndex(int(source));
}

void TSLImageScopeViewController::updateForDifferenceModeChange()
{
    if (m_renditionSwitch && m_imageComparisonView && m_imageComparisonView->differenceMode() <= 1)
        m_renditionSwitch->selectSegmentAtIndex(int(m_imageComparisonView->differenceMode()));
}

void TSLImageScopeViewController::updateForDifferenceMaskOpacityChange()
{
    if (m_alphaSliderToolbarItem && m_imageComparisonView)
        m_alphaSliderToolbarItem->setFloatValue(float(m_imageComparisonView->differenceMaskOpacity()));
}
