#pragma once

#include "TGCDifftoolConfiguration.h"
#include "TGIWorktreeDescriptor.h"
#include "TSLGitRevisionToken.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <memory>

class TSLGitReferenceNormalizer;
class TSLGitRepository;
class VLProcessInformation;

// Reads the command line of a running `git diff` (as `git difftool` starts
// it, or of `git difftool --dir-diff` when its helper is the caller) back
// into a difftool configuration: git's own options, the diff
// options, revisions as tokens and paths. Only the options that change what
// is compared are understood; everything else is carried along as text.
// Made for one parse on the caller's thread; a parse asks the Git service
// synchronously for the HEAD of every worktree.
class TGCDiffCLIArgumentParser
{
public:
    using TokenList = QList<TSLGitRevisionToken>;

    static inline const QString PathDividerErrorReason = QStringLiteral("Path divider found while scanning paths.");

    explicit TGCDiffCLIArgumentParser(std::shared_ptr<VLProcessInformation> processInformation);

    const std::shared_ptr<VLProcessInformation> &processInformation() const { return m_processInformation; }
    const std::shared_ptr<TSLGitRepository> &repository() const { return m_repository; }

    // The configuration of the process's command line; null when it is no
    // git diff command line or git's folder is unknown.
    TGCDifftoolConfiguration::Pointer parse();

    // The folder git works in: its GIT_WORK_TREE (relative to its current
    // folder), else its current folder.
    static QString gitWorkingDirectoryOfProcess(const VLProcessInformation &process);

    // The user's `git difftool` above the helper that a dir-diff runs its tool
    // from; null when the process is no such helper.
    static std::shared_ptr<VLProcessInformation> difftoolCommandOfHelper(const VLProcessInformation &helper);
    // `git difftool`'s own options choose the tool, not what is compared; the
    // value of those that take one is the next argument.
    static bool isDifftoolOwnOption(const QString &argument);
    static bool difftoolOptionTakesValue(const QString &argument);

    // "..." first, then "..": the three tokens of the first that splits the
    // token's text in exactly two; empty when neither does.
    static TokenList scanForSequenceOperatorsInToken(const TSLGitRevisionToken &token,
                                                     const TSLGitReferenceNormalizer &normalizer);
    static TokenList scanForSequenceOperator(const QString &sequenceOperator, const TSLGitRevisionToken &token,
                                             const TSLGitReferenceNormalizer &normalizer);
    static QHash<QString, TSLGitRevisionToken>
    worktreeTokensByHeadHashForRepository(const std::shared_ptr<TSLGitRepository> &repository);
    static QString worktreeTitleForDescriptor(const TGIWorktreeDescriptor &descriptor,
                                              const std::shared_ptr<TSLGitRepository> &repository);

private:
    // A dir-diff's `git difftool` line is read like a `git diff` line, without difftool's own options.
    TGCDifftoolConfiguration::Pointer scanCommandLine(const QStringList &arguments, const QUrl &workingDirectoryURL,
                                                      bool acceptsDifftoolCommand);

    std::shared_ptr<VLProcessInformation> m_processInformation;
    std::shared_ptr<TSLGitRepository> m_repository;
};
