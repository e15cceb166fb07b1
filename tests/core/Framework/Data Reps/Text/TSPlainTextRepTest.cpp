/*
 * Exercises plain-text reps from creation to the questions asked of them later: filtering, data
 * type, copying, description, line-ending guess and large-file test. The factory functions apply
 * the filter, if one is given, and yield null when it fails; the constructor takes the text
 * directly. The large-file tests share one process-wide settings store, so their fixture must
 * redirect it before it is first read and clears the threshold after each test.
 */
#include "TSPlainTextRep.h"
#include "TSNormalizedPlainTextRep.h"

#include "PLUserDefaults.h"
#include "TSDataType.h"
#include "TSRegularExpressionTextFilter.h"

#include <QCoreApplication>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

const TSStringEncoding kUTF8 = TSStringEncoding::fromIANACharSetName("UTF-8");

// A filter that cannot be applied, as a runaway expression would be.
class FailingFilter : public TSTextFilter
{
public:
    std::optional<QString> filter(const QString &, PLError *error) const override
    {
        // The pointer may be null, so the failure itself is told by the empty optional and the
        // error only adds detail.
        if (error)
            *error = PLError(QStringLiteral("TestDomain"), 7);
        return std::nullopt;
    }
};

QString repeated(const QString &line, int count)
{
    return line.repeated(count);
}

} // namespace

TEST(TSPlainTextRep, MadeWithAStringItIsUnfilteredWithALineFeedTrailing)
{
    const auto rep = TSPlainTextRep::plainTextRepWithString(QStringLiteral("a\nb"), nullptr, kUTF8);
    ASSERT_NE(rep, nullptr);
    EXPECT_EQ(rep->rawText(), "a\nb");
    EXPECT_EQ(rep->rawMergedText(), "a\nb");
    EXPECT_EQ(rep->trailingLineBreakString(), "\n");
    EXPECT_FALSE(rep->isFiltered());
    EXPECT_FALSE(rep->hasUTF8BOM());
    EXPECT_EQ(rep->encoding(), kUTF8);
    EXPECT_TRUE(rep->isValidEncoding());
    // A default-constructed encoding is an invalid one; a rep can still be built with it and
    // reports this rather than failing.
    EXPECT_FALSE(TSPlainTextRep(QString(), TSStringEncoding()).isValidEncoding());
}

TEST(TSPlainTextRep, AFilterIsAppliedAndMarksTheRepFilteredEvenWhenItChangesNothing)
{
    const auto digits = std::make_shared<TSRegularExpressionTextFilter>(
        *TSRegularExpression::make(QStringLiteral("[0-9]+"), {}, nullptr), QStringLiteral("#"));
    const auto filtered = TSPlainTextRep::plainTextRepWithString(QStringLiteral("line 12 of 345"), digits, kUTF8);
    ASSERT_NE(filtered, nullptr);
    EXPECT_EQ(filtered->rawText(), "line # of #");
    EXPECT_EQ(filtered->rawMergedText(), "line # of #");
    EXPECT_TRUE(filtered->isFiltered());

    // There are no digits to replace, so the text comes out as it went in; the flag records that a
    // filter was given, not that it had an effect.
    const auto unchanged = TSPlainTextRep::plainTextRepWithString(QStringLiteral("no digits"), digits, kUTF8);
    ASSERT_NE(unchanged, nullptr);
    EXPECT_EQ(unchanged->rawText(), "no digits");
    EXPECT_TRUE(unchanged->isFiltered());
}

TEST(TSPlainTextRep, AFilterThatCannotBeAppliedMakesNoRep)
{
    PLError error;
    EXPECT_EQ(TSPlainTextRep::plainTextRepWithString(QStringLiteral("text"), std::make_shared<FailingFilter>(), kUTF8,
                                                     &error),
              nullptr);
    EXPECT_EQ(error.domain(), "TestDomain");
    // The normalized class is made through its own factory, so the failure is checked there too,
    // this time without an error object to fill.
    EXPECT_EQ(TSNormalizedPlainTextRep::plainTextRepWithString(QStringLiteral("text"),
                                                               std::make_shared<FailingFilter>(), kUTF8),
              nullptr);
}

TEST(TSPlainTextRep, DataTypeTellsPlainFromNormalized)
{
    const TSPlainTextRep plain(QStringLiteral("x"), kUTF8);
    EXPECT_EQ(plain.representedDataType(), TSDataTypeTextPlain);
    EXPECT_FALSE(plain.isNormalized());
    const auto normalized = TSNormalizedPlainTextRep::plainTextRepWithString(QStringLiteral("{}"), nullptr, kUTF8);
    ASSERT_NE(normalized, nullptr);
    EXPECT_EQ(normalized->representedDataType(), TSDataTypeTextNormalized);
    EXPECT_TRUE(normalized->isNormalized());
    EXPECT_EQ(normalized->trailingLineBreakString(), "\n");
}

TEST(TSPlainTextRep, CopyKeepsEncodingAndImportFlagsButNotTheHighlightingWish)
{
    // Three things are set away from a new rep's usual state, so that the copy cannot match by
    // default: a filter is present, the encoding is not UTF-8 and the byte order mark flag is on.
    const auto original = TSNormalizedPlainTextRep::plainTextRepWithString(
        QStringLiteral("{}"), std::make_shared<TSTextFilter>(), TSStringEncoding::fromIANACharSetName("ISO-8859-1"));
    ASSERT_NE(original, nullptr);
    original->setHasUTF8BOM(true);
    original->setUserWantsHighlightingExplicitly(true);

    const std::shared_ptr<TSTextRep> copy = original->copy();
    // The copy comes back typed as a base class; the cast succeeds only if it kept the normalized
    // class. The raw pointer borrows from copy, which must stay alive.
    const auto *plainCopy = dynamic_cast<TSNormalizedPlainTextRep *>(copy.get());
    ASSERT_NE(plainCopy, nullptr);
    EXPECT_TRUE(plainCopy->isEqual(*original));
    EXPECT_EQ(plainCopy->encoding(), original->encoding());
    EXPECT_TRUE(plainCopy->isFiltered());
    EXPECT_TRUE(plainCopy->hasUTF8BOM());
    EXPECT_FALSE(plainCopy->userWantsHighlightingExplicitly());
    EXPECT_EQ(plainCopy->trailingLineBreakString(), "\n");
}

TEST(TSPlainTextRep, DescriptionNamesTheEncoding)
{
    const QString withEncoding = TSPlainTextRep(QStringLiteral("x"), kUTF8).description();
    EXPECT_TRUE(withEncoding.startsWith("<TSPlainTextRep: ")) << qPrintable(withEncoding);
    EXPECT_TRUE(withEncoding.contains("trailingLB: 1 encoding: (UTF-8) ")) << qPrintable(withEncoding);
    EXPECT_TRUE(withEncoding.endsWith(u'>'));
    const QString withoutEncoding = TSPlainTextRep(QStringLiteral("x"), TSStringEncoding()).description();
    // An invalid encoding has no name to print: the parentheses stay, with nothing between them.
    EXPECT_TRUE(withoutEncoding.endsWith("encoding: () ->")) << qPrintable(withoutEncoding);
}

TEST(TSPlainTextRep, GuessedLineEnding)
{
    struct Case
    {
        const char *name;
        QString text;
        QString expected;
    };
    const QString eightThousand(8000, u'x');
    // CR LF counts as one terminator, not as a CR and an LF. In "a\r\nb\r\nc\nd" that gives CR LF
    // 2 and LF 1; counting the halves would give LF 3 and the wrong answer. Ties fall to LF first,
    // then to CR LF before CR, and text without terminators gives LF.
    const Case cases[] = {
        {"no line breaks", "no breaks at all", "\n"},
        {"empty", "", "\n"},
        {"CR LF twice, LF once", "a\r\nb\r\nc\nd", "\r\n"},
        {"CR twice, CR LF once", "a\rb\rc\r\n", "\r"},
        {"a lone terminator at the end counts", "abc\r", "\r"},
        {"a tie with LF goes to LF", "a\r\nb\n", "\n"},
        {"a tie with LF goes to LF whatever comes first", "a\nb\r\nc\rd", "\n"},
        {"a tie between CR LF and CR goes to CR LF", "a\rb\r\n", "\r\n"},
        {"line separator", QStringLiteral("a\u2028b\u2028c\n"), QStringLiteral("\u2028")},
        {"paragraph separator", QStringLiteral("a\u2029b"), QStringLiteral("\u2029")},
        {"next line", QStringLiteral("a\u0085b"), QStringLiteral("\u0085")},
        // The count stops when one terminator reaches 50: the LF lines after
        // the 50th CR LF are never seen.
        {"the first to reach 50 wins", repeated("a\r\n", 50) + repeated("b\n", 100), "\r\n"},
        {"49 are not enough to stop", repeated("a\r\n", 49) + repeated("b\n", 100), "\n"},
        {"only the first 8000 units are read", repeated("a\r", 3) + eightThousand + repeated("b\n", 100), "\r"},
        {"a terminator at unit 8000 is beyond the scan", eightThousand + "\r", "\n"},
        {"a terminator at unit 7999 is within the scan", eightThousand.left(7999) + "\r", "\r"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // In the row of 49, the scan goes on past the CR LF lines and LF reaches 50 first. In the
        // row of the first 8000 units, three CRs lie in units 0 to 5 and the LF lines begin only
        // at unit 8006, so CR wins 3 to 0.
        EXPECT_EQ(TSPlainTextRep(c.text, kUTF8).guessedLineEnding(), c.expected);
    }
}

// The large-file threshold comes from the user's settings: these tests run
// against a settings file in a temporary home, never the user's own.
class TSPlainTextRepLargeFileTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // Lives until the process ends: the application's settings keep the
        // path they found first.
        static QTemporaryDir home;
        s_home = &home;
        if (!home.isValid())
            return;
        const QByteArray path = home.path().toUtf8();
        qputenv("HOME", path);
        qputenv("XDG_CONFIG_HOME", path + "/config");
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, home.path() + QStringLiteral("/config"));
        // QSettings builds its file path from these names, so neither may be empty; names already
        // set are kept.
        if (QCoreApplication::organizationName().isEmpty())
            QCoreApplication::setOrganizationName(QStringLiteral("TessellariumTests"));
        if (QCoreApplication::applicationName().isEmpty())
            QCoreApplication::setApplicationName(QStringLiteral("TextRepTests"));
    }

    void SetUp() override
    {
        ASSERT_TRUE(s_home->isValid());
        // Another test of this program may have read the settings first.
        ASSERT_TRUE(defaults().filePath().startsWith(s_home->path())) << qPrintable(defaults().filePath());
    }

    // The defaults are shared by the whole process: a threshold left behind would change
    // isLargeFile in whichever test runs next.
    void TearDown() override { defaults().removeObjectForKey(TSPlainTextRepLargeFileThresholdDefaultsKey); }

    static PLUserDefaults &defaults() { return PLUserDefaults::standardUserDefaults(); }

    static inline QTemporaryDir *s_home = nullptr;
};

TEST_F(TSPlainTextRepLargeFileTest, LongerThanTheThresholdIsLarge)
{
    struct Case
    {
        const char *name;
        QVariant storedThreshold; // invalid: absent
        qsizetype length;
        bool large;
    };
    const Case cases[] = {
        {"absent, at the default", QVariant(), 250000, false},
        {"absent, one beyond the default", QVariant(), 250001, true},
        {"set, at it", 100, 100, false},
        {"set, one beyond", 100, 101, true},
        {"set as text, as a settings file gives it back", QStringLiteral("100"), 101, true},
        {"1 is still a threshold", 1, 2, true},
        {"0 turns the test off", 0, 250001, false},
        {"below 0 turns the test off", -5, 250001, false},
    };
    const QString longText(250001, u'x');
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A row without a threshold must remove the key, or the value stored by the row before it
        // would still apply.
        if (c.storedThreshold.isValid())
            defaults().setObject(c.storedThreshold, TSPlainTextRepLargeFileThresholdDefaultsKey);
        else
            defaults().removeObjectForKey(TSPlainTextRepLargeFileThresholdDefaultsKey);
        EXPECT_EQ(TSPlainTextRep(longText.left(c.length), kUTF8).isLargeFile(), c.large);
    }
}

TEST_F(TSPlainTextRepLargeFileTest, TheStoredTextCountsNotTheMutatedForm)
{
    defaults().setObject(3, TSPlainTextRepLargeFileThresholdDefaultsKey);
    TSPlainTextRep rep(QStringLiteral("abc"), kUTF8);
    rep.setReturnsMutatedString(true);
    // The mutated form has 5 characters and would exceed the threshold of 3, while the stored
    // "abc" has exactly 3 and does not. If the two lengths were equal, the check below would prove
    // nothing.
    ASSERT_EQ(rep.text().size(), 5);
    EXPECT_FALSE(rep.isLargeFile());
}
