/*
 * Builds the menu actions that compare a commit with its parents, with HEAD or with another
 * commit, and composes the mail link to its author. A compare action carries the other side's
 * hash, or the text "HEAD", in its data; when triggered, openChangesetAction reads that data,
 * settles which side is left and which is right, and hands both revisions to one process-wide
 * opener. Until an opener is set through setChangesetOpener, a triggered compare action does
 * nothing. The mail functions all rest on mailLink, whose empty result means that no mail can be
 * offered.
 */
#include "TSLGitCommit.h"

#include "PLDateFormatterTSLGitFormatters.h"
#include "TSLGitRepository.h"
#include "TSLGitRepositoryUserSettings.h"
#include "TSLHexUtils.h"
#include "TSLSymbolImage.h"

#include <QAction>
#include <QApplication>
#include <QDesktopServices>

static const QString HeadRevision = QStringLiteral("HEAD");

// Holds the opener in a function-local static, which is constructed on first use, so it can be set
// from any initialization code without depending on the order in which source files are
// initialized.
static TSLGitCommit::ChangesetOpener &changesetOpener()
{
    static TSLGitCommit::ChangesetOpener opener;
    return opener;
}

void TSLGitCommit::setChangesetOpener(ChangesetOpener opener)
{
    changesetOpener() = std::move(opener);
}

void TSLGitCommit::openChangesetForRevisions(const QUrl &workingCopyURL, const QStringList &revisions)
{
    // An empty std::function throws when called, so the missing opener is filtered out here
    // together with requests that lack a working copy or a second revision.
    if (workingCopyURL.isEmpty() || revisions.size() < 2 || !changesetOpener())
        return;
    changesetOpener()(workingCopyURL, revisions);
}

// A menu item with its symbol (named in the "symbolName" property), tool
// tip and the other side in its data.
static QAction *menuItem(const QString &title, const QString &symbolName, const QString &toolTip,
                         const QString &representedObject, QObject *parent)
{
    auto *action = new QAction(title, parent);
    if (!symbolName.isEmpty()) {
        action->setIcon(TSLSymbolImage::iconForSymbol(symbolName));
        action->setProperty("symbolName", symbolName);
    }
    action->setToolTip(toolTip);
    action->setData(representedObject);
    return action;
}

// The action keeps its commit: a menu outlives the list that made it.
static QAction *openingChangeset(QAction *action, std::shared_ptr<TSLGitCommit> commit)
{
    // The action is also the connection's context object, so destroying it drops the lambda and
    // with it the commit reference. That makes the raw action pointer in the capture valid
    // whenever the lambda runs.
    QObject::connect(action, &QAction::triggered, action,
                     [commit = std::move(commit), action] { commit->openChangesetAction(action); });
    return action;
}

static QString openChangesetToolTip(const QString &left, const QString &right)
{
    return QStringLiteral("Open Changeset [%1] .. [%2]").arg(left, right);
}

// Makes one item per parent for a merge, otherwise a single parent item, and adds a separator and
// a HEAD item when this commit is not HEAD's. The parent argument becomes the QObject owner of
// each action.
QList<QAction *> TSLGitCommit::changesetMenuItems(QObject *parent)
{
    static const QString ParentSymbol = QStringLiteral("arrow.up.and.down.square");
    QList<QAction *> items;
    const auto opening = [this](QAction *action) { return openingChangeset(action, self()); };
    if (hasMultipleParents()) {
        for (const QString &parentHash : parentHashes()) {
            // The leading :: picks the free function, because the member shortHash() would hide it
            // inside this class.
            const QString parentShortHash = ::shortHash(parentHash);
            items.append(opening(menuItem(QStringLiteral("Compare with Parent [%1]").arg(parentShortHash),
                                          items.isEmpty() ? ParentSymbol : QString(),
                                          openChangesetToolTip(parentShortHash, shortHash()), parentHash, parent)));
        }
    } else {
        items.append(opening(menuItem(QStringLiteral("Compare with Parent"), ParentSymbol,
                                      openChangesetToolTip(::shortHash(firstParentHash()), shortHash()),
                                      firstParentHash(), parent)));
    }
    const std::shared_ptr<TSLGitCommit> head = m_repository ? m_repository->commitForHEADReference() : nullptr;
    if (!isEqualToCommit(head.get())) {
        auto *separator = new QAction(parent);
        separator->setSeparator(true);
        items.append(separator);
        // The data is the word "HEAD" and not a hash, so openChangesetAction can recognize this
        // case and pass the name on unresolved.
        items.append(opening(menuItem(QStringLiteral("Compare with HEAD"), QStringLiteral("person.crop.square"),
                                      openChangesetToolTip(shortHash(), HeadRevision), HeadRevision, parent)));
    }
    return items;
}

// Returns nullptr without another commit, so callers must check before adding the item to a menu.
// The tool tip shows both sides in the order sortedCommits gives, whichever commit the menu
// belongs to.
QAction *TSLGitCommit::compareItemWithCommit(const std::shared_ptr<TSLGitCommit> &other, const QString &title,
                                             QObject *parent)
{
    if (!other)
        return nullptr;
    const QList<std::shared_ptr<TSLGitCommit>> ordered = TSLGitRepository::sortedCommits({self(), other});
    return openingChangeset(menuItem(title, QStringLiteral("arrow.up.right.square"),
                                     openChangesetToolTip(ordered[0]->shortHash(), ordered[1]->shortHash()),
                                     other->commitHash(), parent),
                            self());
}

// Chooses the two sides from the sender's data. "HEAD" gives this commit on the left and HEAD on
// the right; another string is looked up as a hash and the pair is sorted; a null sender or data
// that is no string keeps the default, first parent to this commit.
void TSLGitCommit::openChangesetAction(const QAction *sender)
{
    const QVariant represented = sender ? sender->data() : QVariant();
    QString left = firstParentHash();
    QString right = commitHash();
    if (represented.typeId() == QMetaType::QString && represented.toString() == HeadRevision) {
        left = commitHash();
        right = HeadRevision;
    } else if (represented.typeId() == QMetaType::QString) {
        const std::shared_ptr<TSLGitCommit> other =
            m_repository ? m_repository->commitForHash(represented.toString()) : nullptr;
        if (!other)
            return;
        const QList<std::shared_ptr<TSLGitCommit>> ordered = TSLGitRepository::sortedCommits({other, self()});
        left = ordered[0]->commitHash();
        right = ordered[1]->commitHash();
    }
    // The default pair has an empty left side when the commit has no first parent hash, and then
    // nothing is opened.
    if (left.isEmpty() || right.isEmpty())
        return;
    openChangesetForRevisions(m_repository ? m_repository->workingCopyURL() : QUrl(), {left, right});
}

// Everything but the unreserved characters (and the address's "@")
// escaped, so "&", "=" and "?" inside a part stay in that part.
static QString encodedMailPart(const QString &text, const QByteArray &kept = QByteArray())
{
    // Percent encoding yields ASCII only, so the Latin-1 conversion loses nothing. For example
    // "a&b" becomes "a%26b".
    return QString::fromLatin1(QUrl::toPercentEncoding(text, kept));
}

QString TSLGitCommit::mailLink() const
{
    const QString name = m_repository ? m_repository->displayName() : QString();
    // The name is empty without a repository, so this return also protects the m_repository access
    // that follows.
    if (authorEmail().isEmpty() || shortHash().isEmpty() || name.isEmpty())
        return QString();
    const QUrl web = m_repository->userSettings()->urlForCommit(*this);
    const QString subject = QStringLiteral("Commit %1 - %2 in %3")
                                .arg(shortHash(),
                                     TSLGitFormatters::mediumGitNonRelativeDateFormatter().stringFromDate(committerDate()),
                                     name);
    const QString body = message() + (web.isEmpty() ? QString() : QStringLiteral("\n\nSee %1").arg(web.toString()));
    // All three parts go into one arg() call because encoded text itself looks like place markers:
    // a ":" in the subject's time becomes "%3A", and a chained arg() would take its "%3" for the
    // body's place.
    return QStringLiteral("mailto:%1?Subject=%2&body=%3")
        .arg(encodedMailPart(authorEmail(), "@"), encodedMailPart(subject), encodedMailPart(body));
}

QString TSLGitCommit::mailMarkdownString() const
{
    const QString link = mailLink();
    if (authorName().isEmpty() || link.isEmpty())
        return QString();
    return QStringLiteral("[%1](%2)").arg(authorName(), link);
}

QAction *TSLGitCommit::mailAuthorMenuItem(QObject *parent)
{
    // The link serves only as a test here; emailAction composes it again when the item is
    // triggered, from the commit's state at that moment.
    if (authorName().isEmpty() || mailLink().isEmpty())
        return nullptr;
    QAction *action = menuItem(QStringLiteral("Email %1").arg(authorName()), QStringLiteral("mail"),
                               QStringLiteral("Creates a new email in your default mail client"), QString(), parent);
    QObject::connect(action, &QAction::triggered, action, [commit = self()] { commit->emailAction(); });
    return action;
}

void TSLGitCommit::emailAction() const
{
    const QString link = mailLink();
    if (link.isEmpty()) {
        QApplication::beep();
        return;
    }
    // The link is already fully encoded, so strict parsing takes it as it stands instead of trying
    // to correct it.
    QDesktopServices::openUrl(QUrl(link, QUrl::StrictMode));
}
