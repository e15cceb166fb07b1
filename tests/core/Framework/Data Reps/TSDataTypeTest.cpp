/*
 * Pins the text of the exported identifiers, then checks that comparing and hashing them depends
 * on their characters alone.
 */
#include "TSDataType.h"

#include <gtest/gtest.h>

TEST(TSDataType, IdentifiersAreTheExportedStrings)
{
    struct Row
    {
        // A reference, so each row reads the exported constant itself rather than a copy.
        const QString &constant;
        const char *value;
    };
    const Row rows[] = {
        {TSDataTypeTextPlain, "app.tessellarium.text.plain"},
        {TSDataTypeTextNormalized, "app.tessellarium.text.normalized.json"},
        {TSDataTypeCoreImage, "app.tessellarium.image.ciimage"},
        {TSDataTypeTSFileSystemItemRep, "app.tessellarium.filesystemitem.tsfilesystemitemrep"},
        {TSDataErrorDomain, "TSDataErrorDomain"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.value);
        EXPECT_EQ(row.constant, QString::fromLatin1(row.value));
    }
}

TEST(TSDataType, EqualityAndHashGoByCharactersNotByObject)
{
    // Built at run time, so it shares no storage with the constant.
    const QString rebuilt = QStringLiteral("app.tessellarium.text.") + QString::fromUtf8("plain");
    // Without separate storage, a comparison by address would pass the two checks below as well.
    ASSERT_NE(rebuilt.constData(), TSDataTypeTextPlain.constData());
    EXPECT_TRUE(TSEqualDataTypes(rebuilt, TSDataTypeTextPlain));
    EXPECT_EQ(TSDataTypeHash(rebuilt), TSDataTypeHash(TSDataTypeTextPlain));

    EXPECT_FALSE(TSEqualDataTypes(TSDataTypeTextPlain, TSDataTypeTextNormalized));
    // Upper case alone makes a different type: the comparison is case-sensitive.
    EXPECT_FALSE(TSEqualDataTypes(TSDataTypeTextPlain, TSDataTypeTextPlain.toUpper()));
}
