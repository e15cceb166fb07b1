/*
 * Holds VLAsciiWordSegmenter against ICU, whose word boundaries are the reference. One test walks
 * real and random ASCII texts in several locales and compares complete boundary lists. Another
 * compares the reports of enumerateWordsInRange with a reference built here that sends every piece
 * through the ICU tokenizer, using texts that mix ASCII with other characters. The random
 * generators have fixed seeds, so a failing text comes up again on the next run.
 */
#include "VLAsciiWordSegmenter.h"
#include "VLStringEnumeration.h"
#include "VLStringEnumerationReport.h"
#include "VLStringTokenizer.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QString>

#include <gtest/gtest.h>
#include <unicode/ubrk.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Lets unique_ptr close the iterator on every way out of the function.
struct IcuIteratorClose
{
    void operator()(UBreakIterator *iterator) const { ubrk_close(iterator); }
};

// Lists every boundary including 0 and the text's length; an empty text gives just {0}.
// segmenterBoundaries has to keep to the same form, because the two lists are compared whole.
std::vector<VLInteger> icuBoundaries(const char *locale, const std::u16string &text)
{
    // ICU calls return at once when the status already holds an error, so it must start out as
    // success.
    UErrorCode status = U_ZERO_ERROR;
    // ICU reads the text in place without copying it, so the text must outlive the iterator.
    const std::unique_ptr<UBreakIterator, IcuIteratorClose> iterator(ubrk_open(
        UBRK_WORD, locale, reinterpret_cast<const UChar *>(text.data()), static_cast<int32_t>(text.size()), &status));
    EXPECT_TRUE(U_SUCCESS(status));
    std::vector<VLInteger> boundaries;
    for (int32_t boundary = ubrk_first(iterator.get()); boundary != UBRK_DONE; boundary = ubrk_next(iterator.get()))
        boundaries.push_back(boundary);
    return boundaries;
}

std::vector<VLInteger> segmenterBoundaries(const VLAsciiWordSegmenter &segmenter, const std::u16string &text)
{
    std::vector<VLInteger> boundaries{0};
    const VLInteger length = static_cast<VLInteger>(text.size());
    // Each segment's end is the next one's beginning. The loop finishes only because segmentEnd
    // returns a position beyond begin; one that returned begin itself would hang the test.
    for (VLInteger begin = 0; begin < length;) {
        begin = segmenter.segmentEnd(text.data(), begin, length);
        boundaries.push_back(begin);
    }
    return boundaries;
}

// Random text over every ASCII unit, most of it drawn from the units that
// the word rules treat apart, so that their neighbourhoods come up often.
std::u16string randomAsciiText(QRandomGenerator &random, int length)
{
    // A unit that is repeated here is drawn more often: the full stop, space, carriage return and
    // line feed each appear twice.
    static const std::u16string rich = u"aZq0951.'.:,;_@  \t\r\n\r\n-(\"";
    std::u16string text;
    for (int index = 0; index < length; ++index) {
        // One unit in eight comes from the whole ASCII range, 0 to 0x7F, control characters
        // included; the rest come from the rich set.
        text.push_back(random.bounded(8) == 0 ? static_cast<char16_t>(random.bounded(0x80))
                                              : rich[random.bounded(static_cast<int>(rich.size()))]);
    }
    return text;
}

// Lines of real source text, and the whole files.
std::vector<std::u16string> realAsciiTexts()
{
    std::vector<std::u16string> texts;
    const QDir folder(QStringLiteral(TS_REAL_TEXT_DIR));
    for (const QString &name : folder.entryList(QDir::Files)) {
        QFile file(folder.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
        const QString text = QString::fromUtf8(file.readAll());
        // The whole file keeps its line breaks, which split removes from the lines. The lines
        // matter as well: one character beyond ASCII rules out the whole file later on, but only
        // the one line that holds it.
        texts.push_back(text.toStdU16String());
        for (const QString &line : text.split(u'\n'))
            texts.push_back(line.toStdU16String());
    }
    return texts;
}

class AsciiWordSegmenterLocaleTest : public testing::TestWithParam<const char *>
{
};

// Root rules, POSIX rules (a full stop only between numbers), and locales
// where a colon joins letters.
INSTANTIATE_TEST_SUITE_P(Locales, AsciiWordSegmenterLocaleTest,
                         testing::Values("", "en_US_POSIX", "en_US", "sv", "fi", "de", "fr", "he", "ja"));

// The segmenter and ICU get the same locale name, and both must give the same boundaries for each
// text that is pure ASCII.
TEST_P(AsciiWordSegmenterLocaleTest, FindsIcusBoundariesInRandomAndRealText)
{
    const std::optional<VLAsciiWordSegmenter> segmenter = VLAsciiWordSegmenter::forLocale(GetParam());
    ASSERT_TRUE(segmenter.has_value());
    QRandomGenerator random(29);
    std::vector<std::u16string> texts = realAsciiTexts();
    // Lengths run from 1 to 40, as bounded(40) gives 0 to 39.
    for (int count = 0; count < 20000; ++count)
        texts.push_back(randomAsciiText(random, 1 + random.bounded(40)));
    int mismatches = 0;
    for (const std::u16string &text : texts) {
        // Real files may hold other characters; such texts are outside what the segmenter is asked
        // to do.
        if (!VLAsciiWordSegmenter::isAscii(text.data(), 0, static_cast<VLInteger>(text.size())))
            continue;
        const std::vector<VLInteger> expected = icuBoundaries(GetParam(), text);
        // The count goes up for each mismatch, but only the first five are printed, so a broad
        // failure doesn't flood the output.
        if (segmenterBoundaries(*segmenter, text) != expected && ++mismatches <= 5)
            ADD_FAILURE() << "boundaries differ from ICU's in \"" << QString::fromStdU16String(text).toStdString()
                          << "\"";
    }
    EXPECT_EQ(mismatches, 0);
}

TEST(AsciiWordSegmenter, TellsNonAsciiApart)
{
    const std::u16string text = u"plain ascii text of some length, long enough for blocks\u00E9 and a tail";
    const VLInteger accent = static_cast<VLInteger>(text.find(u'\u00E9'));
    // The second position is an exclusive end and not a length: stopping at the accent leaves it
    // out, and one further takes it in. The last check starts just behind it, so a character
    // before the range must not matter.
    EXPECT_TRUE(VLAsciiWordSegmenter::isAscii(text.data(), 0, accent));
    EXPECT_FALSE(VLAsciiWordSegmenter::isAscii(text.data(), 0, accent + 1));
    EXPECT_FALSE(VLAsciiWordSegmenter::isAscii(text.data(), accent, accent + 1));
    EXPECT_TRUE(VLAsciiWordSegmenter::isAscii(text.data(), accent + 1, static_cast<VLInteger>(text.size())));
}

// The word enumeration as it was before ASCII was segmented apart: every
// piece through ICU.
std::vector<Report> enumerateWordsThroughIcu(QStringView string, VLStringEnumerationOptions options)
{
    ReportRecorder recorder;
    VLStringTokenizer tokenizer(string, VLStringTokenizer::Unit::WordBoundary);
    const VLLineBounds lines = VLStringGetLineBounds(string, {0, string.size()});
    // Trimming takes effect only together with the exclusion of the line terminator; on its own
    // the flag changes nothing here.
    const bool exclude = options & VLEnumerationExcludeLineTerminator;
    VLInteger begin = lines.begin;
    VLInteger end = exclude ? lines.contentsEnd : lines.end;
    if (exclude && (options & VLEnumerationTrimWhitespace)) {
        while (begin < end && VLCharacterIsWhitespace(string[begin].unicode()))
            ++begin;
        while (end > begin && VLCharacterIsWhitespace(string[end - 1].unicode()))
            --end;
    }
    // Trimming can use up the whole content, in which case there are no words to report, though
    // the terminator may still follow.
    if (end > begin)
        VLStringTokenizerEnumerateTokensInRange(tokenizer, {begin, end - begin}, 0, recorder.function(), false);
    // The terminator is enumerated after the content as a range of its own, with true as the last
    // argument where the words pass false.
    if (exclude && lines.end > lines.contentsEnd)
        VLStringTokenizerEnumerateTokensInRange(tokenizer, {lines.contentsEnd, lines.end - lines.contentsEnd}, 0,
                                                recorder.function(), true);
    return recorder.reports;
}

// Texts that mix ASCII with what joins to it (accents, a narrow no-break
// space, which extends words), other spaces and line breaks beyond ASCII,
// at the ends that trimming makes too.
TEST(AsciiWordSegmenter, WordEnumerationReportsWhatIcuAloneReports)
{
    static const std::u16string pieces[] = {
        u"a",      u"Zq",     u"7",       u"1.5",          u".",          u":",      u"'",
        u",",      u"_",      u" ",       u"  ",           u"\t",         u"\r\n",   u"\n",
        u"\r",     u"(",      u"e\u0301", u"\u0301",       u"\u202F",     u"\u00A0", u"\u3000",
        u"\u2028", u"\u0085", u"\u00E9",  u"\u65E5\u672C", u"\U0001F600",
    };
    QRandomGenerator random(14);
    const VLStringEnumerationOptions optionSets[]
        = {VLEnumerationWordBoundaries, VLEnumerationWordBoundaries | VLEnumerationExcludeLineTerminator,
           VLEnumerationWordBoundaries | VLEnumerationExcludeLineTerminator | VLEnumerationTrimWhitespace};
    for (int count = 0; count < 3000; ++count) {
        std::u16string text;
        // Between 1 and 11 pieces, since the upper bound is exclusive.
        for (int piece = random.bounded(1, 12); piece > 0; --piece)
            text += pieces[random.bounded(static_cast<int>(std::size(pieces)))];
        const QString string = QString::fromStdU16String(text);
        for (const VLStringEnumerationOptions options : optionSets) {
            SCOPED_TRACE(testing::Message() << "text \"" << string.toStdString() << "\", options " << options);
            // Reports pile up in a recorder, so each option set needs a fresh one.
            ReportRecorder recorder;
            enumerateWordsInRange(string, {0, string.size()}, options, recorder.function());
            ASSERT_EQ(recorder.reports, enumerateWordsThroughIcu(string, options));
        }
    }
}

} // namespace
