/*
 * Draws a pair of direction images in one small widget and turns mouse input into a click signal.
 * drawingFor() maps the choice, the possibility and the hover and press state to a target drawing
 * without touching any widget state. updateViewAnimated() compares that target with the alphas now
 * on screen, starts the flip, fades and bounces that are needed, and stores the target. The
 * animations write their progress into members and request a repaint, and paintEvent() combines
 * those members with the stored drawing. Code that changes the choice, hover or press state must
 * therefore call updateViewAnimated() for the change to show.
 */
#include "TSLFolderGutterDirectionControl.h"

#include <QCursor>
#include <QEasingCurve>
#include <QEnterEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>

#include <cmath>
#include <numbers>

namespace {

constexpr int DirectionControlFlipMilliseconds = 333;
constexpr int DirectionControlFadeMilliseconds = 167;
constexpr double DirectionControlImageWidth = 14;
constexpr double DirectionControlImageHeight = 16;
// The images overlap by one point and sit one point inside the container.
constexpr double DirectionControlContainerWidth = 1 + 2 * DirectionControlImageWidth - 1 + 1;
// 16 + 2 = 18 points high; the width above comes to 1 + 28 - 1 + 1 = 29.
constexpr double DirectionControlContainerHeight = DirectionControlImageHeight + 2;

QVariantAnimation *directionControlAnimation(QObject *parent, int milliseconds, QEasingCurve::Type curve)
{
    // The parent owns the animation, so the control's destructor has nothing to delete.
    auto *animation = new QVariantAnimation(parent);
    animation->setDuration(milliseconds);
    animation->setEasingCurve(curve);
    return animation;
}

// A triangle pointing left or right, inside the box.
QPainterPath directionControlTriangle(const QRectF &box, bool pointsLeft)
{
    // The triangle fills 62% of the box in both directions. In a box 14 wide starting at x 0 it is
    // 8.68 wide, so one pointing left has its tip at 2.66 and its base at 11.34.
    const double width = box.width() * 0.62;
    const double height = box.height() * 0.62;
    const QPointF centre = box.center();
    const double tipX = pointsLeft ? centre.x() - width / 2 : centre.x() + width / 2;
    const double baseX = pointsLeft ? centre.x() + width / 2 : centre.x() - width / 2;
    QPainterPath path;
    path.moveTo(tipX, centre.y());
    path.lineTo(baseX, centre.y() - height / 2);
    path.lineTo(baseX, centre.y() + height / 2);
    path.closeSubpath();
    return path;
}

} // namespace

// Starts with both plain arrows at full alpha, then hides, replaces or dims sides according to the
// choice, and adds the hover highlight last. A plain A to B choice gives left 0 and right 1;
// hovering with both directions possible makes that 0.2 and 1.2. Alphas above 1 are allowed here
// and are capped when painted.
TSLFolderGutterDirectionControl::Drawing TSLFolderGutterDirectionControl::drawingFor(TSFolderMergeChoice choice,
                                                                                     TSFolderMergeChoice possibility,
                                                                                     bool hovered, bool pressed)
{
    Drawing drawing;
    drawing.left.symbolName = LeftArrowSymbol;
    drawing.right.symbolName = RightArrowSymbol;
    SideDrawing &left = drawing.left;
    SideDrawing &right = drawing.right;
    const TSFolderMergeChoice direction = TSMergeDirection(choice);
    const TSFolderMergeChoice operation = TSMergeOperation(choice);
    const bool derived = choice & TSMergeDerived;
    const bool inherited = choice & TSMergeInherited;
    const bool derivedOnFolder = derived && (possibility & TSMergeItemKindFolder);
    // Replaces the whole side, so the alpha drops to 0.5 along with the change of symbol and tint.
    const auto outlinedGray = [](SideDrawing &side, const QString &symbol) {
        side = SideDrawing{symbol, Tint::Gray, SymbolConfiguration::Base, 0.5};
    };

    // The arrows keep their symbols and are merely transparent, so a hover can still fade in the
    // directions that are possible.
    if (choice == 0) {
        left.alpha = 0;
        right.alpha = 0;
    } else if (operation == TSMergeOperationImplicitDelete) {
        // The trash goes on the side the direction points at: A to B puts it on the right, and the
        // left side is hidden.
        SideDrawing &trashSide = direction == TSMergeDirectionAToB ? right : left;
        SideDrawing &otherSide = direction == TSMergeDirectionAToB ? left : right;
        trashSide = SideDrawing{TrashSymbol, Tint::Red, SymbolConfiguration::Scaled, 0.5};
        // Derived and inherited clones do not enter here; they are drawn as arrows by the last
        // branch.
        otherSide.alpha = 0;
    } else if (operation == TSMergeOperationClone && !derived && !inherited) {
        if (direction == TSMergeDirectionAToB) {
            left.alpha = 0;
            right = SideDrawing{RightCloneSymbol, Tint::Accent, SymbolConfiguration::Hierarchical, 1};
        } else {
            left = SideDrawing{LeftCloneSymbol, Tint::Accent, SymbolConfiguration::Hierarchical, 1};
            right.alpha = 0;
        }
    } else {
        if (direction == TSMergeDirectionBoth && derivedOnFolder) {
            outlinedGray(left, LeftOutlinedArrowSymbol);
            outlinedGray(right, RightOutlinedArrowSymbol);
        } else if (direction == TSMergeDirectionBToA) {
            if (derivedOnFolder)
                outlinedGray(left, LeftOutlinedArrowSymbol);
            right.alpha = 0;
        } else if (direction == TSMergeDirectionAToB) {
            if (derived)
                outlinedGray(right, RightOutlinedArrowSymbol);
            left.alpha = 0;
        }
        // Runs after the derived styling and changes only alpha and tint. A derived and inherited
        // A to B choice thus keeps the outlined arrow but shows it in the accent colour at 0.5.
        if (inherited && direction == TSMergeDirectionBToA) {
            left.alpha = 0.5;
            left.tint = Tint::Accent;
        } else if (inherited && direction == TSMergeDirectionAToB) {
            right.alpha = 0.5;
            right.tint = Tint::Accent;
        }
    }

    // An inherited clone gets no highlight, even where the possibility allows a direction.
    const bool inheritedClone = inherited && operation == TSMergeOperationClone;
    if (hovered && !inheritedClone) {
        // The raise goes to the directions that are possible, not to the one chosen, so hovering
        // also reveals the alternative that is now hidden.
        const double raise = pressed ? 0.4 : 0.2;
        if (possibility & TSMergeDirectionBToA)
            left.alpha += raise;
        if (possibility & TSMergeDirectionAToB)
            right.alpha += raise;
    }
    return drawing;
}

bool TSLFolderGutterDirectionControl::changeFlips(const Drawing &from, const Drawing &to)
{
    if (from.left.symbolName != to.left.symbolName || from.right.symbolName != to.right.symbolName)
        return true;
    // Reversing a plain arrow moves both alphas by 1, a sum of 2, and flips. Dimming one side from
    // 1 to 0.5 gives exactly 0.5 and does not, and neither does a hover raise of 0.2 on both
    // sides.
    return std::abs(to.left.alpha - from.left.alpha) + std::abs(to.right.alpha - from.right.alpha) > 0.5;
}

TSLFolderGutterDirectionControl::TSLFolderGutterDirectionControl(QWidget *parent)
    : QWidget(parent)
    , m_flipAnimation(directionControlAnimation(this, DirectionControlFlipMilliseconds, QEasingCurve::InOutQuad))
    , m_leftFade(directionControlAnimation(this, DirectionControlFadeMilliseconds, QEasingCurve::InOutQuad))
    , m_rightFade(directionControlAnimation(this, DirectionControlFadeMilliseconds, QEasingCurve::InOutQuad))
    , m_leftBounceAnimation(directionControlAnimation(this, DirectionControlFlipMilliseconds, QEasingCurve::Linear))
    , m_rightBounceAnimation(directionControlAnimation(this, DirectionControlFlipMilliseconds, QEasingCurve::Linear))
{
    setFocusPolicy(Qt::NoFocus);
    setMouseTracking(true);
    connect(m_flipAnimation, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_flipProgress = value.toDouble();
        update();
    });
    // The inner lambda copies the target pointer, so it stays usable after this helper goes out of
    // scope. The targets are members and live as long as the connections.
    const auto follow = [this](QVariantAnimation *animation, double *target) {
        connect(animation, &QVariantAnimation::valueChanged, this, [this, target](const QVariant &value) {
            *target = value.toDouble();
            update();
        });
    };
    follow(m_leftFade, &m_shownLeftAlpha);
    follow(m_rightFade, &m_shownRightAlpha);
    follow(m_leftBounceAnimation, &m_leftBounce);
    follow(m_rightBounceAnimation, &m_rightBounce);
    m_mergeChoice = 0;
    // The stored drawing still has empty symbol names, so both sides count as changed and take
    // their starting values without animation.
    updateViewAnimated(false);
}

TSLFolderGutterDirectionControl::~TSLFolderGutterDirectionControl() = default;

void TSLFolderGutterDirectionControl::setMergePossibility(TSFolderMergeChoice possibility)
{
    if (possibility == m_mergePossibility)
        return;
    m_mergePossibility = possibility;
    if (possibility == 0) {
        // With nothing possible there is nothing to highlight. The cleared flags show at the next
        // updateViewAnimated().
        m_hovered = false;
        m_pressed = false;
    }
}

void TSLFolderGutterDirectionControl::setMergeChoice(TSFolderMergeChoice choice, bool animated)
{
    if (choice != 0 && choice == m_mergeChoice)
        return;
    m_mergeChoice = choice;
    updateViewAnimated(animated);
}

bool TSLFolderGutterDirectionControl::isFlipping() const
{
    return m_flipAnimation->state() == QAbstractAnimation::Running;
}

void TSLFolderGutterDirectionControl::setHovered(bool hovered)
{
    m_hovered = hovered;
    // Leaving also gives up the press, so a press dragged out and back in no longer counts as a
    // click on release.
    if (!hovered)
        m_pressed = false;
    updateViewAnimated(true);
}

void TSLFolderGutterDirectionControl::updateHoverFromPointer()
{
    // Asked of every control on each scroll step: only a control whose hover really changed redraws.
    const bool hovered = window()->isVisible() && rect().contains(mapFromGlobal(QCursor::pos()));
    if (hovered != m_hovered)
        setHovered(hovered);
}

void TSLFolderGutterDirectionControl::updateViewAnimated(bool animated)
{
    // A hidden control takes its final alphas at once, instead of fading when it is next shown.
    animated = animated && isVisible();
    const Drawing next = drawingFor(m_mergeChoice, m_mergePossibility, m_hovered, m_pressed);
    Drawing shown = m_drawing;
    // The comparison starts from the alphas on screen, not from the targets of fades that may
    // still be running.
    shown.left.alpha = m_shownLeftAlpha;
    shown.right.alpha = m_shownRightAlpha;
    // While the pointer is over the control a change does not flip, so a choice made by clicking
    // appears through the fades and bounces alone.
    if (animated && !m_hovered && changeFlips(shown, next)) {
        m_flipFromRight = shown.left.symbolName == next.left.symbolName;
        m_flipAnimation->stop();
        m_flipAnimation->setStartValue(0.0);
        m_flipAnimation->setEndValue(1.0);
        m_flipAnimation->start();
    }
    const auto updateSide = [&](const SideDrawing &from, const SideDrawing &to, QVariantAnimation *fade,
                                QVariantAnimation *bounce, double &shownAlpha) {
        const bool renamed = from.symbolName != to.symbolName;
        if (!renamed && std::abs(to.alpha - from.alpha) <= 0.05)
            return;
        // A bounce marks a new symbol. Choice 0 is left out, since it puts the plain arrows back
        // at alpha 0 and there is no new image to point out.
        if (animated && m_mergeChoice != 0 && renamed) {
            bounce->stop();
            bounce->setStartValue(0.0);
            bounce->setEndValue(1.0);
            bounce->start();
        }
        // A running fade has to stop first, or its next tick would overwrite the alpha set
        // directly below.
        fade->stop();
        if (animated) {
            // Starting from the shown alpha lets an interrupted fade go on from where it was,
            // without a jump.
            fade->setStartValue(shownAlpha);
            fade->setEndValue(to.alpha);
            fade->start();
        } else {
            shownAlpha = to.alpha;
        }
    };
    updateSide(shown.left, next.left, m_leftFade, m_leftBounceAnimation, m_shownLeftAlpha);
    updateSide(shown.right, next.right, m_rightFade, m_rightBounceAnimation, m_shownRightAlpha);
    // Symbols and tints switch here at once; the alphas follow through the fades.
    m_drawing = next;
    update();
}

QSize TSLFolderGutterDirectionControl::sizeHint() const
{
    // 29 + 2 by 18 + 4, so the hint is 31 by 22 and leaves a small margin around the container.
    return QSize(int(DirectionControlContainerWidth) + 2, int(DirectionControlContainerHeight) + 4);
}

QColor TSLFolderGutterDirectionControl::colorForTint(Tint tint) const
{
    switch (tint) {
    case Tint::Red:
        return QColor(0xFF, 0x3B, 0x30);
    case Tint::Gray:
        return QColor(0x8E, 0x8E, 0x93);
    case Tint::Accent:
        break;
    }
    // The accent follows the widget's palette, while the red and the gray are fixed.
    return palette().color(QPalette::Highlight);
}

void TSLFolderGutterDirectionControl::paintSide(QPainter &painter, const QRectF &box, const SideDrawing &side,
                                                double alpha, double scale) const
{
    if (alpha <= 0)
        return;
    painter.save();
    // A hovered side can reach 1.2 and a pressed one 1.4, beyond what an opacity may be. A side
    // already at full alpha therefore looks no different when highlighted.
    painter.setOpacity(std::min(alpha, 1.0));
    // Moving the origin to the centre of the box and back makes the image grow in place, rather
    // than away from the corner of the widget.
    painter.translate(box.center());
    // Multiplies with the bounce, so at the top of a bounce a scaled symbol reaches 1.2 * 1.15 =
    // 1.38.
    if (side.configuration == SymbolConfiguration::Scaled)
        scale *= 1.15;
    painter.scale(scale, scale);
    painter.translate(-box.center());
    const QColor color = colorForTint(side.tint);
    // The direction is read from the symbol's name, which works for the plain, the outlined and
    // the folder arrows alike. New symbol names must keep the ".left" part.
    const bool pointsLeft = side.symbolName.contains(QLatin1String(".left"));
    // The shape is chosen by name as well. The folder names end in ".outline", so without the test
    // for their prefix they would be drawn as plain outlined arrows.
    if (side.symbolName == TrashSymbol) {
        const QRectF can(box.center().x() - 4, box.center().y() - 3, 8, 8.5);
        QPainterPath lid;
        lid.moveTo(can.left() - 1.5, can.top() - 1.5);
        lid.lineTo(can.right() + 1.5, can.top() - 1.5);
        lid.moveTo(can.center().x() - 1.5, can.top() - 3);
        lid.lineTo(can.center().x() + 1.5, can.top() - 3);
        painter.setPen(QPen(color, 1.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.drawPath(lid);
        painter.drawRoundedRect(can, 1.5, 1.5);
    } else if (side.symbolName.startsWith(QLatin1String("Folder/"))) {
        // A folder outline, its tab on top, around the filled arrow.
        const QRectF folder = box.adjusted(0.5, 2.5, -0.5, -1.5);
        QPainterPath outline;
        outline.moveTo(folder.left(), folder.top());
        outline.lineTo(folder.left() + folder.width() * 0.45, folder.top());
        outline.lineTo(folder.left() + folder.width() * 0.55, folder.top() + 2);
        outline.lineTo(folder.right(), folder.top() + 2);
        outline.lineTo(folder.right(), folder.bottom());
        outline.lineTo(folder.left(), folder.bottom());
        outline.closeSubpath();
        QColor secondary = color;
        secondary.setAlphaF(0.5);
        painter.setPen(QPen(secondary, 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(outline);
        // In the 14 by 16 box the folder measures 13 by 12 and the space for the arrow 10 by 8,
        // which gives a triangle of 6.2 by 4.96.
        painter.fillPath(directionControlTriangle(folder.adjusted(1.5, 3, -1.5, -1), pointsLeft), color);
    } else if (side.symbolName.endsWith(QLatin1String(".fill"))) {
        painter.fillPath(directionControlTriangle(box, pointsLeft), color);
    } else {
        painter.setPen(QPen(color, 1.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(directionControlTriangle(box, pointsLeft));
    }
    // Undoes opacity, scale, pen and brush, so the left image cannot affect the right one.
    painter.restore();
}

void TSLFolderGutterDirectionControl::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF container(
        QPointF((width() - DirectionControlContainerWidth) / 2, (height() - DirectionControlContainerHeight) / 2),
        QSizeF(DirectionControlContainerWidth, DirectionControlContainerHeight));
    QColor background = palette().color(QPalette::Highlight);
    // Fully transparent unless pressed; a hover alone shows in the images, not in the background.
    background.setAlphaF(m_pressed ? 0.1 : 0);
    QPainterPath clip;
    clip.addRoundedRect(container, 4, 4);
    painter.fillPath(clip, background);
    // Set before the turn below is applied, so the clip stays in place while the images narrow. It
    // also cuts off what a bounce pushes past the rounded container.
    painter.setClipPath(clip);

    // A turn about the vertical axis: the width shrinks to nothing halfway, then grows again.
    const double turn = std::abs(std::cos(m_flipProgress * std::numbers::pi));
    painter.translate(container.center());
    painter.scale(m_flipFromRight ? turn : -turn, 1);
    painter.translate(-container.center());

    const double top = container.center().y() + 1 - DirectionControlImageHeight / 2;
    // Measured from the container's left edge, the left box runs from 1 to 15 and the right one
    // from 14 to 28.
    const QRectF leftBox(container.left() + 1, top, DirectionControlImageWidth, DirectionControlImageHeight);
    const QRectF rightBox(leftBox.right() - 1, top, DirectionControlImageWidth, DirectionControlImageHeight);
    // A bounce grows the image by a fifth and back.
    const auto bounceScale = [](double progress) { return 1 + 0.2 * std::sin(progress * std::numbers::pi); };
    paintSide(painter, leftBox, m_drawing.left, m_shownLeftAlpha, bounceScale(m_leftBounce));
    paintSide(painter, rightBox, m_drawing.right, m_shownRightAlpha, bounceScale(m_rightBounce));
}

void TSLFolderGutterDirectionControl::enterEvent(QEnterEvent *event)
{
    setHovered(true);
    QWidget::enterEvent(event);
}

void TSLFolderGutterDirectionControl::leaveEvent(QEvent *event)
{
    setHovered(false);
    QWidget::leaveEvent(event);
}

void TSLFolderGutterDirectionControl::mousePressEvent(QMouseEvent *event)
{
    if (!isEnabled() || event->button() != Qt::LeftButton) {
        // An ignored event goes on to the parent widget, so other buttons can still be handled
        // there.
        event->ignore();
        return;
    }
    m_hovered = rect().contains(event->position().toPoint());
    m_pressed = true;
    updateViewAnimated(true);
}

void TSLFolderGutterDirectionControl::mouseMoveEvent(QMouseEvent *event)
{
    // The pressed control holds the mouse, so it hears of the pointer leaving only here.
    const bool inside = rect().contains(event->position().toPoint());
    // Acts on a change only, since each setHovered() call works out the drawing again and
    // repaints.
    if (inside != m_hovered)
        setHovered(inside);
}

void TSLFolderGutterDirectionControl::mouseReleaseEvent(QMouseEvent *event)
{
    if (!isEnabled() || event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    // Remembered before the flag is cleared, because the redraw has to show the released state and
    // the test below still needs the old one.
    const bool wasPressed = m_pressed;
    m_pressed = false;
    m_hovered = rect().contains(event->position().toPoint());
    updateViewAnimated(true);
    // Emitted last, when the control's own state is settled, so a receiver can set a new choice
    // from its slot.
    if (wasPressed && m_hovered)
        emit clicked(this);
}

void TSLFolderGutterDirectionControl::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The state kept from before hiding may be out of date, so it is taken from the pointer again.
    // The position alone would also match while another widget lies on top, hence underMouse().
    m_hovered = rect().contains(mapFromGlobal(QCursor::pos())) && underMouse();
}
