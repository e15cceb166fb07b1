/*
 * Works out, for one file, which commits and branches form the two sides and the base of the
 * merge, rebase or similar operation the repository is in. update() stores what the references
 * give at once, then starts searches whose answers return later and replace or complete those
 * first values on the main thread. Each store goes through setCommit or setBranch, which signal
 * the derived items that depend on the changed input. The item getters compute their result from
 * the stored inputs on each call, so a slot reads the new state simply by calling them again.
 */
#include "TSLGitMergeInformation.h"

#include "PLMainThread.h"
#include "TSLGitCommit.h"
#include "TSLGitRepository.h"
#include "TSLGitRepositoryCache.h"

#include <QCoreApplication>
#include <QPointer>

namespace {

// Each search answer that schedules a notification restarts this wait, so a burst ends in one
// signal: answers at 0, 60 and 120 ms give one at 220 ms.
constexpr int kMergeInformationUpdateDelayMilliseconds = 100;

// What a repository state means for update(): the type to show, the reference that names the
// commit being applied, and which of the slower searches are worth starting.
struct MergeStateRow
{
    int mergeType;
    QString workflowHead; // empty: no workflow commit
    bool searchesMergeBase;
    bool searchesLastChangeB;
};

MergeStateRow mergeStateRow(TSLGitRepository::State state)
{
    switch (state) {
    case TSLGitRepository::Merge:
        return {TSLGitMergeInformation::Merge, QStringLiteral("MERGE_HEAD"), true, true};
    case TSLGitRepository::Revert:
        return {TSLGitMergeInformation::Revert, QStringLiteral("REVERT_HEAD"), false, false};
    case TSLGitRepository::CherryPick:
        return {TSLGitMergeInformation::CherryPick, QStringLiteral("CHERRY_PICK_HEAD"), true, false};
    // A bisect still names a workflow commit, but its type makes the item getters return nothing.
    case TSLGitRepository::Bisect:
        return {TSLGitMergeInformation::NotSupported, QStringLiteral("BISECT_HEAD"), false, false};
    case TSLGitRepository::Rebase:
        return {TSLGitMergeInformation::Rebase, QStringLiteral("REBASE_HEAD"), true, false};
    // A repository with no operation under way is treated like Apply: there is no workflow commit,
    // so side B becomes a patch item.
    case TSLGitRepository::None:
    case TSLGitRepository::Apply:
        break;
    }
    return {TSLGitMergeInformation::Apply, QString(), false, false};
}

// Which derived items are made from which inputs. Side B's last change is
// the workflow commit in every type but a merge, so it follows that too.
struct DerivedItemInputs
{
    unsigned inputs;
    void (TSLGitMergeInformation::*changed)();
};

} // namespace

TSLGitMergeInformation::TSLGitMergeInformation(const QUrl &fileURL, QObject *parent)
    : QObject(parent)
    , m_repository(TSLGitRepositoryCache::sharedCache().repositoryForURL(fileURL, false, false))
{
    if (m_repository)
        m_relativeFilePath = m_repository->repositoryRelativePathOfURL(fileURL).value_or(QString());
    // The path has to be set first, because start() already runs the searches that use it.
    start();
}

TSLGitMergeInformation::TSLGitMergeInformation(std::shared_ptr<TSLGitRepository> repository,
                                               const QString &relativeFilePath, QObject *parent)
    : QObject(parent)
    , m_repository(std::move(repository))
    , m_relativeFilePath(relativeFilePath)
{
    start();
}

void TSLGitMergeInformation::start()
{
    // An empty path, also the result when the URL has no place in the repository, becomes the
    // working copy's root. The later path checks and withCommit, which refuses an empty path,
    // therefore get a usable value.
    if (m_relativeFilePath.isEmpty())
        m_relativeFilePath = QStringLiteral(".");
    m_updateNotificationTimer.setSingleShot(true);
    m_updateNotificationTimer.setInterval(kMergeInformationUpdateDelayMilliseconds);
    connect(&m_updateNotificationTimer, &QTimer::timeout, this, &TSLGitMergeInformation::notifyUpdate);
    update();
}

TSLGitMergeInformation::~TSLGitMergeInformation() = default;

void TSLGitMergeInformation::update()
{
    // Without a repository the inputs keep their initial values and no search is started.
    if (!m_repository)
        return;
    const std::shared_ptr<TSLGitRepository> repository = m_repository;
    // Answers come on the service's reply thread, possibly after this object went.
    const QPointer<TSLGitMergeInformation> self(this);
    const QString headName = repository->references().resolvedReferenceNameForReferenceName(QStringLiteral("HEAD"));
    setCommit(m_headCommit, repository->references().commitForHeadOfReferenceWithFullName(QStringLiteral("HEAD")),
              HeadInput);
    setCommit(m_originalHeadCommit,
              repository->references().commitForHeadOfReferenceWithFullName(QStringLiteral("ORIG_HEAD")),
              OriginalHeadInput);
    // HEAD stands in for side A's last change until the search below answers; if that finds
    // nothing, HEAD stays.
    setCommit(m_lastChangeACommit, m_headCommit, LastChangeAInput);

    const MergeStateRow row = mergeStateRow(repository->state());
    const CommitPointer workflow = row.workflowHead.isEmpty()
        ? nullptr
        : repository->references().commitForHeadOfReferenceWithFullName(row.workflowHead);
    // Stored before the type change is announced, so that a slot reading headerAItem() on that
    // signal already finds the onto commit there.
    if (repository->state() == TSLGitRepository::Rebase)
        setCommit(m_rebaseOntoCommit, repository->references().rebaseOntoCommit(), RebaseOntoInput);
    if (m_mergeType != row.mergeType) {
        m_mergeType = row.mergeType;
        announceChangedInputs(MergeTypeInput);
        emit mergeTypeChanged();
    }
    // For a merge this is a first value that the search below may replace; for the other types it
    // is final.
    setCommit(m_lastChangeBCommit, workflow, LastChangeBInput);
    setCommit(m_currentWorkflowCommit, workflow, WorkflowInput);
    // HEAD's resolved name serves as branch A until the branch search answers. That answer is
    // stored even when it holds no branch, which clears this value.
    setBranch(m_branchA, headName.isEmpty() ? std::nullopt : std::optional(TSLGitReference(repository, headName)),
              BranchAInput);

    // A branch found here or for the workflow commit is made known by the item signals alone; it
    // does not start the update timer.
    repository->references().requestBranchReferenceSearchForCommit(
        m_headCommit, [self](const std::optional<TSLGitReference> &branch) {
            runOnMainThreadWhileAlive(self, [branch](TSLGitMergeInformation &information) {
                information.setBranch(information.m_branchA, branch, BranchAInput);
            });
        });
    if (workflow) {
        repository->references().requestBranchReferenceSearchForCommit(
            workflow, [self](const std::optional<TSLGitReference> &branch) {
                runOnMainThreadWhileAlive(self, [branch](TSLGitMergeInformation &information) {
                    information.setBranch(information.m_branchB, branch, BranchBInput);
                });
            });
    }
    repository->previousChangeCommitFromCommit(m_headCommit, m_relativeFilePath, [self](const CommitPointer &commit) {
        runOnMainThreadWhileAlive(self, [commit](TSLGitMergeInformation &information) {
            if (!commit)
                return;
            information.setCommit(information.m_lastChangeACommit, commit, LastChangeAInput);
            information.scheduleUpdateNeededNotification();
        });
    });
    // Only the merge row asks for this search, since lastChangeBItem() uses the workflow commit
    // itself for the other types.
    if (workflow && row.searchesLastChangeB) {
        repository->previousChangeCommitFromCommit(workflow, m_relativeFilePath, [self](const CommitPointer &commit) {
            runOnMainThreadWhileAlive(self, [commit](TSLGitMergeInformation &information) {
                if (!commit)
                    return;
                information.setCommit(information.m_lastChangeBCommit, commit, LastChangeBInput);
                information.scheduleUpdateNeededNotification();
            });
        });
    }
    // Merge, cherry-pick and rebase look for a base. The search needs both sides, so it is skipped
    // when the workflow commit could not be found.
    if (workflow && row.searchesMergeBase) {
        repository->baseCommitForMergeWithCommit(workflow, m_headCommit, [self](const CommitPointer &base) {
            if (!base)
                return;
            runOnMainThreadWhileAlive(self, [base](TSLGitMergeInformation &information) {
                QList<TSLGitReference> hints;
                // The branches known at this moment are passed as hints. Either may still be
                // absent, as their own searches run independently of this one.
                for (const std::optional<TSLGitReference> &hint : {information.m_branchA, information.m_branchB}) {
                    if (hint)
                        hints.append(*hint);
                }
                // The base's branch is a second search chained to the first, so it takes its own
                // guarded pointer: this object may go before that answer comes, too.
                information.m_repository->references().requestBranchReferenceSearchForCommit(
                    base, hints, [alive = QPointer(&information)](const std::optional<TSLGitReference> &branch) {
                        runOnMainThreadWhileAlive(alive, [branch](TSLGitMergeInformation &later) {
                            later.setBranch(later.m_branchBase, branch, BranchBaseInput);
                            later.scheduleUpdateNeededNotification();
                        });
                    });
                information.setCommit(information.m_mergeBaseCommit, base, MergeBaseInput);
                information.scheduleUpdateNeededNotification();
            });
        });
    }
}

void TSLGitMergeInformation::setCommit(CommitPointer &stored, const CommitPointer &commit, Input input)
{
    // Two null commits count as the same, and so do two objects for one commit. A search that
    // confirms the current value therefore raises no signal.
    const bool same = stored == commit || (stored && commit && stored->isEqualToCommit(commit.get()));
    // The new object is kept even when it equals the old one, and it is stored before the
    // announcement because directly connected slots call the getters from within it.
    stored = commit;
    if (!same)
        announceChangedInputs(input);
}

void TSLGitMergeInformation::setBranch(std::optional<TSLGitReference> &stored,
                                       const std::optional<TSLGitReference> &branch, Input input)
{
    // The values are compared only when both are present; two absent branches count as unchanged.
    const bool same = stored.has_value() == branch.has_value() && (!stored || *stored == *branch);
    stored = branch;
    if (!same)
        announceChangedInputs(input);
}

void TSLGitMergeInformation::announceChangedInputs(unsigned inputs)
{
    // Each row lists the inputs its getter reads, so a getter that starts using another input
    // needs that bit added here, or its users would keep an outdated item. One input can raise
    // several signals: HeadInput alone raises those of headerA, contentA and
    // canRequestHistoryForItemA. The last two rows leave out the merge type because their getters
    // do not look at it.
    static const DerivedItemInputs derivedItems[] = {
        {MergeTypeInput | HeadInput | OriginalHeadInput | RebaseOntoInput | BranchAInput,
         &TSLGitMergeInformation::headerAItemChanged},
        {MergeTypeInput | WorkflowInput | OriginalHeadInput | BranchBInput,
         &TSLGitMergeInformation::headerBItemChanged},
        {MergeTypeInput | HeadInput | BranchAInput, &TSLGitMergeInformation::contentAItemChanged},
        {MergeTypeInput | WorkflowInput | BranchBInput, &TSLGitMergeInformation::contentBItemChanged},
        {MergeTypeInput | LastChangeAInput | BranchAInput, &TSLGitMergeInformation::lastChangeAItemChanged},
        {MergeTypeInput | LastChangeBInput | WorkflowInput | BranchBInput,
         &TSLGitMergeInformation::lastChangeBItemChanged},
        {MergeTypeInput | MergeBaseInput | BranchBaseInput, &TSLGitMergeInformation::mergeBaseItemChanged},
        {HeadInput | MergeBaseInput, &TSLGitMergeInformation::canRequestHistoryForItemAChanged},
        {WorkflowInput | MergeBaseInput, &TSLGitMergeInformation::canRequestHistoryForItemBChanged},
    };
    for (const DerivedItemInputs &item : derivedItems) {
        if (item.inputs & inputs)
            (this->*item.changed)();
    }
}

// Makes the bare item and decides whether it carries a reference of its commit. Apart from the
// patch case, a null commit gives no item, and commit is dereferenced only where an item exists,
// which implies a commit.
std::optional<TSLGitHistoryItem> TSLGitMergeInformation::historyItemForCommit(const CommitPointer &commit,
                                                                              bool isDestination) const
{
    std::optional<TSLGitHistoryItem> item
        = commit ? TSLGitHistoryItem::withCommit(commit, m_relativeFilePath, QString(), -1) : std::nullopt;
    switch (m_mergeType) {
    case Apply:
        // An apply has no commit for the incoming side, so a missing commit is shown as the patch
        // itself, based at the working copy.
        if (!commit) {
            const QUrl workingCopy = m_repository ? m_repository->workingCopyURL() : QUrl();
            return TSLGitHistoryItem(TSLGitHistoryItem::Patch, workingCopy, m_relativeFilePath);
        }
        [[fallthrough]];
    case Merge:
    case Rebase:
        if (item)
            item->setCommitReference(commit->firstMatchingReference());
        break;
    case Revert:
    case CherryPick:
        // In a revert or cherry-pick only the destination side is labelled with a reference; the
        // picked or reverted commit goes without one.
        if (item && isDestination)
            item->setCommitReference(commit->firstMatchingReference());
        break;
    default:
        break;
    }
    return item;
}

std::optional<TSLGitHistoryItem>
TSLGitMergeInformation::itemWithBranch(const CommitPointer &commit, bool isDestination,
                                       const std::optional<TSLGitReference> &branch) const
{
    std::optional<TSLGitHistoryItem> item = historyItemForCommit(commit, isDestination);
    if (item)
        item->setBranchReference(branch);
    return item;
}

std::optional<TSLGitHistoryItem> TSLGitMergeInformation::headerAItem() const
{
    switch (m_mergeType) {
    case Apply:
    case Revert:
    case CherryPick:
        return itemWithBranch(m_headCommit, true, m_branchA);
    // A merge shows ORIG_HEAD here, while contentAItem() stays with HEAD.
    case Merge:
        return itemWithBranch(m_originalHeadCommit, true, m_branchA);
    case Rebase:
        // A rebase turns the sides round: A is the commit being rebased onto, and B in
        // headerBItem() is the original head.
        return itemWithBranch(m_rebaseOntoCommit, true, m_branchA);
    default:
        return std::nullopt;
    }
}

std::optional<TSLGitHistoryItem> TSLGitMergeInformation::headerBItem() const
{
    switch (m_mergeType) {
    case Merge:
    case Revert:
    case CherryPick:
        return itemWithBranch(m_currentWorkflowCommit, false, m_branchB);
    case Rebase:
        return itemWithBranch(m_originalHeadCommit, false, m_branchB);
    case Apply:
        // The null commit is deliberate: under Apply it makes historyItemForCommit() return the
        // patch item.
        return itemWithBranch(nullptr, false, m_branchB);
    default:
        return std::nullopt;
    }
}

std::optional<TSLGitHistoryItem> TSLGitMergeInformation::contentAItem() const
{
    // Unlike the header items, the content items use the same commits in each supported type: HEAD
    // for A and the workflow commit for B.
    return m_mergeType == NotSupported ? std::nullopt : itemWithBranch(m_headCommit, true, m_branchA);
}

std::optional<TSLGitHistoryItem> TSLGitMergeInformation::contentBItem() const
{
    return m_mergeType == NotSupported ? std::nullopt : itemWithBranch(m_currentWorkflowCommit, false, m_branchB);
}

std::optional<TSLGitHistoryItem> TSLGitMergeInformation::lastChangeAItem() const
{
    return m_mergeType == NotSupported ? std::nullopt : itemWithBranch(m_lastChangeACommit, true, m_branchA);
}

std::optional<TSLGitHistoryItem> TSLGitMergeInformation::lastChangeBItem() const
{
    if (m_mergeType == NotSupported)
        return std::nullopt;
    // Only a merge has a searched commit for this side. Under Apply the workflow commit is null,
    // which gives the patch item.
    return itemWithBranch(m_mergeType == Merge ? m_lastChangeBCommit : m_currentWorkflowCommit, false, m_branchB);
}

std::optional<TSLGitHistoryItem> TSLGitMergeInformation::mergeBaseItem() const
{
    // Apply has to be ruled out here: its null base commit would otherwise come back as a patch
    // item.
    if (m_mergeType == NotSupported || m_mergeType == Apply)
        return std::nullopt;
    return itemWithBranch(m_mergeBaseCommit, false, m_branchBase);
}

bool TSLGitMergeInformation::canRequestHistoryForItemA() const
{
    // Both ends of the range are needed. The base arrives from a search, so this can turn true
    // some time after update() returned; canRequestHistoryForItemAChanged tells of it.
    return m_repository && !m_relativeFilePath.isEmpty() && m_mergeBaseCommit && m_headCommit;
}

bool TSLGitMergeInformation::canRequestHistoryForItemB() const
{
    return m_repository && !m_relativeFilePath.isEmpty() && m_mergeBaseCommit && m_currentWorkflowCommit;
}

// Shared by both sides. When the history can't be requested, the completion runs before this
// returns and gets no list, which differs from an empty list, the answer for a request that found
// no items. Otherwise it is called straight from the repository's answer, on whatever thread that
// comes.
void TSLGitMergeInformation::requestMergeBaseHistory(const CommitPointer &sideCommit, bool canRequest,
                                                     HistoryCompletion completion)
{
    if (!completion)
        return;
    if (!canRequest) {
        completion(std::nullopt);
        return;
    }
    m_repository->historyOfFileWithRelativePath(
        m_relativeFilePath, sideCommit, m_mergeBaseCommit, nullptr,
        [completion](const QList<TSLGitHistoryItem> &items) { completion(items); });
}

void TSLGitMergeInformation::requestMergeBaseHistoryForItemA(HistoryCompletion completion)
{
    requestMergeBaseHistory(m_headCommit, canRequestHistoryForItemA(), std::move(completion));
}

void TSLGitMergeInformation::requestMergeBaseHistoryForItemB(HistoryCompletion completion)
{
    requestMergeBaseHistory(m_currentWorkflowCommit, canRequestHistoryForItemB(), std::move(completion));
}

void TSLGitMergeInformation::scheduleUpdateNeededNotification()
{
    // Starting a running timer begins its wait again, which is what joins several answers into one
    // notification.
    m_updateNotificationTimer.start();
}

void TSLGitMergeInformation::notifyUpdate()
{
    emit TSLGitMergeInformationDidUpdate();
}

QString TSLGitMergeInformation::mergeTypeText(int mergeType)
{
    // Indexed by merge type, so the order must follow the enum, with Rebase last. Values below 0
    // or above Rebase give "(null)".
    static const char *const texts[] = {"not supported", "apply", "merge", "revert", "cherry-pick", "rebase"};
    return mergeType >= 0 && mergeType <= Rebase ? QString::fromLatin1(texts[mergeType]) : QStringLiteral("(null)");
}

QString TSLGitMergeInformation::description() const
{
    const auto itemText = [](const std::optional<TSLGitHistoryItem> &item) {
        return item ? item->description() : QStringLiteral("(null)");
    };
    // Without a repository the URL is empty. The items are worked out afresh here, so the text
    // shows the state at the time of the call.
    const QUrl fileURL = m_repository ? m_repository->fileURLForRepositoryRelativePath(m_relativeFilePath) : QUrl();
    return QStringLiteral(
               "%1 is %2 on %3 \nSource:        %4 \nApplied:       %5 \nLast Change A: %6 \nLast Change B: %7")
        .arg(QStringLiteral("<TSLGitMergeInformation: %1>").arg(quintptr(this), 0, 16), mergeTypeText(m_mergeType),
             fileURL.toString(), itemText(headerAItem()), itemText(headerBItem()), itemText(lastChangeAItem()),
             itemText(lastChangeBItem()));
}
