/*
 * Checks that a substring points into the buffer of its source instead of copying it, and still
 * stays valid and separately changeable after the source is cleared.
 */
#include "VLSharedSubstring.h"

#include <gtest/gtest.h>

TEST(VLSharedSubstringTest, APartSharesTheMemoryOfItsString)
{
    const QString whole = QStringLiteral("\nline one\nline two\n\n");
    // Skips the first line feed and the last one: 20 units less 2 leave 18, starting at 1.
    const QString part = VLSharedSubstring(whole, 1, whole.size() - 2);
    EXPECT_EQ(part, QStringLiteral("line one\nline two\n"));
    EXPECT_EQ(part.constData(), whole.constData() + 1);
    EXPECT_EQ(VLSharedSubstring(whole, 3, 0), QString());
    // An empty part compares equal to a null string, so being non-null needs its own check.
    EXPECT_FALSE(VLSharedSubstring(whole, 3, 0).isNull());
}

TEST(VLSharedSubstringTest, APartOutlivesItsStringAndChangesOnlyItself)
{
    QString part;
    QString whole = QStringLiteral("[abc]");
    part = VLSharedSubstring(whole, 1, 3);
    QString copy = part;
    copy.append(u'd');
    EXPECT_EQ(part, QStringLiteral("abc"));
    EXPECT_EQ(whole, QStringLiteral("[abc]"));

    whole.clear();
    EXPECT_EQ(part, QStringLiteral("abc"));
    // Now the only owner: changing it in place leaves its text right.
    part.append(QStringLiteral("xyz"));
    part.prepend(u'<');
    EXPECT_EQ(part, QStringLiteral("<abcxyz"));
}
