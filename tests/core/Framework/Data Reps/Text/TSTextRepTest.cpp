/*
 * Checks how a text rep keeps a loaded text and a separately editable merged text, and how both
 * are read. Reads are either raw or, with the mutated flag on, wrapped in a leading line feed and
 * the configured trailing line break, and positions and lengths then count in the wrapped form.
 * The deferred tests count how often a text is made, to show that lengths, copies and waiting
 * edits do without it and that the results equal those of a stored text. The rest covers refusal
 * of malformed merged text, equality, copying and the description.
 */
#include "TSTextRep.h"
#include "TSDeferredText.h"
#include "TSNormalizedPlainTextRep.h"
#include "TSPlainTextRep.h"
#include "TSUnifiedTextRep.h"

#include <gtest/gtest.h>

#include <functional>
#include <tuple>
#include <vector>

namespace {

// Counts the merged-text announcements of one rep.
struct MergedChangeCounter
{
    explicit MergedChangeCounter(TSTextRep &rep)
    {
        // The signal passes its sender, which must be the very rep connected here. The lambda
        // holds the counter's address, so the counter must not go away while the rep can still
        // emit.
        QObject::connect(&rep, &TSTextRep::textRepMergedDataDidChange, [this, &rep](TSTextRep *announced) {
            EXPECT_EQ(announced, &rep);
            ++count;
        });
    }
    int count = 0;
};

// A deferred text that counts how often it is made.
std::shared_ptr<TSDeferredText> countedDeferredText(const QString &text, int &makes)
{
    // The length is handed over up front, so it can be asked for without running the maker. The
    // lambda copies the text but refers to the caller's counter, which must outlive the deferred
    // text.
    return std::make_shared<TSDeferredText>(text.size(), [text, &makes] {
        ++makes;
        return text;
    });
}

} // namespace

TEST(TSTextRep, DeferredTextIsMadeOnceOnItsFirstReadForTheRepAndItsCopies)
{
    int makes = 0;
    TSUnifiedTextRep rep(countedDeferredText(QStringLiteral("one\ntwo"), makes));
    MergedChangeCounter announced(rep);
    EXPECT_EQ(rep.textLength(), 7);
    rep.setTrailingLineBreakString(QStringLiteral("\n"));
    rep.setReturnsMutatedString(true);
    // The 7 stored units plus the leading line feed and a trailing break of one unit.
    EXPECT_EQ(rep.textLength(), 9);
    rep.resetMergedText();
    // The reset announces although no merged change preceded it; the two setters before it
    // announce nothing.
    EXPECT_EQ(announced.count, 1);
    const std::shared_ptr<TSTextRep> copy = rep.copy();
    EXPECT_EQ(makes, 0) << "lengths, a reset and a copy need no text";

    // This read through the copy makes the text; the reads of the original below are served from
    // the same one.
    EXPECT_EQ(copy->mergedText(), "\none\ntwo\n");
    EXPECT_EQ(rep.text(), "\none\ntwo\n");
    EXPECT_EQ(rep.rawMergedText(), "one\ntwo");
    EXPECT_EQ(makes, 1);
    // Equal data pointers show one shared buffer, not two equal strings.
    EXPECT_EQ(rep.rawText().constData(), copy->rawText().constData()) << "one text for both";
}

TEST(TSTextRep, DeferredTextTakesEveryChangeAsAStoredOneDoes)
{
    const QString text = QStringLiteral("alpha\nbeta\n");
    // Positions count in the mutated form "\nalpha\nbeta\n\n", so 4 units at 7 are "beta". The
    // string set in the first row loses its first and last line feed and is stored as "alpha\n".
    const struct
    {
        const char *name;
        std::function<void(TSTextRep &)> change;
    } rows[] = {
        {"merged text set", [](TSTextRep &rep) { ASSERT_TRUE(rep.setMergedText(QStringLiteral("\nalpha\n\n"))); }},
        {"merged characters replaced",
         [](TSTextRep &rep) { ASSERT_TRUE(rep.replaceMergedCharacters(7, 4, QStringLiteral("BETA"))); }},
        {"text set", [](TSTextRep &rep) { rep.setText(QStringLiteral("new")); }},
        {"equality and hash", [](TSTextRep &) {}},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        int makes = 0;
        TSUnifiedTextRep deferred(countedDeferredText(text, makes));
        TSUnifiedTextRep stored(text);
        for (TSTextRep *rep : {static_cast<TSTextRep *>(&deferred), static_cast<TSTextRep *>(&stored)}) {
            rep->setTrailingLineBreakString(QStringLiteral("\n"));
            rep->setReturnsMutatedString(true);
            // A failed ASSERT inside a row's change ends only that lambda; the comparisons below
            // still run.
            row.change(*rep);
        }
        EXPECT_EQ(deferred.rawText(), stored.rawText());
        EXPECT_EQ(deferred.rawMergedText(), stored.rawMergedText());
        EXPECT_EQ(deferred.mergedText(), stored.mergedText());
        EXPECT_TRUE(deferred.isEqual(stored));
        EXPECT_EQ(deferred.hash(), stored.hash());
        // Even the row that sets a new text needs the maker once, because the merged text stays
        // the original one.
        EXPECT_EQ(makes, 1);
    }
}

// A choice in a large comparison edits the unified text too; while no
// layout has read it, the edits wait and the text is not made for them.
TEST(TSTextRep, MergedReplacementsWaitForTheFirstReadOfADeferredText)
{
    using Replacements = std::vector<std::tuple<qsizetype, qsizetype, QString>>;
    // The text has 17 units, so in mutated form it fills positions 1 to 17, between the leading
    // line feed at 0 and the trailing break at 18. A replacement inside 1 to 17 can wait; one that
    // touches 0 or 18 has the text made at once.
    const QString text = QStringLiteral("alpha\nbeta\ngamma\n");
    const struct
    {
        const char *name;
        // Each position counts in the text as the earlier replacements left it. In the descending
        // row, "x" replaces "gamma\n" at 12, then 10 units from 3 become "yz", which gives
        // "\nalyz\n", and removing 3 units at 2 leaves "\na\n".
        Replacements replacements;
        bool waits;
    } rows[] = {
        {"one line replaced", {{7, 5, QStringLiteral("BETA\n")}}, true},
        {"ascending, growing and shrinking",
         {{1, 6, QString()}, {1, 0, QStringLiteral("new\n")}, {10, 6, QStringLiteral("g")}},
         true},
        {"descending and overlapping",
         {{12, 6, QStringLiteral("x")}, {3, 10, QStringLiteral("yz")}, {2, 3, QString()}},
         true},
        {"the whole text", {{1, 17, QString()}}, true},
        {"into the leading line feed", {{0, 2, QStringLiteral("\nA")}}, false},
        {"into the trailing line break", {{17, 2, QStringLiteral("!\n")}}, false},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        int makes = 0;
        TSUnifiedTextRep deferred(countedDeferredText(text, makes));
        TSUnifiedTextRep stored(text);
        MergedChangeCounter announced(deferred);
        for (TSTextRep *rep : {static_cast<TSTextRep *>(&deferred), static_cast<TSTextRep *>(&stored)}) {
            rep->setTrailingLineBreakString(QStringLiteral("\n"));
            rep->setReturnsMutatedString(true);
            for (const auto &[position, length, string] : row.replacements)
                ASSERT_TRUE(rep->replaceMergedCharacters(position, length, string));
        }
        // Waiting replacements are announced one by one too, before any text exists.
        EXPECT_EQ(announced.count, int(row.replacements.size()));
        EXPECT_EQ(makes, row.waits ? 0 : 1);
        EXPECT_EQ(deferred.isTextDeferred(), row.waits);
        // Taken before the first read, so the copy has to carry the waiting replacements along;
        // both then read the same merged text from a single making.
        const std::shared_ptr<TSTextRep> copy = deferred.copy();
        EXPECT_EQ(deferred.mergedText(), stored.mergedText());
        EXPECT_EQ(copy->mergedText(), stored.mergedText());
        EXPECT_EQ(deferred.rawText(), text);
        EXPECT_EQ(makes, 1);
    }
}

TEST(TSTextRep, ADeferredTextRefusesAReplacementBeyondItsEndAndResetDropsTheWaitingOnes)
{
    int makes = 0;
    TSTextRep rep(countedDeferredText(QStringLiteral("ab\ncd"), makes));
    rep.setTrailingLineBreakString(QStringLiteral("\n"));
    rep.setReturnsMutatedString(true);
    ASSERT_TRUE(rep.replaceMergedCharacters(1, 2, QStringLiteral("xyz")));
    // The bound includes the waiting replacement: the mutated form had 7 units, less 2 plus 3
    // makes 8, and this range would end at 10.
    EXPECT_FALSE(rep.replaceMergedCharacters(8, 2, QStringLiteral("q"))) << "the text is 8 long after the first";
    EXPECT_EQ(rep.mergedText(), "\nxyz\ncd\n");
    int resetMakes = 0;
    TSTextRep reset(countedDeferredText(QStringLiteral("ab"), resetMakes));
    // The mutated flag is off here, so position 0 is the "a" itself and not a leading line feed.
    ASSERT_TRUE(reset.replaceMergedCharacters(0, 1, QStringLiteral("z")));
    reset.resetMergedText();
    EXPECT_EQ(resetMakes, 0);
    EXPECT_EQ(reset.rawMergedText(), "ab");
}

TEST(TSTextRep, NullStringGivesEmptyTextAndMergedText)
{
    // Braces are needed: with parentheses the line would declare a function.
    TSTextRep rep{QString()};
    EXPECT_TRUE(rep.rawText().isEmpty());
    EXPECT_TRUE(rep.rawMergedText().isEmpty());
    rep.setReturnsMutatedString(true);
    // No trailing line break was set, so only the leading line feed is added.
    EXPECT_EQ(rep.text(), "\n");
}

TEST(TSTextRep, MutatedFormIsLineFeedTextAndTrailingLineBreak)
{
    struct Case
    {
        const char *name;
        QString text;
        QString trailingLineBreak;
        QString mutated;
    };
    const Case cases[] = {
        {"line feed", "ab", "\n", "\nab\n"},
        {"no trailing line break", "ab", QString(), "\nab"},
        {"carriage return line feed", "ab", "\r\n", "\nab\r\n"},
        {"empty text", "", "\n", "\n\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TSTextRep rep(c.text);
        rep.setTrailingLineBreakString(c.trailingLineBreak);
        EXPECT_EQ(rep.text(), c.text) << "the flag is off";
        EXPECT_EQ(rep.textLength(), rep.text().size());
        rep.setReturnsMutatedString(true);
        // Asked before the first mutated read, so the length must be right without a mutated
        // string having been built.
        EXPECT_EQ(rep.textLength(), c.mutated.size());
        EXPECT_EQ(rep.text(), c.mutated);
        EXPECT_EQ(rep.mergedText(), c.mutated);
        EXPECT_EQ(rep.rawText(), c.text);
    }
}

TEST(TSTextRep, ChangesAfterAMutatedReadShowOnTheNextRead)
{
    TSTextRep rep(QStringLiteral("ab"));
    rep.setTrailingLineBreakString(QStringLiteral("\n"));
    rep.setReturnsMutatedString(true);
    // This read comes first so that a mutated string kept from it would show up as stale below.
    ASSERT_EQ(rep.text(), "\nab\n");
    rep.setText(QStringLiteral("cd"));
    EXPECT_EQ(rep.text(), "\ncd\n");
    rep.setTrailingLineBreakString(QStringLiteral("\r\n"));
    EXPECT_EQ(rep.text(), "\ncd\r\n");
    // The merged text keeps the "ab" it started with, since setText changes only the loaded text,
    // but it takes the new line break.
    EXPECT_EQ(rep.mergedText(), "\nab\r\n");
    ASSERT_TRUE(rep.setMergedText(QStringLiteral("\nxy\r\n")));
    EXPECT_EQ(rep.mergedText(), "\nxy\r\n");
}

TEST(TSTextRep, MergedTextRoundTripsThroughTheMutatedForm)
{
    TSTextRep rep(QStringLiteral("one\ntwo"));
    rep.setTrailingLineBreakString(QStringLiteral("\n"));
    rep.setReturnsMutatedString(true);
    MergedChangeCounter changes(rep);

    // Writing back what was read must not pile up line feeds. It also counts as a change: two
    // announcements are expected at the end.
    ASSERT_TRUE(rep.setMergedText(rep.mergedText()));
    EXPECT_EQ(rep.rawMergedText(), "one\ntwo");
    ASSERT_TRUE(rep.setMergedText(QStringLiteral("\nxy\n")));
    EXPECT_EQ(rep.rawMergedText(), "xy");
    EXPECT_EQ(rep.mergedText(), "\nxy\n");
    EXPECT_EQ(rep.rawText(), "one\ntwo") << "the text stays as loaded";
    EXPECT_EQ(changes.count, 2);
}

TEST(TSTextRep, MergedTextIsStoredAsGivenWhenNotMutated)
{
    TSTextRep rep(QStringLiteral("ab"));
    rep.setTrailingLineBreakString(QStringLiteral("\n"));
    MergedChangeCounter changes(rep);
    // With the flag off, the trailing break plays no part: "xy" has neither end of the mutated
    // form and is still accepted.
    ASSERT_TRUE(rep.setMergedText(QStringLiteral("xy")));
    EXPECT_EQ(rep.rawMergedText(), "xy");
    EXPECT_EQ(changes.count, 1);
}

// A string that is not in mutated form would lose its first character and
// its last ones if it were cut: it is refused and nothing changes.
TEST(TSTextRep, UnmutatedMergedTextIsRefusedAndChangesNothing)
{
    struct Case
    {
        const char *name;
        QString trailingLineBreak;
        QString offered;
    };
    // The shortest acceptable string is a line feed plus the trailing break. With "\n" as the
    // break that is 2 units, so a lone "\n" is refused, and without a break an empty string still
    // lacks the leading line feed.
    const Case cases[] = {
        {"no leading line feed", "\n", "xy\n"},
        {"no trailing line break", "\n", "\nxy"},
        {"plain text", "\n", "xy"},
        {"line feed where CR LF is expected", "\r\n", "\nxy\n"},
        {"one line feed cannot be both ends", "\n", "\n"},
        {"empty", "\n", ""},
        {"empty without trailing line break", QString(), ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TSTextRep rep(QStringLiteral("ab"));
        rep.setTrailingLineBreakString(c.trailingLineBreak);
        rep.setReturnsMutatedString(true);
        const QString mutatedBefore = rep.mergedText();
        MergedChangeCounter changes(rep);

        EXPECT_FALSE(rep.setMergedText(c.offered));
        EXPECT_EQ(rep.rawMergedText(), "ab");
        EXPECT_EQ(rep.mergedText(), mutatedBefore);
        EXPECT_EQ(changes.count, 0);
    }
}

TEST(TSTextRep, ShortestMutatedFormsGiveAnEmptyMergedText)
{
    // The three breaks give strings of 1, 2 and 3 units, each of which is used up by the two ends.
    for (const QString &trailingLineBreak : {QString(), QStringLiteral("\n"), QStringLiteral("\r\n")}) {
        SCOPED_TRACE(trailingLineBreak.size());
        TSTextRep rep(QStringLiteral("ab"));
        rep.setTrailingLineBreakString(trailingLineBreak);
        rep.setReturnsMutatedString(true);
        ASSERT_TRUE(rep.setMergedText(u'\n' + trailingLineBreak));
        EXPECT_EQ(rep.rawMergedText(), "");
    }
}

TEST(TSTextRep, EqualityComparesClassAndStoredTextOnly)
{
    TSTextRep a(QStringLiteral("same"));
    TSTextRep b(QStringLiteral("same"));
    // The merged text and the line break now differ, and neither may influence equality or the
    // hash.
    ASSERT_TRUE(b.setMergedText(QStringLiteral("other merge")));
    b.setTrailingLineBreakString(QStringLiteral("\r\n"));
    EXPECT_TRUE(a.isEqual(b));
    EXPECT_EQ(a.hash(), b.hash());
    EXPECT_FALSE(a.isEqual(TSTextRep(QStringLiteral("different"))));
    // Checked in both directions, because a test by cast alone would accept a derived rep from the
    // base side.
    EXPECT_FALSE(a.isEqual(TSUnifiedTextRep(QStringLiteral("same")))) << "another class";
    EXPECT_FALSE(TSUnifiedTextRep(QStringLiteral("same")).isEqual(a));

    const TSStringEncoding utf8 = TSStringEncoding::fromIANACharSetName("UTF-8");
    const TSStringEncoding latin1 = TSStringEncoding::fromIANACharSetName("ISO-8859-1");
    const TSPlainTextRep plain(QStringLiteral("same"), utf8);
    EXPECT_TRUE(plain.isEqual(TSPlainTextRep(QStringLiteral("same"), utf8)));
    EXPECT_FALSE(plain.isEqual(TSPlainTextRep(QStringLiteral("same"), latin1))) << "another encoding";
    EXPECT_FALSE(plain.isEqual(TSNormalizedPlainTextRep(QStringLiteral("same"), utf8))) << "another class";
    // Unlike isEqual, this comparison accepts the other class when text and encoding agree.
    EXPECT_TRUE(plain.isEqualToPlainTextRep(TSNormalizedPlainTextRep(QStringLiteral("same"), utf8)));
}

TEST(TSTextRep, CopyKeepsClassTextsAndFlagsButNotTheFileName)
{
    TSUnifiedTextRep unified(QStringLiteral("text"));
    ASSERT_TRUE(unified.setMergedText(QStringLiteral("merged")));
    unified.setTrailingLineBreakString(QStringLiteral("\r"));
    unified.setReturnsMutatedString(true);
    unified.setLogicalFilename(QStringLiteral("a.cpp"));

    const std::shared_ptr<TSTextRep> copy = unified.copy();
    // The copy is handed out as the base type, so the cast shows that the derived class was kept.
    ASSERT_NE(dynamic_cast<TSUnifiedTextRep *>(copy.get()), nullptr);
    EXPECT_EQ(copy->text(), "\ntext\r");
    EXPECT_EQ(copy->mergedText(), "\nmerged\r");
    EXPECT_TRUE(copy->logicalFilename().isNull());

    copy->setText(QStringLiteral("changed"));
    EXPECT_EQ(unified.rawText(), "text") << "the copy is a separate rep";
}

TEST(TSTextRep, DescriptionShowsTheEscapedTextCutTo100Units)
{
    TSTextRep rep(QStringLiteral("a\tb\"") + QString(200, u'x'));
    rep.setTrailingLineBreakString(QStringLiteral("\r\n"));
    const QString description = rep.description();
    EXPECT_TRUE(description.startsWith("<TSTextRep: 0x")) << qPrintable(description);
    // The cut counts units after escaping: the four characters a, tab, b and quote take 6 units,
    // which leaves room for 94 of the 200 x before the ellipsis.
    EXPECT_TRUE(description.contains(QStringLiteral("\"a\\tb\\\"") + QString(94, u'x') + QStringLiteral("…\"")))
        << qPrintable(description);
    EXPECT_TRUE(description.endsWith("returnsMutatedString: NO trailingLB: 2>")) << qPrintable(description);
}
