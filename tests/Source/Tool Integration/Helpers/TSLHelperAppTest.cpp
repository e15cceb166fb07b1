/*
 * Checks the value type that describes one helper application: the text and marker of its state,
 * what it supplies when built without an icon or tooltip, and the strings it derives for sorting
 * and debugging. The tests build the objects directly, so no application table, settings or stub
 * program is involved.
 */
#include "TSLHelperApp.h"

#include <gtest/gtest.h>

TEST(TSLHelperAppTest, StatesHaveTheirTextsAndMarkers)
{
    // 1000 lies outside the numbered states 0 to 4 and is expected to read like a failed check, so
    // an unknown number still yields a text and a marker.
    const struct
    {
        quint64 state;
        const char *text;
        const char *marker;
    } rows[] = {
        {0, "Available", "Y"},
        {1, "App not installed", "x"},
        {2, "Tool not installed", "c"},
        {3, "Incompatible version", "v"},
        {4, "Error during check", "!"},
        {1000, "Error during check", "!"},
        {TSLHelperAppStateCheckFailed, "Error during check", "!"},
    };
    for (const auto &row : rows) {
        EXPECT_EQ(NSStringFromTSLHelperAppState(TSLHelperAppState(row.state)), QLatin1String(row.text)) << row.state;
        EXPECT_EQ(TSLHelperAppStateMarker(TSLHelperAppState(row.state)), QLatin1String(row.marker)) << row.state;
    }
}

TEST(TSLHelperAppTest, MissingIconAndTooltipHaveValues)
{
    const TSLHelperApp app(QStringLiteral("org.example.Editor"), QString(), QStringLiteral("Editor"), QIcon(),
                           TSLHelperAppStateAppNotInstalled, QUrl(), QString(), std::nullopt);
    const QIcon first = app.icon();
    ASSERT_FALSE(first.isNull());
    EXPECT_FALSE(first.pixmap(16, 16).isNull());
    // Equal cache keys mean that both calls hand out the same placeholder icon, not a newly made
    // one.
    EXPECT_EQ(app.icon().cacheKey(), first.cacheKey());
    EXPECT_EQ(first.cacheKey(), TSLHelperApp::iconForMissingApp().cacheKey());
    // A null QString is also empty, so it takes both checks to show that the tooltip is empty but
    // not null.
    EXPECT_FALSE(app.tooltip().isNull());
    EXPECT_TRUE(app.tooltip().isEmpty());
}

TEST(TSLHelperAppTest, SortStringAndDebugDescription)
{
    TSLHelperApp grouped(QStringLiteral("org.kde.kate"), QStringLiteral("KDE"), QStringLiteral("Kate"), QIcon(),
                         TSLHelperAppStateIncompatibleVersion, QUrl(), QString(), std::nullopt);
    EXPECT_EQ(grouped.sortString(), QStringLiteral("KDE - Kate"));
    EXPECT_EQ(grouped.debugGroupName(), QStringLiteral("KDE"));
    // An empty command URL is printed as (null). Without a group, a dash stands in its place, as
    // in the second object's description.
    EXPECT_EQ(grouped.debugDescription(), QStringLiteral("v KDE Kate (org.kde.kate), Command: (null)"));

    const TSLHelperApp alone(QStringLiteral("code"), QString(), QStringLiteral("Code"), QIcon(),
                             TSLHelperAppStateAvailable, QUrl::fromLocalFile(QStringLiteral("/usr/bin/code")),
                             QStringLiteral("tip"), std::nullopt);
    EXPECT_EQ(alone.sortString(), QStringLiteral("Code"));
    EXPECT_EQ(alone.description(), QStringLiteral("Y - Code (code), Command: file:///usr/bin/code"));
}
