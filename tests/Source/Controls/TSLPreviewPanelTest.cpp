/*
 * Checks which kind of page a path gets, which widget is built for it, and how the panel fills its
 * tabs, opens and closes. The fixture writes real files into a temporary folder, and the tests
 * hand their paths to the panel or to its static functions. Kind and widget are checked separately
 * because they can differ for one file.
 */
#include "TSLPreviewPanel.h"

#include <QFile>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPdfWriter>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class TSLPreviewPanelTest : public testing::Test
{
protected:
    QString write(const QString &name, const QByteArray &bytes)
    {
        // The file is a local object, so it is flushed and closed on return and the caller can
        // read the path at once.
        QFile file(folder.filePath(name));
        file.open(QIODevice::WriteOnly);
        file.write(bytes);
        return file.fileName();
    }
    QString image(const QString &name)
    {
        QImage picture(40, 20, QImage::Format_RGB32);
        picture.fill(Qt::blue);
        picture.save(folder.filePath(name));
        return folder.filePath(name);
    }
    // Each test has its own fixture object and so its own folder, which is removed with its
    // contents when the fixture is destroyed.
    QTemporaryDir folder;
};

TEST_F(TSLPreviewPanelTest, PagesByKindOfFile)
{
    // The binary row passes its length, 5, because its first byte is zero and a plain C string
    // would end there. A folder and a path that does not exist are valid input too and get the
    // file page.
    const std::pair<QString, TSLPreviewPanel::PageKind> rows[] = {
        {write(QStringLiteral("notes.txt"), "some text\n"), TSLPreviewPanel::TextPage},
        {write(QStringLiteral("main.c"), "int main(void) { return 0; }\n"), TSLPreviewPanel::TextPage},
        {image(QStringLiteral("picture.png")), TSLPreviewPanel::ImagePage},
        {write(QStringLiteral("data.bin"), QByteArray("\x00\x01\x02\xff\xfe", 5)), TSLPreviewPanel::FilePage},
        {folder.path(), TSLPreviewPanel::FilePage},
        {folder.filePath(QStringLiteral("missing.txt")), TSLPreviewPanel::FilePage},
    };
    for (const auto &[path, kind] : rows) {
        SCOPED_TRACE(path.toStdString());
        EXPECT_EQ(TSLPreviewPanel::pageKindForFile(path), kind);
    }
}

TEST_F(TSLPreviewPanelTest, OnePagePerFileTextReadOnlyAndAToggle)
{
    TSLPreviewPanel panel;
    // Two items but one title: the list of titles may be shorter, and a tab without one falls back
    // to its file name.
    panel.setPreviewItems({QUrl::fromLocalFile(write(QStringLiteral("a.txt"), "alpha\n")),
                           QUrl::fromLocalFile(image(QStringLiteral("b.png")))},
                          {QStringLiteral("A: a.txt")});
    ASSERT_EQ(panel.pages()->count(), 2);
    auto *text = qobject_cast<QPlainTextEdit *>(panel.pages()->widget(0));
    ASSERT_NE(text, nullptr);
    EXPECT_TRUE(text->isReadOnly());
    EXPECT_EQ(text->toPlainText(), QStringLiteral("alpha\n"));
    EXPECT_EQ(panel.pages()->tabText(0), QStringLiteral("A: a.txt"));
    EXPECT_EQ(panel.pages()->tabText(1), QStringLiteral("b.png")) << "no title given";
    panel.togglePanel();
    EXPECT_TRUE(panel.isVisible());
    panel.togglePanel();
    EXPECT_FALSE(panel.isVisible());
}

TEST_F(TSLPreviewPanelTest, APDFShowsItsFirstPageAndAnImageBeyondTheSizeLimitItsFile)
{
    const QString pdf = folder.filePath(QStringLiteral("two pages.pdf"));
    {
        // The inner block destroys the painter and then the writer, which completes the PDF before
        // it is read below.
        QPdfWriter writer(pdf);
        QPainter painter(&writer);
        painter.drawText(100, 100, QStringLiteral("first page"));
        writer.newPage();
        painter.drawText(100, 100, QStringLiteral("second page"));
    }
    EXPECT_EQ(TSLPreviewPanel::pageKindForFile(pdf), TSLPreviewPanel::PDFPage);
    std::unique_ptr<QWidget> page(TSLPreviewPanel::makePageForFile(pdf));
    auto *picture = qobject_cast<QLabel *>(page.get());
    ASSERT_NE(picture, nullptr) << "the page is drawn";

    const QString wide = folder.filePath(QStringLiteral("wide.png"));
    // Only 2 pixels high, the picture holds 16385 * 2 = 32770 pixels, so it is cheap to make
    // although it is very wide.
    QImage tooWide(16385, 2, QImage::Format_RGB32);
    tooWide.fill(Qt::red);
    ASSERT_TRUE(tooWide.save(wide));
    // The kind stays ImagePage even though the page built next is no picture, so the kind alone
    // does not tell which widget to expect.
    EXPECT_EQ(TSLPreviewPanel::pageKindForFile(wide), TSLPreviewPanel::ImagePage);
    std::unique_ptr<QWidget> widePage(TSLPreviewPanel::makePageForFile(wide));
    EXPECT_EQ(qobject_cast<QLabel *>(widePage.get()), nullptr) << "shown by name, size and type instead";
    std::unique_ptr<QWidget> imagePage(TSLPreviewPanel::makePageForFile(image(QStringLiteral("small.png"))));
    EXPECT_NE(qobject_cast<QLabel *>(imagePage.get()), nullptr);
}

TEST_F(TSLPreviewPanelTest, OpensBesideTheSourceFrame)
{
    TSLPreviewPanel panel;
    panel.resize(200, 100);
    // The last pixel is at 100 + 16 - 1 = 115 across and 120 + 16 - 1 = 135 down, so the panel's
    // corner belongs at (116, 136).
    const QRect icon(100, 120, 16, 16);
    panel.togglePanel(icon);
    EXPECT_EQ(panel.sourceFrame(), icon);
    EXPECT_EQ(panel.pos(), QPoint(116, 136)) << "just past the icon's last pixel";
    // The first toggle closes the panel and the second opens it again; without an argument the
    // earlier frame must not linger.
    panel.togglePanel();
    panel.togglePanel();
    EXPECT_TRUE(panel.sourceFrame().isEmpty()) << "opened without a row";
    panel.togglePanel();
}

} // namespace
