/*
 * Checks three dictionary helpers against small literal inputs: enumeration in key order with a
 * stop flag, merging one map over another, and a description on one line.
 */
#include "VLDictionaryAdditions.h"

#include <QHash>

#include <gtest/gtest.h>

TEST(VLDictionaryAdditions, EnumerationFollowsSortedKeysUntilStopped)
{
    // QHash promises no iteration order, so the expected a, b, c sequence has to come from sorting
    // inside the helper.
    const QHash<QString, int> dictionary{{"c", 3}, {"a", 1}, {"b", 2}, {"d", 4}};
    QStringList seen;
    VL_orderedEnumerateKeysAndObjectsUsingBlock(dictionary, [&](const QString &key, int value, bool &stop) {
        seen.append(key + QString::number(value));
        // The flag is set after the append, so the stopping entry c3 is still recorded while d4 is
        // not.
        stop = key == "c";
    });
    EXPECT_EQ(seen, (QStringList{"a1", "b2", "c3"}));
}

TEST(VLDictionaryAdditions, AddingEntriesOverwritesAndExtends)
{
    const QVariantMap base{{"a", 1}, {"b", 2}};
    const QVariantMap merged = VL_dictionaryByAddingEntriesFromDictionary(base, QVariantMap{{"b", 20}, {"c", 30}});
    EXPECT_EQ(merged, (QVariantMap{{"a", 1}, {"b", 20}, {"c", 30}}));
    // The merge returns a new map: the base keeps b at 2 although the result holds 20.
    EXPECT_EQ(base.value("b"), 2);
}

TEST(VLDictionaryAdditions, CompactDescriptionListsKeysInOrderOnOneLine)
{
    EXPECT_EQ(VL_compactDescription({{"b", "two"}, {"a", 1}}), "{a: 1, b: two}");
    EXPECT_EQ(VL_compactDescription({}), "{}");
    // Nested containers are described recursively; inside them true prints as 1 and an invalid
    // QVariant as (null).
    EXPECT_EQ(VL_compactDescription({{"list", QVariantList{1, 0.5, true}}, {"map", QVariantMap{{"k", QVariant()}}}}),
              "{list: [1, 0.5, 1], map: {k: (null)}}");
}
