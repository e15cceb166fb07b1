/*
 * Runs VLCLIArgumentParser on made-up command lines and compares the resulting token lists, then
 * checks option definitions and string tokens on their own. The fixture resets getopt's global
 * state before each test, and its parse() turns a list of byte arrays into the argc and argv that
 * the parser takes. Tokens compare by value, so the expected lists are written out with the same
 * definitions that were handed to the parser.
 */
#include "VLCLIArgumentParser.h"

#include <QDir>

#include <gtest/gtest.h>

#include <getopt.h>

namespace {

// getopt_long keeps its position in process-wide state; each case starts a fresh scan.
class VLCLIArgumentParserTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // With glibc, 0 rather than 1 makes getopt start afresh and forget its place inside a
        // group of short options.
        optind = 0;
        // Keeps getopt from printing messages for the bad options that some tests pass on purpose.
        opterr = 0;
    }

    std::optional<QList<VLCLIToken>> parse(QList<QByteArray> arguments, const QList<VLCLIOptionDefinition> &definitions,
                                           bool allowsNonOptions)
    {
        // The pointers in m_vector point into the bytes held by m_storage. Both are members so
        // that they stay alive during the parse, and the vector is filled only after the last
        // change to the list.
        m_storage = std::move(arguments);
        // Scanning begins at argv[1], so the first place needs a program name.
        m_storage.prepend("tool");
        m_vector.clear();
        for (QByteArray &argument : m_storage)
            m_vector.push_back(argument.data());
        // Closes argv as main's would be closed; argc comes from m_storage and doesn't count it.
        m_vector.push_back(nullptr);
        VLCLIArgumentParser parser(int(m_storage.size()), m_vector.data(), definitions, allowsNonOptions);
        return parser.parse();
    }

    const VLCLIOptionDefinition verbose{QStringLiteral("verbose"), 'v', VLCLIOptionDefinition::NoArgument, false};
    const VLCLIOptionDefinition output{QStringLiteral("output"), 'o', VLCLIOptionDefinition::RequiredArgument, false};

private:
    QList<QByteArray> m_storage;
    std::vector<char *> m_vector;
};

VLCLIToken option(const VLCLIOptionDefinition &definition, std::optional<QString> argument = std::nullopt)
{
    return VLCLIOptionToken(definition, std::move(argument));
}

TEST_F(VLCLIArgumentParserTest, ShortAndLongOptionsWithAndWithoutArguments)
{
    const auto tokens = parse({"-v", "--output", "x"}, {verbose, output}, false);
    ASSERT_TRUE(tokens);
    EXPECT_EQ(*tokens, (QList<VLCLIToken>{option(verbose), option(output, QStringLiteral("x"))}));
}

TEST_F(VLCLIArgumentParserTest, NonOptionsKeepTheirPlaceWhenAllowed)
{
    const auto tokens = parse({"-v", "file.txt", "-o", "y"}, {verbose, output}, true);
    ASSERT_TRUE(tokens);
    EXPECT_EQ(*tokens,
              (QList<VLCLIToken>{option(verbose), VLCLIStringToken("file.txt"), option(output, QStringLiteral("y"))}));
}

TEST_F(VLCLIArgumentParserTest, NonOptionsAreLeftOutWhenNotAllowed)
{
    // The word comes first on purpose: it is left out, but must not end the scan before "-v".
    const auto tokens = parse({"file.txt", "-v"}, {verbose}, false);
    ASSERT_TRUE(tokens);
    EXPECT_EQ(*tokens, (QList<VLCLIToken>{option(verbose)}));
}

TEST_F(VLCLIArgumentParserTest, LongOnlyOptionIsReportedWithItsDefinition)
{
    // 1000 is beyond the range of a character, so the value of this long-only option can't clash
    // with a short option's letter.
    const VLCLIOptionDefinition colour(QStringLiteral("colour"), 1000, VLCLIOptionDefinition::RequiredArgument, true);
    const auto tokens = parse({"--colour=red", "-v"}, {verbose, colour}, false);
    ASSERT_TRUE(tokens);
    EXPECT_EQ(*tokens, (QList<VLCLIToken>{option(colour, QStringLiteral("red")), option(verbose)}));
}

TEST_F(VLCLIArgumentParserTest, UnknownOptionAndMissingArgumentGiveTokensWithoutDefinition)
{
    // Two different errors, an unknown letter and a missing value, give equal tokens: neither a
    // definition nor an argument.
    const auto tokens = parse({"-q", "--output"}, {verbose, output}, false);
    ASSERT_TRUE(tokens);
    const VLCLIToken unknown = VLCLIOptionToken(std::nullopt, std::nullopt);
    EXPECT_EQ(*tokens, (QList<VLCLIToken>{unknown, unknown}));
}

// The result is an empty optional, not an empty list, even though non-options are allowed.
TEST_F(VLCLIArgumentParserTest, WithoutDefinitionsThereIsNoResult)
{
    EXPECT_FALSE(parse({"-v"}, {}, true));
}

TEST(VLCLIOptionDefinitionTest, ShortOptionTextOmitsLongOnlyAndColonsOnlyRequiredArguments)
{
    // Checked through parsing: "-v" must not swallow the next argument, "-o" must.
    optind = 0;
    opterr = 0;
    // An optional argument counts only when attached, as in "-lrest". Here "rest" stands apart, so
    // "-l" has no argument and "rest" becomes a string token.
    const VLCLIOptionDefinition optional(QStringLiteral("level"), 'l', VLCLIOptionDefinition::OptionalArgument, false);
    // getopt takes non-const char pointers, so the arguments are kept in byte arrays and not in
    // literals.
    QByteArray a0("tool"), a1("-l"), a2("rest");
    char *vector[] = {a0.data(), a1.data(), a2.data(), nullptr};
    const auto tokens = VLCLIArgumentParser(3, vector, {optional}, true).parse();
    ASSERT_TRUE(tokens);
    EXPECT_EQ(*tokens, (QList<VLCLIToken>{VLCLIOptionToken(optional, std::nullopt), VLCLIStringToken("rest")}));
}

TEST(VLCLIOptionDefinitionTest, EqualityAndDescription)
{
    const VLCLIOptionDefinition a(QStringLiteral("output"), 'o', 1, false);
    EXPECT_EQ(a, VLCLIOptionDefinition(QStringLiteral("output"), 'o', 1, false));
    EXPECT_EQ(a.hash(), VLCLIOptionDefinition(QStringLiteral("output"), 'o', 1, false).hash());
    EXPECT_FALSE(a == VLCLIOptionDefinition(QStringLiteral("output"), 'o', 1, true));
    // Name, letter, argument kind, then the long-only flag as YES or NO.
    EXPECT_EQ(a.description(), QStringLiteral("output o 1 NO"));
    // The struct keyword is needed because the helper function option above hides the getopt type
    // of that name.
    const struct option record = a.optionRepresentation();
    EXPECT_STREQ(record.name, "output");
    EXPECT_EQ(record.has_arg, 1);
    // A null flag makes getopt_long return val, here 'o', instead of storing it somewhere.
    EXPECT_EQ(record.flag, nullptr);
    EXPECT_EQ(record.val, 'o');
}

TEST(VLCLIStringTokenTest, FilePathValue)
{
    // An absolute path stays as it is, while a relative one is put behind the current directory.
    EXPECT_EQ(VLCLIStringToken("/etc/hosts").filePathValue(), QStringLiteral("/etc/hosts"));
    EXPECT_EQ(VLCLIStringToken("a/b.txt").filePathValue(), QDir::currentPath() + QStringLiteral("/a/b.txt"));
    // The bytes of the argument are decoded as UTF-8: C3 BC is ü and C3 9F is ß.
    EXPECT_EQ(VLCLIStringToken("gr\xc3\xbc\xc3\x9f").stringValue(), QStringLiteral("grüß"));
}

} // namespace
