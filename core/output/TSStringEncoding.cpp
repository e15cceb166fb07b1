#include "TSStringEncoding.h"

#include <unicode/ucnv.h>
#include <unicode/ucsdet.h>
#include <unicode/uloc.h>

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
    const QByteArray terminated = name.toByteArray();
    UErrorCode status = U_ZERO_ERROR;
    const char *converterName = ucnv_getCanonicalName(terminated.constData(), "IANA", &status);
    if (U_FAILURE(status) || !converterName)
        return {};
    // ICU's own converter names ("ibm-5348_P100-1997") mean nothing to other
    // decoders; the MIME name is the one mail and the web use, else IANA's.
    for (const char *standard : {"MIME", "IANA"}) {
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

} // namespace

TSStringEncoding TSStringEncoding::detectedEncodingOfBytes(QByteArrayView bytes, int minimumConfidence)
{
    // The detector takes 32-bit lengths; its verdict comes from the opening bytes anyway.
    const auto length = static_cast<int32_t>(std::min<qsizetype>(bytes.size(), std::numeric_limits<int32_t>::max()));
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<UCharsetDetector, DetectorCloser> detector(ucsdet_open(&status));
    ucsdet_setText(detector.get(), bytes.data(), length, &status);
    const UCharsetMatch *match = ucsdet_detect(detector.get(), &status);
    if (U_FAILURE(status) || !match || ucsdet_getConfidence(match, &status) < minimumConfidence)
        return {};
    const char *name = ucsdet_getName(match, &status);
    if (U_FAILURE(status) || !name)
        return {};
    return fromIANACharSetName(name);
}

std::optional<QString> TSStringEncoding::decodedString(QByteArrayView bytes) const
{
    if (!isValid() || bytes.size() > std::numeric_limits<int32_t>::max())
        return std::nullopt;
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<UConverter, EncodingConverterCloser> converter(ucnv_open(m_name.constData(), &status));
    if (U_FAILURE(status))
        return std::nullopt;
    ucnv_setToUCallBack(converter.get(), UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
    if (U_FAILURE(status))
        return std::nullopt;
    // No encoding makes more than two UTF-16 units of one byte.
    QString string(std::max<qsizetype>(2 * bytes.size(), 1), Qt::Uninitialized);
    const auto sourceLength = static_cast<int32_t>(bytes.size());
    const auto capacity = static_cast<int32_t>(std::min<qsizetype>(string.size(), std::numeric_limits<int32_t>::max()));
    const int32_t length = ucnv_toUChars(converter.get(), reinterpret_cast<UChar *>(string.data()), capacity,
                                         bytes.data(), sourceLength, &status);
    if (U_FAILURE(status))
        return std::nullopt;
    string.truncate(length);
    return string;
}

QString TSStringEncoding::localizedName() const
{
    UErrorCode status = U_ZERO_ERROR;
    UConverter *converter = ucnv_open(m_name.constData(), &status);
    if (U_FAILURE(status))
        return QString::fromLatin1(m_name);
    std::array<UChar, 128> name {};
    const int32_t length = ucnv_getDisplayName(converter, uloc_getDefault(), name.data(), int32_t(name.size()), &status);
    ucnv_close(converter);
    if (U_FAILURE(status))
        return QString::fromLatin1(m_name);
    return QString::fromUtf16(name.data(), length);
}
