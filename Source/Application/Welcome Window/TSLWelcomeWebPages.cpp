/*
 * Two pages that hold a web view only while on show: an event filter on the page widget sees Show,
 * which builds and loads the view, and Hide, which drops it. The What's New page loads the release
 * notes and hands their links to the desktop's browser. The blog page loads the blog when its
 * address is https and otherwise shows a placeholder with a button. Its toolbar depends on where
 * the web view stands, so the view's callback and its removal both refresh the window's title bar.
 */
#include "TSLWelcomeWebPages.h"

#include "TSLSymbolImage.h"
#include "TSLToolbar.h"
#include "TSLWebContentView.h"
#include "TSLWelcomeHeaderViewController.h"
#include "TSLWelcomeIdentifiers.h"
#include "TSLWelcomeMainTabViewController.h"
#include "TSLWelcomeWindowController.h"
#include "TSLWindowToolbarItem.h"
#include "TSWindow.h"

#include <QAction>
#include <QEvent>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWidgetAction>

namespace {

// The room the toolbar's space item leaves between its neighbours.
constexpr int BlogToolbarSpaceWidth = 16;

} // namespace

TSLWelcomeWhatsNewViewController::TSLWelcomeWhatsNewViewController(QObject *parent)
    : QKViewController(parent)
{
}

void TSLWelcomeWhatsNewViewController::loadView()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("TSLWelcomeWhatsNewPage"));
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    page->installEventFilter(this);
    setView(page);
}

bool TSLWelcomeWhatsNewViewController::eventFilter(QObject *watched, QEvent *event)
{
    // Qt sends these events to the page also when an ancestor is shown or hidden, so closing the
    // whole window drops the web view too.
    if (watched == view() && event->type() == QEvent::Show)
        installWebView();
    else if (watched == view() && event->type() == QEvent::Hide)
        removeWebView();
    return QKViewController::eventFilter(watched, event);
}

void TSLWelcomeWhatsNewViewController::installWebView()
{
    if (!m_webView) {
        m_webView = TSLMakeWebContentView(view(),
                                          {[](const QUrl &url) {
                                               // Returning false keeps the link from loading in the
                                               // page, which stays on the release notes.
                                               TSLWelcomeWebLinks::openInBrowser(url);
                                               return false;
                                           },
                                           {}});
        m_webView->setObjectName(QStringLiteral("TSLWelcomeWhatsNewWebView"));
        view()->layout()->addWidget(m_webView);
    }
    // Looked up again on each Show, so a lookup installed after the first one takes effect the
    // next time the page appears.
    const QUrl published = TSLWelcomeWebLinks::urlForPage(TSLWelcomeWebLinks::ReleaseNotes);
    // An empty address has an empty scheme, so it falls back to the bundled notes just as an http
    // one does.
    m_releaseNotesURL = published.scheme() == QLatin1String("https") ? published : BundledReleaseNotesURL;
    m_webView->load(m_releaseNotesURL);
}

void TSLWelcomeWhatsNewViewController::removeWebView()
{
    // Deletion waits for the event loop, so a Hide raised from within one of the view's callbacks
    // does not destroy it under that call. The pointer is cleared at once, so a Show arriving
    // before the deletion builds a new view.
    if (m_webView)
        m_webView->deleteLater();
    m_webView = nullptr;
}

TSLWelcomeBlogViewController::TSLWelcomeBlogViewController(QObject *parent)
    : QKViewController(parent)
{
}

void TSLWelcomeBlogViewController::loadView()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("TSLWelcomeBlogPage"));
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    m_placeholder = new QWidget(page);
    auto *placeholderLayout = new QVBoxLayout(m_placeholder);
    placeholderLayout->addStretch(1);
    auto *title = new QLabel(WindowTitle, m_placeholder);
    TSLWelcomeHeaderViewController::applyPageTitleFont(*title);
    title->setAlignment(Qt::AlignCenter);
    placeholderLayout->addWidget(title);
    auto *text = new QLabel(QStringLiteral("News, tips and stories about comparing and merging."), m_placeholder);
    text->setAlignment(Qt::AlignCenter);
    text->setWordWrap(true);
    placeholderLayout->addWidget(text);
    m_openButton
        = new QPushButton(TSLSymbolImage::iconForSymbol(QStringLiteral("safari")), OpenInBrowserTitle, m_placeholder);
    m_openButton->setObjectName(QStringLiteral("TSLWelcomeOpenInBrowserButton"));
    connect(m_openButton, &QPushButton::clicked, this, &TSLWelcomeBlogViewController::openInBrowser);
    placeholderLayout->addWidget(m_openButton, 0, Qt::AlignCenter);
    placeholderLayout->addStretch(1);
    layout->addWidget(m_placeholder);
    page->installEventFilter(this);
    setView(page);
}

bool TSLWelcomeBlogViewController::eventFilter(QObject *watched, QEvent *event)
{
    // Hide has dropped the old view, so the page reopens at the blog's home and not at the article
    // last read.
    if (watched == view() && event->type() == QEvent::Show)
        navigateHome();
    else if (watched == view() && event->type() == QEvent::Hide)
        removeWebView();
    return QKViewController::eventFilter(watched, event);
}

// Can run before loadView: then just the address and the toolbar item are updated, and the web
// view waits for Show. An https address loads in the page, an http one leaves the placeholder with
// its button enabled, and an empty one disables both the button and the toolbar item.
void TSLWelcomeBlogViewController::navigateHome(QObject *)
{
    m_homeURL = TSLWelcomeWebLinks::urlForPage(TSLWelcomeWebLinks::BlogHome);
    const bool inPage = m_homeURL.scheme() == QLatin1String("https");
    if (m_openInBrowserItem)
        m_openInBrowserItem->setEnabled(!m_homeURL.isEmpty());
    if (isViewLoaded()) {
        m_openButton->setEnabled(!m_homeURL.isEmpty());
        m_openButton->setToolTip(m_homeURL.toString());
        m_placeholder->setVisible(!inPage);
    }
    if (!inPage) {
        removeWebView();
        return;
    }
    // A hidden page gets no web view, since no Hide would follow to remove it. Qt marks a widget
    // visible before sending Show, so the call from eventFilter passes this test.
    if (isViewLoaded() && view()->isVisible())
        installWebView();
    if (m_webView)
        m_webView->load(m_homeURL);
}

void TSLWelcomeBlogViewController::installWebView()
{
    // Reusing the view when Home is chosen keeps its history.
    if (m_webView)
        return;
    m_webView = TSLMakeWebContentView(
        view(), {[this](const QUrl &url) { return followsLink(url); }, [this] { updateTitlebar(); }});
    m_webView->setObjectName(QStringLiteral("TSLWelcomeBlogWebView"));
    // Added here, ahead of the load in navigateHome, so it is in place for the first page. If the
    // resource can't be opened, the blog is shown without it.
    QFile styleSheet(StyleSheetResource);
    if (styleSheet.open(QIODevice::ReadOnly))
        m_webView->addStyleSheet(QString::fromUtf8(styleSheet.readAll()));
    view()->layout()->addWidget(m_webView);
}

void TSLWelcomeBlogViewController::removeWebView()
{
    if (!m_webView)
        return;
    m_webView->deleteLater();
    m_webView = nullptr;
    // Must follow the clearing of the pointer: pageURL then falls back to the home address and the
    // back button is no longer needed. Called earlier, it would keep the article's toolbar.
    updateTitlebar();
}

// Pages of the blog's own host stay in the page; every other link is the
// browser's.
bool TSLWelcomeBlogViewController::followsLink(const QUrl &url) const
{
    // The host must match exactly, so a subdomain goes to the browser, and so does an http link to
    // the same host.
    if (url.scheme() == QLatin1String("https") && url.host() == m_homeURL.host())
        return true;
    TSLWelcomeWebLinks::openInBrowser(url);
    return false;
}

QUrl TSLWelcomeBlogViewController::pageURL() const
{
    // A view that has loaded nothing yet has an empty address; the home address stands in, so the
    // page counts as home.
    return m_webView && !m_webView->url().isEmpty() ? m_webView->url() : m_homeURL;
}

bool TSLWelcomeBlogViewController::isHome() const
{
    // QUrl compares the whole address, so home with a fragment or a different query counts as an
    // article.
    return pageURL() == m_homeURL;
}

bool TSLWelcomeBlogViewController::navigationNeedsBackButton() const
{
    // History alone is not enough: after going from home to an article and choosing Home, the view
    // can still go back, but isHome keeps the back button away.
    return m_webView && m_webView->canGoBack() && !isHome();
}

bool TSLWelcomeBlogViewController::openInBrowser()
{
    // The toolbar item can be triggered before the first navigateHome has stored an address, so it
    // is looked up here. If it is still empty, openInBrowser refuses it and returns false.
    if (m_homeURL.isEmpty())
        m_homeURL = TSLWelcomeWebLinks::urlForPage(TSLWelcomeWebLinks::BlogHome);
    return TSLWelcomeWebLinks::openInBrowser(pageURL());
}

void TSLWelcomeBlogViewController::backButtonAction()
{
    if (m_webView)
        m_webView->goBack();
}

// Only the page on show speaks for the window's title bar and toolbar.
void TSLWelcomeBlogViewController::updateTitlebar()
{
    // Each link of this chain may be null, for a page not yet loaded, outside a TSWindow, or in a
    // window with another kind of controller; the refresh is then skipped.
    auto *window = isViewLoaded() ? qobject_cast<TSWindow *>(view()->window()) : nullptr;
    auto *controller = window ? qobject_cast<TSLWelcomeWindowController *>(window->windowController()) : nullptr;
    if (controller && controller->tabViewController()
        && controller->tabViewController()->currentViewController() == this)
        controller->updateTitlebarForChildViewController(*this);
}

std::optional<QString> TSLWelcomeBlogViewController::toolbarIdentifier() const
{
    // The identifier changes with the navigation state and selects one of the two item lists
    // below: back and home for an article, the logo otherwise.
    return navigationNeedsBackButton() ? TSLWelcomeIdentifiers::BlogArticleToolbar : TSLWelcomeIdentifiers::Blog;
}

std::optional<QStringList>
TSLWelcomeBlogViewController::itemIdentifiersForToolbarWithIdentifier(const QString &identifier) const
{
    if (identifier == TSLWelcomeIdentifiers::BlogArticleToolbar)
        return QStringList{TSLToolbar::TSToolbarBackItemIdentifier,
                           TSLToolbar::TSToolbarHomeItemIdentifier,
                           OpenInBrowserItemIdentifier,
                           SpaceItemIdentifier,
                           TSLToolbar::TSToolbarPasteAsFileItemIdentifier,
                           TSLToolbar::TSToolbarAddFileItemIdentifier};
    return QStringList{TSLToolbar::TSToolbarLogoItemIdentifier, OpenInBrowserItemIdentifier, SpaceItemIdentifier,
                       TSLToolbar::TSToolbarPasteAsFileItemIdentifier, TSLToolbar::TSToolbarAddFileItemIdentifier};
}

QAction *TSLWelcomeBlogViewController::toolbarItemForChildItemIdentifier(TSLToolbar &toolbar, const QString &identifier,
                                                                         bool)
{
    if (identifier == OpenInBrowserItemIdentifier) {
        auto *item = new QAction(TSLSymbolImage::iconForSymbol(QStringLiteral("safari")), OpenInBrowserTitle, &toolbar);
        item->setObjectName(identifier);
        item->setToolTip(OpenInBrowserTitle);
        // Asks the lookup and not m_homeURL, which is still empty if the toolbar is built before
        // the page first appears.
        item->setEnabled(!TSLWelcomeWebLinks::urlForPage(TSLWelcomeWebLinks::BlogHome).isEmpty());
        connect(item, &QAction::triggered, this, &TSLWelcomeBlogViewController::openInBrowser);
        // Kept so that navigateHome can enable or disable the item when the address changes.
        m_openInBrowserItem = item;
        return item;
    }
    if (identifier == TSLToolbar::TSToolbarHomeItemIdentifier)
        return TSLToolbar::toolbarItemForIdentifier(identifier, this);
    if (identifier == TSLToolbar::TSToolbarBackItemIdentifier) {
        // Sent along the window's chain, which hands it to this page.
        TSLWindowToolbarItem *item = TSLToolbar::toolbarItemForIdentifier(identifier, nullptr);
        item->setToolTip(QStringLiteral("Back"));
        return item;
    }
    if (identifier == SpaceItemIdentifier) {
        auto *space = new QWidgetAction(&toolbar);
        auto *spacer = new QWidget;
        spacer->setFixedWidth(BlogToolbarSpaceWidth);
        // The action takes ownership of the spacer, so it needs no parent of its own.
        space->setDefaultWidget(spacer);
        return space;
    }
    // Null says this page does not build the item, as with the logo, paste and add-file items it
    // lists above.
    return nullptr;
}
