#include "TSStringEncoding.h"

#include <unicode/ucnv.h>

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
