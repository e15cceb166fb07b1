/*
 * Replaces the surroundings of the text scope's data controller with objects a test can drive and
 * read. Timers are created through a factory and fire only on request, the layout writes each
 * command it receives as a line of text, and the host counts or stores what it is told. A test
 * hands these over, triggers some work, fires the timers it expects by their interval, and
 * compares the lines from take() with the expected order. Questions about mode, layout kind,
 * scroll state and document are answered from fields the test sets.
 */
#pragma once

#include "TSLOverlayTimer.h"
#include "TSTextABViewControlling.h"
#include "TSTextScopeDataControllerHost.h"
#include "TSTextScopeScrollStateDescriptor.h"

#include <QList>
#include <QStringList>

#include <algorithm>
#include <memory>

// Timers that fire only when the test says so.
class ManualTimers
{
public:
    // Enters itself in the owner's list for as long as it exists. Whoever asked the factory for
    // the timer owns it; the list only holds plain pointers.
    class Timer : public TSLOverlayTimer
    {
    public:
        Timer(ManualTimers &owner, double seconds, std::function<void(TSLOverlayTimer *)> callback)
            : seconds(seconds)
            , m_owner(owner)
            , m_callback(std::move(callback))
        {
            m_owner.m_live.append(this);
        }
        // Without this removal, pending() would read a timer that has already been destroyed.
        ~Timer() override { m_owner.m_live.removeAll(this); }
        void invalidate() override { m_valid = false; }
        bool isValid() const override { return m_valid; }
        void fire()
        {
            // Cleared before the callback runs, so the callback sees a spent timer and a later
            // pending() leaves it out. Each timer therefore counts as a one-shot.
            m_valid = false;
            m_callback(this);
        }
        // Kept exactly as requested, because fire() of the owner finds timers by this value.
        const double seconds;

    private:
        ManualTimers &m_owner;
        std::function<void(TSLOverlayTimer *)> m_callback;
        bool m_valid = true;
    };

    TSLOverlayTimerFactory factory()
    {
        // The returned function keeps a pointer to this object, so the ManualTimers must outlive
        // both the factory and the timers made with it. The unnamed bool is ignored.
        return [this](double seconds, bool, std::function<void(TSLOverlayTimer *)> callback) {
            return std::unique_ptr<TSLOverlayTimer>(new Timer(*this, seconds, std::move(callback)));
        };
    }
    // The scheduled timers still valid.
    QList<Timer *> pending() const
    {
        // Builds a new list at each call, so timers created or destroyed later do not alter a list
        // already returned.
        QList<Timer *> valid;
        std::copy_if(m_live.cbegin(), m_live.cend(), std::back_inserter(valid), [](Timer *t) { return t->isValid(); });
        return valid;
    }
    // Fires every valid timer of the given interval; how many fired.
    int fire(double seconds)
    {
        int fired = 0;
        // Runs over a list taken before the first callback. If a callback schedules another timer
        // of the same interval, that one waits for the next call: one 0.5 second timer that
        // reschedules itself gives 1 per call, not an endless loop.
        for (Timer *timer : pending()) {
            // Exact comparison is enough because the interval is stored unconverted; a timer made
            // with 0.25 answers to fire(0.25) and not to fire(0.3).
            if (timer->seconds == seconds) {
                timer->fire();
                ++fired;
            }
        }
        // Zero tells the test that no valid timer of that interval was waiting.
        return fired;
    }

private:
    QList<Timer *> m_live;
};

// A layout that records every call the data controller makes, in order.
class RecordingViewController : public TSTextABViewControlling
{
public:
    // The mode is fixed at construction, while unified and merge can be switched during a test.
    explicit RecordingViewController(int mode = 2)
        : m_mode(mode)
    {
    }

    QStringList calls;
    // What currentScrollState() reports; a test sets it before the controller asks.
    TSTextScopeScrollStateDescriptor scrollState;
    bool unified = false;
    bool merge = false;

    int mode() const override { return m_mode; }
    bool isUnifiedLayout() const override { return unified; }
    bool isMergeLayout() const override { return merge; }
    void showProcessingOverlayWithMaximumDuration(double seconds) override
    {
        // The number is written in its short form: 0.5 gives "showProcessingOverlay 0.5" and 2.0
        // gives "showProcessingOverlay 2".
        calls << QStringLiteral("showProcessingOverlay %1").arg(seconds);
    }
    void hideProcessingOverlay() override { calls << QStringLiteral("hideProcessingOverlay"); }
    void presentLoadingPlaceholderView() override { calls << QStringLiteral("presentLoadingPlaceholderView"); }
    void presentDropPlaceholderView() override { calls << QStringLiteral("presentDropPlaceholderView"); }
    void presentFileDeletedPlaceholderView() override { calls << QStringLiteral("presentFileDeletedPlaceholderView"); }
    void presentLoadingABPlaceholderView() override { calls << QStringLiteral("presentLoadingABPlaceholderView"); }
    void presentLoadingPlaceholderWithComparisonIndex(const QString &i) override
    {
        calls << QStringLiteral("presentLoadingPlaceholder ") + i;
    }
    void presentFileDeletedPlaceholderWithComparisonIndex(const QString &i) override
    {
        calls << QStringLiteral("presentFileDeletedPlaceholder ") + i;
    }
    void presentDropPlaceholderWithComparisonIndex(const QString &i) override
    {
        calls << QStringLiteral("presentDropPlaceholder ") + i;
    }
    void clearDiffDependantDisplayForComparisonIndex(const QString &i) override
    {
        calls << QStringLiteral("clearDiffDependantDisplay ") + i;
    }
    void presentTextViewWithComparisonIndex(const QString &i) override
    {
        calls << QStringLiteral("presentTextView ") + i;
    }
    // The bool is not recorded, so calls that differ only in it leave the same line.
    void presentStringForIndex(const QString &i, bool) override { calls << QStringLiteral("presentString ") + i; }
    void presentViewsForDifferences() override { calls << QStringLiteral("presentViewsForDifferences"); }
    void presentDifferenceData() override { calls << QStringLiteral("presentDifferenceData"); }
    std::unique_ptr<TSTextScopeScrollStateDescriptor> currentScrollState() const override
    {
        // Hands out a copy, so the caller owns its state and cannot change the one the test set.
        return std::make_unique<TSTextScopeScrollStateDescriptor>(scrollState);
    }
    void scrollComparisonIndex(const QString &i, QPointF p) override
    {
        // Index A with the point (0, 12.5) reads "scroll A to 0,12.5".
        calls << QStringLiteral("scroll %1 to %2,%3").arg(i).arg(p.x()).arg(p.y());
    }
    void scrollToChangeSelection() override { calls << QStringLiteral("scrollToChangeSelection"); }
    void scrollToFirstConflict() override { calls << QStringLiteral("scrollToFirstConflict"); }
    void resetScrollToZero() override { calls << QStringLiteral("resetScrollToZero"); }
    void setPlainTextRepController(const QString &i, TSObjectController *c) override
    {
        connected(QStringLiteral("rep ") + i, c);
    }
    void setPlainTextRepControllerMerged(TSObjectController *c) override { connected(QStringLiteral("rep Merged"), c); }
    void setTextDifferenceRepController(TSObjectController *c) override { connected(QStringLiteral("difference"), c); }
    void setEditController(TSTextEditController *c) override { connected(QStringLiteral("edits"), c); }
    void setLayoutMarkerController(TSTextLayoutMarkerController *c) override
    {
        connected(QStringLiteral("markers"), c);
    }
    void setChangeSelectionController(TSArrayController *c) override { connected(QStringLiteral("changes"), c); }
    void setThemeController(TSObjectController *c) override { connected(QStringLiteral("theme"), c); }
    void setFontController(TSObjectController *c) override { connected(QStringLiteral("font"), c); }
    TSTextLayoutSearch *textSearch() override { return nullptr; }
    void startObservingLayoutMarkerSelectionChange() override { calls << QStringLiteral("startObservingSelection"); }
    void stopObservingLayoutMarkerSelectionChange() override { calls << QStringLiteral("stopObservingSelection"); }

    // The calls since the last take.
    QStringList take() { return std::exchange(calls, {}); }

private:
    // Turns every controller setter into one line: a pointer gives "connect rep A", null gives
    // "disconnect rep A". The pointer is only tested for null, so the lines do not tell which
    // controller was passed.
    void connected(const QString &name, const void *controller)
    {
        calls << (controller ? QStringLiteral("connect ") : QStringLiteral("disconnect ")) + name;
    }
    int m_mode;
};

// Answers the data controller's questions with fixed values and keeps its notices for the test to
// read.
class RecordingHost : public TSTextScopeDataControllerHost
{
public:
    // Not owned; null unless the test sets a document.
    TSDocument *documentValue = nullptr;
    int subtitleUpdates = 0;
    int completionNotices = 0;
    QList<PLError> sheets;
    // The completion of the latest sheet. A test calls it with a return code to play the user's
    // answer.
    std::function<void(int)> sheetCompletion;
    QList<int> endedSheets;

    TSDocument *document() const override { return documentValue; }
    // An empty map, not an empty optional: defaults exist but hold no values.
    std::optional<QVariantMap> scopeDefaults() const override { return QVariantMap(); }
    void setScopeDefaultsValue(const QString &, const QVariant &) override { }
    bool shouldHighlightSyntax() const override { return false; }
    bool didShowViewAnimations() const override { return false; }
    // Called at each subtitle update, to read the controller's state at that moment.
    std::function<void()> onSubtitleUpdate;
    void updateDocumentSubtitle() override
    {
        // Counted before the hook runs, so the hook sees a count that includes the current update.
        ++subtitleUpdates;
        if (onSubtitleUpdate)
            onSubtitleUpdate();
    }
    void postLocalDiffCompletedNotification() override { ++completionNotices; }
    void presentErrorSheet(const PLError &error, std::function<void(int)> completion) override
    {
        sheets << error;
        // Stored and not called. A second sheet replaces this completion, while the list of sheets
        // keeps both errors.
        sheetCompletion = std::move(completion);
    }
    void endErrorSheet(int returnCode) override { endedSheets << returnCode; }
};
