/*
 * Builds a scroll view from an inner scroll area, two custom scrollers, a corner, an overlay and
 * an optional line number strip, and keeps them in step. Frames come from frameForSubview(), which
 * derives them from one another: strip, scroll area, corner, scrollers. Clicks and drags on a
 * scroller pass through scrollerClicked() and, apart from vertical paging, end in
 * scrollToNewPoint(), which clamps the position, sets both scrollers and moves the clip view.
 * reflectScrolledClipView() brings visibility, frames and knobs up to date, in that order. Whether
 * line numbers show is read from a binding, whose handler redoes the layout.
 */
#include "VLScrollView.h"

#include "VLClipView.h"
#include "VLScrollViewCornerView.h"
#include "VLScrollViewOverlayView.h"
#include "VLScroller.h"
#include "VLScrollerKnob.h"
#include "VLScrollerPaging.h"
#include "VLScrollerSlot.h"
#include "VLSneakilyHiddenScrollView.h"

#include <QEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>
#include <stdexcept>

VLScrollView::VLScrollView(QWidget *parent, VLClipView *contentView)
    : QWidget(parent)
{
    // Comes first, because makeScroller() hands this view's scroll bars to the custom scrollers.
    m_representedScrollView = new VLSneakilyHiddenScrollView(contentView ? contentView : new VLClipView, this);
    m_representedScrollView->setBackgroundColor(m_backgroundColor);
    m_representedScrollView->setScrollView(this);

    m_overlayView = new VLScrollViewOverlayView(this);
    m_overlayView->setScrollView(this);
    m_verticalScroller = makeScroller(true);
    m_horizontalScroller = makeScroller(false);
    m_scrollerCornerView = new VLScrollViewCornerView(this);
    m_scrollerCornerView->setScrollView(this);
    // Back to front: scroll area, scrollers, corner, overlay.
    m_verticalScroller->raise();
    m_horizontalScroller->raise();
    m_scrollerCornerView->raise();
    m_overlayView->raise();

    for (const auto &[scroller, orientation] : {std::pair{m_verticalScroller, QStringLiteral("vert")},
                                                std::pair{m_horizontalScroller, QStringLiteral("hor")}}) {
        scroller->setStyle(
            VLScrollerStyle::styleWithImages(QStringLiteral("light"), orientation, QString(), Qt::white));
        scroller->setAlternateStyle(VLScrollerStyle::styleWithImages(QStringLiteral("light"), orientation,
                                                                     QStringLiteral("_alternate"), Qt::white));
    }
    // Has to stay last: frameForSubview() reads the widths and visibility of both scrollers.
    layoutSubviews();
}

VLScroller *VLScrollView::makeScroller(bool vertical)
{
    auto *scroller = new VLScroller(vertical, this);
    scroller->setScrollView(this);
    scroller->setRepresentedScroller(vertical ? m_representedScrollView->verticalScrollBar()
                                              : m_representedScrollView->horizontalScrollBar());
    scroller->setScrollerWidth(VLScroller::defaultWidthForControlSize(VLControlSize::Regular));
    return scroller;
}

VLScrollView::~VLScrollView()
{
    // Set before anything is torn down, so that a reflectScrolledClipView() call arriving
    // meanwhile returns before it reaches for the clip view.
    m_inDealloc = true;
    // The handler given to bind() captures this, so it must not outlive the object.
    m_bindings.unbindAll();
    // Deleted here and not left to QWidget's destructor, which would delete it only after this
    // class's members are gone.
    delete m_representedScrollView;
}

QWidget *VLScrollView::documentView() const
{
    return m_representedScrollView->documentView();
}

void VLScrollView::setDocumentView(QWidget *view)
{
    m_representedScrollView->setDocumentView(view);
}

VLClipView *VLScrollView::contentView() const
{
    return m_representedScrollView->contentView();
}

QRectF VLScrollView::documentVisibleRect() const
{
    return m_representedScrollView->documentVisibleRect();
}

// Takes ownership: the former view is deleted, and the new one becomes a child. Null removes the
// strip, and the scroll area then starts at the left edge.
void VLScrollView::setLineNumbersView(QWidget *view)
{
    if (view == m_lineNumbersView)
        return;
    delete m_lineNumbersView;
    m_lineNumbersView = view;
    if (view) {
        view->setParent(this);
        view->raise();
        // setParent() hides a widget, so it has to be shown again.
        view->show();
    }
    setNeedsLayout();
}

bool VLScrollView::showsLineNumbers() const
{
    return valueForBinding(VLScrollViewShowsLineNumbersBinding).toBool();
}

void VLScrollView::setShowsLineNumbers(bool shows)
{
    setValueForBinding(shows, VLScrollViewShowsLineNumbersBinding);
}

// Runs when the binding's value changes. Hiding the numbers changes only the view's visibility;
// the text beside them does not move.
void VLScrollView::showsLineNumbersDidChange()
{
    const bool shows = showsLineNumbers();
    // The strip stays reserved either way: one of the two flags is always on.
    m_shouldShowLineNumbers = !shows;
    if (m_lineNumbersView)
        m_lineNumbersView->setVisible(shows);
    setNeedsLayout();
}

bool VLScrollView::hasVerticalScroller() const
{
    // isHidden() and not !isVisible(): a scroller whose parent is not on screen yet still counts
    // as present, so a layout before the first show leaves room for it.
    return !m_verticalScroller->isHidden();
}

void VLScrollView::setHasVerticalScroller(bool has)
{
    // Holds until the next refreshScrollerVisibility(), which decides anew from the document's
    // extent.
    m_verticalScroller->setHidden(!has);
}

bool VLScrollView::hasHorizontalScroller() const
{
    return !m_horizontalScroller->isHidden();
}

void VLScrollView::setCanShowVerticalScroller(bool can)
{
    if (can == m_canShowVerticalScroller)
        return;
    m_canShowVerticalScroller = can;
    // Visibility goes before layout, since the corner's frame depends on which scrollers are
    // shown.
    refreshScrollerVisibility();
    layoutScrollers();
}

void VLScrollView::setContentInsets(const QMarginsF &insets)
{
    m_contentInsets = insets;
    m_representedScrollView->setContentInsets(insets);
}

void VLScrollView::setBackgroundColor(const QColor &color)
{
    if (color == m_backgroundColor)
        return;
    m_backgroundColor = color;
    // Both views paint the colour: the inner one behind the document, this one in paintEvent().
    m_representedScrollView->setBackgroundColor(color);
    update();
}

// Lays out at once, not on a later pass of the event loop, so the frames are current on return.
void VLScrollView::setNeedsLayout()
{
    invalidateLayout();
    layoutSubviews();
}

// There is nothing to drop, as frameForSubview() computes each frame anew and stores none.
void VLScrollView::invalidateLayout()
{
}

void VLScrollView::layoutSubviews()
{
    if (m_lineNumbersView)
        m_lineNumbersView->setGeometry(frameForSubview(m_lineNumbersView).toRect());
    m_representedScrollView->setGeometry(frameForSubview(m_representedScrollView).toRect());
    m_overlayView->setGeometry(frameForSubview(m_overlayView).toRect());
    layoutScrollers();
}

void VLScrollView::layoutScrollers()
{
    m_scrollerCornerView->setGeometry(frameForSubview(m_scrollerCornerView).toRect());
    m_verticalScroller->setGeometry(frameForSubview(m_verticalScroller).toRect());
    m_horizontalScroller->setGeometry(frameForSubview(m_horizontalScroller).toRect());
}

// Works from the bounds and the parts' widths, not from current geometries, so the order in which
// frames are applied doesn't matter. For example, bounds of 400 x 300, a strip 40 wide, scrollers
// 15 wide and no inset give a scroll area at x 40, 360 wide; a corner at (385, 285); a vertical
// scroller 285 high and a horizontal one 345 wide.
QRectF VLScrollView::frameForSubview(const QWidget *view) const
{
    // As a QRectF, whose right() is x + width; QRect::right() is one less.
    const QRectF bounds = rect();
    // toAlignedRect() rounds outwards, so a fractional frame grows to whole pixels and is never
    // cut.
    const auto integral = [](const QRectF &frame) { return QRectF(frame.toAlignedRect()); };
    // Must precede the strip's test: without a strip m_lineNumbersView is null, and a null view
    // would match it and be dereferenced.
    if (!view)
        return QRectF();
    if (view == m_overlayView)
        return integral(bounds);
    const bool stripShown = showsLineNumbers() || m_shouldShowLineNumbers;
    if (view == m_lineNumbersView) {
        if (!stripShown)
            return QRectF();
        return integral(QRectF(bounds.x(), bounds.y(), m_lineNumbersView->sizeHint().width(), bounds.height()));
    }
    if (view == m_representedScrollView) {
        double left = bounds.x();
        if (stripShown && m_lineNumbersView) {
            const QRectF strip = frameForSubview(m_lineNumbersView);
            left = strip.x() + strip.width();
        }
        return integral(QRectF(left, bounds.y(), bounds.right() - left, bounds.height()));
    }
    const QRectF area = frameForSubview(m_representedScrollView);
    const double bottomInset = m_representedScrollView->contentInsets().bottom();
    const double verticalWidth = m_verticalScroller->scrollerWidth();
    const double horizontalWidth = m_horizontalScroller->scrollerWidth();
    if (view == m_scrollerCornerView) {
        const double right = area.x() + area.width();
        const double bottom = area.y() + area.height();
        if (hasVerticalScroller() && hasHorizontalScroller())
            return integral(
                QRectF(right - verticalWidth, bottom - horizontalWidth - bottomInset, verticalWidth, horizontalWidth));
        // With one scroller or none the corner is empty and sits at the far edge, so a lone
        // scroller runs the full length: 300 high or 360 wide in the example above.
        return QRectF(right, bottom - bottomInset, 0, 0);
    }
    const QRectF corner = frameForSubview(m_scrollerCornerView);
    if (view == m_verticalScroller)
        return integral(
            QRectF(area.x() + area.width() - verticalWidth, area.y(), verticalWidth, corner.y() - area.y()));
    if (view == m_horizontalScroller)
        return integral(QRectF(area.x(), area.y() + area.height() - horizontalWidth - bottomInset,
                               corner.x() - area.x(), horizontalWidth));
    // Any other widget is a programming error; the message names its class.
    throw std::invalid_argument(
        QStringLiteral("There's no support (yet) for calculating the frame of %1 by calls to %2")
            .arg(QString::fromLatin1(view->metaObject()->className()), QStringLiteral("frameForSubview"))
            .toStdString());
}

unsigned VLScrollView::scrollDirectionY() const
{
    return contentView()->scrollDirectionY();
}

// Has to run before a knob drag, which scrollFromAnchorPointInScroller() measures from this
// origin.
void VLScrollView::recordPosition()
{
    m_anchorPoint = contentView()->boundsOrigin();
}

// Every position is clamped here, so callers may pass points outside the document. With a document
// 1000 high and a view 300 high the extent is 700: y 900 becomes 700 with a scroller value of 1,
// and y -50 becomes 0.
void VLScrollView::scrollToNewPoint(QPointF point)
{
    const QSizeF visible = m_representedScrollView->size();
    const QSizeF document = contentView()->documentSize();
    // A document smaller than the view stays at 0 on that axis.
    const auto clamp = [](double position, double extent) { return std::max(0.0, std::min(extent, position)); };
    const auto proportion
        = [](double position, double extent) { return extent > 0 ? std::clamp(position / extent, 0.0, 1.0) : 0.0; };
    const double extentX = document.width() - visible.width();
    const double extentY = document.height() - visible.height();
    const QPointF target(clamp(point.x(), extentX), clamp(point.y(), extentY));
    m_verticalScroller->setFloatValue(proportion(target.y(), extentY));
    m_horizontalScroller->setFloatValue(proportion(target.x(), extentX));
    contentView()->scrollToPoint(target);
    m_representedScrollView->reflectScrolledClipView();
}

// Moves relative to the current origin.
void VLScrollView::scrollDeltaX(double deltaX, double deltaY)
{
    scrollToNewPoint(contentView()->boundsOrigin() + QPointF(deltaX, deltaY));
}

// Centres the view on the clicked spot. A click at 50 in a slot 200 high, with a document of 1000
// and a view of 300, gives 0.25 * 1000 - 150 = 100, so 100 to 400 is visible around 250.
void VLScrollView::scrollToPointInVerticalScroller(QPointF point, VLScroller *scroller)
{
    const double slotHeight = scroller->slot()->height();
    if (slotHeight <= 0)
        return;
    const double y
        = point.y() / slotHeight * contentView()->documentSize().height() - m_representedScrollView->height() * 0.5;
    scrollToNewPoint(QPointF(contentView()->boundsOrigin().x(), y));
}

void VLScrollView::scrollToPointInHorizontalScroller(QPointF point, VLScroller *scroller)
{
    const double slotWidth = scroller->slot()->width();
    if (slotWidth <= 0)
        return;
    const double x
        = point.x() / slotWidth * contentView()->documentSize().width() - m_representedScrollView->width() * 0.5;
    scrollToNewPoint(QPointF(x, contentView()->boundsOrigin().y()));
}

// The knob's share of its slot, such as 60 / 200 = 0.3. An empty slot counts as filled, which
// leaves a drag no travel.
double VLScrollView::currentKnobProportionForScroller(const VLScroller *scroller) const
{
    const QWidget *slot = scroller->slot();
    const QWidget *knob = scroller->knob();
    if (scroller->isVertical())
        return slot->height() > 0 ? double(knob->height()) / slot->height() : 1;
    return slot->width() > 0 ? double(knob->width()) / slot->width() : 1;
}

// Maps the mouse's way since the press to the document's scrollable extent. With a scroller of 200
// and a knob share of 0.3 the travel is 140; 14 pixels down in a document of 1000 and a view of
// 300 scroll by 14 / 140 * 700 = 70. Each step starts from the recorded origin, so rounding does
// not add up.
void VLScrollView::scrollFromAnchorPointInScroller(VLScroller *scroller, QPointF scrollerPoint)
{
    const double knob = currentKnobProportionForScroller(scroller);
    const QSizeF document = contentView()->documentSize();
    if (scroller->isVertical()) {
        const double travel = (1 - knob) * scroller->height();
        // A knob that fills its slot has nowhere to go, and the division below would fail.
        if (travel <= 0)
            return;
        const double deltaY = (scrollerPoint.y() - scroller->lastMouseDownPosition().y()) / travel
            * (document.height() - m_representedScrollView->height());
        scrollToNewPoint(m_anchorPoint + QPointF(0, deltaY));
    } else {
        const double travel = (1 - knob) * scroller->width();
        if (travel <= 0)
            return;
        const double deltaX = (scrollerPoint.x() - scroller->lastMouseDownPosition().x()) / travel
            * (document.width() - m_representedScrollView->width());
        scrollToNewPoint(m_anchorPoint + QPointF(deltaX, 0));
    }
}

// A page is the full width of the view, without overlap; the ends are clamped in
// scrollToNewPoint().
void VLScrollView::horizontalPageInLeftDirection(bool left)
{
    const double page = m_representedScrollView->width();
    scrollDeltaX(left ? -page : page, 0);
}

void VLScrollView::pageLeft()
{
    horizontalPageInLeftDirection(true);
}

void VLScrollView::pageRight()
{
    horizontalPageInLeftDirection(false);
}

void VLScrollView::verticalScroll(VLScroller *scroller, const VLScrollerEvent &event)
{
    scrollerClicked(scroller, event, Qt::Vertical);
}

void VLScrollView::horizontalScroll(VLScroller *scroller, const VLScrollerEvent &event)
{
    scrollerClicked(scroller, event, Qt::Horizontal);
}

void VLScrollView::scrollerClicked(VLScroller *scroller, const VLScrollerEvent &event, Qt::Orientation orientation)
{
    // The knob is tested first, so dragging works the same under each paging behaviour. The null
    // test keeps a missing hit part from matching a missing knob.
    if (scroller->hitPart() && scroller->hitPart() == scroller->knob()) {
        scrollFromAnchorPointInScroller(scroller, event.location);
        return;
    }
    const bool vertical = orientation == Qt::Vertical;
    const int behaviour
        = VLScrollerEffectivePagingBehaviour(VLScrollerCurrentPagingBehaviour(this), event.alternateKeyHeld);
    if (behaviour == VLScrollerPagingBehaviourJump) {
        if (vertical)
            scrollToPointInVerticalScroller(event.location, scroller);
        else
            scrollToPointInHorizontalScroller(event.location, scroller);
        return;
    }
    if (behaviour != VLScrollerPagingBehaviourPage)
        return;
    const QRect knob = scroller->knob()->geometry();
    const qreal position = vertical ? event.location.y() : event.location.x();
    const int knobStart = vertical ? knob.y() : knob.x();
    const int knobEnd = knobStart + (vertical ? knob.height() : knob.width());
    // Pages towards the click. With a knob from 40 to 100, position 39 pages back and 101 forward,
    // while 40 to 100, both ends included, does nothing.
    if (position < knobStart)
        vertical ? m_representedScrollView->pageUp() : pageLeft();
    else if (position > knobEnd)
        vertical ? m_representedScrollView->pageDown() : pageRight();
}

double VLScrollView::floatValueForScroller(const VLScroller *scroller) const
{
    if (scroller == m_verticalScroller || scroller == m_horizontalScroller)
        return scroller->floatValue();
    return 0;
}

// Hides a scroller when it is not allowed or when the visible bounds cover the whole document on
// its axis. A document of 300 in a view of 300 needs none at origin 0, but at origin 10 its top is
// out of sight and the scroller shows. Anything but the vertical scroller is treated as the
// horizontal one.
bool VLScrollView::shouldHideScroller(const VLScroller *scroller) const
{
    const QRectF bounds = contentView()->bounds();
    const QRectF document = contentView()->documentRect();
    if (scroller == m_verticalScroller)
        return !m_canShowVerticalScroller
            || (document.top() >= bounds.top() && bounds.top() + bounds.height() >= document.top() + document.height());
    return !m_canShowHorizontalScroller
        || (document.left() >= bounds.left() && bounds.left() + bounds.width() >= document.left() + document.width());
}

void VLScrollView::refreshScrollerVisibility()
{
    m_verticalScroller->setHidden(shouldHideScroller(m_verticalScroller));
    m_horizontalScroller->setHidden(shouldHideScroller(m_horizontalScroller));
}

// The order matters: visibility decides the frames, and the knobs are laid out within scrollers
// that already have their new size. The argument is not used.
void VLScrollView::reflectScrolledClipView(VLClipView *)
{
    if (m_inDealloc)
        return;
    refreshScrollerVisibility();
    layoutScrollers();
    m_verticalScroller->layoutKnob();
    m_horizontalScroller->layoutKnob();
    if (m_lineNumbersView)
        m_lineNumbersView->update();
    m_verticalScroller->update();
    m_horizontalScroller->update();
    m_scrollerCornerView->update();
    m_overlayView->invalidateSubviewContent();
    m_overlayView->update();
}

// Accepts only the line numbers binding and answers false for others without storing anything.
bool VLScrollView::bind(const QString &binding, QObject *object, const QString &keyPath, const QVariantMap &options)
{
    if (binding != VLScrollViewShowsLineNumbersBinding)
        return false;
    m_bindings.bind(binding, object, keyPath, options, [this] { showsLineNumbersDidChange(); },
                    {{PYAffectedPropertyKeyKey, VLScrollViewShowsLineNumbersKey}});
    return true;
}

void VLScrollView::unbind(const QString &binding)
{
    if (binding == VLScrollViewShowsLineNumbersBinding)
        m_bindings.unbind(binding);
}

QVariantMap VLScrollView::infoForBinding(const QString &binding) const
{
    return m_bindings.info(binding);
}

void VLScrollView::setInfo(const QVariantMap &info, const QString &binding)
{
    m_bindings.setInfo(info, binding);
}

// Gives the same handler that bind() installs, or an empty one for an unknown binding, so callers
// must test it before calling.
PYBindingHandler VLScrollView::selectorForBinding(const QString &binding)
{
    if (binding == VLScrollViewShowsLineNumbersBinding)
        return [this] { showsLineNumbersDidChange(); };
    return {};
}

QString VLScrollView::affectedPropertyKeyForBinding(const QString &binding) const
{
    return binding == VLScrollViewShowsLineNumbersBinding ? VLScrollViewShowsLineNumbersKey : QString();
}

void VLScrollView::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    // Fills just the exposed part.
    painter.fillRect(event->rect(), m_backgroundColor);
}

void VLScrollView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    setNeedsLayout();
}

void VLScrollView::changeEvent(QEvent *event)
{
    // The scrollers' look follows whether the window is active.
    if (event->type() == QEvent::ActivationChange) {
        m_verticalScroller->update();
        m_horizontalScroller->update();
        m_verticalScroller->slot()->update();
        m_verticalScroller->knob()->update();
        m_horizontalScroller->slot()->update();
        m_horizontalScroller->knob()->update();
    }
    QWidget::changeEvent(event);
}

// Finds the nearest scroll view whose document area holds the view; the view itself is not
// considered. The search ends at the first inner scroll area, and the result is null if that
// area's parent is not a VLScrollView. Scrollers and the strip lie beside the inner area, so their
// own scroll view is not found from them.
VLScrollView *enclosingVLScrollView(const QWidget *view)
{
    for (const QWidget *ancestor = view ? view->parentWidget() : nullptr; ancestor;
         ancestor = ancestor->parentWidget()) {
        if (qobject_cast<const VLSneakilyHiddenScrollView *>(ancestor))
            return qobject_cast<VLScrollView *>(ancestor->parentWidget());
    }
    return nullptr;
}
