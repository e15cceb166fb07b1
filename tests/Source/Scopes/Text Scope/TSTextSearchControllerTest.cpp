/*
 * Runs the text search controller on short texts and checks the ranges it finds, the result it
 * selects, the notifications it sends and the calls its presenter receives. A search is applied
 * later, from the event loop, so the tests start one and then wait with runEventsUntil for a state
 * they expect, or with drainSearches where nothing may happen. The presenter's count of proposals
 * serves as the number of searches applied, which tells a refresh from a step or a dropped
 * request. Two tables feed one parameterized test of matching, and most of the other tests loop
 * over rows of their own.
 */
#include "TextSearchTestSupport.h"

#include "PLUserDefaults.h"
#include "TSFindPasteboard.h"
#include "VLKVOContext.h"

#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>

namespace {

// Only the test that steps back past the first result calls this, because its outcome depends on
// the setting.
void setWrapAround(bool wrap)
{
    // The value goes into the standard defaults, which are shared, so it stays in force after the
    // calling test ends.
    PLUserDefaults::standardUserDefaults().setObject(wrap, TSWrapAroundUserDefaultsKey);
}

// One search in text A. The text and its final line break are kept apart because the controller is
// told about the break separately from the text that carries it.
struct MatchRow
{
    // A label for whoever reads the table; the test body doesn't print it, so a failure shows up
    // under the row's index.
    const char *name;
    QString text;
    // Used twice: to build the padded text and to tell the controller which ending to leave out of
    // the matches.
    QString trailingLineBreak;
    QString searchString;
    // Location and length of each match in UTF-16 units, in text order. In "abc ABC Abc" the
    // second word starts at index 4 and is expected at 5, since the leading line feed takes index
    // 0. A letter followed by one combining accent has length 2.
    std::vector<VLRange> expected;
};

// Ranges count the leading line feed that every text carries.
const MatchRow matchRows[] = {
    {"case is ignored", QStringLiteral("abc ABC Abc"), {}, QStringLiteral("abc"), {{1, 3}, {5, 3}, {9, 3}}},
    {"matches never overlap", QStringLiteral("aaaa"), {}, QStringLiteral("aa"), {{1, 2}, {3, 2}}},
    {"the leading line feed never matches", QStringLiteral("ab"), {}, QStringLiteral("\na"), {}},
    {"the trailing line break never matches", QStringLiteral("ab"), QStringLiteral("\r\n"), QStringLiteral("b\r"), {}},
    {"text right before the trailing line break",
     QStringLiteral("ab"),
     QStringLiteral("\n"),
     QStringLiteral("b"),
     {{2, 1}}},
    {"a line break inside the text matches",
     QStringLiteral("a\nb"),
     QStringLiteral("\n"),
     QStringLiteral("a\nb"),
     {{1, 3}}},
    {"an empty string matches nothing", QStringLiteral("abc"), {}, QString(""), {}},
    {"no match", QStringLiteral("abc"), {}, QStringLiteral("abd"), {}},
};

// Diacritics and case fold away on both sides; a match covers whole characters.
const MatchRow diacriticRows[] = {
    {"e finds e with an acute accent",
     QStringLiteral("e \u00E9 \u00C9 e\u0301"),
     {},
     QStringLiteral("e"),
     {{1, 1}, {3, 1}, {5, 1}, {7, 2}}},
    {"an accented search finds the plain letter",
     QStringLiteral("cafe CAF\u00C9"),
     {},
     QStringLiteral("caf\u00E9"),
     {{1, 4}, {6, 4}}},
    {"umlaut", QStringLiteral("M\u00FCller MULLER"), {}, QStringLiteral("muller"), {{1, 6}, {8, 6}}},
    {"several marks on one letter", QStringLiteral("o\u0302\u0323x"), {}, QStringLiteral("ox"), {{1, 4}}},
    {"cedilla and ring", QStringLiteral("Fran\u00E7ais \u00C5land"), {}, QStringLiteral("francais aland"), {{1, 14}}},
    {"sharp s is a letter of its own",
     QStringLiteral("Stra\u00DFe STRASSE \u1E9E"),
     {},
     QStringLiteral("\u00DF"),
     {{5, 1}, {16, 1}}},
    {"a syllable matches whole", QStringLiteral("\uD55C\uAD6D \uD55C"), {}, QStringLiteral("\uD55C"), {{1, 1}, {4, 1}}},
    {"part of a syllable is no match", QStringLiteral("\uD55C"), {}, QStringLiteral("\u1112"), {}},
    {"final sigma", QStringLiteral("\u039F\u03A3 \u03BF\u03C2"), {}, QStringLiteral("\u03BF\u03C3"), {{1, 2}, {4, 2}}},
    {"letters beyond the first plane",
     QStringLiteral("\U0001D400x\U0001D400"),
     {},
     QStringLiteral("\U0001D400"),
     {{1, 2}, {4, 2}}},
};

// Holds no state; it only ties the row type to the parameterized test, so both tables can run
// through the same body.
class TSTextSearchControllerMatchTest : public testing::TestWithParam<MatchRow>
{
};

// Only the results of text A are compared; text B is there because a search over two texts needs
// both.
TEST_P(TSTextSearchControllerMatchTest, searchFindsTheRangesOfText)
{
    const MatchRow &row = GetParam();
    TwoTextSearch search(row.text, QStringLiteral("other"));
    // The row's text replaces the one given to the constructor before any search starts. Text and
    // break must be set as a pair: with "ab" and a break of "\r\n", "b\r" does occur in the padded
    // text, and only knowing the break lets the controller refuse it.
    search.controller.setStringA(padded(row.text, row.trailingLineBreak));
    search.controller.setTrailingLineBreakStringA(row.trailingLineBreak);
    search.search(row.searchString);
    EXPECT_EQ(rangesOf(search.controller.resultsControllerA()), row.expected);
}

// The tables run under separate prefixes, and each test name ends in the row's index: Diacritics
// with index 3 is the row with several marks on one letter. Inserting a row in the middle shifts
// the names of those after it.
INSTANTIATE_TEST_SUITE_P(Matches, TSTextSearchControllerMatchTest, testing::ValuesIn(matchRows));
INSTANTIATE_TEST_SUITE_P(Diacritics, TSTextSearchControllerMatchTest, testing::ValuesIn(diacriticRows));

// The line feed in front and a break of two characters make three characters of padding, while the
// longest text here has two. Taking the padding off would leave a negative length, which has to
// count as an empty text. A null text is a different case: it means there is no text A, and then
// no search starts at all.
TEST(TSTextSearchController, textShorterThanItsPaddingSearchesNothing)
{
    for (const QString &text : {QString(), QString(""), QStringLiteral("\n"), QStringLiteral("\na")}) {
        // The null and the empty string both trace as 0; a failure in the check for a null search
        // string belongs to the null one.
        SCOPED_TRACE(text.size());
        TwoTextSearch search(QStringLiteral("x"), QStringLiteral("a"));
        search.controller.setStringA(text);
        search.controller.setTrailingLineBreakStringA(QStringLiteral("\r\n"));
        if (text.isNull()) {
            // No text A: nothing starts.
            search.controller.performSearchWithString(QStringLiteral("a"));
            // Gives a search that started by mistake the time to be applied; without this wait the
            // check below would pass before anything could have happened.
            drainSearches(search.controller, search.presenter);
            EXPECT_TRUE(search.controller.searchString().isNull());
            continue;
        }
        search.search(QStringLiteral("a"));
        EXPECT_TRUE(rangesOf(search.controller.resultsControllerA()).empty());
        // The match in text B proves that the search did run, so the empty list for A is a real
        // result and not the state before the search.
        EXPECT_EQ(rangesOf(search.controller.resultsControllerB()), (std::vector<VLRange>{{1, 1}}));
    }
}

// Texts of letters a, A, b and spaces over several lines: many overlapping
// candidates for the patterns below.
QString generatedText(quint32 seed, int length)
{
    // Repeated characters set the odds: of nine entries four are an a in either case, two a b, two
    // a space and one a line feed. That makes runs such as "aAa" frequent, where matches could
    // overlap.
    static const char alphabet[] = "aaAAbb  \n";
    // A fixed seed gives the same text on every run, so a failing pattern can be tried again.
    QRandomGenerator random(seed);
    QString text;
    text.reserve(length);
    // sizeof counts the terminating zero as well, hence the minus 1: the bound is 9 and the index
    // runs from 0 to 8.
    for (int i = 0; i < length; ++i)
        text += QChar(alphabet[random.bounded(int(sizeof alphabet - 1))]);
    return text;
}

// Counts matches and not lines: with -o grep prints each match on a line of its own, and wc counts
// those lines. grep ignores case and takes matches from left to right without overlap, the same
// rules the controller is held to. It looks at one line at a time, so a pattern with a line feed
// in it could not be compared this way.
qsizetype grepCount(const QString &path, const QString &pattern)
{
    QProcess grep;
    QProcess shell;
    // The pipe has to be set up before either process starts.
    grep.setStandardOutputProcess(&shell);
    // -F takes the pattern literally, and the double dash keeps a pattern that starts with a dash
    // from being read as an option.
    grep.start(QStringLiteral("grep"),
               {QStringLiteral("-i"), QStringLiteral("-F"), QStringLiteral("-o"), QStringLiteral("--"), pattern, path});
    shell.start(QStringLiteral("wc"), {QStringLiteral("-l")});
    // wc can only finish once grep has closed its end of the pipe, so grep is waited for first.
    grep.waitForFinished();
    shell.waitForFinished();
    // Some versions of wc pad the number with spaces. If a process didn't run, the output is empty
    // and converts to 0, which the caller rejects.
    return shell.readAllStandardOutput().trimmed().toLongLong();
}

// Compares the controller with an independent tool on texts too long to check by hand. Only the
// numbers of matches are compared, not their places. For "aa" in "aAa" both must count one match,
// because the third letter has no partner left.
TEST(TSTextSearchController, countsEqualGrepOnAsciiTexts)
{
    QTemporaryDir folder;
    for (quint32 seed : {1u, 2u, 3u}) {
        const QString text = generatedText(seed, 20'000);
        const QString path = folder.filePath(QStringLiteral("text-%1.txt").arg(seed));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The text is pure ASCII, so each character becomes one byte. It is written without the
        // padding, which makes no difference to the count as no pattern contains a line feed.
        file.write(text.toLatin1());
        // Closing flushes the file; grep reads it from another process and would otherwise see
        // only part of it.
        file.close();
        // One controller serves all patterns of a seed. Neighbouring patterns must differ, since
        // asking for the string already searched would not search again.
        TwoTextSearch search(text, text);
        for (const QString &pattern : {QStringLiteral("a"), QStringLiteral("ab"), QStringLiteral("aa"),
                                       QStringLiteral("AaA"), QStringLiteral("b a"), QStringLiteral("bbb")}) {
            SCOPED_TRACE(qPrintable(QStringLiteral("seed %1, pattern \"%2\"").arg(seed).arg(pattern)));
            search.search(pattern);
            const qsizetype expected = grepCount(path, pattern);
            // Keeps the comparison from passing with zero on both sides, as it could if grep were
            // not installed.
            EXPECT_GT(expected, 0);
            EXPECT_EQ(search.controller.resultsControllerA()->arrangedObjects().size(), expected);
        }
    }
}

// Both texts are searched by one request, and the presenter is asked for a proposal once per
// applied search, not once per list.
TEST(TSTextSearchController, appliedSearchSelectsAndSharesItsString)
{
    TwoTextSearch search(QStringLiteral("x abc abc"), QStringLiteral("abc"));
    search.search(QStringLiteral("abc"));
    EXPECT_EQ(stringFromFindPasteboard(), QStringLiteral("abc"));
    EXPECT_EQ(search.presenter.proposals, 1);
    // Without a proposal the first result of each list is selected.
    EXPECT_EQ(search.controller.resultsControllerA()->selectionIndex(), 0);
    EXPECT_EQ(search.controller.resultsControllerB()->selectionIndex(), 0);
    // The request carried no show key, so a result is selected without the presenter being told to
    // show it.
    EXPECT_EQ(search.presenter.shows, 0);
    EXPECT_TRUE(search.controller.resultsControllerMerged()->arrangedObjects().isEmpty());
}

// What one selection signal looked like to an observer: the index at that moment and whether the
// change was marked as one to ignore.
struct SelectionRecord
{
    qsizetype index;
    bool ignoreSelectionChange;
};

// "abcabcabc" gives the ranges {1, 3}, {4, 3} and {7, 3}, so a proposal of {7, 3} stands for index
// 2 and {4, 3} for index 1. A valid proposal marks the replacement of the list as a change to
// ignore, even when it equals no result, as {2, 3} does; the selection then stays on the first
// result. An empty variant and the not-found range both count as no proposal.
TEST(TSTextSearchController, proposalIsSelectedOutsideTheReplacementContext)
{
    const struct
    {
        const char *name;
        QVariant presenterProposal;
        QVariantMap userInfo;
        qsizetype selected;
        bool replacementIgnoresSelection;
    } rows[] = {
        {"no proposal", {}, {}, 0, false},
        {"not-found proposal", QVariant::fromValue(VLNotFoundRange), {}, 0, false},
        {"presenter's proposal", QVariant::fromValue(VLRange{7, 3}), {}, 2, true},
        {"initial range beats the presenter",
         QVariant::fromValue(VLRange{7, 3}),
         {{TSTextSearchControllerInitialSelectionRangeKey, QVariant::fromValue(VLRange{4, 3})}},
         1,
         true},
        {"proposal that is no result", QVariant::fromValue(VLRange{2, 3}), {}, 0, true},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        TwoTextSearch search(QStringLiteral("abcabcabc"), QStringLiteral("b"));
        // Has to be in place before the search, because the presenter is asked while the results
        // are being applied.
        search.presenter.proposal = row.presenterProposal;
        std::vector<SelectionRecord> records;
        TSArrayController *list = search.controller.resultsControllerA();
        // The context is current only while the change is being made, so it is read inside the
        // slot; after the search it would be gone.
        QObject::connect(list, &TSArrayController::selectionIndexesChanged, list, [&] {
            const auto context = VLKVOContext::currentContext();
            records.push_back({list->selectionIndex(),
                               context && context->value(TSTextSearchIgnoreSelectionChangeContextKey).toBool()});
        });
        search.search(QStringLiteral("abc"), row.userInfo);
        EXPECT_EQ(list->selectionIndex(), row.selected);
        // front() and back() on an empty vector are undefined, so the test must stop here if no
        // signal came.
        ASSERT_FALSE(records.empty());
        // The replacement carries the context; the proposal's own selection does not.
        EXPECT_EQ(records.front().ignoreSelectionChange, row.replacementIgnoresSelection);
        // Replacing the list already selects index 0. Only another index needs a second change,
        // and that one comes without the mark: for the presenter's proposal the first record is
        // marked and the last is not, while for the proposal that is no result both are.
        const bool selectedApart = row.selected != 0;
        EXPECT_EQ(records.back().ignoreSelectionChange, row.replacementIgnoresSelection && !selectedApart);
    }
}

// A new text searches again for the current string without a request. The selection is kept by
// range, not by index: the third result {9, 3} is still found in the longer text, but "xx abc abc"
// has only {4, 3} and {8, 3}.
TEST(TSTextSearchController, refreshKeepsASelectedResultThatIsStillFound)
{
    TwoTextSearch search(QStringLiteral("abc abc abc"), QStringLiteral("b"));
    search.search(QStringLiteral("abc"));
    TSArrayController *list = search.controller.resultsControllerA();
    list->setSelectionIndex(2);
    search.controller.setStringA(padded(QStringLiteral("abc abc abc abc")));
    // The search string is the same before and after a refresh, so the wait has to watch the size
    // of the list.
    ASSERT_TRUE(runEventsUntil([&] { return list->arrangedObjects().size() == 4; }));
    EXPECT_EQ(list->selectionIndex(), 2);
    // A selected range that is gone gives way to the first result.
    search.controller.setStringA(padded(QStringLiteral("xx abc abc")));
    ASSERT_TRUE(runEventsUntil([&] { return list->arrangedObjects().size() == 2; }));
    EXPECT_EQ(rangesOf(list), (std::vector<VLRange>{{4, 3}, {8, 3}}));
    EXPECT_EQ(list->selectionIndex(), 0);
}

// Asking again for the string already searched, with the show key, moves the selection by one;
// Shift turns the direction round. The index goes from 0 to 1, back to 0 and then, by wrapping, to
// 2.
TEST(TSTextSearchController, sameStringStepsInsteadOfSearching)
{
    // Without wrapping the last step would have nowhere to go from index 0.
    setWrapAround(true);
    TwoTextSearch search(QStringLiteral("ab ab ab"), QStringLiteral("b"));
    search.search(QStringLiteral("ab"));
    const QVariantMap show{{TSTextSearchControllerShowSearchResultsOnCompletionKey, true}};
    TSArrayController *list = search.controller.resultsControllerA();

    search.controller.performSearchWithString(QStringLiteral("ab"), show);
    ASSERT_TRUE(runEventsUntil([&] { return list->selectionIndex() == 1; }));
    // The test controller takes the state of the Shift key from this field. It stays set, so the
    // next request steps back as well.
    search.controller.shiftDown = true;
    search.controller.performSearchWithString(QStringLiteral("ab"), show);
    ASSERT_TRUE(runEventsUntil([&] { return list->selectionIndex() == 0; }));
    // Back from the first result wraps to the last.
    search.controller.performSearchWithString(QStringLiteral("ab"), show);
    ASSERT_TRUE(runEventsUntil([&] { return list->selectionIndex() == 2; }));
    // Without the show key nothing moves and nothing is searched.
    search.controller.performSearchWithString(QStringLiteral("ab"));
    drainSearches(search.controller, search.presenter);
    // Still the one proposal of the first search: none of the repeated requests searched.
    EXPECT_EQ(search.presenter.proposals, 1);
    EXPECT_EQ(rangesOf(list).size(), 3u);
}

// Cancelling clears the search string, and that is what makes the next request for the same string
// a search instead of a step. It also hides the results and empties all four lists along with
// their selections.
TEST(TSTextSearchController, cancelEndsTheSearchSoTheSameStringSearchesAgain)
{
    TwoTextSearch search(QStringLiteral("ab"), QStringLiteral("ab"));
    search.search(QStringLiteral("ab"));
    search.controller.cancelCurrentSearchAndWaitForOperationsToFinish();
    EXPECT_TRUE(search.controller.searchString().isNull());
    // The string last asked for is kept apart from the one whose results are applied, and it
    // survives the cancel.
    EXPECT_EQ(search.controller.initiatedSearchString(), QStringLiteral("ab"));
    EXPECT_EQ(search.presenter.hides, 1);
    for (TSArrayController *list :
         {search.controller.resultsControllerA(), search.controller.resultsControllerB(),
          search.controller.resultsControllerUnified(), search.controller.resultsControllerMerged()}) {
        EXPECT_TRUE(list->arrangedObjects().isEmpty());
        EXPECT_EQ(list->selectionIndex(), TSArrayController::NoSelection);
    }
    search.search(QStringLiteral("ab"));
    EXPECT_EQ(search.presenter.proposals, 2);
    EXPECT_EQ(rangesOf(search.controller.resultsControllerA()).size(), 1u);
}

// Results can already wait in the event queue when the cancel comes. They must not be applied
// afterwards, or the lists would fill again for a search that has ended.
TEST(TSTextSearchController, resultsOnTheirWayWhenCancelledAreDropped)
{
    TwoTextSearch search(QStringLiteral("ab"), QStringLiteral("ab"));
    search.controller.performSearchWithString(QStringLiteral("ab"));
    // Give the search time to finish and post its results before the cancel.
    QThread::msleep(50);
    // No events have been processed since the request, so finished results are still undelivered
    // here. The draining that follows would deliver them if the cancel had let them through.
    search.controller.cancelCurrentSearchAndWaitForOperationsToFinish();
    drainSearches(search.controller, search.presenter);
    EXPECT_TRUE(search.controller.searchString().isNull());
    EXPECT_TRUE(search.controller.resultsControllerA()->arrangedObjects().isEmpty());
    EXPECT_EQ(search.presenter.proposals, 0);
}

// A request that can't start must not disturb the search before it. Had the request for "a" run,
// text A would show {1, 1} in place of {1, 2}.
TEST(TSTextSearchController, requestWithoutTheSourcesTextsLeavesTheListsAsTheyWere)
{
    const struct
    {
        const char *name;
        // Takes away something the source needs, after a first search has succeeded with
        // everything in place.
        std::function<void(TSTextSearchController &)> setUp;
    } rows[] = {
        {"no text B", [](TSTextSearchController &c) { c.setStringB(QString()); }},
        {"source above 4", [](TSTextSearchController &c) { c.setSearchSource(5); }},
        {"unified source without a unified text", [](TSTextSearchController &c) { c.setSearchSource(3); }},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        TwoTextSearch other(QStringLiteral("ab"), QStringLiteral("ab"));
        other.search(QStringLiteral("ab"));
        row.setUp(other.controller);
        other.controller.performSearchWithString(QStringLiteral("a"));
        // A null search string is refused in the same way, whatever the row has set up.
        other.controller.performSearchWithString(QString());
        drainSearches(other.controller, other.presenter);
        EXPECT_EQ(other.controller.searchString(), QStringLiteral("ab"));
        EXPECT_EQ(rangesOf(other.controller.resultsControllerA()), (std::vector<VLRange>{{1, 2}}));
    }
}

// Every text has its x at a different place: 1 in A, 2 in B, 3 in the merged and 4 in the unified
// text. An expected range therefore shows which text was searched for which list.
TEST(TSTextSearchController, sourcesPickTheirTextsAndLists)
{
    const struct
    {
        const char *name;
        qulonglong mode;
        qulonglong source;
        // Chooses the texts the controller is given: the unified one if true, otherwise A and B.
        bool unifiedLayout;
        std::vector<VLRange> a, b, unified, merged;
        // The name of a property, looked up at run time, so it must be spelled exactly as the
        // controller declares it; an unknown name gives a null pointer and the comparison fails.
        const char *currentList;
    } rows[] = {
        {"two texts, A", 2, 0, false, {{1, 1}}, {{2, 1}}, {}, {}, "resultsControllerA"},
        {"two texts, B", 2, 1, false, {{1, 1}}, {{2, 1}}, {}, {}, "resultsControllerB"},
        {"merge, merged", 3, 2, false, {{1, 1}}, {{2, 1}}, {}, {{3, 1}}, "resultsControllerMerged"},
        {"merge without its mode leaves the merged text",
         2,
         2,
         false,
         {{1, 1}},
         {{2, 1}},
         {},
         {},
         "resultsControllerMerged"},
        {"one text, unified", 1, 3, true, {}, {}, {{4, 1}}, {}, "resultsControllerUnified"},
        {"unified merge, unified", 3, 3, true, {}, {}, {{4, 1}}, {{3, 1}}, "resultsControllerUnified"},
        {"unified merge, merged beside", 3, 4, true, {}, {}, {{4, 1}}, {{3, 1}}, "resultsControllerMerged"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        TestSearchController controller;
        RecordingPresenter presenter;
        controller.setSearchResultsPresenter(&presenter);
        controller.setSearchMode(row.mode);
        controller.setSearchSource(row.source);
        if (!row.unifiedLayout) {
            controller.setStringA(padded(QStringLiteral("x")));
            controller.setStringB(padded(QStringLiteral("-x")));
        } else {
            controller.setUnifiedString(padded(QStringLiteral("---x")));
        }
        // Set in every row, also where the mode isn't 3, to show that the merged text is then left
        // out.
        controller.setMergedString(padded(QStringLiteral("--x")));
        controller.performSearchWithString(QStringLiteral("x"));
        ASSERT_TRUE(runEventsUntil([&] { return controller.searchString() == QStringLiteral("x"); }));
        EXPECT_EQ(rangesOf(controller.resultsControllerA()), row.a);
        EXPECT_EQ(rangesOf(controller.resultsControllerB()), row.b);
        EXPECT_EQ(rangesOf(controller.resultsControllerUnified()), row.unified);
        EXPECT_EQ(rangesOf(controller.resultsControllerMerged()), row.merged);
        EXPECT_EQ(controller.currentResultsController(), controller.property(row.currentList).value<QObject *>());
    }
}

// An unknown or repeated choice must not signal. "Base" and "A" both mean source 0, so going from
// one to the other is no change, and a null index keeps the source as it is.
TEST(TSTextSearchController, sourceFollowsComparisonIndexAndNotifiesOnlyChanges)
{
    TSTextSearchController controller;
    EXPECT_EQ(controller.currentResultsController(), nullptr);
    int notifications = 0;
    QObject::connect(&controller, &TSTextSearchController::searchSourceChanged, [&] { ++notifications; });
    const struct
    {
        QString index;
        qulonglong source;
        // A running total since the start of the test, not the number for this row, so the order
        // of the rows matters.
        int notifications;
    } rows[] = {
        {QStringLiteral("B"), 1, 1},       {QStringLiteral("B"), 1, 1}, {QStringLiteral("Merged"), 2, 2},
        {QStringLiteral("Unified"), 3, 3}, {QString(), 3, 3},           {QStringLiteral("Base"), 0, 4},
        {QStringLiteral("A"), 0, 4},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(qPrintable(row.index));
        controller.setSearchSourceWithComparisonIndex(row.index);
        EXPECT_EQ(controller.searchSource(), row.source);
        EXPECT_EQ(notifications, row.notifications);
    }
    // A source without a list is accepted, but then no list is current.
    controller.setSearchSource(7);
    EXPECT_EQ(controller.currentResultsController(), nullptr);
}

// Mode 2 needs both A and B, and mode 1 needs the unified text; a text that the mode doesn't use
// can't make up for a missing one. The merge row sets no merged text and expects searching to be
// off.
TEST(TSTextSearchController, searchingIsEnabledByModeAndTexts)
{
    const struct
    {
        const char *name;
        qulonglong mode;
        bool a, b, unified;
        bool enabled;
    } rows[] = {
        {"nothing to search", 0, true, true, true, false},    {"two texts", 2, true, true, false, true},
        {"two texts without B", 2, true, false, true, false}, {"one text", 1, false, false, true, true},
        {"one text missing", 1, true, true, false, false},    {"merge", 3, true, true, true, false},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        TSTextSearchController controller;
        int notifications = 0;
        QObject::connect(&controller, &TSTextSearchController::searchingIsEnabledChanged, [&] { ++notifications; });
        controller.setSearchMode(row.mode);
        controller.setStringA(row.a ? padded(QStringLiteral("a")) : QString());
        controller.setStringB(row.b ? padded(QStringLiteral("b")) : QString());
        controller.setUnifiedString(row.unified ? padded(QStringLiteral("u")) : QString());
        EXPECT_EQ(controller.searchingIsEnabled(), row.enabled);
        // Setters that leave the answer at false stay silent. With two texts the answer turns true
        // only when B arrives, which gives the single signal.
        EXPECT_EQ(notifications, row.enabled ? 1 : 0);
    }
}

// A text is searched again only if the current search covers it. In these rows A and B count under
// sources 0 to 2, the unified text under 3 and 4, and the merged text in mode 3 under source 0 but
// not under 4, beside the unified text.
TEST(TSTextSearchController, textChangesRefreshWhatTheSearchCovers)
{
    enum Setter { A, B, Merged, Unified };
    const struct
    {
        const char *name;
        Setter setter;
        qulonglong mode;
        qulonglong source;
        bool refreshes;
    } rows[] = {
        {"A in two texts", A, 2, 0, true},
        {"B in two texts", B, 2, 1, true},
        {"A in a merge", A, 3, 2, true},
        {"A beside the unified text", A, 3, 3, false},
        {"merged in a merge", Merged, 3, 0, true},
        {"merged in two texts", Merged, 2, 0, false},
        {"merged beside the unified", Merged, 3, 4, false},
        {"unified alone", Unified, 1, 3, true},
        {"unified in a merge", Unified, 3, 4, true},
        {"unified under source A", Unified, 3, 0, false},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        TestSearchController controller;
        RecordingPresenter presenter;
        controller.setSearchResultsPresenter(&presenter);
        controller.setSearchMode(row.mode);
        controller.setSearchSource(row.source);
        controller.setStringA(padded(QStringLiteral("x")));
        controller.setStringB(padded(QStringLiteral("x")));
        controller.setUnifiedString(padded(QStringLiteral("x")));
        controller.setMergedString(padded(QStringLiteral("x")));
        controller.performSearchWithString(QStringLiteral("x"));
        // The first search must be applied before the text changes; otherwise one search could
        // cover both and the count would say nothing about a refresh.
        ASSERT_TRUE(runEventsUntil([&] { return controller.searchString() == QStringLiteral("x"); }));
        const QString changed = padded(QStringLiteral("x x"));
        switch (row.setter) {
        case A:
            controller.setStringA(changed);
            break;
        case B:
            controller.setStringB(changed);
            break;
        case Merged:
            controller.setMergedString(changed);
            break;
        case Unified:
            controller.setUnifiedString(changed);
            break;
        }
        // Rows without a refresh have no state to wait for, so every row waits until the searches
        // have run dry.
        drainSearches(controller, presenter);
        EXPECT_EQ(presenter.proposals, row.refreshes ? 2 : 1);
    }
}

// Setters called without returning to the event loop are gathered into one refresh, which uses the
// latest texts: A ends with four matches, from its second change, not with two.
TEST(TSTextSearchController, changesInOneTurnRefreshOnce)
{
    TwoTextSearch search(QStringLiteral("x"), QStringLiteral("x"));
    search.search(QStringLiteral("x"));
    search.controller.setStringA(padded(QStringLiteral("x x")));
    search.controller.setStringB(padded(QStringLiteral("x x x")));
    search.controller.setStringA(padded(QStringLiteral("x x x x")));
    drainSearches(search.controller, search.presenter);
    EXPECT_EQ(search.presenter.proposals, 2);
    EXPECT_EQ(rangesOf(search.controller.resultsControllerA()).size(), 4u);
    EXPECT_EQ(rangesOf(search.controller.resultsControllerB()).size(), 3u);
}

// Whether a text has changed is decided by its buffer, not by comparing characters. Handing over
// the string the controller already holds costs nothing, while equal characters in a new buffer
// are searched again.
TEST(TSTextSearchController, theStringItHoldsIsNeitherCopiedNorSearchedAgain)
{
    TestSearchController controller;
    RecordingPresenter presenter;
    controller.setSearchResultsPresenter(&presenter);
    controller.setSearchMode(1);
    controller.setSearchSource(3);
    const QString text = padded(QStringLiteral("x"));
    controller.setUnifiedString(text);
    controller.performSearchWithString(QStringLiteral("x"));
    ASSERT_TRUE(runEventsUntil([&] { return controller.searchString() == QStringLiteral("x"); }));
    controller.setUnifiedString(text);
    drainSearches(controller, presenter);
    EXPECT_EQ(presenter.proposals, 1);
    // The same address proves that both strings still share one buffer.
    EXPECT_EQ(controller.unifiedString().constData(), text.constData());
    // An equal text in another string is a change.
    controller.setUnifiedString(QString(text.constData(), text.size()));
    drainSearches(controller, presenter);
    EXPECT_EQ(presenter.proposals, 2);
}

// The beep needs three things together: the request came from the field, the source is A or B, and
// that text has no match. An empty merged list stays silent.
TEST(TSTextSearchController, fieldActionBeepsOnlyForAnEmptyAOrB)
{
    const struct
    {
        const char *name;
        qulonglong source;
        QString searchString;
        bool fieldAction;
        int beeps;
    } rows[] = {
        {"A without a match", 0, QStringLiteral("zz"), true, 1},
        {"B without a match", 1, QStringLiteral("zz"), true, 1},
        {"merged without a match", 2, QStringLiteral("zz"), true, 0},
        {"A with a match", 0, QStringLiteral("x"), true, 0},
        {"not from the field", 0, QStringLiteral("zz"), false, 0},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        TwoTextSearch search(QStringLiteral("x"), QStringLiteral("x"));
        // Mode 3 and a merged text are set for all rows, so that the row with source 2 can search
        // too.
        search.controller.setSearchMode(3);
        search.controller.setMergedString(padded(QStringLiteral("x")));
        search.controller.setSearchSource(row.source);
        const QVariantMap userInfo{{TSTextSearchControllerShowSearchResultsOnCompletionKey, true},
                                   {TSTextSearchFieldActionKey, row.fieldAction}};
        search.search(row.searchString, userInfo);
        // The presenter is told to show the results even when there are none.
        EXPECT_EQ(search.presenter.shows, 1);
        EXPECT_EQ(search.controller.beeps, row.beeps);
        // The same string again from the field steps and beeps the same way.
        search.controller.performSearchWithString(row.searchString, userInfo);
        // Checked straight after the call, without processing events: the repeated request has to
        // beep at once. The total is one beep from the search and one from the step.
        EXPECT_EQ(search.controller.beeps, 2 * row.beeps);
    }
}

} // namespace
