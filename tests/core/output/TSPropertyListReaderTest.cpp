/*
 * Checks that an XML property list is turned into a QVariant tree, and that malformed input gives
 * an invalid QVariant together with a filled error. One test reads a document with every supported
 * value type it lists and compares each entry; the other runs a table of broken inputs against one
 * shared set of error checks.
 */
#include "TSPropertyListReader.h"

#include <QDateTime>

#include <gtest/gtest.h>

TEST(TSPropertyListReader, ReadsEveryValueType)
{
    // The raw string starts with the XML declaration directly after the parenthesis, because XML
    // allows nothing before it, not even a line break.
    const QByteArray data = R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist SYSTEM "plist.dtd">
<plist version="1.0">
<dict>
    <key>text</key><string>a &amp; b &lt;c&gt;</string>
    <key>empty</key><string/>
    <key>count</key><integer>-42</integer>
    <key>ratio</key><real>2.5</real>
    <key>yes</key><true/>
    <key>no</key><false/>
    <key>when</key><date>2024-03-15T09:30:00Z</date>
    <key>bytes</key><data>
        aGVs
        bG8=
    </data>
    <key>list</key><array><string>x</string><dict/><array/></array>
</dict>
</plist>
)";
    PLError error;
    const QVariant plist = propertyListWithXMLData(data, &error);
    ASSERT_TRUE(plist.isValid()) << qPrintable(error.localizedDescription());
    const QVariantMap map = plist.toMap();
    EXPECT_EQ(map.value("text"), QVariant(QStringLiteral("a & b <c>")));
    EXPECT_EQ(map.value("empty"), QVariant(QString()));
    EXPECT_EQ(map.value("count"), QVariant(qint64(-42)));
    EXPECT_EQ(map.value("ratio"), QVariant(2.5));
    EXPECT_EQ(map.value("yes"), QVariant(true));
    EXPECT_EQ(map.value("no"), QVariant(false));
    EXPECT_EQ(map.value("when").toDateTime(), QDateTime(QDate(2024, 3, 15), QTime(9, 30), Qt::UTC));
    // The line breaks and indentation inside the data element do not count as data.
    EXPECT_EQ(map.value("bytes"), QVariant(QByteArray("hello")));
    // Empty containers stay an empty map and an empty list instead of turning into invalid values.
    EXPECT_EQ(map.value("list"), QVariant(QVariantList{QStringLiteral("x"), QVariantMap(), QVariantList()}));
    EXPECT_TRUE(error.isNull());
}

TEST(TSPropertyListReader, MalformedListsAreErrorsNotCrashes)
{
    // The arrays are never closed. A reader that used one stack frame per level without a limit
    // could run out of stack here before it reached the end of the input.
    QByteArray deep = "<plist>";
    for (int level = 0; level < 100'000; ++level)
        deep += "<array>";
    const struct
    {
        const char *name;
        QByteArray data;
    } rows[] = {
        {"empty file", ""},
        {"not XML", "filters = ( )"},
        {"unclosed element", "<plist><dict><key>a</key><string>b</dict></plist>"},
        {"root is not plist", "<dict><key>a</key><string>b</string></dict>"},
        {"plist without a value", "<plist></plist>"},
        {"two values", "<plist><string>a</string><string>b</string></plist>"},
        {"unknown element", "<plist><dict><key>a</key><thing/></dict></plist>"},
        {"value without key", "<plist><dict><string>b</string></dict></plist>"},
        {"key without value", "<plist><dict><key>a</key></dict></plist>"},
        {"bad integer", "<plist><integer>12x</integer></plist>"},
        {"bad date", "<plist><date>yesterday</date></plist>"},
        {"element inside string", "<plist><string>a<b/></string></plist>"},
        {"nesting without end", deep},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        PLError error;
        // Broken XML, a wrong structure and unreadable values all end in the same domain and code,
        // so only the message tells them apart, and it has to name a line.
        EXPECT_FALSE(propertyListWithXMLData(row.data, &error).isValid());
        EXPECT_EQ(error.domain(), PLError::CocoaDomain);
        EXPECT_EQ(error.code(), 3840);
        EXPECT_TRUE(error.localizedDescription().contains(QStringLiteral("line ")));
    }
}
