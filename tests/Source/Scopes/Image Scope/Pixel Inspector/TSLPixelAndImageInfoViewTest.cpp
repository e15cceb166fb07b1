/*
 * Checks the info section's rows and the two ways it shows a value range, as a grid of labelled
 * minima and maxima or as one line of text. The two exclude each other: showing a grid hides the
 * text field, and showing text removes the grid. The helpers read the grid by cell position, so
 * they depend on its column order. The last test covers the formatter that marks the fields of two
 * such views when their texts differ.
 */
#include "TSLPixelAndImageInfoView.h"
#include "TSLInfoValueField.h"
#include "TSLPixelColorView.h"
#include "TSLPixelInspectorValueFormatter.h"

#include <QGridLayout>
#include <QLabel>

#include <gtest/gtest.h>

namespace {

TSLRichText value(const QString &text)
{
    return TSLPixelInspectorValueFormatter::rangeValueAttributedStringForText(text, false, Qt::AlignLeft);
}

// Looks at direct children only and recognises a grid by its layout. An old grid that stayed in
// the container would be counted, which is how the tests notice an incomplete replacement.
QList<QWidget *> gridsIn(const TSLPixelAndImageInfoView &view)
{
    QList<QWidget *> grids;
    for (QWidget *child : view.rangeValueContainer()->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        if (qobject_cast<QGridLayout *>(child->layout()))
            grids << child;
    return grids;
}

// A position without a widget gives a null string, which differs from the "—" of a cell whose
// value is missing. Value cells hold rich text and the others are plain labels, so the two are
// read differently.
QString cellText(QWidget *grid, int row, int column)
{
    auto *layout = qobject_cast<QGridLayout *>(grid->layout());
    QLayoutItem *item = layout->itemAtPosition(row, column);
    if (!item || !item->widget())
        return QString();
    if (auto *field = qobject_cast<TSLInfoValueField *>(item->widget()))
        return field->attributedStringValue().string;
    return qobject_cast<QLabel *>(item->widget())->text();
}

TEST(TSLPixelAndImageInfoView, RowsAndHeader)
{
    TSLPixelAndImageInfoView view{QIcon()};
    EXPECT_EQ(view.contentLeadingInset(), 25);
    ASSERT_NE(view.valueView(), nullptr);
    EXPECT_GE(view.valueView()->minimumWidth(), 80);
    EXPECT_EQ(view.rangeLabel()->text(), "Range");
    // Row titles are recognised by being bold and right-aligned. The expected list also fixes
    // their order, because findChildren returns siblings in child order.
    QStringList titles;
    for (QLabel *label : view.findChildren<QLabel *>())
        if (label->font().bold() && label->alignment().testFlag(Qt::AlignRight))
            titles << label->text();
    EXPECT_EQ(titles, QStringList({"Coordinate", "Size", "Format", "Range", "Color"}));
    EXPECT_EQ(view.rangeField()->attributedStringValue().string, "—");
}

TEST(TSLPixelAndImageInfoView, RangeGridAndString)
{
    TSLPixelAndImageInfoView view{QIcon()};
    // Three labels but only two minima: the lists need not be equally long, and the B row shows a
    // dash for its missing minimum.
    view.showRangeGridWithLabels({"R", "G", "B"}, {value("0"), value("12")}, {value("255"), value("250"), value("9")});
    QWidget *grid = view.rangeGridView();
    ASSERT_NE(grid, nullptr);
    EXPECT_TRUE(view.rangeField()->isHidden());
    EXPECT_EQ(view.rangeGridFirstLabel()->text(), "R");
    // The even columns hold, from left to right, the label, the minimum, the ellipsis and the
    // maximum.
    const QStringList firstRow
        = {cellText(grid, 0, 0), cellText(grid, 0, 2), cellText(grid, 0, 4), cellText(grid, 0, 6)};
    EXPECT_EQ(firstRow, QStringList({"R", "0", "…", "255"}));
    EXPECT_EQ(cellText(grid, 2, 2), "—") << "a missing minimum";
    EXPECT_EQ(cellText(grid, 2, 6), "9");

    view.showRangeGridWithLabels({"Gray"}, {value("1")}, {value("2")});
    EXPECT_EQ(gridsIn(view).size(), 1) << "a second grid replaces the first";
    EXPECT_EQ(view.rangeGridFirstLabel()->text(), "Gray");

    view.setRangeToolTip("tip");
    EXPECT_EQ(view.rangeGridView()->toolTip(), "tip");
    // Without a text the field comes back with a dash. The grid pointers must be null afterwards,
    // so callers have to fetch them anew after each change.
    view.showRangeString(std::nullopt);
    EXPECT_EQ(view.rangeGridView(), nullptr);
    EXPECT_EQ(view.rangeGridFirstLabel(), nullptr);
    EXPECT_TRUE(gridsIn(view).isEmpty());
    EXPECT_FALSE(view.rangeField()->isHidden());
    EXPECT_EQ(view.rangeField()->attributedStringValue().string, "—");
    // With no grid present the tooltip goes to the container and the text field. The grid made
    // next starts without one, so a caller sets the tooltip after showing the grid.
    view.setRangeToolTip("later");
    EXPECT_EQ(view.rangeValueContainer()->toolTip(), "later");
    EXPECT_EQ(view.rangeField()->toolTip(), "later");
    view.showRangeGridWithLabels({"R"}, {}, {});
    EXPECT_TRUE(view.rangeGridView()->toolTip().isEmpty()) << "a tooltip set before reaches no later grid";
    view.showRangeString(value("0 … 255"));
    EXPECT_EQ(view.rangeField()->attributedStringValue().string, "0 … 255");
}

// Both fields are marked whenever their texts differ, and bold is added only on request. The same
// two views serve every row, so each call must also clear what the last one left: the third row
// has to lose the bold of the second.
TEST(TSLPixelInspectorValueFormatter, DifferencesMarkBothInfoFields)
{
    TSLPixelAndImageInfoView a{QIcon()};
    TSLPixelAndImageInfoView b{QIcon()};
    const QColor difference = TSLPixelInspectorValueFormatter::differenceColor();
    const struct
    {
        const char *name;
        QString textA;
        QString textB;
        bool bold;
        bool differs;
    } rows[] = {
        {"equal", "10, 20", "10, 20", true, false},
        {"different and bold", "10, 20", "10, 21", true, true},
        {"different, normal weight", "8-bit", "16-bit", false, true},
        {"one missing", "8-bit", QString(), false, true},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        TSLPixelInspectorValueFormatter::applyDifferenceToInfoFields(a.coordinateField(), b.coordinateField(),
                                                                     row.textA, row.textB, row.bold);
        for (TSLInfoValueField *field : {a.coordinateField(), b.coordinateField()}) {
            const TSLRichText shown = field->attributedStringValue();
            // An ASSERT, because the next checks read the first run. One run means that the whole
            // text is marked, not only the differing part: "10, 21" is coloured throughout.
            ASSERT_EQ(shown.runs.size(), 1);
            EXPECT_EQ(shown.runs[0].color == difference, row.differs);
            EXPECT_EQ(shown.runs[0].font.bold(), row.differs && row.bold);
        }
        EXPECT_EQ(a.coordinateField()->attributedStringValue().string, row.textA);
        // A null text is shown as a dash and still counts as different from "8-bit".
        EXPECT_EQ(b.coordinateField()->attributedStringValue().string, row.textB.isNull() ? "—" : row.textB);
    }
}

} // namespace
