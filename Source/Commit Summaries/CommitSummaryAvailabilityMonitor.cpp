#include "CommitSummaryAvailabilityMonitor.h"

#include "LanguageModel.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTimer>

CommitSummaryAvailabilityMonitor &CommitSummaryAvailabilityMonitor::shared()
{
    // Made on first use and kept to the end of the run. No model service is
    // configured here, so the process has no model.
    static auto *monitor = new CommitSummaryAvailabilityMonitor(nullptr);
    return *monitor;
}

CommitSummaryAvailabilityMonitor::CommitSummaryAvailabilityMonitor(std::shared_ptr<LanguageModel> model,
                                                                   QObject *parent)
    : QObject(parent)
    , m_model(std::move(model))
{
    if (!m_model)
        return;
    m_isAvailable = m_model->isAvailable();
    observeAvailability();
}

void CommitSummaryAvailabilityMonitor::observeAvailability()
{
    // The change callback may come from any thread; the refresh always runs
    // on the main thread, after whatever else changed in the meantime.
    QPointer<CommitSummaryAvailabilityMonitor> monitor(this);
    m_model->observeAvailabilityOnce([monitor] {
        QTimer::singleShot(0, qApp, [monitor] {
            if (monitor)
                monitor->refreshAvailability();
        });
    });
}

void CommitSummaryAvailabilityMonitor::refreshAvailability()
{
    const bool isAvailable = m_model->isAvailable();
    if (isAvailable != m_isAvailable) {
        m_isAvailable = isAvailable;
        emit availabilityDidChange();
    }
    observeAvailability();
}
