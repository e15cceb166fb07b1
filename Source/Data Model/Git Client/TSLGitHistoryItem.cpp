/*
 * Builds the value that stands for one version of one file and gives it identity, a hash and a
 * debug text. Construction resolves the file URL up front through a small per-thread cache;
 * withCommit goes through the same constructor and then fills in the commit fields. Equality and
 * hash have to change together, because qHash lets items be hash keys and equal items must hash
 * alike.
 */
#include "TSLGitHistoryItem.h"

#include "TSLGitCommit.h"
#include "TSLGitRepository.h"
#include "TSLGitRevisionToken.h"

#include <QDir>
#include <QFileInfo>

// The items of one history share their folder and mostly their path: each thread makes their URL
// once for a run of them instead of once for each of thousands of items.
static QUrl fileURLFor(const QUrl &baseURL, const QString &relativePath)
{
    if (baseURL.isEmpty() || relativePath.isEmpty())
        return baseURL;
    // The cache is one entry per thread, so threads building items at once need no lock. Base and
    // path are both its key: a run that alternates between two paths makes the URL anew each time.
    thread_local QUrl lastBaseURL;
    thread_local QString lastRelativePath;
    thread_local QUrl lastFileURL;
    if (relativePath != lastRelativePath || baseURL != lastBaseURL) {
        lastFileURL = QUrl::fromLocalFile(QDir(baseURL.toLocalFile()).filePath(relativePath));
        lastBaseURL = baseURL;
        lastRelativePath = relativePath;
    }
    return lastFileURL;
}

TSLGitHistoryItem::TSLGitHistoryItem(Type type, const QUrl &baseURL, const QString &relativePath)
    : m_type(type)
    , m_baseURL(baseURL)
    , m_relativePath(relativePath)
    , m_fileURL(fileURLFor(baseURL, relativePath))
{
}

std::optional<TSLGitHistoryItem> TSLGitHistoryItem::withCommit(const std::shared_ptr<TSLGitCommit> &commit,
                                                               const QString &relativePath,
                                                               const QString &relativePathBeforeRename,
                                                               qint64 changeType)
{
    if (!commit || relativePath.isEmpty())
        return std::nullopt;
    // A commit without a repository gives an empty base, and the item's file URL is then that
    // empty base too.
    const QUrl base = commit->repository() ? commit->repository()->workingCopyURL() : QUrl();
    TSLGitHistoryItem item(Commit, base, relativePath);
    item.m_commit = commit;
    item.m_relativePathBeforeRename = relativePathBeforeRename;
    item.m_commitDeltaType = changeType;
    return item;
}

std::optional<TSLGitRevisionToken> TSLGitHistoryItem::revisionToken() const
{
    return TSLGitRevisionToken::revisionTokenForHistoryItem(*this);
}

bool TSLGitHistoryItem::isEqualToHistoryItem(const TSLGitHistoryItem &other) const
{
    if (this == &other)
        return true;
    if (m_type != other.m_type || m_relativePath != other.m_relativePath)
        return false;
    // Outside commits, type and path are the whole identity: two Staged items for one path are
    // equal.
    if (m_type != Commit)
        return true;
    // Two items that both lack a commit are equal by the pointer test; separately loaded objects
    // for one commit need the second test.
    return m_commit == other.m_commit || (m_commit && m_commit->isEqualToCommit(other.m_commit.get()));
}

// A commit's item is told apart by its commit alone, which costs a long history's table half
// the hashing of its path as well: the items of one file's history share their path.
size_t TSLGitHistoryItem::hash() const
{
    // Items of one commit with different paths share this hash and are separated by the equality
    // test. A Commit item with no commit falls through to type and path.
    if (m_type == Commit && m_commit)
        return qHash(m_commit->commitHash());
    size_t value = size_t(m_type);
    if (!m_relativePath.isNull())
        value ^= qHash(m_relativePath);
    return value;
}

static QString typeName(TSLGitHistoryItem::Type type)
{
    switch (type) {
    case TSLGitHistoryItem::WorkingCopy:
        return QStringLiteral("WorkingCopy");
    case TSLGitHistoryItem::Staged:
        return QStringLiteral("Staged");
    case TSLGitHistoryItem::Commit:
        return QStringLiteral("Commit");
    case TSLGitHistoryItem::Patch:
        return QStringLiteral("Patch");
    case TSLGitHistoryItem::MostRecentVersions:
        return QStringLiteral("Placeholder");
    }
    return QString();
}

QString TSLGitHistoryItem::description() const
{
    const auto shortName = [](const std::optional<TSLGitReference> &reference) {
        return reference ? reference->shorthand() : QStringLiteral("-");
    };
    return QStringLiteral("<TSLGitHistoryItem: 0x%1 Type:%2 %3 %4 [%5] Reference: %6 on %7>")
        .arg(quintptr(this), 0, 16)
        .arg(typeName(m_type), TSLGitDeltaTypeShortDescription(m_commitDeltaType), QFileInfo(m_relativePath).fileName(),
             m_commit ? m_commit->shortHash() : QString(), shortName(m_commitReference), shortName(m_branchReference));
}

QString TSLGitDeltaTypeShortDescription(qint64 changeType)
{
    // The first entry belongs to -1, hence the shift by one: 4 reads codes[5] and gives "(R)", 10
    // reads the last entry, codes[11].
    static const char *const codes[] = {"_", " ", "A", "D", "M", "R", "CP", "I", "?", "T", "U", "C"};
    if (changeType < -1 || changeType > 10)
        return QString();
    return QStringLiteral("(%1)").arg(QLatin1String(codes[changeType + 1]));
}
