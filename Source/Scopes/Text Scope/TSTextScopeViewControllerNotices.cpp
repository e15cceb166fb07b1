// What the text scope tells outside its panes: the document's subtitle and
// the notification of a comparison finished in the background.

#include "TSTextScopeViewController.h"

#include "TSDocument.h"
#include "TSFileArrayController.h"
#include "TSLUserNotificationCenter.h"
#include "TSTextToolbarViewController.h"
#include "TSToolbarView.h"

#include <QApplication>
#include <QDesktopServices>
#include <QUrlQuery>
#include <QWidget>

// Only the exact count 1 takes the singular; zero or a negative count returns the summary
// untouched. For "3 Changes" and 2 conflicts the result is "3 Changes, 2 Conflicts".
QString TSTextScopeViewController::subtitleForChangeSummary(const QString &changeSummary, qint64 unresolvedConflicts)
{
    if (unresolvedConflicts == 1)
        return changeSummary + tr(", 1 Conflict");
    if (unresolvedConflicts > 1)
        return changeSummary + tr(", %1 Conflicts").arg(unresolvedConflicts);
    return changeSummary;
}

// The subtitle is written only while both an A and a B file are selected, and cleared otherwise,
// so no stale summary stays behind. An unknown conflict count is treated as 0 and adds nothing to
// the text.
void TSTextScopeViewController::updateDocumentSubtitle()
{
    TSDocument *owner = document();
    TSFileArrayController *files = m_dataController->fileArrayController();
    if (owner) {
        if (files && files->hasAAndBSelection())
            owner->setSubtitle(subtitleForChangeSummary(m_dataController->niceChangeSummaryString(),
                                                        m_dataController->unresolvedConflictCount().value_or(0)));
        else
            owner->clearSubtitle();
    }
    // This runs even without a document, and the loaded check keeps a subtitle update from
    // reaching for a toolbar that has no view yet.
    if (m_bottomToolbarController && m_bottomToolbarController->isViewLoaded())
        m_bottomToolbarController->toolbarView()->validateItems();
}

// The body is whatever subtitle the document has now, so updateDocumentSubtitle must already have
// run for the finished comparison. Nothing is posted without a document, without a guid to
// identify the request, or while the window is visible and active.
void TSTextScopeViewController::postLocalDiffCompletedNotification()
{
    TSDocument *owner = document();
    if (!owner || owner->guid().isEmpty())
        return;
    QWidget *window = isViewLoaded() ? view()->window() : nullptr;
    if (window && window->isVisible() && window == QApplication::activeWindow())
        return;
    TSLUserNotificationCenter::Request request;
    request.identifier = owner->guid();
    request.threadIdentifier = CompareNotificationThreadIdentifier;
    request.title = tr("%1 completed").arg(owner->title());
    request.body = owner->subtitle();
    request.presentation = TSLUserNotificationCenter::PresentationBanner;
    // The callback can run after the window is gone; the guarded pointer is then null and the
    // response does nothing.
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

// The function-local static is built on first use, so a provider can be set before other globals
// exist. Setter and reader share this one object through the reference.
std::function<QString()> &supportEmailAddressProvider()
{
    static std::function<QString()> provider;
    return provider;
}

} // namespace

void TSTextScopeViewController::setSupportEmailAddressProvider(std::function<QString()> provider)
{
    supportEmailAddressProvider() = std::move(provider);
}

QUrl TSTextScopeViewController::supportMailURL(const QString &address, const QString &subject, const QString &body)
{
    if (address.isEmpty())
        return QUrl();
    QUrlQuery query;
    // Both texts are encoded beforehand so that their own "&" or "=" cannot split the query: "A &
    // B" becomes "A%20%26%20B".
    query.setQueryItems({{QStringLiteral("subject"), QString::fromLatin1(QUrl::toPercentEncoding(subject))},
                         {QStringLiteral("body"), QString::fromLatin1(QUrl::toPercentEncoding(body))}});
    QUrl url;
    url.setScheme(QStringLiteral("mailto"));
    url.setPath(address);
    url.setQuery(query.toString(QUrl::FullyEncoded), QUrl::StrictMode);
    return url;
}

// With no provider set the address is empty, supportMailURL returns an empty URL, and the mail
// program is not opened.
void TSTextScopeViewController::openSupportMail(const QString &subject, const QString &body)
{
    const auto &provider = supportEmailAddressProvider();
    const QUrl url = supportMailURL(provider ? provider() : QString(), subject, body);
    if (url.isValid() && !url.isEmpty())
        QDesktopServices::openUrl(url);
}
