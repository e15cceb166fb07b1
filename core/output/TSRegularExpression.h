#pragma once

#include "PLError.h"

#include <QFlags>
#include <QHash>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

struct URegularExpression;

// The error domain of ICU: codes are ICU status values (UErrorCode).
inline const QString TSUnicodeErrorDomain = QStringLiteral("UnicodeErrorDomain");

// A compiled regular expression in ICU syntax, with ICU replacement templates
// ("$1", "${name}", a backslash escapes the next character). A cheap value:
// copies share the compiled pattern, and every match operation runs on its
// own clone of it, so one expression may be used from any number of threads.
//
// Every match operation is bounded by a step budget that grows with the
// length of the text, so a pattern that backtracks without end on some text
// (such as "(a+)+$" on a long run of "a" ending in "b") stops with
// U_REGEX_TIME_OUT instead of hanging the caller.
class TSRegularExpression
{
public:
    // The option values are those that stored filters and callers use;
    // they are mapped to ICU's flags when the pattern is compiled.
    enum Option : unsigned {
        CaseInsensitive = 1,
        AllowCommentsAndWhitespace = 2,
        IgnoreMetacharacters = 4,
        DotMatchesLineSeparators = 8,
        AnchorsMatchLines = 16,
        UseUnixLineSeparators = 32,
        UseUnicodeWordBoundaries = 64,
    };
    Q_DECLARE_FLAGS(Options, Option)

    // The compiled expression, or nothing when ICU refuses the pattern; the
    // error then has TSUnicodeErrorDomain, ICU's status as its code and
    // ICU's name of the status as its description.
    static std::optional<TSRegularExpression> make(const QString &pattern, Options options, PLError *error);

    const QString &pattern() const { return m_pattern; }
    Options options() const { return m_options; }

    // Every match in the whole text replaced by the expansion of the
    // template. Nothing when ICU stops: the step budget ran out, the
    // backtracking stack grew past its limit, or the template names a
    // capture group that the pattern lacks; the error says which.
    std::optional<QString> stringByReplacingMatches(const QString &text, const QString &replaceTemplate,
                                                    PLError *error) const;

    // The first match's text of each named group asked for: null for a group
    // that took no part in the match or that the pattern does not have.
    struct NamedGroupsMatch
    {
        bool matched = false;
        QHash<QString, QString> groups;
    };
    // Nothing, with the error, when ICU stops (as above); otherwise whether
    // the text holds a match and, when it does, its groups.
    std::optional<NamedGroupsMatch> firstMatch(const QString &text, const QStringList &groupNames,
                                               PLError *error) const;

    // The first match's whole text followed by the text of each numbered
    // group (null for a group that took no part); an empty list when the
    // text holds no match; nothing, with the error, when ICU stops.
    std::optional<QStringList> firstMatchWithGroups(const QString &text, PLError *error) const;

    // Every match in the whole text, in order, with the template's expansion
    // for it; nothing, with the error, when ICU stops (as above).
    struct MatchReplacement
    {
        qsizetype start = 0;
        qsizetype length = 0;
        QString replacement;
    };
    std::optional<QList<MatchReplacement>> matchesWithReplacements(const QString &text, const QString &replaceTemplate,
                                                                   PLError *error) const;
    // The number of capture groups of the pattern.
    int captureGroupCount() const;

    // Equal pattern text and equal options.
    bool operator==(const TSRegularExpression &other) const;

private:
    TSRegularExpression(std::shared_ptr<URegularExpression> compiled, QString pattern, Options options);

    std::shared_ptr<URegularExpression> m_compiled;
    QString m_pattern;
    Options m_options;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(TSRegularExpression::Options)
