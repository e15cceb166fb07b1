/*
 * Checks a search field whose toggle buttons each stand for a tag of one or more bits. Two masks
 * are kept apart: the shown mask decides which toggles appear, and the state mask tells which are
 * on. Clicks change the state and are reported to a delegate, which the tests replace with one
 * that records. The later tests cover the geometry of the toggles and the look of the search
 * symbol.
 */
#include "TSFilterField.h"
#include "TSFilterFieldDelegate.h"

#include <QToolButton>

#include <gtest/gtest.h>

namespace {

class RecordingFilterFieldDelegate : public TSFilterFieldDelegate
{
public:
    // Reads the mask from the field during the call, so the tests also prove that the field
    // updates its state before it tells the delegate.
    void filterFieldButtonAction(TSFilterField *field) override { masks.append(field->filterButtonsMaskState()); }
    void filterExtensionButtonAction(TSFilterField *) override { ++extensionClicks; }
    QList<int> masks;
    int extensionClicks = 0;
};

class TSFilterFieldTest : public testing::Test
{
protected:
    void SetUp() override
    {
        field.setDelegate(&delegate);
        for (int tag : {2, 4, 8, 16, 32})
            field.addFilterButtonWithMask(tag, QIcon(), Qt::red, QStringLiteral("Toggle %1").arg(tag));
    }
    // Asks isHidden() and not isVisible(): the field is never put on screen, and a child of an
    // unshown parent does not count as visible whatever its own setting.
    QList<int> shownTags() const
    {
        QList<int> tags;
        for (int tag : {2, 4, 8, 16, 32})
            if (!field.filterButtonWithMask(tag)->isHidden())
                tags << tag;
        return tags;
    }

    // Declared before the field, so it is destroyed after it; the field is given its address in
    // SetUp().
    RecordingFilterFieldDelegate delegate;
    TSFilterField field;
};

TEST_F(TSFilterFieldTest, TogglesStartOnAndHiddenAndShowOnlyInPairsOrMore)
{
    // 2 + 4 + 8 + 16 + 32 = 62, so each toggle starts on.
    EXPECT_EQ(field.filterButtonsMaskState(), 62);
    EXPECT_TRUE(shownTags().isEmpty());
    field.setShownButtonsMask(2 | 4 | 1);
    EXPECT_EQ(shownTags(), QList<int>({2, 4})) << "bits outside the toggles are ignored";
    field.setShownButtonsMask(8);
    EXPECT_TRUE(shownTags().isEmpty()) << "a lone kind needs no toggle";
    field.setShownButtonsMask(62);
    EXPECT_EQ(shownTags().size(), 5);
}

TEST_F(TSFilterFieldTest, AClickTogglesOneKindAndAnAltClickKeepsItAlone)
{
    // From 62, switching 8 off gives 54, the second click restores 62, and Alt on 16 leaves 16
    // alone.
    field.clickFilterButton(field.filterButtonWithMask(8), false);
    field.clickFilterButton(field.filterButtonWithMask(8), false);
    field.clickFilterButton(field.filterButtonWithMask(16), true);
    EXPECT_EQ(delegate.masks, QList<int>({54, 62, 16}));
    field.clickFilterButton(field.filterButtonWithMask(16), true);
    EXPECT_EQ(delegate.masks.last(), 62) << "Alt again brings all back";
}

TEST_F(TSFilterFieldTest, TheSearchButtonAsksForTheExtensionFilter)
{
    field.resize(240, 24);
    field.searchButton()->click();
    EXPECT_EQ(delegate.extensionClicks, 1);
    // The button's area derives from the symbol's rectangle: moved 3 left and half a unit up,
    // grown by 2 on each side, then rounded outwards to whole pixels.
    EXPECT_EQ(field.searchButtonBounds(),
              field.searchButtonRect().translated(-3, -0.5).adjusted(-2, -2, 2, 2).toAlignedRect());
    EXPECT_EQ(field.searchButton()->accessibleName(), QStringLiteral("Filter file extension"));
}

// A tag of several bits matches only if all of them are in the mask, and then at least two toggles
// must match. With tags 6, 8 and 2 and mask 10, 6 & 10 is 2, so toggle 6 stays hidden while 8 and
// 2 show. With tags 6 and 8 and mask 6 only one matches, so none shows.
TEST(TSFilterFieldMasks, TogglesShowWhenTheirWholeTagIsInTheMask)
{
    struct Row
    {
        QList<int> tags;
        int mask;
        QList<int> shown;
    };
    const Row rows[] = {
        {{2, 4, 8}, 6, {2, 4}}, {{2, 4, 8}, 4, {}},   {{2, 4, 8}, 14, {2, 4, 8}},
        {{6, 8}, 6, {}},        {{6, 8}, 14, {6, 8}}, {{6, 8, 2}, 2 | 8, {8, 2}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.mask);
        TSFilterField field;
        for (int tag : row.tags)
            field.addFilterButtonWithMask(tag, QIcon(), Qt::red, QString());
        field.setShownButtonsMask(row.mask);
        QList<int> shown;
        for (int tag : row.tags)
            if (!field.filterButtonWithMask(tag)->isHidden())
                shown << tag;
        EXPECT_EQ(shown, row.shown);
    }
}

TEST(TSFilterFieldMasks, MaskStateAndAltClickInversion)
{
    TSFilterField field;
    RecordingFilterFieldDelegate delegate;
    field.setDelegate(&delegate);
    for (int tag : {2, 4, 8})
        field.addFilterButtonWithMask(tag, QIcon(), Qt::red, QString());
    EXPECT_EQ(field.filterButtonsMaskState(), 14);
    field.setFilterButtonsMaskState(4);
    EXPECT_EQ(field.filterButtonsMaskState(), 4);
    // The value is 22, but no toggle has tag 16, so that bit is dropped and 6 is read back.
    field.setFilterButtonsMaskState(6 | 16);
    EXPECT_EQ(field.filterButtonsMaskState(), 6);
    field.setFilterButtonsMaskState(14);
    field.clickFilterButton(field.filterButtonWithMask(4), true);
    field.clickFilterButton(field.filterButtonWithMask(4), true);
    // Only the two clicks are in the list: setting the state from code does not notify the
    // delegate.
    EXPECT_EQ(delegate.masks, QList<int>({4, 14})) << "Alt-click: the clicked one alone, then all again";
}

TEST(TSFilterFieldMasks, ADelegateWithoutTheOperationsIsNotCalled)
{
    // Overrides nothing, so the clicks end in the base class; the toggle still flips, from 2 to 0.
    struct SilentDelegate : TSFilterFieldDelegate
    {
    } silent;
    TSFilterField field;
    field.setDelegate(&silent);
    field.addFilterButtonWithMask(2, QIcon(), Qt::red, QString());
    field.clickFilterButton(field.filterButtonWithMask(2), false);
    field.searchButton()->click();
    EXPECT_EQ(field.filterButtonsMaskState(), 0);
}

TEST(TSFilterFieldLayout, TogglesGrowLeftFromTheCancelButtonsPlace)
{
    TSFilterField field;
    for (int tag : {2, 4, 8})
        field.addFilterButtonWithMask(tag, QIcon(), Qt::red, QString());
    field.resize(300, 24);
    field.setShownButtonsMask(14);
    // The rightmost toggle takes the base rectangle moved 7 right and half a unit up, and is 8
    // narrower. The loop runs 8, 4, 2 because the last toggle added sits furthest right; each next
    // one lies a width plus a gap of 3 further left.
    QRectF expected = field.filterButtonsBaseRect().translated(7, -0.5);
    expected.setWidth(expected.width() - 8);
    for (int tag : {8, 4, 2}) {
        SCOPED_TRACE(tag);
        EXPECT_EQ(field.filterButtonWithMask(tag)->geometry(), expected.toRect());
        expected.translate(-(expected.width() + 3), 0);
    }
    const QRect first = field.filterButtonWithMask(2)->geometry();
    const QRectF cancel = field.cancelButtonBounds();
    EXPECT_EQ(cancel.right(), first.x()) << "the cancel button sits just left of the toggles";
    const QRectF text = field.searchTextBounds();
    EXPECT_EQ(text.right(), first.x() + 2 - field.filterButtonsBaseRect().width());

    field.setShownButtonsMask(2);
    EXPECT_EQ(field.cancelButtonBounds(), field.filterButtonsBaseRect())
        << "no toggles: the cancel button keeps its place";
}

TEST(TSFilterFieldLook, TheFilterSymbolTurnsFilledAndAccentColouredWhileFiltering)
{
    TSFilterField field;
    QPalette palette = field.palette();
    palette.setColor(QPalette::Highlight, QColor(0, 100, 220));
    field.setPalette(palette);
    EXPECT_FALSE(field.leftFilterButtonOffImage().isNull());
    EXPECT_FALSE(field.leftFilterButtonOnImage().isNull());
    // Collects the distinct fully opaque colours of the icon. Smoothed edge pixels are partly
    // transparent and left out, so a symbol in one flat colour gives exactly one entry.
    auto opaqueColours = [&] {
        const QImage image = field.searchButton()->icon().pixmap(field.searchButton()->iconSize()).toImage();
        QList<QRgb> colours;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (qAlpha(image.pixel(x, y)) == 255 && !colours.contains(image.pixel(x, y) | 0xff000000u))
                    colours << (image.pixel(x, y) | 0xff000000u);
        return colours;
    };
    field.setFilteringExtensions(false);
    EXPECT_FALSE(field.searchButton()->isChecked());
    EXPECT_FALSE(opaqueColours().contains(qRgb(0, 100, 220)));
    field.setFilteringExtensions(true);
    EXPECT_TRUE(field.searchButton()->isChecked());
    EXPECT_EQ(opaqueColours(), QList<QRgb>({qRgb(0, 100, 220)}));

    QFont larger = field.font();
    larger.setPointSizeF(20);
    field.setFont(larger);
    EXPECT_EQ(field.searchButton()->iconSize(), QSize(22, 22)) << "the symbol is two points above the font";
}

} // namespace
