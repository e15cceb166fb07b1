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
        const std::function<void()> preload = std::exchange(m_preload, {});
        const std::function<bool()> canShowHistory = std::exchange(m_preloadCanShowHistory, {});
        if (m_generation == 0 && canShowHistory && canShowHistory() && preload)
            preload();
    });
}

TSLChangesetCommitHistoryComparisonMode TSLChangesetCommitHistoryLoads::effectiveComparisonMode(qint64 storedMode,
                                                                                               bool branchOnlyModeHasCommits)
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
        QMetaObject::invokeMethod(QCoreApplication::instance(), [completion, result] { completion(result); },
                                  Qt::QueuedConnection);
    };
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
    const quint64 generation = ++m_generation;
    QPointer<TSLChangesetCommitHistoryLoads> guard(this);
    const auto partial = [guard, generation](const ResultPointer &result) {
        if (guard && result && guard->isCurrentGeneration(generation) && guard->m_answeredGeneration != generation
            && guard->m_partialResultHandler)
            guard->m_partialResultHandler(result);
    };
    m_loadFunction(configuration, storedMode, [guard, generation, completion](const ResultPointer &result) {
        if (!guard || !result)
            return;
        if (guard->isCurrentGeneration(generation))
            guard->m_answeredGeneration = generation;
        if (!guard->isCurrentGeneration(generation)) {
            if (completion) {
                result->cancelled = true;
                completion(result);
            }
            return;
        }
        guard->m_knownSingleCommitWithoutContext = result->singleCommit && result->contextItems.isEmpty();
        if (guard->m_currentResultHandler)
            guard->m_currentResultHandler(result);
        if (completion)
            completion(result);
    }, partial);
}

void TSLChangesetCommitHistoryLoads::schedulePreloadIfNeeded(const std::function<bool()> &canShowHistory,
                                                             std::function<void()> preload)
{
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
