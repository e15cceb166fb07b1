/*
 * Routes an observer's reports to m_delegate, and without a delegate drops them. File and progress
 * reports, and the questions about data types, go straight through and leave the held result
 * alone. A status report of the difference first empties the held state; a final one is then
 * forwarded, while an interim one is stored with a new timer. When that timer fires, the stored
 * result is taken out of the members and forwarded as interim, so a given result reaches the
 * delegate through one of the two paths and not both.
 */
#include "TSTextScopeDataObservationDelayer.h"

#include "TSDataRep.h"
#include "TSDifference.h"

#include <QSet>

TSTextScopeDataObservationDelayer::TSTextScopeDataObservationDelayer(TSLOverlayTimerFactory timerFactory)
    : m_timerFactory(std::move(timerFactory))
{
}

TSTextScopeDataObservationDelayer::~TSTextScopeDataObservationDelayer() = default;

void TSTextScopeDataObservationDelayer::dataObserverFileWasDeleted(TSScopeDataObserver &observer,
                                                                   const std::shared_ptr<TSFile> &file,
                                                                   const QString &comparisonIndex)
{
    if (m_delegate)
        m_delegate->dataObserverFileWasDeleted(observer, file, comparisonIndex);
}

void TSTextScopeDataObservationDelayer::dataObserverProgressDidChangeForFile(TSScopeDataObserver &observer,
                                                                             double progress,
                                                                             const std::shared_ptr<TSFile> &file,
                                                                             const QString &comparisonIndex)
{
    if (m_delegate)
        m_delegate->dataObserverProgressDidChangeForFile(observer, progress, file, comparisonIndex);
}

void TSTextScopeDataObservationDelayer::dataObserverStatusDidUpdateForFile(TSScopeDataObserver &observer,
                                                                           TSScopeDataUpdateStatus status,
                                                                           const std::shared_ptr<TSDataRep> &data,
                                                                           const std::shared_ptr<TSFile> &file,
                                                                           const QString &comparisonIndex)
{
    if (m_delegate)
        m_delegate->dataObserverStatusDidUpdateForFile(observer, status, data, file, comparisonIndex);
}

void TSTextScopeDataObservationDelayer::dataObserverProgressDidChangeForDifference(
    TSScopeDataObserver &observer, double progress, const std::shared_ptr<TSDifference> &difference)
{
    if (m_delegate)
        m_delegate->dataObserverProgressDidChangeForDifference(observer, progress, difference);
}

QString TSTextScopeDataObservationDelayer::dataObserverUseDataType(TSScopeDataObserver &observer,
                                                                   const QString &dataType,
                                                                   const QSet<QString> &dataTypes)
{
    // With no delegate to choose among dataTypes, the observer gets back the type it proposed, so
    // the answer is usable either way.
    return m_delegate ? m_delegate->dataObserverUseDataType(observer, dataType, dataTypes) : dataType;
}

void TSTextScopeDataObservationDelayer::dataObserverUnavailableDataType(TSScopeDataObserver &observer,
                                                                        const QString &dataType)
{
    if (m_delegate)
        m_delegate->dataObserverUnavailableDataType(observer, dataType);
}

// Returns the object to holding nothing, and may be called when nothing is held. The timer is
// invalidated before it is released, so that a delivery still pending is called off and not merely
// forgotten.
void TSTextScopeDataObservationDelayer::dropHeldResult()
{
    if (m_delayedDeliveryTimer)
        m_delayedDeliveryTimer->invalidate();
    m_delayedDeliveryTimer.reset();
    m_firedTimer.reset();
    m_lastObserver = nullptr;
    m_lastDifference.reset();
    m_lastDifferenceRep.reset();
}

void TSTextScopeDataObservationDelayer::dataObserverStatusDidUpdateForDifference(
    TSScopeDataObserver &observer, TSScopeDataUpdateStatus status, const std::shared_ptr<TSDataRep> &differenceData,
    const std::shared_ptr<TSDifference> &difference)
{
    // Comes before the status test because a final result also makes the held one stale: an
    // interim result at 0.0 s and a final one at 0.2 s give one delivery, at 0.2 s. Without this
    // the old interim result would follow at 0.5 s and replace the final one.
    dropHeldResult();
    if (status != TSScopeDataUpdateStatusInterim) {
        if (m_delegate)
            m_delegate->dataObserverStatusDidUpdateForDifference(observer, status, differenceData, difference);
        return;
    }
    // The observer is kept by plain address, while the difference and its rep are kept by shared
    // ownership. The observer must therefore live until the delivery or the next status report of
    // the difference.
    m_lastObserver = &observer;
    m_lastDifference = difference;
    m_lastDifferenceRep = differenceData;
    m_delayedDeliveryTimer
        = m_timerFactory(DelayedDeliveryInterval, false, [this](TSLOverlayTimer *) { delayedDifferenceDelivery(); });
}

void TSTextScopeDataObservationDelayer::delayedDifferenceDelivery()
{
    // The held state moves into locals before the delegate is called, so that
    // isHoldingInterimResult() already answers false during the delivery, and the locals keep the
    // difference and its rep alive until the call returns.
    TSScopeDataObserver *observer = m_lastObserver;
    const auto difference = std::move(m_lastDifference);
    const auto differenceRep = std::move(m_lastDifferenceRep);
    // A timer is not destroyed from inside its own callback: kept until the next report.
    m_firedTimer = std::move(m_delayedDeliveryTimer);
    m_lastObserver = nullptr;
    if (m_delegate && observer)
        m_delegate->dataObserverStatusDidUpdateForDifference(*observer, TSScopeDataUpdateStatusInterim, differenceRep,
                                                             difference);
}
