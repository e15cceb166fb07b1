#include "TSRegularExpression.h"

#include <unicode/unistr.h>
#include <unicode/uregex.h>
#include <unicode/utext.h>

#include <algorithm>
#include <limits>
#include <memory>

namespace {

const QString kTimeOutMessage = QStringLiteral("The regular expression took too long on this text and was stopped.");
const QString kStackOverflowMessage
    = QStringLiteral("The regular expression needed too much memory on this text and was stopped.");
const QString kMissingGroupMessage
    = QStringLiteral("The replacement template refers to a capture group that the regular expression does not have.");
const QString kTextTooLongMessage = QStringLiteral("The text is too long for the regular expression.");

// ICU counts its match work in steps of 10,000 saved backtracking states
// (about 0.15 ms each on current hardware). Linear patterns hardly save
// states at all: anchored lines, dates or trailing blanks over 1 MB of text
// stay within one step. A fixed base plus one step per 256 units therefore
// leaves honest patterns untouched on any text, while a pattern that
// backtracks exponentially stops after about half a second on a short text
// and a few seconds on a file of several megabytes.
constexpr int32_t kBaseTimeLimitSteps = 4000;
constexpr qsizetype kUnitsPerExtraStep = 256;

// ICU's own default, set explicitly so the bound does not depend on the build
// of the library: a pattern whose backtracking stack outgrows it fails with
// U_REGEX_STACK_OVERFLOW rather than exhausting memory.
constexpr int32_t kStackLimitBytes = 8 * 1024 * 1024;

struct RegexCloser
{
    void operator()(URegularExpression *regex) const { uregex_close(regex); }
};
struct UTextCloser
{
    void operator()(UText *text) const { utext_close(text); }
};
using MatcherPointer = std::unique_ptr<URegularExpression, RegexCloser>;
using UTextPointer = std::unique_ptr<UText, UTextCloser>;

const UChar *icuText(const QString &text)
{
    // utf16() is never null, unlike constData() of a null string, which ICU rejects.
    return reinterpret_cast<const UChar *>(text.utf16());
}

uint32_t icuFlags(TSRegularExpression::Options options)
{
    struct Mapping
    {
        TSRegularExpression::Option option;
        uint32_t flag;
    };
    static constexpr Mapping mappings[] = {
        {TSRegularExpression::CaseInsensitive, UREGEX_CASE_INSENSITIVE},
        {TSRegularExpression::AllowCommentsAndWhitespace, UREGEX_COMMENTS},
        {TSRegularExpression::IgnoreMetacharacters, UREGEX_LITERAL},
        {TSRegularExpression::DotMatchesLineSeparators, UREGEX_DOTALL},
        {TSRegularExpression::AnchorsMatchLines, UREGEX_MULTILINE},
        {TSRegularExpression::UseUnixLineSeparators, UREGEX_UNIX_LINES},
        {TSRegularExpression::UseUnicodeWordBoundaries, UREGEX_UWORD},
    };
    uint32_t flags = 0;
    for (const Mapping &mapping : mappings) {
        if (options.testFlag(mapping.option))
            flags |= mapping.flag;
    }
    return flags;
}

int32_t timeLimitForLength(qsizetype length)
{
    const qsizetype steps = kBaseTimeLimitSteps + length / kUnitsPerExtraStep;
    return int32_t(std::min<qsizetype>(steps, std::numeric_limits<int32_t>::max()));
}

QString messageForMatchStatus(UErrorCode status)
{
    switch (status) {
    case U_REGEX_TIME_OUT:
        return kTimeOutMessage;
    case U_REGEX_STACK_OVERFLOW:
        return kStackOverflowMessage;
    case U_INDEX_OUTOFBOUNDS_ERROR:
    case U_REGEX_INVALID_CAPTURE_GROUP_NAME:
        return kMissingGroupMessage;
    case U_INPUT_TOO_LONG_ERROR:
        return kTextTooLongMessage;
    default:
        return QString::fromLatin1(u_errorName(status));
    }
}

void setRegexError(PLError *error, UErrorCode status, const QString &message)
{
    if (error)
        *error = PLError(TSUnicodeErrorDomain, status, {{PLError::LocalizedDescriptionKey, message}});
}

bool fitsICULength(qsizetype length)
{
    return length <= std::numeric_limits<int32_t>::max();
}

// A clone per call: a matcher holds its text and position, the compiled
// pattern is shared. Bounded in time by the text's length and in stack.
MatcherPointer boundedMatcherForText(URegularExpression *compiled, const QString &text, UErrorCode &status)
{
    MatcherPointer matcher(uregex_clone(compiled, &status));
    uregex_setText(matcher.get(), icuText(text), int32_t(text.size()), &status);
    uregex_setTimeLimit(matcher.get(), timeLimitForLength(text.size()), &status);
    uregex_setStackLimit(matcher.get(), kStackLimitBytes, &status);
    return matcher;
}

} // namespace

TSRegularExpression::TSRegularExpression(std::shared_ptr<URegularExpression> compiled, QString pattern, Options options)
    : m_compiled(std::move(compiled))
    , m_pattern(std::move(pattern))
    , m_options(options)
{
}

std::optional<TSRegularExpression> TSRegularExpression::make(const QString &pattern, Options options, PLError *error)
{
    if (!fitsICULength(pattern.size())) {
        setRegexError(error, U_INPUT_TOO_LONG_ERROR, kTextTooLongMessage);
        return std::nullopt;
    }
    UParseError parseError{};
    UErrorCode status = U_ZERO_ERROR;
    URegularExpression *compiled
        = uregex_open(icuText(pattern), int32_t(pattern.size()), icuFlags(options), &parseError, &status);
    if (U_FAILURE(status)) {
        if (compiled)
            uregex_close(compiled);
        setRegexError(error, status, QString::fromLatin1(u_errorName(status)));
        return std::nullopt;
    }
    return TSRegularExpression(std::shared_ptr<URegularExpression>(compiled, RegexCloser()), pattern, options);
}

std::optional<QString>
TSRegularExpression::stringByReplacingMatches(const QString &text, const QString &replaceTemplate, PLError *error) const
{
    if (!fitsICULength(text.size()) || !fitsICULength(replaceTemplate.size())) {
        setRegexError(error, U_INPUT_TOO_LONG_ERROR, kTextTooLongMessage);
        return std::nullopt;
    }
    UErrorCode status = U_ZERO_ERROR;
    const MatcherPointer matcher = boundedMatcherForText(m_compiled.get(), text, status);
    UTextPointer replacement(utext_openUChars(nullptr, icuText(replaceTemplate), replaceTemplate.size(), &status));
    icu::UnicodeString replaced;
    UTextPointer destination(utext_openUnicodeString(nullptr, &replaced, &status));
    // Not uregex_replaceAll: its search loop takes a time-out for the end of
    // the matches and hands back a half-replaced text as a success.
    while (uregex_findNext(matcher.get(), &status)) {
        uregex_appendReplacementUText(matcher.get(), replacement.get(), destination.get(), &status);
        if (U_FAILURE(status))
            break;
    }
    uregex_appendTailUText(matcher.get(), destination.get(), &status);
    if (U_FAILURE(status)) {
        setRegexError(error, status, messageForMatchStatus(status));
        return std::nullopt;
    }
    return QString(reinterpret_cast<const QChar *>(replaced.getBuffer()), replaced.length());
}

std::optional<TSRegularExpression::NamedGroupsMatch>
TSRegularExpression::firstMatch(const QString &text, const QStringList &groupNames, PLError *error) const
{
    if (!fitsICULength(text.size())) {
        setRegexError(error, U_INPUT_TOO_LONG_ERROR, kTextTooLongMessage);
        return std::nullopt;
    }
    UErrorCode status = U_ZERO_ERROR;
    const MatcherPointer matcher = boundedMatcherForText(m_compiled.get(), text, status);
    NamedGroupsMatch match;
    match.matched = uregex_findNext(matcher.get(), &status);
    if (U_FAILURE(status)) {
        setRegexError(error, status, messageForMatchStatus(status));
        return std::nullopt;
    }
    if (!match.matched)
        return match;
    for (const QString &name : groupNames) {
        UErrorCode groupStatus = U_ZERO_ERROR;
        const int32_t group
            = uregex_groupNumberFromName(matcher.get(), icuText(name), int32_t(name.size()), &groupStatus);
        const int32_t start = U_SUCCESS(groupStatus) ? uregex_start(matcher.get(), group, &groupStatus) : -1;
        const int32_t end = U_SUCCESS(groupStatus) ? uregex_end(matcher.get(), group, &groupStatus) : -1;
        // -1 marks a group that took no part; a name the pattern lacks fails the lookup.
        match.groups.insert(name, U_SUCCESS(groupStatus) && start >= 0 ? text.mid(start, end - start) : QString());
    }
    return match;
}

std::optional<QStringList> TSRegularExpression::firstMatchWithGroups(const QString &text, PLError *error) const
{
    if (!fitsICULength(text.size())) {
        setRegexError(error, U_INPUT_TOO_LONG_ERROR, kTextTooLongMessage);
        return std::nullopt;
    }
    UErrorCode status = U_ZERO_ERROR;
    const MatcherPointer matcher = boundedMatcherForText(m_compiled.get(), text, status);
    const bool matched = uregex_findNext(matcher.get(), &status);
    if (U_FAILURE(status)) {
        setRegexError(error, status, messageForMatchStatus(status));
        return std::nullopt;
    }
    QStringList groups;
    if (!matched)
        return groups;
    const int32_t groupCount = uregex_groupCount(matcher.get(), &status);
    for (int32_t group = 0; group <= groupCount && U_SUCCESS(status); ++group) {
        const int32_t start = uregex_start(matcher.get(), group, &status);
        const int32_t end = uregex_end(matcher.get(), group, &status);
        groups.append(U_SUCCESS(status) && start >= 0 ? text.mid(start, end - start) : QString());
    }
    return groups;
}

std::optional<QList<TSRegularExpression::MatchReplacement>>
TSRegularExpression::matchesWithReplacements(const QString &text, const QString &replaceTemplate, PLError *error) const
{
    if (!fitsICULength(text.size()) || !fitsICULength(replaceTemplate.size())) {
        setRegexError(error, U_INPUT_TOO_LONG_ERROR, kTextTooLongMessage);
        return std::nullopt;
    }
    UErrorCode status = U_ZERO_ERROR;
    const MatcherPointer matcher = boundedMatcherForText(m_compiled.get(), text, status);
    UTextPointer replacement(utext_openUChars(nullptr, icuText(replaceTemplate), replaceTemplate.size(), &status));
    QList<MatchReplacement> matches;
    qsizetype appendedUpTo = 0;
    while (U_SUCCESS(status) && uregex_findNext(matcher.get(), &status)) {
        const int32_t start = uregex_start(matcher.get(), 0, &status);
        const int32_t end = uregex_end(matcher.get(), 0, &status);
        // ICU appends the text since the previous match before the expansion; only the expansion is kept.
        icu::UnicodeString appended;
        UTextPointer destination(utext_openUnicodeString(nullptr, &appended, &status));
        uregex_appendReplacementUText(matcher.get(), replacement.get(), destination.get(), &status);
        if (U_FAILURE(status))
            break;
        const QString expansion(reinterpret_cast<const QChar *>(appended.getBuffer()), appended.length());
        matches.append({start, end - start, expansion.mid(start - appendedUpTo)});
        appendedUpTo = end;
    }
    if (U_FAILURE(status)) {
        setRegexError(error, status, messageForMatchStatus(status));
        return std::nullopt;
    }
    return matches;
}

int TSRegularExpression::captureGroupCount() const
{
    UErrorCode status = U_ZERO_ERROR;
    const int32_t count = uregex_groupCount(m_compiled.get(), &status);
    return U_SUCCESS(status) ? int(count) : 0;
}

bool TSRegularExpression::operator==(const TSRegularExpression &other) const
{
    return m_pattern == other.m_pattern && m_options == other.m_options;
}
