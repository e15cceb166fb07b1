/*
 * Applies a regular expression replacement as a text filter. The expression and the template are
 * guarded by one mutex, which the getters and setters hold just long enough to copy a value in or
 * out. The other methods go through the getters and work on the copies, so a long match does not
 * block a thread that changes the filter.
 */
#include "TSRegularExpressionTextFilter.h"

namespace {

const QString kFilterFailedMessage = QStringLiteral("The filter '%1' could not be applied: %2");

} // namespace

TSRegularExpressionTextFilter::TSRegularExpressionTextFilter(TSRegularExpression regex, QString replaceTemplate,
                                                             const QString &name)
    : TSTextFilter(name)
    , m_regex(std::move(regex))
    , m_replaceTemplate(std::move(replaceTemplate))
{
}

TSRegularExpression TSRegularExpressionTextFilter::regex() const
{
    std::lock_guard lock(m_mutex);
    return m_regex;
}

void TSRegularExpressionTextFilter::setRegex(const TSRegularExpression &regex)
{
    std::lock_guard lock(m_mutex);
    m_regex = regex;
}

QString TSRegularExpressionTextFilter::replaceTemplate() const
{
    std::lock_guard lock(m_mutex);
    return m_replaceTemplate;
}

void TSRegularExpressionTextFilter::setReplaceTemplate(const QString &replaceTemplate)
{
    std::lock_guard lock(m_mutex);
    m_replaceTemplate = replaceTemplate;
}

// The getters lock for themselves and std::mutex is not recursive, so taking m_mutex here as well
// would deadlock.
TSTextFilterPtr TSRegularExpressionTextFilter::copy() const
{
    auto filter = std::make_shared<TSRegularExpressionTextFilter>(regex(), replaceTemplate(), name());
    copyIdentityTo(*filter);
    return filter;
}

std::optional<QString> TSRegularExpressionTextFilter::filter(const QString &text, PLError *error) const
{
    PLError matchError;
    std::optional<QString> filtered = regex().stringByReplacingMatches(text, replaceTemplate(), &matchError);
    // The match error is collected locally because it is wrapped: domain and code pass through,
    // the description gains the filter's name. A null error is allowed, and on success the
    // caller's error stays untouched.
    if (!filtered && error) {
        *error = PLError(
            matchError.domain(), matchError.code(),
            {{PLError::LocalizedDescriptionKey, kFilterFailedMessage.arg(name(), matchError.localizedDescription())},
             {PLError::UnderlyingErrorKey, QVariant::fromValue(matchError)}});
    }
    return filtered;
}

bool TSRegularExpressionTextFilter::hasSignificantChangesComparedTo(const TSTextFilter &other) const
{
    if (TSTextFilter::hasSignificantChangesComparedTo(other))
        return true;
    // The cast is unchecked and needs other to be a filter of this class, so it has to stay behind
    // the base comparison.
    const auto &otherFilter = static_cast<const TSRegularExpressionTextFilter &>(other);
    return !(regex() == otherFilter.regex()) || replaceTemplate() != otherFilter.replaceTemplate();
}

QVariantMap TSRegularExpressionTextFilter::plistRepresentation() const
{
    QVariantMap dictionary = TSTextFilter::plistRepresentation();
    // Only the pattern's text is added here, not its options.
    dictionary.insert(TSTextFilterPlistRegexKey, regex().pattern());
    dictionary.insert(TSTextFilterPlistReplaceKey, replaceTemplate());
    return dictionary;
}

QString TSRegularExpressionTextFilter::className() const
{
    return QStringLiteral("TSRegularExpressionTextFilter");
}
