/*
 * Checks how a folder comparison draws its cells and rows, from the values handed to the view down
 * to the pixels. A table of cases compares text, font, colour, tool tip, icon and tint for one
 * column on one side, and separate tests cover dates, text size and the fitting of date formats to
 * a column. The render tests paint a side's viewport into an image and sample it at the rectangles
 * the outline reports. Many cases set the type, flags and newer or bigger marks on the display
 * representations by hand, before the cell is asked for or the image is painted.
 */
#include "FolderComparisonTestSupport.h"
#include "FolderSidesFixture.h"
#include "PLDateFormatter.h"
#include "PLUserDefaults.h"
#include "TSFolderCellDelegate.h"
#include "TSFolderOutlineView.h"
#include "TSFolderRowView.h"
#include "TSFolderView.h"
#include "TSLPathDisplayString.h"
#include "TSThemeColors.h"
#include "VLFontAdditions.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QHeaderView>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

namespace {

enum class FontKind { None, Regular, Italic, MonospacedNumber, ItalicMonospacedNumber, ProminentMonospaced, DateField };
enum class ColorKind { Label, Secondary, ModifiedStroke };
enum class IconKind { None, Empty, Shown };

// One expectation: the cell of a column, for the row at a path, on side A (position 0) or side B
// (position 1).
struct CellCase
{
    const char *name;
    const char *path;
    int position;
    const char *column;
    // Applied to this side's display representation before the cell is made.
    std::function<void(TSFileSystemItemDisplayRep &)> adjust;
    // No text and empty text are different answers. On the side without the item the name cell
    // holds an empty string, while the size and date cells hold nothing.
    std::optional<QString> text;
    FontKind font;
    ColorKind color;
    // Holds the exact tool tip, the marker PathToolTip, or nothing when the cell must have none.
    std::optional<QString> toolTip;
    // None means the cell carries no icon at all; Empty means it carries one that is null.
    IconKind icon;
    // A function, so the colour is asked for when the case runs and not when the table is built.
    // Null expects an invalid colour.
    std::function<QColor()> tint;
};

class FolderCellsTest : public testing::TestWithParam<CellCase>
{
protected:
    // Four items are the same on both sides. The file diff.txt has 1 byte on A and 4 on B, which
    // the size cases rely on, and added.txt exists on B alone, which gives the cases for a missing
    // item.
    void SetUp() override
    {
        pair = std::make_unique<FolderPairFixture>();
        for (FolderFixture *side : {&pair->a, &pair->b}) {
            side->writeFile(QStringLiteral("same.txt"), "same");
            side->writeFile(QStringLiteral("empty.txt"), "");
            side->makeSymbolicLink("same.txt", QStringLiteral("link"));
            side->makeFolder(QStringLiteral("dir"));
        }
        pair->a.writeFile(QStringLiteral("diff.txt"), "a");
        pair->b.writeFile(QStringLiteral("diff.txt"), "bbbb");
        pair->b.writeFile(QStringLiteral("added.txt"), "b");
        pair->compare();
    }

    // Fonts come from the side's own cell style, so the cases hold whatever the text size is. None
    // yields a default font that the test does not compare, because it then expects the cell to
    // have no font.
    QFont expectedFont(FontKind kind, TSFolderViewController &side) const
    {
        switch (kind) {
        case FontKind::Regular:
            return side.cellStyle().regularFont();
        case FontKind::Italic:
            return side.cellStyle().italicFont();
        case FontKind::MonospacedNumber:
            return side.cellStyle().monospacedNumberFont();
        case FontKind::ItalicMonospacedNumber:
            return side.cellStyle().italicMonospacedNumberFont();
        case FontKind::ProminentMonospaced:
            return monospacedNumbersFont(side.cellStyle().prominentFont());
        case FontKind::DateField:
            return side.cellStyle().dateFieldFont();
        case FontKind::None:
            break;
        }
        return {};
    }

    std::unique_ptr<FolderPairFixture> pair;
};

// Stands for the display path of the item's relative path.
const QString PathToolTip = QStringLiteral("<path>");

QColor label()
{
    return QApplication::palette().color(QPalette::Text);
}

const auto keep = [](TSFileSystemItemDisplayRep &) {};

// The settings are captured by value, since the returned function runs long after this call has
// ended. It marks the representation as different whatever the comparison found.
std::function<void(TSFileSystemItemDisplayRep &)> differing(quint8 flags, bool newer, bool bigger)
{
    return [=](TSFileSystemItemDisplayRep &rep) {
        rep.setType(TSFileSystemItemDiffTypeDifferent);
        rep.setFlags(flags);
        rep.setNewer(newer);
        rep.setBigger(bigger);
    };
}

} // namespace

TEST_P(FolderCellsTest, CellShowsTheSidesItemByTheTable)
{
    const CellCase &c = GetParam();
    const auto row = pair->row(QString::fromUtf8(c.path));
    ASSERT_TRUE(row);
    FakeFolderDataSource source;
    source.rows = pair->rows;
    FolderSides sides(source);
    TSFolderViewController &side = sides.side(c.position);
    const auto rep = side.displayRepForRowItem(row.get());
    // A side without the item has no representation, so there is nothing to adjust and the cell is
    // made from the row alone.
    if (rep)
        c.adjust(*rep);

    const TSFolderCell cell = side.cellForColumn(QString::fromUtf8(c.column), row.get());
    EXPECT_EQ(cell.identifier, QStringLiteral("%1ColumnCell").arg(QString::fromUtf8(c.column)));
    EXPECT_EQ(cell.text, c.text);
    if (c.font == FontKind::None)
        EXPECT_FALSE(cell.font);
    else
        EXPECT_EQ(cell.font, expectedFont(c.font, side));
    // Secondary shares the label's red, green and blue here, because rgb() leaves out the alpha;
    // the check that follows tells the two apart by their transparency.
    const QColor color = c.color == ColorKind::ModifiedStroke ? scopeModifiedStrokeColor() : label();
    EXPECT_EQ(cell.textColor.rgb(), color.rgb());
    if (c.color == ColorKind::Secondary) {
        EXPECT_LT(cell.textColor.alphaF(), 1);
    }
    // The marker may stand only in cases whose side has the item, since the representation is
    // dereferenced to build the expected path.
    if (c.toolTip == PathToolTip) {
        ASSERT_TRUE(cell.toolTip);
        EXPECT_EQ(*cell.toolTip, TSLPathDisplayStringForPath(rep->relativePath()));
        EXPECT_TRUE(cell.toolTip->contains(rep->fileName()));
    } else {
        EXPECT_EQ(cell.toolTip, c.toolTip);
    }
    EXPECT_EQ(cell.icon.has_value(), c.icon != IconKind::None);
    if (cell.icon) {
        EXPECT_EQ(cell.icon->isNull(), c.icon == IconKind::Empty);
    }
    EXPECT_EQ(cell.tint, c.tint ? c.tint() : QColor());
}

// Sizes follow from the fixture: the link measures 8 bytes because its target "same.txt" has 8
// characters, and diff.txt on B measures 4 for "bbbb". An empty file shows a dash and "Unknown"
// rather than 0. A row marked different keeps the modified tint even where its icon is empty, so
// tint and icon are checked separately. The deleted case takes the item that is on B alone and
// changes its type by hand. Each case's name becomes part of the test's name and so must be unique
// and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Table, FolderCellsTest,
    testing::Values(
        CellCase{"NameOfAFile", "/same.txt", 0, "Name", keep, QStringLiteral("same.txt"), FontKind::Regular,
                 ColorKind::Label, PathToolTip, IconKind::Shown, nullptr},
        CellCase{"NameOfALinkIsItalic", "/link", 1, "Name", keep, QStringLiteral("link"), FontKind::Italic,
                 ColorKind::Label, PathToolTip, IconKind::Shown, nullptr},
        CellCase{"NameOnTheSideWithoutTheItemIsEmpty", "/added.txt", 0, "Name", keep, QString(), FontKind::Regular,
                 ColorKind::Label, std::nullopt, IconKind::Empty, nullptr},
        CellCase{"SizeOfAnEmptyFileIsUnknown", "/empty.txt", 0, "Size", keep, QStringLiteral("\u2013"),
                 FontKind::MonospacedNumber, ColorKind::Secondary, QStringLiteral("Unknown"), IconKind::None, nullptr},
        CellCase{"SizeOfALinkIsItalic", "/link", 0, "Size", keep, QStringLiteral("8 bytes"),
                 FontKind::ItalicMonospacedNumber, ColorKind::Secondary, QStringLiteral("8 bytes"), IconKind::None,
                 nullptr},
        CellCase{"SizeOfTheBiggerDifferentFileIsMarked", "/diff.txt", 1, "Size", differing(0x18, false, true),
                 QStringLiteral("4 bytes"), FontKind::ProminentMonospaced, ColorKind::ModifiedStroke,
                 QStringLiteral("4 bytes"), IconKind::None, nullptr},
        CellCase{"SizeOfTheSmallerDifferentFileIsProminentOnly", "/diff.txt", 0, "Size", differing(0x18, false, false),
                 QStringLiteral("1 bytes"), FontKind::ProminentMonospaced, ColorKind::Secondary,
                 QStringLiteral("1 bytes"), IconKind::None, nullptr},
        CellCase{"SizeOnTheSideWithoutTheItemIsEmpty", "/added.txt", 0, "Size", keep, std::nullopt,
                 FontKind::MonospacedNumber, ColorKind::Secondary, std::nullopt, IconKind::None, nullptr},
        CellCase{"StateOfAnAddedItem", "/added.txt", 1, "State", keep, std::nullopt, FontKind::None, ColorKind::Label,
                 std::nullopt, IconKind::Shown, scopeAddedColor},
        CellCase{"StateOfADeletedItem", "/added.txt", 1, "State",
                 [](TSFileSystemItemDisplayRep &rep) { rep.setType(TSFileSystemItemDiffTypeDelete); }, std::nullopt,
                 FontKind::None, ColorKind::Label, std::nullopt, IconKind::Shown, scopeDeletedColor},
        CellCase{"StateOfDifferentContents", "/diff.txt", 0, "State", differing(0x10, false, false), std::nullopt,
                 FontKind::None, ColorKind::Label, std::nullopt, IconKind::Shown, scopeModifiedColor},
        CellCase{"StateOfADifferentRowWithEqualContentsIsEmpty", "/diff.txt", 0, "State", differing(0x4, true, false),
                 std::nullopt, FontKind::None, ColorKind::Label, std::nullopt, IconKind::Empty, scopeModifiedColor},
        CellCase{"StateOfAnEqualItemIsEmptyWithoutTint", "/same.txt", 0, "State", keep, std::nullopt, FontKind::None,
                 ColorKind::Label, std::nullopt, IconKind::Empty, nullptr},
        CellCase{"DateOnTheSideWithoutTheItemIsEmpty", "/added.txt", 0, "Date", keep, std::nullopt, FontKind::DateField,
                 ColorKind::Secondary, std::nullopt, IconKind::None, nullptr}),
    [](const testing::TestParamInfo<CellCase> &info) { return info.param.name; });

TEST(FolderCells, DatesThatDifferAreSemiboldAndOnlyTheNewerIsColoured)
{
    FolderPairFixture pair;
    pair.a.writeFile(QStringLiteral("file.txt"), "a");
    pair.b.writeFile(QStringLiteral("file.txt"), "b");
    pair.compare();
    FakeFolderDataSource source;
    source.rows = pair.rows;
    FolderSides sides(source);
    const auto row = pair.row(QStringLiteral("/file.txt"));
    // Both sides get the same flags and differ only in the newer mark, so the outcome does not
    // hang on the times at which the two files were written.
    differing(0x14, false, false)(*row->displayRepA());
    differing(0x14, true, false)(*row->displayRepB());

    const TSFolderCell older = sides.a.cellForColumn(QStringLiteral("Date"), row.get());
    const TSFolderCell newer = sides.b.cellForColumn(QStringLiteral("Date"), row.get());
    EXPECT_EQ(older.font, monospacedNumbersFont(sides.a.cellStyle().prominentFont()));
    EXPECT_EQ(newer.font, monospacedNumbersFont(sides.b.cellStyle().prominentFont()));
    // Both dates are semibold, as the shared prominent font shows; only the stroke colour singles
    // out the newer one.
    EXPECT_EQ(older.font->weight(), QFont::DemiBold);
    EXPECT_NE(older.textColor.rgb(), scopeModifiedStrokeColor().rgb());
    EXPECT_EQ(newer.textColor, scopeModifiedStrokeColor());
    const QDateTime date = row->displayRepB()->contentModificationDate();
    EXPECT_EQ(newer.text, sides.b.cellStyle().formattedDate(date));
    EXPECT_EQ(newer.toolTip, TSFolderCellStyle::fileDateTooltipFormatter().stringFromDate(date));
}

TEST(FolderCells, ATodayDateIsRelativeAndAnOlderOneUsesTheFittedTemplate)
{
    FakeFolderDataSource source;
    FolderSides sides(source);
    const QDateTime today = QDateTime::currentDateTime();
    // Both paths are compared with the shared formatters themselves, so the test holds in any
    // locale and with whichever template is fitted at the moment.
    EXPECT_EQ(sides.a.cellStyle().formattedDate(today),
              TSFolderCellStyle::relativeFileDateFormatter().stringFromDate(today));
    const QDateTime lastYear = today.addYears(-1);
    EXPECT_EQ(sides.a.cellStyle().formattedDate(lastYear),
              TSFolderCellStyle::fileDateFormatter().stringFromDate(lastYear));
}

TEST(FolderCells, TextSizeSettingGivesTheFontsItsSizeUnlessItReadsAsZero)
{
    auto &defaults = PLUserDefaults::standardUserDefaults();
    FakeFolderDataSource source;
    FolderSides sides(source);
    // The sides already exist when the setting changes, so this also checks that a new size
    // reaches both of them without a reload.
    defaults.setObject(12.5, TSFolderViewController::DisplayTextSizeKey);
    EXPECT_DOUBLE_EQ(sides.a.cellStyle().regularFont().pointSizeF(), 12.5);
    EXPECT_DOUBLE_EQ(sides.b.cellStyle().prominentFont().pointSizeF(), 12.5);
    EXPECT_EQ(sides.a.cellStyle().prominentFont().weight(), QFont::DemiBold);
    EXPECT_TRUE(sides.a.cellStyle().italicFont().italic());
    EXPECT_TRUE(sides.a.cellStyle().italicMonospacedNumberFont().italic());
    // The 12.5 set above must survive both values: 0.5 counts as zero just as 0.0 does. The loop
    // therefore depends on the earlier setting.
    for (double ignored : {0.0, 0.5}) {
        defaults.setObject(ignored, TSFolderViewController::DisplayTextSizeKey);
        EXPECT_DOUBLE_EQ(sides.a.cellStyle().fontSize(), 12.5) << ignored;
    }
    defaults.setObject(32, TSFolderViewController::DisplayIconSizeKey);
    EXPECT_DOUBLE_EQ(sides.a.cellStyle().iconSize(), 32);
    // The icon size is also the outline's indentation for each level, so one setting moves both.
    EXPECT_EQ(sides.a.outlineView()->indentation(), 32);
    // The defaults are shared by the whole process; left in place, these values would change the
    // fonts and icons of later tests.
    defaults.removeObjectForKey(TSFolderViewController::DisplayTextSizeKey);
    defaults.removeObjectForKey(TSFolderViewController::DisplayIconSizeKey);
}

namespace {

// The template a fitted formatter was made from, by its letters.
QString fittedTemplateFields()
{
    return TSFolderCellStyle::fileDateFormatter().options().patternTemplate;
}

// Keeps the letters of a pattern and drops separators, quotes and spaces: "d. MMM y" becomes
// "dMMMy". Templates are compared in this form because a formatter arranges the fields by locale.
QString fields(QString pattern)
{
    return pattern.remove(QRegularExpression(QStringLiteral("[^A-Za-z]")));
}

} // namespace

TEST(FolderCells, DateFormatFitsTheColumnWidthWithTheWidestTemplateThatFits)
{
    // The program's locale and font throughout: the shared formatters keep the locale they were made in.
    FakeFolderDataSource source;
    FolderSides sides(source);
    TSFolderViewController &side = sides.a;
    side.cellStyle().updateFonts();
    // One fixed moment in UTC, so the measured widths do not change with the day or the time zone.
    const QDateTime sample = QDateTime::fromSecsSinceEpoch(TSFolderCellStyle::DateFittingSampleSeconds, Qt::UTC);
    const QList<QString> &templates = TSFolderCellStyle::fileDateFormatTemplates();
    QList<double> widths;
    for (const QString &dateTemplate : templates) {
        PLDateFormatter::Options options;
        options.patternTemplate = fields(dateTemplate);
        // Measured as a row whose dates differ draws them: the widest way a date is drawn.
        widths << QFontMetricsF(monospacedNumbersFont(side.cellStyle().prominentFont()))
                      .horizontalAdvance(PLDateFormatter(options).stringFromDate(sample));
    }
    // The checks below read the templates by index and take number 3 as the last resort, so the
    // test stops here if the order is not wide to narrow.
    ASSERT_GT(widths[0], widths[3]) << "the templates run from wide to narrow";
    // The first template whose sample fits the width less the cell's padding; none: the last.
    const double padding = 2 * TSFolderCellDelegate::CellPadding;
    // Works out the expected choice independently of the cell style: the index of the first
    // template that fits, or -1 when even the narrowest does not.
    const auto chosen = [&](double width) {
        for (int index = 0; index < widths.size(); ++index) {
            if (width - padding >= widths[index])
                return index;
        }
        return -1;
    };
    // Starts with a column too narrow for anything, then tries both sides of each limit. For a
    // text width of 100 and a padding of 8, the columns are 107.5, which leaves 99.5 and fails,
    // and 108, which leaves exactly 100 and fits.
    QList<double> columnWidths{1};
    for (double width : widths)
        columnWidths << width + padding - 0.5 << width + padding;
    for (double width : columnWidths) {
        SCOPED_TRACE(width);
        side.cellStyle().updateFonts();
        side.cellStyle().updateFileDateFormatterToColumnWidth(width);
        const int expected = chosen(width);
        // With no fit (-1) the template at index 3 is still used, so a narrow column shows a
        // clipped date rather than none.
        EXPECT_EQ(fittedTemplateFields(), fields(templates[expected < 0 ? 3 : expected]));
        // Templates from index 2 on are drawn with monospaced digits. The value -1 is below 2, so
        // the last template appears in the regular font when nothing fits, but in the monospaced
        // one when it was chosen by its width.
        const bool monospaced = expected >= 2;
        EXPECT_EQ(side.cellStyle().dateFieldFont(),
                  monospaced ? side.cellStyle().monospacedNumberFont() : side.cellStyle().regularFont());
    }
}

namespace {

// Two sides over a file added on B, a deleted file on A and a changed file, drawn offscreen.
class FolderRowRenderTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // Alternating stripes would change the background of every other row and spoil the
        // comparison with the base colour, so they are off before the sides are built.
        PLUserDefaults::standardUserDefaults().setObject(false, TSFolderViewController::AlternatingRowsKey);
        pair.a.writeFile(QStringLiteral("changed.txt"), "a");
        pair.b.writeFile(QStringLiteral("changed.txt"), "bbbb");
        pair.b.writeFile(QStringLiteral("plus.txt"), "b");
        pair.a.writeFile(QStringLiteral("minus.txt"), "a");
        pair.a.writeFile(QStringLiteral("same.txt"), "s");
        pair.b.writeFile(QStringLiteral("same.txt"), "s");
        pair.compare();
        source.rows = pair.rows;
        sides = std::make_unique<FolderSides>(source, QSize(1200, 300));
    }
    void TearDown() override
    {
        // The sides go before the setting is restored, so no live view reacts to the change, and
        // before the source they read from.
        sides.reset();
        PLUserDefaults::standardUserDefaults().removeObjectForKey(TSFolderViewController::AlternatingRowsKey);
    }

    // The image has the viewport's size, so the rectangles from rowRect() address its pixels
    // directly. It is filled first because a new QImage holds uninitialised memory.
    QImage render(int position)
    {
        QWidget *view = sides->side(position).outlineView()->viewport();
        QImage image(view->size(), QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        view->render(&image);
        return image;
    }

    QRect rowRect(int position, const QString &path)
    {
        return sides->side(position).outlineView()->visualRect(sides->indexOf(path));
    }

    // The colour at the middle of the row, left of any text.
    QColor rowColor(const QImage &image, const QRect &row) { return image.pixelColor(2, row.center().y()); }

    FolderPairFixture pair;
    FakeFolderDataSource source;
    std::unique_ptr<FolderSides> sides;
};

// Sums the differences of the three channels, from 0 for equal colours to 3 for black against
// white; alpha is ignored. Two colours that differ by 0.1 in red and 0.1 in blue are 0.2 apart.
double distance(const QColor &left, const QColor &right)
{
    return std::abs(left.redF() - right.redF()) + std::abs(left.greenF() - right.greenF())
        + std::abs(left.blueF() - right.blueF());
}

} // namespace

TEST_F(FolderRowRenderTest, RowsAreTintedOnBothSidesAndFainterWhereTheItemIsMissing)
{
    const QImage a = render(0);
    const QImage b = render(1);
    const QColor base = QApplication::palette().color(QPalette::Base);
    const QColor addedOnA = rowColor(a, rowRect(0, "/plus.txt"));
    const QColor addedOnB = rowColor(b, rowRect(1, "/plus.txt"));
    EXPECT_GT(distance(addedOnB, base), 0.02) << "tinted where the item is";
    EXPECT_GT(distance(addedOnA, base), 0.005) << "tinted where it is not";
    // By the blend checked at the end of this test, the tint keeps a share of 0.12 where the item
    // is and 0.05 where it is missing, hence also the lower limit for side A above.
    EXPECT_GT(distance(addedOnB, base), distance(addedOnA, base)) << "fainter without the item";
    EXPECT_GT(addedOnB.greenF(), addedOnB.redF()) << "added is green";
    const QColor deletedOnA = rowColor(a, rowRect(0, "/minus.txt"));
    EXPECT_GT(deletedOnA.redF(), deletedOnA.greenF()) << "deleted is red";
    const QColor changedOnA = rowColor(a, rowRect(0, "/changed.txt"));
    EXPECT_GT(changedOnA.blueF(), changedOnA.redF()) << "modified is blue";
    EXPECT_LT(distance(rowColor(a, rowRect(0, "/same.txt")), base), 0.02) << "equal rows keep the base";

    // The exact blend: the tint with 0.88 (present) and 0.95 (absent) of the base, light appearance.
    TSFolderRowView rowView;
    // The same row view is handed to both sides in turn, so the second call must replace the
    // colour and the representation left by the first. Side A has no item here and must leave the
    // representation null.
    sides->a.outlineViewDidAddRowView(nullptr, rowView, sides->indexOf("/plus.txt"), 0);
    EXPECT_EQ(rowView.backgroundColor(), blendedColor(scopeAddedBackgroundColor(), 0.95, base));
    EXPECT_FALSE(rowView.rep());
    sides->b.outlineViewDidAddRowView(nullptr, rowView, sides->indexOf("/plus.txt"), 0);
    EXPECT_EQ(rowView.backgroundColor(), blendedColor(scopeAddedBackgroundColor(), 0.88, base));
    EXPECT_TRUE(rowView.rep());
}

TEST_F(FolderRowRenderTest, StateIconsShowInTheirColoursOnTheSideWithTheItem)
{
    const QImage b = render(1);
    // Section positions match image columns as long as the outline is not scrolled sideways.
    const int stateLeft = sides->b.outlineView()->header()->sectionPosition(TSFolderOutlineModel::StateColumn);
    const int stateWidth = sides->b.outlineView()->header()->sectionSize(TSFolderOutlineModel::StateColumn);
    // Takes the largest excess of green over red along the row's middle line within the state
    // column. White, grey and black pixels give 0 and pure green gives 1, so the icon stands out
    // from the faint row tint, which has to stay below 0.1 on the side without the item.
    const auto strongestGreen = [&](const QImage &image, const QRect &row) {
        double best = 0;
        for (int x = stateLeft; x < stateLeft + stateWidth; ++x) {
            const QColor color = image.pixelColor(x, row.center().y());
            best = std::max(best, double(color.greenF() - color.redF()));
        }
        return best;
    };
    EXPECT_GT(strongestGreen(b, rowRect(1, "/plus.txt")), 0.3) << "the green plus";
    EXPECT_LT(strongestGreen(render(0), rowRect(0, "/plus.txt")), 0.1) << "nothing on the side without it";
}

TEST_F(FolderRowRenderTest, TheNewerDateIsDrawnInTheStrokeColour)
{
    const auto row = pair.row(QStringLiteral("/changed.txt"));
    // The sides were built in SetUp(), before these marks; they count because the images are
    // painted afterwards.
    differing(0x14, false, false)(*row->displayRepA());
    differing(0x14, true, false)(*row->displayRepB());
    const auto bluest = [&](int position) {
        const QImage image = render(position);
        const QRect rect = rowRect(position, "/changed.txt");
        const int left
            = sides->side(position).outlineView()->header()->sectionPosition(TSFolderOutlineModel::DateColumn);
        double best = 0;
        for (int x = left; x < left + 140; ++x) {
            // Every line of the row is scanned, since thin strokes of text may miss any single
            // one. The changed row has a bluish tint of its own on both sides, so the older date
            // is held below 0.2 rather than at 0.
            for (int y = rect.top(); y <= rect.bottom(); ++y) {
                const QColor color = image.pixelColor(x, y);
                best = std::max(best, double(color.blueF() - color.redF()));
            }
        }
        return best;
    };
    EXPECT_GT(bluest(1), 0.4);
    EXPECT_LT(bluest(0), 0.2);
}

// Draws one row view straight into an image, without an outline, and reads one pixel on the
// selection's outline and one inside it. The file exists on side A alone, and the row is selected
// in all three images, so only the focus and the presence of a representation vary.
TEST(FolderRowView, SelectionIsOutlinedOnlyWhileTheOutlineHasTheFocusAndNeverWithoutAnItem)
{
    FolderPairFixture pair;
    pair.a.writeFile(QStringLiteral("file.txt"), "a");
    pair.compare();
    const QRectF bounds(0, 0, 200, 24);
    const QRectF stroke = TSFolderRowView::selectionStrokeRect(bounds);
    // Each call uses a new row view and a white image, so nothing carries over from one
    // combination to the next.
    const auto draw = [&](bool withRep, bool focused) {
        TSFolderRowView rowView;
        if (withRep)
            rowView.setRep(pair.rows.first()->displayRepA());
        rowView.setSelected(true);
        rowView.setSelectedBackgroundColor(QColor(0, 0, 255));
        QImage image(200, 24, QImage::Format_ARGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        rowView.draw(painter, bounds, focused, Qt::red);
        return image;
    };
    const QPoint onStroke(100, int(stroke.top()));
    const QPoint inside(100, 12);
    const QImage focused = draw(true, true);
    const QImage unfocused = draw(true, false);
    const QImage absent = draw(false, true);
    // On white, an opaque blue outline brings red down to 0, whereas the blue fill at half
    // strength leaves 255 * 0.5, about 128. The limits 60 and 100 lie between the two, so this
    // pixel tells whether the outline was drawn.
    EXPECT_LT(focused.pixelColor(onStroke).red(), 60) << "a full-strength outline";
    EXPECT_GT(unfocused.pixelColor(onStroke).red(), 100) << "only the half-transparent fill";
    EXPECT_NEAR(unfocused.pixelColor(inside).red(), 128, 3) << "the fill at alpha 0.5";
    EXPECT_EQ(absent.pixelColor(inside), QColor(Qt::white)) << "no selection without an item";
    EXPECT_EQ(TSFolderRowView().selectionHighlightStyle(), TSFolderRowView::HighlightStyle::None);
}
