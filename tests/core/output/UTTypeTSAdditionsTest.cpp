/*
 * Checks how a type's short name and its multi-line summary are made from its description, tags
 * and identifiers. Declared types come from the Qt MIME database through declaredType(), while the
 * other cases fill a TSUniformTypeInfo by hand to steer which field gives the result. The short
 * name comes from the description if anything is left of it, and otherwise from the tags or the
 * identifier.
 */
#include "UTTypeTSAdditions.h"

#include <QMimeDatabase>

#include <gtest/gtest.h>

namespace {

TSUniformTypeInfo declaredType(const char *mimeTypeName)
{
    return TSUniformTypeInfo::fromMimeType(QMimeDatabase().mimeTypeForName(QString::fromUtf8(mimeTypeName)));
}

} // namespace

TEST(UTTypeTSAdditions, ShortNamesDropTheGenericWords)
{
    EXPECT_EQ(TS_sanitizedLocalizedDescription(declaredType("application/x-shellscript")), QStringLiteral("Shell"));
    EXPECT_EQ(TS_sanitizedLocalizedDescription(declaredType("application/x-yaml")), QStringLiteral("YAML"));
    EXPECT_EQ(TS_sanitizedLocalizedDescription(declaredType("text/plain")), QStringLiteral("Plain"));

    struct Case
    {
        const char *description;
        const char *expected;
    };
    // Generic words go whatever their case, as in "MARKDOWN TEXT", but only as whole words:
    // "Textile" and "Makefile" keep their "Text" and "file".
    const Case cases[] = {
        {"Python Script", "Python"},   {"C++ Source", "C++"},       {"Objective-C Source Code", "Objective-C"},
        {"MARKDOWN TEXT", "MARKDOWN"}, {"Textile File", "Textile"}, {"Makefile", "Makefile"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.description);
        TSUniformTypeInfo type;
        type.identifier = QStringLiteral("public.example");
        type.localizedDescription = QString::fromUtf8(c.description);
        EXPECT_EQ(TS_sanitizedLocalizedDescription(type), QString::fromUtf8(c.expected));
    }
}

TEST(UTTypeTSAdditions, WithoutAShortNameTheTagsOrTheIdentifierNameTheType)
{
    // The steps build on each other: the extension wins while there is one, then the MIME type,
    // and with both gone the name is empty rather than "dyn.a1b2".
    TSUniformTypeInfo dynamic;
    dynamic.identifier = QStringLiteral("dyn.a1b2");
    dynamic.isDynamic = true;
    dynamic.filenameExtensions = {QStringLiteral("qqzz")};
    dynamic.mimeTypes = {QStringLiteral("application/x-qqzz")};
    EXPECT_EQ(TS_sanitizedLocalizedDescription(dynamic), QStringLiteral("qqzz"));

    dynamic.filenameExtensions.clear();
    EXPECT_EQ(TS_sanitizedLocalizedDescription(dynamic), QStringLiteral("application/x-qqzz"));
    dynamic.mimeTypes.clear();
    EXPECT_EQ(TS_sanitizedLocalizedDescription(dynamic), QString());

    TSUniformTypeInfo declared;
    // The description below holds nothing but generic words and spaces, so the name comes from the
    // identifier's last part, "haskell-Source", which loses its generic ending too.
    declared.identifier = QStringLiteral("org.example.haskell-Source");
    declared.localizedDescription = QStringLiteral(" Source Code ");
    EXPECT_EQ(TS_sanitizedLocalizedDescription(declared), QStringLiteral("haskell"));
}

TEST(UTTypeTSAdditions, TheSummaryListsTagsAndSupertypes)
{
    const TSUniformTypeInfo yaml = declaredType("application/x-yaml");
    const QStringList lines = TS_detailedSummaryString(yaml).split(QLatin1Char('\n'));
    // Ends the test on a mismatch, because lines[0] to lines[4] are read below.
    ASSERT_EQ(lines.size(), 5);
    EXPECT_EQ(lines[0], QStringLiteral("YAML Source Code (application/x-yaml)"));
    EXPECT_EQ(lines[1], QStringLiteral(".yaml, .yml"));
    // The aliases are taken from the type itself, so a MIME database with other aliases still
    // passes.
    EXPECT_EQ(lines[2], yaml.mimeTypes.join(QStringLiteral(", ")));
    EXPECT_TRUE(lines[2].startsWith(QStringLiteral("application/x-yaml, ")));
    EXPECT_EQ(lines[3], QStringLiteral("Conforms to:"));
    EXPECT_EQ(lines[4], QStringLiteral("text/plain, application/octet-stream"));
}

TEST(UTTypeTSAdditions, ATypeWithoutTagsHasAThreeLineSummary)
{
    TSUniformTypeInfo type;
    type.identifier = QStringLiteral("public.item");
    type.localizedDescription = QStringLiteral("Item");
    // With no extensions and no MIME types their two lines are left out, not written empty.
    type.supertypeIdentifiers = {QStringLiteral("public.content"), QStringLiteral("public.data")};
    EXPECT_EQ(TS_detailedSummaryString(type),
              QStringLiteral("Item (public.item)\nConforms to:\npublic.content, public.data"));
}
