#pragma once

#include "TSLGitHistoryItem.h"
#include "TSLGitReference.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

class TSLGitCommit;
class TSLGitRepository;

// Which Git operation a conflicted file is in (merge, rebase, cherry-pick,
// revert or an apply) and which commits stand on each side: the versions
// that the merge column headers, the file list and the text scope show.
// The synchronous part is read when made and by update(); branch names,
// last changes and the merge base arrive later, each applied on the main
// thread and followed, after 0.1 s of quiet, by one
// TSLGitMergeInformationDidUpdate. Each derived item announces its change
// whenever one of the values it is made from changes. Main thread.
class TSLGitMergeInformation : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int mergeType READ mergeType NOTIFY mergeTypeChanged)
    Q_PROPERTY(std::optional<TSLGitHistoryItem> headerAItem READ headerAItem NOTIFY headerAItemChanged)
    Q_PROPERTY(std::optional<TSLGitHistoryItem> headerBItem READ headerBItem NOTIFY headerBItemChanged)
    Q_PROPERTY(std::optional<TSLGitHistoryItem> contentAItem READ contentAItem NOTIFY contentAItemChanged)
    Q_PROPERTY(std::optional<TSLGitHistoryItem> contentBItem READ contentBItem NOTIFY contentBItemChanged)
    Q_PROPERTY(std::optional<TSLGitHistoryItem> lastChangeAItem READ lastChangeAItem NOTIFY lastChangeAItemChanged)
    Q_PROPERTY(std::optional<TSLGitHistoryItem> lastChangeBItem READ lastChangeBItem NOTIFY lastChangeBItemChanged)
    Q_PROPERTY(std::optional<TSLGitHistoryItem> mergeBaseItem READ mergeBaseItem NOTIFY mergeBaseItemChanged)
    Q_PROPERTY(bool canRequestHistoryForItemA READ canRequestHistoryForItemA NOTIFY canRequestHistoryForItemAChanged)
    Q_PROPERTY(bool canRequestHistoryForItemB READ canRequestHistoryForItemB NOTIFY canRequestHistoryForItemBChanged)

public:
    using CommitPointer = std::shared_ptr<TSLGitCommit>;
    enum MergeType : qint8 { NotSupported = 0, Apply = 1, Merge = 2, Revert = 3, CherryPick = 4, Rebase = 5 };

    // The repository of the file's working copy from the shared cache (not
    // added to the recents, no worktree activated); none outside Git.
    explicit TSLGitMergeInformation(const QUrl &fileURL, QObject *parent = nullptr);
    // An empty path stands for the working copy's root, ".". Both read the
    // synchronous part at once.
    TSLGitMergeInformation(std::shared_ptr<TSLGitRepository> repository, const QString &relativeFilePath,
                           QObject *parent = nullptr);
    ~TSLGitMergeInformation() override;

    // Reads HEAD, ORIG_HEAD and the operation's own head again and restarts
    // the late searches; the merge base, side B's branch, the base's branch
    // and the rebase target stay as they were until answered anew.
    void update();

    const std::shared_ptr<TSLGitRepository> &repository() const { return m_repository; }
    const QString &relativeFilePath() const { return m_relativeFilePath; }
    int mergeType() const { return m_mergeType; }
    const CommitPointer &headCommit() const { return m_headCommit; }
    const CommitPointer &originalHeadCommit() const { return m_originalHeadCommit; }
    const CommitPointer &currentWorkflowCommit() const { return m_currentWorkflowCommit; }
    const CommitPointer &rebaseOntoCommit() const { return m_rebaseOntoCommit; }
    const CommitPointer &lastChangeACommit() const { return m_lastChangeACommit; }
    const CommitPointer &lastChangeBCommit() const { return m_lastChangeBCommit; }
    const CommitPointer &mergeBaseCommit() const { return m_mergeBaseCommit; }
    const std::optional<TSLGitReference> &branchA() const { return m_branchA; }
    const std::optional<TSLGitReference> &branchB() const { return m_branchB; }
    const std::optional<TSLGitReference> &branchBase() const { return m_branchBase; }

    std::optional<TSLGitHistoryItem> headerAItem() const;
    std::optional<TSLGitHistoryItem> headerBItem() const;
    std::optional<TSLGitHistoryItem> contentAItem() const;
    std::optional<TSLGitHistoryItem> contentBItem() const;
    std::optional<TSLGitHistoryItem> lastChangeAItem() const;
    std::optional<TSLGitHistoryItem> lastChangeBItem() const;
    std::optional<TSLGitHistoryItem> mergeBaseItem() const;
    bool canRequestHistoryForItemA() const;
    bool canRequestHistoryForItemB() const;

    // The file at the commit as one side of this operation shows it: an
    // apply without a commit is the working copy's patch; the commit's
    // first matching reference is attached where the operation names it.
    std::optional<TSLGitHistoryItem> historyItemForCommit(const CommitPointer &commit, bool isDestination) const;

    // The file's history between the side's commit and the merge base; the
    // completion gets nothing at once when it cannot be asked for.
    using HistoryCompletion = std::function<void(const std::optional<QList<TSLGitHistoryItem>> &items)>;
    void requestMergeBaseHistoryForItemA(HistoryCompletion completion);
    void requestMergeBaseHistoryForItemB(HistoryCompletion completion);

    // Restarts the 0.1 s wait after which TSLGitMergeInformationDidUpdate is sent.
    void scheduleUpdateNeededNotification();
    void notifyUpdate();
    QString description() const;

    static QString mergeTypeText(int mergeType);

signals:
    void mergeTypeChanged();
    void headerAItemChanged();
    void headerBItemChanged();
    void contentAItemChanged();
    void contentBItemChanged();
    void lastChangeAItemChanged();
    void lastChangeBItemChanged();
    void mergeBaseItemChanged();
    void canRequestHistoryForItemAChanged();
    void canRequestHistoryForItemBChanged();
    // Late answers arrived; sent once they have been quiet for 0.1 s.
    void TSLGitMergeInformationDidUpdate();

private:
    enum Input : unsigned {
        MergeTypeInput = 1u << 0,
        HeadInput = 1u << 1,
        OriginalHeadInput = 1u << 2,
        WorkflowInput = 1u << 3,
        RebaseOntoInput = 1u << 4,
        LastChangeAInput = 1u << 5,
        LastChangeBInput = 1u << 6,
        MergeBaseInput = 1u << 7,
        BranchAInput = 1u << 8,
        BranchBInput = 1u << 9,
        BranchBaseInput = 1u << 10,
    };
    void announceChangedInputs(unsigned inputs);
    void setCommit(CommitPointer &stored, const CommitPointer &commit, Input input);
    void setBranch(std::optional<TSLGitReference> &stored, const std::optional<TSLGitReference> &branch, Input input);
    void start();
    std::optional<TSLGitHistoryItem> itemWithBranch(const CommitPointer &commit, bool isDestination,
                                                    const std::optional<TSLGitReference> &branch) const;
    void requestMergeBaseHistory(const CommitPointer &sideCommit, bool canRequest, HistoryCompletion completion);

    std::shared_ptr<TSLGitRepository> m_repository;
    QString m_relativeFilePath;
    int m_mergeType = NotSupported;
    CommitPointer m_headCommit;
    CommitPointer m_originalHeadCommit;
    CommitPointer m_currentWorkflowCommit;
    CommitPointer m_rebaseOntoCommit;
    CommitPointer m_lastChangeACommit;
    CommitPointer m_lastChangeBCommit;
    CommitPointer m_mergeBaseCommit;
    std::optional<TSLGitReference> m_branchA;
    std::optional<TSLGitReference> m_branchB;
    std::optional<TSLGitReference> m_branchBase;
    QTimer m_updateNotificationTimer;
};
