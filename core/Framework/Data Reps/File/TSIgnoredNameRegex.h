#pragma once

#include "PLError.h"

#include <QString>

#include <memory>

struct URegularExpression;

// One pattern of the folder scan's ignore list: an ICU regular expression,
// matched without regard to case, that a scanned entry's path below the
// compared folder must not contain. A match runs under a time limit, so that
// a pattern with catastrophic backtracking cannot stall the scan. Immutable
// once compiled; matches may run on several threads at once, each thread
// keeping a matcher of its own for every expression it matches.
class TSIgnoredNameRegex : public std::enable_shared_from_this<TSIgnoredNameRegex>
{
public:
    // The match engine's time limit, in its steps (roughly milliseconds).
    static constexpr int MatchTimeLimit = 100;

    // Null and the compile error (the ICU status name in its description)
    // when the pattern does not compile.
    static std::shared_ptr<const TSIgnoredNameRegex> compile(const QString &pattern, PLError *error);

    ~TSIgnoredNameRegex();
    TSIgnoredNameRegex(const TSIgnoredNameRegex &) = delete;
    TSIgnoredNameRegex &operator=(const TSIgnoredNameRegex &) = delete;

    const QString &pattern() const { return m_pattern; }

    // Whether the pattern occurs anywhere in the text. A match that runs out
    // of time, or fails otherwise, answers false and gives the error.
    bool isFoundIn(const QString &text, PLError *error) const;

private:
    TSIgnoredNameRegex(QString pattern, URegularExpression *compiled);

    QString m_pattern;
    // The compiled form; each thread matches with a clone of it, as an ICU
    // matcher holds the state of one match.
    URegularExpression *m_compiled;
    // The pattern starts with `.*` over its whole top level, so trying the
    // starts of lines finds what a search from every position finds.
    bool m_matchesFromLineStarts;
};
