/*
 * Checks how a style sheet becomes text attributes and how a theme writes them into a storage. The
 * first test parses kSheet and asks for the attributes of single class runs; the second applies
 * the same sheet to ThemeTestStorage. That storage holds the class names, which the theme reads,
 * in the same per-character maps as the colours and fonts it writes. The last test loads themes by
 * path instead, once from a path that cannot be read and once from the library's resources.
 */
#include "TSLSyntaxHighlighterTheme.h"
#include "TSHighlightingTextStorage.h"
#include "TSLSyntaxHighlighter.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// The rules cover different parsing points: a comment before the first rule, two selectors sharing
// one block, a compound selector, an !important mark, a last declaration without a semicolon, and
// a descendant selector. No rule gives .hljs a background.
const QString kSheet
    = QStringLiteral("/* a theme */\n"
                     ".hljs { color: #111111; }\n"
                     ".hljs-keyword, .hljs-title.function_ { color: #aa0000; font-weight: bold; }\n"
                     ".hljs-comment { color: #00aa00 !important; font-style: italic; background: #eeeeee }\n"
                     ".hljs a { color: #0000ff; }\n");

TEST(TSLSyntaxHighlighterThemeTest, LastClassOfARunWinsEachAttribute)
{
    const QFont font(QStringLiteral("Monospace"), 11);
    TSLSyntaxHighlighterTheme theme = TSLSyntaxHighlighterTheme::fromStyleSheet(kSheet, QStringLiteral("T"), font);
    EXPECT_EQ(theme.textColor(), QColor(0x11, 0x11, 0x11));
    // White is the fallback here, since the .hljs rule sets only a text colour.
    EXPECT_EQ(theme.backgroundColor(), QColor(Qt::white));

    // Both classes set a colour: hljs gives #111111 and hljs-keyword gives #aa0000. The later
    // class in the list wins, so the order of the names matters.
    const QVariantMap keyword
        = theme.attributesForStyleClasses({QStringLiteral("hljs"), QStringLiteral("hljs-keyword")});
    EXPECT_EQ(keyword.value(TSLSyntaxHighlighterTheme::ForegroundColorAttributeName).value<QColor>(),
              QColor(0xaa, 0, 0));
    EXPECT_TRUE(keyword.value(TSLSyntaxHighlighterTheme::FontAttributeName).value<QFont>().bold());

    // The !important mark must not become part of the colour, and the background must be read
    // although no semicolon ends it.
    const QVariantMap comment
        = theme.attributesForStyleClasses({QStringLiteral("hljs"), QStringLiteral("hljs-comment")});
    EXPECT_EQ(comment.value(TSLSyntaxHighlighterTheme::ForegroundColorAttributeName).value<QColor>(),
              QColor(0, 0xaa, 0));
    EXPECT_EQ(comment.value(TSLSyntaxHighlighterTheme::BackgroundColorAttributeName).value<QColor>(),
              QColor(0xee, 0xee, 0xee));
    EXPECT_TRUE(comment.value(TSLSyntaxHighlighterTheme::FontAttributeName).value<QFont>().italic());

    // A descendant selector styles no run class; a compound one styles its last class.
    EXPECT_FALSE(theme.styleDictionary().contains(QStringLiteral("a")));
    EXPECT_TRUE(theme.styleDictionary().contains(QStringLiteral("function_")));
    // Asked twice, the same answer.
    EXPECT_EQ(theme.attributesForStyleClasses({QStringLiteral("hljs"), QStringLiteral("hljs-keyword")}), keyword);
}

// A storage of one attribute map per character.
class ThemeTestStorage : public TSHighlightingTextStorage
{
public:
    explicit ThemeTestStorage(VLInteger length)
        : characters(std::size_t(length))
    {
    }

    VLInteger length() const override { return VLInteger(characters.size()); }
    // Counts opened edits only, so zero means that no edit was begun.
    void beginEditing() override { ++brackets; }
    void endEditing() override { }
    // Inserting replaces the value of this name and leaves the other names alone, so classes,
    // colour and font can sit on one character.
    void addAttribute(const QString &name, const QVariant &value, VLRange range) override
    {
        for (VLInteger i = range.location; i < range.end(); ++i)
            characters[std::size_t(i)].insert(name, value);
    }
    void removeAttribute(const QString &name, VLRange range) override
    {
        for (VLInteger i = range.location; i < range.end(); ++i)
            characters[std::size_t(i)].remove(name);
    }
    // Reports each character as its own range of length 1 and does not join equal neighbours. A
    // run of two characters therefore arrives as two calls, and the theme has to give the same
    // result as for one call. Characters without the attribute are skipped.
    void enumerateAttribute(const QString &name, VLRange range,
                            const std::function<void(const QVariant &, VLRange)> &function) const override
    {
        for (VLInteger i = range.location; i < range.end(); ++i) {
            const QVariant value = characters[std::size_t(i)].value(name);
            if (value.isValid())
                function(value, {i, 1});
        }
    }
    QColor colorAt(VLInteger index) const
    {
        return characters[std::size_t(index)]
            .value(TSLSyntaxHighlighterTheme::ForegroundColorAttributeName)
            .value<QColor>();
    }
    bool hasFontAt(VLInteger index) const
    {
        return characters[std::size_t(index)].contains(TSLSyntaxHighlighterTheme::FontAttributeName);
    }

    std::vector<QVariantMap> characters;
    int brackets = 0;
};

// "x if y": a keyword in the middle of plain text, a comment after it; the
// plain stretches keep the colour they had, the styled ones take the theme's.
TEST(TSLSyntaxHighlighterThemeTest, AppliedToAStorageColoursOnlyStyledStretches)
{
    TSLSyntaxHighlighterTheme theme = TSLSyntaxHighlighterTheme::fromStyleSheet(kSheet, QStringLiteral("T"), QFont());
    ThemeTestStorage storage(9);
    const QColor plain(0x12, 0x34, 0x56);
    // The setup writes outside any editing bracket, so the single bracket counted later comes from
    // applying the theme.
    storage.addAttribute(TSLSyntaxHighlighterTheme::ForegroundColorAttributeName, plain, {0, 9});
    // Ranges are location and length: {2, 2} covers characters 2 and 3, and {6, 2} below covers 6
    // and 7.
    storage.addAttribute(TSHighlighterStylesAttributeName,
                         QStringList{QStringLiteral("hljs"), QStringLiteral("hljs-keyword")}, {2, 2});
    storage.addAttribute(TSHighlighterStylesAttributeName,
                         QStringList{QStringLiteral("hljs"), QStringLiteral("hljs-comment")}, {6, 2});
    // Characters 4 and 5 lie between the two runs: they have no classes and keep their colour, but
    // they do get a font, because the font is reset over the whole span from 2 up to 8.
    theme.applyToTextStorage(storage);
    EXPECT_EQ(storage.brackets, 1);
    const std::vector<QColor> expected{plain, plain, QColor(0xaa, 0, 0), QColor(0xaa, 0, 0),
                                       plain, plain, QColor(0, 0xaa, 0), QColor(0, 0xaa, 0),
                                       plain};
    for (VLInteger i = 0; i < 9; ++i)
        EXPECT_EQ(storage.colorAt(i), expected[std::size_t(i)]) << "at " << i;
    // The font is reset from the first styled character to the last, no further.
    for (VLInteger i = 0; i < 9; ++i)
        EXPECT_EQ(storage.hasFontAt(i), i >= 2 && i < 8) << "at " << i;

    ThemeTestStorage unstyled(4);
    theme.applyToTextStorage(unstyled);
    EXPECT_EQ(unstyled.brackets, 0) << "a storage without classes is not touched";
}

TEST(TSLSyntaxHighlighterThemeTest, UnreadableFileGivesNoTheme)
{
    // A path that cannot be read gives an empty optional, not a theme filled with fallback
    // colours.
    EXPECT_FALSE(
        TSLSyntaxHighlighter::themeWithName(QStringLiteral("x"), QStringLiteral("/nonexistent/x.css"), QFont()));
    const auto builtIn = TSLSyntaxHighlighter::themeWithName(
        QStringLiteral("Default"), QStringLiteral(":/TSCore/Highlighting/01-Default-dark.css"), QFont());
    ASSERT_TRUE(builtIn);
    // This value is tied to the background in the shipped dark sheet, so a change there needs one
    // here.
    EXPECT_EQ(builtIn->backgroundColor(), QColor(0x1e, 0x1f, 0x22));
}

} // namespace
