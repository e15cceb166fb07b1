#pragma once

#include "TSLChangesetCommitHistoryLoader.h"

#include <QObject>

#include <functional>

class QTimer;

// The changeset window's side of its commit-history loads: every load raises
// a generation, and an answer whose generation has been overtaken never
// reaches the window; the first wish for the history schedules one preload a
// little later, so the history is usually ready before the user asks for it.
// Answers arrive on the main thread; main thread only.
class TSLChangesetCommitHistoryLoads : public QObject
{
    Q_OBJECT

public:
    using ResultPointer = TSLChangesetCommitHistoryLoader::ResultPointer;
    using Completion = TSLChangesetCommitHistoryLoader::Completion;
    // Loads the history for the stored comparison mode; the completion runs once, on the main
    // thread, after the partial results of a history that streams in.
    using LoadFunction = std::function<void(const TGCDifftoolConfiguration::Pointer &configuration, qint64 storedMode,
                                            Completion completion, Completion partial)>;

    static constexpr int PreloadDelayMilliseconds = 350;

    explicit TSLChangesetCommitHistoryLoads(QObject *parent = nullptr);

    // The loader on its own pool, with the mode the window shows (see effectiveComparisonMode).
    static void loadOnLoaderPool(const TGCDifftoolConfiguration::Pointer &configuration, qint64 storedMode,
                                 Completion completion, Completion partial);
    // Both sides when only the right side is asked for but the right side has no commits of its own.
    static TSLChangesetCommitHistoryComparisonMode effectiveComparisonMode(qint64 storedMode,
                                                                           bool branchOnlyModeHasCommits);

    void setLoadFunction(LoadFunction function) { m_loadFunction = std::move(function); }
    // Told of every answer that is still current, before the load's own completion.
    void setCurrentResultHandler(std::function<void(const ResultPointer &)> handler)
    {
        m_currentResultHandler = std::move(handler);
    }
    // Told of the commits found so far by the current load, until its answer comes.
    void setPartialResultHandler(std::function<void(const ResultPointer &)> handler)
    {
        m_partialResultHandler = std::move(handler);
    }

    // 0 until the first load starts.
    quint64 generation() const { return m_generation; }
    bool isCurrentGeneration(quint64 generation) const { return generation == m_generation; }
    // Starts a load: a current answer goes to the handler and then to the
    // completion; an overtaken one goes, marked cancelled, only to the completion.
    void load(const TGCDifftoolConfiguration::Pointer &configuration, qint64 storedMode, Completion completion);
    // The current load's answer for the same configuration and mode, given to
    // the completion at once when it came (after the partial handler was given
    // what the load found so far when it is still running), else a new load.
    // A user's asking to see the history so uses the preload instead of
    // walking the whole history a second time behind it.
    void joinOrLoad(const TGCDifftoolConfiguration::Pointer &configuration, qint64 storedMode, Completion completion);
    bool knownSingleCommitWithoutContext() const { return m_knownSingleCommitWithoutContext; }

    // One preload, PreloadDelayMilliseconds from now, when none is pending, no
    // load has started and the history can be shown; the preload itself runs
    // only if that still holds when the delay is over.
    void schedulePreloadIfNeeded(const std::function<bool()> &canShowHistory, std::function<void()> preload);
    bool isPreloadScheduled() const;
    QTimer *preloadTimer() const { return m_preloadTimer; }

private:
    LoadFunction m_loadFunction = &TSLChangesetCommitHistoryLoads::loadOnLoaderPool;
    std::function<void(const ResultPointer &)> m_currentResultHandler;
    std::function<void(const ResultPointer &)> m_partialResultHandler;
    quint64 m_generation = 0;
    quint64 m_answeredGeneration = 0;
    // What the current load was asked for, what it found so far, its answer once it came,
    // and the completions that joined it.
    TGCDifftoolConfiguration::Pointer m_currentConfiguration;
    qint64 m_currentMode = 0;
    ResultPointer m_currentPartialResult;
    ResultPointer m_currentAnswer;
    std::shared_ptr<QList<Completion>> m_joinedCompletions;
    bool m_knownSingleCommitWithoutContext = false;
    QTimer *m_preloadTimer = nullptr;
    std::function<bool()> m_preloadCanShowHistory;
    std::function<void()> m_preload;
};
