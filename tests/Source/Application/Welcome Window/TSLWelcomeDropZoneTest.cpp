// The drop zone's label and icon stack for what a drag carries, and the
// rule that a result a newer drag overtook is dropped.
#include "TSLWelcomeWindowDragOverlayViewController.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QMimeData>
#include <QPixmap>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

namespace {

using Overlay = TSLWelcomeWindowDragOverlayViewController;

class TSLWelcomeDropZoneTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        for (const char *name : {"a.txt", "b.txt", "notes.md", "picture.png", "blob.zzqq"}) {
            QFile file(path(name));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        }
        for (const char *name : {"one", "two", "three"})
            ASSERT_TRUE(QDir(folder.path()).mkdir(QLatin1String(name)));
    }
    QString path(const char *name) const { return folder.filePath(QLatin1String(name)); }
    QString labelForFiles(std::initializer_list<const char *> names) const
    {
        QMimeData data;
        QList<QUrl> urls;
        for (const char *name : names)
            urls.append(QUrl::fromLocalFile(path(name)));
        data.setUrls(urls);
        return labelForData(data);
    }
    static QString labelForData(const QMimeData &data)
    {
        QList<UTType> types;
        for (const TSLWelcomeDraggedItem &item : Overlay::itemsOfPasteboard(&data))
            types.append(Overlay::typeOfItem(item));
        return Overlay::labelTextForItemTypes(types);
    }
    static QIcon solidIcon(Qt::GlobalColor color)
    {
        QPixmap pixmap(48, 48);
        pixmap.fill(color);
        return QIcon(pixmap);
    }

    QTemporaryDir folder;
};

TEST_F(TSLWelcomeDropZoneTest, TheLabelNamesWhatTheItemsAre)
{
    const struct
    {
        std::initializer_list<const char *> files;
        const char *label;
    } rows[] = {
        {{"a.txt"}, "Open text in new comparison"},
        {{"a.txt", "b.txt"}, "Drop to compare 2 texts"},
        {{"a.txt", "notes.md", "b.txt"}, "Drop to compare 3 texts"},
        {{"picture.png"}, "Open image in new comparison"},
        {{"a.txt", "picture.png"}, "Drop to compare 2 items"},
        {{"one"}, "Open folder in new comparison"},
        {{"one", "two", "three"}, "Drop to compare 3 folders"},
        {{"one", "a.txt"}, "Drop to compare 2 items"},
        // A type nobody can tell is an item, never a text.
        {{"blob.zzqq"}, "Open 1 item in new comparison"},
        {{"blob.zzqq", "a.txt"}, "Drop to compare 2 items"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.label);
        EXPECT_EQ(labelForFiles(row.files), QString::fromLatin1(row.label));
    }
}

TEST_F(TSLWelcomeDropZoneTest, TextsAndPicturesWithoutFilesAreOneItemEach)
{
    QMimeData text;
    text.setText(QStringLiteral("one\ntwo"));
    EXPECT_EQ(labelForData(text), "Open text in new comparison");
    QMimeData image;
    image.setImageData(QImage(4, 4, QImage::Format_ARGB32));
    EXPECT_EQ(labelForData(image), "Open image in new comparison");
    // Files come first: the paths a file manager adds as text are not another item.
    QMimeData files;
    files.setUrls({QUrl::fromLocalFile(path("a.txt"))});
    files.setText(path("a.txt"));
    EXPECT_EQ(Overlay::itemsOfPasteboard(&files).size(), 1);
    // Only local files count as files: a web link is its text.
    QMimeData remote;
    remote.setUrls({QUrl(QStringLiteral("https://example.org/a.txt"))});
    const Overlay::Items link = Overlay::itemsOfPasteboard(&remote);
    ASSERT_EQ(link.size(), 1);
    EXPECT_EQ(link.first().kind, TSLWelcomeDraggedItem::Kind::Text);
}

TEST_F(TSLWelcomeDropZoneTest, TheStackCascadesFromTheTopRight)
{
    const struct
    {
        int icons;
        int side;
    } rows[] = {{1, 48}, {2, 66}, {6, 48 + 5 * 18}, {7, 36 + 6 * 18}, {8, 36 + 7 * 18}, {12, 36 + 7 * 18}};
    for (const auto &row : rows) {
        SCOPED_TRACE(row.icons);
        QList<QIcon> icons;
        for (int index = 0; index < row.icons; ++index)
            icons.append(solidIcon(index % 2 ? Qt::blue : Qt::red));
        const QImage stack = Overlay::stackedImageForIcons(icons, 2);
        EXPECT_EQ(stack.deviceIndependentSize().toSize(), QSize(row.side, row.side));
    }
    EXPECT_TRUE(Overlay::stackedImageForIcons({}).isNull());

    // Two icons: the first at the top right, the second over it at the bottom left.
    const QImage two = Overlay::stackedImageForIcons({solidIcon(Qt::red), solidIcon(Qt::blue)});
    EXPECT_EQ(two.pixelColor(60, 5), QColor(Qt::red));
    EXPECT_EQ(two.pixelColor(5, 60), QColor(Qt::blue));
    EXPECT_EQ(two.pixelColor(30, 30), QColor(Qt::blue));
    EXPECT_EQ(two.pixelColor(5, 5).alpha(), 0);

    // Eight: seven drawn at 36 points, none of them the last, so the canvas
    // keeps 18 points free at its left and bottom.
    QList<QIcon> eight;
    for (int index = 0; index < 8; ++index)
        eight.append(solidIcon(Qt::red));
    const QImage stack = Overlay::stackedImageForIcons(eight);
    EXPECT_EQ(stack.pixelColor(161, 0), QColor(Qt::red));
    EXPECT_EQ(stack.pixelColor(161, 36).alpha(), 0) << "each icon is exactly 36 points";
    EXPECT_EQ(stack.pixelColor(18, 143), QColor(Qt::red));
    EXPECT_EQ(stack.pixelColor(10, 150).alpha(), 0);
}

TEST_F(TSLWelcomeDropZoneTest, AResultOvertakenByANewerDragIsDropped)
{
    Overlay overlay;
    overlay.view();
    QMimeData first;
    first.setUrls({QUrl::fromLocalFile(path("one"))});
    QMimeData second;
    second.setUrls({QUrl::fromLocalFile(path("a.txt")), QUrl::fromLocalFile(path("b.txt"))});

    overlay.updateForItems(Overlay::itemsOfPasteboard(&first));
    const Overlay::ItemsPointer firstItems = overlay.currentlyRenderedItems();
    // The same items moving over the window are not worked out again.
    overlay.updateForItems(Overlay::itemsOfPasteboard(&first));
    EXPECT_EQ(overlay.currentlyRenderedItems(), firstItems);

    overlay.updateForItems(Overlay::itemsOfPasteboard(&second));
    for (int spin = 0; spin < 500 && overlay.dragInfoLabelText() != "Drop to compare 2 texts"; ++spin) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(2);
    }
    EXPECT_EQ(overlay.dragInfoLabelText(), "Drop to compare 2 texts");
    EXPECT_EQ(overlay.dragInfoIcon().deviceIndependentSize().toSize(), QSize(66, 66));
    // The first drag's result, arriving late, changes nothing.
    overlay.applyRenderedLabel(firstItems, QStringLiteral("Open folder in new comparison"));
    EXPECT_EQ(overlay.dragInfoLabelText(), "Drop to compare 2 texts");

    // A drag that leaves clears the label and the icon.
    overlay.updateForItems({});
    EXPECT_TRUE(overlay.dragInfoLabelText().isEmpty());
    EXPECT_TRUE(overlay.dragInfoIcon().isNull());
    EXPECT_FALSE(overlay.currentlyRenderedItems());
}

} // namespace
