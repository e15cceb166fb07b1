#pragma once

#include "TSLCommonComparisonMultiCellConfiguration.h"
#include "TSLRecentDocument.h"

#include <QString>

#include <memory>

class TSLGitCommit;
class TSLWelcomeRepositoriesEntry;

// The identity of one row of a repository's detail page: the working copy,
// a recent comparison of the repository, a commit, or the placeholder that
// no commit was found. Its equality and hash decide which rows the page
// keeps, moves or makes anew. An immutable value held by shared pointer;
// main thread only.
class TSLWelcomeRepositoryDetailEntry
{
public:
    using Pointer = std::shared_ptr<const TSLWelcomeRepositoryDetailEntry>;

    enum Type : qint64 { None = 0, Commit = 1, NoCommitFound = 2, RecentDocument = 3, WorkingCopy = 6 };

    static inline const QString NoCommitsFoundName = QStringLiteral("No Commits Found");

    static Pointer entryForCommit(const std::shared_ptr<TSLGitCommit> &commit);
    static QList<Pointer> entriesForCommits(const QList<std::shared_ptr<TSLGitCommit>> &commits);
    static Pointer entryForNoCommitFound();
    static Pointer entryForRecentDocument(const TSLRecentDocument::Pointer &recentDocument);
    static QList<Pointer> entriesForRecentDocuments(const QList<TSLRecentDocument::Pointer> &recentDocuments);
    static Pointer entryForWorkingCopyWithMultiDifftoolConfiguration(
        const TSLCommonComparisonMultiCellConfiguration::Pointer &configuration);

    Type type() const { return m_type; }
    const std::shared_ptr<TSLGitCommit> &commit() const { return m_commit; }
    const TSLRecentDocument::Pointer &recentDocument() const { return m_recentDocument; }
    const TSLCommonComparisonMultiCellConfiguration::Pointer &multiConfiguration() const
    {
        return m_multiConfiguration;
    }

    QString displayName() const;
    // Whether the row opens only while the working copy has the changes it compares.
    bool requiresWorkingCopyChangeForChangesetToOpen() const;
    bool isEnabledWithRepositoriesEntry(const TSLWelcomeRepositoriesEntry *entry) const;
    // Counts of unstaged and staged files decide a recent comparison of the working copy.
    bool isEnabledWithWorkingCopyCounts(quint64 unstaged, quint64 staged) const;
    bool isEqualToEntry(const TSLWelcomeRepositoryDetailEntry &other) const;
    size_t hash() const;
    QString description() const;

private:
    explicit TSLWelcomeRepositoryDetailEntry(Type type)
        : m_type(type)
    {
    }

    Type m_type = None;
    std::shared_ptr<TSLGitCommit> m_commit;
    TSLRecentDocument::Pointer m_recentDocument;
    TSLCommonComparisonMultiCellConfiguration::Pointer m_multiConfiguration;
};
