/*
 * Checks how charset names, raw bytes and locales are turned into encodings. A name goes in
 * through fromIANACharSetName and comes back from name() in one canonical spelling, or empty when
 * the encoding is invalid. Detection and the locale lists are compared through that same name. The
 * table rows run under SCOPED_TRACE, so a failure tells which row broke.
 */
#include "TSStringEncoding.h"

#include <QLocale>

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
        // The first character of expectedName decides: "UTF-8" demands a valid encoding, while ""
        // starts with the terminator and demands an invalid one.
        EXPECT_EQ(encoding.isValid(), *c.expectedName != '\0');
    }
}

TEST(TSStringEncoding, AliasesOfOneEncodingAreEqual)
{
    // Both are names of ISO-8859-1, so equality must not depend on the spelling an encoding was
    // made from.
    EXPECT_EQ(TSStringEncoding::fromIANACharSetName("latin1"),
              TSStringEncoding::fromIANACharSetName("ISO_8859-1:1987"));
    EXPECT_NE(TSStringEncoding::fromIANACharSetName("utf-8"), TSStringEncoding::fromIANACharSetName("utf-16"));
    // A name that gives no encoding must equal the default-constructed value, so callers can
    // compare with that as well as ask isValid().
    EXPECT_EQ(TSStringEncoding::fromIANACharSetName("binary"), TSStringEncoding());
}

// Of encodings the detector rates alike the preferred one wins, else the
// most widely used; below the confidence asked for only a preferred one
// that the detector names will do.
TEST(TSStringEncoding, DetectionBreaksTiesAndWeakGuessesByPreference)
{
    // A hex escape swallows every hex digit that follows it, so the letter after each one matters:
    // \xE8re ends at the r, but an a to f there would join the escape.
    const QByteArray shortFrench = "titre c\xF4t\xE9\np\xE8re, se\xF1or, l\xE0\n";
    const QByteArray shortQuotes = "\x93quoted\x94 \x96 5 \x80\n";
    const auto encoding = [](const char *name) { return TSStringEncoding::fromIANACharSetName(name); };
    const struct
    {
        const char *name;
        QByteArray bytes;
        QList<TSStringEncoding> preferred;
        const char *expected; // empty for none
    } rows[] = {
        {"Latin-1 and Latin-2 rated alike: the common one, widened", shortFrench, {}, "windows-1252"},
        {"rated alike, Latin-2 preferred",
         shortFrench,
         {encoding("windows-1250"), encoding("ISO-8859-2")},
         "ISO-8859-2"},
        {"a weak guess, nothing preferred", shortQuotes, {}, ""},
        {"a weak guess that is preferred", shortQuotes, {encoding("windows-1252")}, "windows-1252"},
        {"a weak guess, another encoding preferred", shortQuotes, {encoding("Shift_JIS")}, ""},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        // The confidence asked for is 50 in every row, so rows with the same bytes differ just in
        // their preferred list.
        EXPECT_EQ(TSStringEncoding::detectedEncodingOfBytes(row.bytes, 50, row.preferred).name(),
                  QByteArray(row.expected));
    }
}

TEST(TSStringEncoding, EachLanguageHasItsLegacyEncodingsFirst)
{
    const struct
    {
        const char *locale;
        const char *first;
    } rows[]
        = {{"C", "windows-1252"},     {"en_US", "windows-1252"}, {"fr_FR", "windows-1252"}, {"pl_PL", "windows-1250"},
           {"ru_RU", "windows-1251"}, {"ja_JP", "Shift_JIS"},    {"zh_CN", "GB18030"},      {"zh_TW", "Big5"}};
    for (const auto &row : rows) {
        SCOPED_TRACE(row.locale);
        const QList<TSStringEncoding> encodings
            = TSStringEncoding::legacyEncodingsOfLocale(QLocale(QString::fromLatin1(row.locale)));
        // This has to be fatal, because constFirst() must not be called on an empty list.
        ASSERT_FALSE(encodings.isEmpty());
        EXPECT_EQ(encodings.constFirst().name(), QByteArray(row.first));
    }
}
