/*
 * Exercises the records that describe one region of a text comparison: the edit, which holds a
 * type, a text and ranges for one side, and the pair that joins an edit on side A with its sibling
 * on side B. Edits are made by a checked factory, further fields are recorded through setters, and
 * a flag on the edit makes some getters report locations one higher without touching what is
 * stored. The pair tests cover which edits may be joined, how a difference becomes a pair, and how
 * the flag set on a pair reaches its edits.
 */
#include "VLTextEdit.h"
#include "VLTextDiff.h"
#include "VLTextEditPair.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <stdexcept>
#include <thread>
#include <vector>

TEST(VLTextEdit, TypeNamesArePaddedToSevenCharacters)
{
    const char *const names[] = {"Equal  ", "Insert ", "Delete ", "Change ", "Move   ", "Replace", "Copy   "};
    // The type is a plain integer here, so the loop variable doubles as the index into the table:
    // position 0 must be the name of type 0, and so on to 6.
    for (VLTextEditType type = 0; type < 7; ++type) {
        SCOPED_TRACE(type);
        EXPECT_EQ(VLStringFromTextEditType(type), QLatin1String(names[type]));
    }
    // 7 is the first value after the table and gives a null string, not an empty or padded one.
    EXPECT_TRUE(VLStringFromTextEditType(7).isNull());
    // A difference type cast to an edit type keeps its meaning for deletions, which relies on both
    // enumerations using the same number.
    EXPECT_EQ(VLStringFromTextEditType(VLTextEditType(VLTextDiffTypeDelete)), "Delete ");
}

TEST(VLTextEdit, MutatedRangesShiftByOneUpToTheCap)
{
    // Each row gives a stored range and what the getters report once the flag is on. The location
    // grows by one only while it is below VLNotFound - 1, so VLNotFound - 2 becomes VLNotFound -
    // 1, but VLNotFound - 1 stays. Without that cap a real location would turn into the not-found
    // value. The length is the same in both columns.
    const struct
    {
        const char *name;
        VLRange stored;
        VLRange reported;
    } rows[] = {
        {"plain", {5, 3}, {6, 3}},
        {"at zero", {0, 0}, {1, 0}},
        {"just below the cap", {VLNotFound - 3, 1}, {VLNotFound - 2, 1}},
        {"at the cap", {VLNotFound - 2, 1}, {VLNotFound - 1, 1}},
        {"one below not found", {VLNotFound - 1, 4}, {VLNotFound - 1, 4}},
        {"not found keeps its length", {VLNotFound, 7}, {VLNotFound, 7}},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        const auto edit = VLTextEdit::editWithString("abc", {0, 3}, VLTextEditTypeEqual);
        // The four setters get the same range so that one row checks the four shifted getters
        // against the same expectation.
        edit->setLineRange(row.stored);
        edit->setUnifiedCharacterRange(row.stored);
        edit->setUnifiedLineRange(row.stored);
        edit->setUnifiedContextRange(row.stored);
        EXPECT_EQ(edit->lineRange(), row.stored);
        // Switched on after the values are stored: the shift is worked out when a getter is
        // called, not when a setter is.
        edit->setReturnsMutatedRanges(true);
        EXPECT_EQ(edit->lineRange(), row.reported);
        EXPECT_EQ(edit->unifiedCharacterRange(), row.reported);
        EXPECT_EQ(edit->unifiedLineRange(), row.reported);
        EXPECT_EQ(edit->unifiedContextRange(), row.reported);
    }
}

TEST(VLTextEdit, MutatedFlagLeavesStoredValuesAndUnshiftedFieldsAlone)
{
    const auto edit = VLTextEdit::editWithString("abc", {5, 3}, VLTextEditTypeEqual);
    edit->setLeadingContextRange({1, 4});
    edit->setTrailingContextRange({8, 2});
    edit->setContextLineRange({2, 2});
    edit->setWordRangesUnion({5, 3});
    edit->setReturnsMutatedRanges(true);
    EXPECT_EQ(edit->characterRange(), (VLRange{6, 3}));
    // No line range was set, so it is still not found; the flag must not turn that into a
    // location.
    EXPECT_EQ(edit->lineRange(), VLNotFoundRange);
    // The two context sides, the context lines and the word union are reported as stored even with
    // the flag on.
    EXPECT_EQ(edit->leadingContextRange(), (VLRange{1, 4}));
    EXPECT_EQ(edit->contextLineRange(), (VLRange{2, 2}));
    EXPECT_EQ(edit->wordRangesUnion(), (VLRange{5, 3}));
    // The combined range does shift, although its parts do not: {1, 4} and {8, 2} together cover 1
    // up to 10, which is {1, 9}, reported as {2, 9}.
    EXPECT_EQ(edit->contextRange(), (VLRange{2, 9}));

    edit->setCharacterRange({6, 3}); // setters store what they are given
    // With the flag off the getter gives the stored value. It is still 6, so the setter did not
    // subtract one from a value given while the flag was on.
    edit->setReturnsMutatedRanges(false);
    EXPECT_EQ(edit->characterRange(), (VLRange{6, 3}));
}

TEST(VLTextEdit, ContextRangeNeedsBothSides)
{
    const auto edit = VLTextEdit::editWithString("x", {10, 1}, VLTextEditTypeInsert);
    EXPECT_EQ(edit->contextRange(), VLNotFoundRange);
    edit->setLeadingContextRange({4, 6});
    EXPECT_EQ(edit->contextRange(), VLNotFoundRange);
    edit->setTrailingContextRange({11, 3});
    // The union runs from the start of the leading side to the end of the trailing one: 4 up to 11
    // + 3 = 14, so length 10. The edit's own character at 10 lies in the gap between the sides and
    // is included.
    EXPECT_EQ(edit->contextRange(), (VLRange{4, 10}));
    edit->setTrailingContextRange({0, 2}); // order does not matter
    // Here the trailing range lies before the leading one. The lowest start is 0 and the highest
    // end is 4 + 6 = 10, and the uncovered characters 2 and 3 count as well.
    EXPECT_EQ(edit->contextRange(), (VLRange{0, 10}));
}

TEST(VLTextEdit, EqualityIgnoresEverythingButTypeRangeAndText)
{
    const auto edit = VLTextEdit::editWithString("abc", {5, 3}, VLTextEditTypeDelete);
    const auto twin = VLTextEdit::editWithString("abc", {5, 3}, VLTextEditTypeDelete);
    // These two fields are changed on one edit only; neither may affect equality or the hash.
    twin->setUnifiedCharacterRange({40, 3});
    twin->setReturnsMutatedRanges(true);
    EXPECT_TRUE(edit->isEqual(twin.get()));
    // Equal edits must have equal hashes, or hashed containers would treat them as different.
    EXPECT_EQ(edit->hash(), twin->hash());

    EXPECT_FALSE(edit->isEqual(nullptr));
    // A comparison item that is not a text edit is unequal, not an error.
    EXPECT_FALSE(edit->isEqual(VLTextComparisonItem::make().get()));
    // From here each edit differs from the first in just one of the compared values: type, then
    // location, then text.
    EXPECT_FALSE(edit->isEqual(VLTextEdit::editWithString("abc", {5, 3}, VLTextEditTypeEqual).get()));
    EXPECT_FALSE(edit->isEqual(VLTextEdit::editWithString("abc", {6, 3}, VLTextEditTypeDelete).get()));
    EXPECT_FALSE(edit->isEqual(VLTextEdit::editWithString("abd", {5, 3}, VLTextEditTypeDelete).get()));
}

TEST(VLTextEdit, RefusesInvalidArguments)
{
    // A null string is refused while the empty string further down is accepted, so callers must
    // pass "" for a side without text.
    EXPECT_THROW(VLTextEdit::editWithString(QString(), {0, 0}, VLTextEditTypeEqual), std::invalid_argument);
    // 7 is one past the last valid type.
    EXPECT_THROW(VLTextEdit::editWithString("a", {0, 1}, 7), std::invalid_argument);
    EXPECT_THROW(VLTextEdit::editWithString("a", VLNotFoundRange, VLTextEditTypeEqual), std::invalid_argument);
    EXPECT_NO_THROW(VLTextEdit::editWithString("", {0, 0}, VLTextEditTypeCopy));
}

TEST(VLTextEdit, CopyKeepsRecordedFieldsAndLeavesThePair)
{
    const auto edit = VLTextEdit::editWithString("abc", {5, 3}, VLTextEditTypeEqual);
    const auto other = VLTextEdit::editWithString("abc", {0, 3}, VLTextEditTypeEqual);
    // Making the pair also sets the back reference in both edits, which the last two checks of
    // this test rely on.
    const auto pair = VLTextEditPair::editPairWithEditA(edit, other);
    const auto leading = VLTextEdit::editWithString("x", {4, 1}, VLTextEditTypeEqual);
    edit->setLeadingEquality(leading);
    edit->setWordRanges({{5, 1}, {7, 1}});
    edit->setUnifiedLineRange({20, 4});
    edit->setReturnsMutatedRanges(true);

    const auto copy = edit->copy();
    // Compares the pointers, so the copy has to be a separate object even though its content is
    // equal.
    EXPECT_NE(copy, edit);
    EXPECT_TRUE(copy->isEqualToTextEdit(*edit));
    // The neighbouring edit is shared with the copy, not copied in turn.
    EXPECT_EQ(copy->leadingEquality(), leading);
    EXPECT_EQ(copy->wordRanges(), (QList<VLRange>{{5, 1}, {7, 1}}));
    EXPECT_TRUE(copy->returnsMutatedRanges());
    // The copy takes the stored 20 together with the flag, so it reports 21. Had it taken the
    // reported 21 and shifted again, this would be 22.
    EXPECT_EQ(copy->unifiedLineRange(), (VLRange{21, 4}));
    // A pair refers to its own two edits, so the copy starts without one while the original keeps
    // its pair.
    EXPECT_EQ(copy->pair(), nullptr);
    EXPECT_EQ(edit->pair(), pair);
}

TEST(VLTextEdit, FieldsRecordedFromSeveralThreadsAtOnceAreAllKept)
{
    // Each thread writes one field of an edit that has recorded none yet, all
    // released together: every first write races to make the fields' block.
    const VLRange ranges[] = {{1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}};
    // The race exists only for the first write to an edit, so each round needs a new edit, and
    // many rounds give the threads more chances to meet.
    for (int round = 0; round < 200; ++round) {
        SCOPED_TRACE(round);
        const auto edit = VLTextEdit::editWithString("abc", {0, 3}, VLTextEditTypeEqual);
        const auto leading = VLTextEdit::editWithString("x", {0, 1}, VLTextEditTypeEqual);
        std::atomic<bool> go = false;
        std::vector<std::thread> writers;
        // The write is copied into the thread, but it refers to the edit, the ranges and the
        // neighbour of this round, so the threads must be joined before the round ends.
        const auto start = [&](auto write) {
            writers.emplace_back([&go, write] {
                while (!go.load())
                    std::this_thread::yield();
                write();
            });
        };
        start([&] { edit->setLeadingContextRange(ranges[0]); });
        start([&] { edit->setTrailingContextRange(ranges[1]); });
        start([&] { edit->setContextLineRange(ranges[2]); });
        start([&] { edit->setWordRanges({ranges[3]}); });
        start([&] { edit->setUnifiedContextRange(ranges[4]); });
        start([&] { edit->setLeadingEquality(leading); });
        // Set only after the six threads have been created, so that none gets its write done while
        // others are still being started.
        go = true;
        // Joining makes the writes visible to this thread; the getters below may only be called
        // after it.
        for (std::thread &writer : writers)
            writer.join();
        // If two threads each made a block and one replaced the other, a field written to the lost
        // block would read as absent here.
        EXPECT_EQ(edit->leadingContextRange(), ranges[0]);
        EXPECT_EQ(edit->trailingContextRange(), ranges[1]);
        EXPECT_EQ(edit->contextLineRange(), ranges[2]);
        EXPECT_EQ(edit->wordRanges(), QList<VLRange>{ranges[3]});
        EXPECT_EQ(edit->unifiedContextRange(), ranges[4]);
        EXPECT_EQ(edit->leadingEquality(), leading);
    }
}

TEST(VLTextEdit, AnEditWithoutRecordedFieldsReportsThemAbsent)
{
    const auto edit = VLTextEdit::editWithString("abc", {0, 3}, VLTextEditTypeEqual);
    // With the flag on, absent ranges must still come back as not found, not as a shifted
    // location.
    edit->setReturnsMutatedRanges(true);
    EXPECT_EQ(edit->unifiedContextRange(), VLNotFoundRange);
    EXPECT_EQ(edit->contextLineRange(), VLNotFoundRange);
    EXPECT_EQ(edit->wordRangesUnion(), VLNotFoundRange);
    EXPECT_TRUE(edit->wordRanges().isEmpty());
    EXPECT_EQ(edit->trailingEquality(), nullptr);
    // Copying must also work when there are no recorded fields to copy.
    const auto copy = edit->copy();
    EXPECT_EQ(copy->leadingContextRange(), VLNotFoundRange);
    EXPECT_EQ(copy->unifiedContextRange(), VLNotFoundRange);
}

TEST(VLTextEdit, SiblingRangesMoveByTheDifferenceOfTheTwoEdits)
{
    const auto pair = VLTextEditPair::makeWithStringA("hello", "hi", {10, 5}, {3, 2}, VLTextEditTypeEqual);
    // Both location and length move by the difference between the edits: 4 + (10 - 3) = 11 and 1 +
    // (5 - 2) = 4. The next line goes the other way and gets the original range back.
    EXPECT_EQ(pair->editA()->characterRangeForSiblingCharacterRange({4, 1}), (VLRange{11, 4}));
    EXPECT_EQ(pair->editB()->characterRangeForSiblingCharacterRange({11, 4}), (VLRange{4, 1}));
    const auto alone = VLTextEdit::editWithString("a", {0, 1}, VLTextEditTypeEqual);
    // Without a pair there is no sibling to measure against, so the answer is not found.
    EXPECT_EQ(alone->characterRangeForSiblingCharacterRange({4, 1}), VLNotFoundRange);
}

TEST(VLTextEdit, DescriptionWritesRangesInFixedColumns)
{
    const auto edit = VLTextEdit::editWithString("a\tb", {5, 3}, VLTextEditTypeInsert);
    const QString text = edit->description();
    EXPECT_TRUE(text.contains("type:Insert  range:   {5,  3} unified:{NSNotFound,0}")) << qPrintable(text);
    // The raw literal expects a backslash followed by the letter t: the tab is written as an
    // escape, which keeps the description on one line.
    EXPECT_TRUE(text.endsWith(R"(string:a\tb>)")) << qPrintable(text);
    // A text of 25 characters is replaced by its length.
    const auto longEdit = VLTextEdit::editWithString(QString(25, u'x'), {0, 25}, VLTextEditTypeEqual);
    EXPECT_TRUE(longEdit->description().endsWith("string:[…]25 chars>"));
}

TEST(VLTextEditPair, RefusesEditsThatDoNotMakeARegion)
{
    // Builds an edit that covers its whole text from location 0; strlen equals the character count
    // because the texts are ASCII.
    const auto edit = [](const char *text, VLTextEditType type) {
        return VLTextEdit::editWithString(text, {0, qsizetype(strlen(text))}, type);
    };
    // Types are given by number as in the name table above: 0 equal, 1 insert, 2 delete, 3 change.
    // Both edits must exist and share a type, an insertion needs text on B and a deletion needs
    // text on A. The opposite side may be empty, and a change may even be empty on both.
    const struct
    {
        const char *name;
        VLTextEdit::Pointer a, b;
        bool accepted;
    } rows[] = {
        {"absent edit", edit("a", 0), nullptr, false},
        {"types differ", edit("a", 0), edit("a", 3), false},
        {"deletion without text on A", edit("", 2), edit("b", 2), false},
        {"insertion without text on B", edit("a", 1), edit("", 1), false},
        {"insertion with text on B only", edit("", 1), edit("b", 1), true},
        {"deletion with text on A only", edit("a", 2), edit("", 2), true},
        {"change with both texts empty", edit("", 3), edit("", 3), true},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        if (row.accepted)
            EXPECT_NO_THROW(VLTextEditPair::editPairWithEditA(row.a, row.b));
        else
            EXPECT_THROW(VLTextEditPair::editPairWithEditA(row.a, row.b), std::invalid_argument);
    }
}

TEST(VLTextEditPair, PairsFromDifferencesTakeTheirTextsFromTheType)
{
    const struct
    {
        const char *name;
        VLTextDiffType type;
        QString textA, textB;
    } rows[] = {
        {"insert", VLTextDiffTypeInsert, "", "abc"},
        {"delete", VLTextDiffTypeDelete, "abc", ""},
        {"equal", VLTextDiffTypeEqual, "abc", "abc"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        const VLTextDiff diff = VLTextDiff::diffWithString("abc", row.type);
        // The locations are both input and output. The start is read and kept, while the length 99
        // is a dummy that must be overwritten with the length of that side's text; for the
        // insertion A becomes {10, 0} and B {4, 3}.
        VLRange locationA{10, 99}, locationB{4, 99};
        const auto pair = VLTextEditPair::makeWithTextDifference(diff, locationA, locationB);
        EXPECT_EQ(locationA, (VLRange{10, row.textA.size()}));
        EXPECT_EQ(locationB, (VLRange{4, row.textB.size()}));
        EXPECT_EQ(pair->editA()->string(), row.textA);
        EXPECT_EQ(pair->editB()->string(), row.textB);
        EXPECT_EQ(pair->editA()->characterRange(), locationA);
        EXPECT_EQ(pair->editB()->characterRange(), locationB);
        // The cast holds only while difference types and edit types share their numbers for these
        // three kinds.
        EXPECT_EQ(pair->type(), VLTextEditType(row.type));
        EXPECT_EQ(pair->editA()->sibling(), pair->editB());
    }
}

TEST(VLTextEditPair, DifferenceWithoutTextIsRefused)
{
    VLRange locationA{0, 0}, locationB{0, 0};
    // Made from ranges alone, this difference carries no text from which the pair could fill its
    // edits.
    const VLTextDiff noText = VLTextDiff::diffWithRangeA({0, 3}, {0, 3}, VLTextDiffTypeEqual);
    EXPECT_THROW(VLTextEditPair::makeWithTextDifference(noText, locationA, locationB), std::invalid_argument);
}

TEST(VLTextEditPair, EqualityAndTheMutatedSwitch)
{
    const auto first = VLTextEditPair::makeWithStringA("a", "b", {0, 1}, {0, 1}, VLTextEditTypeChange);
    const auto second = VLTextEditPair::makeWithStringA("a", "b", {0, 1}, {0, 1}, VLTextEditTypeChange);
    const auto other = VLTextEditPair::makeWithStringA("a", "c", {0, 1}, {0, 1}, VLTextEditTypeChange);
    EXPECT_TRUE(first->isEqual(second.get()));
    EXPECT_EQ(first->hash(), second->hash());
    EXPECT_FALSE(first->isEqual(other.get()));
    // Holds the very same two edits but is not an edit pair, so it must not compare equal.
    const auto plainPair = VLTextComparisonPair::makeWithItemA(first->editA(), first->editB());
    EXPECT_FALSE(first->isEqual(plainPair.get()));

    // The pair passes the switch on to its edits, so B's stored {0, 1} is reported as {1, 1}.
    first->setReturnsMutatedRanges(true);
    EXPECT_TRUE(first->returnsMutatedRanges());
    EXPECT_EQ(first->editB()->characterRange(), (VLRange{1, 1}));
}
