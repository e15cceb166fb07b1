/*
 * Checks the exact text of unified diff hunks for differences that the test builds by hand, so
 * which lines differ is fixed by each row and not searched for. A table pairs two texts with a
 * function that builds their differences, and one parameterised test compares the generated patch
 * with the expected one. Further tests read the chunks a generator keeps after its run, stop it
 * through an owner that cancels at a chosen poll, and run the same work as an operation, both on a
 * queue and by calling main() directly.
 */
#include "VLUniDiffRepresentationGenerator.h"
#include "VLUniDiffRepresentationOperation.h"

#include "../engine/SESTestSupport.h"
#include "UniDiffTestSupport.h"
#include "VLOperationQueue.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace unidiff_test;

namespace {

// The differences are a function and not a list because they are built from the row's own two
// texts when the test runs; a row therefore can't pair differences with the wrong texts.
struct HunkCase
{
    const char *name;
    QString a;
    QString b;
    std::function<VLTextDiffList(const QString &, const QString &)> diffs;
    QString expected;
};

// GoogleTest finds this function by the argument's type; without it a failing row would be printed
// as raw bytes.
void PrintTo(const HunkCase &hunkCase, std::ostream *stream)
{
    *stream << hunkCase.name;
}

// Both ranges cover the whole text. A generator that gives nothing makes value() throw, which
// fails the test instead of passing for an empty patch.
QString hunks(const QString &a, const QString &b, const VLTextDiffList &diffs)
{
    VLUniDiffRepresentationGenerator generator;
    return generator.calculateUniDiffRepresentationForDiffs(diffs, a, {0, a.size()}, b, {0, b.size()}).value();
}

const QString fiveApartA = QStringLiteral("c1\ne1\ne2\ne3\ne4\ne5\nc2\n");
const QString fiveApartB = QStringLiteral("C1\ne1\ne2\ne3\ne4\ne5\nC2\n");
const QString sixApartA = QStringLiteral("c1\ne1\ne2\ne3\ne4\ne5\ne6\nc2\n");
const QString sixApartB = QStringLiteral("C1\ne1\ne2\ne3\ne4\ne5\ne6\nC2\n");

// Line numbers count from 0, so {0, 6} marks c1 and c2 of the five-apart texts. One number serves
// both texts, so this fits only texts whose changed lines stand at the same index on both sides.
VLTextDiffList changedLines(const QString &a, const QString &b, std::initializer_list<VLInteger> lines)
{
    VLTextDiffList diffs;
    for (const VLInteger line : lines)
        diffs += replacement(a, b, line);
    return diffs;
}

// Rows copy the text constants above, so the table has to stay below them: initialisation within
// one file follows the order of definition.
const HunkCase hunkCases[] = {
    {"IdenticalTextsGiveNothing", "a\nb\n", "a\nb\n", [](auto &, auto &) { return VLTextDiffList(); }, ""},
    {"FiveEqualLinesStayInOneHunk", fiveApartA, fiveApartB,
     [](auto &a, auto &b) {
         return changedLines(a, b, {0, 6});
     },
     "@@ -1,7 +1,7 @@\n-c1\n+C1\n e1\n e2\n e3\n e4\n e5\n-c2\n+C2\n"},
    {"SixEqualLinesSplitIntoTwoHunks", sixApartA, sixApartB,
     [](auto &a, auto &b) {
         return changedLines(a, b, {0, 7});
     },
     "@@ -1,4 +1,4 @@\n-c1\n+C1\n e1\n e2\n e3\n"
     "@@ -5,4 +5,4 @@\n e4\n e5\n e6\n-c2\n+C2\n"},
    {"FirstLineChangeHasNoLeadingContext", "a\nb\nc\nd\ne\n", "X\nb\nc\nd\ne\n",
     [](auto &a, auto &b) { return changedLines(a, b, {0}); }, "@@ -1,4 +1,4 @@\n-a\n+X\n b\n c\n d\n"},
    {"TwoLeadingLinesAreAllTheContext", "a\nb\nc\n", "a\nb\nX\n",
     [](auto &a, auto &b) { return changedLines(a, b, {2}); }, "@@ -1,3 +1,3 @@\n a\n b\n-c\n+X\n"},
    {"LongEqualitiesGiveThreeLinesOfContext", "1\n2\n3\n4\n5\n6\n7\nc\n8\n9\n10\n11\n12\n",
     "1\n2\n3\n4\n5\n6\n7\nX\n8\n9\n10\n11\n12\n", [](auto &a, auto &b) { return changedLines(a, b, {7}); },
     "@@ -5,7 +5,7 @@\n 5\n 6\n 7\n-c\n+X\n 8\n 9\n 10\n"},
    {"EmptyA", "", "x\ny\nz\n", [](auto &a, auto &b) { return VLTextDiffList{insertion(a, 0, b, 0, 3)}; },
     "@@ -1,0 +1,3 @@\n+x\n+y\n+z\n"},
    {"EmptyB", "x\ny\n", "", [](auto &a, auto &b) { return VLTextDiffList{deletion(a, 0, 2, b, 0)}; },
     "@@ -1,2 +1,0 @@\n-x\n-y\n"},
    {"NeitherEndsWithNewline", "a\nb", "a\nc", [](auto &a, auto &b) { return changedLines(a, b, {1}); },
     "@@ -1,2 +1,2 @@\n a\n-b\n\\ No newline at end of file\n+c\n\\ No newline at end of file\n"},
    // The engine may give B's lines before A's; B's unterminated last line
    // must not leave its marker in the middle of the hunk.
    {"InsertionBeforeDeletionWithoutNewlines", "a\nb", "a\nc",
     [](auto &a, auto &b) {
         return VLTextDiffList{insertion(a, 1, b, 1, 1), deletion(a, 1, 1, b, 2)};
     },
     "@@ -1,2 +1,2 @@\n a\n-b\n\\ No newline at end of file\n+c\n\\ No newline at end of file\n"},
    {"InsertionBeforeDeletionIsWrittenAfterIt", "a\nb\n", "a\nc\n",
     [](auto &a, auto &b) {
         return VLTextDiffList{insertion(a, 1, b, 1, 1), deletion(a, 1, 1, b, 2)};
     },
     "@@ -1,2 +1,2 @@\n a\n-b\n+c\n"},
    // Patch programs end lines at line feeds only: a change after a NEL,
    // a line separator or a CR takes in the whole line-feed line.
    {"ChangeAfterANextLineTakesTheWholeLine", QStringLiteral("x\u0085y\nz\n"), QStringLiteral("x\u0085Y\nz\n"),
     [](auto &a, auto &b) { return changedLines(a, b, {1}); },
     QStringLiteral("@@ -1,2 +1,2 @@\n-x\u0085y\n+x\u0085Y\n z\n")},
    {"ChangesOnOneLineFeedLineBecomeOne", QStringLiteral("p\u2028q\u2028r\ns\n"),
     QStringLiteral("P\u2028q\u2028R\ns\n"),
     [](auto &a, auto &b) {
         return changedLines(a, b, {0, 2});
     },
     QStringLiteral("@@ -1,2 +1,2 @@\n-p\u2028q\u2028r\n+P\u2028q\u2028R\n s\n")},
    {"CarriageReturnsAloneMakeOneLine", "a\rb\rc", "a\rX\rc", [](auto &a, auto &b) { return changedLines(a, b, {1}); },
     "@@ -1,1 +1,1 @@\n-a\rb\rc\n\\ No newline at end of file\n+a\rX\rc\n\\ No newline at end of file\n"},
    {"ContextCountsLineFeedLines", "1\n2\n3\u0085still 3\n4\nc\n5\n", "1\n2\n3\u0085still 3\n4\nX\n5\n",
     [](auto &a, auto &b) { return changedLines(a, b, {5}); },
     QStringLiteral("@@ -2,5 +2,5 @@\n 2\n 3\u0085still 3\n 4\n-c\n+X\n 5\n")},
    {"OnlyAEndsWithoutNewline", "a\nb", "a\nb\n", [](auto &a, auto &b) { return changedLines(a, b, {1}); },
     "@@ -1,2 +1,2 @@\n a\n-b\n\\ No newline at end of file\n+b\n"},
    {"TrailingContextEndsWithoutNewline", "a\nb\nc", "X\nb\nc",
     [](auto &a, auto &b) { return changedLines(a, b, {0}); },
     "@@ -1,3 +1,3 @@\n-a\n+X\n b\n c\n\\ No newline at end of file\n"},
    {"CRLFLinesKeepTheirTerminators", "a\r\nb\r\nc\r\n", "a\r\nX\r\nc\r\n",
     [](auto &a, auto &b) { return changedLines(a, b, {1}); }, "@@ -1,3 +1,3 @@\n a\r\n-b\r\n+X\r\n c\r\n"},
    // A form feed is no line terminator: the line still needs the marker.
    {"LastLineEndingInFormFeedGetsTheMarker", "a\nb\f", "a\nc\f",
     [](auto &a, auto &b) { return changedLines(a, b, {1}); },
     "@@ -1,2 +1,2 @@\n a\n-b\f\n\\ No newline at end of file\n+c\f\n\\ No newline at end of file\n"},
    {"DifferencesWithoutTextTakeItFromTheirSide", "a\nb\n", "a\nX\n",
     [](auto &a, auto &b) {
         // The row first builds normal differences and then empties their text. The generator has
         // to cut the lines out of A and B itself, and the expected patch is the same as with the
         // text present.
         VLTextDiffList diffs = changedLines(a, b, {1});
         for (VLTextDiff &diff : diffs)
             diff.setString(QString());
         return diffs;
     },
     "@@ -1,2 +1,2 @@\n a\n-b\n+X\n"},
};

// Adds nothing of its own; it only ties the suite to its parameter type.
class UniDiffHunks : public testing::TestWithParam<HunkCase>
{
};

TEST_P(UniDiffHunks, WritesTheExactPatchText)
{
    const HunkCase &hunkCase = GetParam();
    // Both sides become std::string so that a failure prints readable text.
    EXPECT_EQ(hunks(hunkCase.a, hunkCase.b, hunkCase.diffs(hunkCase.a, hunkCase.b)).toStdString(),
              hunkCase.expected.toStdString());
}

// The row's name becomes part of the test's name, so names must be unique and made of letters and
// digits, without spaces.
INSTANTIATE_TEST_SUITE_P(Cases, UniDiffHunks, testing::ValuesIn(hunkCases),
                         [](const testing::TestParamInfo<HunkCase> &info) { return std::string(info.param.name); });

TEST(VLUniDiffRepresentationGenerator, SixEqualLinesAreShared)
{
    // The generator needs a name here because its chunks are read after the call, whose returned
    // text is ignored.
    VLUniDiffRepresentationGenerator generator;
    generator.calculateUniDiffRepresentationForDiffs(changedLines(sixApartA, sixApartB, {0, 7}), sixApartA, {},
                                                     sixApartB, {});
    // The long equality ends the first hunk and starts the second.
    ASSERT_EQ(generator.chunks().size(), 2);
    const VLTextDiff &shared = generator.chunks()[0].components().last();
    EXPECT_EQ(shared.type(), VLTextDiffTypeEqual);
    EXPECT_EQ(generator.chunks()[1].components().first(), shared);
    // Line ranges hold a start counted from 0 and a length: {0, 4} is what the header writes as
    // 1,4, and {4, 4} is 5,4.
    EXPECT_EQ(generator.chunks()[0].lineRangeA(), (VLRange{0, 4}));
    EXPECT_EQ(generator.chunks()[1].lineRangeB(), (VLRange{4, 4}));
}

TEST(VLUniDiffRepresentationGenerator, CancelledOwnerGivesNothing)
{
    const VLTextDiffList diffs = changedLines(sixApartA, sixApartB, {0, 7});
    // Polls: one per difference (5), then one per hunk (2).
    for (const int cancelAtPoll : {1, 3, 6, 7}) {
        SCOPED_TRACE(cancelAtPoll);
        ses_test::PollCountingTask owner(cancelAtPoll);
        VLUniDiffRepresentationGenerator generator(&owner);
        // This asks whether there is a value at all. An empty patch, as identical texts give,
        // would still count as true.
        EXPECT_FALSE(generator.calculateUniDiffRepresentationForDiffs(diffs, sixApartA, {}, sixApartB, {}));
    }
    // A run makes seven polls, so an owner set to cancel at the eighth never does. This fails if a
    // further poll is added, and the numbers above then need a new look.
    ses_test::PollCountingTask owner(8);
    VLUniDiffRepresentationGenerator generator(&owner);
    EXPECT_TRUE(generator.calculateUniDiffRepresentationForDiffs(diffs, sixApartA, {}, sixApartB, {}));
}

TEST(VLUniDiffRepresentationOperation, KeepsTheHunksOfARunOnAQueue)
{
    const QString a = QStringLiteral("a\nb\n");
    const QString b = QStringLiteral("a\nX\n");
    auto operation = std::make_shared<VLUniDiffRepresentationOperation>(changedLines(a, b, {1}), a,
                                                                        VLRange{0, a.size()}, b, VLRange{0, b.size()});
    auto queue = VLOperationQueue::concurrentQueue();
    queue->addOperation(operation);
    // The queue may still be running the operation, so the result is read only after this wait.
    operation->waitUntilFinished();
    EXPECT_EQ(operation->result(), QStringLiteral("@@ -1,2 +1,2 @@\n a\n-b\n+X\n"));
    EXPECT_FALSE(operation->exception());
}

TEST(VLUniDiffRepresentationOperation, CancelledRunHasNeitherResultNorException)
{
    const QString a = QStringLiteral("a\n");
    const QString b = QStringLiteral("X\n");
    VLUniDiffRepresentationOperation operation(changedLines(a, b, {0}), a, {0, a.size()}, b, {0, b.size()});
    // Cancelling before main() is called on this thread leaves no race: the texts do differ, so
    // the missing result can come only from the cancellation.
    operation.cancel();
    operation.main();
    EXPECT_FALSE(operation.result());
    EXPECT_FALSE(operation.exception());
}

} // namespace
