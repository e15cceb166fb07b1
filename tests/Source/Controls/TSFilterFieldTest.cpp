#include "TSFilterField.h"
#include "TSFilterFieldDelegate.h"

#include <QToolButton>

#include <gtest/gtest.h>

namespace {

class RecordingFilterFieldDelegate : public TSFilterFieldDelegate
{
public:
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
    QList<int> shownTags() const
    {
        QList<int> tags;
        for (int tag : {2, 4, 8, 16, 32})
            if (!field.filterButtonWithMask(tag)->isHidden())
                tags << tag;
        return tags;
    }

    RecordingFilterFieldDelegate delegate;
    TSFilterField field;
};

TEST_F(TSFilterFieldTest, TogglesStartOnAndHiddenAndShowOnlyInPairsOrMore)
{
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
    const QRect button = field.searchButton()->geometry();
    EXPECT_EQ(field.searchButtonBounds(), button.translated(-3, 0).adjusted(-2, -2, 2, 2));
    field.setFilteringExtensions(true);
    EXPECT_TRUE(field.isFilteringExtensions());
}

} // namespace
