/*
 * Holds one pending selection and tries it again on a single-shot timer until the apply callback
 * reports success. scheduleRetryForGeneration arms the timer; runRetry spends the attempt and,
 * when the item was not applied, arms the next one with the same callbacks. Both check the
 * generation first, so a timer left over from an older selection ends without touching a newer
 * one.
 */
#include "TSChangesetSelectionRetryCoordinator.h"

#include <QTimer>

void TSChangesetSelectionRetryCoordinator::setPendingItem(const Item &item, quint64 generation)
{
    m_pendingItem = item;
    m_pendingGeneration = generation;
    // A timer of the previous item may still be running. Dropping the flag lets the new item
    // schedule its own.
    m_retryScheduled = false;
}

void TSChangesetSelectionRetryCoordinator::clearPendingSelection()
{
    m_pendingItem.reset();
    m_pendingGeneration = 0;
    m_retryScheduled = false;
}

void TSChangesetSelectionRetryCoordinator::clearPendingSelectionIfGenerationStale(quint64 generation)
{
    if (hasPendingSelection() && m_pendingGeneration != generation)
        clearPendingSelection();
}

void TSChangesetSelectionRetryCoordinator::scheduleRetryForGeneration(quint64 generation, double delay,
                                                                      CurrentGeneration currentGeneration,
                                                                      ShouldAbort shouldAbort, OnStale onStale,
                                                                      Apply apply)
{
    if (!hasPendingSelection() || m_retryScheduled || m_pendingGeneration != generation)
        return;
    if (currentGeneration && currentGeneration() != generation) {
        clearPendingSelection();
        if (onStale)
            onStale();
        return;
    }
    m_retryScheduled = true;
    // The timer's context is this coordinator: a retry of a coordinator that is gone never runs.
    QTimer::singleShot(int(delay * 1000), this,
                       [=, this] { runRetry(generation, delay, currentGeneration, shouldAbort, onStale, apply); });
}

void TSChangesetSelectionRetryCoordinator::runRetry(quint64 generation, double delay,
                                                    const CurrentGeneration &currentGeneration,
                                                    const ShouldAbort &shouldAbort, const OnStale &onStale,
                                                    const Apply &apply)
{
    // Has to be cleared before the call at the end, which returns at once while a retry counts as
    // scheduled.
    m_retryScheduled = false;
    const Item item = pendingItem();
    if (!item || m_pendingGeneration != generation)
        return;
    if (currentGeneration && currentGeneration() != generation) {
        clearPendingSelection();
        if (onStale)
            onStale();
        return;
    }
    // Aborting keeps the pending item, so a later schedule call can take it up again.
    if (shouldAbort && shouldAbort())
        return;
    if (apply && apply(item)) {
        clearPendingSelection();
        return;
    }
    scheduleRetryForGeneration(generation, delay, currentGeneration, shouldAbort, onStale, apply);
}
