#include "TextSearchTestSupport.h"

#include "PLUserDefaults.h"

namespace {

// Large enough that a search is still running when the next request comes.
QString largeText(const QString &line, int lines)
{
    return line.repeated(lines);
}

TEST(TSTextSearchControllerConcurrency, overtakenSearchNeverApplies)
{
    const QString text = largeText(QStringLiteral("one two three four five six\n"), 200'000);
    TwoTextSearch search(text, text);
    std::vector<qsizetype> appliedSizes;
    TSArrayController *list = search.controller.resultsControllerA();
    QObject::connect(list, &TSArrayController::arrangedObjectsChanged, list,
                     [&] { appliedSizes.push_back(list->arrangedObjects().size()); });
    search.controller.performSearchWithString(QStringLiteral("o"));
    search.controller.performSearchWithString(QStringLiteral("t"));
    search.controller.performSearchWithString(QStringLiteral("three"));
    ASSERT_TRUE(runEventsUntil([&] { return search.controller.searchString() == QStringLiteral("three"); }));
    drainSearches(search.controller, search.presenter);
    EXPECT_EQ(appliedSizes, (std::vector<qsizetype>{200'000}));
    EXPECT_EQ(search.presenter.proposals, 1);
}

TEST(TSTextSearchControllerConcurrency, stepsInterleavedWithSearchesKeepTheirOrder)
{
    PLUserDefaults::standardUserDefaults().setObject(true, TSWrapAroundUserDefaultsKey);
    const QString text = largeText(QStringLiteral("alpha beta gamma\n"), 300'000);
    TwoTextSearch search(text, text);
    TSArrayController *list = search.controller.resultsControllerA();

    // Both steps wait for the search queued before them: they move from the
    // first result of the new search, not on the empty list.
    search.controller.performSearchWithString(QStringLiteral("alpha"));
    search.controller.selectNext();
    search.controller.selectNext();
    ASSERT_TRUE(runEventsUntil([&] { return search.presenter.shows == 2; }));
    ASSERT_TRUE(runEventsUntil([&] { return list->selectionIndex() == 2; }));

    // A newer search overtakes the one before but keeps the step queued
    // between them.
    search.controller.performSearchWithString(QStringLiteral("gamma"));
    search.controller.selectPrevious();
    search.controller.performSearchWithString(QStringLiteral("beta"));
    search.controller.selectPrevious();
    ASSERT_TRUE(runEventsUntil([&] { return search.presenter.shows == 4; }));
    QCoreApplication::processEvents();
    EXPECT_EQ(search.controller.searchString(), QStringLiteral("beta"));
    EXPECT_NE(list->selectionIndex(), TSArrayController::NoSelection);
    EXPECT_EQ(list->arrangedObjects().size(), 300'000);
    EXPECT_EQ(list->arrangedObjects().constLast().value<VLRange>(), (VLRange{1 + 299'999 * 17 + 6, 4}));
    EXPECT_EQ(search.presenter.proposals, 2);
}

TEST(TSTextSearchControllerConcurrency, cancelMidSearchLeavesNothingBehind)
{
    const QString text = largeText(QStringLiteral("abc def ghi\n"), 300'000);
    TwoTextSearch search(text, text);
    search.search(QStringLiteral("def"));
    ASSERT_EQ(search.controller.resultsControllerA()->arrangedObjects().size(), 300'000);

    search.controller.performSearchWithString(QStringLiteral("abc"));
    search.controller.cancelCurrentSearchAndWaitForOperationsToFinish();
    drainSearches(search.controller, search.presenter);
    EXPECT_TRUE(search.controller.searchString().isNull());
    EXPECT_EQ(search.presenter.proposals, 1);
    EXPECT_EQ(search.presenter.hides, 1);
    EXPECT_TRUE(search.controller.resultsControllerA()->arrangedObjects().isEmpty());
    EXPECT_TRUE(search.controller.resultsControllerB()->arrangedObjects().isEmpty());

    // The controller searches again after a cancel.
    search.search(QStringLiteral("ghi"));
    EXPECT_EQ(search.controller.resultsControllerB()->arrangedObjects().size(), 300'000);
}

// A released controller cancels and waits for its search: nothing it found
// reaches the presenter, which outlives it, even after a second controller's
// same search, started later, has come through.
TEST(TSTextSearchControllerConcurrency, releasingTheControllerStopsItsSearches)
{
    const QString text = largeText(QStringLiteral("abc def ghi\n"), 300'000);
    RecordingPresenter released;
    {
        TestSearchController controller;
        controller.setSearchMode(2);
        controller.setSearchResultsPresenter(&released);
        controller.setStringA(padded(text));
        controller.setStringB(padded(text));
        controller.performSearchWithString(QStringLiteral("def"));
    }
    const int proposals = released.proposals;
    const int shows = released.shows;

    TwoTextSearch later(text, text);
    later.search(QStringLiteral("def"));
    QCoreApplication::processEvents();
    EXPECT_EQ(later.controller.resultsControllerA()->arrangedObjects().size(), 300'000);
    EXPECT_EQ(released.proposals, proposals);
    EXPECT_EQ(released.shows, shows);
    EXPECT_EQ(released.proposals, 0);
}

} // namespace
