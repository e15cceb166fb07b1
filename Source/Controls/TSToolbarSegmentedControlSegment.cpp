/*
 * Draws one segment and turns clicks on it into an action. Pointer, key and state changes only
 * store flags and ask for a repaint; paintEvent then has updateCellProperties derive fill,
 * separator and tint from those flags and draws the result. Hover is also reported to the control,
 * since it affects the neighbours' separators. Alt's state arrives from the control's event filter
 * and from mouse events, and it selects the image, the tool tip and the alternate action. Any
 * change of content has to pass through adjustFrameForNewContent, because the size hints return
 * the stored frame size.
 */
#include "TSToolbarSegmentedControlSegment.h"

#include "TSLDesktopContrast.h"
#include "TSLResponderChain.h"
#include "TSLSymbolImage.h"
#include "TSThemeColors.h"
#include "TSToolbarSegmentedControl.h"

#include <QEnterEvent>
#include <QGuiApplication>
#include <QMetaMethod>
#include <QPainter>

#include <algorithm>

TSToolbarSegmentedControlSegment::TSToolbarSegmentedControlSegment(QWidget *parent)
    : QAbstractButton(parent)
{
    setCornerRadius(CornerRadius);
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_Hover);
    // Alt may already be down when the segment is made, and no key event would tell of it.
    m_optionKeyHeld = QGuiApplication::keyboardModifiers().testFlag(Qt::AltModifier);
    adjustFrameForNewContent();
    // The base class decides what counts as a click; the action hangs on its signal, not on the
    // mouse handlers.
    connect(this, &QAbstractButton::clicked, this, [this] { sendAction(); });
    connect(&TSLDesktopContrast::shared(), &TSLDesktopContrast::changed, this,
            &TSToolbarSegmentedControlSegment::viewDidChangeEffectiveAppearance);
}

TSToolbarSegmentedControl *TSToolbarSegmentedControlSegment::controlView() const
{
    return m_controlView;
}

void TSToolbarSegmentedControlSegment::setControlView(TSToolbarSegmentedControl *control)
{
    m_controlView = control;
}

void TSToolbarSegmentedControlSegment::setState(int state)
{
    m_state = state;
    if (m_controlView)
        m_controlView->update();
    update();
}

// The label also serves as tool tip and accessible name, so it matters even while only the image
// is drawn.
void TSToolbarSegmentedControlSegment::setLabel(const QString &label)
{
    if (label == m_label)
        return;
    m_label = label;
    adjustFrameForNewContent();
    updateTooltip();
    setAccessibleName(label);
}

void TSToolbarSegmentedControlSegment::setAlternateLabel(const QString &alternateLabel)
{
    if (alternateLabel == m_alternateLabel)
        return;
    m_alternateLabel = alternateLabel;
    adjustFrameForNewContent();
}

void TSToolbarSegmentedControlSegment::setButtonImage(const QIcon &image)
{
    // QIcon has no equality operator; equal cache keys mean the same icon content.
    if (image.cacheKey() == m_buttonImage.cacheKey())
        return;
    m_buttonImage = image;
    m_shownImage = image;
    adjustFrameForNewContent();
}

void TSToolbarSegmentedControlSegment::setAlternateImage(const QIcon &image)
{
    if (image.cacheKey() == m_alternateButtonImage.cacheKey())
        return;
    m_alternateButtonImage = image;
    adjustFrameForNewContent();
}

void TSToolbarSegmentedControlSegment::setShouldDrawLabelsInButtons(bool draw)
{
    if (draw == m_shouldDrawLabelsInButtons)
        return;
    m_shouldDrawLabelsInButtons = draw;
    adjustFrameForNewContent();
    updateTooltip();
    update();
}

void TSToolbarSegmentedControlSegment::setMinWidth(double minWidth)
{
    m_minWidth = minWidth;
    adjustFrameForNewContent();
}

void TSToolbarSegmentedControlSegment::setCornerRadius(double cornerRadius)
{
    if (cornerRadius == m_cornerRadius)
        return;
    m_cornerRadius = cornerRadius;
    update();
}

// Asks for no repaint itself: the control redraws its segments when its own hover state changes,
// and the enter and leave handlers update this one.
void TSToolbarSegmentedControlSegment::setIsHovered(bool hovered)
{
    if (hovered == m_isHovered)
        return;
    m_isHovered = hovered;
    if (m_controlView)
        m_controlView->setIsHovered(hovered);
}

void TSToolbarSegmentedControlSegment::setIsMouseDown(bool mouseDown)
{
    if (mouseDown == m_isMouseDown)
        return;
    m_isMouseDown = mouseDown;
    update();
}

bool TSToolbarSegmentedControlSegment::sendAction()
{
    // The flag is up only for the length of the call, so a receiver that runs within it can ask
    // the sending segment for shouldDoAlternateAction. Here Alt alone decides, whether or not
    // there is an alternate image.
    m_shouldDoAlternateAction = m_optionKeyHeld;
    // The leading colons reach the free function; without them the name would find this method.
    const bool sent = ::sendAction(m_action, m_target, this);
    m_shouldDoAlternateAction = false;
    return sent;
}

// Decides which image is shown. Without an alternate image, or in a window that should not render
// as active, Alt leaves the normal image in place.
bool TSToolbarSegmentedControlSegment::wouldDoAlternateAction() const
{
    return !m_alternateButtonImage.isNull() && shouldRenderAsActive(window()) && m_optionKeyHeld;
}

void TSToolbarSegmentedControlSegment::updateForOptionKey()
{
    updateIcon();
    updateTooltip();
}

void TSToolbarSegmentedControlSegment::updateIcon()
{
    const QIcon shown = wouldDoAlternateAction() ? m_alternateButtonImage : m_buttonImage;
    // Modifier events arrive often; an unchanged image costs no repaint.
    if (shown.cacheKey() == m_shownImage.cacheKey())
        return;
    m_shownImage = shown;
    update();
}

void TSToolbarSegmentedControlSegment::updateTooltip()
{
    // A label drawn in the button needs no tool tip. Otherwise Alt shows the alternate label, or
    // the normal one if the alternate is empty.
    if (m_shouldDrawLabelsInButtons) {
        setToolTip(QString());
        return;
    }
    setToolTip(m_optionKeyHeld && !m_alternateLabel.isEmpty() ? m_alternateLabel : m_label);
}

// The size of the content without padding. An image with a 30-wide label needs 16 + 4 + 30 = 50;
// the gap of 4 counts only when both are there. paintEvent centres by this same size.
QSize TSToolbarSegmentedControlSegment::fittingSize() const
{
    int width = 0;
    int height = 0;
    if (!m_buttonImage.isNull()) {
        width = ImagePointSize;
        height = ImagePointSize;
    }
    if (m_shouldDrawLabelsInButtons && !m_label.isEmpty()) {
        const QFontMetrics metrics(font());
        width += (width > 0 ? 4 : 0) + metrics.horizontalAdvance(m_label);
        height = std::max(height, metrics.height());
    }
    return {width, height};
}

void TSToolbarSegmentedControlSegment::adjustFrameForNewContent()
{
    const QSize fitting = fittingSize();
    // An image alone needs 16 + 8 = 24, so the initial minimum of 26 wins; with a 30-wide label it
    // is 50 + 8 = 58. The height is at least 22.
    m_frameSize = QSize(int(std::max(double(fitting.width() + ContentPadding), m_minWidth)),
                        int(std::max(double(fitting.height()), PreferredHeight)));
    // Makes the row's layout ask for the size hint again, which resizes the control.
    updateGeometry();
    update();
}

QSize TSToolbarSegmentedControlSegment::sizeHint() const
{
    return m_frameSize;
}

QSize TSToolbarSegmentedControlSegment::minimumSizeHint() const
{
    return m_frameSize;
}

void TSToolbarSegmentedControlSegment::validateImmediately()
{
    // A segment in a hidden window keeps its enabled state; showEvent validates again.
    if (!window()->isVisible())
        return;
    const QByteArray action = m_controlView ? m_controlView->action() : m_action;
    QObject *target = m_controlView ? m_controlView->target() : m_target.data();
    QObject *receiver = targetForAction(action, target, this);
    // With no receiver that can perform the action, the segment is disabled and no validator is
    // asked.
    if (!respondsToAction(receiver, action)) {
        QAbstractButton::setEnabled(false);
        return;
    }
    // A receiver with neither validator leaves the segment enabled. The one that takes the whole
    // control comes first, and the one that takes this segment is asked only in its absence.
    // invokeMethod finds them by name, so they must be slots or Q_INVOKABLE.
    bool enabled = true;
    if (m_controlView && answersMethod(receiver, "validateSegmentedControl(TSToolbarSegmentedControl*)"))
        QMetaObject::invokeMethod(receiver, "validateSegmentedControl", Qt::DirectConnection,
                                  Q_RETURN_ARG(bool, enabled),
                                  Q_ARG(TSToolbarSegmentedControl *, m_controlView.data()));
    else if (answersMethod(receiver, "validateUserInterfaceItem(QObject*)"))
        QMetaObject::invokeMethod(receiver, "validateUserInterfaceItem", Qt::DirectConnection,
                                  Q_RETURN_ARG(bool, enabled), Q_ARG(QObject *, this));
    QAbstractButton::setEnabled(enabled);
}

void TSToolbarSegmentedControlSegment::viewDidChangeEffectiveAppearance()
{
    m_whiteValue = isDarkPalette(palette()) ? 1.0 : 0.0;
    m_highContrast = TSLDesktopContrast::shared().isOn();
    update();
}

// The arguments are not needed: painting asks the window itself whether it is active.
void TSToolbarSegmentedControlSegment::updateAppearanceForWindow(QWidget *, bool)
{
    update();
}

bool TSToolbarSegmentedControlSegment::isInKeyWindow() const
{
    return window()->isActiveWindow();
}

// The separator stands on the segment's trailing side, so the last one has none. With four
// segments and index 2 selected, segments 1 and 2 drop theirs, which frees both edges of the
// selection, and segment 0 keeps its own. Hovering clears both edges in the same way, also among
// independent buttons, where the selected index is not considered.
bool TSToolbarSegmentedControlSegment::drawSeparator() const
{
    if (!m_controlView)
        return true;
    const int index = m_controlView->indexForSegment(this);
    const int count = m_controlView->numberOfSegments();
    if (index == count - 1)
        return false;
    const int selected = m_controlView->selectedIndex();
    if (m_controlView->controlType() != TSToolbarSegmentedControl::IndependentButtons
        && (selected == index || selected == index + 1))
        return false;
    const TSToolbarSegmentedControlSegment *next = m_controlView->segmentAtIndex(index + 1);
    return !m_isHovered && !(next && next->isHovered());
}

// Fills add up: an independent button hovered and pressed gets 0.05 + 0.07 = 0.12. Selection
// leaves the hover tint to the control. A disabled segment loses its hover and press fills but
// keeps the selected one.
void TSToolbarSegmentedControlSegment::updateCellProperties()
{
    double fillAlpha = 0;
    m_cell.separatorWidth = SeparatorWidth;
    m_cell.verticalSeparatorInset = VerticalSeparatorInset;
    if (isEnabled()) {
        if (m_controlType != TSToolbarSegmentedControl::Selection && m_isHovered && !m_highContrast)
            fillAlpha = HoverFillAlpha;
        if (m_isMouseDown)
            fillAlpha += !m_highContrast                                ? PressFillAlpha
                : m_controlType == TSToolbarSegmentedControl::Selection ? HighContrastSelectionPressFillAlpha
                                                                        : HighContrastPressFillAlpha;
    }
    // An invalid colour tells paintEvent to use the palette's label colour; without the reset, a
    // tint from an earlier state would linger.
    m_contentTint = QColor();
    if (m_controlType == TSToolbarSegmentedControl::IndependentButtons) {
        // Out of the key window the accent gives way to the label colour: the
        // style's disabled accent is a pale grey, which, faded with the whole
        // segment, would leave the chosen segment the hardest one to read.
        // In the dark appearance the accent is a selection background, under
        // 2:1 on a dark bar; its link blue is the accent made for reading.
        if (m_state == 1)
            m_contentTint = isInKeyWindow()
                ? palette().color(QPalette::Active, isDarkPalette(palette()) ? QPalette::Link : QPalette::Highlight)
                : palette().color(QPalette::Inactive, QPalette::WindowText);
    } else if (m_state == 1) {
        fillAlpha += m_highContrast ? HighContrastSelectedFillAlpha : SelectedFillAlpha;
        // The strong fill is the label colour itself: the label takes the background's.
        if (m_highContrast)
            m_contentTint = m_whiteValue > 0 ? QColor(Qt::black) : QColor(Qt::white);
    }
    m_cell.drawFill = fillAlpha > 0;
    // A selected mode-switch segment pressed under increased contrast adds up past opaque.
    m_cell.fillColor = m_cell.drawFill ? grayColor(m_whiteValue, std::min(fillAlpha, 1.0)) : QColor();
    // Increased contrast draws the separator whatever drawSeparator answers.
    m_cell.drawSeparator = m_highContrast || drawSeparator();
    m_cell.separatorColor = m_cell.drawSeparator
        ? grayColor(m_whiteValue, m_highContrast ? HighContrastSeparatorAlpha : SeparatorAlpha)
        : QColor(Qt::transparent);
}

void TSToolbarSegmentedControlSegment::paintEvent(QPaintEvent *)
{
    // Has to come before any drawing, as it sets both the cell and the tint used below.
    updateCellProperties();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Set before the cell is drawn, so fill, separator, image and label fade together in an
    // inactive window.
    painter.setOpacity(isInKeyWindow() ? 1.0 : InactiveWindowAlpha);
    m_cell.drawWithFrame(painter, QRectF(rect()), m_cornerRadius);

    const QPalette::ColorGroup group = isEnabled() ? QPalette::Active : QPalette::Disabled;
    const QColor tint = m_contentTint.isValid() ? m_contentTint : palette().color(group, QPalette::WindowText);
    const QSize content = fittingSize();
    // At the minimum size of 26 by 22 a lone image lands at x = 5, y = 3.
    int x = (width() - content.width()) / 2;
    if (!m_shownImage.isNull()) {
        const QPixmap image = TSLSymbolImage::tintedPixmap(m_shownImage, ImagePointSize, tint);
        painter.drawPixmap(QRect(x, (height() - ImagePointSize) / 2, ImagePointSize, ImagePointSize), image);
        // The same gap of 4 that fittingSize counts; the two must change together, or the content
        // sits off centre.
        x += ImagePointSize + 4;
    }
    if (m_shouldDrawLabelsInButtons && !m_label.isEmpty()) {
        painter.setPen(tint);
        painter.drawText(QRect(x, 0, width() - x, height()), Qt::AlignLeft | Qt::AlignVCenter, m_label);
    }
}

void TSToolbarSegmentedControlSegment::showEvent(QShowEvent *event)
{
    QAbstractButton::showEvent(event);
    // Makes up for validation skipped while the window was hidden, and takes in the palette and
    // contrast of the moment.
    validateImmediately();
    viewDidChangeEffectiveAppearance();
}

void TSToolbarSegmentedControlSegment::changeEvent(QEvent *event)
{
    QAbstractButton::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        viewDidChangeEffectiveAppearance();
    // Drawn for the key window or not: the window that gains or loses the
    // keyboard need not tell its segments otherwise.
    if (event->type() == QEvent::ActivationChange)
        update();
}

void TSToolbarSegmentedControlSegment::enterEvent(QEnterEvent *event)
{
    setIsHovered(true);
    QAbstractButton::enterEvent(event);
    update();
}

void TSToolbarSegmentedControlSegment::leaveEvent(QEvent *event)
{
    setIsHovered(false);
    // Leaving also ends the press fill, and coming back does not restore it.
    setIsMouseDown(false);
    QAbstractButton::leaveEvent(event);
    update();
}

void TSToolbarSegmentedControlSegment::mousePressEvent(QMouseEvent *event)
{
    m_optionKeyHeld = event->modifiers().testFlag(Qt::AltModifier);
    setIsMouseDown(true);
    QAbstractButton::mousePressEvent(event);
}

void TSToolbarSegmentedControlSegment::mouseReleaseEvent(QMouseEvent *event)
{
    // The base class emits clicked from within its release handling, and that sends the action.
    // Alt must therefore be read from the event first, or the action would go by an older state.
    m_optionKeyHeld = event->modifiers().testFlag(Qt::AltModifier);
    setIsMouseDown(false);
    QAbstractButton::mouseReleaseEvent(event);
}
