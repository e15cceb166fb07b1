/*
 * Works out the short names and kind flags from a reference's full name by plain string work,
 * once, in the constructor; the accessors then only read them. The commit is the exception, as
 * each call looks it up through the repository. Equality and hash use the name alone, so equal
 * names in two repositories count as the same reference.
 */
#include "TSLGitReference.h"

#include "TSLGitRepository.h"

static const QString Refs = QStringLiteral("refs");
static const QString Tags = QStringLiteral("tags");
static const QString Heads = QStringLiteral("heads");
static const QString Remotes = QStringLiteral("remotes");
static const QString Head = QStringLiteral("HEAD");
static const QString Separator = QStringLiteral("/");

static QString prefix(const QString &kind)
{
    return Refs + Separator + kind + Separator;
}

// The name without every "refs/" and without the first of the kind words
// that the rest begins with, together with the character after it.
static QString shortName(const QString &name, const QStringList &kindWords)
{
    QString rest = name;
    rest.remove(Refs + Separator);
    for (const QString &word : kindWords) {
        // The first matching word ends the search, and the extra one skips the slash:
        // "refs/heads/tags/x" becomes "heads/tags/x" and then "tags/x".
        if (rest.startsWith(word))
            return rest.mid(word.size() + 1);
    }
    return rest;
}

// Leaving Tags out of the second list keeps "refs/tags/v1" as "tags/v1", while the shorthand is
// "v1".
TSLGitReference::TSLGitReference(std::shared_ptr<TSLGitRepository> repository, const QString &referenceName)
    : m_repository(std::move(repository))
    , m_name(referenceName)
    , m_shorthand(shortName(referenceName, {Heads, Remotes, Tags}))
    , m_shortenedName(shortName(referenceName, {Heads, Remotes}))
    , m_isTag(referenceName.startsWith(prefix(Tags)))
    , m_isLocalBranch(referenceName.startsWith(prefix(Heads)) || !referenceName.startsWith(Refs))
    , m_isRemoteBranch(referenceName.startsWith(prefix(Remotes)))
{
}

bool TSLGitReference::isHEAD() const
{
    return m_name == Head;
}

QString TSLGitReference::kindDescription() const
{
    const QString kind = m_isLocalBranch ? QStringLiteral("Local")
        : m_isRemoteBranch               ? QStringLiteral("Remote")
                                         : QString();
    return QStringLiteral("(%1%2)").arg(kind, m_isTag ? QStringLiteral(" Tag") : QString());
}

QString TSLGitReference::description() const
{
    return QStringLiteral("<TSLGitReference: 0x%1 %2 %3>")
        .arg(quintptr(this), 0, 16)
        .arg(m_shorthand, kindDescription());
}

std::shared_ptr<TSLGitCommit> TSLGitReference::commit() const
{
    return m_repository ? m_repository->references().commitForHeadOfReferenceWithFullName(m_name) : nullptr;
}

bool TSLGitReference::isEqualToReference(const TSLGitReference *other) const
{
    return other && (other == this || other->m_name == m_name);
}

QStringList TSLGitReference::commonReferenceFormats()
{
    const QString name = QStringLiteral("%1");
    // The order settles ties: a tag comes before a branch, and the last pattern lets "origin"
    // stand for "refs/remotes/origin/HEAD".
    return {
        name,
        Refs + Separator + name,
        prefix(Tags) + name,
        prefix(Heads) + name,
        prefix(Remotes) + name,
        prefix(Remotes) + name + Separator + Head,
    };
}

const QStringList &TSLGitReference::specialSymbolicReferences()
{
    static const QStringList names = {Head, QStringLiteral("FETCH_HEAD"), QStringLiteral("ORIG_HEAD"),
                                      QStringLiteral("MERGE_HEAD"), QStringLiteral("CHERRY_PICK_HEAD")};
    return names;
}

size_t qHash(const TSLGitReference &reference, size_t seed)
{
    // Has to use the same field as operator==, or equal references could get different hashes.
    return qHash(reference.name(), seed);
}
