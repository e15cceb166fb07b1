#include "TSIgnoredNameRegex.h"

#include <unicode/uregex.h>
#include <unicode/utypes.h>

#include <algorithm>
#include <vector>

// The domain and code of a regular expression that fails to compile or to match.
static const QString kRegexErrorDomain = PLError::CocoaDomain;
static constexpr qint64 kRegexErrorCode = 2048;

static PLError regexError(UErrorCode status)
{
    return PLError(kRegexErrorDomain, kRegexErrorCode,
                   {{PLError::LocalizedDescriptionKey, QString::fromLatin1(u_errorName(status))}});
}

// Whether the pattern is `.*` (greedy, lazy or possessive) followed by an
// expression with no alternatives at its top level. A search for such a
// pattern tries every position of a line only to run to the same ends, in
// time quadratic in the line's length, while a match starting anywhere in a
// line also matches from where that line starts. Anything the scan below does
// not read with certainty (quoting, flags, comments, a set opening with ']',
// \G) answers false and keeps the full search.
static bool isIgnoredNameDotStarOverLines(QStringView pattern)
{
    if (!pattern.startsWith(u".*"))
        return false;
    const auto at = [pattern](qsizetype index) { return index < pattern.size() ? pattern[index] : QChar(); };
    qsizetype index = 2;
    if (at(index) == u'?' || at(index) == u'+')
        ++index;
    if (at(index) == u'{' || at(index) == u'*' || at(index) == u'?' || at(index) == u'+')
        return false;
    int groupDepth = 0;
    int setDepth = 0;
    for (; index < pattern.size(); ++index) {
        const QChar character = pattern[index];
        if (character == u'\\') {
            if (at(index + 1) == u'Q' || at(index + 1) == u'G')
                return false;
            ++index;
        } else if (setDepth > 0) {
            if (character == u'[')
                ++setDepth;
            else if (character == u']')
                --setDepth;
        } else if (character == u'[') {
            const qsizetype first = at(index + 1) == u'^' ? index + 2 : index + 1;
            if (at(first) == u']')
                return false;
            setDepth = 1;
        } else if (character == u'(') {
            if (at(index + 1) == u'?' && !QStringView(u":=!<>").contains(at(index + 2)))
                return false;
            ++groupDepth;
        } else if (character == u')') {
            if (--groupDepth < 0)
                return false;
        } else if (character == u'|' && groupDepth == 0) {
            return false;
        }
    }
    return true;
}

// The characters after which a line starts for ICU's '.', which matches
// none of them without the dot-all flag (a superset of the Unix-lines mode's).
static bool isIgnoredNameLineEnd(char16_t character)
{
    return (character >= 0x0a && character <= 0x0d) || character == 0x85 || character == 0x2028 || character == 0x2029;
}

namespace {

// The matchers one thread has cloned, one for each expression it matched: an
// ICU matcher holds the state of one match, and cloning one for every match
// cost more than most matches. An entry whose expression is gone is closed
// when the thread next clones one.
class TSIgnoredNameThreadMatchers
{
public:
    TSIgnoredNameThreadMatchers() = default;
    TSIgnoredNameThreadMatchers(const TSIgnoredNameThreadMatchers &) = delete;
    TSIgnoredNameThreadMatchers &operator=(const TSIgnoredNameThreadMatchers &) = delete;
    ~TSIgnoredNameThreadMatchers()
    {
        for (const Kept &kept : m_kept)
            uregex_close(kept.matcher);
    }

    // This thread's matcher of the expression, null and the status when a
    // clone cannot be made.
    URegularExpression *matcherFor(const TSIgnoredNameRegex *expression, const URegularExpression *compiled,
                                   UErrorCode *status)
    {
        // A scan matches its expressions in one order, so the search starts
        // after the entry found last.
        for (std::size_t step = 0; step < m_kept.size(); ++step) {
            const std::size_t index = (m_lastFound + 1 + step) % m_kept.size();
            const Kept &kept = m_kept[index];
            // A dead expression's entry may carry a live one's address.
            if (kept.address == expression && !kept.expression.expired()) {
                m_lastFound = index;
                return kept.matcher;
            }
        }
        closeExpired();
        URegularExpression *matcher = uregex_clone(compiled, status);
        uregex_setTimeLimit(matcher, TSIgnoredNameRegex::MatchTimeLimit, status);
        if (U_FAILURE(*status)) {
            uregex_close(matcher);
            return nullptr;
        }
        m_kept.push_back({expression->weak_from_this(), expression, matcher});
        m_lastFound = m_kept.size() - 1;
        return matcher;
    }

private:
    struct Kept
    {
        std::weak_ptr<const TSIgnoredNameRegex> expression;
        const TSIgnoredNameRegex *address;
        URegularExpression *matcher;
    };

    void closeExpired()
    {
        const auto expired = std::remove_if(m_kept.begin(), m_kept.end(), [](const Kept &kept) {
            if (!kept.expression.expired())
                return false;
            uregex_close(kept.matcher);
            return true;
        });
        m_kept.erase(expired, m_kept.end());
    }

    std::vector<Kept> m_kept;
    std::size_t m_lastFound = 0;
};

thread_local TSIgnoredNameThreadMatchers tsIgnoredNameThreadMatchers;

} // namespace

std::shared_ptr<const TSIgnoredNameRegex> TSIgnoredNameRegex::compile(const QString &pattern, PLError *error)
{
    UErrorCode status = U_ZERO_ERROR;
    URegularExpression *compiled = uregex_open(reinterpret_cast<const UChar *>(pattern.utf16()),
                                               int32_t(pattern.size()), UREGEX_CASE_INSENSITIVE, nullptr, &status);
    if (U_FAILURE(status)) {
        uregex_close(compiled);
        if (error)
            *error = regexError(status);
        return nullptr;
    }
    return std::shared_ptr<const TSIgnoredNameRegex>(new TSIgnoredNameRegex(pattern, compiled));
}

TSIgnoredNameRegex::TSIgnoredNameRegex(QString pattern, URegularExpression *compiled)
    : m_pattern(std::move(pattern))
    , m_compiled(compiled)
    , m_matchesFromLineStarts(isIgnoredNameDotStarOverLines(m_pattern))
{
}

TSIgnoredNameRegex::~TSIgnoredNameRegex()
{
    uregex_close(m_compiled);
}

bool TSIgnoredNameRegex::isFoundIn(const QString &text, PLError *error) const
{
    UErrorCode status = U_ZERO_ERROR;
    URegularExpression *matcher = tsIgnoredNameThreadMatchers.matcherFor(this, m_compiled, &status);
    uregex_setText(matcher, reinterpret_cast<const UChar *>(text.utf16()), int32_t(text.size()), &status);
    bool found = false;
    if (m_matchesFromLineStarts) {
        const char16_t *characters = reinterpret_cast<const char16_t *>(text.utf16());
        for (qsizetype start = 0; start <= text.size() && !found && U_SUCCESS(status); ++start) {
            if (start == 0 || isIgnoredNameLineEnd(characters[start - 1]))
                found = uregex_lookingAt(matcher, int32_t(start), &status);
        }
    } else {
        found = uregex_find(matcher, 0, &status);
    }
    if (U_FAILURE(status)) {
        if (error)
            *error = regexError(status);
        return false;
    }
    return found;
}
