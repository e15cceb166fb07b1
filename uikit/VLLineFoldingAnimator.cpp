/*
 * Animates a change of folded ranges by cutting pictures of the view, taken before and after, into
 * strips that move and cross-fade in a container above it. The calls have a fixed order: the start
 * step grabs the old picture, the update step cuts it while the old layout still holds, the layout
 * then changes, the after-layout step adds strips of the new picture and sets where each strip
 * goes, and the run step plays it all. The strips carry the state between the steps and are found
 * again as children of the container.
 */
#include "VLLineFoldingAnimator.h"

#include "VLLayoutManager.h"
#include "VLLineFoldingAnimationContainer.h"
#include "VLLineFoldingAnimationOverlay.h"
#include "VLLineFoldingAnimationType.h"
#include "VLLineFoldingShieldingOverlay.h"
#include "VLTextStorage.h"
#include "VLTextView.h"

#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QGuiApplication>
#include <QParallelAnimationGroup>
#include <QPropertyAnimation>

#include <algorithm>

// Both in seconds; the run step multiplies by 1000 and truncates, so this one becomes 166
// milliseconds.
static constexpr double kAnimationDuration = 1.0 / 6.0;
static constexpr double kSlowAnimationDuration = 10;

VLLineFoldingAnimator::VLLineFoldingAnimator(VLTextView *textView, QWidget *animatedView, QObject *parent)
    : QObject(parent)
    , m_textView(textView)
    , m_animatedView(animatedView)
{
    m_animationContainer = makeAnimationContainer();
}

VLLineFoldingAnimator::~VLLineFoldingAnimator()
{
    // The container is a child of the animated view's parent, so it would outlive the animator.
    // Deleting it takes the strips and the shield along.
    delete m_animationContainer;
}

VLTextView *VLLineFoldingAnimator::textView() const
{
    return m_textView;
}

VLLineFoldingAnimationOverlay *VLLineFoldingAnimator::anchoredOverlay() const
{
    return m_anchoredOverlay;
}

VLLineFoldingAnimationContainer *VLLineFoldingAnimator::animationContainer() const
{
    return m_animationContainer;
}

VLLineFoldingShieldingOverlay *VLLineFoldingAnimator::shieldingOverlay() const
{
    return m_shieldingOverlay;
}

// The animated view must have a parent, or the container would become a window of its own. Being a
// sibling and not a child also keeps the strips out of the pictures, since grabbing a widget draws
// its children too.
VLLineFoldingAnimationContainer *VLLineFoldingAnimator::makeAnimationContainer()
{
    // A sibling directly over the animated view, kept on its frame, so that
    // both share one coordinate space.
    auto *container = new VLLineFoldingAnimationContainer(m_animatedView->parentWidget());
    container->setGeometry(m_animatedView->geometry());
    container->raise();
    container->show();
    m_animatedView->installEventFilter(this);
    return container;
}

bool VLLineFoldingAnimator::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_animatedView && m_animationContainer
        && (event->type() == QEvent::Resize || event->type() == QEvent::Move))
        m_animationContainer->setGeometry(m_animatedView->geometry());
    // The base class returns false, so the view still gets the event after the container has
    // followed it.
    return QObject::eventFilter(watched, event);
}

VLLineFoldingScreenshot VLLineFoldingAnimator::makeScreenshot() const
{
    // The animated view spans only the visible area, so the visible band is
    // all there is to capture.
    const QRectF bounds = m_animatedView->rect();
    const double scale = m_animatedView->devicePixelRatioF();
    QImage image = m_animatedView->grab(bounds.toRect()).toImage();
    return VLLineFoldingScreenshot(std::move(image), bounds, bounds, bounds, scale);
}

// The shield has no parent yet; the caller has to give it one.
VLLineFoldingShieldingOverlay *VLLineFoldingAnimator::makeFullShieldingOverlay() const
{
    auto *shield = new VLLineFoldingShieldingOverlay;
    shield->setBackgroundColor(m_textView->backgroundColor());
    return shield;
}

void VLLineFoldingAnimator::addFullShieldingOverlay()
{
    m_shieldingOverlay = makeFullShieldingOverlay();
    m_shieldingOverlay->setParent(m_animationContainer);
    m_shieldingOverlay->setGeometry(m_animationContainer->rect());
    // Behind the strips, so that the plain background covers the live view wherever no strip lies.
    // A widget is hidden when its parent changes, hence the show() afterwards.
    m_shieldingOverlay->lower();
    m_shieldingOverlay->show();
}

void VLLineFoldingAnimator::removeShieldingOverlay()
{
    delete m_shieldingOverlay;
}

// Only the vertical extent comes from the text; the strip spans the view's full width. Example:
// text at y 500 with the visible area starting at 420 lies at 80 in the text view, and is then
// mapped through global coordinates into the animated view. The layout is asked as it is now, so
// the same range gives another strip after a fold change. A range that shows nothing gives a null
// rectangle.
QRectF VLLineFoldingAnimator::stripForCharacterRange(VLRange range) const
{
    const QRectF document = m_textView->layoutManager()->boundingRectForCharacterRange(range);
    if (document.isNull())
        return QRectF();
    const QPointF inTextView = document.topLeft() - m_textView->visibleRect().topLeft();
    const QPointF inAnimatedView = m_animatedView->mapFromGlobal(m_textView->mapToGlobal(inTextView));
    return QRectF(0, inAnimatedView.y(), m_animatedView->width(), document.height());
}

VLLineFoldingAnimationOverlay *
VLLineFoldingAnimator::makeOverlayForCharacterRange(VLRange range, int animationType,
                                                    const VLLineFoldingScreenshot &screenshot)
{
    // Glyphs are characters here, so the glyph range is the character range.
    const QRectF strip = stripForCharacterRange(range);
    auto *overlay = new VLLineFoldingAnimationOverlay(animationType);
    overlay->setCharacterRange(range);
    overlay->setGlyphRange(range);
    // The container lies exactly over the animated view: the strip needs no conversion.
    overlay->setGeometry(strip.toRect());
    // Source and destination start out equal, so a strip that no later step changes stays in
    // place. They keep fractions, while the widget's geometry is rounded.
    overlay->setSourceFrame(strip);
    overlay->setDestinationFrame(strip);
    // Without a cropped picture the strip shows its background colour alone.
    if (const auto cropped = VLLineFoldingScreenshot::croppedImageForBoundingRect(strip, screenshot))
        overlay->setScreenshot(cropped->image, cropped->missingParts);
    overlay->setBackgroundColor(m_textView->backgroundColor());
    overlay->setFoldingAnimator(this);
    return overlay;
}

// Has to run while the view still shows the old folds, because the picture is taken at once.
void VLLineFoldingAnimator::prepareAnimationStartWithFoldedCharacters(std::optional<VLCharacterIndexSet> folded)
{
    m_initialFolded = std::move(folded);
    m_initialScreenshot = makeScreenshot();
}

// Has to run before the layout takes over the new folds: the strips are measured in the current
// layout and cut from the old picture.
void VLLineFoldingAnimator::prepareAnimationWithUpdatedFoldedCharacters(std::optional<VLCharacterIndexSet> folded)
{
    m_finalFolded = std::move(folded);
    const VLInteger length = m_textView->textStorage()->length();
    // Example for a text of 50 characters: with 10 to 19 folded before, and 10 to 19 and 30 to 39
    // after, added is 30 to 39, removed is empty, and untouched is 0 to 29 and 40 to 49. What
    // stays folded counts as untouched. With only one of the two sets present, all of it is added
    // or removed.
    if (m_initialFolded && m_finalFolded) {
        m_added = VLCharacterIndexSetSubtracting(*m_finalFolded, *m_initialFolded);
        m_removed = VLCharacterIndexSetSubtracting(*m_initialFolded, *m_finalFolded);
        m_untouched = VLCharacterIndexSetInverse(VLCharacterIndexSetUnion(*m_added, *m_removed), length);
    } else if (m_finalFolded) {
        m_added = m_finalFolded;
        m_untouched = VLCharacterIndexSetInverse(*m_finalFolded, length);
    } else if (m_initialFolded) {
        m_removed = m_initialFolded;
        m_untouched = VLCharacterIndexSetInverse(*m_initialFolded, length);
    }

    QList<VLLineFoldingAnimationOverlay *> made;
    auto makeAll = [&](const std::optional<VLCharacterIndexSet> &ranges, int type) {
        if (!ranges)
            return;
        for (VLRange range : *ranges)
            made.append(makeOverlayForCharacterRange(range, type, m_initialScreenshot));
    };
    makeAll(m_removed, VLLineFoldingAnimationTypeUnfold);
    makeAll(m_added, VLLineFoldingAnimationTypeFold);
    makeAll(m_untouched, VLLineFoldingAnimationTypeShield);

    // The last strip that meets the anchored text keeps its place on the screen.
    const double visibleTop = m_animatedView->visibleRegion().boundingRect().y();
    // Searching from the back tries the untouched strips first, as they were made last; a folding
    // or unfolding strip becomes the anchor only if none of them meets the range.
    for (auto it = made.crbegin(); it != made.crend(); ++it) {
        if (VLIntersectionRange((*it)->characterRange(), m_anchoredCharacterRange, true).isNotFound())
            continue;
        m_anchoredOverlay = *it;
        m_anchoredOverlayInitialVisibleOffset = (*it)->geometry().y() - visibleTop;
        break;
    }
    for (VLLineFoldingAnimationOverlay *overlay : made) {
        overlay->setParent(m_animationContainer);
        overlay->show();
    }
}

// Has to run once the new layout is in place, since both the picture and the destinations are
// taken from it.
void VLLineFoldingAnimator::prepareAnimationAfterUpdatedLayout()
{
    m_animatedView->updateGeometry();
    const double visibleTop = m_animatedView->visibleRegion().boundingRect().y();
    m_finalScreenshot = makeScreenshot();
    // Collected before new strips are made, so that these look for partners among the old ones
    // only.
    const QList<VLLineFoldingAnimationOverlay *> existing = overlays();
    QList<QWidget *> existingViews(existing.begin(), existing.end());

    // Example: the anchor stood at 120 with the visible top at 0. If the visible top is now 30,
    // the shift is 120 + 30 - 120 = 30, and every old strip starts 30 lower, which keeps the
    // anchor at the same distance from the visible top.
    const double shift = m_anchoredOverlay
        ? m_anchoredOverlayInitialVisibleOffset + visibleTop - m_anchoredOverlay->sourceFrame().y()
        : 0;
    for (VLLineFoldingAnimationOverlay *overlay : existing) {
        overlay->setSourceFrame(overlay->sourceFrame().translated(0, shift));
        overlay->setGeometry(overlay->sourceFrame().toRect());
        // The shifted destination remains in force when the range has no place in the new layout.
        overlay->setDestinationFrame(overlay->destinationFrame().translated(0, shift));
        if (overlay->glyphRange().isNotFound())
            continue;
        const QRectF destination = stripForCharacterRange(overlay->glyphRange());
        if (destination.isNull())
            continue;
        switch (overlay->animationType()) {
        case VLLineFoldingAnimationTypeShield:
        case VLLineFoldingAnimationTypeFold:
            overlay->setDestinationFrame(destination);
            break;
        case VLLineFoldingAnimationTypeUnfold:
            // The old placeholder moves to where its text begins but keeps its size; the strip
            // with the unfolded text does the growing.
            overlay->setDestinationFrame(QRectF(destination.topLeft(), overlay->destinationFrame().size()));
            break;
        default:
            break;
        }
    }

    QList<VLLineFoldingAnimationOverlay *> made;
    auto makeDestinations = [&](const std::optional<VLCharacterIndexSet> &ranges, int type, bool keepOwnSize) {
        if (!ranges)
            return;
        for (VLRange range : *ranges) {
            VLLineFoldingAnimationOverlay *overlay = makeOverlayForCharacterRange(range, type, m_finalScreenshot);
            // The partner's source frame already includes the shift, so this has to follow the
            // loop above. Without a partner the new strip fades in where it stands.
            if (VLLineFoldingAnimationOverlay *counterpart = overlay->findCounterpartInViews(existingViews)) {
                overlay->setCounterpart(counterpart);
                counterpart->setCounterpart(overlay);
                // Example: a placeholder 16 high and its text 160 high. On unfolding, the new
                // strip starts at the placeholder's frame and grows from 16 to 160; on folding,
                // the new placeholder starts at the top of the text and stays 16 high.
                const QRectF start = keepOwnSize
                    ? QRectF(counterpart->sourceFrame().topLeft(), overlay->sourceFrame().size())
                    : counterpart->sourceFrame();
                overlay->setSourceFrame(start);
                overlay->setGeometry(start.toRect());
            }
            made.append(overlay);
        }
    };
    makeDestinations(m_removed, VLLineFoldingAnimationTypeUnfoldDestination, false);
    makeDestinations(m_added, VLLineFoldingAnimationTypeFoldDestination, true);
    for (VLLineFoldingAnimationOverlay *overlay : made) {
        overlay->setParent(m_animationContainer);
        overlay->show();
    }
    sortOverlays();
}

// Lower types further back; the shield stays behind every strip.
void VLLineFoldingAnimator::sortOverlays()
{
    QList<VLLineFoldingAnimationOverlay *> ordered = overlays();
    // Each raise() puts a strip above those before it, so the highest type ends on top. The sort
    // is stable, so strips of one type keep their order among themselves.
    std::ranges::stable_sort(ordered, {}, &VLLineFoldingAnimationOverlay::animationType);
    for (VLLineFoldingAnimationOverlay *overlay : ordered)
        overlay->raise();
}

QList<VLLineFoldingAnimationOverlay *> VLLineFoldingAnimator::overlays() const
{
    QList<VLLineFoldingAnimationOverlay *> result;
    if (!m_animationContainer)
        return result;
    for (QObject *child : m_animationContainer->children()) {
        if (auto *overlay = qobject_cast<VLLineFoldingAnimationOverlay *>(child))
            result.append(overlay);
    }
    return result;
}

// In seconds: 1/6 unless both Shift and Caps Lock are on; with both, 10, or 0 if Meta is held as
// well.
double VLLineFoldingAnimator::animationDuration(Qt::KeyboardModifiers modifiers, bool capsLockOn)
{
    if (!(modifiers & Qt::ShiftModifier) || !capsLockOn)
        return kAnimationDuration;
    return (modifiers & Qt::MetaModifier) ? 0 : kSlowAnimationDuration;
}

double VLLineFoldingAnimator::animationDuration() const
{
    // Qt does not report Caps Lock, so the slow motion is not reachable from the keyboard here.
    return animationDuration(QGuiApplication::queryKeyboardModifiers(), false);
}

static void animateFrame(QParallelAnimationGroup *group, VLLineFoldingAnimationOverlay *overlay, int milliseconds)
{
    // Puts the strip at its start already now, before the first step of the animation.
    overlay->setGeometry(overlay->sourceFrame().toRect());
    auto *animation = new QPropertyAnimation(overlay, "geometry", group);
    animation->setStartValue(overlay->sourceFrame().toRect());
    animation->setEndValue(overlay->destinationFrame().toRect());
    animation->setDuration(milliseconds);
    // Progress is the square of the elapsed share: at half the time a strip has gone a quarter of
    // the way. Fades use the same curve and so keep pace with the movement.
    animation->setEasingCurve(QEasingCurve::InQuad);
    group->addAnimation(animation);
}

static void animateOpacity(QParallelAnimationGroup *group, VLLineFoldingAnimationOverlay *overlay, double from,
                           double to, int milliseconds)
{
    auto *effect = new QGraphicsOpacityEffect(overlay);
    effect->setOpacity(from);
    // The effect is set even for a constant opacity, so that 0 to 0 hides a strip; only the
    // animation is left out.
    overlay->setGraphicsEffect(effect);
    if (from == to)
        return;
    auto *animation = new QPropertyAnimation(effect, "opacity", group);
    animation->setStartValue(from);
    animation->setEndValue(to);
    animation->setDuration(milliseconds);
    animation->setEasingCurve(QEasingCurve::InQuad);
    group->addAnimation(animation);
}

void VLLineFoldingAnimator::runAnimationWithCompletion(std::function<void()> completion)
{
    const int milliseconds = int(animationDuration() * 1000);
    auto *group = new QParallelAnimationGroup(this);
    for (VLLineFoldingAnimationOverlay *overlay : overlays()) {
        switch (overlay->animationType()) {
        case 0:
            animateOpacity(group, overlay, 0, 0, milliseconds);
            break;
        case VLLineFoldingAnimationTypeShield:
            animateOpacity(group, overlay, 1, 1, milliseconds);
            animateFrame(group, overlay, milliseconds);
            break;
        // Old pictures fade out while their partners below fade in over the same time, which makes
        // the cross-fade.
        case VLLineFoldingAnimationTypeFold:
        case VLLineFoldingAnimationTypeUnfold:
            animateOpacity(group, overlay, 1, 0, milliseconds);
            animateFrame(group, overlay, milliseconds);
            break;
        case VLLineFoldingAnimationTypeFoldDestination:
        case VLLineFoldingAnimationTypeUnfoldDestination:
            animateOpacity(group, overlay, 0, 1, milliseconds);
            animateFrame(group, overlay, milliseconds);
            break;
        default:
            animateFrame(group, overlay, milliseconds);
            break;
        }
    }
    // Connected before the start, because a group of zero length can finish within start(). Only
    // the shield is removed here; the strips stay until the container is deleted. With the
    // animator as context, the completion is not called once the animator is gone.
    connect(group, &QAbstractAnimation::finished, this, [this, completion = std::move(completion)] {
        removeShieldingOverlay();
        if (completion)
            completion();
    });
    group->start(QAbstractAnimation::DeleteWhenStopped);
}
