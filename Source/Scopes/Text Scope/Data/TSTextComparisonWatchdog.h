#pragma once

#include "PLError.h"
#include "TSLOverlayTimer.h"

#include <QString>

#include <memory>
#include <optional>

class TSDifference;
class TSTextScopeDataController;
class TSTextScopeDataControllerHost;

// The 60-second watchdog of a text comparison and the sheets of its end: a
// comparison that takes longer offers to mail support, to continue or to
// close the document; one that failed says so and closes it. Owned by the
// scope's data controller, whose state names the files; main thread only.
class TSTextComparisonWatchdog
{
public:
    TSTextComparisonWatchdog(TSTextScopeDataController &data, TSTextScopeDataControllerHost *host,
                             TSLOverlayTimerFactory timerFactory);

    // Not while it runs, nor for the adjusted algorithm with a time limit of its own.
    void start();
    void cancel();
    bool isRunning() const { return m_timer != nullptr; }
    // The time-out sheet over the document's window.
    void timedOut();
    // The time-out error's recovery: 0 mail to support, 1 continue, 2 cancel;
    // returns whether it recovered.
    bool attemptRecovery(int optionIndex);
    // The error of a time-out sheet still waiting for an answer.
    const std::optional<PLError> &error() const { return m_error; }
    // A result arrived while the time-out sheet showed: the sheet ends as "Continue Processing".
    void endSheetForArrivedResult();
    // "Continue Processing" was chosen; the next interim result ends the outstanding work.
    bool continuedProcessing() const { return m_continuedProcessing; }
    // An interim result arrived: after "Continue Processing" the difference's outstanding work stops there.
    void interimResultArrived(const std::shared_ptr<TSDifference> &difference);
    // The failure sheet, whose answer closes the document.
    void reportFailure(const std::shared_ptr<TSDifference> &difference);

private:
    void closeDocumentAfterFailedRecovery();

    TSTextScopeDataController &m_data;
    TSTextScopeDataControllerHost *m_host = nullptr;
    TSLOverlayTimerFactory m_timerFactory;
    std::unique_ptr<TSLOverlayTimer> m_timer;
    // The timer is not destroyed from inside its own callback: it waits here until the next cancel.
    std::unique_ptr<TSLOverlayTimer> m_firedTimer;
    std::optional<PLError> m_error;
    bool m_continuedProcessing = false;
};
