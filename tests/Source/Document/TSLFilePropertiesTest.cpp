/*
 * Runs the file properties table on real files in a temporary folder and checks its rows, cell
 * texts, markings and the verdict on the pair. The fixture writes two files, wraps them as TSFile
 * objects and hands them to the view controller; tests then read cells by row kind and side. Text
 * and image properties come from representations put into the shared cache for those objects, so
 * loading has to follow makeFiles, while changes on disk are made before it. Colour formats,
 * sizes, permissions and attributes are also compared with what command line tools write or
 * report.
 */
#include "DocumentTestSupport.h"

#include "PLByteCountFormatter.h"
#include "TSCoreImageRep.h"
#include "TSDataRepCache.h"
#include "TSDataType.h"
#include "TSFile.h"
#include "TSLFilePropertiesViewController.h"
#include "TSPlainTextRep.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPointer>
#include <QProcess>
#include <QTableWidget>
#include <QTemporaryDir>

#include <sys/xattr.h>

#include <gtest/gtest.h>

namespace {

using Cell = TSLFilePropertiesViewController::Cell;
constexpr auto A = TSLFilePropertiesViewController::A;
constexpr auto B = TSLFilePropertiesViewController::B;

// Needs the colour as well as the weight: the smaller of two file sizes is also medium, but has no
// colour and does not count as marked.
bool isMarked(const Cell &cell)
{
    return cell.modifiedColor && cell.weight == QFont::Medium;
}

// The stronger form, used for the larger of two sizes and for both sides when the encodings
// differ.
bool isStronglyMarked(const Cell &cell)
{
    return cell.modifiedColor && cell.weight == QFont::ExtraBold;
}

// An empty list of marked characters passes too, so this also suits cells that mark no single
// characters.
bool isPlain(const Cell &cell)
{
    return !cell.modifiedColor && cell.weight == QFont::Light && !cell.markedCharacters.contains(true);
}

// Two files of the same name in two folders, so that only what a test changes differs.
class FilePropertiesTest : public testing::Test
{
protected:
    using Side = TSLFilePropertiesViewController::Side;

    // A failed assertion here keeps the test body from running without its folders.
    void SetUp() override
    {
        ASSERT_TRUE(QDir(m_folder.path()).mkpath(QStringLiteral("a")));
        ASSERT_TRUE(QDir(m_folder.path()).mkpath(QStringLiteral("b")));
    }

    QString path(Side side) const
    {
        return m_folder.filePath(side == A ? QStringLiteral("a/same.txt") : QStringLiteral("b/same.txt"));
    }

    // Both files with the content, A and B given the same modification date.
    void writeBoth(const QByteArray &a, const QByteArray &b)
    {
        writeFile(path(A), a);
        writeFile(path(B), b);
        // The dates are set after both files are written, since writing sets a new modification
        // time; the two would otherwise differ by a fraction of a second.
        setModified(A, m_date);
        setModified(B, m_date);
    }
    void setModified(Side side, const QDateTime &date)
    {
        QFile file(path(side));
        // Setting the time needs an open file, and ReadWrite opens it without cutting off its
        // content.
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(date, QFileDevice::FileModificationTime));
    }
    // Makes new TSFile objects on every call. Cached texts and images belong to the objects they
    // were loaded for, so they have to be loaded again after this.
    void makeFiles()
    {
        m_a = TSFile::makeWithResource(resourcesForPaths({path(A)}).first());
        m_b = TSFile::makeWithResource(resourcesForPaths({path(B)}).first());
        m_properties.setFileA(m_a, m_b);
    }
    // Stands in for reading the file as text: the rows then show what is given here, so a BOM can
    // be claimed that the bytes on disk do not have.
    static void loadText(const std::shared_ptr<TSFile> &file, const QString &text, bool hasBOM)
    {
        auto rep = std::make_shared<TSPlainTextRep>(text, TSStringEncoding::fromIANACharSetName("UTF-8"));
        rep->setHasUTF8BOM(hasBOM);
        // The variant is given the base pointer type explicitly, because QVariant goes by the
        // exact type stored; deduced from rep, it would hold a pointer to TSPlainTextRep.
        TSDataRepCache::sharedCache().cacheData(QVariant::fromValue<std::shared_ptr<TSDataRep>>(rep), file,
                                                TSDataTypeTextPlain);
    }
    // Puts a white image of the given size into the cache for the file, whatever the file itself
    // contains.
    static void loadImage(const std::shared_ptr<TSFile> &file, const QSize &size)
    {
        QImage image(size, QImage::Format_RGB32);
        image.fill(Qt::white);
        auto rep = std::make_shared<TSCoreImageRep>(image);
        TSDataRepCache::sharedCache().cacheData(QVariant::fromValue<std::shared_ptr<TSDataRep>>(rep), file,
                                                TSDataTypeCoreImage);
    }
    const TSLFilePropertiesDataController &data() const { return m_properties.dataController(); }

    QTemporaryDir m_folder;
    // Three days back, so that a file made a day later than this still has a date in the past.
    const QDateTime m_date = QDateTime::currentDateTime().addDays(-3);
    std::shared_ptr<TSFile> m_a;
    std::shared_ptr<TSFile> m_b;
    TSLFilePropertiesViewController m_properties;
};

TEST_F(FilePropertiesTest, RowsFollowTheScopeAndNeedFileA)
{
    writeBoth("text\n", "text\n");
    makeFiles();
    // Row kinds, not positions. Kind 7, the extended attributes, is not expected, as neither file
    // was given one.
    const QList<int> general{0, 1, 3, 4, 5, 6};
    struct Case
    {
        const char *name;
        QString scope;
        // In display order, which is not always numeric: the image scope puts 12 before 11.
        QList<int> rows;
    } cases[] = {
        {"NoScope", QString(), {}},
        {"Text", TSScopeViewControlling::TSTextScopeIdentifier, general + QList<int>{8, 9}},
        {"Image", TSScopeViewControlling::TSImageScopeIdentifier, general + QList<int>{10, 12, 11}},
        {"Folder", QStringLiteral("app.tessellarium.TSFolderScope"), general},
    };
    for (const Case &row : cases) {
        SCOPED_TRACE(row.name);
        // One controller serves all the cases, so each scope must replace the rows of the one
        // before.
        m_properties.setScopeIdentifier(row.scope);
        EXPECT_EQ(m_properties.numberOfRowsInTableView(), row.rows.size());
        EXPECT_EQ(m_properties.tableRows(), row.rows);
    }

    // With file B alone there is something to show, but no row.
    m_properties.setFileA(nullptr, m_b);
    EXPECT_TRUE(m_properties.canShowFileProperties());
    EXPECT_EQ(m_properties.numberOfRowsInTableView(), 0);
    m_properties.setFileA(nullptr, nullptr);
    EXPECT_FALSE(m_properties.canShowFileProperties());
}

TEST_F(FilePropertiesTest, EqualFilesShowPlainCellsAndNoDifference)
{
    writeBoth("same text\n", "same text\n");
    makeFiles();
    // 0 is the verdict for no difference worth reporting.
    EXPECT_EQ(m_properties.filePropertiesDifference(), 0);
    for (const int kind : {0, 1, 3, 4, 6}) {
        SCOPED_TRACE(kind);
        const Cell a = m_properties.cellForRow(kind, A);
        EXPECT_TRUE(isPlain(a));
        EXPECT_EQ(a, m_properties.cellForRow(kind, B));
        EXPECT_NE(a.text, TSLFilePropertiesViewController::MissingValueText);
    }
    EXPECT_EQ(m_properties.cellForRow(0, A).text, QStringLiteral("same.txt"));
    // The tool tip of the permissions is the mode as four octal digits, such as 0644.
    EXPECT_EQ(m_properties.cellForRow(6, A).toolTip.size(), 4);
    // An absent side and an unknown row kind show the dash.
    m_properties.setFileA(m_a, nullptr);
    EXPECT_EQ(m_properties.cellForRow(0, B).text, TSLFilePropertiesViewController::MissingValueText);
    // No row has kind 13, so the cell falls back to the dash and the header to an empty string.
    EXPECT_EQ(m_properties.cellForRow(13, A).text, TSLFilePropertiesViewController::MissingValueText);
    EXPECT_EQ(TSLFilePropertiesViewController::headerForRow(13), QString());
    EXPECT_EQ(TSLFilePropertiesViewController::headerForRow(7), QStringLiteral("Ext. Attributes"));
}

TEST_F(FilePropertiesTest, DifferentSizesAreAMajorDifferenceWithTheLargerSideStronglyMarked)
{
    writeBoth(QByteArray(100, 'a'), QByteArray(200, 'b'));
    makeFiles();
    // Negative when A is the smaller: 100 bytes against 200 gives -1, and the verdict is 2, above
    // the 1 that a later date of A gives.
    EXPECT_EQ(data().fileSizeComparison(), -1);
    EXPECT_EQ(m_properties.filePropertiesDifference(), 2);
    const Cell a = m_properties.cellForRow(1, A);
    const Cell b = m_properties.cellForRow(1, B);
    EXPECT_TRUE(isStronglyMarked(b));
    EXPECT_FALSE(a.modifiedColor);
    // The smaller side is raised from light to medium but gets no colour, so only B stands out.
    EXPECT_EQ(a.weight, QFont::Medium);
    EXPECT_EQ(a.text, PLByteCountFormatter(true).stringFromByteCount(100));
    EXPECT_EQ(b.text, PLByteCountFormatter(true).stringFromByteCount(200));
}

TEST_F(FilePropertiesTest, OnlyAnALaterByASecondOrMoreRaisesTheVerdict)
{
    struct Case
    {
        const char *name;
        // Added to the date of A alone: a negative value makes B the later one.
        qint64 aLaterByMilliseconds;
        // The later side is coloured in each case, but the verdict reaches 1 only for the day by
        // which A is later. 400 ms falls short of a second, and a later B gives 0 however large
        // the gap.
        int verdict;
        bool aColored;
        bool bColored;
    } cases[] = {
        {"BADayLater", -86400000, 0, false, true},
        {"AADayLater", 86400000, 1, true, false},
        {"ALaterBy0.4s", 400, 0, true, false},
    };
    for (const Case &row : cases) {
        SCOPED_TRACE(row.name);
        // Sets both dates back to m_date, so that the shift of the row before does not add up with
        // this one.
        writeBoth("text\n", "text\n");
        setModified(A, m_date.addMSecs(row.aLaterByMilliseconds));
        makeFiles();
        EXPECT_EQ(m_properties.filePropertiesDifference(), row.verdict);
        const Cell a = m_properties.cellForRow(4, A);
        const Cell b = m_properties.cellForRow(4, B);
        EXPECT_EQ(a.weight, QFont::Medium);
        EXPECT_EQ(b.weight, QFont::Medium);
        EXPECT_EQ(a.modifiedColor, row.aColored);
        EXPECT_EQ(b.modifiedColor, row.bColored);
        // Below a second the cell shows the sub-second date of its tool tip.
        EXPECT_EQ(a.text == a.toolTip, std::abs(row.aLaterByMilliseconds) < 1000);
    }
}

TEST_F(FilePropertiesTest, PermissionsMarkEveryDifferingCharacter)
{
    writeBoth("text\n", "text\n");
    // Mode 0644, set explicitly so that the result does not depend on the umask of the process.
    ASSERT_TRUE(QFile::setPermissions(
        path(A), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther));
    // Mode 0744, which differs from A in the owner's execute bit alone.
    ASSERT_TRUE(QFile::setPermissions(path(B),
                                      QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                                          | QFileDevice::ReadGroup | QFileDevice::ReadOther));
    // Not every file system keeps user attributes. The outcome is remembered, and the expectations
    // below follow it either way.
    const bool withAttribute = setxattr(QFile::encodeName(path(B)).constData(), "user.test", "1", 1, 0) == 0;
    makeFiles();

    const Cell a = m_properties.cellForRow(6, A);
    const Cell b = m_properties.cellForRow(6, B);
    // Eleven characters: the file type, nine permission letters, and a last place that holds @ for
    // extended attributes or else a space.
    EXPECT_EQ(a.text, QStringLiteral("-rw-r--r-- "));
    EXPECT_EQ(b.text, withAttribute ? QStringLiteral("-rwxr--r--@") : QStringLiteral("-rwxr--r-- "));
    EXPECT_EQ(a.toolTip, QStringLiteral("0644"));
    EXPECT_EQ(b.toolTip, QStringLiteral("0744"));
    // Index 3 is the owner's execute letter, - against x, and index 10 the attribute mark, which
    // differs only if B got its attribute. Both sides carry the same marks, including the one
    // where the character is missing.
    QList<bool> marks(11, false);
    marks[3] = true;
    marks[10] = withAttribute;
    EXPECT_EQ(a.markedCharacters, marks);
    EXPECT_EQ(b.markedCharacters, marks);
    EXPECT_TRUE(a.monospaced);
    // Permissions do not enter the verdict.
    EXPECT_EQ(m_properties.filePropertiesDifference(), 0);

    m_properties.setScopeIdentifier(TSScopeViewControlling::TSTextScopeIdentifier);
    // An attribute on B alone is enough to bring in the row; A then shows the dash in it.
    EXPECT_EQ(m_properties.calculateRows().contains(7), withAttribute);
    // The skip comes this late because the checks above hold without attributes too.
    if (!withAttribute)
        GTEST_SKIP() << "the file system of the temporary folder keeps no user extended attributes";
    EXPECT_EQ(m_properties.cellForRow(7, B).text, QStringLiteral("user.test"));
    EXPECT_EQ(m_properties.cellForRow(7, A).text, TSLFilePropertiesViewController::MissingValueText);
}

TEST_F(FilePropertiesTest, TextRowsShowEncodingWithBOMAndLineEndings)
{
    writeBoth("text\r\n", "text\n");
    makeFiles();
    // The BOM is a property of the loaded text: the bytes written above begin with no such mark.
    loadText(m_a, QStringLiteral("text\r\n"), true);
    loadText(m_b, QStringLiteral("text\n"), false);

    const Cell a = m_properties.cellForRow(8, A);
    const Cell b = m_properties.cellForRow(8, B);
    // Encodings have no larger side, so both cells are marked strongly when they differ.
    EXPECT_TRUE(isStronglyMarked(a));
    EXPECT_TRUE(isStronglyMarked(b));
    EXPECT_TRUE(a.text.contains(QStringLiteral("with BOM")));
    EXPECT_FALSE(b.text.contains(QStringLiteral("BOM")));
    EXPECT_EQ(m_properties.cellForRow(9, A).text, QStringLiteral("CRLF"));
    EXPECT_EQ(m_properties.cellForRow(9, B).text, QStringLiteral("LF"));
    // Different line endings get the medium mark, weaker than that of the encoding.
    EXPECT_TRUE(isMarked(m_properties.cellForRow(9, A)));

    // Without a loaded text the rows show the dash.
    const auto unloaded = TSFile::makeWithResource(m_a->resource());
    m_properties.setFileA(unloaded, m_b);
    EXPECT_EQ(m_properties.cellForRow(8, A).text, TSLFilePropertiesViewController::MissingValueText);
}

TEST_F(FilePropertiesTest, PixelSizesCompareByAreaThenByAspectRatio)
{
    struct Case
    {
        const char *name;
        QSize a;
        QSize b;
        // Compares areas: 100 × 200 and 200 × 100 are both 20000 and give 0, while 300 × 200 is
        // 60000 and gives 1.
        int comparison;
        bool aStrong;
        bool bStrong;
        // Tells equal areas of another shape from equal sizes: both compare as 0, but only the
        // other shape marks the two cells.
        bool bothMarked;
    } cases[] = {
        {"SameAreaOtherAspect", {100, 200}, {200, 100}, 0, false, false, true},
        {"Equal", {100, 200}, {100, 200}, 0, false, false, false},
        {"ALarger", {300, 200}, {100, 200}, 1, true, false, false},
    };
    // The content does not matter, as the sizes come from the images loaded below.
    writeBoth("x", "x");
    for (const Case &row : cases) {
        SCOPED_TRACE(row.name);
        // New objects for each row, so that the images of the row before are not found for them.
        makeFiles();
        loadImage(m_a, row.a);
        loadImage(m_b, row.b);
        EXPECT_EQ(data().pixelSizeComparison(), row.comparison);
        const Cell a = m_properties.cellForRow(10, A);
        const Cell b = m_properties.cellForRow(10, B);
        EXPECT_EQ(isStronglyMarked(a), row.aStrong);
        EXPECT_EQ(isStronglyMarked(b), row.bStrong);
        EXPECT_EQ(isMarked(a) && isMarked(b), row.bothMarked);
    }
    // Still holds the files of the last row, where B is 100 by 200.
    EXPECT_EQ(m_properties.cellForRow(10, B).text, QStringLiteral("100 × 200 pixels"));
}

// Layouts that Qt's reader announces as something else: TIFFs it narrows
// to 8-bit RGB, PNGs of grey with alpha it calls RGBA, palettes it calls
// monochrome or 8-bit whatever their colours and depth. ImageMagick makes each file, and its reading of a PNG's header
// (colour type, bit depth) agrees with the row's name.
TEST_F(FilePropertiesTest, ColorFormatNamesTheFilesOwnChannelsAndDepth)
{
    // The output is the file name with the prefix; "%1" stands for the test's folder.
    const struct
    {
        const char *name;
        QStringList arguments;
        // May carry a format prefix for ImageMagick, as in PNG8:clear.png; the part after the
        // colon is the file name.
        QString output;
        const char *expected;
        // The colour type and bit depth that the PNG itself states, so 3 2 is a palette with 2
        // bits per pixel. Null for TIFF and GIF, where this check is left out.
        const char *pngHeader;
    } rows[] = {
        {"grey with alpha, 16 bits",
         {"gradient:red-blue", "-alpha", "set", "-type", "GrayscaleAlpha", "-depth", "16"},
         "picture.tif",
         "Grayscale + Alpha 16-bit",
         nullptr},
        {"grey with alpha, 8 bits",
         {"gradient:red-blue", "-alpha", "set", "-type", "GrayscaleAlpha", "-depth", "8"},
         "picture.tif",
         "Grayscale + Alpha 8-bit",
         nullptr},
        {"a PNG of grey with alpha, 16 bits",
         {"gradient:red-blue", "-colorspace", "Gray", "-alpha", "set", "-channel", "A", "-fx", "0.3+0.5*i/w",
          "+channel", "-depth", "16"},
         "picture.png",
         "Grayscale + Alpha 16-bit",
         "4 16"},
        {"a PNG of grey with alpha, 8 bits",
         {"gradient:red-blue", "-colorspace", "Gray", "-alpha", "set", "-channel", "A", "-fx", "0.3+0.5*i/w",
          "+channel", "-depth", "8"},
         "picture.png",
         "Grayscale + Alpha 8-bit",
         "4 8"},
        {"CMYK, 16 bits",
         {"gradient:red-blue", "-colorspace", "CMYK", "-type", "ColorSeparation", "-depth", "16"},
         "picture.tif",
         "CMYK 16-bit",
         nullptr},
        {"orange and black, 1 bit", {"%1/mono.png"}, "two.png", "Palette 1-bit", "3 1"},
        {"three colours, 2 bits", {"gradient:red-blue", "-colors", "3"}, "three.png", "Palette 2-bit", "3 2"},
        {"a transparent colour, 8 bits",
         {"xc:red", "-fill", "none", "-draw", "color 0,0 reset"},
         "PNG8:clear.png",
         "Palette + Alpha 8-bit",
         "3 8"},
        {"black and white, 1 bit",
         {"gradient:black-white", "-colors", "2", "-type", "bilevel"},
         "bilevel.png",
         "Grayscale 1-bit",
         "0 1"},
        {"a GIF", {"gradient:red-blue", "-colors", "50"}, "picture.gif", "Palette 8-bit", nullptr},
    };
    // ImageMagick writes no 1-bit palette of colours; Qt writes its monochrome images so.
    QImage twoColours(8, 6, QImage::Format_Mono);
    // Two entries need one bit per pixel, and orange keeps the palette from being read as black
    // and white.
    twoColours.setColorTable({qRgb(0xff, 0xa5, 0x00), qRgb(0, 0, 0)});
    // A new QImage has uninitialised pixels; this sets every one to index 0.
    twoColours.fill(0);
    ASSERT_TRUE(twoColours.save(m_folder.filePath(QStringLiteral("mono.png"))));
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        // Section -1 is the part after the last colon, or the whole string if there is none:
        // PNG8:clear.png gives clear.png.
        const QString picture = m_folder.filePath(row.output.section(u':', -1));
        // Several rows write to the same name, so the old file goes first and cannot be taken for
        // the output of this row.
        QFile::remove(picture);
        // The size has to come before the gradient or plain colour it applies to.
        QStringList arguments{QStringLiteral("-size"), QStringLiteral("8x6")};
        for (const QString &argument : row.arguments)
            arguments.append(QString(argument).replace(QLatin1String("%1"), m_folder.path()));
        // The prefix must stand before the whole path: PNG8:clear.png becomes PNG8:, then the
        // folder, then clear.png.
        arguments.append(row.output.contains(u':') ? row.output.section(u':', 0, 0) + u':' + picture : picture);
        // The result is the exit code, or a negative value if the program cannot be started, so a
        // missing convert fails the test as well.
        ASSERT_EQ(QProcess::execute(QStringLiteral("convert"), arguments), 0) << arguments.join(u' ').toStdString();
        if (row.pngHeader) {
            QProcess identify;
            // Confirms that the file really has the layout the row is named for, before the answer
            // for it is judged.
            identify.start(QStringLiteral("identify"),
                           {QStringLiteral("-format"),
                            QStringLiteral("%[png:IHDR.color-type-orig] %[png:IHDR.bit-depth-orig]"), picture});
            ASSERT_TRUE(identify.waitForFinished(30000));
            EXPECT_EQ(identify.readAllStandardOutput(), QByteArray(row.pngHeader));
        }
        // The colour format is asked of the data controller directly, so the picture needs neither
        // a second file nor a scope.
        const auto file = TSFile::makeWithResource(resourcesForPaths({picture}).first());
        EXPECT_EQ(TSLFilePropertiesDataController::colorFormatFor(file.get(), false), QString::fromUtf8(row.expected));
    }
}

TEST_F(FilePropertiesTest, SettingTheSameFilesAgainDoesNotReloadTheTable)
{
    writeBoth("text\n", "text\n");
    m_properties.setScopeIdentifier(TSScopeViewControlling::TSTextScopeIdentifier);
    makeFiles();
    m_properties.view();
    QTableWidget *table = m_properties.tableView();
    // Six general rows and the two for text.
    ASSERT_EQ(table->rowCount(), 8);
    // A reload replaces the cell views, which go once events are handled.
    const QPointer<QWidget> shown = table->cellWidget(0, 1);
    // No event loop runs in the test, so the pending deferred deletions are delivered by hand.
    const auto dropReplacedCells = [] { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); };
    m_properties.setFileA(m_a, m_b);
    dropReplacedCells();
    EXPECT_EQ(table->cellWidget(0, 1), shown.data());
    // The same two files with the sides swapped count as a change and do reload the table.
    m_properties.setFileA(m_b, m_a);
    dropReplacedCells();
    EXPECT_TRUE(shown.isNull());
    EXPECT_TRUE(table->cellWidget(0, 1));

    const QSize size = m_properties.popoverSize();
    // Loose lower bounds, as the exact size depends on the font.
    EXPECT_GT(size.width(), 20);
    EXPECT_GT(size.height(), 80);
}

} // namespace

// The columns are sized to their texts: the same value on both sides (a
// type, an encoding) stays apart, as two values and not one run of text.
TEST_F(FilePropertiesTest, ValuesSideBySideKeepASpaceBetweenThem)
{
    writeBoth("text\n", "text\n");
    m_properties.setScopeIdentifier(TSScopeViewControlling::TSTextScopeIdentifier);
    makeFiles();
    const QSize size = m_properties.popoverSize();
    QWidget *content = m_properties.view();
    // Gives the content the size the popover would have, so the columns are measured at their real
    // widths.
    content->setFixedSize(size);
    content->show();
    QTableWidget *table = m_properties.tableView();
    // Converted to a format without alpha, so that pixels can be compared as plain values.
    const QImage shown = table->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    // The bottom right corner serves as the background colour; a pixel of any other colour counts
    // as part of a text.
    const QRgb ground = shown.pixel(shown.width() - 1, shown.height() - 1);
    // True if the pixel column x has anything but background within the height of the row.
    const auto inkedColumn = [&](int row, int x) {
        for (int y = table->rowViewportPosition(row); y < table->rowViewportPosition(row) + table->rowHeight(row); ++y)
            if (shown.pixel(x, y) != ground)
                return true;
        return false;
    };
    for (int row = 0; row < table->rowCount(); ++row) {
        const auto *a = qobject_cast<QLabel *>(table->cellWidget(row, 1));
        const auto *b = qobject_cast<QLabel *>(table->cellWidget(row, 2));
        // Rows without a text on both sides have no gap to measure.
        if (!a || !b || a->text().isEmpty() || b->text().isEmpty())
            continue;
        SCOPED_TRACE(a->text().toStdString());
        // Goes left from the last pixel of A's column to the end of its text, stopping at the
        // column's start if nothing is drawn.
        int aEnd = table->columnViewportPosition(2) - 1;
        while (aEnd > table->columnViewportPosition(1) && !inkedColumn(row, aEnd))
            --aEnd;
        // Goes right from the start of B's column to the first pixel of its text.
        int bStart = table->columnViewportPosition(2);
        while (bStart < shown.width() - 1 && !inkedColumn(row, bStart))
            ++bStart;
        // Counts the blank pixels between the texts: with A ending at 120 and B starting at 127,
        // 127 - 120 - 1 = 6 just passes.
        EXPECT_GE(bStart - aEnd - 1, 6) << "the two values run together";
    }
}

TEST(FilePropertiesAttributeNames, KnownNamesReadAsOnTheirSystemWithTheUserNamespaceDropped)
{
    // The user prefix goes only together with a known name. The attribute user.xdg.origin.url
    // stays whole, and a com.apple.metadata name is cut down to its key. The quarantine name reads
    // the same with and without the prefix.
    const std::vector<std::pair<const char *, const char *>> rows{
        {"user.com.apple.quarantine", "Quarantine"},
        {"com.apple.quarantine", "Quarantine"},
        {"user.com.apple.FinderInfo", "Finder Info"},
        {"user.com.apple.lastuseddate#PS", "Last Used Date"},
        {"user.com.apple.metadata:kMDItemWhereFroms", "kMDItemWhereFroms"},
        {"user.xdg.origin.url", "user.xdg.origin.url"},
        {"user.test", "user.test"},
        {"security.selinux", "security.selinux"},
    };
    for (const auto &[name, shown] : rows)
        EXPECT_EQ(TSLFilePropertiesDataController::displayNameForExtendedAttribute(QString::fromUtf8(name)),
                  QString::fromUtf8(shown))
            << name;
}

// What the table shows of real files agrees with what stat and getfattr say of them.
TEST_F(FilePropertiesTest, SizesPermissionsAndAttributesAgreeWithTheSystemTools)
{
    // 6 and 14 bytes, so that a size taken from the wrong side would show.
    writeBoth("short\n", "a longer text\n");
    ASSERT_TRUE(QFile::setPermissions(
        path(A), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther));
    ASSERT_TRUE(QFile::setPermissions(path(B),
                                      QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                                          | QFileDevice::ReadGroup | QFileDevice::ReadOther));
    // The length of 5 leaves out the terminating null of the literal.
    if (setxattr(QFile::encodeName(path(B)).constData(), "user.com.apple.quarantine", "0081;", 5, 0) != 0)
        GTEST_SKIP() << "the file system of the temporary folder keeps no user extended attributes";
    makeFiles();
    // Returns the standard output, or an empty string if the program fails. One that cannot be
    // started has no output either, so callers see the same empty string.
    const auto run = [](const QString &program, const QStringList &arguments) {
        QProcess process;
        process.start(program, arguments);
        process.waitForFinished();
        return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0
            ? QString::fromUtf8(process.readAllStandardOutput())
            : QString();
    };
    for (const Side side : {A, B}) {
        const std::shared_ptr<TSFile> file = side == A ? m_a : m_b;
        // Asks for the size in bytes and the octal mode padded to four digits, so B gives 14 0744,
        // the same form as the tool tip.
        const QStringList stat
            = run(QStringLiteral("stat"), {QStringLiteral("-c"), QStringLiteral("%s %04a"), path(side)})
                  .trimmed()
                  .split(QLatin1Char(' '));
        // Stops before stat[1] is read: splitting an empty output gives a list of one empty
        // string.
        ASSERT_EQ(stat.size(), 2);
        EXPECT_EQ(TSLFilePropertiesDataController::fileSizeFor(file.get()), stat[0].toLongLong());
        EXPECT_EQ(m_properties.cellForRow(6, side).toolTip, stat[1]);
    }
    // Characters 4 (the owner's execute bit) and 11 (the attribute mark) differ.
    QList<bool> marks(11, false);
    marks[3] = marks[10] = true;
    EXPECT_EQ(m_properties.cellForRow(6, A).markedCharacters, marks);
    EXPECT_EQ(m_properties.cellForRow(6, B).markedCharacters, marks);
    // The cell shows the readable name, while the comparison with getfattr below uses the stored
    // one.
    EXPECT_EQ(m_properties.cellForRow(7, B).text, QStringLiteral("Quarantine"));

    const QString dump = run(QStringLiteral("getfattr"), {QStringLiteral("-d"), path(B)});
    // Comes after the checks that need only stat, so those still run where getfattr is absent.
    if (dump.isEmpty())
        GTEST_SKIP() << "getfattr (Debian package attr) is not installed";
    QStringList dumped;
    // The dump starts with a comment line naming the file, followed by one name="value" line per
    // attribute; the part before the first equals sign is the name.
    for (const QString &line : dump.split(QLatin1Char('\n'))) {
        if (!line.isEmpty() && !line.startsWith(QLatin1Char('#')))
            dumped << line.section(QLatin1Char('='), 0, 0);
    }
    // The keys keep their user prefix here, as getfattr prints it; by default it lists only names
    // in that namespace.
    EXPECT_EQ(TSLFilePropertiesDataController::extendedAttributeKeysSortedFor(m_b.get()), dumped);
}
