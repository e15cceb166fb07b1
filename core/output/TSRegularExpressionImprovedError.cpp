/*
 * Turns a refused pattern into an error that a user can act on. Both overloads of
 * regularExpressionWithPatternString compile through TSRegularExpression::make, and only a refusal
 * whose error the caller wants goes on to improvedCompileError. That compiles the pattern a second
 * time to learn where parsing failed, takes the wording from messageForCompileStatus and the place
 * from errorRange, and wraps the plain error as the underlying one.
 */
#include "TSRegularExpressionImprovedError.h"

#include "VLRange.h"

#include <unicode/uregex.h>

#include <algorithm>
#include <iterator>

namespace {

const QString kNearMessage = QStringLiteral("%1 near '%2\u26A0\uFE0F%3'");

struct StatusMessage
{
    UErrorCode status;
    const char *message;
};

const StatusMessage kStatusMessages[] = {
    {U_REGEX_RULE_SYNTAX, "Invalid Syntax"},
    {U_REGEX_BAD_ESCAPE_SEQUENCE, "Unrecognized backslash escape sequence"},
    {U_REGEX_PROPERTY_SYNTAX, "Incorrect Unicode property"},
    {U_REGEX_MISMATCHED_PAREN, "Mismatched Bracket"},
    {U_REGEX_BAD_INTERVAL, "Error in {min,max} interval"},
    {U_REGEX_MAX_LT_MIN, "In {min,max}, max is less than min."},
    {U_REGEX_MISSING_CLOSE_BRACKET, "Missing Close Bracket"},
    {U_REGEX_INVALID_CAPTURE_GROUP_NAME, "Invalid Capture Group Name"},
};

// ICU's context buffers end at their first zero unit, or after all of them.
QString parseContext(const UChar (&context)[U_PARSE_CONTEXT_LEN])
{
    const UChar *end = std::find(std::begin(context), std::end(context), UChar(0));
    return QString(reinterpret_cast<const QChar *>(context), end - std::begin(context));
}

// The marked unit is the one before ICU's offset: offset 5 in a pattern of 6 units gives position
// 4, and offset 0 is held at 0. Offset 6 lies outside that pattern, so the first occurrence of the
// text after the fault is marked instead.
VLRange errorRange(const QString &pattern, int32_t offset, const QString &textAfter)
{
    // A negative offset, taken as unsigned, lies outside every pattern.
    if (uint32_t(offset) < uint64_t(pattern.size()))
        return VLMakeRange(std::max(offset - 1, 0), 1);
    // indexOf finds an empty string at 0, which would mark the first unit without cause, so an
    // empty context counts as not found.
    const qsizetype found = textAfter.isEmpty() ? -1 : pattern.indexOf(textAfter);
    if (found >= 0)
        return VLMakeRange(found, 1);
    return VLZeroRange;
}

QString messageForCompileStatus(UErrorCode status, const QString &textBefore, const QString &textAfter)
{
    for (const StatusMessage &entry : kStatusMessages) {
        if (entry.status == status)
            return QString::fromUtf8(entry.message);
    }
    // The three-argument arg fills its places in one pass, so a "%1" in the pattern's own text
    // stays as it is.
    return kNearMessage.arg(QString::fromLatin1(u_errorName(status)), textBefore, textAfter);
}

// The plain error tells only ICU's status name; compiling once more without
// flags yields the parse position and its surroundings for the user.
PLError improvedCompileError(const QString &pattern, const PLError &plainError)
{
    // make refuses such a pattern by its length alone, and the cast to 32 bits below needs a
    // length that fits.
    if (plainError.code() == U_INPUT_TOO_LONG_ERROR)
        return plainError;
    UParseError parseError{};
    UErrorCode status = U_ZERO_ERROR;
    URegularExpression *compiled = uregex_open(reinterpret_cast<const UChar *>(pattern.utf16()),
                                               int32_t(pattern.size()), 0, &parseError, &status);
    if (compiled)
        uregex_close(compiled);
    // A pattern that compiles without flags failed only under the caller's options, so there is no
    // parse position to report.
    if (!U_FAILURE(status))
        return plainError;

    const QString textBefore = parseContext(parseError.preContext);
    const QString textAfter = parseContext(parseError.postContext);
    return PLError(
        TSUnicodeErrorDomain, status,
        {
            {PLError::UnderlyingErrorKey, QVariant::fromValue(plainError)},
            {PLError::LocalizedDescriptionKey, messageForCompileStatus(status, textBefore, textAfter)},
            {TSRegularExpressionErrorRangeKey, QVariant::fromValue(errorRange(pattern, parseError.offset, textAfter))},
        });
}

} // namespace

std::optional<TSRegularExpression> regularExpressionWithPatternString(const QString &pattern, PLError *improvedError)
{
    return regularExpressionWithPatternString(pattern, TSRegularExpression::AnchorsMatchLines, improvedError);
}

std::optional<TSRegularExpression>
regularExpressionWithPatternString(const QString &pattern, TSRegularExpression::Options options, PLError *improvedError)
{
    PLError plainError;
    std::optional<TSRegularExpression> regex = TSRegularExpression::make(pattern, options, &plainError);
    if (!regex && improvedError)
        *improvedError = improvedCompileError(pattern, plainError);
    return regex;
}
