#pragma once

#include "QKViewController.h"
#include "TSLResettableViewController.h"
#include "TSLWelcomeMainTabChildViewController.h"

#include <TSLSoftwareUpdateManager.h>

#include <QPointer>
#include <QString>
#include <QUrl>

class QLabel;
class QNetworkAccessManager;
class QProgressBar;
class QPushButton;
class QTextBrowser;
class TSLWelcomeWhatsNewViewController;
class QWidget;

// The welcome window's software-update page: for each update state a title
// and subtitle, the release notes or the error page, and one of three bottom
// panels (the choice for a found update, progress, or one button with a
// sentence), with its own Check for Updates and settings toolbar items. Every
// button sends the user's choice to the manager; the page keeps no update
// state of its own. Release notes and the error page show in a text browser,
// which runs no scripts: the installed build is marked by rewriting the HTML.
// Idle without release notes to show, it shows the What's New page, which
// leads to them on the web.
// Main thread.
class TSLWelcomeSoftwareUpdateViewController : public QKViewController,
                                               public TSLWelcomeMainTabChildViewController,
                                               public TSLResettableViewController,
                                               public TSLSoftwareUpdateManagerProgressDelegate
{
    Q_OBJECT

public:
    static inline const QString CheckItemIdentifier = QStringLiteral("TSToolbarSoftwareUpdateCheckItemIdentifier");
    static inline const QString SettingsItemIdentifier
        = QStringLiteral("TSToolbarSoftwareUpdateSettingsItemIdentifier");
    static inline const QString ResetItemIdentifier = QStringLiteral("TSToolbarSoftwareUpdateResetItemIdentifier");
    static inline const QString SpaceItemIdentifier = QStringLiteral("NSToolbarSpaceItem");
    // The update server's release-notes pages name each entry's build in this
    // attribute; the installed one gets the class.
    static inline const QString VersionAttributeName = QStringLiteral("data-version");
    static inline const QString InstalledVersionClassName = QStringLiteral("installed-version");
    static inline const QString ErrorPageResource = QStringLiteral(":/SoftwareUpdateError/index.html");

    enum class Panel { None, Buttons, Progress, SingleButton };

    explicit TSLWelcomeSoftwareUpdateViewController(TSLSoftwareUpdateManager *manager = nullptr,
                                                    QObject *parent = nullptr);
    ~TSLWelcomeSoftwareUpdateViewController() override;

    // --- For the welcome window ---
    std::optional<QString> windowTitle() const override { return m_windowTitle; }
    std::optional<QString> subtitle() const override { return m_subtitle; }
    std::optional<bool> titlebarAppearsTransparent() const override { return false; }
    std::optional<QString> toolbarIdentifier() const override;
    std::optional<QStringList> itemIdentifiersForToolbarWithIdentifier(const QString &identifier) const override;
    QAction *toolbarItemForChildItemIdentifier(TSLToolbar &toolbar, const QString &identifier,
                                               bool willBeInserted) override;
    void resetContent() override;

    // --- Actions ---
    void skipButtonAction();
    void installNowButtonAction();
    void installLaterButtonAction();
    void singleButtonAction();
    void cancelButtonAction();
    void checkForUpdatesAction();
    void showSettingsAction();
    void resetUpdaterAction();

    // --- Progress ---
    void downloadUpdateProgress(double fraction) override;
    void didStartExtracingUpdate() override;
    void updateProgressWithTitle(const QString &title, double value);

    // hasChangeRecord: false when the view is about to appear.
    void updateStateDidChange(bool hasChangeRecord);
    void updateWebViewWithState(qint64 state);
    void showReleaseNotes();
    void showError();
    bool isURLFromUpdateServer(const QUrl &url) const;
    void updateSettingsToolbarIcon();

    // The release notes with the entry of the build marked by the label, or
    // unchanged when the build has characters other than digits (besides M).
    static QString markedReleaseNotes(const QString &html, const QString &build, const QString &label);
    // The error page's template filled in one pass: the title (escaped here)
    // and the description (HTML already).
    static QString filledErrorPage(const QString &pageTemplate, const QString &title, const QString &descriptionHTML);

    // What the page shows, for the tests.
    Panel shownPanel() const { return m_panel; }
    QTextBrowser *webView() const { return m_webView; }
    // Shown in place of the browser while idle without release notes to show.
    TSLWelcomeWhatsNewViewController *whatsNewPage() const { return m_whatsNewPage; }
    QLabel *progressLabel() const { return m_progressLabel; }
    QLabel *singleButtonLabel() const { return m_singleButtonLabel; }
    QLabel *infoLabel() const { return m_infoLabel; }
    QProgressBar *progressIndicator() const { return m_progressIndicator; }
    const QString &bundleVersionForReleaseNotes() const { return m_bundleVersionForReleaseNotes; }

protected:
    void loadView() override;
    void viewDidLoad() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void viewWillAppear();
    void viewWillDisappear();
    void installWebView();
    void removeWebView();
    void showWhatsNewPage(bool shown);
    void loadReleaseNotesHTML(const QString &html, const QUrl &url);
    void configureSettingsButton(QWidget *button);
    QWidget *makePanels();

    QPointer<TSLSoftwareUpdateManager> m_updateManager;
    QString m_windowTitle = QStringLiteral("What's New");
    QString m_subtitle;
    QWidget *m_webViewContainer = nullptr;
    QTextBrowser *m_webView = nullptr;
    TSLWelcomeWhatsNewViewController *m_whatsNewPage = nullptr;
    QWidget *m_bottomView = nullptr;
    QWidget *m_buttonsView = nullptr;
    QPushButton *m_skipButton = nullptr;
    QPushButton *m_installNowButton = nullptr;
    QPushButton *m_installLaterButton = nullptr;
    QWidget *m_progressView = nullptr;
    QPushButton *m_cancelButton = nullptr;
    QProgressBar *m_progressIndicator = nullptr;
    QLabel *m_progressLabel = nullptr;
    QLabel *m_infoLabel = nullptr;
    QWidget *m_singleButtonView = nullptr;
    QPushButton *m_singleButton = nullptr;
    QLabel *m_singleButtonLabel = nullptr;
    QString m_bundleVersionForReleaseNotes;
    Panel m_panel = Panel::None;
    QUrl m_webViewURL;
    QNetworkAccessManager *m_network = nullptr;
    QMetaObject::Connection m_releaseNotesURLWait;
    QList<QPointer<QWidget>> m_settingsButtons;
};
