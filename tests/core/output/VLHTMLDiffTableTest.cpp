/*
 * Checks the table part of the HTML diff, mostly row by row, against regions and word edits built
 * by hand. A Table holds what the generator takes: regions with their line numbers, edit pairs,
 * both texts and the options. tableHTML() runs the generator on it, and rows() cuts the body into
 * single rows. The hand-written ranges must fit the texts character by character. The last test
 * feeds in a real comparison instead, to see whether the cells give back both texts.
 */
#include "VLHTMLDiffRepresentationGenerator.h"

#include "../engine/SESTestSupport.h"
#include "HTMLExportTestSupport.h"
#include "TSTestText.h"
#include "TSTextScopeExportKeys.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace html_test;

namespace {

// Closes a cell whose line ends in "\n". Only the glyph is written; the terminator itself does not
// go into the cell.
const QString lineEndLF
    = QStringLiteral("<data class=\"inv lineending\"><data class=\"glyph\" data-glyph=\"\u00AC\"></data></data>");

struct Table
{
    TSTextLayoutMarkerPairList pairs;
    VLTextEditPairList edits;
    QString a;
    QString b;
    QVariantMap options = {};
};

// Without an owner no task can cancel the run. A cancelled run gives an empty optional, which is
// turned into a marker text that cannot be mistaken for a table.
QString tableHTML(const Table &table, const TSCancelableTask *owner = nullptr)
{
    VLHTMLDiffRepresentationGenerator generator(owner, [] { return QFont(); });
    generator.setOptions(table.options);
    return generator
        .tableHTMLForLayoutMarkerPairs(table.pairs, table.edits, table.a, table.b, QStringLiteral("left"),
                                       QStringLiteral("right"))
        .value_or(QStringLiteral("<cancelled>"));
}

// The rows of the body, one string each.
QStringList rows(const QString &html)
{
    // A line break follows each code cell, so a row spans several lines and the dot has to match
    // newlines; the lazy quantifier ends each match at the nearest row end. The header row would
    // match too, which is why the search starts after the opening of the body.
    static const QRegularExpression row(QStringLiteral("<tr>.*?</tr>"), QRegularExpression::DotMatchesEverythingOption);
    const QString body = html.section(QStringLiteral("<tbody>"), 1);
    QStringList found;
    for (const QRegularExpressionMatch &match : row.globalMatch(body))
        found.append(match.captured());
    return found;
}

TEST(VLHTMLDiffTable, ContextLineShowsTabAndLineEnd)
{
    const QString text = QStringLiteral("a\tb\n");
    // Both sides have the same text and range, so the same number and code cells are expected
    // twice, with the gap cell between them. The tab stays in the cell, after its glyph.
    const QString html = tableHTML({{equalRegion({0, 4}, 1)}, {}, text, text});
    const QString cell
        = QStringLiteral("<td class=\"blob-code blob-code-context\">a<data class=\"inv\"><data class=\"glyph\" "
                         "data-glyph=\"\u2023\"></data>\t</data>b")
        + lineEndLF + QStringLiteral("</td>\n");
    const QString number = QStringLiteral("<td class=\"blob-num blob-num-context\" data-line-number=\"1\"/>");
    EXPECT_EQ(str(html),
              str(QStringLiteral("<table><colgroup><col class=\"col-num\"/><col class=\"col-code\"/><col "
                                 "class=\"col-gap\"/><col class=\"col-num\"/><col class=\"col-code\"/></colgroup>"
                                 "<thead><tr><th class=\"file-header\" colspan=\"2\" data-file-letter=\"A\">left</th>"
                                 "<th class=\"file-header file-header-gap\"></th><th class=\"file-header\" "
                                 "colspan=\"2\" data-file-letter=\"B\">right</th></tr></thead><tbody><tr>")
                  + number + cell + QStringLiteral("<td></td>") + number + cell
                  + QStringLiteral("</tr></tbody></table>")));
}

TEST(VLHTMLDiffTable, LineEndGlyphs)
{
    struct Case
    {
        const char *terminator;
        const char *glyphs;
    };
    // CR LF is one line end with two glyphs inside one element, not two line ends.
    for (const Case &c : {Case{"\n", "\u00AC"}, Case{"\r", "\u2319"}, Case{"\r\n", "\u2319\u00AC"},
                          Case{"\u2028", "\u256E"}, Case{"\u2029", "\u21AB"}}) {
        SCOPED_TRACE(c.glyphs);
        const QString text = QStringLiteral("x") + QString::fromUtf8(c.terminator);
        QString expected;
        for (const QChar glyph : QString::fromUtf8(c.glyphs))
            expected += QStringLiteral("<data class=\"glyph\" data-glyph=\"%1\"></data>").arg(glyph);
        const QString html = tableHTML({{equalRegion({0, text.size()}, 1)}, {}, text, text});
        EXPECT_TRUE(html.contains(QStringLiteral("x<data class=\"inv lineending\">") + expected
                                  + QStringLiteral("</data></td>")))
            << str(html);
    }
}

TEST(VLHTMLDiffTable, LastLineWithoutTerminatorHasNoLineEnd)
{
    const QString text = QStringLiteral("x");
    EXPECT_FALSE(tableHTML({{equalRegion({0, 1}, 1)}, {}, text, text}).contains(QStringLiteral("lineending")));
}

// A change region of one line each: "one two" against "one 2".
Table oneLineChange(const QString &a, const QString &b, qsizetype prefix)
{
    // Both texts must end in a single "\n" and share their first `prefix` characters. The 1 taken
    // off is that line break: for "one two\n" 8 - 4 - 1 = 3 gives "two", and for "one 2\n" 6 - 4 -
    // 1 = 1 gives "2".
    const qsizetype changedA = a.size() - prefix - 1;
    const qsizetype changedB = b.size() - prefix - 1;
    return {
        {region({0, a.size()}, {0, b.size()}, 1, 1)},
        {edit(a.left(prefix), {0, prefix}, b.left(prefix), {0, prefix}, VLTextEditTypeEqual),
         edit(a.mid(prefix, changedA), {prefix, changedA}, b.mid(prefix, changedB), {prefix, changedB},
              VLTextEditTypeChange),
         edit(QStringLiteral("\n"), {a.size() - 1, 1}, QStringLiteral("\n"), {b.size() - 1, 1}, VLTextEditTypeEqual)},
        a,
        b};
}

TEST(VLHTMLDiffTable, ChangedWordsAreMarkedInOneRow)
{
    const QStringList found = rows(tableHTML(oneLineChange(QStringLiteral("one two\n"), QStringLiteral("one 2\n"), 4)));
    ASSERT_EQ(found.size(), 1);
    const QString number
        = QStringLiteral("<td class=\"blob-num blob-num-change\" data-code-marker=\"~\" data-line-number=\"1\"/>");
    EXPECT_EQ(str(found[0]),
              str(QStringLiteral("<tr>") + number
                  + QStringLiteral("<td class=\"blob-code blob-code-change\">one <span class=\"change\">two</span>")
                  + lineEndLF + QStringLiteral("</td>\n<td></td>") + number
                  + QStringLiteral("<td class=\"blob-code blob-code-change\">one <span class=\"change\">2</span>")
                  + lineEndLF + QStringLiteral("</td>\n</tr>")));
}

TEST(VLHTMLDiffTable, ControlCharacterInAChangeIsLabelled)
{
    // With a prefix of 2 the changed part is one character on each side, the bell on A and "b" on
    // B. The label goes inside the change span, and the control character itself is kept after it.
    const QString html = tableHTML(oneLineChange(QStringLiteral("a \a\n"), QStringLiteral("a b\n"), 2));
    EXPECT_TRUE(html.contains(QStringLiteral("<span class=\"change\"><data class=\"inv\"><data class=\"control\" "
                                             "data-content=\"U+0007\"></data>\a</data></span>")))
        << str(html);
}

TEST(VLHTMLDiffTable, NoBreakSpaceGetsItsGlyph)
{
    const QString text = QStringLiteral("a\u00A0b\n");
    EXPECT_TRUE(tableHTML({{equalRegion({0, 4}, 1)}, {}, text, text})
                    .contains(QStringLiteral(
                        "a<data class=\"inv\"><data class=\"glyph\" data-glyph=\"\u237D\"></data>\u00A0</data>b")));
}

TEST(VLHTMLDiffTable, DeletionRowsAreNumberedFromTheMarker)
{
    const QString a = QStringLiteral("x\ny\nz\n");
    // B's range is empty, which makes this a deletion. A's lines count up from the marker's 10 to
    // 12; B's number 7 is not written, as its side stays empty.
    const QStringList found = rows(tableHTML({{region({0, 6}, {0, 0}, 10, 7)}, {}, a, QString()}));
    ASSERT_EQ(found.size(), 3);
    const QString emptySide = QStringLiteral("<td></td><td class=\"blob-num blob-num-empty empty-cell\"></td>"
                                             "<td class=\"blob-code blob-code-empty empty-cell\"></td></tr>");
    for (int row = 0; row < 3; ++row) {
        SCOPED_TRACE(row);
        EXPECT_EQ(str(found[row]),
                  str(QStringLiteral("<tr><td class=\"blob-num blob-num-deletion\" data-code-marker=\"\u2013\" "
                                     "data-line-number=\"%1\"/><td class=\"blob-code blob-code-deletion\">%2")
                          .arg(10 + row)
                          .arg(a.at(2 * row))
                      + lineEndLF + QStringLiteral("</td>\n") + emptySide));
    }
}

TEST(VLHTMLDiffTable, InsertionRowsHaveAnEmptySideA)
{
    const QString b = QStringLiteral("new\n");
    // A's range is empty, so the row shows B's number 4 and not A's 3.
    const QStringList found = rows(tableHTML({{region({0, 0}, {0, 4}, 3, 4)}, {}, QString(), b}));
    ASSERT_EQ(found.size(), 1);
    EXPECT_TRUE(found[0].startsWith(QStringLiteral(
        "<tr><td class=\"blob-num blob-num-empty empty-cell\"></td><td class=\"blob-code blob-code-empty "
        "empty-cell\"></td><td></td><td class=\"blob-num blob-num-addition\" data-code-marker=\"+\" "
        "data-line-number=\"4\"/><td class=\"blob-code blob-code-addition\">new")))
        << str(found[0]);
}

// One line on side A against three on side B: the changed text across lines
// gets one span per line, so that no span is left open in a cell.
TEST(VLHTMLDiffTable, ChangeWithMoreLinesOnOneSideFillsTheOtherWithEmptyCells)
{
    const QString a = QStringLiteral("x\n");
    const QString b = QStringLiteral("p\nq\nr\n");
    const Table table{{region({0, 2}, {0, 6}, 5, 5)},
                      {edit(QStringLiteral("x"), {0, 1}, QStringLiteral("p\nq\nr"), {0, 5}, VLTextEditTypeChange),
                       edit(QStringLiteral("\n"), {1, 1}, QStringLiteral("\n"), {5, 1}, VLTextEditTypeEqual)},
                      a,
                      b};
    const QStringList found = rows(tableHTML(table));
    ASSERT_EQ(found.size(), 3);
    for (int row = 0; row < 3; ++row) {
        SCOPED_TRACE(row);
        // Both number cells are expected to carry the row's number, 5 to 7, even in rows 1 and 2,
        // where A has no line left; there it is A's code cell that counts as empty.
        EXPECT_EQ(found[row].count(QStringLiteral("data-line-number=\"%1\"").arg(5 + row)), 2);
        EXPECT_EQ(found[row].count(QStringLiteral("blob-code-empty")), row == 0 ? 0 : 1);
        EXPECT_EQ(found[row].count(QStringLiteral("<span")), found[row].count(QStringLiteral("</span>")));
        EXPECT_TRUE(found[row].contains(QStringLiteral("<span class=\"change\">%1</span>").arg(b.at(2 * row))));
    }
}

TEST(VLHTMLDiffTable, EqualityWithoutMergedLineNumberWritesNoRows)
{
    const QString text = QStringLiteral("a\nb\nc\n");
    auto pair = equalRegion({0, 6}, 1);
    // The text and the ranges stay intact; the missing merged line number range on marker A is
    // enough for the region to be passed over.
    pair->markerA()->setMergedLineNumberRange(VLNotFoundRange);
    EXPECT_TRUE(rows(tableHTML({{pair}, {}, text, text})).isEmpty());
}

TEST(VLHTMLDiffTable, ChangeWithoutEditPairsWritesNoRows)
{
    // A changed region with text on both sides takes its rows from the edit pairs, so an empty
    // list leaves nothing to write. The deletion, insertion and equality regions above need no
    // edits.
    EXPECT_TRUE(
        rows(tableHTML({{region({0, 2}, {0, 2}, 1, 1)}, {}, QStringLiteral("a\n"), QStringLiteral("b\n")})).isEmpty());
}

TEST(VLHTMLDiffTable, EditPairAcrossTwoRegionsIsWrittenInBoth)
{
    const QString a = QStringLiteral("ab\ncd\n");
    const QString b = QStringLiteral("aB\nCd\n");
    // The middle pair, {1, 3}, covers "b", the line break and "c", and so crosses the border
    // between the regions at offset 3.
    const Table table{{region({0, 3}, {0, 3}, 1, 1), region({3, 3}, {3, 3}, 2, 2)},
                      {edit(QStringLiteral("a"), {0, 1}, QStringLiteral("a"), {0, 1}, VLTextEditTypeEqual),
                       edit(QStringLiteral("b\nc"), {1, 3}, QStringLiteral("B\nC"), {1, 3}, VLTextEditTypeChange),
                       edit(QStringLiteral("d\n"), {4, 2}, QStringLiteral("d\n"), {4, 2}, VLTextEditTypeEqual)},
                      a,
                      b};
    const QString html = tableHTML(table);
    // The capitals occur on side B only, so 2 means once per region: the pair is written whole in
    // both, not cut at the border. The equal "d" reaches 2 in another way, once per side.
    EXPECT_EQ(html.count(QStringLiteral("<span class=\"change\">B</span>")), 2) << str(html);
    EXPECT_EQ(html.count(QStringLiteral("<span class=\"change\">C</span>")), 2);
    EXPECT_EQ(html.count(QStringLiteral(">d<data")), 2);
}

// A table with every kind of row and every kind of invisible character.
Table mixedTable()
{
    const QString a = QStringLiteral("k\tk\r\nold \a\u00A0x\nsame\n");
    const QString b = QStringLiteral("k\tk\r\nnew \a\u00A0x\nadded\tline\nsame\n");
    return {{equalRegion({0, 5}, 1), region({5, 8}, {5, 8}, 2, 2), region({13, 0}, {13, 11}, 3, 3),
             region({13, 5}, {24, 5}, 3, 4, TSTextLayoutMarkerTypeEquality)},
            {edit(QStringLiteral("old"), {5, 3}, QStringLiteral("new"), {5, 3}, VLTextEditTypeChange),
             edit(QStringLiteral(" \a\u00A0x\n"), {8, 5}, QStringLiteral(" \a\u00A0x\n"), {8, 5}, VLTextEditTypeEqual)},
            a,
            b};
}

TEST(VLHTMLDiffTable, HideAllWritesNoInvisibles)
{
    Table table = mixedTable();
    table.options = {{TSTextScopeExportKeyHideAllInvisibles, true}};
    const QString html = tableHTML(table);
    EXPECT_FALSE(html.contains(QStringLiteral("<data"))) << str(html);
    // Hiding the marks must not drop rows: context, change, insertion and context remain.
    EXPECT_EQ(rows(html).size(), 4);
}

TEST(VLHTMLDiffTable, ChangesOnlyLeavesContextRowsPlain)
{
    Table table = mixedTable();
    table.options = {{TSTextScopeExportKeyShowInvisiblesInChangesOnly, true}};
    const QStringList found = rows(tableHTML(table));
    ASSERT_EQ(found.size(), 4);
    for (const int context : {0, 3}) {
        EXPECT_FALSE(found[context].contains(QStringLiteral("<data"))) << str(found[context]);
        EXPECT_TRUE(found[context].contains(QStringLiteral("blob-code-context")));
    }
    // These characters belong to the equal edit pair, so the option covers the whole changed line
    // and not just the changed words. Row 2, the inserted line, has no edit pair and shows its
    // marks as well.
    EXPECT_TRUE(found[1].contains(QStringLiteral("data-content=\"U+0007\"")));
    EXPECT_TRUE(found[1].contains(QStringLiteral("data-glyph=\"\u237D\"")));
    EXPECT_TRUE(found[1].contains(QStringLiteral("lineending")));
    EXPECT_TRUE(found[2].contains(QStringLiteral("data-glyph=\"\u2023\"")));
    EXPECT_TRUE(found[2].contains(QStringLiteral("lineending")));
}

TEST(VLHTMLDiffTable, CancelledOwnerGivesNoTable)
{
    // 1 stops the run at its first poll, 3 only after two polls have let it go on; neither may
    // give back a partial table.
    for (const int cancelAtPoll : {1, 3}) {
        SCOPED_TRACE(cancelAtPoll);
        ses_test::PollCountingTask owner(cancelAtPoll);
        EXPECT_EQ(str(tableHTML(mixedTable(), &owner)), "<cancelled>");
    }
}

// Each side's text cells, read in order, give back that side's lines: the
// word walk neither loses nor repeats text of an engine comparison.
TEST(VLHTMLDiffTable, CellsOfAnEngineComparisonRebuildBothTexts)
{
    const QString a = QStringLiteral("head\none two three\nfour\nfive <b> & six\nsame\nsame\nlast old\n");
    const QString b = QStringLiteral("head\none 2 three\nfive <i> & six\nsame\ninserted\nsame\nlast new\ntail\n");
    const Comparison comparison = compare(a, b);
    const QString html
        = tableHTML({comparison.pairs, comparison.edits, a, b, {{TSTextScopeExportKeyHideAllInvisibles, true}}});
    // The dot does not match a line break here, so a cell with a raw one would be missed and the
    // count of two cells per row would fail.
    static const QRegularExpression cell(QStringLiteral("<td class=\"blob-code [^\"]*\">(.*?)</td>"));
    QStringList sides[2];
    for (const QString &row : rows(html)) {
        QStringList cells;
        // The whole match is kept, not just the captured content, because the cell's class is
        // needed below to recognise an empty cell.
        for (const QRegularExpressionMatch &match : cell.globalMatch(row))
            cells.append(match.captured(0));
        ASSERT_EQ(cells.size(), 2) << str(row);
        for (int side = 0; side < 2; ++side) {
            // A filler cell stands for no line; taken as text it would add an empty line to that
            // side.
            if (!cells[side].contains(QStringLiteral("blob-code-empty")))
                sides[side].append(plainText(cells[side]));
        }
    }
    // The cells hold no terminators, so the line breaks are put back here; both texts must
    // therefore use "\n" and end with one.
    EXPECT_EQ(str(sides[0].join(QLatin1Char('\n')) + QLatin1Char('\n')), str(a));
    EXPECT_EQ(str(sides[1].join(QLatin1Char('\n')) + QLatin1Char('\n')), str(b));
}

} // namespace
