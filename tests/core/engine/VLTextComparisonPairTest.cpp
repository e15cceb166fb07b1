/*
 * Checks how comparison items find each other through the pair or triplet that groups them. Making
 * a group links its items back to it, and an item then answers questions about its key, its
 * sibling and its group by following that link. The link does not keep the group alive, so a test
 * must hold the group for as long as it asks the items. Lookups and enumeration work from the
 * items given at creation, which a setter called later does not change.
 */
#include "VLTextComparisonPair.h"
#include "VLComparisonIndex.h"
#include "VLTextComparisonItem.h"
#include "VLTextComparisonTriplet.h"

#include <gtest/gtest.h>

#include <stdexcept>

// An item that counts as equal to any other item of this kind, so that a pair
// can hold two items that are equal to each other without being one object.
class AlwaysEqualItem : public VLTextComparisonItem
{
public:
    // Hides the base class's make(), which would give a plain item without the override below.
    static std::shared_ptr<AlwaysEqualItem> make() { return std::shared_ptr<AlwaysEqualItem>(new AlwaysEqualItem()); }
    bool isEqual(const VLTextComparisonItem *other) const override
    {
        // The cast of a null pointer is null, so comparing with nullptr gives false, and so does
        // comparing with a plain item.
        return dynamic_cast<const AlwaysEqualItem *>(other) != nullptr;
    }
};

TEST(VLTextComparisonPair, MakingAPairLinksItsItemsAndKnowsWhichIsWhich)
{
    const auto itemA = VLTextComparisonItem::make();
    const auto itemB = VLTextComparisonItem::make();
    const auto stranger = VLTextComparisonItem::make();
    const auto pair = VLTextComparisonPair::makeWithItemA(itemA, itemB);

    EXPECT_EQ(itemA->pair(), pair);
    EXPECT_EQ(itemB->pair(), pair);
    EXPECT_EQ(itemA->sibling(), itemB);
    EXPECT_EQ(itemB->sibling(), itemA);
    EXPECT_EQ(itemA->comparisonIndex(), VLComparisonIndexAKey);
    EXPECT_EQ(itemB->comparisonIndex(), VLComparisonIndexBKey);
    EXPECT_EQ(itemA->siblings(), (VLTextComparisonItem::SiblingMap{{"B", itemB}}));
    EXPECT_EQ(pair->primitiveEnumerationItems(), (VLTextComparisonPair::ItemList{itemA, itemB}));

    EXPECT_EQ(pair->itemForComparisonIndex("A"), itemA);
    EXPECT_EQ(pair->itemForComparisonIndex("B"), itemB);
    EXPECT_EQ(pair->itemForComparisonIndex("Merged"), nullptr);
    EXPECT_TRUE(pair->containsItem(itemB.get()));
    EXPECT_FALSE(pair->containsItem(stranger.get()));
    // A missing item is told apart by a null string, not by an empty key.
    EXPECT_TRUE(pair->comparisonIndexOfItem(stranger.get()).isNull());

    // Filled beforehand so that the null check shows that a failed lookup clears the caller's key
    // and does not leave the old text in it.
    QString key = "unchanged";
    EXPECT_EQ(pair->siblingForItem(stranger.get(), &key), nullptr);
    EXPECT_TRUE(key.isNull());
    EXPECT_EQ(pair->siblingForItem(itemB.get(), &key), itemA);
    // The key written out belongs to the sibling that is returned, not to the item passed in:
    // asking with B's item gives "A".
    EXPECT_EQ(key, "A");
}

TEST(VLTextComparisonPair, LinksAreWeakAndAnUnpairedItemAnswersNothing)
{
    const auto itemA = VLTextComparisonItem::make();
    const auto itemB = VLTextComparisonItem::make();
    // The returned pointer is dropped, so the pair is destroyed at the end of this statement while
    // both items live on. Their links must then read as null and not dangle.
    VLTextComparisonPair::makeWithItemA(itemA, itemB);
    EXPECT_EQ(itemA->pair(), nullptr);
    EXPECT_EQ(itemA->sibling(), nullptr);
    EXPECT_TRUE(itemA->comparisonIndex().isNull());
    EXPECT_TRUE(itemA->siblings().isEmpty());
}

TEST(VLTextComparisonPair, ItemsEqualToEachOtherAnswerB)
{
    const auto itemA = AlwaysEqualItem::make();
    const auto itemB = AlwaysEqualItem::make();
    const auto pair = VLTextComparisonPair::makeWithItemA(itemA, itemB);
    // The key lookup goes by isEqual, and both items match, so A's own item is reported as "B".
    // The sibling lookup starting from the same item still gives itemB, so here the sibling can't
    // be worked out from the key: the other side of "B" would be itemA itself.
    EXPECT_EQ(pair->comparisonIndexOfItem(itemA.get()), "B");
    EXPECT_EQ(pair->siblingForItem(itemA.get()), itemB);
    EXPECT_EQ(itemA->sibling(), itemB);
}

TEST(VLTextComparisonPair, EnumerationStopsAtTheFirstAbsentItem)
{
    const auto item = VLTextComparisonItem::make();
    // A pair may be made with a null item, unlike a triplet. The list ends at the first null: with
    // B absent it holds A, and with A absent it is empty although B is there.
    EXPECT_EQ(VLTextComparisonPair::makeWithItemA(item, nullptr)->primitiveEnumerationItems().size(), 1);
    EXPECT_TRUE(VLTextComparisonPair::makeWithItemA(nullptr, item)->primitiveEnumerationItems().isEmpty());
}

TEST(VLTextComparisonPair, SettersReplaceTheStoredItemOnly)
{
    const auto itemA = VLTextComparisonItem::make();
    const auto itemB = VLTextComparisonItem::make();
    const auto replacement = VLTextComparisonItem::make();
    const auto pair = VLTextComparisonPair::makeWithItemA(itemA, itemB);
    // The setter changes what itemA() returns and nothing more. The new item gets no link to the
    // pair, and the enumeration goes on listing the item the pair was made with.
    pair->setItemA(replacement);
    EXPECT_EQ(pair->itemA(), replacement);
    EXPECT_EQ(replacement->pair(), nullptr);
    EXPECT_EQ(pair->primitiveEnumerationItems().first(), itemA);
}

TEST(VLTextComparisonPair, ItemsReplacedBeforeTheFirstEnumerationStillEnumerateAsMade)
{
    const auto itemA = VLTextComparisonItem::make();
    const auto itemB = VLTextComparisonItem::make();
    const auto replacement = VLTextComparisonItem::make();

    const auto pair = VLTextComparisonPair::makeWithItemA(itemA, itemB);
    // Nothing has asked for the list yet at this point, so a list put together from the current
    // items on first use would show the replacement. Membership and iteration must both go by the
    // original items.
    pair->setItemB(replacement);
    EXPECT_TRUE(pair->containsItem(itemB.get()));
    EXPECT_FALSE(pair->containsItem(replacement.get()));
    VLTextComparisonPair::ItemList visited;
    for (const auto &item : *pair)
        visited.append(item);
    EXPECT_EQ(visited, (VLTextComparisonPair::ItemList{itemA, itemB}));

    const auto withoutA = VLTextComparisonPair::makeWithItemA(nullptr, itemB);
    // Membership follows the enumeration, which is empty because A was null at creation, so even
    // the item stored as B is not found. Setting A afterwards does not fill the list.
    EXPECT_FALSE(withoutA->containsItem(itemB.get()));
    withoutA->setItemA(replacement);
    EXPECT_TRUE(withoutA->primitiveEnumerationItems().isEmpty());
    EXPECT_FALSE(withoutA->containsItem(replacement.get()));
}

TEST(VLTextComparisonPair, EqualityIsByItems)
{
    const auto itemA = VLTextComparisonItem::make();
    const auto itemB = VLTextComparisonItem::make();
    const auto first = VLTextComparisonPair::makeWithItemA(itemA, itemB);
    const auto second = VLTextComparisonPair::makeWithItemA(itemA, itemB);
    // The same two items with sides exchanged: equality depends on which item is A, not just on
    // the set of items.
    const auto swapped = VLTextComparisonPair::makeWithItemA(itemB, itemA);
    EXPECT_TRUE(first->isEqual(second.get()));
    EXPECT_EQ(first->hash(), second->hash());
    EXPECT_FALSE(first->isEqual(swapped.get()));
    EXPECT_FALSE(first->isEqual(nullptr));
}

TEST(VLTextComparisonPair, MutatedFlagReadsItemAAndSetsBoth)
{
    const auto itemA = VLTextComparisonItem::make();
    const auto itemB = VLTextComparisonItem::make();
    const auto pair = VLTextComparisonPair::makeWithItemA(itemA, itemB);
    // The flag on B alone leaves the pair reading false, because the getter looks at A. The setter
    // writes to both, checked once on each item: true on A, then false on B.
    itemB->setReturnsMutatedRanges(true);
    EXPECT_FALSE(pair->returnsMutatedRanges());
    pair->setReturnsMutatedRanges(true);
    EXPECT_TRUE(itemA->returnsMutatedRanges());
    pair->setReturnsMutatedRanges(false);
    EXPECT_FALSE(itemB->returnsMutatedRanges());
}

// A three-way region whose A and B items also form a pair, as the system builds them.
struct ThreeWayFixture : testing::Test
{
    VLTextComparisonItem::Pointer itemA = VLTextComparisonItem::make();
    VLTextComparisonItem::Pointer itemB = VLTextComparisonItem::make();
    VLTextComparisonItem::Pointer merged = VLTextComparisonItem::make();
    // Members are initialised in the order they are declared, so the items exist before the pair,
    // and the pair before the triplet. The fixture holds both groups, which keeps the items' weak
    // links working throughout a test.
    std::shared_ptr<VLTextComparisonPair> pair = VLTextComparisonPair::makeWithItemA(itemA, itemB);
    std::shared_ptr<VLTextComparisonTriplet> triplet = VLTextComparisonTriplet::makeWithItemA(itemA, merged, itemB);
};

TEST_F(ThreeWayFixture, TheMergedItemBorrowsThePairOfItemA)
{
    EXPECT_EQ(merged->triplet(), triplet);
    // The merged item belongs to no pair itself and reaches this one through the triplet's A item.
    // As it is neither A nor B there, it has no single sibling and no key in the pair; its
    // siblings come from the triplet.
    EXPECT_EQ(merged->pair(), pair);
    EXPECT_EQ(merged->sibling(), nullptr);
    EXPECT_TRUE(merged->comparisonIndex().isNull());
    EXPECT_EQ(merged->siblings(), (VLTextComparisonItem::SiblingMap{{"A", itemA}, {"B", itemB}}));
    // An item in both groups gets its siblings from the whole triplet, so the merged item appears
    // beside B.
    EXPECT_EQ(itemA->siblings(), (VLTextComparisonItem::SiblingMap{{"Merged", merged}, {"B", itemB}}));
}

TEST_F(ThreeWayFixture, KeysAndEnumerationFollowTheTriplet)
{
    EXPECT_EQ(triplet->primitiveEnumerationItems(), (VLTextComparisonTriplet::ItemList{itemA, merged, itemB}));
    EXPECT_EQ(triplet->comparisonIndexOfItem(merged.get()), "Merged");
    EXPECT_EQ(triplet->comparisonIndexOfItem(itemB.get()), "B");
    EXPECT_EQ(triplet->itemForComparisonIndex("Merged"), merged);
    EXPECT_EQ(triplet->itemForComparisonIndex("Unified"), nullptr);
    EXPECT_TRUE(triplet->containsItem(merged.get()));

    const struct
    {
        const char *key;
        // Each list is the enumeration order A, Merged, B with the key itself taken out, and the
        // order is compared too. Keys the triplet doesn't know, the empty one included, give an
        // empty list.
        QStringList siblings;
    } rows[] = {
        {"A", {"Merged", "B"}}, {"B", {"A", "Merged"}}, {"Merged", {"A", "B"}}, {"Base", {}}, {"", {}},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.key);
        EXPECT_EQ(VLTextComparisonTriplet::siblingIndexesForComparisonIndex(row.key), row.siblings);
    }
}

TEST_F(ThreeWayFixture, MutatedFlagReachesAllThreeItems)
{
    triplet->setReturnsMutatedRanges(true);
    EXPECT_TRUE(triplet->returnsMutatedRanges());
    EXPECT_TRUE(merged->returnsMutatedRanges());
    EXPECT_TRUE(itemB->returnsMutatedRanges());
}

TEST(VLTextComparisonTriplet, ItemAOfATripletWithoutAPairDoesNotLoop)
{
    const auto itemA = VLTextComparisonItem::make();
    const auto merged = VLTextComparisonItem::make();
    const auto triplet = VLTextComparisonTriplet::makeWithItemA(itemA, merged, VLTextComparisonItem::make());
    // The merged item asks A for a pair. If A in turn asked the triplet when it has none, the two
    // questions would go round without end, so A's answer has to stop at null.
    EXPECT_EQ(itemA->pair(), nullptr);
    EXPECT_EQ(merged->pair(), nullptr);
}

TEST(VLTextComparisonTriplet, NeedsAllThreeItems)
{
    const auto item = VLTextComparisonItem::make();
    EXPECT_THROW(VLTextComparisonTriplet::makeWithItemA(item, nullptr, item), std::invalid_argument);
    EXPECT_THROW(VLTextComparisonTriplet::makeWithItemA(nullptr, item, item), std::invalid_argument);
}

TEST(VLTextComparisonTriplet, EqualityIsByItemsInPlace)
{
    const auto a = VLTextComparisonItem::make(), m = VLTextComparisonItem::make(), b = VLTextComparisonItem::make();
    const auto first = VLTextComparisonTriplet::makeWithItemA(a, m, b);
    const auto second = VLTextComparisonTriplet::makeWithItemA(a, m, b);
    // The first two items are exchanged and B stays, so the set of items is the same but two of
    // the places differ.
    const auto rotated = VLTextComparisonTriplet::makeWithItemA(m, a, b);
    EXPECT_TRUE(first->isEqual(second.get()));
    EXPECT_EQ(first->hash(), second->hash());
    EXPECT_FALSE(first->isEqual(rotated.get()));
}
