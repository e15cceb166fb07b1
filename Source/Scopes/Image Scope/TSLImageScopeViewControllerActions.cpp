/*
 * Turns commands from menus, toolbars and controls into changes to the comparison view, the
 * flicker and the merge document. Most select actions first reduce their sender to a kind and a
 * number through decode(), because the same choice carries a different tag offset in a menu than
 * in a toolbar, and then pass the plain value to a setter of the view. They use the view
 * unchecked, so it must exist before they run. The flicker drives the view by timer ticks, while
 * the two choose actions leave the view alone and write to the document.
 */
#include "TSLImageScopeViewController.h"

#include "TSLAnalytics.h"
#include "TSLImageComparisonModeControls.h"
#include "TSLImageComparisonModeSetting.h"
#include "TSLImageFlicker.h"

#include "TSLImageComparisonView.h"
#include "TSLMergeModel.h"
#include "TSLToolbarItemGroup.h"
#include "TSMainMenuIdentifiers.h"
#include "TSMergeDocument.h"
#include "TSToolbarSegmentedControl.h"
#include "TSToolbarSegmentedControlSegment.h"
#include "TSToolbarSliderItem.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>

namespace {

// What a sender says, by its kind: a menu item its tag, a window toolbar
// item its tag (a group its selected index), a toolbar segment its tag, a
// whole segmented control the tag of its selected segment.
enum class SenderKind { MenuItem, ToolbarItem, Segment, SegmentedControl, Other };

// The tag is kept raw, so each action has to remove the offset that belongs to the kind.
struct DecodedSender
{
    SenderKind kind = SenderKind::Other;
    qint64 tag = 0;
};

// A null sender fails each cast and comes back as Other with tag 0. The toolbar types are tried
// before QAction because qobject_cast also matches base classes: a toolbar item that is a QAction
// would otherwise count as a menu item and have a menu offset subtracted.
DecodedSender decode(QObject *sender)
{
    if (const auto *group = qobject_cast<TSLToolbarItemGroup *>(sender))
        return {SenderKind::ToolbarItem, group->selectedIndex()};
    if (const auto *item = qobject_cast<TSLWindowToolbarItem *>(sender))
        return {SenderKind::ToolbarItem, TSMenuItemTag(item)};
    if (const auto *item = qobject_cast<QAction *>(sender))
        return {SenderKind::MenuItem, TSMenuItemTag(item)};
    if (const auto *segment = qobject_cast<TSToolbarSegmentedControlSegment *>(sender))
        return {SenderKind::Segment, segment->tag()};
    if (const auto *control = qobject_cast<TSToolbarSegmentedControl *>(sender)) {
        const TSToolbarSegmentedControlSegment *selected = control->segmentAtIndex(control->selectedIndex());
        // With no selected segment the tag is 0, which callers can't tell from a segment tagged 0.
        return {SenderKind::SegmentedControl, selected ? selected->tag() : 0};
    }
    return {};
}

} // namespace

void TSLImageScopeViewController::selectComparisonMode(QObject *sender)
{
    const DecodedSender decoded = decode(sender);
    switch (decoded.kind) {
    case SenderKind::MenuItem:
        // Menu tag 202 gives mode 2, the same as a toolbar tag or group index of 2.
        m_imageComparisonView->setComparisonMode(quint64(decoded.tag - ComparisonModeTagBase));
        break;
    case SenderKind::ToolbarItem:
    case SenderKind::Segment:
    case SenderKind::SegmentedControl:
        m_imageComparisonView->setComparisonMode(quint64(decoded.tag));
        break;
    case SenderKind::Other:
        QApplication::beep();
        break;
    }
    // The mode is read back from the view, so the name tracked is that of the mode it holds after
    // the setter ran.
    TSLAnalytics::sharedAnalytics().trackImageComparisonMode(
        TSLImageComparisonModeSetting::nameForMode(m_imageComparisonView->comparisonMode()));
}

void TSLImageScopeViewController::selectTwoUpOrientation(QObject *sender)
{
    const DecodedSender decoded = decode(sender);
    switch (decoded.kind) {
    case SenderKind::SegmentedControl:
        m_imageComparisonView->setTwoUpVertical(decoded.tag == 0);
        break;
    case SenderKind::Segment:
        m_imageComparisonView->setTwoUpVertical(decoded.tag != 0);
        break;
    case SenderKind::MenuItem:
        m_imageComparisonView->setTwoUpVertical(decoded.tag == ChoiceTagBase + 1);
        break;
    case SenderKind::ToolbarItem:
    case SenderKind::Other:
        QApplication::beep();
        break;
    }
}

// Menu items may carry the mode with or without the offset: tags 801 and 1 both give mode 1.
// Toolbar items and whole segmented controls only beep.
void TSLImageScopeViewController::selectDifferenceMode(QObject *sender)
{
    const DecodedSender decoded = decode(sender);
    if (decoded.kind == SenderKind::MenuItem)
        m_imageComparisonView->setDifferenceMode(
            quint64(decoded.tag >= ChoiceTagBase ? decoded.tag - ChoiceTagBase : decoded.tag));
    else if (decoded.kind == SenderKind::Segment)
        m_imageComparisonView->setDifferenceMode(quint64(decoded.tag));
    else
        QApplication::beep();
}

void TSLImageScopeViewController::selectSourceImage(QObject *sender)
{
    const DecodedSender decoded = decode(sender);
    if (decoded.kind == SenderKind::MenuItem)
        m_imageComparisonView->setSourceImage(quint64(decoded.tag - ChoiceTagBase));
    else if (decoded.kind == SenderKind::Segment)
        m_imageComparisonView->setSourceImage(quint64(decoded.tag));
    else
        QApplication::beep();
}

// Any sender other than the slider item is ignored without a beep, and the slider's value is
// passed on unscaled.
void TSLImageScopeViewController::selectDifferenceMaskAlphaFromSlider(QObject *sender)
{
    if (const auto *slider = qobject_cast<TSToolbarSliderItem *>(sender))
        m_imageComparisonView->setDifferenceMaskOpacity(double(slider->floatValue()));
}

// The menu tag is a percentage, so 25 becomes an opacity of 0.25.
void TSLImageScopeViewController::selectDifferenceMaskAlpha(QObject *sender)
{
    const DecodedSender decoded = decode(sender);
    if (decoded.kind == SenderKind::MenuItem)
        m_imageComparisonView->setDifferenceMaskOpacity(double(decoded.tag) / 100.0);
    else
        QApplication::beep();
}

void TSLImageScopeViewController::selectImageAlignment(QObject *sender)
{
    m_imageComparisonView->showImageAlignmentPopover(sender);
}

void TSLImageScopeViewController::maskLinePositionAction(QObject *sender)
{
    const DecodedSender decoded = decode(sender);
    switch (decoded.kind) {
    case SenderKind::SegmentedControl:
        applyMaskLinePreset(0);
        break;
    case SenderKind::Segment:
        applyMaskLinePreset(decoded.tag);
        break;
    case SenderKind::MenuItem:
        // Menu tag 802 selects preset 2, the diagonal.
        applyMaskLinePreset(decoded.tag - ChoiceTagBase);
        break;
    case SenderKind::ToolbarItem:
    case SenderKind::Other:
        QApplication::beep();
        applyMaskLinePreset(0);
        break;
    }
}

void TSLImageScopeViewController::applyMaskLinePreset(qint64 preset)
{
    // The diagonal stays just inside the corners.
    static const std::pair<QPointF, QPointF> presets[]
        = {{{0.5, 0.0}, {0.5, 1.0}}, {{0.0, 0.5}, {1.0, 0.5}}, {{0.0001, 0.0001}, {0.9999, 0.9999}}};
    // Presets are 0 for x = 0.5, 1 for y = 0.5 and 2 for the diagonal. Any other number, such as
    // the negative one from a menu tag below 800, leaves the line as it was. The bound must follow
    // the table's size.
    if (preset < 0 || preset > 2)
        return;
    m_imageComparisonView->setMaskPoint1(presets[preset].first);
    m_imageComparisonView->setMaskPoint2(presets[preset].second);
}

// The visible text of the combo box or menu item is itself the interval key, so rewording an entry
// changes the key handed to the flicker.
void TSLImageScopeViewController::selectTimerInterval(QObject *sender)
{
    QString title;
    if (const auto *popUp = qobject_cast<QComboBox *>(sender))
        title = popUp->currentText();
    else if (const auto *item = qobject_cast<QAction *>(sender))
        title = item->text();
    if (title.isEmpty()) {
        QApplication::beep();
        return;
    }
    m_flicker->setIntervalKey(title);
    m_modeControls->showIntervalKey(title);
}

void TSLImageScopeViewController::togglePlayPause(QObject *)
{
    // The result of stop() decides the toggle: start() runs only when it returns false. The
    // controls are refreshed afterwards so that they show the new state.
    if (!m_flicker->stop())
        m_flicker->start();
    m_modeControls->showFlickerState();
}

void TSLImageScopeViewController::flickerTimerDidFire()
{
    // The guarded pointer reads null once the view is destroyed, so a late tick does nothing.
    if (m_imageComparisonView)
        m_imageComparisonView->toggleSourceImage();
}

void TSLImageScopeViewController::setDocumentSide(qint32 side)
{
    // The cast gives null when the document is absent or not a merge, and the choice is then
    // dropped silently.
    if (auto *merge = qobject_cast<TSMergeDocument *>(document()))
        merge->setConflictResolutionSelection(side);
}

void TSLImageScopeViewController::chooseAMenuItemAction(QObject *)
{
    setDocumentSide(TSMergeDocument::SideA);
}

void TSLImageScopeViewController::chooseBMenuItemAction(QObject *)
{
    setDocumentSide(TSMergeDocument::SideB);
}
