/*
 * Runs the tour as a stack of pages in one container, sliding a page in from the right to go
 * forward and out again to go back. New pages are pushed by performSegueWithIdentifier();
 * dismissPage() slides one out and calls removePage() when the slide ends. Each pushed page has an
 * animator in m_animatorsLookupTable; the intro from viewDidLoad() has none, so it is never
 * dismissed. Changes of the current page go through setCurrentContentViewController(), which emits
 * didSelectItem. While m_zeroDurationDepth is above zero, dismissals finish at once.
 */
#include "TSLWelcomeGettingStartedContentViewController.h"

#include "TSLResponderChain.h"

#include <QApplication>
#include <QEasingCurve>
#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QVBoxLayout>
#include <QVariant>
#include <QVariantAnimation>

#include <cmath>

// The property under which a tour page keeps its item.
static const char *const GettingStartedRepresentedObjectProperty = "representedObject";

// A property that was never set reads as an invalid QVariant, which cannot convert, so a null
// controller and a page without an item both give nullopt.
std::optional<TSLWelcomeGettingStartedContentItem> contentItem(const QKViewController *controller)
{
    if (!controller)
        return std::nullopt;
    const QVariant value = controller->property(GettingStartedRepresentedObjectProperty);
    if (!value.canConvert<TSLWelcomeGettingStartedContentItem>())
        return std::nullopt;
    return value.value<TSLWelcomeGettingStartedContentItem>();
}

// Asks isViewLoaded() first, so view() is not called on a controller whose view is not there yet.
QWidget *TS_viewIfLoaded(QKViewController *controller)
{
    return controller && controller->isViewLoaded() ? controller->view() : nullptr;
}

// The slide's ease in and out: slow at both ends, as the system's own.
static QEasingCurve gettingStartedEaseInEaseOut()
{
    QEasingCurve curve(QEasingCurve::BezierSpline);
    curve.addCubicBezierSegment(QPointF(0.42, 0), QPointF(0.58, 1), QPointF(1, 1));
    return curve;
}

// With a duration that rounds to 0 ms, the page jumps to toX and done runs before this returns;
// otherwise done runs when the animation finishes. 0.25 s gives 250 ms, 0.0004 s gives 0. The
// animation is a child of the animator, so if the animator is deleted during the slide, done is
// not called.
void TSLWelcomeGettingStartedContentSegueAnimator::slide(QWidget *pageView, int fromX, int toX,
                                                         std::function<void()> done)
{
    const int milliseconds = int(std::lround(m_animationDuration * 1000));
    if (milliseconds <= 0) {
        pageView->move(toX, 0);
        done();
        return;
    }
    auto *animation = new QVariantAnimation(this);
    animation->setDuration(milliseconds);
    animation->setEasingCurve(gettingStartedEaseInEaseOut());
    animation->setStartValue(fromX);
    animation->setEndValue(toX);
    QPointer<QWidget> view = pageView;
    connect(animation, &QVariantAnimation::valueChanged, pageView, [view](const QVariant &x) {
        if (view)
            view->move(x.toInt(), 0);
    });
    connect(animation, &QVariantAnimation::finished, this, std::move(done));
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

void TSLWelcomeGettingStartedContentSegueAnimator::animatePresentation(QWidget *pageView, QWidget *container)
{
    // Remembered so that animateDismissal() can give the focus back when this page leaves.
    m_previousFocus = container->window()->focusWidget();
    // Held as QPointers, since a page below may be deleted before the slide ends. isHidden() reads
    // a widget's own state, so pages count even while the window is not on screen.
    QList<QPointer<QWidget>> pagesBelow;
    for (QWidget *child : container->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        if (child != pageView && !child->isHidden())
            pagesBelow.append(child);
    pageView->setParent(container);
    pageView->resize(container->size());
    // Starts just past the right edge: in a container 640 wide, x runs from 640 to 0. setParent()
    // hides a widget, so show() has to come after it.
    pageView->move(container->width(), 0);
    pageView->show();
    pageView->raise();
    QPointer<QWidget> page = pageView;
    slide(pageView, container->width(), 0, [page, pagesBelow] {
        // The pages below stay visible until now because the incoming page covers them only at the
        // end of its slide.
        for (const QPointer<QWidget> &below : pagesBelow)
            if (below)
                below->hide();
        if (!page)
            return;
        // A page that takes no focus still must not leave it on a covered page, or keys would keep
        // going there; focus inside the new page is left alone.
        if (page->focusPolicy() != Qt::NoFocus)
            page->setFocus();
        else if (QWidget *focus = page->window()->focusWidget(); focus && !page->isAncestorOf(focus))
            focus->clearFocus();
    });
}

void TSLWelcomeGettingStartedContentSegueAnimator::animateDismissal(QWidget *pageView, QWidget *container,
                                                                    std::function<void()> done)
{
    // The children are in stacking order, the topmost last. Only when the topmost page leaves is
    // the widget directly beneath shown again, as its own hiding came from animatePresentation();
    // a page leaving from the middle uncovers nothing.
    const QList<QWidget *> pages = container->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
    if (pages.size() >= 2 && pages.last() == pageView)
        pages[pages.size() - 2]->show();
    QPointer<TSLWelcomeGettingStartedContentSegueAnimator> self = this;
    slide(pageView, pageView->x(), container->width(), [self, done] {
        // Read before done(), which may give up the page that owns this animator. The focus is set
        // after done(), because hiding the page can move the focus elsewhere.
        QPointer<QWidget> previousFocus = self ? self->m_previousFocus : nullptr;
        done();
        if (previousFocus && previousFocus->isVisible())
            previousFocus->setFocus();
    });
}

TSLWelcomeGettingStartedContentViewController::TSLWelcomeGettingStartedContentViewController(PageFactory pageFactory,
                                                                                             QObject *parent)
    : QKViewController(parent)
    , m_pageFactory(std::move(pageFactory))
{
    // Both members come from one pass over the items: the list keeps the tour order, the lookup
    // finds an item by its identifier.
    for (const TSLWelcomeGettingStartedContentItem &item : TSLWelcomeGettingStartedContentItem::tourItems()) {
        m_contentIdentifiers.append(item.identifier);
        m_itemLookupDict.insert(item.identifier, item);
    }
}

void TSLWelcomeGettingStartedContentViewController::loadView()
{
    auto *view = new QWidget;
    auto *layout = new QVBoxLayout(view);
    layout->setContentsMargins(0, 0, 0, 0);
    // The pages become plain children of this widget, outside any layout, so the event filter has
    // to resize them with it.
    m_containerView = new QWidget(view);
    m_containerView->installEventFilter(this);
    layout->addWidget(m_containerView);
    setView(view);
}

// The intro is the first page from the start, made like every other page.
void TSLWelcomeGettingStartedContentViewController::viewDidLoad()
{
    QKViewController::viewDidLoad();
    const TSLWelcomeGettingStartedContentItem &intro = m_itemLookupDict.value(m_contentIdentifiers.first());
    QKViewController *page = m_pageFactory(intro);
    page->setParent(this);
    // The item has to be attached before insertPage(), which reads it back to emit didSelectItem.
    page->setProperty(GettingStartedRepresentedObjectProperty, QVariant::fromValue(intro));
    page->view()->setParent(m_containerView);
    page->view()->setGeometry(m_containerView->rect());
    insertPage(page);
}

// Every page covers the container, whatever size the shown item gives it;
// a page sliding in keeps its place across.
bool TSLWelcomeGettingStartedContentViewController::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_containerView && event->type() == QEvent::Resize)
        for (QWidget *pageView : m_containerView->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
            pageView->resize(m_containerView->size());
    return QKViewController::eventFilter(watched, event);
}

QWidget *TSLWelcomeGettingStartedContentViewController::containerView()
{
    // m_containerView is made in loadView(), so the view is asked for first.
    view();
    return m_containerView;
}

QList<QKViewController *> TSLWelcomeGettingStartedContentViewController::pageStack() const
{
    return childViewControllers();
}

void TSLWelcomeGettingStartedContentViewController::setCurrentContentViewController(QKViewController *page)
{
    m_currentContentViewController = page;
    // A null page, or one without an item, still becomes the current page, but nothing is emitted
    // for it.
    const std::optional<TSLWelcomeGettingStartedContentItem> item = contentItem(page);
    if (!item)
        return;
    const qsizetype index = m_contentIdentifiers.indexOf(item->identifier);
    if (index >= 0)
        emit didSelectItem(*item, index);
}

void TSLWelcomeGettingStartedContentViewController::insertPage(QKViewController *page)
{
    addChildViewController(page);
    setCurrentContentViewController(page);
}

void TSLWelcomeGettingStartedContentViewController::removePage(QKViewController *page)
{
    // Has to be read before the page leaves the stack. If the current page goes, the last one
    // remaining takes over and is announced; removing a page from the middle changes no selection.
    const bool wasCurrent = page == m_currentContentViewController;
    page->removeFromParentViewController();
    m_animatorsLookupTable.remove(page);
    if (wasCurrent) {
        const QList<QKViewController *> remaining = pageStack();
        setCurrentContentViewController(remaining.isEmpty() ? nullptr : remaining.last());
    }
    if (QWidget *pageView = TS_viewIfLoaded(page))
        pageView->hide();
    // Deletion waits for the event loop because this can run inside the finished signal of an
    // animation owned by the page's animator, which is the page's child.
    page->deleteLater();
}

QString TSLWelcomeGettingStartedContentViewController::nextContentIdentifier() const
{
    const std::optional<TSLWelcomeGettingStartedContentItem> item = contentItem(m_currentContentViewController);
    if (!item)
        return QString();
    const qsizetype index = m_contentIdentifiers.indexOf(item->identifier);
    // The last page has no successor: with nine pages, index 8 gives an empty string, which
    // forward() takes as the end of the tour.
    if (index < 0 || index + 1 >= m_contentIdentifiers.size())
        return QString();
    return m_contentIdentifiers[index + 1];
}

void TSLWelcomeGettingStartedContentViewController::sendTourAction(const char *action, QObject *sender)
{
    sendAction(QByteArray(action), nullptr, sender, TS_viewIfLoaded(this));
}

void TSLWelcomeGettingStartedContentViewController::forward(QObject *sender)
{
    const QString next = nextContentIdentifier();
    if (next.isEmpty()) {
        sendTourAction("finishGettingStarted", sender);
        return;
    }
    // The first feature page comes next only when the intro is current, so this action goes out on
    // leaving the intro and before the slide begins.
    if (next == TSLWelcomeGettingStartedContentItem::CompareTextIdentifier)
        sendTourAction("enterGettingStarted", sender);
    showContentWithIdentifier(next, sender);
}

void TSLWelcomeGettingStartedContentViewController::backward(QObject *sender)
{
    const std::optional<TSLWelcomeGettingStartedContentItem> item = contentItem(m_currentContentViewController);
    if (item && item->identifier == TSLWelcomeGettingStartedContentItem::CompareTextIdentifier)
        sendTourAction("exitGettingStarted", sender);
    // The intro has no animator, so going back from it does nothing.
    if (m_currentContentViewController && m_animatorsLookupTable.contains(m_currentContentViewController))
        dismissPage(m_currentContentViewController);
}

void TSLWelcomeGettingStartedContentViewController::dismissPage(QKViewController *page)
{
    TSLWelcomeGettingStartedContentSegueAnimator *animator = m_animatorsLookupTable.value(page);
    if (!animator)
        return;
    if (m_zeroDurationDepth > 0)
        animator->setAnimationDuration(0);
    QPointer<QKViewController> dismissed = page;
    QPointer<TSLWelcomeGettingStartedContentViewController> self = this;
    animator->animateDismissal(page->view(), containerView(), [self, dismissed] {
        // The page may already be out of the stack, for instance after a second backward() during
        // the same slide; the check keeps it from being removed twice.
        if (self && dismissed && self->pageStack().contains(dismissed.data()))
            self->removePage(dismissed);
    });
}

void TSLWelcomeGettingStartedContentViewController::showContentAtIndex(qsizetype index)
{
    if (index < 0 || index >= m_contentIdentifiers.size())
        return;
    showContentWithIdentifier(m_contentIdentifiers[index], this);
}

// Goes back if the page is already in the stack, otherwise forward by pushing every page up to it.
// The stack thus holds the pages in tour order without gaps, and going back passes through each of
// them.
void TSLWelcomeGettingStartedContentViewController::showContentWithIdentifier(const QString &identifier,
                                                                              QObject *sender)
{
    if (identifier.isEmpty()) {
        QApplication::beep();
        return;
    }
    const QList<QKViewController *> stack = pageStack();
    QKViewController *target = nullptr;
    for (QKViewController *page : stack) {
        const std::optional<TSLWelcomeGettingStartedContentItem> item = contentItem(page);
        if (item && item->identifier == identifier) {
            target = page;
            break;
        }
    }
    if (target) {
        // The pages between go at once; only the one on top slides away.
        QPointer<QKViewController> current = m_currentContentViewController;
        // With a zero duration each dismissal is complete before the next begins, and the loop
        // walks a copy of the stack, so removals do not disturb it. With pages 0 to 3 in the
        // stack, 3 current and 0 wanted, pages 2 and 1 go at once and 3 slides out.
        ++m_zeroDurationDepth;
        for (qsizetype index = stack.size() - 1; index >= 0 && stack[index] != target; --index)
            if (stack[index] != current)
                dismissPage(stack[index]);
        --m_zeroDurationDepth;
        if (current && current != target)
            dismissPage(current);
        return;
    }
    const std::optional<TSLWelcomeGettingStartedContentItem> currentItem = contentItem(m_currentContentViewController);
    if (!currentItem)
        return;
    const qsizetype from = m_contentIdentifiers.indexOf(currentItem->identifier);
    const qsizetype to = m_contentIdentifiers.indexOf(identifier);
    if (from < 0 || to < 0)
        return;
    // From index 1 to index 4 this pushes pages 2, 3 and 4, each with its own slide and its own
    // didSelectItem.
    for (qsizetype index = from + 1; index <= to; ++index)
        performSegueWithIdentifier(m_contentIdentifiers[index], sender);
}

void TSLWelcomeGettingStartedContentViewController::performSegueWithIdentifier(const QString &identifier, QObject *)
{
    const auto found = m_itemLookupDict.constFind(identifier);
    if (found == m_itemLookupDict.constEnd())
        return;
    QKViewController *page = m_pageFactory(*found);
    page->setParent(this);
    page->setProperty(GettingStartedRepresentedObjectProperty, QVariant::fromValue(*found));
    // The page is the animator's parent, so both are deleted together.
    auto *animator = new TSLWelcomeGettingStartedContentSegueAnimator(page);
    if (m_zeroDurationDepth > 0)
        animator->setAnimationDuration(0);
    // Entered before insertPage() announces the page, so that backward() already finds the
    // animator if it is called in response.
    m_animatorsLookupTable.insert(page, animator);
    insertPage(page);
    animator->animatePresentation(page->view(), containerView());
}

void TSLWelcomeGettingStartedContentViewController::reset()
{
    const QList<QKViewController *> stack = pageStack();
    ++m_zeroDurationDepth;
    // Works from the top down, so the selection passes through each page uncovered until the intro
    // is current. The intro is kept and only shown again, since the page presented over it had
    // hidden it.
    for (qsizetype index = stack.size() - 1; index >= 0; --index) {
        if (m_animatorsLookupTable.contains(stack[index]))
            dismissPage(stack[index]);
        else if (QWidget *pageView = TS_viewIfLoaded(stack[index]))
            pageView->show();
    }
    --m_zeroDurationDepth;
}
