/*
 * Tracks which commit-history load is current and routes answers by that. load() raises a counter
 * and hands the load function two callbacks that remember their number, so both can tell on
 * arrival whether a newer load has begun. joinOrLoad() compares a request with the stored one and
 * answers from the saved result, queues behind the running load or starts a new one. A single-shot
 * timer holds a preload back until its delay is over.
 */
#include "TSLChangesetCommitHistoryLoads.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThreadPool>
#include <QTimer>

#include <utility>

TSLChangesetCommitHistoryLoads::TSLChangesetCommitHistoryLoads(QObject *parent)
    : QObject(parent)
    , m_preloadTimer(new QTimer(this))
{
    m_preloadTimer->setSingleShot(true);
    m_preloadTimer->setInterval(PreloadDelayMilliseconds);
    connect(m_preloadTimer, &QTimer::timeout, this, [this] {
        // Both callables leave the members before either runs, so what they captured is released
        // after this shot even when the preload is skipped.
        const std::function<void()> preload = std::exchange(m_preload, {});
        const std::function<bool()> canShowHistory = std::exchange(m_preloadCanShowHistory, {});
        if (m_generation == 0 && canShowHistory && canShowHistory() && preload)
            preload();
    });
}

TSLChangesetCommitHistoryComparisonMode
TSLChangesetCommitHistoryLoads::effectiveComparisonMode(qint64 storedMode, bool branchOnlyModeHasCommits)
{
    if (storedMode == qint64(TSLChangesetCommitHistoryComparisonMode::RightSideOnly) && branchOnlyModeHasCommits)
        return TSLChangesetCommitHistoryComparisonMode::RightSideOnly;
    return TSLChangesetCommitHistoryComparisonMode::BothSides;
}

void TSLChangesetCommitHistoryLoads::loadOnLoaderPool(const TGCDifftoolConfiguration::Pointer &configuration,
                                                      qint64 storedMode, Completion completion, Completion partial)
{
    // The loader may answer on the pool thread; the window wants its answer on the main thread.
    auto onMainThread = [completion = std::move(completion)](const ResultPointer &result) {
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [completion, result] { completion(result); }, Qt::QueuedConnection);
    };
    // A stored mode other than RightSideOnly skips the Git query: the flag is true at once and the
    // effective mode is still BothSides. For RightSideOnly, a null configuration gives false and
    // so BothSides as well.
    TSLChangesetCommitHistoryLoader::pool().start([configuration, storedMode, onMainThread, partial] {
        // Asking whether the right side has commits of its own waits on the Git service: off the main thread.
        const bool branchOnlyHasCommits = storedMode != qint64(TSLChangesetCommitHistoryComparisonMode::RightSideOnly)
            || (configuration
                && TSLChangesetCommitHistoryLoader::branchOnlyModeHasCommitsForConfiguration(*configuration));
        TSLChangesetCommitHistoryLoader::loadHistoryOnCallingThread(
            configuration, effectiveComparisonMode(storedMode, branchOnlyHasCommits), onMainThread, partial);
    });
}

void TSLChangesetCommitHistoryLoads::load(const TGCDifftoolConfiguration::Pointer &configuration, qint64 storedMode,
                                          Completion completion)
{
    // The first load gets number 1, which leaves 0 to mean that none has started. The state is
    // reset before m_loadFunction runs, so a function that answers before it returns finds it
    // ready.
    const quint64 generation = ++m_generation;
    m_currentConfiguration = configuration;
    m_currentMode = storedMode;
    m_currentPartialResult = nullptr;
    m_currentAnswer = nullptr;
    // Shared with the completion below: when a newer load replaces m_joinedCompletions, those who
    // joined this one are still reached through the old list.
    const auto joined = std::make_shared<QList<Completion>>();
    m_joinedCompletions = joined;
    QPointer<TSLChangesetCommitHistoryLoads> guard(this);
    const auto partial = [guard, generation](const ResultPointer &result) {
        // Once load 2 has started, a partial result of load 1 fails the generation test; one of
        // load 2 that comes behind its own answer fails the m_answeredGeneration test.
        if (!guard || !result || !guard->isCurrentGeneration(generation) || guard->m_answeredGeneration == generation)
            return;
        guard->m_currentPartialResult = result;
        if (guard->m_partialResultHandler)
            guard->m_partialResultHandler(result);
    };
    m_loadFunction(
        configuration, storedMode,
        [guard, generation, completion, joined](const ResultPointer &result) {
            if (!guard || !result)
                return;
            const auto completeAll = [&completion, &joined, &result] {
                if (completion)
                    completion(result);
                for (const Completion &waiting : std::as_const(*joined))
                    waiting(result);
            };
            // The members already describe the newer load here, so an overtaken answer leaves them
            // alone.
            if (!guard->isCurrentGeneration(generation)) {
                if (completion || !joined->isEmpty()) {
                    result->cancelled = true;
                    completeAll();
                }
                return;
            }
            // Stored before the callbacks run, so a joinOrLoad() made from one of them is answered
            // at once instead of growing the list that completeAll walks.
            guard->m_answeredGeneration = generation;
            guard->m_currentAnswer = result;
            guard->m_currentPartialResult = nullptr;
            guard->m_knownSingleCommitWithoutContext = result->singleCommit && result->contextItems.isEmpty();
            if (guard->m_currentResultHandler)
                guard->m_currentResultHandler(result);
            completeAll();
        },
        partial);
}

void TSLChangesetCommitHistoryLoads::joinOrLoad(const TGCDifftoolConfiguration::Pointer &configuration,
                                                qint64 storedMode, Completion completion)
{
    // Before the first load m_joinedCompletions is null, so a request that happened to match the
    // initial members must not get as far as the append below.
    if (m_generation == 0 || configuration != m_currentConfiguration || storedMode != m_currentMode) {
        load(configuration, storedMode, std::move(completion));
        return;
    }
    if (m_currentAnswer) {
        if (completion)
            completion(m_currentAnswer);
        return;
    }
    if (m_currentPartialResult && m_partialResultHandler)
        m_partialResultHandler(m_currentPartialResult);
    if (completion)
        m_joinedCompletions->append(std::move(completion));
}

void TSLChangesetCommitHistoryLoads::schedulePreloadIfNeeded(const std::function<bool()> &canShowHistory,
                                                             std::function<void()> preload)
{
    // A call while the timer runs keeps the earlier callables and does not restart the delay.
    // canShowHistory must hold a function, as it is called right here.
    if (isPreloadScheduled() || m_generation != 0 || !canShowHistory())
        return;
    m_preloadCanShowHistory = canShowHistory;
    m_preload = std::move(preload);
    m_preloadTimer->start();
}

bool TSLChangesetCommitHistoryLoads::isPreloadScheduled() const
{
    return m_preloadTimer->isActive();
}
