#pragma once

#include "TSLOverlayTimer.h"
#include "TSScopeDataObserverDelegate.h"

#include <memory>

// Sits between the text scope's data observer and its data controller and
// passes every report on at once, except the difference's interim result
// (update value 2): that one is held for half a second and dropped when a
// newer report of the difference arrives meanwhile, so that a comparison
// which finishes quickly after its first result is shown once. At most one
// interim result is held. Owned by the data controller; main thread only.
class TSTextScopeDataObservationDelayer : public TSScopeDataObserverDelegate
{
public:
    static constexpr double DelayedDeliveryInterval = 0.5;

    // Timers come from the factory (the main event loop's by default).
    explicit TSTextScopeDataObservationDelayer(TSLOverlayTimerFactory timerFactory = TSLOverlayEventLoopTimerFactory());
    ~TSTextScopeDataObservationDelayer() override;

    // Not owned.
    TSScopeDataObserverDelegate *delegate() const { return m_delegate; }
    void setDelegate(TSScopeDataObserverDelegate *delegate) { m_delegate = delegate; }
    bool isHoldingInterimResult() const { return m_delayedDeliveryTimer != nullptr; }

    void dataObserverFileWasDeleted(TSScopeDataObserver &observer, const std::shared_ptr<TSFile> &file,
                                    const QString &comparisonIndex) override;
    void dataObserverProgressDidChangeForFile(TSScopeDataObserver &observer, double progress,
                                              const std::shared_ptr<TSFile> &file,
                                              const QString &comparisonIndex) override;
    void dataObserverStatusDidUpdateForFile(TSScopeDataObserver &observer, TSScopeDataUpdateStatus status,
                                            const std::shared_ptr<TSDataRep> &data, const std::shared_ptr<TSFile> &file,
                                            const QString &comparisonIndex) override;
    void dataObserverProgressDidChangeForDifference(TSScopeDataObserver &observer, double progress,
                                                    const std::shared_ptr<TSDifference> &difference) override;
    void dataObserverStatusDidUpdateForDifference(TSScopeDataObserver &observer, TSScopeDataUpdateStatus status,
                                                  const std::shared_ptr<TSDataRep> &differenceData,
                                                  const std::shared_ptr<TSDifference> &difference) override;
    QString dataObserverUseDataType(TSScopeDataObserver &observer, const QString &dataType,
                                    const QSet<QString> &dataTypes) override;
    void dataObserverUnavailableDataType(TSScopeDataObserver &observer, const QString &dataType) override;

private:
    void dropHeldResult();
    void delayedDifferenceDelivery();

    TSLOverlayTimerFactory m_timerFactory;
    TSScopeDataObserverDelegate *m_delegate = nullptr;
    TSScopeDataObserver *m_lastObserver = nullptr;
    std::shared_ptr<TSDifference> m_lastDifference;
    std::shared_ptr<TSDataRep> m_lastDifferenceRep;
    std::unique_ptr<TSLOverlayTimer> m_delayedDeliveryTimer;
    std::unique_ptr<TSLOverlayTimer> m_firedTimer;
};
