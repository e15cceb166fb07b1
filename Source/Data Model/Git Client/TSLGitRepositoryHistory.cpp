/*
 * Puts questions about commits, file histories, status and contents to the Git service and turns
 * the CBOR replies into the application's own values. Synchronous methods block and fall back to
 * an empty value when no reply came; the others hand the reply to a completion. Long lists are
 * decoded straight from the message stream, and the two histories that arrive in batches gather
 * them in a list shared by the event handler and the completion. Arguments follow the order of the
 * parts in the operation's name, without its requestHandler and reply parts.
 */
#include "TSLGitRepository.h"

#include "TGIHistoryItem.h"
#include "TGIRecordCoding.h"
#include "TGIServiceProtocol.h"
#include "TSLGitCommit.h"

#include <QCborMap>
#include <QCborStreamReader>
#include <QCoreApplication>
#include <QDir>
#include <QMetaObject>

// An empty URL becomes a CBOR null, which stands for the active worktree; a worktree's own URL is
// sent as it is.
static QCborValue urlArgument(const QUrl &url)
{
    return url.isEmpty() ? QCborValue(nullptr) : QCborValue(url);
}

TSLGitRepository::CommitPointer TSLGitRepository::commitFromRecord(const QCborValue &record)
{
    // QCborArray::at() gives an undefined value past the end, so a reply that is too short ends
    // here as well and yields nullptr, just like an explicit null.
    if (!record.isMap())
        return nullptr;
    return TSLGitCommit::make(shared_from_this(), TGICommitInformation::fromCbor(record.toMap()));
}

// Records decoded from an array and records read from the stream both end here, so the two ways
// build a history item alike. The result can be empty, which callers have to test.
static std::optional<TSLGitHistoryItem> historyItemOf(const std::shared_ptr<TSLGitRepository> &repository,
                                                      const TGIHistoryItem &item)
{
    return TSLGitHistoryItem::withCommit(TSLGitCommit::make(repository, item.commitInformation), item.relativePath,
                                         item.relativePathBeforeRename, item.changeType);
}

// A record that is not a map would be read as an empty map, so a caller that may get an empty
// answer tests isMap() first, as defaultComparisonCommitHistoryItemFromHEADForFileAtURL does.
std::optional<TSLGitHistoryItem> TSLGitRepository::historyItemFromRecord(const QCborValue &record)
{
    return historyItemOf(shared_from_this(), TGIHistoryItem::fromCbor(record.toMap()));
}

// Each record of the list that is the first value of a reply or of an event's arguments.
template <typename ReadRecord> static void readRecordList(QCborStreamReader &reader, const ReadRecord &readRecord)
{
    bool first = true;
    TGIRecordCoding::readArray(reader, [&](QCborStreamReader &value) {
        // std::exchange returns the old flag and clears it, so just the first value is opened as a
        // list. For [[r1, r2], x] the callback gets r1 and r2, while x is skipped with next(),
        // because the reader has to be moved past each value it stands on.
        if (std::exchange(first, false))
            TGIRecordCoding::readArray(value, readRecord);
        else
            value.next();
    });
}

// Appends to the list and leaves what is there, which requestFileHistory relies on when the reply
// follows earlier batches. Records that give no history item are left out.
static void readHistoryItems(const std::shared_ptr<TSLGitRepository> &repository, QCborStreamReader &reader,
                             QList<TSLGitHistoryItem> &items)
{
    readRecordList(reader, [&](QCborStreamReader &record) {
        if (std::optional<TSLGitHistoryItem> item = historyItemOf(repository, TGIHistoryItem::readCbor(record)))
            items.append(std::move(*item));
    });
}

// The completion of a request whose reply is one commit record.
static TSLGitIntegrationService::Reply commitReply(const std::shared_ptr<TSLGitRepository> &repository,
                                                   TSLGitRepository::CommitCompletion completion)
{
    // The captured pointer keeps the repository alive until the reply is handled. A reply without
    // a commit record still runs the completion, with nullptr.
    return [repository, completion = std::move(completion)](const QCborArray &reply) {
        completion(repository->commitFromRecord(reply.at(0)));
    };
}

TSLGitRepository::CommitPointer TSLGitRepository::mostRecentCommitOfFileAtRelativePath(const QString &relativePath)
{
    const std::optional<QCborArray> reply = synchronousRequest(
        QStringLiteral("requestMostRecentChangeCommitOfFileAtRelativePath:reply:"), {relativePath});
    // nullptr means either that the service named no commit or that the request failed; the caller
    // can't tell the two apart.
    return reply ? commitFromRecord(reply->at(0)) : nullptr;
}

void TSLGitRepository::mostRecentCommitOfFileAtRelativePath(const QString &relativePath, CommitCompletion completion)
{
    request(QStringLiteral("requestMostRecentChangeCommitOfFileAtRelativePath:reply:"), {relativePath},
            commitReply(shared_from_this(), std::move(completion)));
}

TSLGitRepository::CommitPointer TSLGitRepository::previousChangeCommitFromCommit(const CommitPointer &commit,
                                                                                 const QString &relativePath)
{
    // The hash is read from the commit below, so a null one has to be turned away first.
    if (!commit)
        return nullptr;
    const std::optional<QCborArray> reply
        = synchronousRequest(QStringLiteral("requestChangeCommitOfFileWithRelativePath:startingWithCommitHash:reply:"),
                             {relativePath, commit->commitHash()});
    return reply ? commitFromRecord(reply->at(0)) : nullptr;
}

void TSLGitRepository::previousChangeCommitFromCommit(const CommitPointer &commit, const QString &relativePath,
                                                      CommitCompletion completion)
{
    // This answer comes on the caller's thread before the method returns, whereas an answer from
    // the service comes later on the reply thread. Callers must cope with both, for example by not
    // holding a lock that the completion takes.
    if (!commit) {
        completion(nullptr);
        return;
    }
    request(QStringLiteral("requestChangeCommitOfFileWithRelativePath:startingWithCommitHash:reply:"),
            {relativePath, commit->commitHash()}, commitReply(shared_from_this(), std::move(completion)));
}

void TSLGitRepository::defaultComparisonCommitHistoryItemFromHEADForFileAtURL(
    const QUrl &fileURL, std::function<void(const std::optional<TSLGitHistoryItem> &item)> completion)
{
    // A file outside the working copy has no relative path; the request then goes out with an
    // empty one, and the answer is left to the service.
    const QString relativePath = repositoryRelativePathOfURL(fileURL).value_or(QString());
    request(QStringLiteral("requestDefaultComparisonHistoryItemFromHEADForFileAtRelativePath:reply:"), {relativePath},
            [self = shared_from_this(), completion = std::move(completion)](const QCborArray &reply) {
                if (!completion)
                    return;
                const QCborValue record = reply.at(0);
                std::optional<TSLGitHistoryItem> item
                    = record.isMap() ? self->historyItemFromRecord(record) : std::nullopt;
                // The item is built on the reply thread and moved into a queued call on the
                // application object, so the completion runs from the main thread's event loop.
                QMetaObject::invokeMethod(
                    QCoreApplication::instance(), [completion, item = std::move(item)] { completion(item); },
                    Qt::QueuedConnection);
            });
}

TSLGitRepository::CommitPointer TSLGitRepository::baseCommitForMergeWithCommit(const CommitPointer &first,
                                                                               const CommitPointer &second)
{
    // A null commit is sent as an empty hash instead of being answered here, so the result in that
    // case is up to the service. The asynchronous form below does the same.
    const std::optional<QCborArray> reply
        = synchronousRequest(QStringLiteral("requestBaseCommitForCommitHash:andCommitHash:reply:"),
                             {first ? first->commitHash() : QString(), second ? second->commitHash() : QString()});
    return reply ? commitFromRecord(reply->at(0)) : nullptr;
}

void TSLGitRepository::baseCommitForMergeWithCommit(const CommitPointer &first, const CommitPointer &second,
                                                    CommitCompletion completion)
{
    request(QStringLiteral("requestBaseCommitForCommitHash:andCommitHash:reply:"),
            {first ? first->commitHash() : QString(), second ? second->commitHash() : QString()},
            commitReply(shared_from_this(), std::move(completion)));
}

void TSLGitRepository::allChangesForCommit(const CommitPointer &commit, HistoryItemsCompletion completion)
{
    if (!commit) {
        completion({});
        return;
    }
    // The whole list comes in the reply, so no event reader is given and a local list is enough;
    // the histories below need a shared one.
    requestWithReaders(
        QStringLiteral("requestAllChangesInCommitForHash:reply:"), {commit->commitHash()},
        [self = shared_from_this(), completion = std::move(completion)](QCborStreamReader &reply) {
            QList<TSLGitHistoryItem> items;
            readHistoryItems(self, reply, items);
            completion(items);
        },
        nullptr);
}

void TSLGitRepository::commitHistoryForReferenceName(const QString &referenceName, quint64 limit,
                                                     TSLGitIntegrationService::Event requestHandler,
                                                     std::function<void(const QString &identifier)> completion)
{
    // The events go to the handler undecoded. The identifier passed to the completion is the one
    // that stopCalculatingCommitHistoryForIdentifier takes. QCborValue stores integers as qint64,
    // hence the conversion of the limit, which has to fit that type.
    request(
        QStringLiteral("requestCommitHistoryForReferenceName:limit:requestHandler:reply:"),
        {referenceName, qint64(limit)},
        [completion = std::move(completion)](const QCborArray &reply) { completion(reply.at(0).toString()); },
        std::move(requestHandler));
}

void TSLGitRepository::stopCalculatingCommitHistoryForIdentifier(const QString &identifier)
{
    // Nothing in the answer is used, but a request takes a completion, so an empty one is passed.
    request(QStringLiteral("requestStopForCommitHistoryWithIdentifier:reply:"), {identifier},
            [](const QCborArray &) {});
}

// Adds to the commits already in the list, so that batches and reply build up one result. Commits
// that could not be made are left out, which keeps null pointers from reaching the handlers.
static void readCommits(const std::shared_ptr<TSLGitRepository> &repository, QCborStreamReader &reader,
                        QList<TSLGitRepository::CommitPointer> &commits)
{
    readRecordList(reader, [&](QCborStreamReader &record) {
        if (!record.isMap()) {
            // Without this step the reader would stay on the same value and the records after it
            // would not be reached.
            record.next();
            return;
        }
        if (TSLGitRepository::CommitPointer found
            = TSLGitCommit::make(repository, TGICommitInformation::readCbor(record)))
            commits.append(std::move(found));
    });
}

void TSLGitRepository::commitHistoryFromCommit(const CommitPointer &commit, const CommitPointer &excludingReachableFrom,
                                               CommitsCompletion completion, CommitsCompletion foundSoFar)
{
    // Both hashes go into the request, so if either commit is missing the answer is an empty list,
    // given at once on the caller's thread.
    if (!commit || !excludingReachableFrom) {
        completion({});
        return;
    }
    // Batches and the reply come on the reply thread, one after the other: the list needs no lock.
    const auto commits = std::make_shared<QList<CommitPointer>>();
    const std::shared_ptr<TSLGitRepository> self = shared_from_this();
    // The handler gets the running total, not the new batch. With batches of 100 and 50 commits
    // and 7 more in the reply, it is called with 100 and then 150, and the completion gets 157. It
    // receives a reference to the list that goes on growing, so a handler that keeps the commits
    // or passes them to another thread has to copy the list.
    TSLGitIntegrationService::EventReader batches
        = [self, commits, foundSoFar = std::move(foundSoFar)](const QString &event, QCborStreamReader &arguments) {
              if (event != TGIServiceProtocol::CommitRangeDidFindCommits)
                  return;
              readCommits(self, arguments, *commits);
              if (foundSoFar)
                  foundSoFar(*commits);
          };
    requestWithReaders(
        QStringLiteral("requestCommitHistoryFromCommitHash:excludingReachableFromCommitHash:reply:"),
        {commit->commitHash(), excludingReachableFrom->commitHash()},
        [self, commits, completion = std::move(completion)](QCborStreamReader &reply) {
            // The reply carries the last commits, not a repeat of the whole history: its records
            // are added to those of the batches, and a commit present in both would be listed
            // twice.
            readCommits(self, reply, *commits);
            completion(*commits);
        },
        std::move(batches));
}

// Streams the file history's batches to the handler and its whole list to the completion.
static void requestFileHistory(TSLGitRepository &repository, const QString &operation, const QCborArray &arguments,
                               TSLGitRepository::HistoryItemsHandler requestHandler,
                               TSLGitRepository::HistoryItemsCompletion completion)
{
    // Batches and the reply come on the reply thread, one after the other: the list needs no lock.
    const auto items = std::make_shared<QList<TSLGitHistoryItem>>();
    // Both closures hold this pointer, so the repository outlives the request even if its other
    // users let it go.
    const std::shared_ptr<TSLGitRepository> self = repository.shared_from_this();
    repository.requestWithReaders(
        operation, arguments,
        [self, items, completion = std::move(completion)](QCborStreamReader &reply) {
            // The reply's own items go to the completion's list but not to the handler. With
            // batches of 20 and 20 and a reply of 5, the handler is called twice with 20 items and
            // the completion once with 45.
            readHistoryItems(self, reply, *items);
            completion(*items);
        },
        [self, items, requestHandler = std::move(requestHandler)](const QString &event,
                                                                  QCborStreamReader &eventArguments) {
            if (event != TGIServiceProtocol::FileHistoryDidFindItems)
                return;
            // A list of its own for each batch, so that the handler gets just the new items,
            // unlike the running total in commitHistoryFromCommit.
            QList<TSLGitHistoryItem> batch;
            readHistoryItems(self, eventArguments, batch);
            items->append(batch);
            if (requestHandler)
                requestHandler(batch);
        });
}

void TSLGitRepository::historyOfFileWithRelativePath(const QString &relativePath, const QString &referenceName,
                                                     HistoryItemsHandler requestHandler,
                                                     HistoryItemsCompletion completion)
{
    // An empty path names no file, so it is answered at once, on the caller's thread and without a
    // request.
    if (relativePath.isEmpty()) {
        completion({});
        return;
    }
    requestFileHistory(*this,
                       QStringLiteral("requestHistoryOfFileWithRelativePath:referenceName:requestHandler:reply:"),
                       {relativePath, referenceName}, std::move(requestHandler), std::move(completion));
}

void TSLGitRepository::historyOfFileWithRelativePath(const QString &relativePath, const CommitPointer &firstCommit,
                                                     const CommitPointer &secondCommit,
                                                     HistoryItemsHandler requestHandler,
                                                     HistoryItemsCompletion completion)
{
    if (relativePath.isEmpty()) {
        completion({});
        return;
    }
    // Either commit may be null and is then sent as an empty hash; just the path is required here.
    // The first commit has to stay before the second, as in the operation's name.
    requestFileHistory(
        *this,
        QStringLiteral("requestHistoryOfFileWithRelativePath:firstCommitHash:lastCommitHash:requestHandler:reply:"),
        {relativePath, firstCommit ? firstCommit->commitHash() : QString(),
         secondCommit ? secondCommit->commitHash() : QString()},
        std::move(requestHandler), std::move(completion));
}

QList<TGIWorkingCopyStatusEntry> TSLGitRepository::workingCopyStatusEntriesForWorktreeURL(const QUrl &url,
                                                                                          bool includingUntracked)
{
    QList<TGIWorkingCopyStatusEntry> entries;
    const std::optional<QCborArray> reply
        = synchronousRequest(QStringLiteral("requestWorkingCopyStatusEntriesForWorktreeURL:includingUntracked:reply:"),
                             {urlArgument(url), includingUntracked});
    // A failed request is read as an empty array, so an empty result does not prove that the
    // worktree has no changes. Values that can't be read as a status entry are skipped, and the
    // others keep their order.
    for (const QCborValue &value : reply ? reply->at(0).toArray() : QCborArray()) {
        if (std::optional<TGIWorkingCopyStatusEntry> entry = TGIWorkingCopyStatusEntry::fromCbor(value.toMap()))
            entries.append(*entry);
    }
    return entries;
}

QList<TGIWorkingCopyStatusEntry> TSLGitRepository::workingCopyStatusEntriesIncludingUntracked(bool includingUntracked)
{
    return workingCopyStatusEntriesForWorktreeURL(QUrl(), includingUntracked);
}

QStringList TSLGitRepository::untrackedDirectoryRootRelativePathsForWorktreeURL(const QUrl &url)
{
    QStringList paths;
    const std::optional<QCborArray> reply = synchronousRequest(
        QStringLiteral("requestUntrackedDirectoryRootRelativePathsForWorktreeURL:reply:"), {urlArgument(url)});
    // As with the status entries, a failed request gives an empty list.
    for (const QCborValue &value : reply ? reply->at(0).toArray() : QCborArray())
        paths.append(value.toString());
    return paths;
}

QStringList TSLGitRepository::untrackedDirectoryRootRelativePaths()
{
    return untrackedDirectoryRootRelativePathsForWorktreeURL(QUrl());
}

std::optional<QByteArray> TSLGitRepository::contentsOfFileAtRelativePath(const QString &relativePath,
                                                                         const CommitPointer &commit,
                                                                         quint64 *permissions)
{
    const std::optional<QCborArray> reply
        = synchronousRequest(QStringLiteral("requestContentsOfFileAtRelativePath:forCommitHash:reply:"),
                             {relativePath, commit ? commit->commitHash() : QString()});
    // The type test separates a missing file from an empty one: a file of zero bytes arrives as an
    // empty byte array and is returned as a value, while a reply without a byte array gives
    // nothing. In that second case permissions is left untouched, so the caller should set it
    // beforehand if it reads it regardless.
    if (!reply || !reply->at(0).isByteArray())
        return std::nullopt;
    if (permissions)
        *permissions = quint64(reply->at(1).toInteger());
    return reply->at(0).toByteArray();
}

QMap<QString, QByteArray> TSLGitRepository::contentsOfFilesAtRelativePaths(const QStringList &relativePaths,
                                                                           const CommitPointer &commit)
{
    QMap<QString, QByteArray> contents;
    if (relativePaths.isEmpty())
        return contents;
    const std::optional<QCborArray> reply
        = synchronousRequest(QStringLiteral("requestContentsOfFilesAtRelativePaths:forCommitHash:reply:"),
                             {QCborArray::fromStringList(relativePaths), commit ? commit->commitHash() : QString()});
    // One request serves the whole list of paths. A path that the reply leaves out is missing from
    // the result too, and a failed request leaves the result empty, so callers should test for a
    // key instead of reading an empty value as an empty file.
    const QCborMap files = reply ? reply->at(0).toMap() : QCborMap();
    for (auto file = files.cbegin(); file != files.cend(); ++file)
        contents.insert(file.key().toString(), file.value().toByteArray());
    return contents;
}

std::optional<QVariantMap> TSLGitRepository::remotes()
{
    const std::optional<QCborArray> reply = synchronousRequest(QStringLiteral("requestRemotesWithReply:"));
    // Keeps a failed request apart from a repository without remotes, which gives an empty map.
    if (!reply)
        return std::nullopt;
    return reply->at(0).toMap().toVariantMap();
}

void TSLGitRepository::numberOfChangedFilesWithCompletion(ChangedFileCountsCompletion completion)
{
    // The completion of a failed request is not run, so a missing connection is found out
    // beforehand and answered with zeros, on the caller's thread. Zeros therefore don't prove that
    // nothing has changed.
    if (!connectedService()) {
        completion(0, 0, 0);
        return;
    }
    request(QStringLiteral("requestNumberOfChangedFilesReply:"), {},
            [completion = std::move(completion)](const QCborArray &reply) {
                // The three numbers are taken by position: unstaged, staged, changed. One that is
                // missing or not a number counts as 0.
                completion(quint64(reply.at(0).toInteger()), quint64(reply.at(1).toInteger()),
                           quint64(reply.at(2).toInteger()));
            });
}

void TSLGitRepository::numberOfChangedFilesForWorktreeURL(const QUrl &url, ChangedFileCountsCompletion completion)
{
    // A local path is tidied, so /a/b/../c/ becomes /a/c. Any other URL gives an empty path, for
    // which no repository is made and the counts are zero.
    const QString path = url.isLocalFile() ? QDir::cleanPath(url.toLocalFile()) : QString();
    const std::shared_ptr<TSLGitRepository> worktree
        = path.isEmpty() ? nullptr : makeWithURL(QUrl::fromLocalFile(path), false);
    if (!worktree) {
        completion(0, 0, 0);
        return;
    }
    // The separate facade lives until its answer came, and is let go on the
    // main thread, never on its own reply thread.
    auto keeper = std::make_shared<std::shared_ptr<TSLGitRepository>>(worktree);
    // Copies of this closure share the one inner pointer, so a single reset lets go of it for
    // every copy still held by the connection. The reset is queued after the completion has run,
    // so the facade is still there while the counts are delivered.
    worktree->numberOfChangedFilesWithCompletion(
        [keeper, completion = std::move(completion)](quint64 unstaged, quint64 staged, quint64 changed) {
            completion(unstaged, staged, changed);
            QMetaObject::invokeMethod(
                QCoreApplication::instance(), [keeper] { keeper->reset(); }, Qt::QueuedConnection);
        });
}

void TSLGitRepository::isModifiedFileAtRelativePath(const QString &relativePath,
                                                    std::function<void(bool modified)> completion)
{
    // Same reason as for the changed-file counts: the caller gets an answer even without a
    // connection, so false can also mean that the service could not be asked.
    if (!connectedService()) {
        completion(false);
        return;
    }
    request(QStringLiteral("requestIsModifiedFileAtRelativePath:reply:"), {relativePath},
            [completion = std::move(completion)](const QCborArray &reply) { completion(reply.at(0).toBool()); });
}

bool TSLGitRepository::isFileTrackedAtRelativePath(const QString &relativePath)
{
    // Tests for null, not for empty: a null string stands for no path at all, while an empty one
    // that is not null is still put to the service.
    if (relativePath.isNull() || !connectedService())
        return false;
    const std::optional<QCborArray> reply
        = synchronousRequest(QStringLiteral("requestIsFileTrackedAtRelativePath:reply:"), {relativePath});
    // No reply counts as not tracked, as does a first value that is not a boolean.
    return reply && reply->at(0).toBool();
}

bool TSLGitRepository::isFileTrackedAtURL(const QUrl &fileURL)
{
    const std::optional<QString> relativePath = repositoryRelativePathOfURL(fileURL);
    // A file outside the working copy has no relative path and is reported as untracked without a
    // request.
    return relativePath && isFileTrackedAtRelativePath(*relativePath);
}
