/*
 * Keeps the welcome pages in a stacked widget and switches between them by identifier.
 * addTabViewItem registers a page and places its view in the stack; selectItemWithIdentifier then
 * looks the page up, hands it the context, makes it current, fades it in and moves the focus,
 * while resetItemWithIdentifier returns a page to its start and leaves the current one alone. Both
 * end by passing the page to the window controller, which applies its title bar.
 * m_currentIdentifier is the shared record of which page is current, and it changes before
 * anything that reads it is told.
 */
#include "TSLWelcomeMainTabViewController.h"

#include "TSLAnalytics.h"
#include "TSLResettableViewController.h"
#include "TSLWelcomeContext.h"
#include "TSLWelcomeMainTabChildViewController.h"
#include "TSLWelcomeWindowContext.h"
#include "TSLWelcomeWindowController.h"
#include "TSWindow.h"

#include <QGraphicsOpacityEffect>
#include <QPropertyAnimation>
#include <QStackedWidget>

TSLWelcomeMainTabViewController::TSLWelcomeMainTabViewController(QObject *parent)
    : QKViewController(parent)
{
}

void TSLWelcomeMainTabViewController::loadView()
{
    auto *stack = new QStackedWidget;
    stack->setMinimumSize(MinimumPageWidth, MinimumPageHeight);
    setView(stack);
}

QStackedWidget *TSLWelcomeMainTabViewController::stack()
{
    // The cast is unchecked and relies on loadView having set a QStackedWidget as the view.
    return static_cast<QStackedWidget *>(view());
}

void TSLWelcomeMainTabViewController::addTabViewItem(const QString &identifier, QKViewController *page)
{
    // The first page becomes current without a signal, a fade or a title bar update. Identifiers
    // should be unique: the lookup returns the first match, so a second page under the same
    // identifier could not be reached.
    page->setParent(this);
    addChildViewController(page);
    m_items.append({identifier, page});
    stack()->addWidget(page->view());
    // A stack shows its first page from the start.
    if (m_currentIdentifier.isEmpty())
        m_currentIdentifier = identifier;
}

QKViewController *TSLWelcomeMainTabViewController::pageWithIdentifier(const QString &identifier) const
{
    // The list holds guarded pointers, so a page deleted elsewhere comes back as null, just like
    // an unknown identifier.
    for (const auto &[itemIdentifier, page] : m_items) {
        if (itemIdentifier == identifier)
            return page;
    }
    return nullptr;
}

QStringList TSLWelcomeMainTabViewController::identifiers() const
{
    QStringList identifiers;
    for (const auto &item : m_items)
        identifiers.append(item.first);
    return identifiers;
}

QKViewController *TSLWelcomeMainTabViewController::currentViewController() const
{
    return pageWithIdentifier(currentIdentifier());
}

void TSLWelcomeMainTabViewController::selectItemWithIdentifier(const QString &identifier, bool moveFirstResponder,
                                                               TSLWelcomeWindowContext *context)
{
    trackPageShown(identifier, context);
    QKViewController *page = pageWithIdentifier(identifier);
    if (!page)
        return;
    // Pages that take a context get it before they are shown, and also when they are already
    // current, since the context may differ from the last call.
    if (auto *receiver = dynamic_cast<TSLWelcomeContext *>(page))
        receiver->setWelcomeContext(context);
    if (identifier != currentIdentifier()) {
        // The title bar changes together with the fade; the toolbar is built
        // from the page now current, so the page is current first.
        m_currentIdentifier = identifier;
        updateTitlebarForTabViewItem(page);
        crossFadeTo(page->view());
        emit currentIdentifierChanged(identifier);
    }
    if (context)
        context->setSelectedIdentifier(identifier);
    if (moveFirstResponder)
        moveFirstResponderToPage(page);
    // For a page that was already current this is the only title bar update; for a new one it
    // repeats the update once context and focus are settled.
    updateTitlebarForTabViewItem(page);
}

void TSLWelcomeMainTabViewController::resetItemWithIdentifier(const QString &identifier, bool moveFirstResponder,
                                                              TSLWelcomeWindowContext *context)
{
    trackPageShown(identifier, context);
    QKViewController *page = pageWithIdentifier(identifier);
    if (!page)
        return;
    if (auto *resettable = dynamic_cast<TSLResettableViewController *>(page))
        resettable->resetContent();
    if (moveFirstResponder)
        moveFirstResponderToPage(page);
    updateTitlebarForTabViewItem(page);
}

// A missing context counts as the user's choice; a context in its initial welcome does not, nor
// does anything chosen while the window is hidden.
void TSLWelcomeMainTabViewController::trackPageShown(const QString &identifier, const TSLWelcomeWindowContext *context)
{
    // The pages the first start shows by itself are not the user's choice.
    if ((!context || !context->initialWelcome()) && view() && view()->window()->isVisible())
        TSLAnalytics::sharedAnalytics().trackWelcomeView(identifier);
}

void TSLWelcomeMainTabViewController::updateTitlebarForTabViewItem(QKViewController *page)
{
    // The page interface is a second base beside QKViewController, so only a dynamic cast can
    // cross over to it. A page without it, or a window of another kind, leaves the title bar as it
    // is.
    auto *child = dynamic_cast<TSLWelcomeMainTabChildViewController *>(page);
    if (!child || !isViewLoaded())
        return;
    auto *window = qobject_cast<TSWindow *>(view()->window());
    auto *controller = window ? qobject_cast<TSLWelcomeWindowController *>(window->windowController()) : nullptr;
    if (controller)
        controller->updateTitlebarForChildViewController(*child);
}

void TSLWelcomeMainTabViewController::moveFirstResponderToPage(QKViewController *page)
{
    QWidget *pageView = page->view();
    // A focus proxy set by the page wins. Otherwise, if the page itself refuses focus, its
    // children are searched; should none qualify, the page view stays the target.
    QWidget *target = pageView->focusProxy() ? pageView->focusProxy() : pageView;
    if (target->focusPolicy() == Qt::NoFocus) {
        // The first widget inside the page that takes the keyboard.
        for (QWidget *child : pageView->findChildren<QWidget *>()) {
            if (child->focusPolicy() != Qt::NoFocus && child->isVisibleTo(pageView)) {
                target = child;
                break;
            }
        }
    }
    target->setFocus(Qt::OtherFocusReason);
}

void TSLWelcomeMainTabViewController::crossFadeTo(QWidget *pageView)
{
    QStackedWidget *pages = stack();
    // Laid out at its final size first, so the fade starts from the final layout.
    pageView->setGeometry(pages->contentsRect());
    pages->setCurrentWidget(pageView);
    if (!pages->isVisible())
        return;
    auto *effect = new QGraphicsOpacityEffect(pageView);
    pageView->setGraphicsEffect(effect);
    // The effect owns the animation and the page view owns the effect. Fading the same page again
    // before the end replaces the effect, which deletes the old one together with its animation.
    auto *fade = new QPropertyAnimation(effect, "opacity", effect);
    fade->setDuration(CrossFadeMilliseconds);
    fade->setStartValue(0.0);
    fade->setEndValue(1.0);
    // At full opacity the effect has no visible result, so it is removed and the page paints
    // directly again.
    connect(fade, &QPropertyAnimation::finished, pageView, [pageView] { pageView->setGraphicsEffect(nullptr); });
    fade->start();
}
