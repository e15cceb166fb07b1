#include "TSStringEncoding.h"

#include <gtest/gtest.h>

TEST(TSStringEncoding, NamesAnEncodingByItsPreferredName)
{
    struct Case
    {
        const char *ianaName;
        const char *expectedName; // empty for the invalid encoding
    };
    const Case cases[] = {
        {"utf-8", "UTF-8"},
        {"UTF8", "UTF-8"},
        {"us-ascii", "US-ASCII"},
        {"iso-8859-1", "ISO-8859-1"},
        {"latin1", "ISO-8859-1"},
        {"utf-16le", "UTF-16LE"},
        {"windows-1252", "windows-1252"},
        {"binary", ""},
        {"unknown-8bit", ""},
        {"", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.ianaName);
        const TSStringEncoding encoding = TSStringEncoding::fromIANACharSetName(c.ianaName);
        EXPECT_EQ(encoding.name(), QByteArray(c.expectedName));
        EXPECT_EQ(encoding.isValid(), *c.expectedName != '\0');
    }
}

TEST(TSStringEncoding, AliasesOfOneEncodingAreEqual)
{
    EXPECT_EQ(TSStringEncoding::fromIANACharSetName("latin1"), TSStringEncoding::fromIANACharSetName("ISO_8859-1:1987"));
    EXPECT_NE(TSStringEncoding::fromIANACharSetName("utf-8"), TSStringEncoding::fromIANACharSetName("utf-16"));
    EXPECT_EQ(TSStringEncoding::fromIANACharSetName("binary"), TSStringEncoding());
}
