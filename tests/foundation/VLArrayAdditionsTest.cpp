/*
 * Checks the list helpers on small literal lists: building and joining, leaving out nil objects,
 * identity lookup, mapping, grouping, short descriptions and use as a stack. Nil takes several
 * forms here, namely a null QString, an empty shared_ptr and std::nullopt, and the helpers are
 * expected to treat each as absent. The mapping and grouping tests also record their callbacks'
 * arguments or calls, since the indexes passed and the number of calls are part of what is
 * checked.
 */
#include "VLArrayAdditions.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace {

// An element type that offers its text only through description(), for the description test below.
struct Named
{
    QString name;
    QString description() const { return "<" + name + ">"; }
};

} // namespace

TEST(VLArrayAdditions, BuildingArrays)
{
    const QList<int> a{1, 2}, b{3}, empty;
    // An empty list adds nothing, and the same list may be given twice.
    EXPECT_EQ(arrayWithObjectsFromArrays(a, b, empty, a), (QList<int>{1, 2, 3, 1, 2}));
    EXPECT_EQ(arrayByAddingObjects(a, 5, 6), (QList<int>{1, 2, 5, 6}));
    EXPECT_EQ(arrayByAddingObjects(a), a);
    QList<int> grown = b;
    // Unlike arrayByAddingObjects, which returns a new list, this one changes the list it is
    // given.
    addObjects(grown, 4, 5);
    EXPECT_EQ(grown, (QList<int>{3, 4, 5}));
}

TEST(VLArrayAdditions, NilSafeArrayKeepsPresentObjectsInOrder)
{
    EXPECT_EQ(vl_nilSafeArrayWithMaxCount(3, {QString("a"), QString(), QString("c")}), (QStringList{"a", "c"}));
    // The maximum cuts off the tail: with 2, "c" is dropped although it is present.
    EXPECT_EQ(vl_nilSafeArrayWithMaxCount(2, {QString("a"), QString("b"), QString("c")}), (QStringList{"a", "b"}));
    EXPECT_TRUE(vl_nilSafeArrayWithMaxCount(0, {QString("a")}).isEmpty());
    auto present = std::make_shared<int>(1);
    EXPECT_EQ(vl_nilSafeArrayWithMaxCount(2, {std::shared_ptr<int>(), present}),
              (QList<std::shared_ptr<int>>{present}));
}

TEST(VLArrayAdditions, IdentityIsTheAddressNotTheValue)
{
    auto one = std::make_shared<int>(1);
    // Same value at another address, so a lookup that compared the pointed-to integers would
    // wrongly find it.
    auto equalTwin = std::make_shared<int>(1);
    const QList<std::shared_ptr<int>> array{one};
    EXPECT_TRUE(containsObjectIdenticalTo(array, one));
    EXPECT_FALSE(containsObjectIdenticalTo(array, equalTwin));
}

TEST(VLArrayAdditions, MappingARangeCountsIndexesFromItsStart)
{
    const QList<QString> letters{"a", "b", "c", "d", "e", "f"};
    QList<qsizetype> mapIndexes, conditionIndexes;
    const auto mapped = vl_mapObjectsInRange(
        letters, {2, 3},
        [&](const QString &letter, qsizetype index, bool &) {
            mapIndexes.append(index);
            return letter.toUpper();
        },
        [&](qsizetype index) {
            conditionIndexes.append(index);
            return true;
        });
    EXPECT_EQ(mapped, (QStringList{"C", "D", "E"}));
    EXPECT_EQ(mapIndexes, (QList<qsizetype>{0, 1, 2}));
    EXPECT_EQ(conditionIndexes, (QList<qsizetype>{0, 1, 2}));
}

TEST(VLArrayAdditions, MappingDropsNilResultsSkipsByConditionAndStops)
{
    const QList<int> numbers{1, 2, 3, 4, 5, 6};
    // The results stay wrapped in std::optional: 1, 3 and 5 give 10, 30 and 50, and the even
    // numbers vanish.
    const auto odd = vl_mapObjectsUsingBlock(
        numbers, [](int n, qsizetype, bool &) { return n % 2 ? std::optional<int>(n * 10) : std::nullopt; });
    EXPECT_EQ(odd.size(), 3);
    EXPECT_EQ(*odd.last(), 50);
    // Zero is a value and not nil, so the first result, 1 - 1, has to stay.
    const auto zerosKept = vl_mapObjectsUsingBlock(numbers, [](int n, qsizetype, bool &) { return n - 1; });
    EXPECT_EQ(zerosKept.first(), 0);
    // The condition skips index 1, the number 2. The element that sets stop is still added, so 4
    // ends the result and 5 and 6 are never mapped.
    const auto stopped = vl_mapObjectsUsingBlock(
        numbers,
        [](int n, qsizetype, bool &stop) {
            stop = n == 4;
            return n;
        },
        [](qsizetype index) { return index != 1; });
    EXPECT_EQ(stopped, (QList<int>{1, 3, 4}));
}

TEST(VLArrayAdditions, GroupingCallsTheMapOncePerRun)
{
    int calls = 0;
    auto keepRuns = [&](const QList<int> &group) {
        ++calls;
        return QList<int>{int(group.size())};
    };
    // Compares neighbours only: a new group starts where parity changes. 1 3 | 2 4 6 | 5 gives the
    // sizes 2, 3 and 1.
    auto sameParity = [](int previous, int current) { return previous % 2 == current % 2; };
    EXPECT_TRUE(vl_mapGroupsByBlock(QList<int>{}, sameParity, keepRuns).isEmpty());
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(vl_mapGroupsByBlock(QList<int>{7}, sameParity, keepRuns), (QList<int>{1}));
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(vl_mapGroupsByBlock(QList<int>{1, 3, 2, 4, 6, 5}, sameParity, keepRuns), (QList<int>{2, 3, 1}));
}

TEST(VLArrayAdditions, ShortDescriptions)
{
    EXPECT_EQ(shortDescription(QStringList{"a", "b"}), "[a, b]");
    EXPECT_EQ(shortDescription(QList<int>{1, 2, 3}), "[1, 2, 3]");
    EXPECT_EQ(shortDescription(QList<Named>{{"x"}, {"y"}}), "[<x>, <y>]");
    // A null pointer keeps its place in the text as "(null)" instead of being left out or
    // dereferenced.
    EXPECT_EQ(shortDescription(QList<std::shared_ptr<Named>>{std::make_shared<Named>(Named{"p"}), nullptr}),
              "[<p>, (null)]");
    EXPECT_EQ(shortDescription(QList<int>{}), "[]");
    EXPECT_EQ(shortDescriptionWithMapping(QList<int>{1, 2}, [](int n) { return QString::number(n * n); }), "[1, 4]");
}

TEST(VLArrayAdditions, StackPushesPresentObjectsAndPopsTheLast)
{
    QList<std::shared_ptr<int>> stack;
    // Popping an empty list gives null and leaves the list alone. As push ignores null, a null
    // from pop can only mean that a stack filled through push is empty.
    EXPECT_EQ(pop(stack), nullptr);
    EXPECT_TRUE(stack.isEmpty());
    push(stack, std::shared_ptr<int>());
    EXPECT_TRUE(stack.isEmpty());
    auto first = std::make_shared<int>(1), second = std::make_shared<int>(2);
    push(stack, first);
    push(stack, second);
    EXPECT_EQ(pop(stack), second);
    EXPECT_EQ(pop(stack), first);
    EXPECT_TRUE(stack.isEmpty());
}
