/*
 * Checks the text search bar on two levels. The first tests call free functions that turn a
 * snapshot of modes, source and results into summary texts, visible source controls and the state
 * of the arrows, or a key press into a command name. The later ones drive the view controller
 * joined to a search controller, where commands move the source and changes in the results lists
 * come back as new summaries. The bar and the search controller each hold a mode of their own, so
 * those tests that depend on both set both.
 */
#include "TSArrayController.h"
#include "TSTextSearchController.h"
#include "TSTextSearchField.h"
#include "TSTextSearchSummaries.h"
#include "TSTextSearchViewController.h"
#include "VLRange.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLocale>
#include <QSignalSpy>
#include <QThread>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

// The summaries' ordinals follow the locale; these tables are English.
struct EnglishSearchSummaryLocale
{
    // A default-constructed QLocale takes the current default, and members are initialised before
    // the constructor body runs, so this holds the locale that the destructor puts back.
    QLocale previous;
    EnglishSearchSummaryLocale() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
    ~EnglishSearchSummaryLocale() { QLocale::setDefault(previous); }
};

// Each results state is a count and a zero-based selection, with -1 for none: {12, 2} reads as the
// 3rd of 12. In these tables bar mode 1 is one pane, 2 a comparison of two texts and 3 a merge.
// Source 0 is A, 1 is B, 2 is the merged text, and 3 and 4 are the unified and merged texts of the
// unified merge layout.
TSTextSearchSummaryState summaryStateWith(qulonglong barMode, qulonglong source, qulonglong searchMode,
                                          TSTextSearchResultsState a, TSTextSearchResultsState b,
                                          TSTextSearchResultsState unified = {}, TSTextSearchResultsState merged = {})
{
    return {barMode, source, searchMode, a, b, unified, merged};
}

} // namespace

TEST(TSTextSearchSummaries, PrimaryInEveryBranch)
{
    const EnglishSearchSummaryLocale english;
    struct Case
    {
        TSTextSearchSummaryState state;
        const char *expected;
    };
    // A single result gets no ordinal even when it is selected, and a selection of -1 leaves the
    // bare count. With one pane there is no text to name, so the wording has neither "in A" nor a
    // full stop.
    const Case cases[] = {
        // One pane reads the unified list.
        {summaryStateWith(1, 3, 1, {}, {}, {0, -1}), "No results"},
        {summaryStateWith(1, 3, 1, {}, {}, {4, -1}), "4 results"},
        {summaryStateWith(1, 3, 1, {}, {}, {1, 0}), "1 result"},
        {summaryStateWith(1, 3, 1, {}, {}, {12, 2}), "3rd of 12 results"},
        // Other modes name the current text.
        {summaryStateWith(2, 0, 2, {0, -1}, {5, 0}), "No results in A."},
        {summaryStateWith(2, 1, 2, {5, 0}, {7, -1}), "7 results in B."},
        {summaryStateWith(2, 0, 2, {1, 0}, {}), "1 result in A."},
        {summaryStateWith(2, 0, 2, {12, 2}, {5, 0}), "3rd of 12 results in A."},
        {summaryStateWith(3, 2, 3, {}, {}, {}, {22, 21}), "22nd of 22 results in Merged."},
        {summaryStateWith(3, 3, 3, {}, {}, {3, 0}, {}), "1st of 3 results in Unified."},
        {summaryStateWith(3, 4, 3, {}, {}, {3, 0}, {2, 1}), "2nd of 2 results in Merged."},
    };
    for (const Case &test : cases)
        EXPECT_EQ(TSTextSearchPrimarySummary(test.state), QString::fromUtf8(test.expected)) << test.expected;
}

TEST(TSTextSearchSummaries, OrdinalsInEnglish)
{
    const EnglishSearchSummaryLocale english;
    // Runs past 20 because 11, 12 and 13 take "th" while 21, 22 and 23 go back to "st", "nd" and
    // "rd". A rule based on the last digit alone would fail here.
    const char *ordinals[]
        = {"1st",  "2nd",  "3rd",  "4th",  "5th",  "6th",  "7th",  "8th",  "9th",  "10th", "11th", "12th",
           "13th", "14th", "15th", "16th", "17th", "18th", "19th", "20th", "21st", "22nd", "23rd"};
    for (int position = 1; position <= 23; ++position) {
        const TSTextSearchSummaryState state = summaryStateWith(2, 0, 2, {30, position - 1}, {});
        EXPECT_EQ(TSTextSearchPrimarySummary(state),
                  QStringLiteral("%1 of 30 results in A.").arg(QString::fromLatin1(ordinals[position - 1])));
    }
}

TEST(TSTextSearchSummaries, SecondaryAndTertiaryNameTheOtherTexts)
{
    struct Case
    {
        TSTextSearchSummaryState state;
        const char *secondary;
        const char *tertiary; // null: none
    };
    // The word "more" appears only when the current text has results of its own: with none in A,
    // B's five read "5 in B." Another text without results gives an empty string. In a three-pane
    // merge the two others are named in a fixed order: from A the merged text then B, from B it is
    // A then the merged text, and from the merged text A then B.
    const Case cases[] = {
        {summaryStateWith(2, 0, 2, {12, 2}, {5, 0}), "5 more in B.", nullptr},
        {summaryStateWith(2, 0, 2, {0, -1}, {5, 0}), "5 in B.", nullptr},
        {summaryStateWith(2, 0, 2, {3, 0}, {0, -1}), "", nullptr},
        {summaryStateWith(2, 1, 2, {2, 0}, {5, 0}), "2 more in A.", nullptr},
        // A merge: A is compared with the merged text, then B.
        {summaryStateWith(3, 0, 3, {2, 0}, {4, 0}, {}, {3, 0}), "3 more in Merged.", "4 more in B."},
        {summaryStateWith(3, 1, 3, {2, 0}, {0, -1}, {}, {3, 0}), "2 in A.", "3 in Merged."},
        {summaryStateWith(3, 2, 3, {0, -1}, {0, -1}, {}, {3, 0}), "", ""},
        {summaryStateWith(3, 2, 3, {1, 0}, {6, 0}, {}, {3, 0}), "1 more in A.", "6 more in B."},
        // The unified merge layout: no third text.
        {summaryStateWith(3, 3, 3, {}, {}, {2, 0}, {9, 0}), "9 more in Merged.", nullptr},
        {summaryStateWith(3, 4, 3, {}, {}, {2, 0}, {0, -1}), "2 in Unified.", nullptr},
        {summaryStateWith(3, 5, 3, {}, {}, {2, 0}, {1, 0}), "", nullptr},
    };
    for (const Case &test : cases) {
        EXPECT_EQ(TSTextSearchSecondarySummary(test.state), QString::fromUtf8(test.secondary)) << test.secondary;
        // Empty and absent differ: an empty string stands for a third text that has no results, no
        // value for a layout without a third text.
        const std::optional<QString> tertiary = TSTextSearchTertiarySummary(test.state);
        if (test.tertiary)
            EXPECT_EQ(tertiary, std::optional<QString>(QString::fromUtf8(test.tertiary))) << test.secondary;
        else
            EXPECT_FALSE(tertiary.has_value()) << test.secondary;
    }
}

TEST(TSTextSearchSummaries, SourceControlByModeAndSource)
{
    struct Case
    {
        qulonglong barMode, source, searchMode;
        TSTextSearchSourceControls expected;
    };
    // The source alone does not decide. In bar mode 3, source 3 shows the unified control under
    // search mode 3 but the merge control under search mode 1. Bar modes 0 and 1 show no control.
    const Case cases[] = {
        {1, 3, 1, {false, false, false}}, {2, 0, 2, {true, false, false}}, {2, 1, 2, {true, false, false}},
        {3, 0, 3, {false, true, false}},  {3, 2, 3, {false, true, false}}, {3, 3, 3, {false, false, true}},
        {3, 4, 3, {false, false, true}},  {3, 3, 1, {false, true, false}}, {0, 0, 0, {false, false, false}},
    };
    for (const Case &test : cases) {
        const TSTextSearchSourceControls shown
            = TSTextSearchVisibleSourceControls(test.barMode, test.source, test.searchMode);
        EXPECT_EQ(shown.normal, test.expected.normal) << test.barMode << "/" << test.source;
        EXPECT_EQ(shown.merge, test.expected.merge) << test.barMode << "/" << test.source;
        EXPECT_EQ(shown.unified, test.expected.unified) << test.barMode << "/" << test.source;
    }
}

TEST(TSTextSearchSummaries, FieldKeysThatAreBarCommands)
{
    const Qt::KeyboardModifiers ctrlAlt = Qt::ControlModifier | Qt::AltModifier;
    struct Case
    {
        int key;
        Qt::KeyboardModifiers modifiers;
        const char *command;
    };
    // An empty command means that the key is not one of the bar's. Shift on top of Ctrl+Alt does
    // not spoil an arrow, and Escape works alone or with Ctrl, yet not with Ctrl+Alt.
    const Case cases[] = {
        {Qt::Key_A, ctrlAlt, "searchA"},
        {Qt::Key_B, ctrlAlt, "searchB"},
        {Qt::Key_M, ctrlAlt, "searchMerged"},
        {Qt::Key_U, ctrlAlt, "searchUnified"},
        {Qt::Key_Up, ctrlAlt, "searchUp"},
        {Qt::Key_Down, ctrlAlt, "searchDown"},
        {Qt::Key_Left, ctrlAlt, "searchLeft"},
        {Qt::Key_Right, ctrlAlt, "searchRight"},
        {Qt::Key_Right, ctrlAlt | Qt::ShiftModifier, "searchRight"},
        {Qt::Key_Escape, Qt::NoModifier, "endSearch"},
        {Qt::Key_Escape, Qt::ControlModifier, "endSearch"},
        {Qt::Key_Escape, ctrlAlt, ""},
        {Qt::Key_A, Qt::ControlModifier, ""},
        {Qt::Key_X, ctrlAlt, ""},
        {Qt::Key_A, Qt::NoModifier, ""},
    };
    for (const Case &test : cases)
        EXPECT_EQ(TSTextSearchFieldCommandForKey(test.key, test.modifiers), QByteArray(test.command))
            << test.key << " " << test.modifiers.toInt();
}

// The arrows step where the summary points: the current text's results, or
// those of the text named beside it ("No results in A. 3 in B.").
TEST(TSTextSearchSummaries, NavigationNeedsResultsInTheCurrentTextOrTheOneNamedBesideIt)
{
    EXPECT_TRUE(TSTextSearchNavigationEnabled(summaryStateWith(1, 3, 1, {}, {}, {2, 0})));
    // One pane looks only at the unified list, so the four results in A do not count.
    EXPECT_FALSE(TSTextSearchNavigationEnabled(summaryStateWith(1, 3, 1, {4, 0}, {}, {0, -1})));
    EXPECT_TRUE(TSTextSearchNavigationEnabled(summaryStateWith(2, 1, 2, {0, -1}, {3, 0})));
    EXPECT_TRUE(TSTextSearchNavigationEnabled(summaryStateWith(2, 0, 2, {0, -1}, {3, 0})));
    EXPECT_FALSE(TSTextSearchNavigationEnabled(summaryStateWith(2, 0, 2, {0, -1}, {0, -1})));
    // Source 3 names no text of a two-text comparison, so the arrows stay off although all three
    // lists given have results.
    EXPECT_FALSE(TSTextSearchNavigationEnabled(summaryStateWith(2, 3, 2, {3, 0}, {3, 0}, {3, 0})));
    EXPECT_TRUE(TSTextSearchNavigationEnabled(summaryStateWith(3, 4, 3, {}, {}, {0, -1}, {1, 0})));
    EXPECT_TRUE(TSTextSearchNavigationEnabled(summaryStateWith(3, 3, 3, {}, {}, {0, -1}, {1, 0})));
    // From A in a merge the text named beside it is the merged one, which is empty. B comes only
    // third, and its two results do not enable the arrows.
    EXPECT_FALSE(TSTextSearchNavigationEnabled(summaryStateWith(3, 0, 3, {0, -1}, {2, 0}, {}, {0, -1})));
    EXPECT_FALSE(TSTextSearchNavigationEnabled(summaryStateWith(0, 0, 0, {3, 0}, {3, 0})));
}

namespace {

// A bar that counts its beeps instead of sounding them.
class TSTextSearchViewControllerBeepCounter : public TSTextSearchViewController
{
public:
    int beeps = 0;

protected:
    void beep() override { ++beeps; }
};

void setSearchResults(TSArrayController *list, int count, qsizetype selection)
{
    QVariantList ranges;
    // Ranges of length 3 starting at 1, 11, 21 and so on, which never overlap.
    for (int index = 0; index < count; ++index)
        ranges.append(QVariant::fromValue(VLRange{VLInteger(1 + 10 * index), 3}));
    // The content goes in before the selection, because the index refers to an entry of the new
    // list.
    list->setContent(ranges);
    list->setSelectionIndex(selection);
}

} // namespace

TEST(TSTextSearchViewController, CommandsMoveTheSourceOrBeep)
{
    TSTextSearchController search;
    TSTextSearchViewControllerBeepCounter bar;
    bar.setTextSearchController(&search);
    bar.view();

    // A merge in the three-pane layouts.
    bar.setMode(3);
    search.setSearchMode(3);
    search.setSearchSource(0);
    // The arrows follow the order A, merged, B, so the source numbers run 0, 2, 1 and not in
    // numeric order.
    bar.performCommand("searchRight");
    EXPECT_EQ(search.searchSource(), 2u);
    bar.performCommand("searchRight");
    EXPECT_EQ(search.searchSource(), 1u);
    bar.performCommand("searchLeft");
    EXPECT_EQ(search.searchSource(), 2u);
    bar.performCommand("searchLeft");
    EXPECT_EQ(search.searchSource(), 0u);
    // The control shown for source 0 in a merge has no unified text, so the command beeps. The
    // counter is not reset, and the later checks expect running totals.
    bar.performCommand("searchUnified");
    EXPECT_EQ(bar.beeps, 1);
    // Clicking the secondary summary in B moves to A, the tertiary to the merged text.
    search.setSearchSource(1);
    bar.secondarySummaryButtonAction();
    EXPECT_EQ(search.searchSource(), 0u);
    // The click before this moved the source to A, from where the tertiary summary would name B,
    // so the source is set back to B first.
    search.setSearchSource(1);
    bar.tertiarySummaryButtonAction();
    EXPECT_EQ(search.searchSource(), 2u);

    // The unified merge layout keeps its control through Ctrl+Alt+M.
    search.setSearchSource(3);
    // From the unified layout the merged text is source 4 and not 2. Source 2 would swap the
    // unified control for the merge one, which the check on visibleSourceControls rules out.
    bar.performCommand("searchMerged");
    EXPECT_EQ(search.searchSource(), 4u);
    EXPECT_TRUE(bar.visibleSourceControls().unified);
    bar.performCommand("searchA");
    EXPECT_EQ(bar.beeps, 2);

    // A two-text comparison has no merged text.
    bar.setMode(2);
    search.setSearchMode(2);
    search.setSearchSource(0);
    bar.performCommand("searchMerged");
    EXPECT_EQ(bar.beeps, 3);
    EXPECT_EQ(search.searchSource(), 0u);
    bar.performCommand("searchB");
    EXPECT_EQ(search.searchSource(), 1u);
}

TEST(TSTextSearchViewController, SummariesFollowTheResultsLists)
{
    const EnglishSearchSummaryLocale english;
    TSTextSearchController search;
    TSTextSearchViewController bar;
    bar.setTextSearchController(&search);
    bar.setMode(2);
    search.setSearchMode(2);
    // The spy starts after both modes are set, so that it counts only what the results lists
    // cause.
    QSignalSpy changes(&bar, &TSTextSearchViewController::summariesChanged);
    setSearchResults(search.resultsControllerA(), 12, 2);
    setSearchResults(search.resultsControllerB(), 5, 0);
    // A lower bound, since each list gets new content and a new selection and the number of
    // signals for the two together is left open.
    EXPECT_GE(changes.count(), 2);
    EXPECT_EQ(bar.primarySummaryString(), QStringLiteral("3rd of 12 results in A."));
    EXPECT_EQ(bar.secondarySummaryString(), QStringLiteral("5 more in B."));
    EXPECT_TRUE(bar.navigationControlEnabled());
    // Only the source changes here. The two texts swap places in the summaries, and each ordinal
    // comes from the list's own selection: B's is 0, hence "1st of 5".
    search.setSearchSource(1);
    EXPECT_EQ(bar.primarySummaryString(), QStringLiteral("1st of 5 results in B."));
    EXPECT_EQ(bar.secondarySummaryString(), QStringLiteral("12 more in A."));
}

TEST(TSTextSearchViewController, EscapeInTheFieldEndsTheSearch)
{
    TSTextSearchController search;
    TSTextSearchViewController bar;
    bar.setTextSearchController(&search);
    bar.setMode(1);
    bar.view();
    QSignalSpy ends(&bar, &TSTextSearchViewController::endSearchRequested);
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    // sendEvent delivers the key before it returns, so the signal can be counted on the next line,
    // and the field needs no keyboard focus.
    QApplication::sendEvent(bar.searchField(), &escape);
    EXPECT_EQ(ends.count(), 1);
    QKeyEvent ctrlAltEscape(QEvent::KeyPress, Qt::Key_Escape, Qt::ControlModifier | Qt::AltModifier);
    QApplication::sendEvent(bar.searchField(), &ctrlAltEscape);
    // Still one: with Ctrl+Alt, Escape maps to no command, as in the key table above.
    EXPECT_EQ(ends.count(), 1);
}

TEST(TSTextSearchViewController, ShowingDuringAHideLeavesTheBarShown)
{
    TSTextSearchController search;
    TSTextSearchViewController bar;
    bar.setTextSearchController(&search);
    QWidget host;
    bar.view()->setParent(&host);
    host.show();
    // The bar is put up first, so that the hide below starts from a visible bar.
    bar.setHidden(false, false);
    std::optional<bool> hideFinished;
    bar.setHidden(true, true, [&](bool finished) { hideFinished = finished; });
    std::optional<bool> showFinished;
    bar.setHidden(false, true, [&](bool finished) { showFinished = finished; });
    // Checked before any event is processed: the call that shows the bar must itself report the
    // interrupted hide as unfinished.
    EXPECT_EQ(hideFinished, std::optional<bool>(false));
    // Waits for the show to report its end, but for no more than 200 turns of at least 5
    // milliseconds each. If the report never comes, showFinished stays empty and the next check
    // fails instead of the test hanging.
    for (int turn = 0; turn < 200 && !showFinished; ++turn) {
        QApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(5);
    }
    EXPECT_EQ(showFinished, std::optional<bool>(true));
    EXPECT_FALSE(bar.view()->isHidden());
    // The interrupted hide must not leave the bar at a height in between.
    EXPECT_EQ(bar.view()->height(), TSTextSearchViewController::textSearchPaneHeight);
}
