/*
 * Exercises an array controller that filters and sorts shared objects and tracks a selection over
 * the result. The fixture loads four strings wrapped as opaque objects. Content passes through the
 * filter predicate and the sort descriptors to become the arranged objects, and selection indexes
 * are rows of that arranged list, not of the content. Tests observe the outcome through the
 * arranged values, the selected objects and a generation counter that rises when the selection
 * changes.
 */
#include "TSDiffableArrayController.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

using DiffableController = TSDiffableArrayController;
using Object = DiffableController::Object;

// Each call makes a new object, so two calls with the same text give equal values but different
// identities.
Object text(const char *value)
{
    return std::make_shared<QString>(QString::fromLatin1(value));
}

// The cast is unchecked, so it holds only for objects made by text().
QString valueOf(const Object &object)
{
    return *std::static_pointer_cast<QString>(object);
}

QStringList values(const DiffableController::ObjectList &objects)
{
    QStringList list;
    for (const Object &object : objects)
        list.append(valueOf(object));
    return list;
}

// Returns a new predicate object on each call, even for the same letter; the letter is captured by
// value, so the predicate outlives this call.
DiffableController::PredicatePointer startingWith(QChar letter)
{
    return std::make_shared<const DiffableController::Predicate>(
        [letter](const Object &object) { return valueOf(object).startsWith(letter); });
}

class TSDiffableArrayControllerTest : public testing::Test
{
protected:
    // Rows follow this order: apple 0, banana 1, cherry 2, avocado 3. The two words with 'a' are
    // therefore not neighbours.
    void SetUp() override
    {
        a = text("apple"), b = text("banana"), c = text("cherry"), d = text("avocado");
        controller.setContent({a, b, c, d});
    }
    Object a, b, c, d;
    DiffableController controller;
};

TEST_F(TSDiffableArrayControllerTest, FiltersAndSorts)
{
    controller.setFilterPredicate(startingWith('a'));
    EXPECT_EQ(values(controller.arrangedObjects()), QStringList({"apple", "avocado"}));
    // The false asks for descending order: "avocado" comes before "apple" because 'v' is greater
    // than 'p'. The filter set above stays in force.
    controller.setSortDescriptors({{"value", false, valueOf}});
    EXPECT_EQ(values(controller.arrangedObjects()), QStringList({"avocado", "apple"}));
}

// Sorting by several keys: an absent value before every present one, a
// later key deciding between equal earlier ones, equal objects in the order
// they came.
TEST_F(TSDiffableArrayControllerTest, SortsByEachKeyInTurnAndKeepsTheOrderOfEqualObjects)
{
    // The null string stands for an absent value; "fig" and "kiwi" get one, the other words their
    // first letter.
    const auto initial = [](const Object &object) {
        const QString value = valueOf(object);
        return value == "fig" || value == "kiwi" ? QString() : value.left(1);
    };
    // The lengths here have one digit each, so ordering them as text or as numbers gives the same
    // result.
    const auto length = [](const Object &object) { return QString::number(valueOf(object).size()); };
    controller.setContent({text("pear"), text("apple"), text("fig"), text("plum"), text("kiwi"), text("apricot")});
    // Absent initials lead, longer first: kiwi (4), fig (3). Then 'a' with apricot (7), apple (5),
    // then 'p' with pear and plum, both 4 long and so in content order.
    controller.setSortDescriptors({{"initial", true, initial}, {"length", false, length}});
    EXPECT_EQ(values(controller.arrangedObjects()), QStringList({"kiwi", "fig", "apricot", "apple", "pear", "plum"}));
    // Reversing both directions moves the absent initials to the end, but pear still precedes
    // plum: a tie is not reversed by a descending key.
    controller.setSortDescriptors({{"initial", false, initial}, {"length", true, length}});
    EXPECT_EQ(values(controller.arrangedObjects()), QStringList({"pear", "plum", "apple", "apricot", "fig", "kiwi"}));
}

TEST_F(TSDiffableArrayControllerTest, TellsWhetherTheFilterKeepsMoreThanACount)
{
    struct Row
    {
        char initial; // 0: no filter
        qsizetype count;
        bool keepsMore;
    };
    // apple, banana, cherry, avocado
    for (const Row &row : {Row{0, 3, true}, Row{0, 4, false}, Row{'a', 0, true}, Row{'a', 1, true}, Row{'a', 2, false},
                           Row{'c', 0, true}, Row{'c', 1, false}, Row{'z', 0, false}}) {
        SCOPED_TRACE(testing::Message() << (row.initial ? row.initial : '-') << " more than " << row.count);
        // A null predicate means no filter, so the four objects count: more than 3 holds, more
        // than 4 does not. With 'a' two are kept, so 1 is exceeded and 2 is not.
        controller.setFilterPredicate(row.initial ? startingWith(QLatin1Char(row.initial)) : nullptr);
        EXPECT_EQ(controller.filterKeepsMoreThan(row.count), row.keepsMore);
    }
    controller.setFilterPredicate(nullptr);
    controller.setContent({});
    EXPECT_FALSE(controller.filterKeepsMoreThan(0));
}

TEST_F(TSDiffableArrayControllerTest, OnlyANewPredicateObjectRearranges)
{
    const auto predicate = startingWith('a');
    controller.setFilterPredicate(predicate);
    // The spy is attached after the first predicate is set, so that rearrangement is not counted.
    QSignalSpy arranged(&controller, &DiffableController::arrangedObjectsChanged);
    controller.setFilterPredicate(predicate);
    EXPECT_EQ(arranged.size(), 0);
    // This predicate accepts the same objects as the first but is another object, and that alone
    // causes a rearrangement.
    controller.setFilterPredicate(startingWith('a'));
    EXPECT_EQ(arranged.size(), 1);
}

TEST_F(TSDiffableArrayControllerTest, SelectionByIndexes)
{
    // No value and an empty list differ: std::nullopt selects the first row, while the empty list
    // further down selects nothing.
    controller.setSelectionIndexes(std::nullopt);
    EXPECT_EQ(controller.selectionIndexes(), DiffableController::IndexList({0}));
    controller.setSelectionIndexes(DiffableController::IndexList({1, 9}));
    EXPECT_EQ(controller.selectionIndexes(), DiffableController::IndexList({1, 9})) << "kept beyond the end";
    EXPECT_EQ(values(controller.selectedObjects()), QStringList({"banana"})) << "but not reported";
    controller.setSelectionIndexes(DiffableController::IndexList());
    EXPECT_TRUE(controller.selectionIndexes().isEmpty());
    EXPECT_EQ(controller.selectionIndex(), -1);
    EXPECT_EQ(controller.selectionGeneration(), 3u);
}

TEST_F(TSDiffableArrayControllerTest, SelectingAnObjectThatIsNotArrangedChangesNothing)
{
    controller.setSelectionIndex(2);
    // One object that is not arranged refuses the whole call: a sits at row 0 but is not selected
    // either.
    EXPECT_FALSE(controller.setSelectedObjects({a, text("apple")})) << "objects are compared by identity";
    EXPECT_EQ(controller.selectionIndexes(), DiffableController::IndexList({2}));
    // The objects are given as d, a, yet the indexes come back in ascending order.
    EXPECT_TRUE(controller.setSelectedObjects({d, a}));
    EXPECT_EQ(controller.selectionIndexes(), DiffableController::IndexList({0, 3}));
}

TEST_F(TSDiffableArrayControllerTest, NewContentKeepsTheSelectedObjectsWherePossible)
{
    controller.setSelectionIndex(2);
    const quint64 generation = controller.selectionGeneration();
    // The selected cherry moves from row 2 to row 0 and the selection follows it. The changed row
    // raises the generation although the object is the same.
    controller.setContent({c, a});
    EXPECT_EQ(controller.selectionIndexes(), DiffableController::IndexList({0}));
    EXPECT_EQ(controller.selectionGeneration(), generation + 1);
}

TEST_F(TSDiffableArrayControllerTest, OtherObjectsAtTheSameRowsCountAsASelectionChange)
{
    controller.setPreservesSelection(false);
    controller.setSelectionIndex(1);
    const quint64 generation = controller.selectionGeneration();
    // With preservation off the selection stays at row 1, where cherry now replaces banana.
    controller.setContent({a, c, b});
    EXPECT_EQ(controller.selectionIndexes(), DiffableController::IndexList({1}));
    EXPECT_EQ(controller.selectionGeneration(), generation + 1);
    controller.setContent({a, d, c});
    EXPECT_EQ(controller.selectionGeneration(), generation + 2);
    // Row 1 still holds avocado, so the generation stays put although row 0 and the length
    // changed.
    controller.setContent({b, d});
    EXPECT_EQ(controller.selectionGeneration(), generation + 2) << "the same object at the row";
}

TEST_F(TSDiffableArrayControllerTest, OneVanishedObjectOfSeveralLeavesTheOldRows)
{
    controller.setSelectionIndexes(DiffableController::IndexList({0, 1}));
    const quint64 generation = controller.selectionGeneration();
    // Banana is gone, so the selection does not shrink to apple at its new row 1; rows 0 and 1
    // stay selected and now mean cherry and apple.
    controller.setContent({c, a, d});
    EXPECT_EQ(controller.selectionIndexes(), DiffableController::IndexList({0, 1}));
    EXPECT_EQ(values(controller.selectedObjects()), QStringList({"cherry", "apple"}));
    EXPECT_EQ(controller.selectionGeneration(), generation + 1);
}

TEST_F(TSDiffableArrayControllerTest, AddingClearsTheFilterAndWaitsForARearrangement)
{
    controller.setFilterPredicate(startingWith('a'));
    controller.addObject(text("blueberry"));
    EXPECT_FALSE(controller.filterPredicate());
    // Four, not two: dropping the filter shows the original objects again, while blueberry is
    // still waiting.
    EXPECT_EQ(controller.arrangedObjects().size(), 4);
    controller.rearrangeObjects();
    EXPECT_EQ(controller.arrangedObjects().size(), 5);

    controller.setClearsFilterPredicateOnInsertion(false);
    controller.setAutomaticallyRearrangesObjects(true);
    controller.setFilterPredicate(startingWith('b'));
    controller.addObject(text("bilberry"));
    // The filter now survives the insertion and bilberry is arranged at once, behind the others as
    // in the content.
    EXPECT_EQ(values(controller.arrangedObjects()), QStringList({"banana", "blueberry", "bilberry"}));
}

} // namespace
