#pragma once

#include <QObject>

#include <functional>
#include <memory>

// A selection a list could not show yet (its rows have not caught up with
// the arrangement), kept under the selection generation it was asked for and
// retried after a delay until it is shown, the selection moves on to a newer
// generation, the item goes away or the list gives up (its view left the
// window). The pending item is held weakly. Main thread only.
class TSChangesetSelectionRetryCoordinator : public QObject
{
    Q_OBJECT

public:
    using Item = std::shared_ptr<void>;
    using CurrentGeneration = std::function<quint64()>;
    using ShouldAbort = std::function<bool()>;
    using OnStale = std::function<void()>;
    // Whether the item was selected.
    using Apply = std::function<bool(const Item &item)>;

    explicit TSChangesetSelectionRetryCoordinator(QObject *parent = nullptr)
        : QObject(parent)
    {
    }

    Item pendingItem() const { return m_pendingItem.lock(); }
    quint64 pendingGeneration() const { return m_pendingGeneration; }
    bool isRetryScheduled() const { return m_retryScheduled; }

    bool hasPendingSelection() const { return !m_pendingItem.expired(); }
    bool isPendingGenerationCurrent(quint64 generation) const
    {
        return hasPendingSelection() && m_pendingGeneration == generation;
    }
    void setPendingItem(const Item &item, quint64 generation);
    void clearPendingSelection();
    void clearPendingSelectionIfGenerationStale(quint64 generation);

    // Every block is optional; the delay is in seconds.
    void scheduleRetryForGeneration(quint64 generation, double delay, CurrentGeneration currentGeneration,
                                    ShouldAbort shouldAbort, OnStale onStale, Apply apply);

private:
    void runRetry(quint64 generation, double delay, const CurrentGeneration &currentGeneration,
                  const ShouldAbort &shouldAbort, const OnStale &onStale, const Apply &apply);

    std::weak_ptr<void> m_pendingItem;
    quint64 m_pendingGeneration = 0;
    bool m_retryScheduled = false;
};
