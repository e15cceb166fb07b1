#include "TSTextEditController.h"

#include "VLComparisonIndex.h"

#include <gtest/gtest.h>

namespace {

// Equal "ab" | change "c"/"xy" | equal "d".
struct Fixture
{
    VLTextEditPair::Pointer equal = VLTextEditPair::makeWithStringA("ab", "ab", {0, 2}, {0, 2}, VLTextEditTypeEqual);
    VLTextEditPair::Pointer change = VLTextEditPair::makeWithStringA("c", "xy", {2, 1}, {2, 2}, VLTextEditTypeChange);
    VLTextEditPair::Pointer tail = VLTextEditPair::makeWithStringA("d", "d", {3, 1}, {4, 1}, VLTextEditTypeEqual);
    TSTextEditController controller;

    Fixture() { controller.setEditPairs({equal, change, tail}); }
};

using Edits = TSTextEditController::EditList;

TEST(TSTextEditControllerTest, everyIndexButAGivesSideB)
{
    Fixture f;
    for (const QString &index : {VLComparisonIndexBKey, VLComparisonIndexBaseKey, VLComparisonIndexMergedKey,
                                 VLComparisonIndexUnifiedKey, QString()}) {
        SCOPED_TRACE(index.toStdString());
        EXPECT_EQ(f.controller.itemsWithComparisonIndex(index), f.controller.itemsB());
    }
    EXPECT_EQ(f.controller.itemsWithComparisonIndex(VLComparisonIndexAKey), f.controller.itemsA());
    EXPECT_EQ(f.controller.editsB(), (Edits{f.equal->editB(), f.change->editB(), f.tail->editB()}));
}

TEST(TSTextEditControllerTest, queriesBySideAndThroughThePairs)
{
    Fixture f;
    EXPECT_EQ(f.controller.itemsExcludingType(VLTextEditTypeEqual, {0, 10}, "A", &VLTextEdit::characterRange),
              Edits{f.change->editA()});
    // Side B's change is [2,4): a query at [3,4) meets it; A's [2,3) does not.
    EXPECT_EQ(f.controller.itemsExcludingType(VLTextEditTypeEqual, {3, 1}, &VLTextEdit::characterRange),
              Edits{f.change->editB()});
    EXPECT_EQ(f.controller.itemsWithTypes({VLTextEditTypeEqual}, {1, 3}, "B"),
              (Edits{f.equal->editB()}));
    EXPECT_EQ(f.controller.itemsWithTypes({VLTextEditTypeEqual, VLTextEditTypeChange}, {1, 2}, &VLTextEdit::characterRange),
              (Edits{f.equal->editA(), f.equal->editB(), f.change->editA(), f.change->editB()}));
    EXPECT_TRUE(f.controller.itemsWithTypes({VLTextEditTypeMove}, {0, 10}, "A").isEmpty());
}

} // namespace
