// What the software-update page shows for each update state: titles, the
// bottom panel, the release notes and the error page.
#include "TSLWelcomeSoftwareUpdateViewController.h"

#include "TSLWelcomeWebPages.h"
#include "TSLWelcomeWindowController.h"

#include <PLByteCountFormatter.h>
#include <TSLFeedUpdater.h>
#include <TSWindow.h>

#include <QFile>
#include <QLabel>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QTextBrowser>

// Works in two steps: the switch derives the titles, label texts and panel from the state, then
// the widgets are brought in line. A true argument means a state change or the first load; if the
// page is not on screen then, only the first step is done. viewWillAppear() calls again with
// false, which skips the visibility test and does the rest.
void TSLWelcomeSoftwareUpdateViewController::updateStateDidChange(bool hasChangeRecord)
{
    if (!m_updateManager || !isViewLoaded())
        return;
    const qint64 state = m_updateManager->state();
    const TSLMainBundle &bundle = m_updateManager->mainBundle();
    const QString &version = bundle.appVersion;
    const QString &build = bundle.buildNumber;
    const TSLUpdateItem entry = m_updateManager->foundUpdateItem();
    // The present titles are the starting point, so a state that reports an update without an item
    // keeps them.
    QString title = m_windowTitle;
    QString subtitle = m_subtitle;
    Panel panel = Panel::None;

    switch (state) {
    case TSLSoftwareUpdateStateNotStarted:
    case TSLSoftwareUpdateStateInactive:
    case TSLSoftwareUpdateStateIdle:
        title = QStringLiteral("What's New");
        subtitle.clear();
        break;
    case TSLSoftwareUpdateStateChecking:
        title = QStringLiteral("Software Update");
        subtitle = QStringLiteral("Checking\u2026");
        break;
    case TSLSoftwareUpdateStateUpToDate:
        title = QStringLiteral("You're up to date");
        subtitle = QStringLiteral("Tessellarium %1 is the latest version.").arg(version);
        break;
    case TSLSoftwareUpdateStateUpdateFound:
    case TSLSoftwareUpdateStateReadyToInstall: {
        // Two builds can share a display version, and then only the build number tells them apart.
        // Running 2.1 (40) with 2.1 (41) on offer gives "Update to Tessellarium 2.1 (41)"; with
        // 2.2 on offer the build is left out.
        const bool same = entry.displayVersionString == version;
        if (!entry.isNull()) {
            // The running build is the entry that loadReleaseNotesHTML() marks in the notes of the
            // new one.
            m_bundleVersionForReleaseNotes = build;
            title = same
                ? QStringLiteral("Update to Tessellarium %1 (%2)").arg(entry.displayVersionString, entry.versionString)
                : QStringLiteral("Update to Tessellarium %1").arg(entry.displayVersionString);
            subtitle = same ? QStringLiteral("Currently running version %1 (%2)").arg(version, build)
                            : QStringLiteral("Currently running version %1").arg(version);
        }
        // Automatic installation shows the single button in both states. Otherwise a found update
        // offers the three buttons, and a ready one shows the single button if it installs on
        // quit, or else the progress panel as still being prepared.
        if (m_updateManager->automaticallyInstallsUpdates()
            || (state == TSLSoftwareUpdateStateReadyToInstall && m_updateManager->installsOnQuit())) {
            panel = Panel::SingleButton;
            if (!entry.isNull())
                m_singleButtonLabel->setText(
                    same ? QStringLiteral("**Tessellarium %1** (%2) has been downloaded and will be installed on quit.")
                               .arg(entry.displayVersionString, entry.versionString)
                         : QStringLiteral("**Tessellarium %1** has been downloaded and will be installed on quit.")
                               .arg(entry.displayVersionString));
        } else if (state == TSLSoftwareUpdateStateUpdateFound) {
            panel = Panel::Buttons;
        } else {
            panel = Panel::Progress;
            // A value not above 0 selects the busy indicator.
            updateProgressWithTitle(QStringLiteral("**Preparing\u2026**"), -2);
        }
        break;
    }
    // Sets no progress text: that comes from downloadUpdateProgress() while the download runs.
    case TSLSoftwareUpdateStateDownloading:
        title = QStringLiteral("Software Update");
        subtitle = QStringLiteral("Downloading\u2026");
        panel = Panel::Progress;
        break;
    case TSLSoftwareUpdateStateInstalling:
        title = QStringLiteral("Software Update");
        subtitle = QStringLiteral("Installing\u2026");
        panel = Panel::Progress;
        updateProgressWithTitle(QStringLiteral("**Installing Update\u2026**"), -2);
        break;
    // Here the running version is the new one and the last run's the old. From 2.1 (40) to 2.1
    // (41) both lines name the build; from 2.1 to 2.2 neither does. The notes mark the old build,
    // so the reader sees where the news begins.
    case TSLSoftwareUpdateStateUpdateInstalled: {
        const QString lastVersion = m_updateManager->lastRunDisplayVersionString();
        const QString lastBuild = m_updateManager->lastRunBundleVersionString();
        const bool same = lastVersion == version;
        title = same ? QStringLiteral("Tessellarium %1 (%2) has been Installed").arg(version, build)
                     : QStringLiteral("Tessellarium %1 has been Installed").arg(version);
        subtitle = same ? QStringLiteral("You updated from version %1 (%2)").arg(lastVersion, lastBuild)
                        : QStringLiteral("You updated from version %1").arg(lastVersion);
        m_bundleVersionForReleaseNotes = lastBuild;
        break;
    }
    case TSLSoftwareUpdateStateError:
        title = QStringLiteral("Software Update");
        subtitle = QStringLiteral("Update Error");
        break;
    default:
        // State 2 and values outside the table leave the page as it is.
        return;
    }
    m_windowTitle = title;
    m_subtitle = subtitle;

    QWidget *window = view()->window();
    // Both tests are needed, because the page can be hidden behind another page of a visible
    // window.
    if (hasChangeRecord && !(window && window->isVisible() && view()->isVisible()))
        return;
    m_panel = panel;
    // The outer view is hidden as well when there is no panel, otherwise its margins would still
    // take up space. At most one of the three inner views is visible.
    m_bottomView->setVisible(panel != Panel::None);
    m_progressView->setVisible(panel == Panel::Progress);
    m_buttonsView->setVisible(panel == Panel::Buttons);
    m_singleButtonView->setVisible(panel == Panel::SingleButton);
    updateWebViewWithState(state);
    auto *tsWindow = qobject_cast<TSWindow *>(window);
    // Outside a window run by the welcome window's controller the casts give null and there is no
    // titlebar to update.
    if (auto *controller
        = tsWindow ? qobject_cast<TSLWelcomeWindowController *>(tsWindow->windowController()) : nullptr)
        controller->updateTitlebarForChildViewController(*this);
    updateSettingsToolbarIcon();
    if (panel == Panel::Progress && !entry.isNull())
        m_infoLabel->setText(PLByteCountFormatter().stringFromByteCount(qint64(entry.contentLength)));
}

void TSLWelcomeSoftwareUpdateViewController::updateWebViewWithState(qint64 state)
{
    if (state == TSLSoftwareUpdateStateError)
        showError();
    else
        showReleaseNotes();
}

// NotStarted counts as idle here and in updateStateDidChange(), whereas toolbarIdentifier() sets
// it apart.
static bool isIdleSoftwareUpdateState(qint64 state)
{
    return state == TSLSoftwareUpdateStateNotStarted || state == TSLSoftwareUpdateStateInactive
        || state == TSLSoftwareUpdateStateIdle;
}

// Idle, the page is the What's New page; with no release notes of the
// running build to show (no update feed names them), the What's New page
// that leads to them on the web stands in for an empty browser.
void TSLWelcomeSoftwareUpdateViewController::showWhatsNewPage(bool shown)
{
    // The browser exists only once the page has appeared, while the What's New page is made in
    // loadView() and needs no test.
    if (m_webView)
        m_webView->setVisible(!shown);
    m_whatsNewPage->view()->setVisible(shown);
}

bool TSLWelcomeSoftwareUpdateViewController::isURLFromUpdateServer(const QUrl &url) const
{
    if (!url.isValid() || !m_updateManager || !m_updateManager->updater())
        return false;
    const QString serverHost = m_updateManager->updater()->feedURL().host();
    // Whole host names are compared, so a subdomain of the feed's host does not match; scheme and
    // path do not count. The test for an empty host keeps two addresses without one from passing
    // as equal.
    return !serverHost.isEmpty() && url.host() == serverHost;
}

// Tries the notes held as data first, then the address. Without a browser it does nothing, and it
// may be called for every state change because an address already loaded or under way is not
// requested again.
void TSLWelcomeSoftwareUpdateViewController::showReleaseNotes()
{
    if (!m_webView)
        return;
    const QUrl url = m_updateManager->releaseNotesURL();
    // The stored connection doubles as a flag: while it stands, no second one is made.
    if (m_updateManager->state() == TSLSoftwareUpdateStateUpdateInstalled && !isURLFromUpdateServer(url)
        && !m_releaseNotesURLWait) {
        // The silent probe sets the installed release's address once the feed is in.
        m_releaseNotesURLWait
            = connect(m_updateManager, &TSLSoftwareUpdateManager::releaseNotesURLChanged, this, [this] {
                  // Emptied before the call below, which may then wait again if the new address is
                  // still not the update server's.
                  disconnect(std::exchange(m_releaseNotesURLWait, {}));
                  showReleaseNotes();
              });
    }
    const TSLUpdateDownloadData data = m_updateManager->releaseNotesData();
    // Notes held as data count only while an update is available or downloading; in other states
    // the address is used.
    const bool showsData = !data.data.isEmpty()
        && (m_updateManager->updateAvailable() || m_updateManager->state() == TSLSoftwareUpdateStateDownloading);
    showWhatsNewPage(!showsData && !url.isValid() && isIdleSoftwareUpdateState(m_updateManager->state()));
    if (showsData) {
        // An encoding name Qt does not know gives an invalid decoder, and the bytes are read as
        // UTF-8 instead.
        QStringDecoder decoder(data.textEncodingName.toUtf8().constData());
        const QString html = decoder.isValid() ? decoder.decode(data.data) : QString::fromUtf8(data.data);
        loadReleaseNotesHTML(html, data.URL);
        return;
    }
    if (!url.isValid() || url == m_webViewURL || !TSLFeedUpdater::isAllowedURL(url))
        return;
    // Set before the request starts, so a second call for the same address returns above and the
    // reply can tell whether it is still wanted.
    m_webViewURL = url;
    QNetworkRequest request(url);
    // Lets a redirect go from http to https but not back.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    QNetworkReply *reply = m_network->get(request);
    connect(reply, &QNetworkReply::finished, this, [this, reply, url] {
        reply->deleteLater();
        // Another address, or none, may have been set while the request ran; a late reply is then
        // thrown away.
        if (reply->error() == QNetworkReply::NoError && m_webViewURL == url)
            loadReleaseNotesHTML(QString::fromUtf8(reply->readAll()), url);
    });
}

void TSLWelcomeSoftwareUpdateViewController::loadReleaseNotesHTML(const QString &html, const QUrl &url)
{
    if (!m_webView)
        return;
    m_webViewURL = url;
    QString shown = html;
    // Only pages from the feed's own host are marked; others are shown as they came.
    if (!m_bundleVersionForReleaseNotes.isEmpty() && isURLFromUpdateServer(url)) {
        const QString label = m_updateManager->state() == TSLSoftwareUpdateStateUpdateInstalled
            ? QStringLiteral("Updated From:")
            : QStringLiteral("Currently Installed:");
        shown = markedReleaseNotes(html, m_bundleVersionForReleaseNotes, label);
    }
    m_webView->setHtml(shown);
}

// Build "M4123" is looked for as 4123. If anything but digits remains once each M is gone, the
// page is returned unchanged; digits can also go into the pattern below without escaping.
QString TSLWelcomeSoftwareUpdateViewController::markedReleaseNotes(const QString &html, const QString &build,
                                                                   const QString &label)
{
    const QString digits = QString(build).remove(QLatin1Char('M'));
    static const QRegularExpression onlyDigits(QStringLiteral("^[0-9]+$"));
    if (!onlyDigits.match(digits).hasMatch())
        return html;
    // The opening tag of each entry of that build: its class list gains the
    // installed-version class and a label paragraph follows it.
    const QRegularExpression entryTag(
        QStringLiteral("<([A-Za-z][A-Za-z0-9]*)([^>]*\\s%1\\s*=\\s*\"%2\"[^>]*)>").arg(VersionAttributeName, digits));
    // The leading space keeps an attribute such as data-class from being taken for the class list.
    static const QRegularExpression classAttribute(QStringLiteral("\\sclass\\s*=\\s*\"([^\"]*)\""));
    QString marked;
    // The end of the last tag copied, counted in the original text. Unmatched text is copied from
    // there up to the next match, so changed tags do not shift the positions; with no match at all
    // the whole text is copied at the end.
    qsizetype last = 0;
    auto matches = entryTag.globalMatch(html);
    while (matches.hasNext()) {
        const QRegularExpressionMatch match = matches.next();
        QString attributes = match.captured(2);
        const QRegularExpressionMatch classes = classAttribute.match(attributes);
        // An existing class list keeps its names and gains one more. A tag without a list gets an
        // attribute of its own, since a second class attribute in one tag would be ignored.
        if (classes.hasMatch())
            attributes.replace(classes.capturedStart(1), classes.capturedLength(1),
                               classes.captured(1) + QLatin1Char(' ') + InstalledVersionClassName);
        else
            attributes += QStringLiteral(" class=\"%1\"").arg(InstalledVersionClassName);
        marked += html.mid(last, match.capturedStart() - last);
        marked += QStringLiteral("<%1%2><p class=\"installed-label\"><b>%3</b></p>")
                      .arg(match.captured(1), attributes, label.toHtmlEscaped());
        last = match.capturedEnd();
    }
    marked += html.mid(last);
    return marked;
}

QString TSLWelcomeSoftwareUpdateViewController::filledErrorPage(const QString &pageTemplate, const QString &title,
                                                                const QString &descriptionHTML)
{
    // One pass: a "%@" inside the title or the description stays as it is.
    const QStringList values{title.toHtmlEscaped(), descriptionHTML};
    QString page;
    qsizetype next = 0;
    qsizetype used = 0;
    // With the template "A%@B%@C" and the values x and y, the first round gives "Ax", the second
    // "AxBy", and the rest after the loop makes "AxByC". Places beyond the second value stay in
    // the text, and values without a place are left out.
    for (qsizetype found = pageTemplate.indexOf(QStringLiteral("%@")); found >= 0 && used < values.size();
         found = pageTemplate.indexOf(QStringLiteral("%@"), next)) {
        page += pageTemplate.mid(next, found - next) + values.at(used++);
        next = found + 2;
    }
    return page + pageTemplate.mid(next);
}

void TSLWelcomeSoftwareUpdateViewController::showError()
{
    if (!m_webView)
        return;
    showWhatsNewPage(false);
    QFile resource(ErrorPageResource);
    // If the page cannot be read, the browser keeps what it shows.
    if (!resource.open(QIODevice::ReadOnly))
        return;
    // Forgetting the address lets the same notes load again after the error and makes a reply
    // still under way be dropped, so it cannot replace the error page.
    m_webViewURL = QUrl();
    m_webView->setHtml(filledErrorPage(QString::fromUtf8(resource.readAll()), m_updateManager->errorTitle(),
                                       m_updateManager->errorDescription()));
}
