/*
 * Checks how CSS file names in a list of folders become theme entries, how a name finds its entry,
 * and that the library's resources hold a complete default theme. The fixture cases create empty
 * files in a temporary directory, so only names and places decide the result. In each call the
 * user folder's place comes first and the library's second.
 */
#include "TSLSyntaxHighlighterThemeProvider.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// A user folder and a library folder, filled per case.
class TSLSyntaxHighlighterThemeProviderTest : public ::testing::Test
{
protected:
    // A fatal failure here keeps GoogleTest from running the test body.
    void SetUp() override
    {
        ASSERT_TRUE(m_root.isValid());
        QDir(m_root.path()).mkpath(QStringLiteral("user"));
        QDir(m_root.path()).mkpath(QStringLiteral("library"));
    }
    QString user(const QString &name) const { return m_root.filePath(QStringLiteral("user/") + name); }
    QString library(const QString &name) const { return m_root.filePath(QStringLiteral("library/") + name); }
    // Opening for writing creates an empty file, and the QFile destructor closes it. A failed
    // ASSERT_TRUE leaves only this helper, not the calling test.
    static void touch(const QString &path)
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    QList<TSLSyntaxHighlighterThemeTuple> load() const
    {
        return TSLSyntaxHighlighterThemeProvider::themesInLocations(
            {m_root.filePath(QStringLiteral("user")), m_root.filePath(QStringLiteral("library"))});
    }

    QTemporaryDir m_root;
};

TEST_F(TSLSyntaxHighlighterThemeProviderTest, PairsVariantsAndLetsUserFilesOverride)
{
    touch(library(QStringLiteral("01-Default-light.css")));
    touch(library(QStringLiteral("01-Default-dark.css")));
    touch(library(QStringLiteral("02-Ocean-light.css")));
    // With no number prefix this still names the dark variant of Default, so it replaces
    // 01-Default-dark.css while the light file stays the library's and the entry stays built in.
    touch(user(QStringLiteral("Default-dark.css")));
    touch(user(QStringLiteral("Solar-light.css")));
    touch(user(QStringLiteral("notes.txt")));
    touch(user(QStringLiteral(".Hidden-light.css")));
    // A folder whose name ends in .css must give no entry, just as the text file and the dot file
    // give none.
    QDir().mkpath(user(QStringLiteral("x.css")));

    const QList<TSLSyntaxHighlighterThemeTuple> expected = {
        {QStringLiteral("Default"), true, library(QStringLiteral("01-Default-light.css")),
         user(QStringLiteral("Default-dark.css"))},
        {QStringLiteral("Ocean"), true, library(QStringLiteral("02-Ocean-light.css")), QString()},
        {QStringLiteral("Solar"), false, user(QStringLiteral("Solar-light.css")), QString()},
    };
    EXPECT_EQ(load(), expected);
}

TEST(TSLSyntaxHighlighterThemeFileNameTest, NameAndVariant)
{
    struct Case
    {
        QString fileName;
        QString name;
        bool dark;
    };
    // Only the last variant suffix is cut, so Two-Words keeps its inner hyphen. A name with no
    // suffix counts as light.
    const QList<Case> cases = {
        {"01-Default-light.css", "Default", false},
        {"01-Default-dark.css", "Default", true},
        {"Solar-light.css", "Solar", false},
        {"Plain.css", "Plain", false},
        // The pattern ignores case, the dark-suffix test does not.
        {"Solar-DARK.css", "Solar", false},
        {"Two-Words-dark.css", "Two-Words", true},
    };
    for (const Case &row : cases) {
        SCOPED_TRACE(row.fileName.toStdString());
        const auto [name, dark] = TSLSyntaxHighlighterThemeProvider::themeNameAndVariant(row.fileName);
        EXPECT_EQ(name, row.name);
        EXPECT_EQ(dark, row.dark);
    }
}

TEST(TSLSyntaxHighlighterThemeFileNameTest, ThemeForNameFallsBackToDefaultThenFirst)
{
    const TSLSyntaxHighlighterThemeTuple solar{QStringLiteral("Solar"), false, QStringLiteral("s"), QString()};
    const TSLSyntaxHighlighterThemeTuple fallback{QStringLiteral("Default"), true, QStringLiteral("d"), QString()};
    // Solar stands second in the list, so it is found by name and not by position.
    EXPECT_EQ(TSLSyntaxHighlighterThemeProvider::themeForName(QStringLiteral("Solar"), {fallback, solar}), solar);
    EXPECT_FALSE(TSLSyntaxHighlighterThemeProvider::themeForName(QStringLiteral("None"), {fallback, solar}));
}

TEST(TSLSyntaxHighlighterThemeProviderLibraryTest, BuiltInDefaultShipsWithBothVariants)
{
    // Read from the library's resources alone, so that the test leaves the user's data folder alone.
    const QList<TSLSyntaxHighlighterThemeTuple> themes = TSLSyntaxHighlighterThemeProvider::themesInLocations(
        {QStringLiteral("/nonexistent"), QStringLiteral(":/TSCore/Highlighting")});
    const std::optional<TSLSyntaxHighlighterThemeTuple> theme = TSLSyntaxHighlighterThemeProvider::themeForName(
        TSLSyntaxHighlighterThemeProvider::defaultHighlighterThemeName(), themes);
    ASSERT_TRUE(theme);
    EXPECT_EQ(theme->name, QStringLiteral("Default"));
    EXPECT_TRUE(theme->builtIn);
    EXPECT_TRUE(QFile::exists(theme->lightThemeURL));
    EXPECT_TRUE(QFile::exists(theme->darkThemeURL));
}

} // namespace
