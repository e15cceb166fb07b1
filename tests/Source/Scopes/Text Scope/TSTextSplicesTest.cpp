/*
 * Checks TSTextSplices against QString itself: the same replacements go into both, and the two
 * texts must agree after the last step. A shared helper does the comparing, fed first by a table
 * of hand-picked cases and then by seeded random ones. It also applies the recorded replacements
 * to the original, which shows that their ranges count in original positions while the ranges
 * passed in count in the current text. A last test covers what is and is not recorded.
 */
#include "TSTextSplices.h"

#include <gtest/gtest.h>

#include <random>

namespace {

// Replacements recorded one by one must give the text that replacing them
// one by one gives, read whole or in part, and must come out ascending and
// apart in the original text.
void expectSameAsReplacingInTurn(const QString &original, const std::vector<TSTextSplices::Replacement> &steps)
{
    TSTextSplices splices(original);
    QString expected = original;
    // Each range counts in the text left by the steps before it, which is why both sides must take
    // the steps in the same order.
    for (const auto &[range, string] : steps) {
        splices.replace(range, string);
        expected.replace(range.location, range.length, string);
        ASSERT_EQ(splices.currentLength(), expected.size());
    }
    EXPECT_EQ(splices.currentText(), expected);
    // Windows of four characters every three overlap by one, so they begin and end inside, before
    // and across replacements. The last ones run past the end and must be cut as mid() cuts them.
    for (qsizetype start = 0; start <= expected.size(); start += 3)
        EXPECT_EQ(splices.currentText({start, 4}), expected.mid(start, 4)) << start;

    // Going from the last replacement to the first changes only text behind the ones still to
    // come, so their original locations stay valid without any shifting.
    QString rebuilt = original;
    VLInteger previousEnd = -1;
    for (auto replacement = splices.replacements().crbegin(); replacement != splices.replacements().crend();
         ++replacement)
        rebuilt.replace(replacement->first.location, replacement->first.length, replacement->second);
    // Starting from -1 lets a first replacement at location 0 pass. The strict comparison asks for
    // at least one untouched character between neighbours, so touching ones must have been joined.
    for (const auto &[range, string] : splices.replacements()) {
        EXPECT_GT(range.location, previousEnd) << "replacements touch or overlap";
        previousEnd = range.end();
    }
    EXPECT_EQ(rebuilt, expected);
}

TEST(TSTextSplices, RecordedReplacementsGiveTheTextOfReplacingInTurn)
{
    // 26 characters, so location 26 is the very end. In the first row "five\n" starts at 20 here,
    // but at 14 once the six characters of "three\n" are gone, hence {14, 5}.
    const QString text = QStringLiteral("\none\ntwo\nthree\nfour\nfive\n\n");
    const struct
    {
        const char *name;
        std::vector<TSTextSplices::Replacement> steps;
    } rows[] = {
        {"ascending, as a batch of regions goes", {{{1, 4}, "ONE\n"}, {{9, 6}, ""}, {{14, 5}, "4\n4\n"}}},
        {"the same region twice, as a choice that replaces another",
         {{{5, 4}, "TWO!!\n"}, {{5, 6}, "two\n"}, {{5, 4}, ""}}},
        {"a region, then the one just before it, as the unified text's two blocks", {{{9, 6}, "x"}, {{5, 4}, "yy"}}},
        {"far back after later ones", {{{20, 3}, "Z"}, {{1, 2}, "W"}, {{10, 0}, "ins"}}},
        {"spanning two earlier replacements", {{{2, 1}, "A"}, {{6, 1}, "B"}, {{1, 8}, "-"}}},
        {"insertions touching", {{{4, 0}, "a"}, {{5, 0}, "b"}, {{4, 0}, "c"}}},
        {"a replacement undone", {{{3, 5}, "xyz"}, {{3, 3}, "e\ntwo"}}},
        {"beyond the end is cut", {{{26, 10}, "!"}}},
        {"a start beyond the end changes nothing", {{{40, 0}, "!"}, {{2, 1}, "x"}}},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        expectSameAsReplacingInTurn(text, row.steps);
    }
}

TEST(TSTextSplices, RandomReplacementsGiveTheTextOfReplacingInTurn)
{
    // The fixed seed repeats the same rounds on each run with the same standard library, so a
    // failing round number can be run again.
    std::mt19937 random(20261214);
    const QString original = QStringLiteral("abcdefghijklmnopqrstuvwxyz0123456789");
    for (int round = 0; round < 300; ++round) {
        SCOPED_TRACE(round);
        std::vector<TSTextSplices::Replacement> steps;
        qsizetype length = original.size();
        for (int step = 0; step < 8; ++step) {
            const qsizetype location = std::uniform_int_distribution<qsizetype>(0, length)(random);
            // At most five characters go, and never more than are left after the location; the
            // running length keeps each step inside the text the earlier steps made.
            const qsizetype removed
                = std::uniform_int_distribution<qsizetype>(0, std::min<qsizetype>(5, length - location))(random);
            // Step 0 inserts only "A", step 7 only "H", while the original has no capitals, so a
            // wrong text shows which step went astray. An empty string with nothing removed is
            // possible too.
            const QString inserted = QString(std::uniform_int_distribution<int>(0, 4)(random), QChar(u'A' + step));
            steps.push_back({{location, removed}, inserted});
            length += inserted.size() - removed;
        }
        expectSameAsReplacingInTurn(original, steps);
    }
}

TEST(TSTextSplices, NothingRecordedLeavesTheOriginal)
{
    TSTextSplices splices(QStringLiteral("text"));
    // Removing nothing and inserting nothing must leave no record at all.
    splices.replace({2, 0}, QString());
    EXPECT_TRUE(splices.isEmpty());
    EXPECT_EQ(splices.currentText(), QStringLiteral("text"));
    // A replacement that puts back what was there still counts: the text was written.
    splices.replace({1, 2}, QStringLiteral("ex"));
    EXPECT_EQ(splices.replacements().size(), 1u);
    EXPECT_EQ(splices.currentText(), QStringLiteral("text"));
}

} // namespace
