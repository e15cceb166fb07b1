/*
 * Splits complex revisions into revision and suffix, removes index options that a later Staged
 * token makes redundant, and turns file history items into tokens. Both halves of a split come
 * from the same suffixStart, so joined together they give back the original text.
 */
#include "TSLGitRevisionToken.h"

#include "TSLGitCommit.h"
#include "TSLGitHistoryItem.h"

#include <algorithm>

static bool isComplexRevision(TSLGitRevisionToken::Type type)
{
    return type == TSLGitRevisionToken::ComplexRevision || type == TSLGitRevisionToken::ComplexRevisionWithReference
        || type == TSLGitRevisionToken::ComplexRevisionWithCommit;
}

// Where a complex revision's suffix begins; -1 for other types or without a suffix.
static qsizetype suffixStart(const TSLGitRevisionToken &token)
{
    if (!isComplexRevision(token.type))
        return -1;
    static const QString suffixCharacters = QStringLiteral("@^~:");
    const auto found = std::find_if(token.stringValue.cbegin(), token.stringValue.cend(),
                                    [](QChar c) { return suffixCharacters.contains(c); });
    return found == token.stringValue.cend() ? -1 : found - token.stringValue.cbegin();
}

QString TSLGitRevisionToken::revisionString() const
{
    // For a complex "HEAD~2:a.c" the suffix starts at 4, giving "HEAD" here and "~2:a.c" from
    // parameterString. A start of 0 is a valid split with an empty revision, hence the test for
    // below zero.
    const qsizetype start = suffixStart(*this);
    return start < 0 ? stringValue : stringValue.left(start);
}

QString TSLGitRevisionToken::parameterString() const
{
    const qsizetype start = suffixStart(*this);
    return start < 0 ? QString() : stringValue.mid(start);
}

static bool isIndexOption(const TSLGitRevisionToken &token)
{
    return token.type == TSLGitRevisionToken::Option
        && (token.stringValue == QLatin1String("--staged") || token.stringValue == QLatin1String("--cached"));
}

QList<TSLGitRevisionToken> TSLGitRevisionToken::cleanedTokenList(const QList<TSLGitRevisionToken> &tokens)
{
    qsizetype lastStaged = -1;
    // Scans from the end and stops at the first hit, which is the last Staged token.
    for (qsizetype index = tokens.size() - 1; index >= 0 && lastStaged < 0; --index) {
        if (tokens.at(index).type == Staged)
            lastStaged = index;
    }
    QList<TSLGitRevisionToken> cleaned;
    for (qsizetype index = 0; index < tokens.size(); ++index) {
        // Without a Staged token lastStaged stays -1 and nothing is dropped. For "--cached",
        // Staged, "--staged" it is 1, so the first goes and the option after the token stays.
        if (index < lastStaged && isIndexOption(tokens.at(index)))
            continue;
        cleaned.append(tokens.at(index));
    }
    return cleaned;
}

std::optional<TSLGitRevisionToken> TSLGitRevisionToken::revisionTokenForHistoryItem(const TSLGitHistoryItem &item)
{
    switch (item.type) {
    case TSLGitHistoryItem::WorkingCopy:
        return TSLGitRevisionToken {Unstaged, QStringLiteral("Working Copy")};
    case TSLGitHistoryItem::Staged:
        return TSLGitRevisionToken {Staged, QStringLiteral("Staged")};
    case TSLGitHistoryItem::Commit:
        if (!item.commit)
            return std::nullopt;
        return TSLGitRevisionToken {Commit, item.commit->hash()};
    case TSLGitHistoryItem::Patch:
        return TSLGitRevisionToken {Custom, QStringLiteral("Patch")};
    case TSLGitHistoryItem::MostRecentVersions:
        return TSLGitRevisionToken {Custom, QStringLiteral("Most Recent Versions")};
    }
    // Reached only when the type holds a value outside the enumerators, since each case above
    // returns.
    return std::nullopt;
}
