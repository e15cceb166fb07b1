// What the text scope tells outside its panes: the document's subtitle, the
// notification of a comparison finished in the background, and the support
// mail of a timed-out comparison.

#include "TSTextScopeViewController.h"

#include "TSDocument.h"
#include "TSFileArrayController.h"
#include "TSLUserNotificationCenter.h"
#include "TSTextToolbarViewController.h"
#include "TSTextViewController.h"
#include "TSToolbarView.h"

#include <TSLSupportComposer.h>

#include <QApplication>
#include <QDesktopServices>
#include <QWidget>

QString TSTextScopeViewController::subtitleForChangeSummary(const QString &changeSummary, qint64 unresolvedConflicts)
{
    // The singular has its own text because it is not formed from a number. A summary "3 Changes"
    // with two conflicts becomes "3 Changes, 2 Conflicts"; with none it stays as it is.
    if (unresolvedConflicts == 1)
        return changeSummary + tr(", 1 Conflict");
    if (unresolvedConflicts > 1)
        return changeSummary + tr(", %1 Conflicts").arg(unresolvedConflicts);
    return changeSummary;
}

void TSTextScopeViewController::updateDocumentSubtitle()
{
    TSDocument *owner = document();
    TSFileArrayController *files = m_dataController->fileArrayController();
    if (owner) {
        // Before the comparison answers, its empty change list would read "No Changes".
        if (files && files->hasAAndBSelection() && m_dataController->hasComparisonResult())
            owner->setSubtitle(subtitleForChangeSummary(m_dataController->niceChangeSummaryString(),
                                                        m_dataController->unresolvedConflictCount().value_or(0)));
        else
            owner->clearSubtitle();
    }
    // The toolbar is validated even when there is no document.
    m_bottomToolbar->validate();
}

void TSTextScopeViewController::postLocalDiffCompletedNotification()
{
    TSDocument *owner = document();
    // The guid identifies the notification, so a document without one cannot post any.
    if (!owner || owner->guid().isEmpty())
        return;
    QWidget *window = isViewLoaded() ? view()->window() : nullptr;
    // A user already working in this window sees the result there. A hidden window, or one that is
    // not active, still leads to a notification.
    if (window && window->isVisible() && window == QApplication::activeWindow())
        return;
    TSLUserNotificationCenter::Request request;
    request.identifier = owner->guid();
    request.threadIdentifier = CompareNotificationThreadIdentifier;
    request.title = tr("%1 completed").arg(owner->title());
    // The body is the subtitle as it stands, so updateDocumentSubtitle has to run before this for
    // the text to describe the finished comparison.
    request.body = owner->subtitle();
    request.presentation = TSLUserNotificationCenter::PresentationBanner;
    // The notification may be answered long after it was posted, when the window is already gone,
    // so it is held weakly.
    QPointer<QWidget> shownWindow(window);
    TSLUserNotificationCenter::defaultUserNotificationCenter().postUserNotification(request, [shownWindow] {
        if (!shownWindow)
            return;
        shownWindow->show();
        shownWindow->raise();
        shownWindow->activateWindow();
    });
}

namespace {

struct TSTextScopeSupportMailProviders
{
    std::function<QString()> address;
    std::function<QString()> systemProfile;
};

// One pair of providers serves every text scope in the process. It is created on first use and is
// empty until setSupportMailProviders fills it.
TSTextScopeSupportMailProviders &textScopeSupportMailProviders()
{
    static TSTextScopeSupportMailProviders providers;
    return providers;
}

} // namespace

void TSTextScopeViewController::setSupportMailProviders(std::function<QString()> address,
                                                        std::function<QString()> systemProfile)
{
    textScopeSupportMailProviders() = {std::move(address), std::move(systemProfile)};
}

void TSTextScopeViewController::openSupportMail(const QString &subject, const QString &body)
{
    const TSTextScopeSupportMailProviders &providers = textScopeSupportMailProviders();
    // Either provider may be unset. Without an address nothing is opened; without a profile the
    // mail is still written, just without that part.
    const QString address = providers.address ? providers.address() : QString();
    if (address.isEmpty())
        return;
    const QString profile = providers.systemProfile ? providers.systemProfile() : QString();
    // The profile is added directly after the body, so any separation between them must already be
    // part of one of the two.
    const QUrl url = SupportComposer::mailtoURL(address, subject, body + profile);
    if (!url.isEmpty())
        QDesktopServices::openUrl(url);
}
