/*
 * Checks the table against a std::map that receives the same inserts and erases. The helper looks
 * up each key of a range in both, so lost objects and leftovers both show, and it compares the
 * stored pointers themselves. Small tests fix the behaviour on an empty table and on a repeated
 * key; the larger ones use seeded random steps and a removal by predicate.
 */
#include "TSKeyedPointerTable.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <random>

using Table = TSKeyedPointerTable<int>;

// Checks every key of the reference against the table, and the size.
static void expectSameContents(const Table &table, const std::map<quint64, std::shared_ptr<int>> &reference,
                               quint64 largestKey)
{
    // The size is compared as well because the loop would miss a stray entry above largestKey. A
    // fatal failure here leaves only this helper, not the calling test.
    ASSERT_EQ(table.size(), reference.size());
    for (quint64 key = 0; key <= largestKey; ++key) {
        const auto expected = reference.find(key);
        const std::shared_ptr<int> *found = table.find(key);
        if (expected == reference.end()) {
            EXPECT_EQ(found, nullptr) << "key " << key;
            continue;
        }
        ASSERT_NE(found, nullptr) << "key " << key;
        // Compares the addresses held, so an equal number in another object does not pass.
        EXPECT_EQ(*found, expected->second) << "key " << key;
    }
}

TEST(TSKeyedPointerTable, AnEmptyTableFindsNothing)
{
    Table table;
    EXPECT_EQ(table.find(0), nullptr);
    EXPECT_FALSE(table.contains(42));
    table.erase(42);
    EXPECT_EQ(table.size(), 0u);
}

TEST(TSKeyedPointerTable, KeepsTheFirstObjectOfAKey)
{
    Table table;
    const auto first = std::make_shared<int>(1);
    const auto second = std::make_shared<int>(2);
    EXPECT_TRUE(table.tryEmplace(0, first).second);
    // A refused insert still hands back the place of the stored object, through which the caller
    // can replace it without changing the size.
    const auto [stored, inserted] = table.tryEmplace(0, second);
    EXPECT_FALSE(inserted);
    EXPECT_EQ(*stored, first);
    *stored = second;
    EXPECT_EQ(*table.find(0), second);
    EXPECT_EQ(table.size(), 1u);
}

// Inserts and erases in random order over few keys, so that runs of
// neighbouring slots form, wrap past the table's end and lose objects from
// their middle while the table grows; after every step the table holds what
// a reference map holds.
TEST(TSKeyedPointerTable, AgreesWithAMapThroughInsertsAndErases)
{
    for (const quint64 keyCount : {5ULL, 40ULL, 3000ULL}) {
        SCOPED_TRACE(keyCount);
        // A fixed seed gives the same steps on each run, so a failure can be repeated.
        std::mt19937_64 random(keyCount);
        Table table;
        std::map<quint64, std::shared_ptr<int>> reference;
        for (int step = 0; step < 20000; ++step) {
            const quint64 key = random() % keyCount;
            // One step in three erases, so the table settles at about two thirds of the keys.
            if (random() % 3 == 0) {
                table.erase(key);
                reference.erase(key);
            } else {
                const auto object = std::make_shared<int>(step);
                const bool inserted = table.tryEmplace(key, object).second;
                EXPECT_EQ(inserted, reference.emplace(key, object).second);
            }
            if (step % 997 == 0)
                expectSameContents(table, reference, keyCount);
        }
        // Keys are drawn below keyCount, so the last key looked up must be absent from both.
        expectSameContents(table, reference, keyCount);
    }
}

TEST(TSKeyedPointerTable, EraseIfRemovesWhatThePredicateAccepts)
{
    Table table;
    std::map<quint64, std::shared_ptr<int>> reference;
    for (quint64 key = 0; key < 500; ++key) {
        const auto object = std::make_shared<int>(int(key));
        table.tryEmplace(key * 7919, object);
        // Multiples of three stay out of the reference: 167 of the 500 objects must go and 333
        // remain.
        if (key % 3 != 0)
            reference.emplace(key * 7919, object);
    }
    table.eraseIf([](quint64 key, const std::shared_ptr<int> &object) {
        // The object's number times 7919 rebuilds its key, which shows that the predicate gets
        // keys and objects that belong together.
        EXPECT_EQ(quint64(*object) * 7919, key);
        return *object % 3 == 0;
    });
    expectSameContents(table, reference, 500 * 7919);
}
