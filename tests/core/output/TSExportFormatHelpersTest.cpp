/*
 * Checks the texts that name compared files in an export: the values describing each file, the
 * labels that tell files of the same name apart, and the headline built from a label and a
 * summary. displayComponentsForFiles() turns files into maps, and
 * augmentedFilenamesAndSummaryForDisplayComponents() turns those maps into one label per file
 * followed by the headline. Smaller tests cover code point labels and the URL functions that find
 * where two paths differ, counted from their ends.
 */
#include "TSExportFormatHelpers.h"
#include "TSTextUnicodeFormatHelpers.h"
#include "TSURLDisplayNameAdditions.h"

#include "ExportTestDoubles.h"
#include "TSTestText.h"

#include <gtest/gtest.h>

using export_test::fileAt;

namespace {

TEST(TSExportFormatHelpers, DescribesEachFileFromItsResource)
{
    const QList<QVariantMap> components = TSExportFormatHelpers::displayComponentsForFiles(
        {fileAt(QStringLiteral("/work/left.txt")), fileAt(QStringLiteral("/tmp/right.txt"), true)});
    ASSERT_EQ(components.size(), 2);
    EXPECT_EQ(components[0].value(TSDisplayComponentKey_displayURL).toUrl(),
              QUrl::fromLocalFile(QStringLiteral("/work/left.txt")));
    EXPECT_EQ(str(components[0].value(TSDisplayComponentKey_fullPath).toString()), "/work/left.txt");
    EXPECT_EQ(str(components[0].value(TSDisplayComponentKey_filename).toString()), "left.txt");
    EXPECT_FALSE(components[0].value(TSDisplayComponentKey_isFromTemporaryResource).toBool());
    EXPECT_TRUE(components[1].value(TSDisplayComponentKey_isFromTemporaryResource).toBool());
    // Different names need no telling apart.
    for (const QVariantMap &component : components) {
        EXPECT_FALSE(component.contains(TSDisplayComponentKey_divergentPathComponent));
        EXPECT_FALSE(component.contains(TSDisplayComponentKey_suggestedAugmentation));
    }
    // The list holds one label per component and the headline last, so two files give three
    // strings. With neither summary nor label the headline is empty but still present.
    const QStringList labels
        = TSExportFormatHelpers::augmentedFilenamesAndSummaryForDisplayComponents(components, QString(), QString());
    // The extra parentheses keep the macro from splitting its argument at the commas inside the
    // braces.
    EXPECT_EQ(labels, (QStringList{QStringLiteral("left.txt"), QStringLiteral("right.txt"), QString()}));
}

TEST(TSExportFormatHelpers, ASideWithoutFileOrResourceKeepsItsPlaceWithAnEmptyName)
{
    // Two kinds of gap are tried: no file at all, and a file whose resource is null. Neither may
    // shift the index of the real file after them.
    const auto fileWithoutResource = std::make_shared<export_test::FileDouble>(nullptr);
    const QList<QVariantMap> components = TSExportFormatHelpers::displayComponentsForFiles(
        {nullptr, fileWithoutResource, fileAt(QStringLiteral("/work/right.txt"))});
    ASSERT_EQ(components.size(), 3);
    for (int side : {0, 1}) {
        EXPECT_TRUE(components[side].value(TSDisplayComponentKey_filename).toString().isEmpty());
        EXPECT_TRUE(components[side].value(TSDisplayComponentKey_displayURL).toUrl().isEmpty());
    }
    EXPECT_EQ(str(components[2].value(TSDisplayComponentKey_filename).toString()), "right.txt");
}

TEST(TSExportFormatHelpers, SameNamesInSiblingFoldersAreToldApartByFolder)
{
    // Compared from the end, main.c and src are equal, and old and new are the first parts that
    // differ. That folder ends up in brackets after the filename.
    const QList<QVariantMap> components = TSExportFormatHelpers::displayComponentsForFiles(
        {fileAt(QStringLiteral("/p/old/src/main.c")), fileAt(QStringLiteral("/p/new/src/main.c"))});
    EXPECT_EQ(str(components[0].value(TSDisplayComponentKey_divergentPathComponent).toString()), "old");
    EXPECT_EQ(components[1].value(TSDisplayComponentKey_suggestedAugmentation).toStringList(),
              QStringList{QStringLiteral("new")});
    const QStringList labels
        = TSExportFormatHelpers::augmentedFilenamesAndSummaryForDisplayComponents(components, QString(), QString());
    EXPECT_EQ(str(labels[0]), "main.c (old)");
    EXPECT_EQ(str(labels[1]), "main.c (new)");
}

// The root is a component of its own, so a deeper path meets it as a folder.
TEST(TSExportFormatHelpers, DeeperPathIsToldApartFromTheRoot)
{
    // From the end, a.txt and y match; then x stands against the root of the shorter path, which
    // is shown as a slash.
    const QList<QVariantMap> components = TSExportFormatHelpers::displayComponentsForFiles(
        {fileAt(QStringLiteral("/x/y/a.txt")), fileAt(QStringLiteral("/y/a.txt"))});
    const QStringList labels
        = TSExportFormatHelpers::augmentedFilenamesAndSummaryForDisplayComponents(components, QString(), QString());
    EXPECT_EQ(str(labels[0]), "a.txt (x)");
    EXPECT_EQ(str(labels[1]), "a.txt (/)");
}

TEST(TSExportFormatHelpers, OneFileOrEqualPathsLookForNoFolder)
{
    const auto one = TSExportFormatHelpers::displayComponentsForFiles({fileAt(QStringLiteral("/a/f"))});
    ASSERT_EQ(one.size(), 1);
    EXPECT_FALSE(one[0].contains(TSDisplayComponentKey_divergentPathComponent));
    // The second path reduces to /a/f once its dot component is dropped, so no differing component
    // exists.
    const auto same = TSExportFormatHelpers::displayComponentsForFiles(
        {fileAt(QStringLiteral("/a/f")), fileAt(QStringLiteral("/a/./f"))});
    EXPECT_FALSE(same[0].contains(TSDisplayComponentKey_divergentPathComponent));
}

TEST(TSExportFormatHelpers, JoinsSeveralAugmentations)
{
    // These maps are built by hand with just the keys needed for labels; the second has no
    // augmentation and must come out without brackets.
    QList<QVariantMap> components{
        {{TSDisplayComponentKey_filename, QStringLiteral("f")},
         {TSDisplayComponentKey_suggestedAugmentation, QStringList{QStringLiteral("x"), QStringLiteral("y")}}},
        {{TSDisplayComponentKey_filename, QStringLiteral("g")}},
    };
    const QStringList labels
        = TSExportFormatHelpers::augmentedFilenamesAndSummaryForDisplayComponents(components, QString(), QString());
    EXPECT_EQ(str(labels[0]), "f (x, y)");
    EXPECT_EQ(str(labels[1]), "g");
}

TEST(TSExportFormatHelpers, HeadlineJoinsLabelAndSummary)
{
    const QList<QVariantMap> components{{{TSDisplayComponentKey_filename, QStringLiteral("a")}},
                                        {{TSDisplayComponentKey_filename, QStringLiteral("b")}}};
    struct Case
    {
        const char *summary;
        const char *label;
        const char *headline;
    };
    // The en dash joins the parts when both are there; with one of them empty the other stands
    // alone, without a dash.
    for (const Case &c : {Case{"2 Changes", "Review", "Review \u2013 2 Changes"}, Case{"", "Review", "Review"},
                          Case{"2 Changes", "", "2 Changes"}, Case{"", "", ""}}) {
        SCOPED_TRACE(c.headline);
        const QStringList labels = TSExportFormatHelpers::augmentedFilenamesAndSummaryForDisplayComponents(
            components, QString::fromUtf8(c.summary), QString::fromUtf8(c.label));
        EXPECT_EQ(str(labels[2]), c.headline);
    }
}

// Values are padded to at least four digits, so 9 becomes 0009, while a code point above FFFF
// keeps its five.
TEST(TSTextUnicodeFormatHelpers, LabelsCodePointsInUpperCaseHexadecimal)
{
    EXPECT_EQ(str(TSTextUnicodeFormatHelpers::stringForInvisibleCodePoint(u'\t')), "U+0009");
    EXPECT_EQ(str(TSTextUnicodeFormatHelpers::stringForInvisibleCodePoint(u'\u00A0')), "U+00A0");
    EXPECT_EQ(str(TSTextUnicodeFormatHelpers::stringForInvisibleCodePoint(u'\uFEFF')), "U+FEFF");
    EXPECT_EQ(str(TSTextUnicodeFormatHelpers::stringForInvisibleCodePoint(U'\U000E0001')), "U+E0001");
}

TEST(TSURLDisplayNameAdditions, DisplayNameIsTheLastComponent)
{
    EXPECT_EQ(str(grnl_displayNameForLastPathComponent(QUrl::fromLocalFile(QStringLiteral("/a/b.tar.gz")))),
              "b.tar.gz");
    // A trailing slash does not leave an empty last component, and the root, which has no name, is
    // shown as a slash.
    EXPECT_EQ(str(grnl_displayNameForLastPathComponent(QUrl::fromLocalFile(QStringLiteral("/a/dir/")))), "dir");
    EXPECT_EQ(str(grnl_displayNameForLastPathComponent(QUrl::fromLocalFile(QStringLiteral("/")))), "/");
}

TEST(TSURLDisplayNameAdditions, DivergentComponents)
{
    struct Case
    {
        const char *a;
        const char *b;
        std::optional<QStringList> names;
    };
    // Components are compared from the end until one pair differs. In the first case f and src
    // match, and old and new are returned; in the second f and g differ at once and the folders a
    // and b play no part. Paths that are equal after cleaning give no names at all.
    const Case cases[] = {
        {"/p/old/src/f", "/p/new/src/f", QStringList{QStringLiteral("old"), QStringLiteral("new")}},
        {"/p/a/f", "/p/b/g", QStringList{QStringLiteral("f"), QStringLiteral("g")}},
        {"/f", "/x/f", QStringList{QStringLiteral("/"), QStringLiteral("x")}},
        {"/a/../b/f", "/b/f", std::nullopt},
        // Only relative paths can run out of components on one side.
        {"y/f", "x/y/f", QStringList{QString(), QStringLiteral("x")}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.a) + " " + c.b);
        // A path without a leading slash becomes a URL without a scheme and so stays relative,
        // which the last case depends on.
        const auto url = [](const char *path) {
            return path[0] == '/' ? QUrl::fromLocalFile(QString::fromUtf8(path)) : QUrl(QString::fromUtf8(path));
        };
        EXPECT_EQ(grnl_displayNamesForDivergentComponentsOfURLs({url(c.a), url(c.b)}), c.names);
    }
}

} // namespace
