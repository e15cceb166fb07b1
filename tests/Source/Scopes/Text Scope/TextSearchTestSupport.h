#pragma once

#include "TSArrayController.h"
#include "TSTextSearchController.h"
#include "TSTextSearchControllerResultsPresenter.h"
#include "VLRange.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

// A layout stand-in: it proposes a fixed result (none by default) and counts
// what the controller asks of it.
class RecordingPresenter : public TSTextSearchControllerResultsPresenter
{
public:
    QVariant proposedSelectionForSearchResults(const QVariantList &) override
    {
        ++proposals;
        return proposal;
    }
    QVariant proposedSelectionForSearchResults(const QVariantList &, TSTextViewController *) override
    {
        return proposal;
    }
    void showSearchResults() override { ++shows; }
    void hideSearchResults() override { ++hides; }

    QVariant proposal;
    // One per applied search that had no initial range of its own.
    int proposals = 0;
    int shows = 0;
    int hides = 0;
};

// Counts beeps and holds Shift on request.
class TestSearchController : public TSTextSearchController
{
public:
    int beeps = 0;
    bool shiftDown = false;

protected:
    void beep() override { ++beeps; }
    bool shiftKeyIsDown() const override { return shiftDown; }
};

// A text as the scope hands it over: a leading line feed, the text, its trailing line break.
inline QString padded(const QString &text, const QString &trailingLineBreak = QString())
{
    return QStringLiteral("\n") + text + trailingLineBreak;
}

inline std::vector<VLRange> rangesOf(const TSArrayController *list)
{
    std::vector<VLRange> ranges;
    for (const QVariant &value : list->arrangedObjects())
        ranges.push_back(value.value<VLRange>());
    return ranges;
}

// Runs the main event loop until the condition holds; fails after a minute.
inline bool runEventsUntil(const std::function<bool()> &condition)
{
    const QDeadlineTimer deadline(60'000);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::yieldCurrentThread();
    }
    return true;
}

// Waits until everything the controller queued before has reached the main
// thread: a step queues behind every search and shows the results once it
// arrives. The step moves the current selection.
inline void drainSearches(TSTextSearchController &controller, RecordingPresenter &presenter)
{
    QCoreApplication::processEvents();
    const int shows = presenter.shows;
    controller.selectNext();
    ASSERT_TRUE(runEventsUntil([&] { return presenter.shows > shows; }));
    QCoreApplication::processEvents();
}

// A controller on two texts A and B (mode 2, source A) with a presenter.
struct TwoTextSearch
{
    TestSearchController controller;
    RecordingPresenter presenter;

    TwoTextSearch(const QString &a, const QString &b)
    {
        controller.setSearchMode(2);
        controller.setSearchResultsPresenter(&presenter);
        controller.setStringA(padded(a));
        controller.setStringB(padded(b));
    }

    // Starts a search of a string other than the applied one and waits until it applies.
    void search(const QString &string, const QVariantMap &userInfo = {})
    {
        const auto applied = [&] {
            return controller.searchString() == string && controller.searchString().isNull() == string.isNull();
        };
        ASSERT_FALSE(applied());
        controller.performSearchWithString(string, userInfo);
        ASSERT_TRUE(runEventsUntil(applied));
    }
};
