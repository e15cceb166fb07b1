#include "TSLSyntaxHighlighter.h"
#include "TSLSyntaxHighlighterTheme.h"

#include <gtest/gtest.h>

namespace {

const QString kSheet = QStringLiteral(
    "/* a theme */\n"
    ".hljs { color: #111111; }\n"
    ".hljs-keyword, .hljs-title.function_ { color: #aa0000; font-weight: bold; }\n"
    ".hljs-comment { color: #00aa00 !important; font-style: italic; background: #eeeeee }\n"
    ".hljs a { color: #0000ff; }\n");

TEST(TSLSyntaxHighlighterThemeTest, LastClassOfARunWinsEachAttribute)
{
    const QFont font(QStringLiteral("Monospace"), 11);
    TSLSyntaxHighlighterTheme theme = TSLSyntaxHighlighterTheme::fromStyleSheet(kSheet, QStringLiteral("T"), font);
    EXPECT_EQ(theme.textColor(), QColor(0x11, 0x11, 0x11));
    EXPECT_EQ(theme.backgroundColor(), QColor(Qt::white));

    const QVariantMap keyword = theme.attributesForStyleClasses({QStringLiteral("hljs"), QStringLiteral("hljs-keyword")});
    EXPECT_EQ(keyword.value(TSLSyntaxHighlighterTheme::ForegroundColorAttributeName).value<QColor>(), QColor(0xaa, 0, 0));
    EXPECT_TRUE(keyword.value(TSLSyntaxHighlighterTheme::FontAttributeName).value<QFont>().bold());

    const QVariantMap comment = theme.attributesForStyleClasses({QStringLiteral("hljs"), QStringLiteral("hljs-comment")});
    EXPECT_EQ(comment.value(TSLSyntaxHighlighterTheme::ForegroundColorAttributeName).value<QColor>(), QColor(0, 0xaa, 0));
    EXPECT_EQ(comment.value(TSLSyntaxHighlighterTheme::BackgroundColorAttributeName).value<QColor>(), QColor(0xee, 0xee, 0xee));
    EXPECT_TRUE(comment.value(TSLSyntaxHighlighterTheme::FontAttributeName).value<QFont>().italic());

    // A descendant selector styles no run class; a compound one styles its last class.
    EXPECT_FALSE(theme.styleDictionary().contains(QStringLiteral("a")));
    EXPECT_TRUE(theme.styleDictionary().contains(QStringLiteral("function_")));
    // Asked twice, the same answer.
    EXPECT_EQ(theme.attributesForStyleClasses({QStringLiteral("hljs"), QStringLiteral("hljs-keyword")}), keyword);
}

TEST(TSLSyntaxHighlighterThemeTest, UnreadableFileGivesNoTheme)
{
    EXPECT_FALSE(TSLSyntaxHighlighter::themeWithName(QStringLiteral("x"), QStringLiteral("/nonexistent/x.css"), QFont()));
    const auto builtIn = TSLSyntaxHighlighter::themeWithName(QStringLiteral("Default"),
                                                             QStringLiteral(":/TSCore/Highlighting/01-Default-dark.css"), QFont());
    ASSERT_TRUE(builtIn);
    EXPECT_EQ(builtIn->backgroundColor(), QColor(0x1e, 0x1f, 0x22));
}

} // namespace
