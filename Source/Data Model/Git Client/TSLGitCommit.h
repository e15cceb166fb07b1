#pragma once

#include "PLDateFormatter.h"
#include "PLError.h"
#include "TGICommitInformation.h"
#include "TSLGitHistoryItem.h"
#include "TSLGitReference.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>
#include <mutex>
#include <optional>

class TSLGitRepository;

// One commit of a repository, as the Git service described it, with the
// repository it came from. Equal to another commit of the same hash. The
// record is immutable, so the fields and look-ups may be used on any
// thread; the changed files, once asked for, are kept under a lock.
class TSLGitCommit : public std::enable_shared_from_this<TSLGitCommit>
{
public:
    // Nothing without a commit hash.
    static std::shared_ptr<TSLGitCommit> make(const std::shared_ptr<TSLGitRepository> &repository,
                                              const TGICommitInformation &information);
    // The commit that the revision expression names, or nullptr with the error when there is none.
    static std::shared_ptr<TSLGitCommit> commitForRevision(const std::shared_ptr<TSLGitRepository> &repository,
                                                           const QString &revision, PLError *error = nullptr);

    const std::shared_ptr<TSLGitRepository> &repository() const { return m_repository; }
    const TGICommitInformation &commitInformation() const { return m_information; }

    const QString &commitHash() const { return m_information.commitHash; }
    QString shortHash() const { return m_information.shortHash(); }
    const QString &firstParentHash() const { return m_information.firstParentHash; }
    const QStringList &parentHashes() const { return m_information.parentHashes; }
    const QString &authorName() const { return m_information.authorName; }
    const QString &authorEmail() const { return m_information.authorEmail; }
    const QDateTime &authorDate() const { return m_information.authorDate; }
    const QTimeZone &authorTimeZone() const { return m_information.authorTimeZone; }
    const QString &committerName() const { return m_information.committerName; }
    const QString &committerEmail() const { return m_information.committerEmail; }
    const QDateTime &committerDate() const { return m_information.committerDate; }
    const QTimeZone &committerTimeZone() const { return m_information.committerTimeZone; }
    quint64 messageEncoding() const { return m_information.messageEncoding; }
    const QString &message() const { return m_information.message; }
    const QString &summary() const { return m_information.summary; }
    const QString &body() const { return m_information.body; }
    bool hasMultipleParents() const { return m_information.parentHashes.size() > 1; }

    bool isEqualToCommit(const TSLGitCommit *other) const;

    // Asked of the repository with this commit.
    std::optional<QByteArray> contentsOfFileAtRelativePath(const QString &relativePath, quint64 *permissions) const;
    QString firstMatchingReferenceName() const;
    std::optional<TSLGitReference> firstMatchingReference() const;
    QStringList referenceNames() const;

    // The changed files, asked once and then kept; the completion runs at
    // once when they are known, else on the thread the answer arrives on.
    std::optional<QList<TSLGitHistoryItem>> changes() const;
    void setChanges(const QList<TSLGitHistoryItem> &changes);
    void requestAllChangesCompletion(std::function<void(const QList<TSLGitHistoryItem> &changes)> completion);

    // Whether the filter occurs, ignoring case, in the message, the author's
    // name or e-mail, the full hash, or the committer date written short or
    // in full. An empty filter matches nothing.
    bool matchesFilterString(const QString &filter) const;
    QString description() const;
    QString debugDescription() const;

    // Opens the changeset between two revisions of a working copy, older
    // first; the document controller fills it in at start-up.
    using ChangesetOpener = std::function<void(const QUrl &workingCopyURL, const QStringList &revisions)>;
    static void setChangesetOpener(ChangesetOpener opener);
    // Through the installed opener; nothing without one, a working copy or two revisions.
    static void openChangesetForRevisions(const QUrl &workingCopyURL, const QStringList &revisions);

    // A "mailto:" link to the author about this commit; each part encoded
    // on its own, so the message cannot add a header. Null without an
    // author e-mail or repository name.
    QString mailLink() const;
    QString mailMarkdownString() const;

    // Medium date, long time, relative days; made per call because it takes
    // the time zone it is given.
    static std::unique_ptr<PLDateFormatter> commitDateFormatter(const QTimeZone &timeZone);
    // "cccc d MMMM yyyy HH:mm:ss".
    static const PLDateFormatter &cFullDateFormatter();
    // Short date with relative days, no time.
    static const PLDateFormatter &cShortDateFormatter();

private:
    std::shared_ptr<TSLGitCommit> self() const { return std::const_pointer_cast<TSLGitCommit>(shared_from_this()); }

    TSLGitCommit() = default;

    std::shared_ptr<TSLGitRepository> m_repository;
    TGICommitInformation m_information;
    mutable std::mutex m_changesMutex;
    std::optional<QList<TSLGitHistoryItem>> m_changes;
};

size_t qHash(const TSLGitCommit &commit, size_t seed = 0);
