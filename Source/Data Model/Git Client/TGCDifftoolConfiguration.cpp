/*
 * Describes one comparison, either of revisions in a repository or of two folders, and answers
 * what it needs, how it is titled and whether it equals another. The factories all end in one
 * constructor, and encode() and decode() carry the fields through a CBOR map. An absent list and
 * an empty one are kept apart in the archive, in equality and in the hash, while the predicates
 * count both as nothing. The repository and the hash are worked out on first use and kept, so the
 * setters must drop whatever depends on the field they change.
 */
#include "TGCDifftoolConfiguration.h"

#include "TSHashMixing.h"
#include "TSLGitCommit.h"
#include "TSLGitRepository.h"
#include "TSLGitRepositoryCache.h"
#include "TSLRecentGitRepositories.h"

#include <QCborArray>
#include <QFileInfo>
#include <QtEndian>

#include <algorithm>

// Git takes the two spellings as the same option. The factories write the first; hasStagedFlag()
// accepts both, since a parsed command line may hold either.
static const QString Staged = QStringLiteral("--staged");
static const QString Cached = QStringLiteral("--cached");

TGCDifftoolConfiguration::TGCDifftoolConfiguration(const QUrl &url, qint64 comparisonMode, const QUrl &leftDirectoryURL,
                                                   const QUrl &rightDirectoryURL, std::optional<QStringList> gitOptions,
                                                   std::optional<QStringList> diffOptions,
                                                   std::optional<QStringList> difftoolOptions,
                                                   std::optional<QStringList> revisions,
                                                   std::optional<TokenList> revisionTokens,
                                                   std::optional<QStringList> paths)
    : m_workingDirectoryURL(url)
    , m_comparisonMode(comparisonMode)
    , m_leftDirectoryURL(leftDirectoryURL)
    , m_rightDirectoryURL(rightDirectoryURL)
    , m_gitOptions(std::move(gitOptions))
    , m_diffOptions(std::move(diffOptions))
    , m_options(std::move(difftoolOptions))
    , m_revisions(std::move(revisions))
    , m_revisionTokens(std::move(revisionTokens))
    , m_paths(std::move(paths))
{
}

TGCDifftoolConfiguration::Pointer
TGCDifftoolConfiguration::makeWithURL(const QUrl &url, const QStringList &gitOptions, const QStringList &diffOptions,
                                      const QStringList &difftoolOptions, const QStringList &revisions,
                                      const TokenList &revisionTokens, const QStringList &paths)
{
    // The two folder URLs belong to a comparison without an index and stay empty here.
    return std::make_shared<TGCDifftoolConfiguration>(url, RevisionComparison, QUrl(), QUrl(), gitOptions, diffOptions,
                                                      difftoolOptions, revisions, revisionTokens, paths);
}

TGCDifftoolConfiguration::Pointer TGCDifftoolConfiguration::makeWithURL(const QUrl &url, const QStringList &revisions)
{
    // The token list is present but empty, which makes revisionString() build its text from the
    // revisions instead.
    return makeWithURL(url, {}, {}, {}, revisions, {}, {});
}

TGCDifftoolConfiguration::Pointer TGCDifftoolConfiguration::makeWithURL(const QUrl &url)
{
    // All lists are absent, not empty. Such an object equals none but itself, yet the predicates
    // still see a comparison of unstaged changes, as absent lists count as zero entries.
    return std::make_shared<TGCDifftoolConfiguration>(url, RevisionComparison, QUrl(), QUrl(), std::nullopt,
                                                      std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                                                      std::nullopt);
}

TGCDifftoolConfiguration::Pointer TGCDifftoolConfiguration::difftoolConfigurationForUnstagedWithURL(const QUrl &url)
{
    // Neither flag nor revision is what requiresUnstagedChanges() looks for. The lists are
    // present, so two of these for the same folder are equal.
    return makeWithURL(url, {}, {}, {}, {}, {}, {});
}

TGCDifftoolConfiguration::Pointer TGCDifftoolConfiguration::difftoolConfigurationForStagedWithURL(const QUrl &url)
{
    // The flag goes into the difftool options, the list that hasStagedFlag() reads; the diff
    // options are not consulted for it.
    return makeWithURL(url, {}, {}, {Staged}, {}, {}, {});
}

TGCDifftoolConfiguration::Pointer
TGCDifftoolConfiguration::difftoolConfigurationWithURL(const QUrl &url, const QStringList &revisions,
                                                       const TokenList &revisionTokens)
{
    return makeWithURL(url, {}, {}, {}, revisions, revisionTokens, {});
}

TGCDifftoolConfiguration::Pointer
TGCDifftoolConfiguration::difftoolConfigurationForStagedWithURL(const QUrl &url, const QStringList &revisions,
                                                                const TokenList &revisionTokens)
{
    // The flag together with a revision such as main compares the index with that revision, so
    // requiresStagedChanges() is false for it.
    return makeWithURL(url, {}, {}, {Staged}, revisions, revisionTokens, {});
}

TGCDifftoolConfiguration::Pointer
TGCDifftoolConfiguration::difftoolConfigurationForNoIndexDirectoryComparisonWithLeftURL(const QUrl &leftURL,
                                                                                        const QUrl &rightURL)
{
    // The left folder doubles as the working folder, because equality demands one that is not
    // empty. The lists are empty, not absent, for the same reason.
    return std::make_shared<TGCDifftoolConfiguration>(leftURL, NoIndexComparison, leftURL, rightURL, QStringList(),
                                                      QStringList(), QStringList(), QStringList(), TokenList(),
                                                      QStringList());
}

TGCDifftoolConfiguration::Pointer TGCDifftoolConfiguration::difftoolConfigurationForHashString(const QString &hash)
{
    // The recent repositories are tried in their order, and the first one that has the commit
    // along with a parent and a working copy wins.
    for (const std::shared_ptr<TSLGitRepository> &repository : TSLRecentGitRepositories::recentRepositories()) {
        const TSLGitRepository::CommitPointer commit
            = repository ? repository->references().commitForHash(hash) : nullptr;
        if (!commit || !commit->repository())
            continue;
        const QUrl workingCopyURL = commit->repository()->workingCopyURL();
        // A root commit has no parent to compare with, and a configuration needs a folder to work
        // in. Either lack moves the search on to the next repository instead of ending it.
        if (workingCopyURL.isEmpty() || commit->firstParentHash().isEmpty())
            continue;
        // Parent first, commit second, so the comparison shows what the commit changed.
        return makeWithURL(workingCopyURL, {commit->firstParentHash(), commit->commitHash()});
    }
    return nullptr;
}

// Archive

static void insertStrings(QCborMap &map, const QString &key, const std::optional<QStringList> &strings)
{
    // An absent list writes no key, an empty one writes an empty array; readStrings() turns them
    // back into the same two states.
    if (strings)
        map.insert(key, QCborArray::fromStringList(*strings));
}

static void insertURL(QCborMap &map, const QString &key, const QUrl &url)
{
    if (!url.isEmpty())
        map.insert(key, QCborValue(url));
}

// Only an array of nothing but texts is read.
static std::optional<QStringList> readStrings(const QCborMap &map, const QString &key)
{
    const QCborValue value = map.value(key);
    // A missing key gives an undefined value, which is no array, so it reads as absent.
    if (!value.isArray())
        return std::nullopt;
    QStringList strings;
    for (const QCborValue &element : value.toArray()) {
        // One wrong element discards the whole list. A shortened list would describe a different
        // comparison.
        if (!element.isString())
            return std::nullopt;
        strings.append(element.toString());
    }
    return strings;
}

static QUrl readURL(const QCborMap &map, const QString &key)
{
    const QCborValue value = map.value(key);
    // A missing key or another type gives an empty URL, the counterpart of insertURL() leaving
    // empty ones out.
    return value.isUrl() ? value.toUrl() : QUrl();
}

static std::optional<TGCDifftoolConfiguration::TokenList> readTokens(const QCborMap &map, const QString &key)
{
    const QCborValue value = map.value(key);
    if (!value.isArray())
        return std::nullopt;
    TGCDifftoolConfiguration::TokenList tokens;
    for (const QCborValue &element : value.toArray()) {
        // As with the texts, one element of the wrong kind makes the whole list absent.
        if (!element.isMap())
            return std::nullopt;
        tokens.append(TSLGitRevisionToken::decode(element.toMap()));
    }
    return tokens;
}

// Custom display information, the repository and the hash are not archived; a decoded object finds
// the last two anew.
QCborMap TGCDifftoolConfiguration::encode() const
{
    QCborMap map;
    insertURL(map, URLKey, m_workingDirectoryURL);
    insertStrings(map, GitOptionsKey, m_gitOptions);
    insertStrings(map, DiffOptionsKey, m_diffOptions);
    insertStrings(map, DifftoolOptionsKey, m_options);
    insertStrings(map, RevisionsKey, m_revisions);
    if (m_revisionTokens) {
        QCborArray tokens;
        for (const TSLGitRevisionToken &token : *m_revisionTokens)
            tokens.append(token.encode());
        map.insert(RevisionTokensKey, tokens);
    }
    insertStrings(map, PathsKey, m_paths);
    // Always written, as decode() reads the two folders only when the mode is there.
    map.insert(ComparisonModeKey, m_comparisonMode);
    insertURL(map, LeftDirectoryURLKey, m_leftDirectoryURL);
    insertURL(map, RightDirectoryURLKey, m_rightDirectoryURL);
    return map;
}

TGCDifftoolConfiguration::Pointer TGCDifftoolConfiguration::decode(const QCborMap &archive)
{
    // Archives from before the mode existed compare revisions.
    const QCborValue mode = archive.value(ComparisonModeKey);
    // Without an integer mode the folders are ignored even if their keys exist, so the result is a
    // plain revision comparison.
    const bool hasMode = mode.isInteger();
    return std::make_shared<TGCDifftoolConfiguration>(
        readURL(archive, URLKey), hasMode ? mode.toInteger() : RevisionComparison,
        hasMode ? readURL(archive, LeftDirectoryURLKey) : QUrl(),
        hasMode ? readURL(archive, RightDirectoryURLKey) : QUrl(), readStrings(archive, GitOptionsKey),
        readStrings(archive, DiffOptionsKey), readStrings(archive, DifftoolOptionsKey),
        readStrings(archive, RevisionsKey), readTokens(archive, RevisionTokensKey), readStrings(archive, PathsKey));
}

// Fields

void TGCDifftoolConfiguration::setWorkingDirectoryURL(const QUrl &url)
{
    m_workingDirectoryURL = url;
    // hash() keeps its first result, so a setter of any field that calculateHash() reads has to
    // call this.
    forgetHash();
    // The kept repository belongs to the old folder. It is dropped under the same lock that
    // repository() takes to fill it, and the next call looks up the new one.
    std::lock_guard lock(m_repositoryMutex);
    m_repository.reset();
}

void TGCDifftoolConfiguration::setComparisonMode(qint64 mode)
{
    m_comparisonMode = mode;
    forgetHash();
}

void TGCDifftoolConfiguration::setLeftDirectoryURL(const QUrl &url)
{
    m_leftDirectoryURL = url;
    forgetHash();
}

void TGCDifftoolConfiguration::setRightDirectoryURL(const QUrl &url)
{
    m_rightDirectoryURL = url;
    forgetHash();
}

void TGCDifftoolConfiguration::setCustomDisplayInformation(
    const std::optional<TSLCellCustomDisplayInformation> &information)
{
    // Neither the hash nor equality looks at this, so the hash stays valid.
    m_customDisplayInformation = information;
}

std::shared_ptr<TSLGitRepository> TGCDifftoolConfiguration::repository() const
{
    std::lock_guard lock(m_repositoryMutex);
    // Only a repository that was found is kept; after a null result the next call asks the cache
    // again. The lock is held during the lookup, so callers on other threads wait for it.
    if (!m_repository)
        m_repository = TSLGitRepositoryCache::sharedCache().repositoryForURL(m_workingDirectoryURL, false, false);
    return m_repository;
}

// Predicates

static bool contains(const std::optional<QStringList> &list, const QString &value)
{
    return list && list->contains(value);
}

static qsizetype countOf(const std::optional<QStringList> &list)
{
    // Absent counts as zero entries. Predicates that then read the list directly rely on a count
    // above zero to know that it is present.
    return list ? list->size() : 0;
}

bool TGCDifftoolConfiguration::hasStagedFlag() const
{
    return contains(m_options, Staged) || contains(m_options, Cached);
}

// A single "HEAD" or "@" names the current commit, which is what no revision means too.
bool TGCDifftoolConfiguration::hasNoRevisionBeyondHEAD() const
{
    if (countOf(m_revisions) == 0)
        return true;
    // Dereferencing is safe because an absent list has already returned above.
    return m_revisions->size() == 1 && (m_revisions->first() == u"HEAD" || m_revisions->first() == u"@");
}

bool TGCDifftoolConfiguration::requiresUnstagedChanges() const
{
    // Stricter than hasNoRevisionBeyondHEAD(): a named HEAD also brings in staged changes, so "git
    // diff HEAD" gives false here.
    return !hasStagedFlag() && countOf(m_revisions) == 0;
}

bool TGCDifftoolConfiguration::requiresStagedChanges() const
{
    // "--staged" alone, with HEAD or with @ gives true; "--staged main" gives false, as it can
    // differ even when nothing is staged.
    return hasStagedFlag() && hasNoRevisionBeyondHEAD();
}

// Only a comparison with HEAD covers the whole working copy, staged and
// unstaged: git compares the index with the work tree when no revision is named,
// and that run must list only what is not staged.
bool TGCDifftoolConfiguration::isWholeWorkingCopyComparison() const
{
    // The count must be exactly one, since hasNoRevisionBeyondHEAD() also accepts none. Any path
    // narrows the comparison and rules this out.
    return countOf(m_paths) == 0 && !hasStagedFlag() && countOf(m_revisions) == 1 && hasNoRevisionBeyondHEAD();
}

bool TGCDifftoolConfiguration::requiresWorkingCopyChangeForChangesetToOpen() const
{
    // Such a comparison is empty when the working copy has no changes. Two folders compared
    // without an index do not depend on them, whatever the revisions say.
    return m_comparisonMode != NoIndexComparison && hasNoRevisionBeyondHEAD();
}

bool TGCDifftoolConfiguration::isBranchConfiguration() const
{
    // Absent tokens count as a branch configuration, and so does an empty list, because none_of()
    // is true for it. A single Commit token is enough to make it false.
    if (!m_revisionTokens)
        return true;
    return std::ranges::none_of(
        *m_revisionTokens, [](const TSLGitRevisionToken &token) { return token.type == TSLGitRevisionToken::Commit; });
}

// Display strings

QString TGCDifftoolConfiguration::repositoryString() const
{
    const std::shared_ptr<TSLGitRepository> repository = this->repository();
    return repository ? repository->displayName() : QStringLiteral("");
}

QString TGCDifftoolConfiguration::fileString() const
{
    if (countOf(m_paths) == 0)
        return QStringLiteral("");
    const QString first = QFileInfo(m_paths->first()).fileName();
    if (m_paths->size() == 1)
        return first;
    // Names the first file and counts the others: three paths starting with src/a.cpp give "a.cpp
    // + 2".
    return QStringLiteral("%1 + %2").arg(first).arg(m_paths->size() - 1);
}

// Commits opened from a history arrive as full hashes; titles show them in
// their short form, as the hash chips do.
static bool isFullCommitHash(const QString &revision)
{
    // The lengths of a SHA-1 and a SHA-256 hash in hexadecimal. Git prints them in lower case; a
    // shorter or upper-case text is treated as a name.
    return (revision.size() == 40 || revision.size() == 64)
        && std::ranges::all_of(revision, [](QChar c) { return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f'); });
}

QString TGCDifftoolConfiguration::revisionString() const
{
    const std::shared_ptr<TSLGitRepository> repository = this->repository();
    // Shortening and naming need the repository's references, so without one the text is empty
    // even when revisions are set.
    if (!repository)
        return QStringLiteral("");
    QString text = QStringLiteral("");
    if (m_revisionTokens && !m_revisionTokens->isEmpty()) {
        // Tokens take precedence over revisions, as they also hold the operators and working-copy
        // ends. The texts are joined with nothing between them.
        for (const TSLGitRevisionToken &token : TSLGitRevisionToken::cleanedTokenList(*m_revisionTokens))
            text += repository->references().displayStringForToken(token);
        return text;
    }
    if (countOf(m_revisions) > 0) {
        for (const QString &revision : *m_revisions) {
            // A full hash is wrapped in a Commit token so that the repository's references display
            // it; other revisions go through the static function, which needs no repository.
            text += isFullCommitHash(revision)
                ? repository->references().displayStringForToken({TSLGitRevisionToken::Commit, revision})
                : TSLGitRepositoryReferences::displayStringForRevision(revision);
        }
        return text;
    }
    return hasStagedFlag() ? QStringLiteral("Staged Changes") : QStringLiteral("Unstaged Changes");
}

QString TGCDifftoolConfiguration::displayName() const
{
    // A custom title replaces the whole name and spares the repository lookup.
    if (m_customDisplayInformation)
        return m_customDisplayInformation->title;
    const QString repository = repositoryString();
    const QString files = fileString();
    // The word joins two names, so it is left out when either is missing: "a.cpp in App" against
    // just "App".
    const QString separator = !repository.isEmpty() && !files.isEmpty() ? QStringLiteral(" in ") : QString();
    return files + separator + repository + u' ' + revisionString();
}

static QString describe(const std::optional<QStringList> &list)
{
    return list ? u'(' + list->join(QStringLiteral(", ")) + u')' : QStringLiteral("(null)");
}

QString TGCDifftoolConfiguration::description() const
{
    QStringList tokens;
    for (const TSLGitRevisionToken &token : m_revisionTokens.value_or(TokenList()))
        tokens.append(token.description());
    const QString tokenText
        = m_revisionTokens ? u'(' + tokens.join(QStringLiteral(", ")) + u')' : QStringLiteral("(null)");
    // All four texts go into one arg() call, so a "%2" inside a path or an option is not mistaken
    // for a placeholder.
    return QStringLiteral("<TGCDifftoolConfiguration %1 options: %2 revisions: %3 paths: %4>")
        .arg(QStringLiteral("0x%1").arg(quintptr(this), 0, 16), describe(m_options), tokenText, describe(m_paths));
}

// Equality and hash

// An absent value on the receiver never equals.
template <typename T> static bool presentAndEqual(const std::optional<T> &mine, const std::optional<T> &theirs)
{
    // Two absent lists are unequal as well, unlike two std::optional values compared directly.
    return mine && theirs && *mine == *theirs;
}

bool TGCDifftoolConfiguration::isEqualToGitDifftoolConfiguration(const TGCDifftoolConfiguration &other) const
{
    // Needed for more than speed: an object with absent lists or an empty folder would otherwise
    // not equal itself.
    if (this == &other)
        return true;
    // A folder's URL names the same folder with or without its final slash.
    const auto folder = [](const QUrl &url) { return url.adjusted(QUrl::StripTrailingSlash); };
    // Git options, diff options and revision tokens are not compared, so two configurations that
    // differ only in those are equal. The left and right folders are compared exactly, final slash
    // included.
    return !m_workingDirectoryURL.isEmpty() && folder(m_workingDirectoryURL) == folder(other.m_workingDirectoryURL)
        && presentAndEqual(m_revisions, other.m_revisions) && presentAndEqual(m_paths, other.m_paths)
        && presentAndEqual(m_options, other.m_options) && m_comparisonMode == other.m_comparisonMode
        && m_leftDirectoryURL == other.m_leftDirectoryURL && m_rightDirectoryURL == other.m_rightDirectoryURL;
}

static quint64 hashOf(const QString &string)
{
    return TSStringHash(string);
}

static quint64 hashOf(const QUrl &url)
{
    // An empty URL gives 0, which leaves the combined hash unchanged by XOR.
    return url.isEmpty() ? 0 : TSStringHash(url.toString(QUrl::FullyEncoded));
}

// FNV-1a over the hashes of the elements, so that ["ab"] and ["a", "b"] differ.
static quint64 hashOf(const std::optional<QStringList> &list)
{
    // Absent gives 0 while an empty list gives the starting value of the FNV hash, so the two
    // differ.
    if (!list)
        return 0;
    quint64 hash = TSFNVOffsetBasis;
    for (const QString &element : *list) {
        // A fixed byte order feeds the same bytes to the hash on every processor.
        const quint64 little = qToLittleEndian(hashOf(element));
        // The hash so far is the seed of the next step, so the order of the elements counts.
        hash = TSBytesHash(QByteArrayView(reinterpret_cast<const char *>(&little), sizeof little), hash);
    }
    return hash;
}

quint64 TGCDifftoolConfiguration::hash() const
{
    quint64 stored = m_hash.load();
    // Zero means not calculated yet. Should the calculation itself give 0, it is repeated at each
    // call with the same result.
    if (stored == 0) {
        stored = calculateHash();
        m_hash.store(stored);
    }
    return stored;
}

quint64 TGCDifftoolConfiguration::calculateHash() const
{
    quint64 value = hashOf(m_workingDirectoryURL) ^ (hashOf(m_revisions) << 1);
    // Runs on through all three lists, so each element is shifted by its overall position: two
    // revisions are shifted by 1 and 2, and the first path after them by 3. Swapped elements
    // therefore mix differently. The remainder keeps the shift below 64, since shifting a 64-bit
    // value by 64 is undefined.
    unsigned counter = 0;
    for (const QString &revision : m_revisions.value_or(QStringList()))
        value ^= hashOf(revision) >> (++counter % 64);
    value ^= hashOf(m_paths) << 3;
    for (const QString &path : m_paths.value_or(QStringList()))
        value ^= hashOf(path) << (++counter % 64);
    value ^= hashOf(m_options) << 5;
    for (const QString &option : m_options.value_or(QStringList()))
        value ^= hashOf(option) << (++counter % 64);
    // The mode is made unsigned before the shift, so that bits pushed out at the top are simply
    // dropped. For a revision comparison with empty folders, both folder terms are 0.
    return (quint64(m_comparisonMode) << 6) ^ (hashOf(m_leftDirectoryURL) << 7) ^ (hashOf(m_rightDirectoryURL) << 8)
        ^ value;
}
