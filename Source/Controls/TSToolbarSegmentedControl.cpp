/*
 * Lays segments out in one row and makes them act together as the control type says: Selection
 * keeps one segment on, Momentary reports a click and keeps nothing, IndependentButtons lets each
 * segment send its own action. In the first two a segment's action leads back to
 * _performActionForSegment, which updates the selection and then sends the control's own action
 * with the segment as sender; generated overflow menu items join that same path. While shown, the
 * control filters the application's key events to pass Alt's state to its segments. updateLayer
 * works out the colours that paintEvent uses.
 */
#include "TSToolbarSegmentedControl.h"

#include "TSLDesktopContrast.h"
#include "TSLResponderChain.h"
#include "TSThemeColors.h"
#include "TSToolbarSegmentedControlSegment.h"

#include <QAction>
#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>

namespace {

// Alt's state changes only with a modifier key, so the event filter uses this to let ordinary
// typing pass without revalidating the segments.
bool isModifierKey(int key)
{
    return key == Qt::Key_Alt || key == Qt::Key_AltGr || key == Qt::Key_Shift || key == Qt::Key_Control
        || key == Qt::Key_Meta;
}

// Alt as the key event leaves it: a press or release of Alt itself may not
// be reflected in the event's own modifiers yet.
bool isAltHeldAfter(const QKeyEvent *event)
{
    // Releasing Alt gives false even if the event's modifiers still carry it; pressing Shift while
    // Alt is down gives true through the modifiers.
    if (event->key() == Qt::Key_Alt)
        return event->type() == QEvent::KeyPress;
    return event->modifiers().testFlag(Qt::AltModifier);
}

} // namespace

TSToolbarSegmentedControl::TSToolbarSegmentedControl(QWidget *parent)
    : QWidget(parent)
{
    m_row = new QHBoxLayout(this);
    m_row->setContentsMargins(0, 0, 0, 0);
    m_row->setSpacing(0);
    // The layout holds the control at exactly the row's size hint, so a segment whose frame size
    // changes resizes the whole control.
    m_row->setSizeConstraint(QLayout::SetFixedSize);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_backgroundCornerRadius = TSToolbarSegmentedControlSegment::CornerRadius;
    viewDidChangeEffectiveAppearance();
    connect(&TSLDesktopContrast::shared(), &TSLDesktopContrast::changed, this,
            &TSToolbarSegmentedControl::viewDidChangeEffectiveAppearance);
}

TSToolbarSegmentedControl::~TSToolbarSegmentedControl()
{
    // The application must not keep a filter that is going away. Menu items with another parent
    // are left to that parent.
    if (m_followsOptionKey)
        qApp->removeEventFilter(this);
    for (QAction *item : std::as_const(m_overFlowMenuItems))
        if (item->parent() == this)
            delete item;
}

void TSToolbarSegmentedControl::addSegment(TSToolbarSegmentedControlSegment *segment)
{
    // The type in force at this moment decides the wiring. Outside IndependentButtons the segment
    // targets the control, so a click runs through _performActionForSegment; an independent button
    // keeps the target and action it came with.
    segment->setControlType(m_controlType);
    if (m_controlType != IndependentButtons) {
        segment->setTarget(this);
        segment->setAction("_performActionForSegment");
    }
    segment->setControlView(this);
    m_row->addWidget(segment);
    m_segments.append(segment);
    // A new segment starts enabled. It has to be in the list already, because indexes out of range
    // are ignored: adding a third segment turns the enabled set {0, 1} into {0, 1, 2}.
    setEnabled(true, numberOfSegments() - 1);
}

TSToolbarSegmentedControlSegment *TSToolbarSegmentedControl::segmentAtIndex(int index) const
{
    return index >= 0 && index < numberOfSegments() ? m_segments.at(index) : nullptr;
}

int TSToolbarSegmentedControl::indexForSegment(const TSToolbarSegmentedControlSegment *segment) const
{
    const qsizetype index = m_segments.indexOf(segment);
    return index < 0 ? NotFound : int(index);
}

// The first match in row order wins, and no match gives null. Tags start at 0, so searching for 0
// also finds segments that were never tagged.
TSToolbarSegmentedControlSegment *TSToolbarSegmentedControl::segmentWithTag(int tag) const
{
    for (TSToolbarSegmentedControlSegment *segment : m_segments)
        if (segment->tag() == tag)
            return segment;
    return nullptr;
}

// An index out of range reads as 0, the same as a segment that is off.
int TSToolbarSegmentedControl::stateOfAnySegment(int index) const
{
    const TSToolbarSegmentedControlSegment *segment = segmentAtIndex(index);
    return segment ? segment->state() : 0;
}

// Changes this one segment: the selected index and the other segments stay as they are, and no
// action is sent. An index out of range does nothing.
void TSToolbarSegmentedControl::setState(int state, int index)
{
    TSToolbarSegmentedControlSegment *segment = segmentAtIndex(index);
    if (!segment)
        return;
    segment->setState(state);
    segment->setAccessibleDescription(state == 1 ? QStringLiteral("1") : QStringLiteral("0"));
}

void TSToolbarSegmentedControl::setControlType(int controlType)
{
    if (controlType == m_controlType)
        return;
    m_controlType = controlType;
    for (TSToolbarSegmentedControlSegment *segment : std::as_const(m_segments))
        segment->setControlType(controlType);
    if (controlType == Momentary)
        m_selectedIndex = NotFound;
}

void TSToolbarSegmentedControl::selectSegmentAtIndex(int index)
{
    TSToolbarSegmentedControlSegment *segment = segmentAtIndex(index);
    if (!segment)
        return;
    if (m_controlType == Selection) {
        if (segment->isEnabled())
            segment->setState(1);
        // Selecting from code sends the action just as a click does, but only when the index
        // changes; selecting the current segment again sends nothing.
        if (index != m_selectedIndex) {
            _performActionForSegment(segment);
            m_selectedIndex = index;
        }
    }
    updateLayer();
}

// The common path of clicks, menu items and selectSegmentAtIndex. States and the selected index
// are settled before the action goes out, so the receiver already reads the new selection. In
// Momentary the index is valid only during the send: for a click on segment 2 the receiver reads
// 2, and afterwards it is NotFound again.
void TSToolbarSegmentedControl::_performActionForSegment(QObject *sender)
{
    auto *segment = qobject_cast<TSToolbarSegmentedControlSegment *>(sender);
    const int index = indexForSegment(segment);
    // A sender that is no segment casts to null, which is not in the list either, so it ends here
    // along with segments of other controls.
    if (index == NotFound)
        return;
    if (m_controlType == Selection) {
        for (TSToolbarSegmentedControlSegment *each : std::as_const(m_segments))
            each->setState(each == segment ? 1 : 0);
        m_selectedIndex = index;
    }
    redisplaySegments();
    if (m_controlType == Momentary)
        m_selectedIndex = index;
    sendAction(m_action, m_target, segment);
    if (m_controlType == Momentary)
        m_selectedIndex = NotFound;
}

void TSToolbarSegmentedControl::segmentMenuItemAction(QObject *menuItem)
{
    auto *item = qobject_cast<QAction *>(menuItem);
    if (item)
        _performActionForSegment(item->data().value<QObject *>());
}

void TSToolbarSegmentedControl::setEnabled(bool enabled)
{
    m_enabled = enabled;
    for (TSToolbarSegmentedControlSegment *segment : std::as_const(m_segments))
        segment->setEnabled(enabled);
    update();
}

// Replaces the whole set: a segment whose index is missing from it is disabled. The set is stored
// before the segments change, and the signal comes last, so listeners find both in step. An equal
// set returns early without a signal.
void TSToolbarSegmentedControl::setEnabledIndexes(const QSet<int> &indexes)
{
    if (indexes == m_enabledIndexes)
        return;
    m_enabledIndexes = indexes;
    for (int index = 0; index < numberOfSegments(); ++index)
        m_segments.at(index)->setEnabled(indexes.contains(index));
    emit enabledIndexesChanged();
}

void TSToolbarSegmentedControl::setEnabled(bool enabled, int index)
{
    if (index < 0 || index >= numberOfSegments() || m_enabledIndexes.contains(index) == enabled)
        return;
    // Edits a copy, since setEnabledIndexes compares against the stored set and would take an edit
    // made in place for no change.
    QSet<int> indexes = m_enabledIndexes;
    if (enabled)
        indexes.insert(index);
    else
        indexes.remove(index);
    setEnabledIndexes(indexes);
}

void TSToolbarSegmentedControl::setCornerRadius(double cornerRadius)
{
    if (cornerRadius == m_cornerRadius)
        return;
    m_cornerRadius = cornerRadius;
    m_backgroundCornerRadius = cornerRadius;
    for (TSToolbarSegmentedControlSegment *segment : std::as_const(m_segments))
        segment->setCornerRadius(cornerRadius);
    update();
}

void TSToolbarSegmentedControl::setIsHovered(bool hovered)
{
    if (hovered == m_isHovered)
        return;
    m_isHovered = hovered;
    updateLayer();
    // Separators depend on the hover state of the segments on both sides, so the neighbours have
    // to be drawn again too.
    redisplaySegments();
}

void TSToolbarSegmentedControl::setOverFlowMenuItems(const QList<QAction *> &items)
{
    for (QAction *item : items)
        if (!item->parent())
            item->setParent(this);
    m_overFlowMenuItems = items;
}

// Builds new items at each call, so their icons, check marks and enabled states are those of the
// moment. They have no parent and are not remembered here; under TSToolbarItemProtocol the menu
// that shows them takes them over.
QList<QAction *> TSToolbarSegmentedControl::autogeneratedOverflowMenuItems()
{
    QList<QAction *> items;
    const bool asksTarget = answersMethod(m_target, "validateUserInterfaceItem(QObject*)");
    for (TSToolbarSegmentedControlSegment *segment : std::as_const(m_segments)) {
        auto *item = new QAction(segment->label());
        item->setIcon(segment->currentImage());
        item->setData(QVariant::fromValue<QObject *>(segment));
        QPointer<TSToolbarSegmentedControlSegment> weakSegment = segment;
        if (m_controlType == IndependentButtons) {
            connect(item, &QAction::triggered, segment, [weakSegment] {
                if (weakSegment)
                    weakSegment->sendAction();
            });
        } else {
            // Momentary segments go through the control as well, so their
            // receiver gets the segment as sender, as a click gives it.
            connect(item, &QAction::triggered, this, [this, item] { segmentMenuItemAction(item); });
        }
        if (m_controlType == Selection) {
            item->setCheckable(true);
            item->setChecked(indexForSegment(segment) == m_selectedIndex);
        }
        // Without a validating target the item stays enabled. The call is direct because Qt can
        // hand back a return value only from a call that runs at once.
        bool enabled = true;
        if (asksTarget)
            QMetaObject::invokeMethod(m_target, "validateUserInterfaceItem", Qt::DirectConnection,
                                      Q_RETURN_ARG(bool, enabled), Q_ARG(QObject *, segment));
        item->setEnabled(enabled);
        // An independent button that is on (a view option) shows as checked,
        // as the same command does in the application's menus.
        if (m_controlType == IndependentButtons && segment->state() != 0) {
            item->setCheckable(true);
            item->setChecked(true);
        }
        items.append(item);
    }
    return items;
}

// Items set by the owner replace the generated ones altogether; the two are not mixed.
QList<QAction *> TSToolbarSegmentedControl::menuItemsForOverflowMenu()
{
    return m_overFlowMenuItems.isEmpty() ? autogeneratedOverflowMenuItems() : m_overFlowMenuItems;
}

void TSToolbarSegmentedControl::validateImmediately()
{
    for (TSToolbarSegmentedControlSegment *segment : std::as_const(m_segments))
        segment->validateImmediately();
}

void TSToolbarSegmentedControl::viewDidChangeEffectiveAppearance()
{
    m_whiteValue = isDarkPalette(palette()) ? 1.0 : 0.0;
    m_highContrast = TSLDesktopContrast::shared().isOn();
    updateLayer();
}

void TSToolbarSegmentedControl::updateAppearanceForWindow(QWidget *window, bool renderAsActive)
{
    validateImmediately();
    updateLayer();
    for (TSToolbarSegmentedControlSegment *segment : std::as_const(m_segments))
        segment->updateAppearanceForWindow(window, renderAsActive);
}

// The hover tint belongs to Selection, where the control is tinted as a whole; in other types each
// segment draws its own. Without tint or border both colours have alpha 0, which lets paintEvent
// return early. Call this after changing the hover state, the grey value or the contrast.
void TSToolbarSegmentedControl::updateLayer()
{
    const bool tinted = m_enabled && !m_enabledIndexes.isEmpty() && m_controlType == Selection && m_isHovered;
    m_backgroundColor = grayColor(m_whiteValue, tinted ? BackgroundHoverAlpha : 0);
    m_borderColor = m_highContrast ? grayColor(m_whiteValue, HighContrastBorderAlpha) : QColor(Qt::transparent);
    update();
}

void TSToolbarSegmentedControl::redisplaySegments()
{
    for (TSToolbarSegmentedControlSegment *segment : std::as_const(m_segments))
        segment->update();
}

bool TSToolbarSegmentedControl::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease)
        return QWidget::eventFilter(watched, event);
    const auto *keyEvent = static_cast<QKeyEvent *>(event);
    // One key event reaches the filter once per object it travels through; the first is enough.
    if (!isModifierKey(keyEvent->key()) || !watched->isWidgetType() || keyEvent->isAutoRepeat())
        return false;
    const bool altHeld = isAltHeldAfter(keyEvent);
    // The flag goes first: the image and tool tip depend on it, and a receiver asked during
    // validation may call wouldDoAlternateAction.
    for (TSToolbarSegmentedControlSegment *segment : std::as_const(m_segments)) {
        segment->setOptionKeyHeld(altHeld);
        segment->validateImmediately();
        segment->updateForOptionKey();
    }
    // The filter only listens; returning false lets the key reach its widget.
    return false;
}

void TSToolbarSegmentedControl::paintEvent(QPaintEvent *)
{
    if (m_segments.isEmpty() || (m_backgroundColor.alpha() == 0 && m_borderColor.alpha() == 0))
        return;
    // The half-pixel inset centres the pen on the outermost pixels: at a width of 100 the path
    // runs from 0.5 to 99.5, and the line covers 0 to 1 and 99 to 100.
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath rounded;
    // The one-pixel border lies inside the bounds.
    rounded.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), m_backgroundCornerRadius,
                           m_backgroundCornerRadius);
    painter.fillPath(rounded, m_backgroundColor);
    if (m_borderColor.alpha() > 0)
        painter.strokePath(rounded, QPen(m_borderColor, 1));
}

// Key events are filtered only while the control is shown. m_followsOptionKey records whether the
// filter is installed, and hideEvent and the destructor rely on it.
void TSToolbarSegmentedControl::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!m_followsOptionKey) {
        qApp->installEventFilter(this);
        m_followsOptionKey = true;
    }
}

void TSToolbarSegmentedControl::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    if (m_followsOptionKey) {
        qApp->removeEventFilter(this);
        m_followsOptionKey = false;
    }
}

void TSToolbarSegmentedControl::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        viewDidChangeEffectiveAppearance();
}
