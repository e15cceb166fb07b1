#pragma once

#include "QKViewController.h"
#include "TSLResettableViewController.h"
#include "TSLWelcomeMainTabChildViewController.h"
#include "TSLWelcomeWebLinks.h"

#include <QUrl>

class QLabel;
class QPushButton;

// A welcome page that leads to one of the maker's web pages: its title, a
// line about it and "Open in Browser", which opens the page's address in
// the desktop's browser. The address is looked up each time the page shows.
// Main thread only.
class TSLWelcomeWebPageViewController : public QKViewController, public TSLWelcomeMainTabChildViewController
{
    Q_OBJECT

public:
    static inline const QString OpenInBrowserTitle = QStringLiteral("Open in Browser");

    TSLWelcomeWebPageViewController(const QString &title, const QString &text, TSLWelcomeWebLinks::Page page,
                                    QObject *parent = nullptr);

    std::optional<QString> windowTitle() const override { return m_title; }
    std::optional<bool> titlebarAppearsTransparent() const override { return false; }

    // The address last looked up; empty when none is known.
    const QUrl &pageURL() const { return m_pageURL; }
    void reloadPageURL();
    // False when there is no web address to open.
    bool openInBrowser();

protected:
    void loadView() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QString m_title;
    QString m_text;
    TSLWelcomeWebLinks::Page m_page;
    QUrl m_pageURL;
    QPushButton *m_openButton = nullptr;
};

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
    QWidget *webView() const { return m_webView; }

protected:
    void loadView() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void installWebView();
    void removeWebView();

    QUrl m_releaseNotesURL;
    QWidget *m_webView = nullptr;
};

// The maker's blog, with "Open in Browser" in the toolbar too. Choosing the
// page again in the sidebar looks its address up again.
class TSLWelcomeBlogViewController : public TSLWelcomeWebPageViewController, public TSLResettableViewController
{
    Q_OBJECT

public:
    static inline const QString WindowTitle = QStringLiteral("Blog");
    static inline const QString OpenInBrowserItemIdentifier = QStringLiteral("TSToolbarOpenInBrowserItemIdentifier");

    explicit TSLWelcomeBlogViewController(QObject *parent = nullptr);

    std::optional<QString> toolbarIdentifier() const override;
    std::optional<QStringList> itemIdentifiersForToolbarWithIdentifier(const QString &identifier) const override;
    QAction *toolbarItemForChildItemIdentifier(TSLToolbar &toolbar, const QString &identifier, bool willBeInserted) override;
    void resetContent() override { reloadPageURL(); }
};
