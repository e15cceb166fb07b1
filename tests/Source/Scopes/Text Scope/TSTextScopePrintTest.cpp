/*
 * Prints open comparisons to PDF files and checks what ends up on the pages. Each test opens two
 * texts as a comparison, prints it into the fixture's folder and reads the result back: QtPdf
 * gives the plain text, the raw bytes give the links, and the external tool pdftotext gives
 * positions. The printout depends on state held elsewhere, namely the document's PDF options, the
 * invisibles settings of the panes, the base web address and the label provider, so a test sets
 * these before it prints. The last two outlive a document and are put back afterwards.
 */
#include "TextScopeScreenSupport.h"

#include "TSDocumentCommands.h"
#include "TSDocumentPrinting.h"
#include "TSExportOperation.h"
#include "TSLWebLinks.h"
#include "TSTextPaneInvisibles.h"

#include <QFile>
#include <QPdfDocument>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <array>
#include <map>

namespace {

// Gives the tests a window, a known web address for the links in the printout, and one way to
// print. The address is process-wide, so it is set after the base class is ready and cleared
// before the base class tears down.
class TSTextScopePrintTest : public TextScopeWindowTest
{
protected:
    void SetUp() override
    {
        TextScopeWindowTest::SetUp();
        // The link check in the first test compares the whole URL, so the host has to be fixed
        // here rather than come from the program's default.
        TSLWebLinks::setBaseAddresses(QStringLiteral("website=https://site.example"));
    }
    void TearDown() override
    {
        TSLWebLinks::setBaseAddresses(QString());
        TextScopeWindowTest::TearDown();
    }

    // The comparison printed to a PDF on A4 as Save as PDF… prints it; its bytes.
    QByteArray printToPDF(TSDocument *document, const QString &name, bool showLogo)
    {
        // The caller knows the path as well, since it is the fixture's folder plus the name. Tests
        // that need a parsed document load that file again instead of using the returned bytes.
        const QString path = QDir(folder.path()).filePath(name);
        QPrinter printer;
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(path);
        printer.setPageSize(QPageSize(QPageSize::A4));
        // The option stays in the document's PDF options after the call, so every print sets it
        // explicitly; otherwise a print without the logo would inherit the value of the one
        // before.
        document->commands().documentPrinting().pdfOptions().insert(QStringLiteral("ShowLogo"), showLogo);
        EXPECT_TRUE(document->commands().documentPrinting().printDocumentWithSettings(printer, false));
        QFile file(path);
        // A file that cannot be opened gives an empty array, not a failure, so a caller that
        // checks for the absence of something must first check that there are bytes.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
};

// Numbers start at 1 and every line ends in a newline: a count of 3 with the stem "row" gives "row
// 1\nrow 2\nrow 3\n", and a count of 0 gives an empty text.
QByteArray numberedLines(int count, const QByteArray &stem)
{
    QByteArray text;
    for (int line = 1; line <= count; ++line)
        text += stem + ' ' + QByteArray::number(line) + '\n';
    return text;
}

} // namespace

TEST_F(TSTextScopePrintTest, AComparisonPrintsInTwoColumnsWithAHeaderAndAFooterOnEveryPage)
{
    // 200 lines at 8 points fill more than two A4 pages; a deletion, a change and a form feed on the way.
    QByteArray a = "one\ftwo\n" + numberedLines(200, "row");
    // B is copied before A gets its extra line, so that line exists on side A alone. The newline
    // in each search text matters because replace() changes every match: "row 10" without it would
    // also hit "row 100" to "row 109".
    QByteArray b = a;
    a.replace("row 10\n", "row 10\ndeleted here\n");
    b.replace("row 20\n", "row twenty\n");
    TSDocument *document = openComparison(a, b);
    ASSERT_TRUE(document);
    ASSERT_TRUE(document->commands().documentCanBePrinted());
    // As a changeset labels its comparisons: the label leads page 1's summary line.
    TSExportOperation::setSuggestedLabelProvider([document](QObject *owner, const QString &) -> std::optional<QString> {
        return owner == document ? std::optional<QString>(QStringLiteral("Working Copy of main")) : std::nullopt;
    });
    const QString path = QDir(folder.path()).filePath(QStringLiteral("comparison.pdf"));
    const QByteArray bytes = printToPDF(document, QStringLiteral("comparison.pdf"), true);
    // The provider holds a plain pointer to this document and is shared by the process, so it is
    // removed as soon as the print is done.
    TSExportOperation::setSuggestedLabelProvider(nullptr);
    QPdfDocument pdf;
    ASSERT_EQ(pdf.load(path), QPdfDocument::Error::None);
    const int pages = pdf.pageCount();
    // With at least three pages, the loop below sees a first page and later ones, which differ in
    // the summary line.
    ASSERT_GE(pages, 3);
    // QtPdf hands the text back glyph by glyph, with breaks between them: compare it without white space.
    const auto compact = [](QString text) { return text.remove(QRegularExpression(QStringLiteral("\\s"))); };
    QString allText;
    for (int page = 0; page < pages; ++page) {
        const QString text = compact(pdf.getAllText(page).text());
        allText += text;
        EXPECT_TRUE(text.contains(QStringLiteral("Page%1of%2").arg(page + 1).arg(pages))) << page;
        EXPECT_TRUE(text.contains(QStringLiteral("a.txt")) && text.contains(QStringLiteral("b.txt"))) << page;
        // Comparing with page == 0 checks both directions: the summary must be on the first page
        // and must be missing from all the others.
        EXPECT_EQ(text.contains(QStringLiteral("WorkingCopyofmain–1Deletion,1Change")), page == 0) << page;
    }
    // Both texts, whole: A's deleted line, B's changed one, the last line on each side.
    EXPECT_TRUE(allText.contains(QStringLiteral("deletedhere")));
    EXPECT_TRUE(allText.contains(QStringLiteral("rowtwenty")));
    // One match per column. The pages were joined before counting, so it does not matter on which
    // page the last line falls.
    EXPECT_EQ(allText.count(QStringLiteral("row200")), 2);
    // Read as a page of text, the columns stand side by side: the form feed
    // broke its line, and the lines after the deletion and after the change
    // start level on both sides.
    if (const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext")); !pdftotext.isEmpty()) {
        QProcess reader;
        // The -layout option keeps the columns side by side, -f 1 -l 1 limits the output to the
        // first page, and the final dash sends it to standard output.
        reader.start(pdftotext,
                     {QStringLiteral("-layout"), QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"),
                      QStringLiteral("1"), path, QStringLiteral("-")});
        ASSERT_TRUE(reader.waitForFinished(30000));
        const QString page = QString::fromUtf8(reader.readAllStandardOutput());
        for (const char *row : {"^1\\s+one\\s+1\\s+one$", "^2\\s+two\\s+2\\s+two$", "^14\\s+row 11\\s+13\\s+row 11$",
                                "^24\\s+row 21\\s+23\\s+row 21$"}) {
            const QRegularExpression line(QString::fromLatin1(row), QRegularExpression::MultilineOption);
            EXPECT_TRUE(page.contains(line)) << row << "\n" << page.left(1500).toStdString();
        }
    }
    // The logo of every footer links to the web site marked as a shared export, without the app's pair.
    EXPECT_EQ(bytes.count("/URI (https://site.example/?utm_source=shared-export&utm_medium=pdf)"), pages);
    EXPECT_FALSE(bytes.contains("utm_source=app"));

    const QByteArray withoutLogo = printToPDF(document, QStringLiteral("nologo.pdf"), false);
    // An empty result would also contain no link, so this check keeps the next one from passing on
    // a print that failed.
    EXPECT_TRUE(withoutLogo.startsWith("%PDF"));
    EXPECT_FALSE(withoutLogo.contains("/URI"));
    // Setting this variable to a path keeps a copy of the first PDF for viewing. QFile::copy does
    // not overwrite, so an existing file at that path stays as it was.
    if (qEnvironmentVariableIsSet("TS_PRINT_PDF"))
        QFile::copy(path, qEnvironmentVariable("TS_PRINT_PDF"));
}

TEST_F(TSTextScopePrintTest, SpecialInvisibleCharactersPrintAsCapsulesWhereThePanesShowThem)
{
    // A zero-width space in an unchanged line and one in a changed line on each side.
    const QByteArray a = "same\xE2\x80\x8Bline\nold\xE2\x80\x8Bword\n";
    const QByteArray b = "same\xE2\x80\x8Bline\nnew\xE2\x80\x8Bword\n";
    TSDocument *document = openComparison(a, b);
    ASSERT_TRUE(document);
    const ShownComparison shown = shownComparison(document);
    ASSERT_TRUE(shown.scope);
    // Prints under the panes' current settings and counts the capsule labels over all pages. White
    // space is removed first because QtPdf may split a label between its glyphs.
    const auto capsulesPrinted = [&](const QString &name) {
        const QString path = QDir(folder.path()).filePath(name);
        printToPDF(document, name, false);
        QPdfDocument pdf;
        EXPECT_EQ(pdf.load(path), QPdfDocument::Error::None);
        QString text;
        for (int page = 0; page < pdf.pageCount(); ++page)
            text += pdf.getAllText(page).text();
        return int(text.remove(QRegularExpression(QStringLiteral("\\s"))).count(QStringLiteral("U+200B")));
    };
    // Both switches are set on both panes for every row, so no row depends on what the previous
    // one left behind.
    const auto setPanes = [&](bool hideAll, bool changesOnly) {
        for (TSTextViewController *pane : shown.scope->detailViewController()->textViewControllers()) {
            pane->invisibles().setHideAllInvisibles(hideAll);
            pane->invisibles().setShowInvisiblesInChangesOnly(changesOnly);
        }
    };
    struct Row
    {
        const char *name;
        bool hideAll;
        bool changesOnly;
        int capsules;
    };
    // Each side has one such character in the equal line and one in the changed line. Changes only
    // therefore gives 1 + 1 = 2 labels, everywhere gives 2 + 2 = 4, and hiding all gives none. The
    // file everywhere.pdf is measured again below.
    for (const Row &row : {Row{"in-changes.pdf", false, true, 2}, Row{"everywhere.pdf", false, false, 4},
                           Row{"hidden.pdf", true, false, 0}}) {
        SCOPED_TRACE(row.name);
        setPanes(row.hideAll, row.changesOnly);
        EXPECT_EQ(capsulesPrinted(QString::fromLatin1(row.name)), row.capsules);
    }
    // Each label fits its capsule of 32 by 8 points.
    if (const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext")); !pdftotext.isEmpty()) {
        QProcess reader;
        reader.start(pdftotext,
                     {QStringLiteral("-bbox"), QDir(folder.path()).filePath(QStringLiteral("everywhere.pdf")),
                      QStringLiteral("-")});
        ASSERT_TRUE(reader.waitForFinished(30000));
        // The captures are the left, top, right and bottom edges of a label, in points.
        const QRegularExpression word(QStringLiteral(
            R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">U\+200B</word>)re"));
        int labels = 0;
        for (QRegularExpressionMatchIterator it = word.globalMatch(QString::fromUtf8(reader.readAllStandardOutput()));
             it.hasNext(); ++labels) {
            const QRegularExpressionMatch box = it.next();
            EXPECT_LE(box.captured(3).toDouble() - box.captured(1).toDouble(), 30);
            EXPECT_LE(box.captured(4).toDouble() - box.captured(2).toDouble(), 8);
        }
        // Without this count, an expression that matched nothing would skip the size checks and
        // still pass.
        EXPECT_EQ(labels, 4);
    }
}

// Each side's lines read back from the printed PDF, top to bottom, with where
// they stand on page 1: the lines of each column in the comparison's order,
// none drawn over another, and every line both sides share level on the two.
TEST_F(TSTextScopePrintTest, EveryPrintedLineStandsWhereTheComparisonPutsIt)
{
    const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    if (pdftotext.isEmpty())
        GTEST_SKIP() << "pdftotext is not installed";
    struct Row
    {
        const char *name;
        QByteArray a;
        QByteArray b;
    };
    const Row rows[] = {
        {"changed-only", "alpha\nbeta\ngamma\n", "alpha\nBETA\ngamma\n"},
        {"changed-then-added-at-end", "alpha\nbeta\ngamma\n", "alpha\nBETA\ngamma\nzeta\n"},
        {"changed-then-deleted-at-end", "alpha\nbeta\ngamma\nzeta\n", "alpha\nBETA\ngamma\n"},
        {"added-at-end", "alpha\nbeta\n", "alpha\nbeta\ngamma\ndelta\n"},
        {"added-at-start", "beta\ngamma\n", "alpha\nbeta\ngamma\n"},
        {"changed-then-added-in-the-middle", "alpha\nbeta\ngamma\n", "alpha\nBETA\nzeta\neta\ngamma\n"},
    };
    const QRegularExpression page(QStringLiteral(R"re(<page width="([\d.]+)")re"));
    // The right edge is matched but not captured, so the groups are 1 left, 2 top, 3 bottom and 4
    // the word.
    const QRegularExpression word(
        QStringLiteral(R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="[\d.]+" yMax="([\d.]+)">([^<]*)</word>)re"));
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        TSDocument *document = openComparison(row.a, row.b);
        ASSERT_TRUE(document);
        const QString name = QString::fromLatin1(row.name) + QStringLiteral(".pdf");
        printToPDF(document, name, false);
        QProcess reader;
        reader.start(pdftotext,
                     {QStringLiteral("-bbox"), QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"),
                      QStringLiteral("1"), QDir(folder.path()).filePath(name), QStringLiteral("-")});
        ASSERT_TRUE(reader.waitForFinished(30000));
        const QString boxes = QString::fromUtf8(reader.readAllStandardOutput());
        // If no page element is found, the capture is empty and converts to 0, which the next
        // check stops.
        const double middle = page.match(boxes).captured(1).toDouble() / 2;
        ASSERT_GT(middle, 0);

        const std::array<QStringList, 2> lines{QString::fromLatin1(row.a).split(u'\n', Qt::SkipEmptyParts),
                                               QString::fromLatin1(row.b).split(u'\n', Qt::SkipEmptyParts)};
        // The texts' words only: the header, the footer and the line numbers hold none of them.
        struct Printed
        {
            QString text;
            double bottom;
        };
        // Keyed by the top edge, so walking a map goes down the page whatever order pdftotext
        // listed the words in.
        std::array<std::map<double, Printed>, 2> printed;
        for (QRegularExpressionMatchIterator it = word.globalMatch(boxes); it.hasNext();) {
            const QRegularExpressionMatch box = it.next();
            // A word is accepted if either text has it, so one drawn in the wrong column is still
            // collected and spoils that side's order.
            const int side = box.captured(1).toDouble() < middle ? 0 : 1;
            if (lines[0].contains(box.captured(4)) || lines[1].contains(box.captured(4)))
                printed[side].emplace(box.captured(2).toDouble(), Printed{box.captured(4), box.captured(3).toDouble()});
        }
        std::array<std::map<QString, double>, 2> topOfLine;
        for (int side = 0; side < 2; ++side) {
            QStringList order;
            double previousBottom = 0;
            for (const auto &[top, line] : printed[side]) {
                order.append(line.text);
                // Half a point of overlap is tolerated: after a line ending at 100.4, one starting
                // at 100 passes and one at 99.8 fails.
                EXPECT_GE(top + 0.5, previousBottom) << side << " " << line.text.toStdString();
                previousBottom = line.bottom;
                topOfLine[side][line.text] = top;
            }
            EXPECT_EQ(order, lines[side]) << side;
        }
        // Lines found on one side alone, such as "beta" against "BETA", have no partner and are
        // passed over.
        for (const QString &line : lines[0]) {
            if (topOfLine[1].contains(line)) {
                EXPECT_NEAR(topOfLine[0][line], topOfLine[1][line], 0.5) << line.toStdString();
            }
        }
        closeAllDocuments();
    }
}
