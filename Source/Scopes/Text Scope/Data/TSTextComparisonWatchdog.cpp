/*
 * Times a comparison and, when it runs too long or fails, asks the user through the host's error
 * sheet what to do. start() arms the timer, whose callback timedOut() stores the error and
 * presents the sheet; the answer goes through attemptRecovery() and either lets the work go on or
 * closes the document. A stored error means that the time-out sheet is unanswered, and the sheet's
 * callback relies on that when a result arrives first. After a recovery by the user, the next
 * interim result cancels the remaining work.
 */
#include "TSTextComparisonWatchdog.h"

#include "TSDifference.h"
#include "TSDifferenceOptions.h"
#include "TSDocumentController.h"
#include "TSFile.h"
#include "TSTextABViewControlling.h"
#include "TSTextScopeDataController.h"
#include "TSTextScopeDataControllerHost.h"

#include <QFileInfo>

namespace {

QString lastPathComponent(const std::shared_ptr<TSFile> &file)
{
    // A missing file gives an empty name; a path of /tmp/a/notes.txt gives notes.txt.
    return file ? QFileInfo(file->displayURL().path()).fileName() : QString();
}

// The maker's name in the time-out texts.
const QString kCompanyName = QStringLiteral("Tessellarium");
const QString kProductName = QStringLiteral("Tessellarium");

} // namespace

TSTextComparisonWatchdog::TSTextComparisonWatchdog(TSTextScopeDataController &data, TSTextScopeDataControllerHost *host,
                                                   TSLOverlayTimerFactory timerFactory)
    : m_data(data)
    , m_host(host)
    , m_timerFactory(std::move(timerFactory))
{
}

void TSTextComparisonWatchdog::start()
{
    if (m_timer)
        return;
    if (const TSTextScopeStateDescriptor *state = m_data.currentStateDescriptor()) {
        // The adjusted algorithm limits itself.
        const auto difference = state->difference.lock();
        // If the difference is gone, the empty options hold no time limit, so the watchdog starts.
        // The adjusted algorithm is exempt only with a limit above 0.
        const QVariantMap options = difference ? difference->differenceOptions() : QVariantMap();
        if (TSDifferenceOptionsDiffingAlgorithm(options) == TSDifferenceOptionAdjustedLegacy
            && options.value(TSDifferenceOptionKeyTimeLimit).toDouble() > 0)
            return;
    }
    m_timer
        = m_timerFactory(TSTextScopeDataController::TimeoutInterval, false, [this](TSLOverlayTimer *) { timedOut(); });
}

void TSTextComparisonWatchdog::cancel()
{
    // A pending error is left alone, so a time-out sheet already showing still waits for its
    // answer.
    if (m_timer)
        m_timer->invalidate();
    m_timer.reset();
    m_firedTimer.reset();
}

void TSTextComparisonWatchdog::timedOut()
{
    const TSTextScopeStateDescriptor *state = m_data.currentStateDescriptor();
    const auto a = state ? state->selectionA : nullptr;
    const auto b = state ? state->selectionB : nullptr;
    using Data = TSTextScopeDataController;
    // The order of the options at the end must match the indexes in attemptRecovery(): 0 mail, 1
    // continue, 2 cancel. The names go into one arg() call, which substitutes in a single pass, so
    // a file name containing "%3" is not expanded.
    PLError error(
        Data::TimeoutErrorDomain, Data::TimeoutErrorCode,
        {{PLError::LocalizedDescriptionKey, TSTextScopeDataController::tr("File comparison is taking very long.")},
         {Data::RecoverySuggestionErrorKey,
          TSTextScopeDataController::tr(
              "The processing of '%1' and '%2' appears to be taking a very long time. If you can share these "
              "files with %3, we can try to improve %4 for you.")
              .arg(lastPathComponent(a), lastPathComponent(b), kCompanyName, kProductName)},
         {Data::RecoveryOptionsErrorKey,
          QStringList{Data::SendEmailToSupportOption, Data::ContinueProcessingOption, Data::CancelOption}}});
    m_error = error;
    // The timer is not destroyed from inside its own callback.
    m_firedTimer = std::move(m_timer);
    if (!m_host)
        return;
    m_host->presentErrorSheet(error, [this](int optionIndex) {
        // No error means that an arrived result has already settled the sheet, so its closing is
        // not taken as an answer.
        if (!m_error)
            return;
        // Asking for the support mail counts as a recovery too, so the comparison goes on after it
        // just as after "Continue Processing".
        if (attemptRecovery(optionIndex))
            m_continuedProcessing = true;
        else
            closeDocumentAfterFailedRecovery();
    });
}

bool TSTextComparisonWatchdog::attemptRecovery(int optionIndex)
{
    // Cleared for every answer, cancel included, because the sheet no longer waits.
    m_error.reset();
    if (optionIndex == 0) {
        emit m_data.supportMailRequested(
            TSTextScopeDataController::tr("%1 Text Comparison Timed Out").arg(kProductName),
            TSTextScopeDataController::tr("If you could give us a description of what you were doing with %1 and "
                                          "attach a copy of the files you were "
                                          "comparing, that would be very helpful. %2 won't share your files with "
                                          "anyone else, but please only send us "
                                          "files you feel comfortable sharing.\n\nThanks for helping us make %3 "
                                          "better.\n\n\n\n+++++++++ Your System "
                                          "Information +++++++++\n\n")
                .arg(kProductName, kCompanyName, kProductName));
        return true;
    }
    // Any index other than 0 and 1 counts as cancel, upon which the sheet's callback closes the
    // document.
    return optionIndex == 1;
}

void TSTextComparisonWatchdog::endSheetForArrivedResult()
{
    if (!m_error)
        return;
    // This must come before the sheet is ended: it clears the error, so a callback run by the
    // ending does nothing instead of closing the document. The result is ignored, so
    // m_continuedProcessing stays as it was and later interim results do not cancel the work on
    // this account.
    attemptRecovery(1);
    if (m_host)
        m_host->endErrorSheet(TSTextScopeDataController::TimeoutSheetRecoveredReturnCode);
}

void TSTextComparisonWatchdog::interimResultArrived(const std::shared_ptr<TSDifference> &difference)
{
    // A null difference leaves the flag set for the next interim result.
    if (!m_continuedProcessing || !difference)
        return;
    // Cancelling only asks the tasks to stop; nothing here waits for them.
    difference->cancelAllOutstandingTasks();
    m_continuedProcessing = false;
}

void TSTextComparisonWatchdog::closeDocumentAfterFailedRecovery()
{
    // The overlay is hidden even when there is no host or document to close.
    if (TSTextABViewControlling *layout = m_data.textABViewController())
        layout->hideProcessingOverlay();
    if (TSDocument *document = m_host ? m_host->document() : nullptr)
        TSDocumentController::sharedDocumentController().removeDocument(document, true);
}

void TSTextComparisonWatchdog::reportFailure(const std::shared_ptr<TSDifference> &difference)
{
    const QString message = TSTextScopeDataController::tr("Comparison of %1 and %2 failed")
                                .arg(difference ? lastPathComponent(difference->fileA()) : QString(),
                                     difference ? lastPathComponent(difference->fileB()) : QString());
    if (!m_host)
        return;
    // Whatever the answer, the document closes. No error is stored here, so
    // endSheetForArrivedResult() does not act on this sheet.
    m_host->presentErrorSheet(
        PLError(TSTextScopeDataController::DiffFailedErrorDomain, 0, {{PLError::LocalizedDescriptionKey, message}}),
        [this](int) { closeDocumentAfterFailedRecovery(); });
}
