/*
 * Checks the turning of commit messages into Markdown in two ways. One test runs once per fixture
 * name, reads a pair of files, converts the first and compares the whole result with the second,
 * so a new case needs both files and an entry in the list of names. The other test calls the
 * helpers that judge a single line, with inputs just inside and just outside their limits.
 */
#include "TSLMarkdownFromCommitMessage.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

const QString kCommitMessageFixtures = QStringLiteral(TS_COMMIT_MESSAGE_FIXTURES);

// The fixture's bytes as UTF-8, line breaks untouched.
QString commitMessageFixture(const QString &name)
{
    QFile file(kCommitMessageFixtures + QLatin1Char('/') + name);
    // The file is opened without QIODevice::Text, which would turn CR LF into LF while reading. If
    // it cannot be opened, the returned text names it: a missing .md then fails the check for a
    // final line feed, and a missing .txt is converted like a message and fails the comparison.
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("<missing fixture %1>").arg(name);
    return QString::fromUtf8(file.readAll());
}

class MarkdownFromCommitMessageTest : public ::testing::TestWithParam<const char *>
{
};

} // namespace

// NAME.txt is the message as Git stores it, NAME.md the Markdown expected
// (written with one final line feed, which the output does not have).
TEST_P(MarkdownFromCommitMessageTest, GivesTheGoldenMarkdown)
{
    const QString name = QString::fromLatin1(GetParam());
    QString expected = commitMessageFixture(name + QStringLiteral(".md"));
    ASSERT_TRUE(expected.endsWith(QLatin1Char('\n')));
    expected.chop(1);
    EXPECT_EQ(TSLMarkdownFromCommitMessage(commitMessageFixture(name + QStringLiteral(".txt"))), expected);
}

INSTANTIATE_TEST_SUITE_P(CommitMessages, MarkdownFromCommitMessageTest,
                         ::testing::Values("escaped-line-breaks-twice", "escaped-line-break-once",
                                           "escaped-line-breaks-outnumbered", "line-endings", "comment-markers",
                                           "bold-titles", "subject-and-wrapped-body", "rejoined-prose",
                                           "list-with-continuation-lines", "sign-off-trailer", "indented-code",
                                           "fenced-code", "code-after-list", "single-paragraph", "first-line-120-units",
                                           "first-line-121-units"),
                         [](const ::testing::TestParamInfo<const char *> &info) {
                             std::string name = info.param;
                             // GoogleTest accepts only letters, digits and underscores in
                             // parameter names, so "fenced-code" becomes "fenced_code". Two
                             // fixture names that differ only in "-" against "_" would collide.
                             for (char &c : name)
                                 c = c == '-' ? '_' : c;
                             return name;
                         });

TEST(MarkdownFromCommitMessage, LabelsAndIndentsFollowTheirLimits)
{
    // Eight words before a final colon still make a label, nine do not. With text after the colon,
    // two words pass ("see below") and five do not, nor does an ending full stop.
    struct Row
    {
        const char *line;
        bool label;
    } rows[] = {
        {"Changes:", true},
        {"One two three four five six seven eight:", true},
        {"One two three four five six seven eight nine:", false},
        {"The fix: see below", true},
        {"The fix: this one ends a sentence.", false},
        {"The fix: one two three four five", false},
        {"Note: a key and its value", false},
        {"- Item:", false},
        {"Key: value", false},
        {"# Heading:", false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.line);
        EXPECT_EQ(TSLCommitMessageLineIsLabel(QString::fromUtf8(row.line)), row.label);
    }
    EXPECT_TRUE(TSLCommitMessageLineIsKeyValue(QStringLiteral("Signed-off-by: Ada <ada@example.org>")));
    EXPECT_TRUE(TSLCommitMessageLineIsListItem(QStringLiteral("12) twelfth")));
    EXPECT_FALSE(TSLCommitMessageLineIsListItem(QStringLiteral("12)twelfth")));
    // A space, a tab and a space give 1 + 4 + 1 = 6: the tab adds a flat four. Running to the next
    // multiple of four instead would give 5.
    EXPECT_EQ(TSLCommitMessageIndentWidth(QStringLiteral(" \t x")), 6);
    // The no-break space parts two words like a plain one, and blanks at either end add no word.
    EXPECT_EQ(TSLCommitMessageWordCount(QStringLiteral("  two\u00a0words ")), 2);
}
