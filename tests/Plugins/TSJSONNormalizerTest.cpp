#include "TSBinaryPropertyListReader.h"
#include "TSJSONNormalizer.h"

#include <QFile>

#include <gtest/gtest.h>

TEST(TSJSONNormalizerTest, ReadsJSONAndJSON5AndWritesTheNormalForm)
{
    struct Row
    {
        const char *name;
        QString input;
        // Null when the input is refused.
        QString output;
    };
    const Row rows[] = {
        {"a fragment", QStringLiteral("\"a/b\""), QStringLiteral("\"a/b\"")},
        {"a number keeps its form", QStringLiteral("1.50e+3"), QStringLiteral("1.50e+3")},
        {"the last of repeated keys counts", QStringLiteral("{\"k\":1,\"k\":2}"), QStringLiteral("{\n  \"k\": 2\n}")},
        {"escapes are written back", QStringLiteral("[\"tab\\there\\u0001\\\"\"]"),
         QStringLiteral("[\n  \"tab\\there\\u0001\\\"\"\n]")},
        {"empty containers", QStringLiteral("{\"a\":[],\"b\":{}}"), QStringLiteral("{\n  \"a\": [],\n  \"b\": {}\n}")},
        {"JSON5 strings and a line continuation", QStringLiteral("['it\\'s \\\nok', \"\\x41\"]"),
         QStringLiteral("[\n  \"it's ok\",\n  \"A\"\n]")},
        {"NaN has no JSON form", QStringLiteral("[NaN]"), QString()},
        {"Infinity has no JSON form", QStringLiteral("[-Infinity]"), QString()},
        {"a leading zero", QStringLiteral("[01]"), QString()},
        {"an unclosed comment", QStringLiteral("[1] /* open"), QString()},
        {"text after the value", QStringLiteral("{} {}"), QString()},
        {"a raw line break in a string", QStringLiteral("[\"a\nb\"]"), QString()},
        {"nesting beyond the limit", QString(TSJSONNormalizer::MaximumDepth + 1, u'[')
                                         + QString(TSJSONNormalizer::MaximumDepth + 1, u']'), QString()},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const std::optional<QString> normalized = TSJSONNormalizer::normalizedJSON(row.input);
        if (row.output.isNull()) {
            EXPECT_FALSE(normalized);
            continue;
        }
        ASSERT_TRUE(normalized);
        EXPECT_EQ(*normalized, row.output);
    }
}

TEST(TSJSONNormalizerTest, ABrokenBinaryPropertyListIsRefusedWhereverItIsCut)
{
    QFile file(QStringLiteral(TS_IMPORTER_FIXTURES "/binary.plist"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray whole = file.readAll();
    PLError error;
    ASSERT_TRUE(TSBinaryPropertyListReader::propertyListWithData(whole, &error).isValid());
    for (qsizetype length = 0; length < whole.size(); ++length) {
        QByteArray cut = whole.left(length);
        EXPECT_FALSE(TSBinaryPropertyListReader::propertyListWithData(cut, &error).isValid()) << length;
    }
    QByteArray scrambled = whole;
    for (qsizetype i = 8; i < scrambled.size() - 32; ++i)
        scrambled[i] = char(0xDF);
    EXPECT_FALSE(TSBinaryPropertyListReader::propertyListWithData(scrambled, &error).isValid());
    EXPECT_EQ(error.code(), 3840);
}
