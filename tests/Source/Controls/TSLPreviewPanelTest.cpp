#include "TSLPreviewPanel.h"

#include <QFile>
#include <QImage>
#include <QLabel>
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
    QTemporaryDir folder;
};

TEST_F(TSLPreviewPanelTest, PagesByKindOfFile)
{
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

} // namespace
