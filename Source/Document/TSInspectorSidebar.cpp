/*
 * Slides a side panel open and shut and swaps borrowed widgets inside it. Showing or hiding first
 * completes a running slide, then either jumps to the final width or runs a width animation whose
 * completion reports to the host. Three nested widgets do the clipping: the outer view changes
 * width, the container fills it, and the wrapper holds the content at OpenWidth. Content views are
 * reparented into the wrapper and given back without a parent, so they must leave it before it is
 * destroyed.
 */
#include "TSInspectorSidebar.h"

#include "TSInspectorSidebarHost.h"

#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QParallelAnimationGroup>
#include <QPropertyAnimation>
#include <QVariantAnimation>
#include <QWidget>

TSInspectorSidebar::TSInspectorSidebar(TSInspectorSidebarHost *host, QObject *parent)
    : QObject(parent)
    , m_host(host)
{
}

TSInspectorSidebar::~TSInspectorSidebar()
{
    // The animation is a child of this object and may still be running. Cutting its connections
    // keeps its width steps and its finish step from reaching an object that is being torn down.
    if (m_widthAnimation)
        m_widthAnimation->disconnect(this);
    // Borrowed content goes back to its owner before the sidebar goes.
    detachInspectorContentViewForCollapse();
    // With a parent, the view belongs to that widget tree and is left to it; without one, it is
    // freed here.
    if (m_sidebarView && !m_sidebarView->parentWidget())
        delete m_sidebarView;
}

void TSInspectorSidebar::ensureInspectorSidebar()
{
    // If a parent has destroyed the view, the QPointer is null again and the three widgets are
    // rebuilt, which also renews the two raw pointers.
    if (m_sidebarView)
        return;
    auto *sidebar = new QWidget;
    sidebar->setObjectName(QStringLiteral("inspectorSidebarView"));
    sidebar->setHidden(true);
    m_contentContainer = new QWidget(sidebar);
    m_contentWrapper = new QWidget(m_contentContainer);
    m_contentWrapper->setAutoFillBackground(true);
    m_sidebarView = sidebar;
    sidebar->installEventFilter(this);
    m_contentWrapper->installEventFilter(this);
    // Needs m_sidebarView to be set already, or the width would be recorded without reaching the
    // widget.
    setInspectorWidth(ClosedWidth);
}

bool TSInspectorSidebar::eventFilter(QObject *watched, QEvent *event)
{
    // Laying out may resize the wrapper and lead back here; the repeated pass sets the same
    // geometry, which sends no further resize.
    if (event->type() == QEvent::Resize && (watched == m_sidebarView || watched == m_contentWrapper))
        layoutSidebar();
    return QObject::eventFilter(watched, event);
}

void TSInspectorSidebar::layoutSidebar()
{
    // Also guards the raw container and wrapper pointers, which die with the sidebar view.
    if (!m_sidebarView)
        return;
    const int height = m_sidebarView->height();
    m_contentContainer->setGeometry(m_sidebarView->rect());
    // The wrapper keeps its width and is pinned to the leading edge: a
    // narrower sidebar clips it.
    m_contentWrapper->setGeometry(0, 0, OpenWidth, height);
    // During a cross-fade the wrapper holds more than one content view, and they must all follow
    // its size.
    for (QWidget *child : m_contentWrapper->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
        child->setGeometry(m_contentWrapper->rect());
}

void TSInspectorSidebar::setInspectorWidth(int width)
{
    m_width = width;
    if (m_sidebarView)
        m_sidebarView->setFixedWidth(width);
}

void TSInspectorSidebar::animateInspectorWidth(int from, int to, std::function<void()> completion)
{
    auto *animation = new QVariantAnimation(this);
    animation->setDuration(AnimationDuration);
    animation->setEasingCurve(QEasingCurve::InOutQuad);
    animation->setStartValue(from);
    animation->setEndValue(to);
    connect(animation, &QVariantAnimation::valueChanged, this,
            [this](const QVariant &value) { setInspectorWidth(value.toInt()); });
    connect(animation, &QVariantAnimation::finished, this, [this, animation, completion = std::move(completion)] {
        // Disconnected first, so that another finished signal cannot run the completion twice. The
        // pointer is cleared before the completion, which may start a new slide. Deletion is
        // deferred because the animation is still emitting.
        animation->disconnect(this);
        if (m_widthAnimation == animation)
            m_widthAnimation = nullptr;
        animation->deleteLater();
        if (completion)
            completion();
    });
    m_widthAnimation = animation;
    setInspectorWidth(from);
    animation->start();
}

void TSInspectorSidebar::completeRunningWidthAnimation()
{
    // A change that replaces a running one first completes the running one's steps.
    QVariantAnimation *running = m_widthAnimation;
    if (!running)
        return;
    // stop() does not emit finished, so the signal is sent by hand to run the pending completion.
    running->stop();
    emit running->finished();
}

void TSInspectorSidebar::showInspectorSidebarWithAnimation(bool animated)
{
    completeRunningWidthAnimation();
    ensureInspectorSidebar();
    m_host->placeInspectorSidebar(m_sidebarView);
    if (m_visible)
        return;
    m_visible = true;
    m_sidebarView->show();
    m_contentContainer->show();
    layoutSidebar();
    if (!(animated && m_host->canAnimateInspectorSidebar())) {
        setInspectorWidth(OpenWidth);
        finishOpening();
        return;
    }
    m_host->setInspectorContentAnimationActive(true);
    animateInspectorWidth(ClosedWidth, OpenWidth, [this] { finishOpening(); });
}

// Also runs for an opening without a slide, so the host can be told false with no true before it:
// the call is a flag, not a count.
void TSInspectorSidebar::finishOpening()
{
    m_host->inspectorSidebarDidChange();
    m_host->setInspectorContentAnimationActive(false);
}

void TSInspectorSidebar::hideInspectorSidebarWithAnimation(bool animated, std::function<void()> completionHandler)
{
    // Lets an unfinished opening send its inactive call to the host before this closing sends its
    // active one.
    completeRunningWidthAnimation();
    if (!m_visible || !m_sidebarView) {
        if (completionHandler)
            completionHandler();
        return;
    }
    // Cleared before the slide ends, so that a show during the closing counts as a new opening.
    m_visible = false;
    const auto finishClosing = [this, completionHandler = std::move(completionHandler)] {
        if (m_sidebarView) {
            m_sidebarView->hide();
            m_host->removeInspectorSidebar(m_sidebarView);
        }
        m_host->inspectorSidebarDidChange();
        m_host->setInspectorContentAnimationActive(false);
        if (completionHandler)
            completionHandler();
    };
    if (!animated) {
        setInspectorWidth(ClosedWidth);
        detachInspectorContentViewForCollapse();
        finishClosing();
        return;
    }
    m_host->setInspectorContentAnimationActive(true);
    // The content leaves at once; the empty sidebar slides shut.
    detachInspectorContentViewForCollapse();
    // Starts from the current width, not OpenWidth: a closing that interrupts an opening at 120
    // runs from 120 to 0 without a jump.
    animateInspectorWidth(m_width, ClosedWidth, finishClosing);
}

void TSInspectorSidebar::setInspectorContentView(QWidget *view, bool animated)
{
    if (!view || view == m_currentContentView)
        return;
    ensureInspectorSidebar();
    m_contentContainer->show();
    QPointer<QWidget> previous = m_currentContentView;
    m_currentContentView = view;
    // A view that was fading out may still carry its opacity effect; setting null deletes it.
    view->setGraphicsEffect(nullptr);
    // Reparenting hides a widget, so show() has to come after it.
    view->setParent(m_contentWrapper);
    view->setGeometry(m_contentWrapper->rect());
    view->show();
    if (!previous || !animated) {
        if (previous) {
            previous->hide();
            // Once it has no parent, the view is no longer deleted along with the wrapper.
            previous->setParent(nullptr);
        }
        return;
    }
    auto *incoming = new QGraphicsOpacityEffect(view);
    // The animation below has no start value and begins at the effect's current opacity, so this
    // makes the new view fade in from nothing.
    incoming->setOpacity(0.0);
    view->setGraphicsEffect(incoming);
    auto *outgoing = new QGraphicsOpacityEffect(previous);
    previous->setGraphicsEffect(outgoing);
    auto *fade = new QParallelAnimationGroup(this);
    for (auto [effect, target] : {std::pair{incoming, 1.0}, std::pair{outgoing, 0.0}}) {
        auto *animation = new QPropertyAnimation(effect, "opacity", fade);
        animation->setDuration(AnimationDuration);
        animation->setEasingCurve(QEasingCurve::InOutQuad);
        animation->setEndValue(target);
        fade->addAnimation(animation);
    }
    // Either view may be destroyed during the fade, so both are held by QPointer and tested at the
    // end.
    QPointer<QWidget> incomingView = view;
    connect(fade, &QParallelAnimationGroup::finished, this, [this, fade, previous, incomingView] {
        fade->deleteLater();
        if (previous) {
            previous->setGraphicsEffect(nullptr);
            // Unless it came back as the content meanwhile.
            if (previous != m_currentContentView && previous->parentWidget() == m_contentWrapper) {
                previous->hide();
                previous->setParent(nullptr);
            }
        }
        if (incomingView)
            incomingView->setGraphicsEffect(nullptr);
    });
    fade->start();
}

void TSInspectorSidebar::detachInspectorContentViewForCollapse()
{
    QWidget *view = m_currentContentView;
    m_currentContentView = nullptr;
    if (!view)
        return;
    view->setGraphicsEffect(nullptr);
    view->hide();
    view->setParent(nullptr);
}
