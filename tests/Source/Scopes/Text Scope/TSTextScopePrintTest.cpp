#include "TextScopeScreenSupport.h"

#include "TSLWebLinks.h"

#include <QFile>
#include <QPdfDocument>
#include <QPrinter>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

class TSTextScopePrintTest : public TextScopeWindowTest
{
protected:
    void SetUp() override
    {
        TextScopeWindowTest::SetUp();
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
        const QString path = QDir(folder.path()).filePath(name);
        QPrinter printer;
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(path);
        printer.setPageSize(QPageSize(QPageSize::A4));
        document->pdfOptions().insert(QStringLiteral("ShowLogo"), showLogo);
        EXPECT_TRUE(document->printDocumentWithSettings(printer, false));
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
};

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
    QByteArray b = a;
    a.replace("row 10\n", "row 10\ndeleted here\n");
    b.replace("row 20\n", "row twenty\n");
    TSDocument *document = openComparison(a, b);
    ASSERT_TRUE(document);
    ASSERT_TRUE(document->documentCanBePrinted());
    const QString path = QDir(folder.path()).filePath(QStringLiteral("comparison.pdf"));
    const QByteArray bytes = printToPDF(document, QStringLiteral("comparison.pdf"), true);
    QPdfDocument pdf;
    ASSERT_EQ(pdf.load(path), QPdfDocument::Error::None);
    const int pages = pdf.pageCount();
    ASSERT_GE(pages, 3);
    QString allText;
    for (int page = 0; page < pages; ++page) {
        const QString text = pdf.getAllText(page).text();
        allText += text;
        EXPECT_TRUE(text.contains(QStringLiteral("Page %1 of %2").arg(page + 1).arg(pages))) << page;
        EXPECT_TRUE(text.contains(QStringLiteral("a.txt")) && text.contains(QStringLiteral("b.txt"))) << page;
    }
    // Both texts, whole: A's deleted line, B's changed one, the last line on each side.
    EXPECT_TRUE(allText.contains(QStringLiteral("deleted here")));
    EXPECT_TRUE(allText.contains(QStringLiteral("row twenty")));
    EXPECT_EQ(allText.count(QStringLiteral("row 200")), 2);
    // The form feed broke the line.
    EXPECT_FALSE(allText.contains(QStringLiteral("onetwo")));
    EXPECT_TRUE(pdf.getAllText(0).text().contains(QRegularExpression(QStringLiteral("one\\s+two"))));
    // The logo of every footer links to the web site marked as a shared export, without the app's pair.
    EXPECT_EQ(bytes.count("/URI (https://site.example/?utm_source=shared-export&utm_medium=pdf)"), pages);
    EXPECT_FALSE(bytes.contains("utm_source=app"));

    const QByteArray withoutLogo = printToPDF(document, QStringLiteral("nologo.pdf"), false);
    EXPECT_TRUE(withoutLogo.startsWith("%PDF"));
    EXPECT_FALSE(withoutLogo.contains("/URI"));
    if (qEnvironmentVariableIsSet("TS_PRINT_PDF"))
        QFile::copy(path, qEnvironmentVariable("TS_PRINT_PDF"));
}
