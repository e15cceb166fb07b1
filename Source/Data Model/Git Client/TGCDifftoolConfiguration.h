#pragma once

#include "TSLCellCustomDisplayInformation.h"
#include "TSLGitRevisionToken.h"

#include <QCborMap>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>

class TSLGitRepository;

// What one `git difftool` comparison compares: the folder git runs in, the
// options before and after "diff", the difftool options, the revisions (as
// arguments and as tokens), the paths, and for a comparison of two plain
// folders, those folders. Held by shared pointer by changeset models,
// documents, recents and running git command lines; read from any thread
// (the lazy repository and hash are guarded).
class TGCDifftoolConfiguration
{
public:
    using Pointer = std::shared_ptr<TGCDifftoolConfiguration>;
    using TokenList = QList<TSLGitRevisionToken>;
    enum ComparisonMode : qint64 { RevisionComparison = 0, NoIndexComparison = 1 };

    static inline const QString URLKey = QStringLiteral("url");
    static inline const QString GitOptionsKey = QStringLiteral("gitOptions");
    static inline const QString DiffOptionsKey = QStringLiteral("diffOptions");
    static inline const QString DifftoolOptionsKey = QStringLiteral("difftoolOptions");
    static inline const QString RevisionsKey = QStringLiteral("revisions");
    static inline const QString RevisionTokensKey = QStringLiteral("revisionTokens");
    static inline const QString PathsKey = QStringLiteral("paths");
    static inline const QString ComparisonModeKey = QStringLiteral("comparisonMode");
    static inline const QString LeftDirectoryURLKey = QStringLiteral("leftDirectoryURL");
    static inline const QString RightDirectoryURLKey = QStringLiteral("rightDirectoryURL");

    // Every list may be absent (nullopt), which is not the same as empty:
    // an absent list never equals another.
    TGCDifftoolConfiguration(const QUrl &url, qint64 comparisonMode, const QUrl &leftDirectoryURL,
                             const QUrl &rightDirectoryURL, std::optional<QStringList> gitOptions,
                             std::optional<QStringList> diffOptions, std::optional<QStringList> difftoolOptions,
                             std::optional<QStringList> revisions, std::optional<TokenList> revisionTokens,
                             std::optional<QStringList> paths);

    static Pointer makeWithURL(const QUrl &url, const QStringList &gitOptions, const QStringList &diffOptions,
                               const QStringList &difftoolOptions, const QStringList &revisions,
                               const TokenList &revisionTokens, const QStringList &paths);
    static Pointer makeWithURL(const QUrl &url, const QStringList &revisions);
    // The working directory alone; every list absent.
    static Pointer makeWithURL(const QUrl &url);

    static Pointer difftoolConfigurationForUnstagedWithURL(const QUrl &url);
    static Pointer difftoolConfigurationForStagedWithURL(const QUrl &url);
    static Pointer difftoolConfigurationWithURL(const QUrl &url, const QStringList &revisions,
                                                const TokenList &revisionTokens = {});
    static Pointer difftoolConfigurationForStagedWithURL(const QUrl &url, const QStringList &revisions,
                                                         const TokenList &revisionTokens = {});
    static Pointer difftoolConfigurationForNoIndexDirectoryComparisonWithLeftURL(const QUrl &leftURL,
                                                                                 const QUrl &rightURL);
    // A recent repository's commit against its first parent; null when no
    // recent repository knows the hash as a commit with a parent.
    static Pointer difftoolConfigurationForHashString(const QString &hash);

    // Ten keys, in their order; absent values are left out. Decoding reads
    // the mode and the two folders only when the archive has a mode.
    QCborMap encode() const;
    static Pointer decode(const QCborMap &archive);

    const QUrl &workingDirectoryURL() const { return m_workingDirectoryURL; }
    void setWorkingDirectoryURL(const QUrl &url);
    qint64 comparisonMode() const { return m_comparisonMode; }
    void setComparisonMode(qint64 mode);
    const QUrl &leftDirectoryURL() const { return m_leftDirectoryURL; }
    void setLeftDirectoryURL(const QUrl &url);
    const QUrl &rightDirectoryURL() const { return m_rightDirectoryURL; }
    void setRightDirectoryURL(const QUrl &url);
    const std::optional<QStringList> &gitOptions() const { return m_gitOptions; }
    void setGitOptions(const std::optional<QStringList> &options) { m_gitOptions = options; }
    const std::optional<QStringList> &diffOptions() const { return m_diffOptions; }
    void setDiffOptions(const std::optional<QStringList> &options) { m_diffOptions = options; }
    // The difftool options ("--staged", "--cached", "--no-index", "--merge-base").
    const std::optional<QStringList> &options() const { return m_options; }
    const std::optional<QStringList> &revisions() const { return m_revisions; }
    const std::optional<TokenList> &revisionTokens() const { return m_revisionTokens; }
    const std::optional<QStringList> &paths() const { return m_paths; }
    const std::optional<TSLCellCustomDisplayInformation> &customDisplayInformation() const
    {
        return m_customDisplayInformation;
    }
    void setCustomDisplayInformation(const std::optional<TSLCellCustomDisplayInformation> &information);

    // The repository of the working directory, looked up on first use (and
    // again while there is none).
    std::shared_ptr<TSLGitRepository> repository() const;

    bool hasStagedFlag() const;
    bool requiresUnstagedChanges() const;
    bool requiresStagedChanges() const;
    bool isWholeWorkingCopyComparison() const;
    bool requiresWorkingCopyChangeForChangesetToOpen() const;
    bool isBranchConfiguration() const;

    QString repositoryString() const;
    QString fileString() const;
    QString revisionString() const;
    QString displayName() const;
    QString description() const;

    // Working directory, revisions, paths, options, mode and folders; the
    // tokens, git and diff options and display information do not count.
    bool isEqualToGitDifftoolConfiguration(const TGCDifftoolConfiguration &other) const;
    bool operator==(const TGCDifftoolConfiguration &other) const { return isEqualToGitDifftoolConfiguration(other); }

    // Stable across runs (FNV-1a of each value): it names recents and
    // notifications. Kept once computed, until a field it covers changes.
    quint64 hash() const;
    quint64 calculateHash() const;

private:
    bool hasNoRevisionBeyondHEAD() const;
    void forgetHash() { m_hash.store(0); }

    QUrl m_workingDirectoryURL;
    qint64 m_comparisonMode = RevisionComparison;
    QUrl m_leftDirectoryURL;
    QUrl m_rightDirectoryURL;
    std::optional<QStringList> m_gitOptions;
    std::optional<QStringList> m_diffOptions;
    std::optional<QStringList> m_options;
    std::optional<QStringList> m_revisions;
    std::optional<TokenList> m_revisionTokens;
    std::optional<QStringList> m_paths;
    std::optional<TSLCellCustomDisplayInformation> m_customDisplayInformation;

    mutable std::atomic<quint64> m_hash{0};
    mutable std::mutex m_repositoryMutex;
    mutable std::shared_ptr<TSLGitRepository> m_repository;
};
