/*
 * Builds the entries that stand for rows of the detail page and answers what identifies them, what
 * they are called and whether they can be opened. Each factory sets the type and at most one
 * payload, and the other methods switch on that type. Equality and hash work as a pair for the
 * data source's row matching. The enabled state depends on the configuration of a recent document,
 * weighed against the working copy's file counts.
 */
#include "TSLWelcomeRepositoryDetailEntry.h"

#include "TGCDifftoolConfiguration.h"
#include "TSLGitCommit.h"
#include "TSLWelcomeRepositoriesEntry.h"

#include <QHash>

using Entry = TSLWelcomeRepositoryDetailEntry;

Entry::Pointer Entry::entryForCommit(const std::shared_ptr<TSLGitCommit> &commit)
{
    // Plain new is needed because std::make_shared can't reach the private constructor. The
    // payload is set before the entry is handed out as a pointer to const.
    auto entry = std::shared_ptr<Entry>(new Entry(Commit));
    entry->m_commit = commit;
    return entry;
}

QList<Entry::Pointer> Entry::entriesForCommits(const QList<std::shared_ptr<TSLGitCommit>> &commits)
{
    QList<Pointer> entries;
    entries.reserve(commits.size());
    for (const std::shared_ptr<TSLGitCommit> &commit : commits)
        entries.append(entryForCommit(commit));
    return entries;
}

Entry::Pointer Entry::entryForNoCommitFound()
{
    return std::shared_ptr<Entry>(new Entry(NoCommitFound));
}

Entry::Pointer Entry::entryForRecentDocument(const TSLRecentDocument::Pointer &recentDocument)
{
    auto entry = std::shared_ptr<Entry>(new Entry(RecentDocument));
    entry->m_recentDocument = recentDocument;
    return entry;
}

QList<Entry::Pointer> Entry::entriesForRecentDocuments(const QList<TSLRecentDocument::Pointer> &recentDocuments)
{
    QList<Pointer> entries;
    for (const TSLRecentDocument::Pointer &recentDocument : recentDocuments)
        entries.append(entryForRecentDocument(recentDocument));
    return entries;
}

Entry::Pointer Entry::entryForWorkingCopyWithMultiDifftoolConfiguration(
    const TSLCommonComparisonMultiCellConfiguration::Pointer &configuration)
{
    auto entry = std::shared_ptr<Entry>(new Entry(WorkingCopy));
    entry->m_multiConfiguration = configuration;
    return entry;
}

QString Entry::displayName() const
{
    switch (m_type) {
    case Commit:
        return m_commit ? m_commit->message() : QString();
    case NoCommitFound:
        return NoCommitsFoundName;
    case RecentDocument:
        return m_recentDocument ? m_recentDocument->displayName : QString();
    default:
        return QString();
    }
}

static std::shared_ptr<TGCDifftoolConfiguration> detailEntryConfiguration(const Entry &entry)
{
    // Null stands for an entry that demands nothing of the working copy; both callers rely on that
    // reading.
    if (entry.type() != Entry::RecentDocument || !entry.recentDocument())
        return nullptr;
    return entry.recentDocument()->difftoolConfiguration();
}

bool Entry::requiresWorkingCopyChangeForChangesetToOpen() const
{
    const std::shared_ptr<TGCDifftoolConfiguration> configuration = detailEntryConfiguration(*this);
    return configuration && configuration->requiresWorkingCopyChangeForChangesetToOpen();
}

bool Entry::isEnabledWithRepositoriesEntry(const TSLWelcomeRepositoriesEntry *entry) const
{
    // Without a repositories entry both counts are taken as 0, which disables a comparison that
    // needs staged or unstaged files.
    if (!entry)
        return isEnabledWithWorkingCopyCounts(0, 0);
    return isEnabledWithWorkingCopyCounts(entry->numberOfUnstagedFilesInWorkingCopy(),
                                          entry->numberOfStagedFilesInWorkingCopy());
}

bool Entry::isEnabledWithWorkingCopyCounts(quint64 unstaged, quint64 staged) const
{
    const std::shared_ptr<TGCDifftoolConfiguration> configuration = detailEntryConfiguration(*this);
    if (!configuration)
        return true;
    // The staged demand is tested first. With 3 unstaged and 0 staged files, a comparison that
    // requires staged changes is disabled, while one that requires only unstaged changes is
    // enabled.
    if (configuration->requiresStagedChanges())
        return staged > 0;
    if (configuration->requiresUnstagedChanges())
        return unstaged > 0;
    return true;
}

bool Entry::isEqualToEntry(const TSLWelcomeRepositoryDetailEntry &other) const
{
    if (this == &other)
        return true;
    if (m_type != other.m_type)
        return false;
    // A working copy is identified by its configuration object, so a newly built configuration
    // counts as a new row. Two separate placeholders are never equal, so a fresh one replaces the
    // row of the last. An entry whose commit or document is null equals only itself.
    switch (m_type) {
    case Commit:
        return m_commit && other.m_commit && m_commit->commitHash() == other.m_commit->commitHash();
    case RecentDocument:
        return m_recentDocument && other.m_recentDocument
            && m_recentDocument->isEqualToRecentDocument(*other.m_recentDocument);
    case WorkingCopy:
        return m_multiConfiguration == other.m_multiConfiguration;
    default:
        return false;
    }
}

// Has to agree with isEqualToEntry(), because isSameRow() tests the hash first: equal entries with
// different hashes would be taken for different rows. Unequal entries may share a hash, such as 0,
// as equality is tested after it.
size_t Entry::hash() const
{
    switch (m_type) {
    case Commit:
        return m_commit ? qHash(m_commit->commitHash()) : 0;
    case RecentDocument:
        return m_recentDocument ? size_t(m_recentDocument->hash()) : 0;
    case WorkingCopy:
        return std::hash<const void *>()(m_multiConfiguration.get());
    default:
        return 0;
    }
}

QString Entry::description() const
{
    QString kind;
    switch (m_type) {
    case None:
        kind = QStringLiteral("Unknown");
        break;
    case Commit:
        kind = m_commit ? m_commit->description() : QString();
        break;
    case NoCommitFound:
        kind = QStringLiteral("Your filter did not return any commits");
        break;
    case RecentDocument:
        kind = QStringLiteral("recent document %1").arg(m_recentDocument ? m_recentDocument->displayName : QString());
        break;
    case WorkingCopy:
        kind = QStringLiteral("WorkingCopy");
        break;
    }
    // The kind goes in last, so percent signs in a commit's text are not taken for placeholders.
    return QStringLiteral("<TSLWelcomeRepositoryDetailEntry 0x%1 '%2'>").arg(quintptr(this), 0, 16).arg(kind);
}
