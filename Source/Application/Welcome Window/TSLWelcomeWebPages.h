#pragma once

#include "QKViewController.h"
#include "TSLResettableViewController.h"
#include "TSLWelcomeMainTabChildViewController.h"
#include "TSLWelcomeWebLinks.h"

#include <QPointer>
#include <QUrl>

class QPushButton;
class QWidget;
class TSLWebContentView;

// The release notes of the running build in a web view: the maker's page of
// them when the build names its web service (https), else the notes that
// ship with the program. The view is made each time the page shows, loading
// the notes afresh, and dropped when it hides, so a page not shown holds no
// web content. A clicked link opens in the desktop's browser and the page
// stays where it was. Main thread only.
class TSLWelcomeWhatsNewViewController : public QKViewController, public TSLWelcomeMainTabChildViewController
{
    Q_OBJECT

public:
    static inline const QString WindowTitle = QStringLiteral("What's New");
    static inline const QUrl BundledReleaseNotesURL = QUrl(QStringLiteral("qrc:/WhatsNew/index.html"));

    explicit TSLWelcomeWhatsNewViewController(QObject *parent = nullptr);

    std::optional<QString> windowTitle() const override { return WindowTitle; }
    std::optional<bool> titlebarAppearsTransparent() const override { return false; }

    // The address last loaded; empty before the page first shows.
    const QUrl &releaseNotesURL() const { return m_releaseNotesURL; }
    // The web view while the page shows; none otherwise.
    TSLWebContentView *webView() const { return m_webView; }

protected:
    void loadView() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void installWebView();
    void removeWebView();

    QUrl m_releaseNotesURL;
    TSLWebContentView *m_webView = nullptr;
};

// The maker's blog in a web view, when the build names its https address:
// its home page each time the page shows, with a stylesheet of ours that
// leaves out the site's own header, navigation and footer (the window has
// its own toolbar). Links to other pages of the blog's host stay in the
// page, which then offers Back and Home in the toolbar; any other link opens
// in the desktop's browser, as does "Open in Browser" for the page shown.
// Without an https address the page says what the blog is and offers only
// "Open in Browser", when there is an address at all. Choosing the page again
// in the sidebar goes back home. Main thread only.
class TSLWelcomeBlogViewController : public QKViewController,
                                     public TSLWelcomeMainTabChildViewController,
                                     public TSLResettableViewController
{
    Q_OBJECT

public:
    static inline const QString WindowTitle = QStringLiteral("Blog");
    static inline const QString OpenInBrowserTitle = QStringLiteral("Open in Browser");
    static inline const QString OpenInBrowserItemIdentifier = QStringLiteral("TSToolbarOpenInBrowserItemIdentifier");
    static inline const QString SpaceItemIdentifier = QStringLiteral("NSToolbarSpaceItemIdentifier");
    static inline const QString StyleSheetResource = QStringLiteral(":/Blog/TSLWelcomeBlog.css");

    explicit TSLWelcomeBlogViewController(QObject *parent = nullptr);

    std::optional<QString> windowTitle() const override { return WindowTitle; }
    std::optional<bool> titlebarAppearsTransparent() const override { return false; }
    // "BlogArticle", with Back and Home, away from the home page.
    std::optional<QString> toolbarIdentifier() const override;
    std::optional<QStringList> itemIdentifiersForToolbarWithIdentifier(const QString &identifier) const override;
    QAction *toolbarItemForChildItemIdentifier(TSLToolbar &toolbar, const QString &identifier,
                                               bool willBeInserted) override;
    bool respondsToBackButtonAction() const override { return true; }
    void backButtonAction() override;
    void resetContent() override { navigateHome(); }

    // The blog's home page with the application's tracking, looked up again
    // each time the page shows; empty when the build names no blog.
    const QUrl &homeURL() const { return m_homeURL; }
    // The address the page shows: the web view's, else the home page.
    QUrl pageURL() const;
    bool isHome() const;
    bool navigationNeedsBackButton() const;
    // The home page in the web view; the address looked up again without one.
    Q_INVOKABLE void navigateHome(QObject *sender = nullptr);
    // False when there is no web address to open.
    bool openInBrowser();
    // The web view while the page shows the blog; none otherwise.
    TSLWebContentView *webView() const { return m_webView; }

protected:
    void loadView() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void installWebView();
    void removeWebView();
    bool followsLink(const QUrl &url) const;
    void updateTitlebar();

    QUrl m_homeURL;
    QWidget *m_placeholder = nullptr;
    QPushButton *m_openButton = nullptr;
    // The toolbar's item, while the toolbar holding it lasts.
    QPointer<QAction> m_openInBrowserItem;
    TSLWebContentView *m_webView = nullptr;
};
