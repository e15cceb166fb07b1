/*
 * Renders whole HTML diff pages and checks their title, header cells, style rules and summary by
 * searching the page's text. The fixture's page() hands a comparison and an option map to a new
 * generator and returns the HTML; the shorter overload uses a fixed pair of texts. namedFiles()
 * supplies the option map that tests extend or override. The end covers cancellation and, where
 * tidy is installed, the markup of full and compact pages.
 */
#include "VLHTMLDiffRepresentationGenerator.h"

#include "../engine/SESTestSupport.h"
#include "HTMLExportTestSupport.h"
#include "TSExportFormatHelpers.h"
#include "TSPluginProcessingRequestOptions.h"
#include "TSTestText.h"
#include "TSTextScopeExportKeys.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace html_test;

namespace {

QVariantMap component(const QString &filename)
{
    return {{TSDisplayComponentKey_fullPath, QStringLiteral("/x/") + filename},
            {TSDisplayComponentKey_filename, filename}};
}

class VLHTMLDiffPage : public HTMLExportTest
{
protected:
    QString page(const QVariantMap &options, const Comparison &comparison)
    {
        // The generator gets no owner here, so no task can cancel it. The font callback counts its
        // calls, which lets a test tell whether the editor font was asked for at all.
        VLHTMLDiffRepresentationGenerator generator(nullptr, [this] {
            ++m_editorFontRequests;
            return editorFont();
        });
        generator.setOptions(options);
        PLError error;
        const std::optional<QString> html = generator.HTMLRepresentationForLayoutMarkerPairs(
            comparison.pairs, comparison.edits, comparison.a, comparison.b, &error);
        EXPECT_TRUE(error.isNull()) << str(error.localizedDescription());
        // A missing page becomes a text that no search for page markup can match, so the test
        // fails on its expectations instead of reading an empty optional.
        return html.value_or(QStringLiteral("<no page>"));
    }

    QString page(const QVariantMap &options)
    {
        return page(options, compare(QStringLiteral("a\nb\nc\n"), QStringLiteral("a\nB\nc\nd\n")));
    }

    static QVariantMap namedFiles(const QString &filenameA, const QString &filenameB)
    {
        return {{TSPluginProcessingRequestOptionsKeyDisplayComponents,
                 QVariantList{component(filenameA), component(filenameB)}},
                {TSTextScopeExportKeyShowLineNumbers, true}};
    }

    // Adds up over the page() calls of one test; GoogleTest builds a new fixture for each test, so
    // it starts at 0 again.
    int m_editorFontRequests = 0;
};

TEST_F(VLHTMLDiffPage, WithoutDisplayComponentsUsesTheLettersAAndB)
{
    const QString html = page({});
    EXPECT_TRUE(html.contains(QStringLiteral("<title>Comparison of A and B</title>"))) << str(html);
    EXPECT_TRUE(html.contains(QStringLiteral("\t\t\t\t<th>A</th>\n\t\t\t\t<th>B</th>\n")));
    EXPECT_TRUE(html.contains(QStringLiteral("data-file-letter=\"A\">A</th>")));
    EXPECT_TRUE(html.contains(QStringLiteral("<td colspan=\"2\">1 Addition, 1 Change</td>")));
}

TEST_F(VLHTMLDiffPage, SameNamesShareOneHeaderCell)
{
    QVariantMap options = namedFiles(QStringLiteral("f.txt"), QStringLiteral("f.txt"));
    options.insert(TSPluginProcessingRequestOptionsKeySuggestedLabel, QStringLiteral("Review"));
    const QString html = page(options);
    EXPECT_TRUE(html.contains(QStringLiteral("<title>Comparison of f.txt</title>")));
    EXPECT_TRUE(html.contains(QStringLiteral("<th class=\"fullWidth\" colspan=\"2\">f.txt</th>")));
    // The label goes before the counts, joined by an en dash; without a label the counts stand
    // alone.
    EXPECT_TRUE(html.contains(QStringLiteral("<td colspan=\"2\">Review \u2013 1 Addition, 1 Change</td>")));
}

TEST_F(VLHTMLDiffPage, FullPageHasFrameAndFooter)
{
    const QString html = page(namedFiles(QStringLiteral("a.txt"), QStringLiteral("b.txt")));
    EXPECT_TRUE(html.startsWith(QStringLiteral("<!DOCTYPE html>")));
    EXPECT_TRUE(html.contains(QStringLiteral("<div class=\"footer\">")));
    // A "{{ $" left over would be a template placeholder that was not filled in.
    EXPECT_FALSE(html.contains(QStringLiteral("{{ $")));
}

TEST_F(VLHTMLDiffPage, CompactPageIsStyleAndBodyOnly)
{
    QVariantMap options = namedFiles(QStringLiteral("a.txt"), QStringLiteral("b.txt"));
    options.insert(TSTextScopeExportKeyCompactHTML, true);
    const QString html = page(options);
    EXPECT_TRUE(html.startsWith(QStringLiteral("<style>")));
    EXPECT_FALSE(html.contains(QStringLiteral("<title>")));
    EXPECT_FALSE(html.contains(QStringLiteral("class=\"footer\"")));
    EXPECT_TRUE(html.contains(QStringLiteral("</style><div class=\"diff\">")));
}

TEST_F(VLHTMLDiffPage, HiddenLineNumbersAddTheirRules)
{
    const QString rule = QStringLiteral("div.file table td.blob-num::before {\n  display: none;\n}");
    QVariantMap options = namedFiles(QStringLiteral("a.txt"), QStringLiteral("b.txt"));
    // The options still ask for line numbers, so the rule must be absent here; this shows that the
    // match below comes from the switch and not from the standard style.
    EXPECT_FALSE(page(options).contains(rule));
    options.insert(TSTextScopeExportKeyShowLineNumbers, false);
    const QString hidden = page(options);
    EXPECT_TRUE(hidden.contains(rule));
    EXPECT_TRUE(hidden.contains(QStringLiteral("div.file table tbody tr td:nth-child(1),\n"
                                               "div.file table tbody tr td:nth-child(4) {\n  min-width: 2pt;")));
    EXPECT_TRUE(hidden.contains(QStringLiteral("max-width: calc((90vw - 10pt) / 2);")));
    EXPECT_TRUE(hidden.contains(QStringLiteral("col.col-num {\n  width: 20pt;\n}")));
}

TEST_F(VLHTMLDiffPage, FontRulesComeFromThePreferredFont)
{
    QVariantMap options = namedFiles(QStringLiteral("a.txt"), QStringLiteral("b.txt"));
    QFont font(QStringLiteral("Courier Prime"));
    // The fraction is cut off, not rounded: 12.7 gives 12px, where rounding would give 13px.
    font.setPointSizeF(12.7);
    options.insert(TSTextScopeExportKeyPreferredFont, font);
    const QString html = page(options);
    EXPECT_TRUE(html.contains(QStringLiteral("  --font-code: 'Courier Prime', ")));
    EXPECT_TRUE(html.contains(QStringLiteral("  --font-code-size: 12px;\n  --font-code-weight: 400;")));
    EXPECT_EQ(m_editorFontRequests, 0);

    // For this family the rule has to begin with a CSS system font keyword instead of a quoted
    // family name.
    font.setFamily(QStringLiteral("System Mono"));
    options.insert(TSTextScopeExportKeyPreferredFont, font);
    const QString system = page(options);
    EXPECT_TRUE(system.contains(QRegularExpression(QStringLiteral("  --font-code: (ui-monospace|-apple-system)"))))
        << str(system);
}

TEST_F(VLHTMLDiffPage, WithoutPreferredFontUsesTheTextEditorFont)
{
    const QString html = page(namedFiles(QStringLiteral("a.txt"), QStringLiteral("b.txt")));
    EXPECT_EQ(m_editorFontRequests, 1);
    EXPECT_TRUE(html.contains(QStringLiteral("  --font-code: '%1', ui-monospace, Menlo, Monaco, 'Segoe UI Mono', "
                                             "'Roboto Mono', monospace;")
                                  .arg(editorFont().family())))
        << str(html);
    EXPECT_TRUE(html.contains(QStringLiteral("  --font-code-size: 13px;")));
}

// File names come from outside; they must not be able to end the title.
TEST_F(VLHTMLDiffPage, FileNamesCannotBreakOutOfTheTitle)
{
    const QString hostile = QStringLiteral("</title><script>alert(1)</script>&.txt");
    const QString html = page(namedFiles(hostile, QStringLiteral("b.txt")));
    // The one closing title tag is the page's own. In the expected texts below only the less-than
    // sign and the ampersand become entities; the greater-than sign stays as it is.
    EXPECT_EQ(html.count(QStringLiteral("</title>")), 1);
    EXPECT_FALSE(html.contains(QStringLiteral("<script>")));
    EXPECT_TRUE(html.contains(
        QStringLiteral("<title>Comparison of &lt;/title>&lt;script>alert(1)&lt;/script>&amp;.txt and b.txt</title>")));
    EXPECT_TRUE(html.contains(QStringLiteral("<th>&lt;/title>&lt;script>alert(1)&lt;/script>&amp;.txt</th>")));
}

// Compared text that holds placeholders is shown as it is.
TEST_F(VLHTMLDiffPage, PlaceholdersInComparedTextStayText)
{
    // If the compared text were put into the template before its other placeholders are filled,
    // these would be replaced as well, and a second title could appear.
    const QString placeholders = QStringLiteral("{{ $HEAD }} {{ $CSS }} {{ $BODY }}\n");
    const Comparison comparison
        = compare(placeholders + QStringLiteral("old\n"), placeholders + QStringLiteral("new\n"));
    const QString html = page(namedFiles(QStringLiteral("a.txt"), QStringLiteral("b.txt")), comparison);
    EXPECT_EQ(html.count(QStringLiteral("<title>")), 1);
    // The placeholder line is equal in both texts, so it is shown once in each side's cell, 2 in
    // all.
    EXPECT_EQ(html.count(QStringLiteral("{{ $HEAD }} {{ $CSS }} {{ $BODY }}")), 2) << str(html);
}

TEST_F(VLHTMLDiffPage, CancelledOwnerGivesNoPage)
{
    // The owner is cancelled at its first poll. The result is then an empty optional with no error
    // set, so a caller has to test the optional: the error alone does not tell a cancelled run
    // from a good one.
    ses_test::PollCountingTask owner(1);
    VLHTMLDiffRepresentationGenerator generator(&owner, [] { return QFont(); });
    const Comparison comparison = compare(QStringLiteral("a\n"), QStringLiteral("b\n"));
    PLError error;
    EXPECT_FALSE(generator.HTMLRepresentationForLayoutMarkerPairs(comparison.pairs, comparison.edits, comparison.a,
                                                                  comparison.b, &error));
    EXPECT_TRUE(error.isNull());
}

// HTML Tidy reads the page of a comparison with every kind of row, invisible
// characters and a hostile file name, and finds no error (warnings allowed).
TEST_F(VLHTMLDiffPage, PageIsWellFormed)
{
    const QString tidy = QStandardPaths::findExecutable(QStringLiteral("tidy"));
    if (tidy.isEmpty())
        GTEST_SKIP() << "tidy is not installed";
    // Between them the texts hold kept, changed, removed and added lines, a tab, CR LF, a bell, a
    // no-break space, a U+2028 line separator, characters that HTML must escape, and a last line
    // that lacks its terminator on side A only.
    const Comparison comparison = compare(
        QStringLiteral("same\tline\r\nold words here\nonly in a\n\a bell \u00A0\nx < y && z\nend\u2028tail"),
        QStringLiteral("same\tline\r\nnew words there\n\a bell \u00A0\nx < y && z > 0\nadded\nend\u2028tail\n"));
    for (const bool compact : {false, true}) {
        SCOPED_TRACE(compact);
        QVariantMap options = namedFiles(QStringLiteral("<b>\"a\"&.txt"), QStringLiteral("b.txt"));
        options.insert(TSTextScopeExportKeyCompactHTML, compact);
        QString html = page(options, comparison);
        // A compact page is only a fragment, so it gets a minimal document around it; otherwise
        // tidy would judge the missing frame too.
        if (compact)
            html = QStringLiteral("<!DOCTYPE html><html><head><title>t</title></head><body>") + html
                + QStringLiteral("</body></html>");
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("page.html"));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(html.toUtf8());
        // Closing flushes the buffered bytes; tidy is a separate process and could otherwise read
        // an incomplete file.
        file.close();

        QProcess process;
        // This tidy predates the HTML5 "data" element; it is declared as the inline element it is.
        process.start(tidy,
                      {QStringLiteral("-q"), QStringLiteral("-e"), QStringLiteral("-utf8"),
                       QStringLiteral("--new-inline-tags"), QStringLiteral("data"), path});
        // The wait gives false after 60 seconds or when tidy cannot start. The test then stops
        // here, since the exit code and the report mean something only once the process has ended.
        ASSERT_TRUE(process.waitForFinished(60000));
        const QString report = QString::fromUtf8(process.readAllStandardError());
        // Tidy exits with 0 when clean, 1 for warnings and 2 for errors.
        EXPECT_LT(process.exitCode(), 2) << str(report);
        EXPECT_FALSE(report.contains(QStringLiteral("Error:"))) << str(report);
    }
}

} // namespace
