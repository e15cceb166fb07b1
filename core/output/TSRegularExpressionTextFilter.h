#pragma once

#include "TSRegularExpression.h"
#include "TSTextFilter.h"

#include <mutex>

// A filter that replaces every match of a regular expression by the
// expansion of a template ("$1" for a capture group, "$0" for the whole
// match, a backslash escapes the next character). The expression and the
// template may be read and replaced from any thread; filter() works on the
// pair that was current when it started.
class TSRegularExpressionTextFilter : public TSTextFilter
{
public:
    TSRegularExpressionTextFilter(TSRegularExpression regex, QString replaceTemplate, const QString &name = QString());

    TSRegularExpression regex() const;
    void setRegex(const TSRegularExpression &regex);
    QString replaceTemplate() const;
    void setReplaceTemplate(const QString &replaceTemplate);

    TSTextFilterPtr copy() const override;
    // Nothing when the expression runs away on this text (see
    // TSRegularExpression) or the template names a missing group; the
    // error, of TSUnicodeErrorDomain, names the filter and the cause.
    std::optional<QString> filter(const QString &text, PLError *error) const override;
    // A change of name or notes alone is not significant.
    bool hasSignificantChangesComparedTo(const TSTextFilter &other) const override;
    // The base entries plus the pattern and the template.
    QVariantMap plistRepresentation() const override;

protected:
    QString className() const override;

private:
    mutable std::mutex m_mutex;
    TSRegularExpression m_regex;
    QString m_replaceTemplate;
};
