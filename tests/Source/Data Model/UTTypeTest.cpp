/*
 * Checks how identifiers, MIME types and filename extensions resolve to UTType values, and how
 * conformance runs between those values. Each test obtains its types through the static lookup
 * functions and compares them with declared identifiers, validity flags or conformance answers. A
 * failed lookup takes two forms here: an undeclared identifier gives an invalid type, while an
 * unknown extension gives a dynamic type that can still conform to a parent.
 */
#include "UTType.h"

#include <gtest/gtest.h>

TEST(UTTypeTest, DeclaredTypesConformAlongTheirEdges)
{
    struct Row
    {
        const char *type;
        const char *conformsTo;
        bool expected;
    };
    // The pair public.plain-text and public.text appears in both directions, true one way and
    // false the other, so conformance has to be directed. Two rows use MIME-like names as
    // identifiers.
    for (const Row &row : {Row{"public.plain-text", "public.text", true}, Row{"public.json", "public.text", true},
                           Row{"public.svg-image", "public.image", true}, Row{"public.svg-image", "public.text", false},
                           Row{"public.png", "public.data", true}, Row{"public.folder", "public.directory", true},
                           Row{"public.text", "public.plain-text", false}, Row{"com.adobe.pdf", "public.text", false},
                           Row{"text/x-csrc", "public.text", true}, Row{"application/toml", "public.text", true},
                           Row{"public.mpeg-2-transport-stream", "public.text", false}}) {
        SCOPED_TRACE(std::string(row.type) + " -> " + row.conformsTo);
        const UTType type = UTType::typeWithIdentifier(QString::fromLatin1(row.type));
        // Without this stop, a row that expects false could pass merely because its type was not
        // found.
        ASSERT_TRUE(type.isValid());
        EXPECT_EQ(type.conformsToIdentifier(QString::fromLatin1(row.conformsTo)), row.expected);
    }
}

TEST(UTTypeTest, MimeTypesMapToTheDeclaredIdentifiers)
{
    EXPECT_EQ(UTType::typeWithMIMEType(QStringLiteral("text/plain")).identifier(), UTType::PlainTextIdentifier);
    EXPECT_EQ(UTType::typeWithMIMEType(QStringLiteral("application/json")).identifier(), UTType::JSONIdentifier);
    EXPECT_EQ(UTType::typeWithMIMEType(QStringLiteral("image/svg+xml")).identifier(), UTType::SVGIdentifier);
    EXPECT_FALSE(UTType::typeWithIdentifier(QStringLiteral("com.example.nothing")).isValid());
}

TEST(UTTypeTest, ExtensionWithinAParentType)
{
    // "ts" names a transport stream first; within text it names a text type.
    EXPECT_EQ(UTType::typeWithFilenameExtension(QStringLiteral("ts")).identifier(),
              UTType::MPEG2TransportStreamIdentifier);
    const UTType tsText = UTType::typeWithFilenameExtension(QStringLiteral("ts"), UTType::text());
    EXPECT_TRUE(tsText.isDeclared());
    EXPECT_TRUE(tsText.conformsToType(UTType::text()));
    // The upper-case spelling must not keep the lookup from finding a text type.
    EXPECT_TRUE(
        UTType::typeWithFilenameExtension(QStringLiteral("TOML"), UTType::text()).conformsToType(UTType::text()));
}

TEST(UTTypeTest, UnknownExtensionsGiveDynamicTypes)
{
    const UTType unknown = UTType::typeWithFilenameExtension(QStringLiteral("zzq"));
    EXPECT_TRUE(unknown.isDynamic());
    EXPECT_TRUE(unknown.conformsToType(UTType::data()));
    EXPECT_FALSE(unknown.conformsToType(UTType::text()));
    const UTType unknownText = UTType::typeWithFilenameExtension(QStringLiteral("zzq"), UTType::text());
    EXPECT_TRUE(unknownText.isDynamic());
    EXPECT_TRUE(unknownText.conformsToType(UTType::text()));
    // The identifier string alone has to lead back to an equal type, the text parent included.
    EXPECT_EQ(UTType::typeWithIdentifier(unknownText.identifier()), unknownText);
}
