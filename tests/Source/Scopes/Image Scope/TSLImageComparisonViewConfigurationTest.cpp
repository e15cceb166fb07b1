/*
 * Checks how the settings of an image comparison are written to a dictionary and read back. Points
 * are stored as text, transforms and insets as lists of numbers, and a colour only once it has
 * been set. Reading merges into the present settings: a key that is missing or a value that cannot
 * be read leaves its property alone. Most tests therefore compare whole dictionaries from before
 * and after, which also catches a change to a property they did not mean to touch.
 */
#include "TSLImageComparisonViewConfiguration.h"

#include <gtest/gtest.h>

using Configuration = TSLImageComparisonViewConfiguration;

TEST(TSLImageComparisonViewConfiguration, FreshDictionaryHoldsEveryKeyButTheColours)
{
    const QVariantMap dictionary = Configuration().stateDictionary();
    // The keys and value forms are spelled out in full, so renaming a key or changing a default
    // fails here.
    const QVariantMap expected{
        {"comparisonMode", quint64(0)},
        {"sourceImage", quint64(0)},
        {"twoUpVertical", true},
        {"alignmentMode", quint64(1)},
        {"manualTransform", QVariantList{1.0, 0.0, 0.0, 1.0, 0.0, 0.0}},
        {"imageAlignment", quint64(0)},
        {"maskPoint1", "{0.5, 0}"},
        {"maskPoint2", "{0.5, 1}"},
        {"differenceMode", quint64(0)},
        {"differenceMaskOpacity", 0.85},
        {"zoomFactor", 1.0},
        {"zoomMode", qint64(0)},
        {"relativeScrollCenter", "{0.5, 0.5}"},
        {"currentToolMode", quint64(0)},
        {"miniMapBehavior", quint64(1)},
        {"contentInsets", QVariantList{0.0, 0.0, 0.0, 0.0}},
        {"flickering", false},
        {"flickerInterval", 0.5},
    };
    EXPECT_EQ(dictionary, expected);
    // The four colours are absent until set; with them the dictionary in the round trip below has
    // 22 entries.
    EXPECT_EQ(dictionary.size(), 18);
}

TEST(TSLImageComparisonViewConfiguration, ReadingAnEmptyDictionaryChangesNothing)
{
    Configuration configuration;
    // Neither value is a fresh one, so a restore that reset the configuration to its defaults
    // would be noticed.
    configuration.setZoomFactor(3);
    configuration.setDifferenceMaskDifferenceHighlightColor(QColor(0, 249, 0));
    const QVariantMap before = configuration.stateDictionary();
    configuration.restoreFromStateDictionary({});
    EXPECT_EQ(configuration.stateDictionary(), before);
}

TEST(TSLImageComparisonViewConfiguration, PointsAreReadFromTheirText)
{
    Configuration configuration;
    // The scroll centre lies outside 0 to 1 and must be kept as it is, not clamped.
    configuration.restoreFromStateDictionary({{"maskPoint1", "{0.25, 1}"}, {"relativeScrollCenter", "{-3, 7.5}"}});
    EXPECT_EQ(configuration.maskPoint1(), QPointF(0.25, 1));
    // Its key was not given, so the default stays.
    EXPECT_EQ(configuration.maskPoint2(), QPointF(0.5, 1));
    EXPECT_EQ(configuration.relativeScrollCenter(), QPointF(-3, 7.5));
}

TEST(TSLImageComparisonViewConfiguration, EveryPropertySurvivesARoundTrip)
{
    // Each setting gets a value other than its fresh one, so a property that is not read back
    // shows as a difference between the two dictionaries.
    Configuration written;
    written.setComparisonMode(3);
    written.setSourceImage(1);
    written.setTwoUpVertical(false);
    written.setAlignmentMode(2);
    // All six numbers differ, so two of them changing places would show.
    written.setManualTransform(QTransform(0.5, 0.25, -0.25, 2, 12.5, -7));
    written.setImageAlignment(8);
    written.setMaskPoint1({0.1, 0.2});
    written.setMaskPoint2({0.9, 0.8});
    written.setDifferenceMode(1);
    written.setDifferenceMaskOpacity(0.4);
    written.setDifferenceMaskSimilarityHighlightColor(QColor::fromRgbF(0, 0, 0, 0.5));
    written.setDifferenceMaskDifferenceHighlightColor(QColor(0, 249, 0));
    written.setZoomFactor(16);
    written.setZoomMode(2);
    written.setRelativeScrollCenter({0.3, 0.7});
    written.setCurrentToolMode(2);
    written.setMiniMapBehavior(0);
    written.setContentInsets(QMarginsF(1, 2, 3, 4));
    written.setBackgroundColor(QColor(10, 20, 30));
    written.setTransparencyColor(QColor(200, 100, 50, 128));
    written.setFlickering(true);
    written.setFlickerInterval(0.125);

    const QVariantMap dictionary = written.stateDictionary();
    EXPECT_EQ(dictionary.size(), 22);
    // QMarginsF takes left, top, right, bottom, but the list is stored as top, left, bottom,
    // right: (1, 2, 3, 4) becomes 2, 1, 4, 3.
    EXPECT_EQ(dictionary.value("contentInsets"), (QVariantList{2.0, 1.0, 4.0, 3.0}));
    Configuration read;
    read.restoreFromStateDictionary(dictionary);
    EXPECT_EQ(read.stateDictionary(), dictionary);
    // Two equal dictionaries would hide a loss that already happened while writing, so values with
    // a conversion are also compared through their getters.
    EXPECT_EQ(read.manualTransform(), written.manualTransform());
    EXPECT_EQ(read.contentInsets(), written.contentInsets());
    EXPECT_EQ(read.differenceMaskSimilarityHighlightColor(), written.differenceMaskSimilarityHighlightColor());
    EXPECT_EQ(read.transparencyColor(), written.transparencyColor());
}

TEST(TSLImageComparisonViewConfiguration, ValuesThatCannotBeReadLeaveTheirProperty)
{
    struct Row
    {
        const char *name;
        QString key;
        QVariant value;
    };
    // A value has to be usable as a whole: taking the first five numbers of the short transform
    // would move the image by 5.
    const Row rows[] = {
        {"colour text that is no colour", "backgroundColor", "blue-ish"},
        {"transform of five numbers", "manualTransform", QVariantList{1.0, 0.0, 0.0, 1.0, 5.0}},
        {"insets that are no list", "contentInsets", "{1, 2}"},
        {"missing value", "zoomFactor", QVariant()},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        Configuration configuration;
        // An unset colour has no key, so one is set first; otherwise a bad text that cleared the
        // colour would go unnoticed.
        configuration.setBackgroundColor(QColor(1, 2, 3));
        const QVariantMap before = configuration.stateDictionary();
        configuration.restoreFromStateDictionary({{row.key, row.value}});
        EXPECT_EQ(configuration.stateDictionary(), before);
    }
}
