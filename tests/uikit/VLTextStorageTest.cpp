/*
 * Exercises a text storage that keeps its characters, their attributes and a table of line ranges
 * in step. A character edit updates the table first and then reports one edit through signals,
 * giving a mask, a range in the new text and the change in length; grouped edits are reported
 * once, and primitive ones not at all. Random edits are checked against a count of the whole text.
 * The last part covers looking up lines by range and folding, which is stored as attributes on the
 * folded characters.
 */
#include "VLTextStorage.h"
#include "VLLineFoldingTextAttachment.h"
#include "VLStringLineRanges.h"
#include "VLTextAttributes.h"

#include <QCursor>
#include <QFont>

#include <gtest/gtest.h>

#include <array>
#include <random>
#include <stdexcept>

namespace {

struct LineTableCase
{
    const char *name;
    QString text;
    // Each range includes its line's terminator, so the ranges join up without gaps and their
    // lengths add up to the text's.
    std::vector<VLRange> lines;
};

class VLTextStorageLineTable : public ::testing::TestWithParam<LineTableCase>
{
};

// The table is exact from creation on and after every character edit.
TEST_P(VLTextStorageLineTable, CutsEveryTerminatorKindExactly)
{
    const LineTableCase &row = GetParam();
    VLTextStorage created(row.text);
    EXPECT_EQ(created.lineRanges(), row.lines);
    EXPECT_EQ(created.numberOfLines(), VLInteger(row.lines.size()));

    // The same text arrives once through the constructor and once as an edit of an empty storage,
    // and both ways must cut it alike.
    VLTextStorage edited;
    edited.replaceCharactersInRange({0, 0}, row.text);
    EXPECT_EQ(edited.lineRanges(), row.lines);
}

// A carriage return followed by a line feed is one break, the other way round two. "\n\r\n\r" is
// therefore cut into "\n", "\r\n" and "\r", giving lengths 1, 2 and 1. A break at the very end
// closes its line without opening an empty one, and an empty text has no lines at all.
INSTANTIATE_TEST_SUITE_P(
    Terminators, VLTextStorageLineTable,
    ::testing::Values(LineTableCase{"Empty", QString(), {}},
                      LineTableCase{"NoTerminator", QStringLiteral("abc"), {{0, 3}}},
                      LineTableCase{"LF", QStringLiteral("a\nb"), {{0, 2}, {2, 1}}},
                      LineTableCase{"FinalBreakOpensNoLine", QStringLiteral("a\n"), {{0, 2}}},
                      LineTableCase{"CR", QStringLiteral("a\rb"), {{0, 2}, {2, 1}}},
                      LineTableCase{"CRLFIsOneBreakOfTwo", QStringLiteral("a\r\nb"), {{0, 3}, {3, 1}}},
                      LineTableCase{"LFCRIsTwoBreaks", QStringLiteral("a\n\rb"), {{0, 2}, {2, 1}, {3, 1}}},
                      LineTableCase{"NEL", QStringLiteral("a\u0085b"), {{0, 2}, {2, 1}}},
                      LineTableCase{"LS", QStringLiteral("a\u2028b"), {{0, 2}, {2, 1}}},
                      LineTableCase{"PS", QStringLiteral("a\u2029b"), {{0, 2}, {2, 1}}},
                      LineTableCase{"OnlyBreaks", QStringLiteral("\n\r\n\r"), {{0, 1}, {1, 2}, {3, 1}}},
                      LineTableCase{"FinalCRLF", QStringLiteral("x\r\n"), {{0, 3}}}),
    [](const ::testing::TestParamInfo<LineTableCase> &info) { return info.param.name; });

TEST(VLTextStorage, CharacterEditRebuildsTheTableBeforeAnyoneHears)
{
    VLTextStorage storage(QStringLiteral("a\nb"));
    VLLineRangeTable seen;
    QObject::connect(&storage, &VLTextStorage::willProcessEditing, [&] { seen = storage.lineRanges(); });
    // The break at index 1 grows from one unit to two, so an outdated table would still show {0,
    // 2} and {2, 1} to the listener.
    storage.replaceCharactersInRange({1, 1}, QStringLiteral("\r\n"));
    EXPECT_EQ(seen, (std::vector<VLRange>{{0, 3}, {3, 1}}));
}

// After each of thousands of edits (one range or several in one pass) of a
// text of every terminator kind, the table the storage keeps by counting
// only the lines about the edit is the table counting the whole text gives:
// breaks made, parted and joined (a carriage return meeting a line feed)
// at the edit's either end, lines emptied, the text emptied and refilled.
TEST(VLTextStorage, EachEditKeepsTheTableAWholeCountGives)
{
    // The line feed is listed twice, so it is drawn twice as often as any other unit and meets
    // carriage returns more often.
    const std::array<QChar, 8> units{u'a', u'b', u' ', u'\n', u'\r', QChar(0x0085), QChar(0x2028), u'\n'};
    // The fixed seed makes every run the same. The generator's output is laid down by the C++
    // standard, while that of the standard distributions is not, and pick() does without them.
    std::mt19937 random(1139);
    const auto pick = [&random](int bound) { return int(random() % unsigned(bound)); };
    const auto randomText = [&](int maximum) {
        QString text;
        for (int length = pick(maximum + 1); length > 0; --length)
            text += units[std::size_t(pick(int(units.size())))];
        return text;
    };
    VLTextStorage storage(randomText(60));
    // After edits 499, 1499 and so on the whole text is replaced by up to 200 random units, and
    // after 999, 1999 and so on it is emptied, so the edits that follow also start from those
    // states.
    for (int edit = 0; edit < 4000; ++edit) {
        const QString before = storage.string();
        const int parts = 1 + pick(3);
        std::vector<std::pair<VLRange, QString>> replacements;
        // All ranges refer to the text before the edit and must be in ascending order without
        // overlap. Each part starts at least one unit after the previous one ends: after {2, 3}
        // the next may start at 6, which leaves unit 5 in place. A location equal to the length is
        // allowed and appends. The first part always fits, so the list is never empty.
        VLInteger from = 0;
        for (int part = 0; part < parts && from <= storage.length(); ++part) {
            const VLInteger location = from + VLInteger(pick(int(storage.length() - from) + 1));
            const VLInteger length = VLInteger(pick(int(std::min<VLInteger>(storage.length() - location, 6)) + 1));
            replacements.push_back({{location, length}, randomText(4)});
            from = location + length + 1;
        }
        if (replacements.size() == 1)
            storage.replaceCharactersInRange(replacements.front().first, replacements.front().second);
        else
            storage.replaceCharactersInRanges(replacements);
        // Stops at the first mismatch, because later edits would build on a table already wrong.
        // The texts are percent-encoded to make the breaks readable in the message.
        ASSERT_EQ(storage.lineRanges(), getLineRanges(storage.string()))
            << "edit " << edit << " of " << qPrintable(before.toUtf8().toPercentEncoding()) << " into "
            << qPrintable(storage.string().toUtf8().toPercentEncoding());
        // Now and then the text goes, or grows long again.
        if (edit % 500 == 499)
            storage.replaceCharactersInRange({0, storage.length()}, edit % 1000 == 999 ? QString() : randomText(200));
    }
}

// A pane given room (a copy of its text with room to grow, made elsewhere)
// makes a single replacement in that copy where it lies: its text is then
// the room's memory, while the string it shared before is left as it was.
// Several replacements, or room of another length, change the text as without.
TEST(VLTextStorage, AReplacementInRoomMadeForItChangesTheRoomWhereItLies)
{
    const QString shared = QStringLiteral("one\ntwo\nthree\n");
    const struct
    {
        const char *name;
        std::vector<std::pair<VLRange, QString>> replacements;
        // How many units of the shared text are copied into the room; one too few makes it a room
        // for another text.
        qsizetype roomLength;
        bool inRoom;
        QString text;
    } rows[] = {
        {"one insertion",
         {{{4, 0}, QStringLiteral("1.5\n")}},
         shared.size(),
         true,
         QStringLiteral("one\n1.5\ntwo\nthree\n")},
        {"one deletion", {{{0, 4}, QString()}}, shared.size(), true, QStringLiteral("two\nthree\n")},
        {"two replacements",
         {{{0, 3}, QStringLiteral("ONE")}, {{8, 5}, QStringLiteral("3")}},
         shared.size(),
         false,
         QStringLiteral("ONE\ntwo\n3\n")},
        {"room of another text",
         {{{4, 0}, QStringLiteral("1.5\n")}},
         shared.size() - 1,
         false,
         QStringLiteral("one\n1.5\ntwo\nthree\n")},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        VLTextStorage storage(shared);
        QString room;
        // The 16 spare units hold the longest insertion here, 4, without a reallocation that would
        // move the text.
        room.reserve(shared.size() + 16);
        room.append(shared.constData(), row.roomLength);
        // The address is the evidence, read with constData() because data() could detach. The room
        // is then moved into the call so that this test keeps no second reference; with one,
        // writing to the implicitly shared string would copy it to other memory.
        const QChar *roomMemory = room.constData();
        storage.replaceCharactersInRanges(row.replacements, std::move(room));
        EXPECT_EQ(storage.string(), row.text);
        EXPECT_EQ(storage.string().constData() == roomMemory, row.inRoom);
        EXPECT_EQ(shared, QStringLiteral("one\ntwo\nthree\n"));
        EXPECT_EQ(storage.lineRanges(), getLineRanges(row.text));
    }
}

// Several replacements are one edit from the first to the last, heard
// once, with the line table already rebuilt for the new text.
// A table made elsewhere for the very string the storage takes is used as
// it is (here one that counting would never give, to show it was not
// counted); an equal string in other memory, or a later edit, is counted.
TEST(VLTextStorage, OfferedTableServesOnlyTheVeryStringItWasMadeFor)
{
    const QString text = QStringLiteral("a\nb\nc");
    const std::vector<VLRange> counted{{0, 2}, {2, 2}, {4, 1}};
    // Joins the first two lines into one range, a result that counting the breaks cannot produce.
    const std::vector<VLRange> offered{{0, 4}, {4, 1}};

    VLTextStorage storage;
    storage.lineStorage().offerLineRanges(text, offered);
    // The offer has to come before the edit that takes the string, as the table is rebuilt during
    // that edit.
    storage.replaceCharactersInRange({0, 0}, text);
    EXPECT_EQ(storage.lineRanges(), offered);
    // The offer went with that rebuild.
    storage.replaceCharactersInRange({0, storage.length()}, text);
    EXPECT_EQ(storage.lineRanges(), counted);

    VLTextStorage other;
    // This constructor copies the characters, so the content is equal but the memory is not.
    const QString equalElsewhere(text.constData(), text.size());
    other.lineStorage().offerLineRanges(text, offered);
    other.replaceCharactersInRange({0, 0}, equalElsewhere);
    EXPECT_EQ(other.lineRanges(), counted);
}

TEST(VLTextStorage, ReplacementsInOnePassAreOneEdit)
{
    VLTextStorage storage(QStringLiteral("one\ntwo\nthree\nfour\n"));
    int heard = 0;
    VLRange editedRange;
    VLInteger change = 0;
    VLLineRangeTable lines;
    QObject::connect(&storage, &VLTextStorage::didProcessEditing,
                     [&](int mask, VLRange range, VLInteger changeInLength) {
                         ++heard;
                         EXPECT_EQ(mask, VLTextStorageEditedCharacters);
                         editedRange = range;
                         change = changeInLength;
                         lines = storage.lineRanges();
                     });
    // The three locations refer to the old text. Its 19 units lose "three\n", 6 units, and gain
    // "\nfive", 5 units, hence the change of -1. The insertion at 18 lands at 18 - 6 = 12 in the
    // new text and ends at 12 + 5 = 17, which is where the reported range ends, leaving out the
    // final break.
    storage.replaceCharactersInRanges(
        {{{0, 3}, QStringLiteral("ONE")}, {{8, 6}, QString()}, {{18, 0}, QStringLiteral("\nfive")}});
    EXPECT_EQ(storage.string(), QStringLiteral("ONE\ntwo\nfour\nfive\n"));
    EXPECT_EQ(heard, 1);
    EXPECT_EQ(change, -1);
    // The range of the edited text, from the first replacement's start to the last one's new end.
    EXPECT_EQ(editedRange, (VLRange{0, 17}));
    EXPECT_EQ(lines, (std::vector<VLRange>{{0, 4}, {4, 4}, {8, 5}, {13, 5}}));
}

struct EditCase
{
    const char *name;
    std::function<void(VLTextStorage &)> edit;
    int mask; // 0: no edit reported
    // Given in the text after the edit, so its length is that of the new characters, not of the
    // replaced ones.
    VLRange range;
    VLInteger change;
};

class VLTextStorageEditMask : public ::testing::TestWithParam<EditCase>
{
};

TEST_P(VLTextStorageEditMask, ReportsTheEditThePartMakes)
{
    const EditCase &row = GetParam();
    VLTextStorage storage(QStringLiteral("hello\nworld"));
    struct Processed
    {
        int mask;
        VLRange range;
        VLInteger change;
    };
    std::vector<Processed> processed;
    QObject::connect(&storage, &VLTextStorage::didProcessEditing, [&](int mask, VLRange range, VLInteger change) {
        processed.push_back({mask, range, change});
    });
    row.edit(storage);
    // For a silent edit the list must be empty; an entry with mask 0 would fail too.
    if (row.mask == 0) {
        EXPECT_TRUE(processed.empty());
        return;
    }
    ASSERT_EQ(processed.size(), 1u);
    EXPECT_EQ(processed[0].mask, row.mask);
    EXPECT_EQ(processed[0].range, row.range);
    EXPECT_EQ(processed[0].change, row.change);
}

INSTANTIATE_TEST_SUITE_P(
    Edits, VLTextStorageEditMask,
    ::testing::Values(EditCase{"ReplaceIsCharacters",
                               [](VLTextStorage &s) {
                                   // Five characters become two, so the range is {0, 2} and the
                                   // change 2 - 5 = -3.
                                   s.replaceCharactersInRange({0, 5}, QStringLiteral("hi"));
                               },
                               VLTextStorageEditedCharacters,
                               {0, 2},
                               -3},
                      EditCase{"SetAttributesIsAttributes",
                               [](VLTextStorage &s) {
                                   s.setAttributes({{QStringLiteral("x"), 1}}, {1, 3});
                               },
                               VLTextStorageEditedAttributes,
                               {1, 3},
                               0},
                      EditCase{"AddAttributeIsAttributes",
                               [](VLTextStorage &s) {
                                   s.addAttribute(QStringLiteral("x"), 1, {2, 4});
                               },
                               VLTextStorageEditedAttributes,
                               {2, 4},
                               0},
                      EditCase{"NonLayoutAttributeReportsNothing",
                               [](VLTextStorage &s) {
                                   s.addAttribute(QStringLiteral("VLNonLayoutHighlight"), 1, {2, 4});
                               },
                               0,
                               {},
                               0},
                      EditCase{"RemoveAttributeIsAttributes",
                               [](VLTextStorage &s) {
                                   // The attribute is put in place with the primitive call, which
                                   // reports nothing, so the removal is the only edit heard.
                                   s.primitiveAddAttribute(QStringLiteral("x"), 1, {0, 11});
                                   s.removeAttribute(QStringLiteral("x"), {3, 2});
                               },
                               VLTextStorageEditedAttributes,
                               {3, 2},
                               0},
                      EditCase{"PrimitiveEditsReportNothing",
                               [](VLTextStorage &s) {
                                   s.primitiveReplaceCharactersInRange({0, 1}, QStringLiteral("J"));
                                   s.primitiveSetAttributes({}, {0, 3});
                                   s.primitiveAddAttribute(QStringLiteral("x"), 1, {0, 3});
                               },
                               0,
                               {},
                               0},
                      EditCase{"GroupedEditsAreProcessedOnceAsTheirUnion",
                               [](VLTextStorage &s) {
                                   // Nothing is reported until endEditing(). The replacement
                                   // covers {6, 6} in the new text and the attribute {0, 2}; their
                                   // union also takes in the untouched units between, giving {0,
                                   // 12}. The two masks are combined, and only the replacement
                                   // adds to the change, 6 - 5 = 1.
                                   s.beginEditing();
                                   s.replaceCharactersInRange({6, 5}, QStringLiteral("there!"));
                                   s.addAttribute(QStringLiteral("x"), 1, {0, 2});
                                   s.endEditing();
                               },
                               VLTextStorageEditedCharacters | VLTextStorageEditedAttributes,
                               {0, 12},
                               1}),
    [](const ::testing::TestParamInfo<EditCase> &info) { return info.param.name; });

TEST(VLTextStorage, NonLayoutAttributeIsStoredAllTheSame)
{
    VLTextStorage storage(QStringLiteral("abc"));
    storage.addAttribute(QStringLiteral("VLNonLayoutMark"), 7, {1, 1});
    EXPECT_EQ(storage.attribute(QStringLiteral("VLNonLayoutMark"), 1).toInt(), 7);
    EXPECT_FALSE(storage.attribute(QStringLiteral("VLNonLayoutMark"), 0).isValid());
}

TEST(VLTextStorage, AttributesAtTheEndAreEmptyAndLeaveTheRangeAlone)
{
    VLTextStorage storage(QStringLiteral("abc"));
    storage.addAttribute(QStringLiteral("x"), 1, {0, 3});
    // Odd values that no real answer for this text could give, so it shows whether the call wrote
    // to the range. Asking at index 3, the length, is allowed and must not write.
    VLRange range{42, 7};
    EXPECT_TRUE(storage.attributesAtIndex(3, &range).isEmpty());
    EXPECT_EQ(range, (VLRange{42, 7}));
    EXPECT_EQ(storage.attributesAtIndex(2, &range).value(QStringLiteral("x")).toInt(), 1);
    EXPECT_EQ(range, (VLRange{0, 3}));
}

struct TouchedCase
{
    const char *name;
    VLRange range;
    std::vector<VLRange> lines;
};

class VLTextStorageTouchedLines : public ::testing::TestWithParam<TouchedCase>
{
};

// Text "ab\ncd\nef\n": lines (0, 3), (3, 3), (6, 3).
TEST_P(VLTextStorageTouchedLines, TakesTheLinesTheRangeTouches)
{
    VLTextStorage storage(QStringLiteral("ab\ncd\nef\n"));
    EXPECT_EQ(storage.characterLineRangesForCharacterRange(GetParam().range), GetParam().lines);
}

// The end of a range is exclusive: {0, 6} stops right before the third line and does not touch it,
// while {1, 4} includes unit 3 and so takes the second. An empty range takes the line it lies in.
// At 9, after the final break, there is no line, so the result is empty.
INSTANTIATE_TEST_SUITE_P(Ranges, VLTextStorageTouchedLines,
                         ::testing::Values(TouchedCase{"EmptyAtStartIsFirstLine", {0, 0}, {{0, 3}}},
                                           TouchedCase{"EmptyInsideALine", {4, 0}, {{3, 3}}},
                                           TouchedCase{"WholeMiddleLine", {3, 3}, {{3, 3}}},
                                           TouchedCase{"AcrossALineBreak", {1, 4}, {{0, 3}, {3, 3}}},
                                           TouchedCase{"EndingAtALineStart", {0, 6}, {{0, 3}, {3, 3}}},
                                           TouchedCase{"Everything", {0, 9}, {{0, 3}, {3, 3}, {6, 3}}},
                                           TouchedCase{"EmptyAtTheEnd", {9, 0}, {}}),
                         [](const ::testing::TestParamInfo<TouchedCase> &info) { return info.param.name; });

// Ten lines "line1\n" ... "line10\n"; the range of line n (from 1).
class VLTextStorageFolding : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QString text;
        for (int line = 1; line <= 10; ++line)
            text += QStringLiteral("line%1\n").arg(line);
        storage = std::make_unique<VLTextStorage>(text);
        storage->addAttribute(VLFontAttributeName, font, {0, storage->length()});
    }
    // Valid for 1 to 10 only, since the index is not checked.
    VLRange line(int n) const { return storage->lineRanges()[std::size_t(n - 1)]; }
    VLRange lines(int first, int last) const { return {line(first).location, line(last).end() - line(first).location}; }
    // A missing attribute reads as false, so unfolded text needs no explicit value.
    bool folded(VLInteger index) const { return storage->attribute(VLLineFoldingAttributeKey, index).toBool(); }
    // Gives a null pointer where no attachment is set, so test it before use.
    std::shared_ptr<VLLineFoldingTextAttachment> attachment(VLInteger index) const
    {
        return storage->attribute(VLAttachmentAttributeName, index)
            .value<std::shared_ptr<VLLineFoldingTextAttachment>>();
    }

    QFont font{QStringLiteral("monospace"), 11};
    std::unique_ptr<VLTextStorage> storage;
};

TEST_F(VLTextStorageFolding, FoldOfLinesThreeToSevenKeepsItsLastBreakAndGetsAPlaceholder)
{
    storage->updateAttributesToReflectFoldedCharacters({lines(3, 7)});
    const VLRange third = line(3);
    const VLRange seventh = line(7);
    EXPECT_TRUE(folded(third.location));
    EXPECT_TRUE(folded(seventh.end() - 2));
    EXPECT_FALSE(folded(seventh.end() - 1)) << "the break after line 7 stays visible";
    EXPECT_FALSE(folded(line(8).location));
    EXPECT_FALSE(folded(third.location - 1));

    // The placeholder sits on the first folded character alone and takes over the font of the
    // text. Its count is 7 - 3 + 1 = 5 lines.
    const auto placeholder = attachment(third.location);
    ASSERT_TRUE(placeholder);
    EXPECT_EQ(placeholder->text(), QStringLiteral("5 Unchanged Lines"));
    EXPECT_EQ(placeholder->font(), font);
    EXPECT_EQ(storage->attribute(VLToolTipAttributeName, third.location).toString(),
              QStringLiteral("Click to Expand \nAlt-Click to Expand All"));
    EXPECT_EQ(storage->attribute(VLCursorAttributeName, third.location).value<QCursor>().shape(), Qt::ArrowCursor);
    EXPECT_FALSE(attachment(third.location + 1));
}

TEST_F(VLTextStorageFolding, ShortRunsAndRunsInsideALineGetNoPlaceholder)
{
    const VLRange fourth = line(4);
    storage->updateAttributesToReflectFoldedCharacters({{line(2).location, 1}, {fourth.location + 2, 8}});
    EXPECT_TRUE(folded(line(2).location));
    EXPECT_FALSE(attachment(line(2).location));
    EXPECT_TRUE(folded(fourth.location + 2));
    EXPECT_FALSE(attachment(fourth.location + 2));
}

TEST_F(VLTextStorageFolding, NewFoldedSetReplacesTheOldOne)
{
    storage->updateAttributesToReflectFoldedCharacters({lines(3, 7)});
    storage->updateAttributesToReflectFoldedCharacters({lines(9, 10)});
    EXPECT_FALSE(folded(line(3).location));
    EXPECT_FALSE(folded(line(5).location));
    EXPECT_TRUE(folded(line(9).location));
    EXPECT_EQ(attachment(line(9).location)->text(), QStringLiteral("2 Unchanged Lines"));
}

TEST(VLLineStorage, RefusesAMissingContext)
{
    try {
        // The constructor itself throws, so no storage without a context ever exists and the next
        // statement is not reached.
        VLLineStorage storage(nullptr);
        FAIL() << "no exception";
    } catch (const std::invalid_argument &error) {
        EXPECT_NE(std::string(error.what()).find("inTextContext cannot be nil"), std::string::npos);
    }
}

} // namespace
