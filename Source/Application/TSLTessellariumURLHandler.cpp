/*
 * Carries out commands that arrive as links of the application's own URL scheme. The host part of
 * the link names the command and the query items bring its input. handleURL() first takes label
 * and origin out of the items, then carryOut() picks the command and answers nothing on success or
 * a reason on failure, which is posted as a notification. The parameter readers skip items they
 * cannot use, so the commands judge by what is left. Before git is to run in a repository missing
 * from the recent ones, the user is asked.
 */
#include "TSLTessellariumURLHandler.h"

#include "TSLCommitChangesetLookup.h"
#include "TSLGitRepository.h"
#include "TSLGitRepositoryCache.h"
#include "TSLHexUtils.h"
#include "TSLPasteboardContent.h"
#include "TSLRecentGitRepositories.h"
#include "TSLUserNotificationCenter.h"
#include "TSStagingChangesets.h"
#include "TSStagingController.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QUuid>

static const QString LabelItemName = QStringLiteral("label");
static const QString OriginItemName = QStringLiteral("utm_source");
static const QString PathItemName = QStringLiteral("path");
static const QString RaycastSource = QStringLiteral("raycast");
static const QString FileSchemePrefix = QStringLiteral("file://");

TSLTessellariumURLHandler &TSLTessellariumURLHandler::sharedHandler()
{
    // Made at the first call and kept until the process ends.
    static TSLTessellariumURLHandler handler;
    return handler;
}

// Removes the first item of that (lower-cased) name and answers its value
// decoded once more and trimmed; none without such an item or value.
static std::optional<QString> takeDecodedItem(QList<TSLURLQueryItem> &parameters, const QString &name,
                                              bool *found = nullptr)
{
    for (qsizetype index = 0; index < parameters.size(); ++index) {
        if (parameters.at(index).name.toLower() != name)
            continue;
        // Taking the item out of the list matters as much as its value: a label left in would
        // later be read by fileURLSInParameters() as a possible path.
        const std::optional<QString> value = parameters.takeAt(index).value;
        if (found)
            *found = true;
        if (!value)
            return std::nullopt;
        const std::optional<QString> decoded = TSLURLQueryItem::percentDecoded(*value);
        if (!decoded)
            return std::nullopt;
        return decoded->trimmed();
    }
    return std::nullopt;
}

std::optional<QString> TSLTessellariumURLHandler::labelInParameters(QList<TSLURLQueryItem> &parameters)
{
    return takeDecodedItem(parameters, LabelItemName);
}

TSOriginValue TSLTessellariumURLHandler::originInParameters(QList<TSLURLQueryItem> &parameters)
{
    const std::optional<QString> source = takeDecodedItem(parameters, OriginItemName);
    // A missing, unreadable or unknown source counts as the plain URL scheme; the comparison
    // ignores case, so "Raycast" matches too.
    return source && source->toLower() == RaycastSource ? TSOrigin::Raycast : TSOrigin::URLScheme;
}

static QString expandedAbsolutePath(const QString &path)
{
    QString expanded = path;
    // Expands "~" and "~/notes" only. A form such as "~name/notes" is left alone and treated as a
    // relative path.
    if (expanded == QLatin1String("~") || expanded.startsWith(QLatin1String("~/")))
        expanded.replace(0, 1, QDir::homePath());
    // A relative path is taken from the process's current directory. cleanPath() works on the
    // text, so "/a/b/../c" becomes "/a/c" without symbolic links being resolved.
    return QDir::cleanPath(QDir::current().absoluteFilePath(expanded));
}

QList<TSLTessellariumURLHandler::NamedFileURL>
TSLTessellariumURLHandler::fileURLSInParameters(const QList<TSLURLQueryItem> &parameters)
{
    QList<NamedFileURL> files;
    for (const TSLURLQueryItem &item : parameters) {
        const std::optional<QString> name = TSLURLQueryItem::percentDecoded(item.name);
        const std::optional<QString> value = item.value ? TSLURLQueryItem::percentDecoded(*item.value) : std::nullopt;
        const bool fromValue = value.has_value();
        // An item is either a name with a path or a bare path. "left=/srv/a.txt" gives the path
        // "/srv/a.txt" with the display name "left"; "/srv/a.txt" alone gives the same path
        // without a display name. An item with an empty value, such as "left=", has no path and is
        // skipped.
        const QString path = fromValue ? *value : name.value_or(QString());
        if (path.isEmpty())
            continue;
        const QFileInfo info(expandedAbsolutePath(path));
        // A pipe, socket or device is never opened: it could wait for ever.
        if (!info.exists() || !info.isReadable() || (!info.isFile() && !info.isDir()))
            continue;
        files.append({QUrl::fromLocalFile(info.absoluteFilePath()), fromValue && name ? *name : QString()});
    }
    return files;
}

QStringList TSLTessellariumURLHandler::hashesInParameters(const QList<TSLURLQueryItem> &parameters)
{
    QStringList hashes;
    for (const TSLURLQueryItem &item : parameters) {
        const QString name = item.name.toLower();
        // The items "sha" and "hash" carry the hash in their value; for other items the name
        // itself is tried, so a bare hash in the query works too.
        const QString candidate = name == QLatin1String("sha") || name == QLatin1String("hash")
            ? item.value.value_or(QString())
            : item.name;
        // Items that do not look like a hash are dropped without notice. Duplicates are kept, so
        // one hash given twice counts as two and is refused by the commands that take one.
        if (isPotentialGitSHA1CommitHash(candidate))
            hashes.append(candidate);
    }
    return hashes;
}

std::optional<QUrl> TSLTessellariumURLHandler::workingCopyURLInParameters(QList<TSLURLQueryItem> &parameters)
{
    std::optional<QString> text;
    for (qsizetype index = 0; index < parameters.size(); ++index) {
        if (parameters.at(index).name.toLower() != PathItemName)
            continue;
        const QString value = parameters.takeAt(index).value.value_or(QString());
        // Text that cannot be decoded is used as it came. The loop ends at the first path item;
        // later ones stay in the list.
        text = TSLURLQueryItem::percentDecoded(value).value_or(value).trimmed();
        break;
    }
    if (!text || text->isEmpty())
        return std::nullopt;
    QString path = *text;
    if (path.startsWith(FileSchemePrefix, Qt::CaseInsensitive))
        path.remove(0, FileSchemePrefix.size());
    if (!path.startsWith(u'/')) {
        const qsizetype slash = path.indexOf(u'/');
        if (slash < 0)
            return std::nullopt;
        path.remove(0, slash);
    }
    const QFileInfo info(expandedAbsolutePath(path));
    const QString resolved = info.canonicalFilePath();
    // canonicalFilePath() is empty for a path that does not exist, so the first test covers
    // missing folders. Symbolic links are resolved in the result.
    if (resolved.isEmpty() || !QFileInfo(resolved).isDir())
        return std::nullopt;
    return QUrl::fromLocalFile(resolved);
}

// Climbs from the path towards the root until a folder holds a ".git" entry: "/srv/repo/src/a.c"
// gives "/srv/repo" when ".git" lies there. When none is found the URL comes back unchanged, which
// openHistoryForFile() takes to mean that there is no worktree.
QUrl TSLTessellariumURLHandler::worktreeRootForURL(const QUrl &url)
{
    QString current = QDir::cleanPath(url.toLocalFile());
    QString previous;
    // The parent of "/" is "/" again, so comparing with the previous step ends the loop at the
    // top.
    while (!current.isEmpty() && current != previous) {
        // Existence is enough, since ".git" is a file and not a folder in a linked worktree or a
        // submodule.
        if (QFileInfo::exists(QDir(current).filePath(QStringLiteral(".git"))))
            return QUrl::fromLocalFile(current);
        previous = current;
        current = QFileInfo(current).path();
    }
    return url;
}

bool TSLTessellariumURLHandler::handleURL(const QUrl &url)
{
    // A link of another scheme is declined without a notification, as it was not meant for this
    // handler.
    if (url.scheme().toLower() != schemeString())
        return false;
    const QString command = url.host().toLower();
    QList<TSLURLQueryItem> parameters = TSLURLQueryItem::queryItemsOfURL(url);
    // Label and origin must be taken out before the command runs, because the command reads the
    // remaining items as files or hashes.
    const std::optional<QString> label = labelInParameters(parameters);
    const TSOriginValue origin = originInParameters(parameters);
    const std::optional<QString> failure = carryOut(command, parameters, label, origin, url);
    if (!failure)
        return true;
    // An empty reason means that the command failed without saying why, and the general text takes
    // its place.
    notifyFailureForURL(url, failure->isEmpty() ? CommandFailedReason : *failure);
    return false;
}

// No value means that the link has been dealt with; a string is the reason for failure, and an
// empty string asks handleURL() for the general one. The parameters are changed by the changeset
// command, which takes its path item out.
std::optional<QString> TSLTessellariumURLHandler::carryOut(const QString &command, QList<TSLURLQueryItem> &parameters,
                                                           const std::optional<QString> &label, TSOriginValue origin,
                                                           const QUrl &url)
{
    if (command == QLatin1String("compare") || command == QLatin1String("diff")) {
        const QList<NamedFileURL> files = fileURLSInParameters(parameters);
        if (openFileURLS(files, label, origin))
            return std::nullopt;
        // openFileURLS() also fails on an empty list, so the list tells apart a link without
        // usable files from files that could not be staged.
        return files.isEmpty() ? NoReadableFilesReason : CompareFailedReason;
    }
    if (command == QLatin1String("history"))
        return carryOutHistory(parameters, label, origin);
    if (command == QLatin1String("changeset"))
        return carryOutChangeset(parameters, url);
    if (command == QLatin1String("commit")) {
        const QStringList hashes = hashesInParameters(parameters);
        if (hashes.size() > 1)
            return CommitHashCountReason;
        if (hashes.isEmpty())
            return CommitNeedsHashReason;
        return openCommitLookupForHash(hashes.first()) ? std::nullopt : std::optional<QString>(QString());
    }
    if (command == QLatin1String("add-clipboard") || command == QLatin1String("clipboard")
        || command == QLatin1String("add-pasteboard") || command == QLatin1String("pasteboard")) {
        return openPasteboardWithLabel(label, origin) ? std::nullopt : std::optional<QString>(ClipboardEmptyReason);
    }
    // Shared-comparison links come by this scheme too, as it is the only one registered.
    if (command == CloudHost && m_cloudRoute && m_cloudRoute(url))
        return std::nullopt;
    if (command.isEmpty())
        return NoCommandReason;
    return UnsupportedCommandReason.arg(command);
}

std::optional<QString> TSLTessellariumURLHandler::carryOutHistory(const QList<TSLURLQueryItem> &parameters,
                                                                  const std::optional<QString> &label,
                                                                  TSOriginValue origin)
{
    const QList<NamedFileURL> files = fileURLSInParameters(parameters);
    // Counts the files that passed the reader, not the items in the link: a link to a single
    // missing file is answered with a count of 0.
    if (files.size() != 1)
        return HistoryFileCountReason.arg(files.size());
    // A folder (a repository's root, say) has no history of its own to show.
    if (const QString path = files.first().url.toLocalFile(); !QFileInfo(path).isFile())
        return HistoryNeedsAFileReason.arg(path);
    return openHistoryForFile(files.first().url, label, origin) ? std::nullopt
                                                                : std::optional<QString>(HistoryFailedReason);
}

std::optional<QString> TSLTessellariumURLHandler::carryOutChangeset(QList<TSLURLQueryItem> &parameters, const QUrl &url)
{
    // The path item is not a hash, whatever it holds.
    const std::optional<QUrl> workingCopy = workingCopyURLInParameters(parameters);
    const QStringList hashes = hashesInParameters(parameters);
    if (hashes.size() > 1)
        return ChangesetHashCountReason;
    // A hash wins over a path given beside it; the working copy is considered only when there is
    // no hash.
    if (hashes.size() == 1) {
        const QString hash = hashes.first();
        // The outcome is reported through the callback, so success is answered here whatever it
        // turns out to be, and the callback posts the failure itself. The URL and the hash are
        // captured by value so that it does not depend on this call's variables.
        openChangesetForHash(hash, [this, url, hash](bool done) {
            if (!done)
                notifyFailureForURL(url, ChangesetFailedReason.arg(hash));
        });
        return std::nullopt;
    }
    if (!workingCopy)
        return ChangesetNeedsInputReason;
    if (openLiveChangesetForWorkingCopyURL(*workingCopy))
        return std::nullopt;
    return NotAWorkingCopyReason.arg(workingCopy->toLocalFile());
}

bool TSLTessellariumURLHandler::openFileURLS(const QList<NamedFileURL> &files, const std::optional<QString> &label,
                                             TSOriginValue origin)
{
    if (files.isEmpty())
        return false;
    // With a label, the files are staged under the URL scheme's origin even when the link named
    // Raycast; the given origin is used only without one.
    const TSOriginValue stagedOrigin = label ? TSOrigin::URLScheme : origin;
    QList<QUrl> urls;
    QStringList displayNames;
    // Both lists must keep the same length and order, since the name at an index belongs to the
    // URL at that index. Files without a name get an empty string to hold their place.
    for (const NamedFileURL &file : files) {
        urls.append(file.url);
        displayNames.append(file.displayName);
    }
    TSStagingController &staging = TSStagingController::sharedController();
    if (label)
        return staging.addURLsWithLabel(urls, *label, stagedOrigin, displayNames) != nullptr;
    // Without a label, files are not offered to the front document, unlike clipboard content, for
    // which the same argument is true.
    return staging.addURLsTryToAddToFrontDocument(urls, false, origin, displayNames) != nullptr;
}

bool TSLTessellariumURLHandler::openPasteboardWithLabel(const std::optional<QString> &label, TSOriginValue origin)
{
    const TSLPasteboardContent content = TSLPasteboardContent::fromClipboard();
    TSStagingController &staging = TSStagingController::sharedController();
    // An empty label counts as none here, so the content is offered to the front document.
    if (label && !label->isEmpty())
        return staging.addPasteboardWithLabel(content, *label, origin) != nullptr;
    return staging.addPasteboardTryToAddToFrontDocument(content, true, origin) != nullptr;
}

bool TSLTessellariumURLHandler::openHistoryForFile(const QUrl &file, const std::optional<QString> &label,
                                                   TSOriginValue origin)
{
    const QUrl root = worktreeRootForURL(file);
    // When root equals the file, no worktree was found and there is nothing to ask about. A
    // refusal answers true because the user has made the choice and needs no failure notice.
    if (root != file && !mayRunGitInRepositoryAt(root))
        return true;
    return TSStagingController::sharedController().openFileHistoryForURL(file, label.value_or(QString()), origin)
        != nullptr;
}

bool TSLTessellariumURLHandler::openLiveChangesetForWorkingCopyURL(const QUrl &workingCopy)
{
    const QUrl root = worktreeRootForURL(workingCopy);
    const std::shared_ptr<TSLGitRepository> repository
        = TSLGitRepositoryCache::sharedCache().repositoryForURL(root, false, false);
    TSStagingChangesets *changesets = TSStagingController::sharedController().changesets();
    // Tested before the question below, so the user is not asked about a folder that cannot be
    // opened as a repository anyway.
    if (!repository || !changesets)
        return false;
    // A user who declines has been answered.
    if (!mayRunGitInRepositoryAt(root))
        return true;
    return changesets->openLiveWorkingCopyChangesetForRepository(repository, root, nullptr);
}

void TSLTessellariumURLHandler::openChangesetForHash(const QString &hash, Completion completion)
{
    TSLCommitChangesetLookup::openChangesetForHash(hash, std::move(completion));
}

bool TSLTessellariumURLHandler::openCommitLookupForHash(const QString &hash)
{
    // Answers false when no lookup has been set, and the link is then reported with the general
    // reason.
    return !hash.isEmpty() && m_commitLookup && m_commitLookup(hash);
}

void TSLTessellariumURLHandler::notifyFailureForURL(const QUrl &url, const QString &reason)
{
    TSLUserNotificationCenter::Request request;
    // A new identifier for each failure keeps two notices from sharing one.
    request.identifier = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    request.title = QCoreApplication::translate("TSLTessellariumURLHandler", FailureTitle.toUtf8().constData());
    // Both values go in by one arg() call. An encoded URL is full of sequences such as "%20", and
    // a second call would take them for places to fill.
    request.body = FailureBodyFormat.arg(reason, url.toString(QUrl::FullyEncoded));
    request.presentation = TSLUserNotificationCenter::PresentationBanner;
    TSLUserNotificationCenter::defaultUserNotificationCenter().postUserNotification(request);
}

// Answers true at once for a repository among the recent ones; otherwise it blocks in a dialog
// until the user decides. The answer is not stored here, so a repository that does not become a
// recent one is asked about again.
bool TSLTessellariumURLHandler::mayRunGitInRepositoryAt(const QUrl &worktreeRoot)
{
    // Both sides are compared as canonical paths, so a repository opened through a symbolic link
    // is still recognised.
    const QString root = QFileInfo(worktreeRoot.toLocalFile()).canonicalFilePath();
    for (const std::shared_ptr<TSLGitRepository> &repository : TSLRecentGitRepositories::recentRepositories()) {
        if (repository && QFileInfo(repository->workingCopyURL().toLocalFile()).canonicalFilePath() == root)
            return true;
    }
    QMessageBox question(
        QMessageBox::Question, QStringLiteral("Tessellarium"),
        QCoreApplication::translate("TSLTessellariumURLHandler", "Open the Git repository “%1”?").arg(root));
    question.setInformativeText(QCoreApplication::translate(
        "TSLTessellariumURLHandler",
        "A link asks Tessellarium to run git in a repository that you have not opened here. Git runs the commands "
        "that a repository's own settings name; open it only if you trust where it came from."));
    question.setStandardButtons(QMessageBox::Open | QMessageBox::Cancel);
    // Pressing Return without reading declines, and so does closing the dialog with Escape; git is
    // allowed only by choosing Open.
    question.setDefaultButton(QMessageBox::Cancel);
    return question.exec() == QMessageBox::Open;
}
