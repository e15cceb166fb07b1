/*
 * Ties one commit's parsed information to the repository it belongs to and answers questions about
 * it. File contents and reference names are asked of the repository with the commit itself as the
 * argument, while equality and hashing rest on the commit hash alone. The list of changes starts
 * out unknown, is fetched through the repository on request and is then kept under a mutex. The
 * rest turns the commit into text for filtering, descriptions and mail links, and hands the
 * opening of changesets to a callback that must be installed first.
 */
#include "TSLGitCommit.h"

#include "PLDateFormatterTSLGitFormatters.h"
#include "TSLGitRepository.h"
#include "TSLGitRepositoryUserSettings.h"

static const QString GitErrorDomain = QStringLiteral("TSLGitCLIErrorDomain");

std::shared_ptr<TSLGitCommit> TSLGitCommit::make(const std::shared_ptr<TSLGitRepository> &repository,
                                                 const TGICommitInformation &information)
{
    // Past this check a commit has a repository and a non-empty hash, which the forwarding methods
    // below rely on when they use m_repository unchecked.
    if (!repository || information.commitHash.isEmpty())
        return nullptr;
    std::shared_ptr<TSLGitCommit> commit(new TSLGitCommit);
    commit->m_repository = repository;
    commit->m_information = information;
    return commit;
}

// A null repository ends in the same error as an unknown revision. The error is written only on
// failure, so a caller must go by the returned pointer.
std::shared_ptr<TSLGitCommit> TSLGitCommit::commitForRevision(const std::shared_ptr<TSLGitRepository> &repository,
                                                              const QString &revision, PLError *error)
{
    std::shared_ptr<TSLGitCommit> commit
        = repository ? repository->references().commitForRevisionExpression(revision) : nullptr;
    if (!commit && error)
        *error
            = PLError(GitErrorDomain, 1,
                      {{PLError::LocalizedDescriptionKey, QStringLiteral("No commit is named “%1”.").arg(revision)}});
    return commit;
}

// Commits from two repositories are equal when their hashes match; null equals nothing.
bool TSLGitCommit::isEqualToCommit(const TSLGitCommit *other) const
{
    return other && (other == this || other->commitHash() == commitHash());
}

std::optional<QByteArray> TSLGitCommit::contentsOfFileAtRelativePath(const QString &relativePath,
                                                                     quint64 *permissions) const
{
    return m_repository->contentsOfFileAtRelativePath(relativePath, self(), permissions);
}

QString TSLGitCommit::firstMatchingReferenceName() const
{
    return m_repository->references().firstMatchingReferenceNameForCommit(self());
}

std::optional<TSLGitReference> TSLGitCommit::firstMatchingReference() const
{
    return m_repository->references().firstMatchingReferenceForCommit(self());
}

QStringList TSLGitCommit::referenceNames() const
{
    return m_repository->references().referenceNamesForCommit(self());
}

// Returns a copy taken under the lock. No value means the changes were never set, whereas an empty
// list is a known answer.
std::optional<QList<TSLGitHistoryItem>> TSLGitCommit::changes() const
{
    std::lock_guard lock(m_changesMutex);
    return m_changes;
}

void TSLGitCommit::setChanges(const QList<TSLGitHistoryItem> &changes)
{
    std::lock_guard lock(m_changesMutex);
    m_changes = changes;
}

// When the changes are known, completion runs before this returns, and outside the mutex, so it
// may call changes() itself. Requests made before the first answer arrives each go to the
// repository.
void TSLGitCommit::requestAllChangesCompletion(std::function<void(const QList<TSLGitHistoryItem> &changes)> completion)
{
    if (const std::optional<QList<TSLGitHistoryItem>> known = changes()) {
        completion(*known);
        return;
    }
    m_repository->allChangesForCommit(
        shared_from_this(),
        [weak = weak_from_this(), completion = std::move(completion)](const QList<TSLGitHistoryItem> &found) {
            // The callback holds the commit weakly, so it does not keep it alive; completion still
            // gets the result when the commit is gone.
            if (const std::shared_ptr<TSLGitCommit> self = weak.lock())
                self->setChanges(found);
            completion(found);
        });
}

std::unique_ptr<PLDateFormatter> TSLGitCommit::commitDateFormatter(const QTimeZone &timeZone)
{
    PLDateFormatter::Options options;
    options.dateStyle = PLDateFormatter::MediumStyle;
    options.timeStyle = PLDateFormatter::LongStyle;
    options.relative = true;
    options.timeZone = timeZone;
    return std::make_unique<PLDateFormatter>(options);
}

const PLDateFormatter &TSLGitCommit::cFullDateFormatter()
{
    static const PLDateFormatter formatter([] {
        PLDateFormatter::Options options;
        options.pattern = QStringLiteral("cccc d MMMM yyyy HH:mm:ss");
        return options;
    }());
    return formatter;
}

const PLDateFormatter &TSLGitCommit::cShortDateFormatter()
{
    static const PLDateFormatter formatter([] {
        PLDateFormatter::Options options;
        options.dateStyle = PLDateFormatter::ShortStyle;
        options.relative = true;
        return options;
    }());
    return formatter;
}

// Ignores case and looks for the text anywhere in a field: "FIX" finds the message "Prefix paths".
// An empty filter matches nothing.
bool TSLGitCommit::matchesFilterString(const QString &filter) const
{
    if (filter.isEmpty())
        return false;
    const QString needle = filter.toLower();
    const auto contains = [&needle](const QString &candidate) { return candidate.toLower().contains(needle); };
    return contains(message()) || contains(authorName()) || contains(authorEmail()) || contains(commitHash())
        || contains(cShortDateFormatter().stringFromDate(committerDate()))
        || contains(cFullDateFormatter().stringFromDate(committerDate()));
}

QString TSLGitCommit::description() const
{
    // The last call fills %2 to %6 in one pass, so a "%3" inside a message stays as it is.
    return QStringLiteral("<TSLGitCommit: 0x%1> hash %2\nAuthor: %3 <%4>\nDate: %5\n\n\t%6\n")
        .arg(quintptr(this), 0, 16)
        .arg(commitHash(), committerName(), committerEmail(),
             commitDateFormatter(committerTimeZone())->stringFromDate(committerDate()), message());
}

QString TSLGitCommit::debugDescription() const
{
    return QStringLiteral("%1 - %2").arg(
        shortHash(), TSLGitFormatters::mediumGitNonRelativeDateFormatter().stringFromDate(committerDate()));
}

size_t qHash(const TSLGitCommit &commit, size_t seed)
{
    return qHash(commit.commitHash(), seed);
}

// One slot for the whole process, empty until setChangesetOpener fills it. It has no lock, so
// install the opener before other threads can use it.
static TSLGitCommit::ChangesetOpener &changesetOpener()
{
    static TSLGitCommit::ChangesetOpener opener;
    return opener;
}

void TSLGitCommit::setChangesetOpener(ChangesetOpener opener)
{
    changesetOpener() = std::move(opener);
}

// Does nothing with fewer than two revisions, an empty URL or no opener installed.
void TSLGitCommit::openChangesetForRevisions(const QUrl &workingCopyURL, const QStringList &revisions)
{
    if (workingCopyURL.isEmpty() || revisions.size() < 2 || !changesetOpener())
        return;
    changesetOpener()(workingCopyURL, revisions);
}

// Everything but the unreserved characters (and the address's "@")
// escaped, so "&", "=" and "?" inside a part stay in that part.
static QString encodedMailPart(const QString &text, const QByteArray &kept = QByteArray())
{
    return QString::fromLatin1(QUrl::toPercentEncoding(text, kept));
}

QString TSLGitCommit::mailLink() const
{
    const QString name = m_repository ? m_repository->displayName() : QString();
    // A null repository gives an empty name, so this return also protects the use of m_repository
    // below.
    if (authorEmail().isEmpty() || shortHash().isEmpty() || name.isEmpty())
        return QString();
    const QUrl web = m_repository->userSettings()->urlForCommit(*this);
    const QString subject
        = QStringLiteral("Commit %1 - %2 in %3")
              .arg(shortHash(), TSLGitFormatters::mediumGitNonRelativeDateFormatter().stringFromDate(committerDate()),
                   name);
    const QString body = message() + (web.isEmpty() ? QString() : QStringLiteral("\n\nSee %1").arg(web.toString()));
    // The parts must go in with a single call: they hold escapes such as "%20", which a following
    // arg() would take for a place marker.
    return QStringLiteral("mailto:%1?Subject=%2&body=%3")
        .arg(encodedMailPart(authorEmail(), "@"), encodedMailPart(subject), encodedMailPart(body));
}

QString TSLGitCommit::mailMarkdownString() const
{
    const QString link = mailLink();
    if (authorName().isEmpty() || link.isEmpty())
        return QString();
    // Parentheses in the link are already percent-encoded, so none can end the Markdown target
    // early.
    return QStringLiteral("[%1](%2)").arg(authorName(), link);
}
