/*
 * Checks how a TSTextEditController answers for a list of edit pairs: which list an index selects,
 * and which edits a range and a set of types select. Two tests share a fixture of three pairs,
 * small enough to follow by hand. The third builds ten pairs and compares queries limited to one
 * side with a plain scan of that side's edits, made with TSRangeMeets. Ranges are a location and a
 * length, so {3, 1} is [3,4).
 */
#include "TSTextEditController.h"

#include "TSTextRangeTests.h"
#include "VLComparisonIndex.h"

#include <gtest/gtest.h>

namespace {

// Equal "ab" | change "c"/"xy" | equal "d".
struct Fixture
{
    VLTextEditPair::Pointer equal = VLTextEditPair::makeWithStringA("ab", "ab", {0, 2}, {0, 2}, VLTextEditTypeEqual);
    // The change is one character longer on B, so the tail starts at 3 on A but at 4 on B. This is
    // what lets a range query tell the two sides apart.
    VLTextEditPair::Pointer change = VLTextEditPair::makeWithStringA("c", "xy", {2, 1}, {2, 2}, VLTextEditTypeChange);
    VLTextEditPair::Pointer tail = VLTextEditPair::makeWithStringA("d", "d", {3, 1}, {4, 1}, VLTextEditTypeEqual);
    TSTextEditController controller;

    Fixture() { controller.setEditPairs({equal, change, tail}); }
};

using Edits = TSTextEditController::EditList;

TEST(TSTextEditControllerTest, everyIndexButAGivesSideB)
{
    Fixture f;
    // The null QString at the end means no index at all, and it too must give B rather than an
    // empty list.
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
    // The range [1,4) also meets B's change at [2,4), but only equal edits are asked for. The tail
    // starts at 4, just past the range.
    EXPECT_EQ(f.controller.itemsWithTypes({VLTextEditTypeEqual}, {1, 3}, "B"), (Edits{f.equal->editB()}));
    // With no side named, both edits of a pair are tested, A before B. The range [1,3) meets the
    // first two pairs on both sides, while the tail starts at 3 on A and at 4 on B and stays out.
    EXPECT_EQ(
        f.controller.itemsWithTypes({VLTextEditTypeEqual, VLTextEditTypeChange}, {1, 2}, &VLTextEdit::characterRange),
        (Edits{f.equal->editA(), f.equal->editB(), f.change->editA(), f.change->editB()}));
    EXPECT_TRUE(f.controller.itemsWithTypes({VLTextEditTypeMove}, {0, 10}, "A").isEmpty());
}

// Alternating equal and unequal regions, with insertions and deletions
// empty on one side, edits at the very start and end: a side's query finds
// exactly what a scan of every edit of that side finds, for every range
// (empty ones, at and across edit boundaries, past the end).
TEST(TSTextEditControllerTest, aSideQueryFindsWhatAScanOfTheSideFinds)
{
    static const VLTextEditType kinds[]
        = {VLTextEditTypeInsert, VLTextEditTypeEqual,  VLTextEditTypeDelete, VLTextEditTypeEqual, VLTextEditTypeChange,
           VLTextEditTypeEqual,  VLTextEditTypeInsert, VLTextEditTypeChange, VLTextEditTypeEqual, VLTextEditTypeDelete};
    TSTextEditController::EditPairList pairs;
    VLInteger a = 0;
    VLInteger b = 0;
    int sizeStep = 0;
    for (const VLTextEditType kind : kinds) {
        // The sizes cycle through 1, 2, 3 whatever the kind. With the extra character a change
        // gets on B, both sides end at 17, although their boundaries differ in between.
        const VLInteger size = 1 + VLInteger(sizeStep++ % 3);
        const VLInteger lengthA = kind == VLTextEditTypeInsert ? 0 : size;
        const VLInteger lengthB = kind == VLTextEditTypeDelete ? 0 : kind == VLTextEditTypeChange ? size + 1 : size;
        pairs << VLTextEditPair::makeWithStringA(QString(qsizetype(lengthA), u'a'), QString(qsizetype(lengthB), u'b'),
                                                 {a, lengthA}, {b, lengthB}, kind);
        a += lengthA;
        b += lengthB;
    }
    TSTextEditController controller;
    controller.setEditPairs(pairs);
    // The reference answer: each edit is tested in list order, so a query must match it in order
    // as well as in content.
    const auto scan = [&](const Edits &edits, const QSet<VLTextEditType> &types, VLRange range) {
        Edits found;
        for (const VLTextEdit::Pointer &edit : edits) {
            if (types.contains(edit->type()) && TSRangeMeets(edit->characterRange(), range))
                found << edit;
        }
        return found;
    };
    QSet<VLTextEditType> unequal = controller.allTypes();
    unequal.remove(VLTextEditTypeEqual);
    for (const QSet<VLTextEditType> &types : {controller.allTypes(), unequal}) {
        // Both sides end at 17, so the locations 18 and 19 lie past the last edit of either.
        for (VLInteger location = 0; location <= b + 2; ++location) {
            for (VLInteger length = 0; length <= 5; ++length) {
                const VLRange range{location, length};
                SCOPED_TRACE(testing::Message() << location << "+" << length << " of " << types.size() << " types");
                EXPECT_EQ(controller.itemsWithTypes(types, range, VLComparisonIndexAKey),
                          scan(controller.editsA(), types, range));
                EXPECT_EQ(controller.itemsWithTypes(types, range, VLComparisonIndexBKey),
                          scan(controller.editsB(), types, range));
            }
        }
        EXPECT_TRUE(controller.itemsWithTypes(types, VLNotFoundRange, VLComparisonIndexAKey).isEmpty());
    }
}

} // namespace
