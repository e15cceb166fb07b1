#include "TSLWelcomeWebPages.h"

#include "TSLSymbolImage.h"
#include "TSLToolbar.h"
#include "TSLWebContentView.h"
#include "TSLWelcomeHeaderViewController.h"
#include "TSLWelcomeIdentifiers.h"

#include <QAction>
#include <QEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TSLWelcomeWebPageViewController::TSLWelcomeWebPageViewController(const QString &title, const QString &text,
                                                                 TSLWelcomeWebLinks::Page page, QObject *parent)
    : QKViewController(parent)
    , m_title(title)
    , m_text(text)
    , m_page(page)
{
}

void TSLWelcomeWebPageViewController::loadView()
{
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    layout->addStretch(1);
    auto *title = new QLabel(m_title, page);
    TSLWelcomeHeaderViewController::applyPageTitleFont(*title);
    title->setAlignment(Qt::AlignCenter);
    layout->addWidget(title);
    auto *text = new QLabel(m_text, page);
    text->setAlignment(Qt::AlignCenter);
    text->setWordWrap(true);
    layout->addWidget(text);
    m_openButton = new QPushButton(TSLSymbolImage::iconForSymbol(QStringLiteral("safari")), OpenInBrowserTitle, page);
    m_openButton->setObjectName(QStringLiteral("TSLWelcomeOpenInBrowserButton"));
    connect(m_openButton, &QPushButton::clicked, this, &TSLWelcomeWebPageViewController::openInBrowser);
    layout->addWidget(m_openButton, 0, Qt::AlignCenter);
    layout->addStretch(1);
    page->installEventFilter(this);
    setView(page);
}

bool TSLWelcomeWebPageViewController::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == view() && event->type() == QEvent::Show)
        reloadPageURL();
    return QKViewController::eventFilter(watched, event);
}

void TSLWelcomeWebPageViewController::reloadPageURL()
{
    m_pageURL = TSLWelcomeWebLinks::urlForPage(m_page);
    if (m_openButton) {
        m_openButton->setEnabled(!m_pageURL.isEmpty());
        m_openButton->setToolTip(m_pageURL.toString());
    }
}

bool TSLWelcomeWebPageViewController::openInBrowser()
{
    if (m_pageURL.isEmpty())
        reloadPageURL();
    return TSLWelcomeWebLinks::openInBrowser(m_pageURL);
}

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
    if (watched == view() && event->type() == QEvent::Show)
        installWebView();
    else if (watched == view() && event->type() == QEvent::Hide)
        removeWebView();
    return QKViewController::eventFilter(watched, event);
}

void TSLWelcomeWhatsNewViewController::installWebView()
{
    if (!m_webView) {
        m_webView = TSLMakeWebContentView(view(), [](const QUrl &url) {
            TSLWelcomeWebLinks::openInBrowser(url);
            return false;
        });
        m_webView->setObjectName(QStringLiteral("TSLWelcomeWhatsNewWebView"));
        view()->layout()->addWidget(m_webView);
    }
    const QUrl published = TSLWelcomeWebLinks::urlForPage(TSLWelcomeWebLinks::ReleaseNotes);
    m_releaseNotesURL = published.scheme() == QLatin1String("https") ? published : BundledReleaseNotesURL;
    m_webView->setProperty("url", m_releaseNotesURL);
}

void TSLWelcomeWhatsNewViewController::removeWebView()
{
    if (m_webView)
        m_webView->deleteLater();
    m_webView = nullptr;
}

TSLWelcomeBlogViewController::TSLWelcomeBlogViewController(QObject *parent)
    : TSLWelcomeWebPageViewController(WindowTitle, QStringLiteral("News, tips and stories about comparing and merging."),
                                      TSLWelcomeWebLinks::BlogHome, parent)
{
}

std::optional<QString> TSLWelcomeBlogViewController::toolbarIdentifier() const
{
    return TSLWelcomeIdentifiers::Blog;
}

std::optional<QStringList> TSLWelcomeBlogViewController::itemIdentifiersForToolbarWithIdentifier(const QString &) const
{
    return QStringList {TSLToolbar::TSToolbarLogoItemIdentifier, OpenInBrowserItemIdentifier,
                        TSLToolbar::TSToolbarPasteAsFileItemIdentifier, TSLToolbar::TSToolbarAddFileItemIdentifier};
}

QAction *TSLWelcomeBlogViewController::toolbarItemForChildItemIdentifier(TSLToolbar &toolbar, const QString &identifier, bool)
{
    if (identifier != OpenInBrowserItemIdentifier)
        return nullptr;
    auto *item = new QAction(TSLSymbolImage::iconForSymbol(QStringLiteral("safari")), OpenInBrowserTitle, &toolbar);
    item->setObjectName(identifier);
    item->setToolTip(OpenInBrowserTitle);
    connect(item, &QAction::triggered, this, &TSLWelcomeBlogViewController::openInBrowser);
    return item;
}
