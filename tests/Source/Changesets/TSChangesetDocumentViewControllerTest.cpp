/*
 * Tests how the content of a changeset window follows its items and their selection. Items come in
 * through show(), and the selection is set on the array controller; the content answers with a
 * sidebar, with a tab for an item once it is selected, or with a placeholder when nothing is.
 * Stepping goes the other way: it moves the selection itself, raises an overlay and asks the
 * comparison it lands on for its first or last change. Tabs of neighbouring files are prepared by
 * a timer, whose work the tests call directly so as not to wait for it.
 */
#include "TSChangesetDocumentViewController.h"
#include "ChangesetTestSupport.h"
#include "ChangesetWindowFixture.h"
#include "ChangesetWindowTestScopes.h"
#include "PLUserDefaults.h"
#include "TSChangesetComparisonTabs.h"
#include "TSChangesetDocument.h"
#include "TSChangesetItemArrayController.h"
#include "TSChangesetModel.h"
#include "TSComparisonViewController.h"
#include "TSLChangesetTabViewController.h"
#include "TSLInteractionOverlayViewController.h"
#include "TSPlaceholderScopeLoadingViewController.h"
#include "TSPlaceholderViewController.h"

#include <QLabel>
#include <QSplitter>
#include <QTest>
#include <QTimer>

#include <unistd.h>

#include <gtest/gtest.h>

namespace {

using Item = TSChangesetItem;
using Overlay = TSLInteractionOverlayViewController;

class TSChangesetDocumentViewControllerTest : public ChangesetWindowFixture
{
protected:
    // The array controller takes untyped objects. The cast shares ownership with the original
    // pointer, so the selected object is the same item and not a copy.
    void select(const Item::Pointer &item)
    {
        arrayController()->setSelectedObjects({std::static_pointer_cast<void>(item)});
    }
    // Gives an empty string when nothing is selected, so that a wrong selection fails a comparison
    // instead of dereferencing null.
    QString selectedName() const
    {
        const Item::Pointer item = arrayController()->firstSelectedChangesetItem();
        return item ? item->displayName() : QString();
    }
    TSLChangesetTabViewController *tabs() const { return content->tabViewController(); }
    // The names of the items that have tabs.
    QStringList tabNames() const
    {
        QStringList names;
        // A tab without an identifier belongs to no item and is listed as a placeholder, so a
        // leftover one shows up in the expectations.
        for (const auto &tab : tabs()->tabViewItems())
            names << (tab->identifier() ? tab->identifier()->displayName() : QStringLiteral("[placeholder]"));
        // Sorted because tabs come into being in the order of selection and preparation, which the
        // expectations shouldn't depend on.
        names.sort();
        return names;
    }
    // Puts a scope that records its first-change requests into the item's tab.
    ChangesetWindowTextScope *recordingScopeInTabOf(const Item::Pointer &item)
    {
        // An item gets its tab when it is selected or prepared, so it must have been selected
        // before this is called. Without a tab, or with a tab of another kind, the result is null,
        // which the caller has to assert on.
        const auto tab = tabs()->tabViewItemForIdentifier(item);
        auto *host = tab ? qobject_cast<TSScopeLoadingViewController *>(tab->viewController()) : nullptr;
        if (!host)
            return nullptr;
        auto *scope = new ChangesetWindowTextScope;
        host->setScopeViewController(scope);
        return scope;
    }
};

TEST_F(TSChangesetDocumentViewControllerTest, TheSidebarShowsForTwoItemsUnlessReaderModeIsOn)
{
    EXPECT_TRUE(content->isSidebarCollapsed());
    show({files.item("a/one.txt")});
    EXPECT_TRUE(content->isSidebarCollapsed()) << "one file";
    show({files.item("a/one.txt"), files.item("b/two.txt")});
    EXPECT_FALSE(content->isSidebarCollapsed());
    // These limits apply to the sidebar's own widget, the first one in the splitter. The default
    // width checked below, 280, lies between them.
    EXPECT_GE(content->splitView()->widget(0)->minimumWidth(), 260);
    EXPECT_LE(content->splitView()->widget(0)->maximumWidth(), 600);
    // Nothing saved yet: the first time the sidebar shows in a wide enough window it is 280 points wide.
    content->view()->show();
    QCoreApplication::processEvents();
    EXPECT_EQ(content->splitView()->sizes().first(), 280);
    // The flag is down once the default width has been applied.
    EXPECT_FALSE(content->needsDefaultSidebarWidth());

    // No show() and no event processing follows, so the content has to react to the changed
    // default at once.
    PLUserDefaults::standardUserDefaults().setObject(true,
                                                     TSChangesetDocumentViewController::TSReaderViewUserDefaultsKey);
    EXPECT_TRUE(content->isSidebarCollapsed());
    // Two items are still shown, so turning reader mode off is enough to bring the sidebar back.
    PLUserDefaults::standardUserDefaults().setObject(false,
                                                     TSChangesetDocumentViewController::TSReaderViewUserDefaultsKey);
    EXPECT_FALSE(content->isSidebarCollapsed());
}

TEST_F(TSChangesetDocumentViewControllerTest, TheSelectionBecomesOneTabAndNothingSelectedAPlaceholder)
{
    const auto one = files.item("a/one.txt");
    const auto two = files.item("a/two.txt");
    show({one, two});
    select(two);
    ASSERT_TRUE(tabs()->selectedTabViewItem());
    EXPECT_EQ(tabs()->selectedTabViewItem()->identifier(), two);
    // Kept to compare the tab object itself: selecting the same item again must not build a second
    // tab for it.
    const auto tab = tabs()->selectedTabViewItem();
    select(two);
    EXPECT_EQ(tabs()->selectedTabViewItem(), tab) << "the same item keeps its tab";

    arrayController()->setSelectionIndexes(QList<qsizetype>());
    const auto placeholderTab = tabs()->selectedTabViewItem();
    ASSERT_TRUE(placeholderTab);
    EXPECT_FALSE(placeholderTab->identifier());
    auto *host = qobject_cast<TSPlaceholderScopeLoadingViewController *>(placeholderTab->viewController());
    ASSERT_TRUE(host);
    EXPECT_EQ(host->placeholderMode(), TSPlaceholderViewController::NoSelection);
    // The placeholder isn't a comparison, so there is no active scope while it is shown.
    EXPECT_EQ(content->activeScopeViewController(), nullptr);

    select(one);
    // Objects released with deleteLater() go when their DeferredDelete event is delivered. Sending
    // those events here completes any such deletion before the tabs are listed.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(tabNames(), (QStringList{"one.txt", "two.txt"})) << "the placeholder went when left";
}

TEST_F(TSChangesetDocumentViewControllerTest, ARemovedItemTakesItsTabAndItsOwnStateButNotTheSharedSettings)
{
    const auto one = files.item("a/one.txt");
    const auto two = files.item("a/two.txt");
    show({one, two});
    // Both items are selected in turn so that both have tabs. The item removed below is then one
    // that isn't selected.
    select(two);
    select(one);
    // Stores one entry under a key made from the item and one under a plain name. The test looks
    // just at whether the keys are present, so the values themselves don't matter.
    content->comparisonTabs().stateDataForComparisons().insert(
        TSChangesetComparisonTabs::stateKeyForChangesetItem(two.get()), 1.5);
    content->comparisonTabs().stateDataForComparisons().insert(QStringLiteral("TSShowLineNumbers"), true);
    // The new list leaves out the second item, which removes it. The queue and the events must run
    // before the tabs are read.
    model->applyItems({one}, true);
    scheduler->runQueue();
    QCoreApplication::processEvents();
    EXPECT_EQ(tabNames(), QStringList{"one.txt"});
    // The entry under the item's key goes with the item, while the plain key, shared by the
    // comparisons, has to survive.
    EXPECT_FALSE(content->comparisonTabs().stateDataForComparisons().contains(
        TSChangesetComparisonTabs::stateKeyForChangesetItem(two.get())));
    EXPECT_TRUE(content->comparisonTabs().stateDataForComparisons().contains(QStringLiteral("TSShowLineNumbers")));
}

// One step among three files. The start and the expected end are indexes into the list built by
// the test.
struct SteppingCase
{
    const char *name;
    int from;
    bool forward;
    bool wrap;
    int expected; // -1: no move
    int overlayType; // when moved
};

class ChangesetSteppingTest : public TSChangesetDocumentViewControllerTest,
                              public testing::WithParamInterface<SteppingCase>
{
};

TEST_P(ChangesetSteppingTest, StepsThroughTheFilteredFiles)
{
    const QList<Item::Pointer> items{files.item("a/one.txt"), files.item("a/two.txt"), files.item("b/three.txt")};
    show(items);
    select(items.at(GetParam().from));
    // The query gets the same arguments as the step and comes before it, so the two must agree on
    // whether a move is possible.
    EXPECT_EQ(content->canAdvanceToAdjacentChangesetItemForward(GetParam().forward, GetParam().wrap),
              GetParam().expected >= 0);
    // The last argument picks the change to open in the file that is reached: 0 for the first, 1
    // for the last. Going backward therefore enters a file at its end.
    const bool moved = content->advanceToAdjacentChangesetItemForward(GetParam().forward, GetParam().wrap,
                                                                      GetParam().forward ? 0 : 1);
    EXPECT_EQ(moved, GetParam().expected >= 0);
    // A refused step must leave the selection where it was, so the starting index is expected
    // then.
    const int landed = GetParam().expected >= 0 ? GetParam().expected : GetParam().from;
    EXPECT_EQ(selectedName(), items.at(landed)->displayName());
    if (!moved)
        return;
    Overlay *overlay = content->interactionOverlayViewController();
    EXPECT_EQ(overlay->imageName(), Overlay::imageNameForOverlayType(GetParam().overlayType));
    EXPECT_EQ(overlay->titleLabel()->text(), items.at(landed)->displayName());
    EXPECT_EQ(overlay->view()->parentWidget(), content->view());
    // isVisibleTo() asks whether the overlay would be visible if the content view were shown, so
    // the window needn't be on the screen.
    EXPECT_TRUE(overlay->view()->isVisibleTo(content->view()));
}

// The indexes run from 0 to 2. Forward from 2 with wrapping lands on 0 and backward from 0 on 2;
// without wrapping the same starts give -1. Plain steps expect overlay types 5 and 6, wrapped ones
// 7 and 8, so the overlay tells the two apart. For -1 the type isn't read.
INSTANTIATE_TEST_SUITE_P(Steps, ChangesetSteppingTest,
                         testing::Values(SteppingCase{"Forward", 0, true, false, 1, 5},
                                         SteppingCase{"Backward", 2, false, false, 1, 6},
                                         SteppingCase{"ForwardWrapsToTheFirst", 2, true, true, 0, 7},
                                         SteppingCase{"BackwardWrapsToTheLast", 0, false, true, 2, 8},
                                         SteppingCase{"ForwardStopsAtTheLast", 2, true, false, -1, 0},
                                         SteppingCase{"BackwardStopsAtTheFirst", 0, false, false, -1, 0}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(TSChangesetDocumentViewControllerTest, FewerThanTwoFilesOrNoSelectionNeverStep)
{
    const auto only = files.item("a/one.txt");
    show({only});
    select(only);
    // Wrapping is allowed here, but with one file it would lead back to the same file, which
    // doesn't count as a step.
    EXPECT_FALSE(content->canAdvanceToAdjacentChangesetItemForward(true, true));
    EXPECT_FALSE(content->advanceToAdjacentChangesetItemForward(true, true, 0));

    show({only, files.item("a/two.txt")});
    // There are two files now but no selected one to start from, and wrapping doesn't make up for
    // that.
    arrayController()->setSelectionIndexes(QList<qsizetype>());
    EXPECT_FALSE(content->canAdvanceToAdjacentChangesetItemForward(true, true));
}

TEST_F(TSChangesetDocumentViewControllerTest, SteppingIntoATextComparisonAsksForItsFirstOrLastChange)
{
    const QList<Item::Pointer> items{files.item("a/one.txt"), files.item("a/two.txt"), files.item("a/three.txt")};
    show(items);
    // Selecting the middle item first creates its tab, which the recording scope needs. The test
    // then leaves the item so that it can be entered from either side.
    select(items[1]);
    ChangesetWindowTextScope *middle = recordingScopeInTabOf(items[1]);
    ASSERT_TRUE(middle);
    select(items[0]);
    ASSERT_TRUE(content->advanceToAdjacentChangesetItemForward(true, false, 0));
    EXPECT_EQ(middle->applied, 1) << "forward: the first change";
    // Entering from the other side must reach the same tab, with the recording scope still in it;
    // otherwise the second request would go unrecorded.
    select(items[2]);
    ASSERT_TRUE(content->advanceToAdjacentChangesetItemForward(false, false, 1));
    EXPECT_EQ(middle->applied, 2) << "backward: the last change";
}

TEST_F(TSChangesetDocumentViewControllerTest, PrewarmMakesTwoNeighboursEachWayAndPassesOverHeaders)
{
    QList<Item::Pointer> items;
    // The files lie in three folders, so the neighbours of the item chosen below cross a folder
    // boundary on both sides.
    for (const char *path : {"a/1.txt", "a/2.txt", "a/3.txt", "b/4.txt", "b/5.txt", "c/6.txt", "c/7.txt", "c/8.txt"}) {
        items << files.item(QString::fromLatin1(path));
        // Typed as the intake types them, so that the text scope shows them.
        for (const auto &resource : items.last()->resources())
            resource->startUTIFetchOperation();
    }
    show(items);
    select(items[4]);
    EXPECT_TRUE(content->comparisonTabs().adjacentTabPrewarmTimer()->isActive());
    EXPECT_EQ(content->comparisonTabs().adjacentTabPrewarmTimer()->interval(), 200);
    // Does the timer's work at once. Around 5.txt it makes tabs for 4.txt and 3.txt on one side
    // and for 6.txt and 7.txt on the other. The change of folder between 3.txt and 4.txt, and
    // between 5.txt and 6.txt, doesn't use up one of the two places, and 8.txt is out of reach.
    content->comparisonTabs().prewarmAdjacentTabsNow();
    // 1.txt was the first selection; 2.txt lies beyond two items on its side.
    EXPECT_EQ(tabNames(), (QStringList{"1.txt", "3.txt", "4.txt", "5.txt", "6.txt", "7.txt"}));
    EXPECT_EQ(tabs()->selectedTabViewItem()->identifier(), items[4]) << "the selection stays";
}

// Each comparison shown gets its path bar, also a neighbour prepared in the
// background before it was chosen, and one stepped to before the last settled.
TEST_F(TSChangesetDocumentViewControllerTest, EveryShownComparisonHasItsPathBar)
{
    QList<Item::Pointer> items;
    for (const char *path : {"a/1.txt", "a/2.txt", "a/3.txt", "a/4.txt", "a/5.txt"}) {
        items << files.item(QString::fromLatin1(path));
        for (const auto &resource : items.last()->resources())
            resource->startUTIFetchOperation();
    }
    show(items);
    content->view()->show();
    content->setDidBecomeReady(true);
    select(items[0]);
    // With the first file selected, this prepares the two files after it, at indexes 1 and 2.
    content->comparisonTabs().prewarmAdjacentTabsNow();
    // The walk starts with the two prepared files, goes on to two beyond the reach of that call
    // and returns to the first, whose tab exists already.
    for (const int index : {1, 2, 3, 4, 0}) {
        SCOPED_TRACE(index);
        select(items[index]);
        auto *comparison = qobject_cast<TSComparisonViewController *>(tabs()->selectedTabViewItem()->viewController());
        ASSERT_TRUE(comparison);
        // The path bar arrives some time after the selection, so this runs the event loop until
        // the state is 1, for at most five seconds.
        EXPECT_TRUE(QTest::qWaitFor([&] { return comparison->pathBarState() == 1; }, 5000)) << "no path bar";
    }
}

} // namespace
