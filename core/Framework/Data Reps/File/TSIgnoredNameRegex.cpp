#include "TSIgnoredNameRegex.h"

#include <unicode/uregex.h>
#include <unicode/utypes.h>

// The domain and code of a regular expression that fails to compile or to match.
static const QString kRegexErrorDomain = PLError::CocoaDomain;
static constexpr qint64 kRegexErrorCode = 2048;

static PLError regexError(UErrorCode status)
{
    return PLError(kRegexErrorDomain, kRegexErrorCode,
                   {{PLError::LocalizedDescriptionKey, QString::fromLatin1(u_errorName(status))}});
}

std::shared_ptr<const TSIgnoredNameRegex> TSIgnoredNameRegex::compile(const QString &pattern, PLError *error)
{
    UErrorCode status = U_ZERO_ERROR;
    URegularExpression *compiled = uregex_open(reinterpret_cast<const UChar *>(pattern.utf16()), int32_t(pattern.size()),
                                               UREGEX_CASE_INSENSITIVE, nullptr, &status);
    if (U_FAILURE(status)) {
        uregex_close(compiled);
        if (error)
            *error = regexError(status);
        return nullptr;
    }
    return std::shared_ptr<const TSIgnoredNameRegex>(new TSIgnoredNameRegex(pattern, compiled));
}

TSIgnoredNameRegex::TSIgnoredNameRegex(QString pattern, URegularExpression *compiled)
    : m_pattern(std::move(pattern)), m_compiled(compiled)
{
}

TSIgnoredNameRegex::~TSIgnoredNameRegex()
{
    uregex_close(m_compiled);
}

bool TSIgnoredNameRegex::isFoundIn(const QString &text, PLError *error) const
{
    UErrorCode status = U_ZERO_ERROR;
    const std::unique_ptr<URegularExpression, decltype(&uregex_close)> matcher(uregex_clone(m_compiled, &status),
                                                                             &uregex_close);
    uregex_setTimeLimit(matcher.get(), MatchTimeLimit, &status);
    uregex_setText(matcher.get(), reinterpret_cast<const UChar *>(text.utf16()), int32_t(text.size()), &status);
    const bool found = uregex_find(matcher.get(), 0, &status);
    if (U_FAILURE(status)) {
        if (error)
            *error = regexError(status);
        return false;
    }
    return found;
}
