/*
 * Runs a table of texts through both entry points of the JSON normalizer and feeds damaged bytes
 * to the binary property list reader. A row holds either the exact text expected or a null string
 * for an input that must be refused, and both entry points must agree on which it is. The property
 * list part starts from a fixture that reads well, then cuts and overwrites it, so a refusal can
 * only come from the damage.
 */
#include "TSJSONNormalizer.h"
#include "TSBinaryPropertyListReader.h"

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
        {"a single-quoted string holding double quotes", QStringLiteral("['say \"hi\"\\\\']"),
         QStringLiteral("[\n  \"say \\\"hi\\\"\\\\\"\n]")},
        {"solidus and Unicode escapes become characters", QStringLiteral("[\"a\\/b\\u00e9c\"]"),
         QStringLiteral("[\n  \"a/b\u00e9c\"\n]")},
        {"escaped keys sort by their characters", QStringLiteral("{\"\\u0062\":1,\"a\\n\":2}"),
         QStringLiteral("{\n  \"a\\n\": 2,\n  \"b\": 1\n}")},
        {"a raw tab is written as an escape", QStringLiteral("[\"a\tb\"]"), QStringLiteral("[\n  \"a\\tb\"\n]")},
        {"deep indentation", QStringLiteral("[[[1]]]"), QStringLiteral("[\n  [\n    [\n      1\n    ]\n  ]\n]")},
        {"an unterminated string", QStringLiteral("[\"abc"), QString()},
        {"a string cut inside an escape", QStringLiteral("\"abc\\"), QString()},
        {"NaN has no JSON form", QStringLiteral("[NaN]"), QString()},
        {"Infinity has no JSON form", QStringLiteral("[-Infinity]"), QString()},
        {"a leading zero", QStringLiteral("[01]"), QString()},
        {"an unclosed comment", QStringLiteral("[1] /* open"), QString()},
        {"text after the value", QStringLiteral("{} {}"), QString()},
        {"a raw line break in a string", QStringLiteral("[\"a\nb\"]"), QString()},
        {"nesting beyond the limit",
         QString(TSJSONNormalizer::MaximumDepth + 1, u'[') + QString(TSJSONNormalizer::MaximumDepth + 1, u']'),
         QString()},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const std::optional<QString> normalized = TSJSONNormalizer::normalizedJSON(row.input);
        const std::optional<QString> between = TSJSONNormalizer::normalizedJSONBetweenLineFeeds(row.input);
        // Only a null string marks a refusal; an empty but non-null one would count as an expected
        // output.
        if (row.output.isNull()) {
            EXPECT_FALSE(normalized);
            EXPECT_FALSE(between);
            continue;
        }
        // The dereference below needs a value. A failed assertion leaves the whole test, so the
        // rows after it do not run.
        ASSERT_TRUE(normalized);
        EXPECT_EQ(*normalized, row.output);
        ASSERT_TRUE(between);
        // The second entry point gives the same text with one line feed on either side.
        EXPECT_EQ(*between, u'\n' + row.output + u'\n');
    }
}

TEST(TSJSONNormalizerTest, ABrokenBinaryPropertyListIsRefusedWhereverItIsCut)
{
    QFile file(QStringLiteral(TS_IMPORTER_FIXTURES "/binary.plist"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray whole = file.readAll();
    PLError error;
    ASSERT_TRUE(TSBinaryPropertyListReader::propertyListWithData(whole, &error).isValid());
    // Lengths run from 0, the empty input, to one byte short of the whole.
    for (qsizetype length = 0; length < whole.size(); ++length) {
        QByteArray cut = whole.left(length);
        EXPECT_FALSE(TSBinaryPropertyListReader::propertyListWithData(cut, &error).isValid()) << length;
    }
    QByteArray scrambled = whole;
    // The first 8 bytes, the header, and the last 32, the trailer, stay intact, so the damage lies
    // in the objects and offsets between them. In a file of 100 bytes, bytes 8 to 67 would be
    // overwritten.
    for (qsizetype i = 8; i < scrambled.size() - 32; ++i)
        scrambled[i] = char(0xDF);
    EXPECT_FALSE(TSBinaryPropertyListReader::propertyListWithData(scrambled, &error).isValid());
    EXPECT_EQ(error.code(), 3840);
}
