/*
 * Turns revision arguments, commits and history items into typed tokens, and tokens into text and
 * CBOR archives. resolveGitRevision is the parser: it tries fixed names, then a suffix, then a
 * commit hash, then a reference name, and falls back to Custom. A complex token stores its full
 * text in stringValue and the resolved front part in underlyingToken; revisionString and
 * parameterString split that text again on demand. The character set in
 * revisionSpecialCharacterSet drives both the parsing and the splitting, so a change there affects
 * both.
 */
#include "TSLGitRevisionToken.h"

#include "TSLGitCommit.h"
#include "TSLGitHistoryItem.h"
#include "TSLGitReference.h"
#include "TSLGitReferenceNormalizer.h"
#include "TSLGitRepository.h"
#include "VLHexStrings.h"

#include <algorithm>

// Keys of the archive that encode writes and decode reads. Renaming one makes the value in
// existing archives read as absent.
static const QLatin1String TypeKey("type");
static const QLatin1String UnderlyingKey("underlying");
static const QLatin1String StringValueKey("stringValue");
static const QLatin1String UserArgumentKey("userArgument");
static const QLatin1String WorktreeIDKey("worktreeID");
static const QLatin1String WorktreeTitleKey("worktreeTitle");

// The range test depends on the order of the enum. Going by the table in typeName, it takes in
// Unstaged and everything after it, and leaves out Custom, the sequence operator and options.
bool TSLGitRevisionTokenTypeIsRevision(qint64 type)
{
    return type == TSLGitRevisionToken::Commit || type == TSLGitRevisionToken::Reference
        || (type >= TSLGitRevisionToken::Unstaged && type <= TSLGitRevisionToken::LiveWorkingCopy);
}

// The values are matched to the fields by position, so reordering the members of the type would
// silently mix up the strings.
TSLGitRevisionToken TSLGitRevisionToken::worktreeRevision(const QString &revision, const QString &worktreeID,
                                                          const QString &title, const QString &userArgument)
{
    return {Worktree, revision, userArgument, nullptr, worktreeID, title};
}

std::optional<TSLGitRevisionToken> TSLGitRevisionToken::revisionTokenForCommit(const TSLGitCommit &commit)
{
    if (commit.commitHash().isEmpty())
        return std::nullopt;
    return TSLGitRevisionToken{Commit, commit.commitHash()};
}

// A root commit has no parent hash and so gives no token.
std::optional<TSLGitRevisionToken> TSLGitRevisionToken::firstParentRevisionTokenForCommit(const TSLGitCommit &commit)
{
    if (commit.firstParentHash().isEmpty())
        return std::nullopt;
    return TSLGitRevisionToken{Commit, commit.firstParentHash()};
}

const QString &TSLGitRevisionToken::revisionSpecialCharacterSet()
{
    static const QString characters = QStringLiteral("@^~:");
    return characters;
}

// Index of the first special character, or -1. Zero is a valid result, so callers have to test the
// sign.
static qsizetype firstSuffixCharacter(const QString &text)
{
    const QString &suffixCharacters = TSLGitRevisionToken::revisionSpecialCharacterSet();
    const auto found = std::find_if(text.cbegin(), text.cend(), [&](QChar c) { return suffixCharacters.contains(c); });
    return found == text.cend() ? -1 : found - text.cbegin();
}

// Examples, if "main" normalizes to "refs/heads/main": "main" gives a Reference with that name,
// and "main~2" gives ComplexRevisionWithReference with "refs/heads/main~2" and the reference as
// its underlying token. An unknown plain word gives Custom with the word unchanged.
TSLGitRevisionToken TSLGitRevisionToken::resolveGitRevision(const QString &argument,
                                                            const TSLGitReferenceNormalizer &normalizer)
{
    static const QString Head = QStringLiteral("HEAD");
    // This has to come before the suffix search: "@" is itself a special character, and a lone one
    // would otherwise end up as "HEAD@".
    if (argument == QLatin1String("@"))
        return {Reference, Head, argument};
    if (TSLGitReference::specialSymbolicReferences().contains(argument))
        return {Reference, argument};

    const qsizetype suffixStart = firstSuffixCharacter(argument);
    if (suffixStart >= 0) {
        const QString prefix = argument.left(suffixStart);
        const QString suffix = argument.mid(suffixStart);
        std::shared_ptr<const TSLGitRevisionToken> revision;
        // The prefix ends before the first special character, so it contains none and the
        // recursion goes one level deep at most. With an empty prefix, "@{1}" is read as a suffix
        // on HEAD, while "^main" or ":file" has no revision in front and is kept whole without an
        // underlying token.
        if (!prefix.isEmpty())
            revision = std::make_shared<TSLGitRevisionToken>(resolveGitRevision(prefix, normalizer));
        else if (argument.startsWith(QLatin1Char('@')))
            revision = std::make_shared<TSLGitRevisionToken>(TSLGitRevisionToken{Reference, Head, argument});
        else
            return {ComplexRevision, argument};
        // The resolved name replaces what was typed, so an abbreviated hash before "^" becomes the
        // full hash followed by "^".
        const QString value = revision->stringValue + suffix;
        if (revision->type == Commit)
            return {ComplexRevisionWithCommit, value, QString(), revision};
        if (revision->type == Reference)
            return {ComplexRevisionWithReference, value, QString(), revision};
        // The front part was not recognized, so the typed argument is kept as well.
        return {ComplexRevision, value, argument, revision};
    }

    const std::shared_ptr<TSLGitRepository> &repository = normalizer.repository();
    // The format check avoids a lookup for text that cannot be a hash. Hashes go before names, so
    // a branch whose name is also the hash of a known commit resolves to the commit; if no commit
    // is found, the name is still tried below.
    if (repository && isPotentialGitSHA1CommitHash(argument)) {
        if (const std::shared_ptr<TSLGitCommit> commit = repository->references().commitForHash(argument))
            return {Commit, commit->commitHash()};
    }
    const QString fullName = normalizer.normalizeReferenceName(argument);
    if (!fullName.isEmpty())
        return {Reference, fullName};
    return {Custom, argument};
}

static bool isComplexRevision(TSLGitRevisionToken::Type type)
{
    return type == TSLGitRevisionToken::ComplexRevision || type == TSLGitRevisionToken::ComplexRevisionWithReference
        || type == TSLGitRevisionToken::ComplexRevisionWithCommit;
}

// Where a complex revision's suffix begins; -1 for other types or without a suffix.
static qsizetype suffixStart(const TSLGitRevisionToken &token)
{
    return isComplexRevision(token.type) ? firstSuffixCharacter(token.stringValue) : -1;
}

// Together with parameterString this gives back stringValue: "refs/heads/main~2" splits into
// "refs/heads/main" and "~2". For "^main" the suffix starts at 0, so this part is empty and the
// other holds everything.
QString TSLGitRevisionToken::revisionString() const
{
    const qsizetype start = suffixStart(*this);
    return start < 0 ? stringValue : stringValue.left(start);
}

QString TSLGitRevisionToken::parameterString() const
{
    const qsizetype start = suffixStart(*this);
    return start < 0 ? QString() : stringValue.mid(start);
}

// The table is indexed by the enum's values, so a new type needs its name at the same position.
// Numbers outside the range, which decode can let through from an archive, are named "Custom".
QString TSLGitRevisionToken::typeName(int type)
{
    static const char *const names[] = {"Custom",
                                        "Commit",
                                        "Reference",
                                        "Revision Sequence Operator",
                                        "Option",
                                        "Unstaged",
                                        "Staged",
                                        "Complex Revision",
                                        "Complex Revision with Reference",
                                        "Complex Revision with Commit",
                                        "Worktree",
                                        "Live Working Copy"};
    return QString::fromLatin1(type >= Commit && type <= LiveWorkingCopy ? names[type] : names[Custom]);
}

// The three texts go in through a single arg call, which replaces them in one pass; chained calls
// would also replace a "%3" that happens to occur inside stringValue.
QString TSLGitRevisionToken::description() const
{
    return QStringLiteral("<TSLGitRevisionToken 0x%1 %2 `%3`%4>")
        .arg(quintptr(this), 0, 16)
        .arg(typeName(type), stringValue,
             userArgument.isNull() ? QString() : QStringLiteral(" (%1)").arg(userArgument));
}

static bool isIndexOption(const TSLGitRevisionToken &token)
{
    return token.type == TSLGitRevisionToken::Option
        && (token.stringValue == QLatin1String("--staged") || token.stringValue == QLatin1String("--cached"));
}

// Drops "--staged" and "--cached" options that stand before the last Staged token. The list
// "--cached", commit, Staged becomes commit, Staged, while an option after the last Staged token
// stays. Without a Staged token the index remains -1 and nothing is dropped.
QList<TSLGitRevisionToken> TSLGitRevisionToken::cleanedTokenList(const QList<TSLGitRevisionToken> &tokens)
{
    qsizetype lastStaged = -1;
    for (qsizetype index = tokens.size() - 1; index >= 0 && lastStaged < 0; --index) {
        if (tokens.at(index).type == Staged)
            lastStaged = index;
    }
    QList<TSLGitRevisionToken> cleaned;
    for (qsizetype index = 0; index < tokens.size(); ++index) {
        if (index < lastStaged && isIndexOption(tokens.at(index)))
            continue;
        cleaned.append(tokens.at(index));
    }
    return cleaned;
}

// For anything but a commit, the text is a fixed label and not something Git could resolve.
std::optional<TSLGitRevisionToken> TSLGitRevisionToken::revisionTokenForHistoryItem(const TSLGitHistoryItem &item)
{
    switch (item.type()) {
    case TSLGitHistoryItem::WorkingCopy:
        return TSLGitRevisionToken{Unstaged, QStringLiteral("Working Copy")};
    case TSLGitHistoryItem::Staged:
        return TSLGitRevisionToken{Staged, QStringLiteral("Staged")};
    case TSLGitHistoryItem::Commit:
        if (!item.commit())
            return std::nullopt;
        return TSLGitRevisionToken{Commit, item.commit()->commitHash()};
    case TSLGitHistoryItem::Patch:
        return TSLGitRevisionToken{Custom, QStringLiteral("Patch")};
    case TSLGitHistoryItem::MostRecentVersions:
        return TSLGitRevisionToken{Custom, QStringLiteral("Most Recent Versions")};
    }
    // Reached for item types without a case above.
    return std::nullopt;
}

// Leaving null out means the key is absent, and archiveTextOf then returns null again; description
// relies on that difference to omit the argument.
static void insertText(QCborMap &archive, QLatin1String key, const QString &text)
{
    if (!text.isNull())
        archive.insert(key, text);
}

static QString archiveTextOf(const QCborMap &archive, QLatin1String key)
{
    const QCborValue value = archive.value(key);
    return value.isString() ? value.toString() : QString();
}

QCborMap TSLGitRevisionToken::encode() const
{
    QCborMap archive;
    archive.insert(TypeKey, qint64(type));
    // Nested tokens are archived recursively inside the outer one, and decode unwinds them in the
    // same way.
    if (underlyingToken)
        archive.insert(UnderlyingKey, underlyingToken->encode());
    insertText(archive, StringValueKey, stringValue);
    insertText(archive, UserArgumentKey, userArgument);
    insertText(archive, WorktreeIDKey, worktreeID);
    insertText(archive, WorktreeTitleKey, worktreeTitle);
    return archive;
}

// Accepts incomplete archives: a type that is missing or not an integer becomes Custom, and texts
// that are missing or of another type become null. An integer outside the enum is kept as it is.
TSLGitRevisionToken TSLGitRevisionToken::decode(const QCborMap &archive)
{
    TSLGitRevisionToken token;
    const QCborValue type = archive.value(TypeKey);
    token.type = Type(type.isInteger() ? int(type.toInteger()) : Custom);
    const QCborValue underlying = archive.value(UnderlyingKey);
    if (underlying.isMap())
        token.underlyingToken = std::make_shared<TSLGitRevisionToken>(decode(underlying.toMap()));
    token.stringValue = archiveTextOf(archive, StringValueKey);
    token.userArgument = archiveTextOf(archive, UserArgumentKey);
    token.worktreeID = archiveTextOf(archive, WorktreeIDKey);
    token.worktreeTitle = archiveTextOf(archive, WorktreeTitleKey);
    // Worktree tokens were once stored with the operator's type.
    if (token.type == RevisionSequenceOperator && (!token.worktreeID.isEmpty() || !token.worktreeTitle.isEmpty()))
        token.type = Worktree;
    return token;
}

bool TSLGitRevisionToken::operator==(const TSLGitRevisionToken &other) const
{
    // The same pointer, or two null ones, is enough; otherwise the underlying tokens are compared
    // by value. Pointers alone would make a decoded token differ from the one it was encoded from,
    // because decode allocates a new underlying token.
    const bool sameUnderlying = underlyingToken == other.underlyingToken
        || (underlyingToken && other.underlyingToken && *underlyingToken == *other.underlyingToken);
    return type == other.type && stringValue == other.stringValue && userArgument == other.userArgument
        && sameUnderlying && worktreeID == other.worktreeID && worktreeTitle == other.worktreeTitle;
}
