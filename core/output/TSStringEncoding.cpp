/*
 * Names, detects and applies text encodings through ICU. fromIANACharSetName reduces the aliases
 * of an encoding to one standard name, and detection and the locale lists build their encodings
 * through it, so that they can be compared. detectedEncodingOfBytes lets ICU rate the bytes, then
 * settles ties by rank: the caller's preferred encodings first, then a fixed list. A
 * default-constructed encoding stands for "none found", and decodedString refuses it.
 */
#include "TSStringEncoding.h"

#include <unicode/ucnv.h>
#include <unicode/ucsdet.h>
#include <unicode/uloc.h>

#include <QLocale>

#include <array>

#include <algorithm>
#include <limits>
#include <memory>

TSStringEncoding::TSStringEncoding(QByteArray name)
    : m_name(std::move(name))
{
}

TSStringEncoding TSStringEncoding::fromIANACharSetName(QByteArrayView name)
{
    // ICU wants a zero-terminated name, which a view does not promise, hence the copy.
    const QByteArray terminated = name.toByteArray();
    UErrorCode status = U_ZERO_ERROR;
    const char *converterName = ucnv_getCanonicalName(terminated.constData(), "IANA", &status);
    if (U_FAILURE(status) || !converterName)
        return {};
    // ICU's own converter names ("ibm-5348_P100-1997") mean nothing to other
    // decoders; the MIME name is the one mail and the web use, else IANA's.
    for (const char *standard : {"MIME", "IANA"}) {
        // ICU functions return at once when the status passed in already holds a failure, so a
        // failed MIME lookup would also spoil the IANA one without this reset.
        status = U_ZERO_ERROR;
        const char *standardName = ucnv_getStandardName(converterName, standard, &status);
        if (U_SUCCESS(status) && standardName)
            return TSStringEncoding(QByteArray(standardName));
    }
    return {};
}

namespace {

struct DetectorCloser
{
    void operator()(UCharsetDetector *detector) const { ucsdet_close(detector); }
};

struct EncodingConverterCloser
{
    void operator()(UConverter *converter) const { ucnv_close(converter); }
};

// Legacy encodings in the order of how much text is written in them; of
// encodings the detector rates alike, a short text takes the earliest.
constexpr const char *kCommonLegacyEncodings[] = {
    "windows-1252", "ISO-8859-1", "windows-1251", "windows-1250", "ISO-8859-2",   "Shift_JIS",  "GB18030",
    "EUC-KR",       "Big5",       "EUC-JP",       "windows-1256", "windows-1254", "ISO-8859-9", "KOI8-R",
    "windows-1253", "ISO-8859-7", "windows-1255", "ISO-8859-8",   "ISO-8859-5",   "ISO-8859-6",
};

// An ISO encoding and its Windows superset, which differ only in the bytes 0x80 to 0x9F.
struct WindowsSuperset
{
    const char *iso;
    const char *windows;
};

constexpr WindowsSuperset kWindowsSupersets[] = {{"ISO-8859-1", "windows-1252"}, {"ISO-8859-9", "windows-1254"}};

bool holdsC1Bytes(QByteArrayView bytes)
{
    return std::any_of(bytes.begin(), bytes.end(), [](char byte) {
        // char may be signed, in which case 0x80 reads as -128 and would fail the range test.
        const auto value = static_cast<unsigned char>(byte);
        return value >= 0x80 && value <= 0x9F;
    });
}

// Where the encoding stands in the order of choice: the preferred ones first, then the common ones, then the rest.
qsizetype rankOfEncoding(const TSStringEncoding &encoding, const QList<TSStringEncoding> &preferred)
{
    const qsizetype preferredIndex = preferred.indexOf(encoding);
    if (preferredIndex >= 0)
        return preferredIndex;
    // Ranks go on after the preferred ones: with two preferred encodings, KOI8-R at index 13 gets
    // rank 15. An encoding in neither list gets 22, since find_if then returns the end of the 20
    // entries.
    const auto common
        = std::find_if(std::begin(kCommonLegacyEncodings), std::end(kCommonLegacyEncodings),
                       [&](const char *name) { return TSStringEncoding::fromIANACharSetName(name) == encoding; });
    return preferred.size() + (common - std::begin(kCommonLegacyEncodings));
}

} // namespace

TSStringEncoding TSStringEncoding::detectedEncodingOfBytes(QByteArrayView bytes, int minimumConfidence,
                                                           const QList<TSStringEncoding> &preferred)
{
    // The detector takes 32-bit lengths; its verdict comes from the opening bytes anyway.
    const auto length = static_cast<int32_t>(std::min<qsizetype>(bytes.size(), std::numeric_limits<int32_t>::max()));
    UErrorCode status = U_ZERO_ERROR;
    // The detector reads the bytes in place and owns the matches and their names, so it has to
    // live until the last match has been read.
    std::unique_ptr<UCharsetDetector, DetectorCloser> detector(ucsdet_open(&status));
    ucsdet_setText(detector.get(), bytes.data(), length, &status);
    int32_t matchCount = 0;
    const UCharsetMatch **matches = ucsdet_detectAll(detector.get(), &matchCount, &status);
    if (U_FAILURE(status) || matchCount == 0)
        return {};
    // The matches come best first; a short text often has several rated alike.
    const int32_t bestConfidence = ucsdet_getConfidence(matches[0], &status);
    // This picks between two modes. With a minimum of 50, ratings of 60, 60 and 40 are confident,
    // and just the two at 60 compete. Ratings of 30 and 20 are not, so the loop goes through both
    // but accepts only preferred encodings, and the better preferred rank wins even at the lower
    // rating.
    const bool confident = U_SUCCESS(status) && bestConfidence >= minimumConfidence;
    TSStringEncoding chosen;
    qsizetype chosenRank = std::numeric_limits<qsizetype>::max();
    for (int32_t index = 0; index < matchCount; ++index) {
        const int32_t confidence = ucsdet_getConfidence(matches[index], &status);
        // Since the ratings descend, the first one below the best ends the group of ties.
        if (U_FAILURE(status) || (confident && confidence != bestConfidence))
            break;
        const char *name = ucsdet_getName(matches[index], &status);
        const TSStringEncoding encoding = U_SUCCESS(status) && name ? fromIANACharSetName(name) : TSStringEncoding();
        const qsizetype rank = rankOfEncoding(encoding, preferred);
        // Below the confidence asked for, only a preferred encoding that the detector names at all will do.
        if (!encoding.isValid() || (!confident && rank >= preferred.size()))
            continue;
        // The strict comparison keeps the earlier match when ranks are equal, as they are for
        // encodings in neither list.
        if (rank < chosenRank) {
            chosen = encoding;
            chosenRank = rank;
        }
    }
    // Without bytes from 0x80 to 0x9F both encodings of a pair decode the text alike, so the
    // Windows name can be given with no change to the result. When such bytes occur the two would
    // differ, and the detector's choice stands.
    for (const WindowsSuperset &superset : kWindowsSupersets) {
        if (chosen == fromIANACharSetName(superset.iso) && !holdsC1Bytes(bytes))
            return fromIANACharSetName(superset.windows);
    }
    return chosen;
}

// The order within a list matters when it is passed as the preferred encodings of
// detectedEncodingOfBytes, where the index is the rank: for Traditional Chinese a tie goes to
// Big5, for other Chinese locales to GB18030. Languages without a case of their own get the
// Western European pair.
QList<TSStringEncoding> TSStringEncoding::legacyEncodingsOfLocale(const QLocale &locale)
{
    QList<const char *> names;
    switch (locale.language()) {
    case QLocale::Polish:
    case QLocale::Czech:
    case QLocale::Slovak:
    case QLocale::Hungarian:
    case QLocale::Slovenian:
    case QLocale::Croatian:
    case QLocale::Bosnian:
    case QLocale::Romanian:
        names = {"windows-1250", "ISO-8859-2"};
        break;
    case QLocale::Russian:
    case QLocale::Ukrainian:
    case QLocale::Belarusian:
    case QLocale::Bulgarian:
    case QLocale::Serbian:
    case QLocale::Macedonian:
        names = {"windows-1251", "KOI8-R", "ISO-8859-5"};
        break;
    case QLocale::Greek:
        names = {"windows-1253", "ISO-8859-7"};
        break;
    case QLocale::Turkish:
        names = {"windows-1254", "ISO-8859-9"};
        break;
    case QLocale::Hebrew:
        names = {"windows-1255", "ISO-8859-8"};
        break;
    case QLocale::Arabic:
    case QLocale::Persian:
        names = {"windows-1256", "ISO-8859-6"};
        break;
    case QLocale::Japanese:
        names = {"Shift_JIS", "EUC-JP"};
        break;
    case QLocale::Chinese:
        names = locale.script() == QLocale::TraditionalHanScript ? QList<const char *>{"Big5", "GB18030"}
                                                                 : QList<const char *>{"GB18030", "Big5"};
        break;
    case QLocale::Korean:
        names = {"EUC-KR"};
        break;
    default:
        names = {"windows-1252", "ISO-8859-1"};
        break;
    }
    QList<TSStringEncoding> encodings;
    for (const char *name : names)
        encodings.append(fromIANACharSetName(name));
    return encodings;
}

// Decodes all the bytes or nothing: an invalid encoding, a converter that does not open, input
// beyond ICU's 32-bit lengths or a malformed sequence gives nullopt. Empty input gives an empty
// string.
std::optional<QString> TSStringEncoding::decodedString(QByteArrayView bytes) const
{
    if (!isValid() || bytes.size() > std::numeric_limits<int32_t>::max())
        return std::nullopt;
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<UConverter, EncodingConverterCloser> converter(ucnv_open(m_name.constData(), &status));
    if (U_FAILURE(status))
        return std::nullopt;
    // By default ICU puts a substitution character in place of malformed bytes and reports
    // success. The stop callback turns them into a failure, which tells the caller that the
    // encoding does not fit.
    ucnv_setToUCallBack(converter.get(), UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
    if (U_FAILURE(status))
        return std::nullopt;
    // No encoding makes more than two UTF-16 units of one byte.
    QString string(std::max<qsizetype>(2 * bytes.size(), 1), Qt::Uninitialized);
    const auto sourceLength = static_cast<int32_t>(bytes.size());
    // Twice the byte count can pass the 32-bit limit even when the byte count does not, so the
    // capacity is capped. Text that needs more units than that ends in ICU's overflow error and so
    // in nullopt.
    const auto capacity = static_cast<int32_t>(std::min<qsizetype>(string.size(), std::numeric_limits<int32_t>::max()));
    const int32_t length = ucnv_toUChars(converter.get(), reinterpret_cast<UChar *>(string.data()), capacity,
                                         bytes.data(), sourceLength, &status);
    if (U_FAILURE(status))
        return std::nullopt;
    // The buffer was sized for the worst case: the three UTF-8 bytes of a euro sign reserve six
    // units and fill one.
    string.truncate(length);
    return string;
}

// The name comes in the language of ICU's default locale. When the converter does not open, or the
// display name outgrows the 128 units, the standard name is returned instead.
QString TSStringEncoding::localizedName() const
{
    UErrorCode status = U_ZERO_ERROR;
    UConverter *converter = ucnv_open(m_name.constData(), &status);
    if (U_FAILURE(status))
        return QString::fromLatin1(m_name);
    std::array<UChar, 128> name{};
    const int32_t length
        = ucnv_getDisplayName(converter, uloc_getDefault(), name.data(), int32_t(name.size()), &status);
    // Closing before the status is checked releases the converter on both paths.
    ucnv_close(converter);
    if (U_FAILURE(status))
        return QString::fromLatin1(m_name);
    return QString::fromUtf16(name.data(), length);
}
