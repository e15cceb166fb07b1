/*
 * Builds the document's subtitle from the change summary and conflict count, posts a notification
 * for a finished comparison, and opens a prefilled support mail. The notification takes its body
 * from the subtitle, so updateDocumentSubtitle has to run first for it to describe the new result.
 * The mail's address and machine description come from two callbacks kept once for the whole
 * process, not per scope.
 */
#include "TSTextScopeNotices.h"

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

// With the summary "3 Changes", one conflict gives "3 Changes, 1 Conflict" and two give "3
// Changes, 2 Conflicts"; a count of zero or less leaves the summary unchanged.
QString TSTextScopeNotices::subtitleForChangeSummary(const QString &changeSummary, qint64 unresolvedConflicts)
{
    if (unresolvedConflicts == 1)
        return changeSummary + TSTextScopeViewController::tr(", 1 Conflict");
    if (unresolvedConflicts > 1)
        return changeSummary + TSTextScopeViewController::tr(", %1 Conflicts").arg(unresolvedConflicts);
    return changeSummary;
}

void TSTextScopeNotices::updateDocumentSubtitle()
{
    TSDocument *owner = m_scope.document();
    const TSTextScopeDataController &data = m_scope.dataController();
    TSFileArrayController *files = data.fileArrayController();
    if (owner) {
        // Before the comparison answers, its empty change list would read "No Changes".
        if (files && files->hasAAndBSelection() && data.hasComparisonResult())
            owner->names().setSubtitle(
                subtitleForChangeSummary(data.niceChangeSummaryString(), data.unresolvedConflictCount().value_or(0)));
        else
            owner->names().clearSubtitle();
    }
    // Runs even when the scope has no document.
    m_scope.bottomToolbar().validate();
}

void TSTextScopeNotices::postLocalDiffCompletedNotification()
{
    TSDocument *owner = m_scope.document();
    // The guid becomes the request's identifier, so a document without one posts nothing.
    if (!owner || owner->guid().isEmpty())
        return;
    QWidget *window = m_scope.isViewLoaded() ? m_scope.view()->window() : nullptr;
    // A hidden or inactive window, or a view not loaded yet, still gets the notification.
    if (window && window->isVisible() && window == QApplication::activeWindow())
        return;
    TSLUserNotificationCenter::Request request;
    request.identifier = owner->guid();
    request.threadIdentifier = TSTextScopeViewController::CompareNotificationThreadIdentifier;
    request.title = TSTextScopeViewController::tr("%1 completed").arg(owner->names().displayName());
    request.body = owner->names().subtitle();
    request.presentation = TSLUserNotificationCenter::PresentationBanner;
    // The click may come after the window has been deleted. QPointer is null by then and the
    // callback does nothing, as it also does when there was no window at posting time.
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

TSTextScopeSupportMailProviders &textScopeSupportMailProviders()
{
    // Created on first use; both functions stay empty until setSupportMailProviders is called.
    static TSTextScopeSupportMailProviders providers;
    return providers;
}

} // namespace

void TSTextScopeNotices::setSupportMailProviders(std::function<QString()> address,
                                                 std::function<QString()> systemProfile)
{
    textScopeSupportMailProviders() = {std::move(address), std::move(systemProfile)};
}

void TSTextScopeNotices::openSupportMail(const QString &subject, const QString &body)
{
    const TSTextScopeSupportMailProviders &providers = textScopeSupportMailProviders();
    const QString address = providers.address ? providers.address() : QString();
    if (address.isEmpty())
        return;
    const QString profile = providers.systemProfile ? providers.systemProfile() : QString();
    // The profile follows the body directly, so any line break between them has to be part of one
    // of the two strings.
    const QUrl url = SupportComposer::mailtoURL(address, subject, body + profile);
    if (!url.isEmpty())
        QDesktopServices::openUrl(url);
}
