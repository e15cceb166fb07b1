// The application delegate's share of files and URLs handed to the
// application, and of the files that a request left out.

#include "TSApplicationController.h"

#include "TSCLISerializedDiffInvocation.h"
#include "TSDocument.h"
#include "TSDocumentController.h"
#include "TSMainWindowController.h"
#include "TSResource.h"
#include "TSResourceManager.h"
#include "TSStagingController.h"

#include <QApplication>
#include <QMessageBox>

// Only a list of exactly one URL in the application's scheme reaches m_urlHandler. The same link
// among several URLs is sorted with the rest and, not being a local file, goes to
// processOpenOtherURLs.
void TSApplicationController::openURLs(const QList<QUrl> &urls, FileOrder order)
{
    if (urls.size() == 1 && urls.first().scheme().toLower() == SchemeString) {
        // A missing handler and one that returns false end alike, with a beep and no alert.
        if (!m_urlHandler || !m_urlHandler(urls.first()))
            beep();
        return;
    }
    QList<QUrl> fileURLs;
    QList<QUrl> otherURLs;
    for (const QUrl &url : urls)
        (url.isLocalFile() ? fileURLs : otherURLs).append(url);
    if (!otherURLs.isEmpty())
        processOpenOtherURLs(otherURLs);
    if (fileURLs.isEmpty())
        return;
    // Read after the other URLs are dealt with, so time spent in their modal alerts counts towards
    // the interval since the last batch.
    const Clock::time_point now = Clock::now();
    processOpenFileURLs(fileURLs, shouldTryToAddToFrontDocument(m_lastFileBatchTime, now), order);
    // Stamped again once the batch is done rather than reusing now: an alert during validation can
    // hold this up for long, and the next batch is measured from the end of this one.
    m_lastFileBatchTime = Clock::now();
}

bool TSApplicationController::shouldTryToAddToFrontDocument(std::optional<Clock::time_point> previousBatch,
                                                            Clock::time_point now)
{
    // Without an earlier batch the answer is false. The bound is strict: a batch exactly
    // AddToFrontDocumentInterval after the last no longer counts as following it.
    return previousBatch && now - *previousBatch < AddToFrontDocumentInterval;
}

// Drops the files that cannot become resources and, unless the order was
// given, puts the rest oldest first.
static bool validateOpenedURLs(std::optional<QList<QUrl>> *urls, TSApplicationController::FileOrder order,
                               PLError *error)
{
    return order == TSApplicationController::FileOrder::AsGiven
        ? TSResourceManager::validateURLsForResourceCreation(urls, true, error)
        : TSResourceManager::validateAndReorderURLsForResourceCreation(urls, true, error);
}

void TSApplicationController::processOpenFileURLs(const QList<QUrl> &urls, bool tryToAddToFrontDocument,
                                                  FileOrder order)
{
    // A copy, because validation changes the list in place and can leave the optional without a
    // value.
    std::optional<QList<QUrl>> valid = urls;
    if (valid->isEmpty())
        return;
    PLError error;
    // The alert does not end the request: files that remain valid are still opened after it
    // closes.
    if (!validateOpenedURLs(&valid, order, &error) && !error.isNull())
        runApplicationModalAlert(error.localizedDescription(), QString());
    if (valid && !valid->isEmpty())
        TSStagingController::sharedController().addURLsTryToAddToFrontDocument(*valid, tryToAddToFrontDocument,
                                                                               TSOrigin::OpenEvent);
}

void TSApplicationController::processOpenOtherURLs(QList<QUrl> urls)
{
    // The handler gets this method's own copy by reference and can take out what it deals with.
    // Each URL still in the list afterwards gets its own alert; without a handler that is all of
    // them.
    if (m_otherURLsHandler)
        m_otherURLsHandler(urls);
    for (const QUrl &url : std::as_const(urls))
        showOpenErrorFor(url.toString(QUrl::FullyEncoded));
}

void TSApplicationController::showOpenErrorFor(const QString &absoluteString)
{
    runApplicationModalAlert(CannotOpenURLMessage, CannotOpenURLInformativeFormat.arg(absoluteString));
}

void TSApplicationController::runApplicationModalAlert(const QString &messageText, const QString &informativeText)
{
    QMessageBox alert(QMessageBox::Warning, QStringLiteral("Tessellarium"), messageText);
    alert.setInformativeText(informativeText);
    alert.setWindowModality(Qt::ApplicationModal);
    // Blocks in a nested event loop until the user closes the alert, so callers go on only then.
    alert.exec();
}

void TSApplicationController::beep()
{
    QApplication::beep();
}

std::optional<QString>
TSApplicationController::GUIDForDocumentWithTSDiffInvocation(const TSCLISerializedDiffInvocation &invocation)
{
    holdSettingsWritesUntilChangesShown();
    return TSStagingController::sharedController().GUIDForDocumentWithTSDiffInvocation(invocation);
}

// Returns the document's GUID only when no path was dropped. Every other outcome is nullopt with a
// reason in *error, which must not be null and is left untouched on success.
std::optional<QString> TSApplicationController::openFilesHandedOver(const QStringList &paths, QString *error)
{
    // The same road as files opened with the application, answered only once
    // a document shows them, so that the second instance can say whether they are.
    holdSettingsWritesUntilChangesShown();
    QList<QUrl> urls;
    for (const QString &path : paths)
        urls.append(QUrl::fromLocalFile(path));
    std::optional<QList<QUrl>> valid = urls;
    PLError validationError;
    // The result is ignored because the outcome is read from valid; the error is kept for the
    // message below.
    validateOpenedURLs(&valid, FileOrder::AsGiven, &validationError);
    const auto validationFailure = [&] {
        const QUrl failed = validationError.userInfo().value(TSResourceManager::NSURLErrorKey).toUrl();
        const QString reason
            = validationError.hasLocalizedDescription() ? validationError.localizedDescription() : NoSuchFileMessage;
        // Both arguments are put in by one arg call, so a path that itself contains "%2" is not
        // filled in a second time.
        return failed.isEmpty() ? NoFileShownMessage : QStringLiteral("%1: %2").arg(failed.toLocalFile(), reason);
    };
    if (!valid || valid->isEmpty()) {
        *error = validationFailure();
        return std::nullopt;
    }
    const Clock::time_point now = Clock::now();
    TSDocument *document = TSStagingController::sharedController().addURLsTryToAddToFrontDocument(
        *valid, shouldTryToAddToFrontDocument(m_lastFileBatchTime, now), TSOrigin::OpenEvent);
    // Shares its time with openURLs, so a batch from either way in can draw the next one to the
    // front document. It is set even when no document came of this batch.
    m_lastFileBatchTime = Clock::now();
    if (!document) {
        *error = NoFileShownMessage;
        return std::nullopt;
    }
    TSDocumentController::sharedDocumentController().selectDocument(document);
    // The files that could be shown are; the second instance still ends with
    // the reason for the one that could not, rather than as if all were shown.
    if (valid->size() < urls.size()) {
        *error = validationFailure();
        // With three paths of which one was dropped, the other two are already in the selected
        // document, yet the caller gets no GUID.
        return std::nullopt;
    }
    return document->guid();
}

void TSApplicationController::markChangesetWithUUIDAsClosed(const QString &identifier)
{
    TSStagingController::sharedController().markChangesetWithUUIDAsClosed(identifier);
}
