/*
 * Looks up a request's operation by its name, turns its untyped CBOR arguments into strings,
 * folders and flags, calls the repository reader and packs what it gives into an array of reply
 * values. perform() is the way in: opening, closing and starting are handled there because they
 * need no open repository, and other names go through one table of functions. Long walks send
 * events through the request while they run and reply only afterwards, so such a request must
 * arrive with its callbacks, and for a commit history its stop flag, already set.
 */
#include "TGIServiceOperations.h"

#include "TGICborWriter.h"
#include "TGIRepositoryReader.h"
#include "TGIServiceProtocol.h"

#include <QCborMap>
#include <QCborStreamWriter>
#include <QHash>
#include <QIODevice>

#include <algorithm>
#include <memory>

namespace TGIServiceOperations {

using Arguments = QCborArray;
using Operation = std::function<QCborArray(TGIRepositoryReader &, const Request &)>;

// Reading past the end of the array gives an undefined value, so a missing argument, a CBOR null
// and a value of another type all come out as a null string instead of failing.
static QString text(const Arguments &arguments, qsizetype index)
{
    const QCborValue value = arguments.at(index);
    return value.isString() ? value.toString() : QString();
}

// A working copy named by a URL argument; empty (the active one) for none.
static QString folder(const Arguments &arguments, qsizetype index)
{
    // Only a value tagged as a URL counts: a path sent as plain text is treated like no argument.
    // A URL that is not a local file also gives an empty path.
    const QCborValue value = arguments.at(index);
    return value.isUrl() ? value.toUrl().toLocalFile() : QString();
}

// Values that are not strings are left out, so an index in the result need not match the index in
// the argument. An argument that is no array gives an empty list.
static QStringList texts(const Arguments &arguments, qsizetype index)
{
    QStringList list;
    for (const QCborValue &value : arguments.at(index).toArray()) {
        if (value.isString())
            list.append(value.toString());
    }
    return list;
}

// Tests for null, not for empty: an empty string that is not null still goes out as text, so the
// client can tell it from no answer.
static QCborValue textOrNull(const QString &value)
{
    return value.isNull() ? QCborValue(nullptr) : QCborValue(value);
}

static QCborValue commitOrNull(const std::optional<TGICommitInformation> &commit)
{
    return commit ? QCborValue(commit->toCbor()) : QCborValue(nullptr);
}

// Works for a record type that has toCbor(), and keeps the order of the list. An empty list gives
// an empty array, not a null.
template <typename Record> static QCborArray recordArray(const QList<Record> &records)
{
    QCborArray array;
    for (const Record &record : records)
        array.append(record.toCbor());
    return array;
}

// What a walk finds, sent as events of batches: a screenful first, so that a
// list can show before the walk is over, then larger ones up to
// `largestBatchSize`: larger batches cost less to a client whose every batch
// still passes over all its rows; smaller ones leave less to take in once the
// walk is over. Each record is written as it
// is found, and a batch keeps its bytes: holding thousands of records' strings
// until the batch went out, then freeing them at once, cost the allocator more
// than the writing. The reply holds what came after the last batch.
template <typename Record, typename Walk>
static QCborArray inBatches(const Request &request, QLatin1String event, qsizetype largestBatchSize, Walk walk)
{
    static constexpr qsizetype FirstBatchSize = 100;
    // Holds the finished bytes of the current batch. The record writer appends to this same array,
    // so the records lie in it back to back with no array header around them.
    QByteArray written;
    TGICborWriter recordWriter(written);
    qsizetype count = 0;
    // The records' bytes as they are, in an array of unstated length: a writer counts
    // only the items it wrote itself.
    const auto writeBatch = [&written](QCborStreamWriter &writer) {
        writer.startArray();
        writer.device()->write(written);
        writer.endArray();
    };
    qsizetype batchSize = FirstBatchSize;
    walk([&](const Record &record) {
        record.writeCbor(recordWriter);
        // The record that fills the batch also sends it: the 100th record of a walk triggers the
        // first event, and the count then starts again at zero.
        if (++count < batchSize)
            return;
        // An event's arguments are one CBOR array. Here it has a single item, the batch, so the
        // records arrive as a list in argument 0 and not as separate arguments.
        request.writeEvent(event, [&writeBatch](QCborStreamWriter &writer) {
            writer.startArray(1);
            writeBatch(writer);
            writer.endArray();
        });
        // Emptied, not freed: the next batch is written into the same room.
        written.truncate(0);
        count = 0;
        // Each batch is four times the one before until the limit is met. With a limit of 4000 the
        // sizes run 100, 400, 1600, 4000 and stay there, as 6400 is cut down; with 1000 they run
        // 100, 400, 1000.
        batchSize = std::min(batchSize * 4, largestBatchSize);
    });
    // A walk of 250 records sends 100 in an event and leaves 150 here. One of exactly 100 leaves
    // an empty array, and so does one that finds nothing, so the client must add the reply to the
    // events to have the full list.
    QByteArray rest;
    {
        QCborStreamWriter writer(&rest);
        writeBatch(writer);
    }
    // The reply is built from values, not bytes, so the remaining records are parsed back. This
    // costs at most one unfinished batch.
    return QCborValue::fromCbor(rest).toArray();
}

// The commit list appends a batch's rows but lays its graph's lanes out again
// over every row with each one; the file history panel only appends.
static constexpr qsizetype LargestCommitRangeBatch = 4000;
static constexpr qsizetype LargestFileHistoryBatch = 1000;

// Built on the first call and constant from then on. C++ guards that first initialization, so
// workers of several connections can share the table; the functions in it capture nothing and work
// only on the reader and request passed to them.
static const QHash<QString, Operation> &operations()
{
    static const QHash<QString, Operation> table = {
        {"requestRepositoryDescriptorWithReply:",
         [](TGIRepositoryReader &r, const Request &) { return QCborArray{r.repositoryDescriptor().toCbor()}; }},
        {"requestWorktreesWithReply:",
         [](TGIRepositoryReader &r, const Request &) { return QCborArray{recordArray(r.worktrees())}; }},
        {"requestRefreshWorktreesWithReply:",
         [](TGIRepositoryReader &r, const Request &) { return QCborArray{recordArray(r.refreshWorktrees())}; }},
        {"requestRepositoryStateWithReply:",
         [](TGIRepositoryReader &r, const Request &) { return QCborArray{r.repositoryState()}; }},
        {"requestAllReferenceNamesWithReply:",
         [](TGIRepositoryReader &r, const Request &) {
             return QCborArray{QCborArray::fromStringList(r.allReferenceNames())};
         }},
        {"requestBranchReferenceNameSearchForCommitHash:hints:reply:",
         [](TGIRepositoryReader &r, const Request &q) {
             // The second argument is a list of hints. Leaving it out gives the reader an empty
             // list.
             return QCborArray{textOrNull(r.branchReferenceNameSearch(text(q.arguments, 0), texts(q.arguments, 1)))};
         }},
        {"requestFirstMatchingReferenceShorthandForCommitHash:reply:",
         [](TGIRepositoryReader &r, const Request &q) {
             return QCborArray{textOrNull(r.firstMatchingReferenceShorthand(text(q.arguments, 0)))};
         }},
        {"requestFirstMatchingReferenceShorthandsForCommitHashes:reply:",
         [](TGIRepositoryReader &r, const Request &q) {
             // Many hashes are answered in one map, which saves the client a round trip for each
             // hash.
             return QCborArray{QCborMap::fromVariantMap(r.firstMatchingReferenceShorthands(texts(q.arguments, 0)))};
         }},
        {"requestFirstMatchingReferenceNameForCommitHash:reply:",
         [](TGIRepositoryReader &r, const Request &q) {
             return QCborArray{textOrNull(r.firstMatchingReferenceName(text(q.arguments, 0)))};
         }},
        {"requestAllReferenceNamesForCommitHash:reply:",
         [](TGIRepositoryReader &r, const Request &q) {
             return QCborArray{QCborArray::fromStringList(r.allReferenceNamesForCommit(text(q.arguments, 0)))};
         }},
        {"requestResolvedReferenceNameForSymbolicReferenceName:reply:",
         [](TGIRepositoryReader &r, const Request &q) {
             return QCborArray{textOrNull(r.resolvedReferenceName(text(q.arguments, 0)))};
         }},
        {"requestCommitForHash:reply:",
         [](TGIRepositoryReader &r, const Request &q) {
             return QCborArray{commitOrNull(r.commitForHash(text(q.arguments, 0)))};
         }},
        {"requestCommitForHEADWithReply:",
         [](TGIRepositoryReader &r, const Request &) { return QCborArray{commitOrNull(r.commitForHEAD())}; }},
        {"requestCommitForHEADForWorktreeURL:reply:",
         [](TGIRepositoryReader &r, const Request &q) {
             return QCborArray{commitOrNull(r.commitForHEADForWorktree(folder(q.arguments, 0)))};
         }},
        {"requestCommitForHEADReferenceShorthand:reply:",
         [](TGIRepositoryReader &r, const Request &q) {
             return QCborArray{commitOrNull(r.commitForReferenceShorthand(text(q.arguments, 0)))};
         }},
        {"requestCommitForHEADReferenceWithFullName:reply:",
         [](TGIRepositoryReader &r, const Request &q) {
             return QCborArray{commitOrNull(r.commitForReferenceFullName(text(q.arguments, 0)))};
         }},
        {"requestCommitForRevisionExpression:reply:",
         [](TGIRepositoryReader &r, const Request &q) {
             return QCborArray{commitOrNull(r.commitForRevisionExpression(text(q.arguments, 0)))};
         }},
        {"requestMergeBaseCommitForRevisionExpression:andRevisionExpression:reply:",
         [](TGIRepositoryReader &r, const Request &q) {
             return QCborArray{
                 commitOrNull(r.mergeBaseForRevisionExpressions(text(q.arguments, 0), text(q.arguments, 1)))};
         }},
        {"requestRebaseOntoCommitWithReply:",
         [](TGIRepositoryReader &r, const Request &) { return QCborArray{commitOrNull(r.rebaseOntoCommit())}; }},
        {"requestMostRecentChangeCommitOfFileAtRelativePath:reply:",
         [](TGIRepositoryReader &r, const Request &q) {
             return QCborArray{commitOrNull(r.mostRecentChangeCommitOfFile(text(q.arguments, 0)))};
         }},
        {"requestChangeCommitOfFileWithRelativePath:startingWithCommitHash:reply:",
         [](TGIRepositoryReader &r, const Request &q) {
             return QCborArray{commitOrNull(r.changeCommitOfFile(text(q.arguments, 0), text(q.arguments, 1)))};
         }},
        {"requestDefaultComparisonHistoryItemFromHEADForFileAtRelativePath:reply:",
         [](TGIRepositoryReader &r, const Request &q) {
             const std::optional<TGIHistoryItem> item = r.defaultComparisonHistoryItem(text(q.arguments, 0));
             return QCborArray{item ? QCborValue(item->toCbor()) : QCborValue(nullptr)};
         }},
        {"requestBaseCommitForCommitHash:andCommitHash:reply:",
         [](TGIRepositoryReader &r, const Request &q) {
             return QCborArray{commitOrNull(r.baseCommit(text(q.arguments, 0), text(q.arguments, 1)))};
         }},
        {"requestAllChangesInCommitForHash:reply:",
         [](TGIRepositoryReader &r, const Request &q) {
             return QCborArray{recordArray(r.allChangesInCommit(text(q.arguments, 0)))};
         }},
        {CommitHistory,
         [](TGIRepositoryReader &r, const Request &q) {
             // The identifier stands in the start event, the finish event and the reply, so the
             // client can match all three to one history.
             const QCborArray identifier{q.streamIdentifier};
             // Must go out before the walk: the client sets up its list for this identifier on the
             // start event and ignores commits that come for an identifier it does not hold.
             q.sendEvent(TGIServiceProtocol::CommitHistoryWillStart, identifier);
             // The flag is shared with the connection, which can set it while this call keeps the
             // worker busy. It is dereferenced without a test, so a commit history request must
             // carry one. A limit that is missing or no integer is passed as 0.
             r.commitHistory(text(q.arguments, 0), quint64(q.arguments.at(1).toInteger()), *q.stop,
                             [&q](const TGICommitInformation &commit) {
                                 // Commits go out one by one here, not in batches, and each
                                 // carries the identifier so that those of a replaced history can
                                 // be told apart.
                                 q.sendEvent(TGIServiceProtocol::CommitHistoryDidFindCommit,
                                             QCborArray{q.streamIdentifier, commit.toCbor()});
                             });
             // Sent once the walk returns, whether it reached its end or was stopped, since
             // nothing here looks at the flag again.
             q.sendEvent(TGIServiceProtocol::CommitHistoryDidFinish, identifier);
             return identifier;
         }},
        {"requestCommitHistoryFromCommitHash:excludingReachableFromCommitHash:reply:",
         [](TGIRepositoryReader &r, const Request &q) {
             // The lambda is the walk that inBatches runs, and `found` is the callback it must
             // call for each commit. Capturing by reference works because the walk is over before
             // inBatches returns.
             return QCborArray{inBatches<TGICommitInformation>(
                 q, TGIServiceProtocol::CommitRangeDidFindCommits, LargestCommitRangeBatch,
                 [&](const auto &found) { r.commitRange(text(q.arguments, 0), text(q.arguments, 1), found); })};
         }},
        {"requestHistoryOfFileWithRelativePath:referenceName:requestHandler:reply:",
         [](TGIRepositoryReader &r, const Request &q) {
             // The history is bounded by a reference name here, so both commit hashes are passed
             // as null strings.
             return QCborArray{inBatches<TGIHistoryItem>(
                 q, TGIServiceProtocol::FileHistoryDidFindItems, LargestFileHistoryBatch, [&](const auto &found) {
                     r.fileHistory(text(q.arguments, 0), text(q.arguments, 1), QString(), QString(), found);
                 })};
         }},
        {"requestHistoryOfFileWithRelativePath:firstCommitHash:lastCommitHash:requestHandler:reply:",
         [](TGIRepositoryReader &r, const Request &q) {
             // The counterpart bounded by two commits: the reference name is null and arguments 1
             // and 2 are the first and last hash, in that order.
             return QCborArray{inBatches<TGIHistoryItem>(
                 q, TGIServiceProtocol::FileHistoryDidFindItems, LargestFileHistoryBatch, [&](const auto &found) {
                     r.fileHistory(text(q.arguments, 0), QString(), text(q.arguments, 1), text(q.arguments, 2), found);
                 })};
         }},
        {"requestWorkingCopyStatusEntriesIncludingUntracked:reply:",
         [](TGIRepositoryReader &r, const Request &q) {
             // The null folder stands for the active working copy. A flag that is missing or not a
             // boolean counts as false, so untracked files are then not asked for.
             return QCborArray{recordArray(r.statusEntries(QString(), q.arguments.at(0).toBool()))};
         }},
        {"requestWorkingCopyStatusEntriesForWorktreeURL:includingUntracked:reply:",
         [](TGIRepositoryReader &r, const Request &q) {
             return QCborArray{recordArray(r.statusEntries(folder(q.arguments, 0), q.arguments.at(1).toBool()))};
         }},
        {"requestUntrackedDirectoryRootRelativePathsForWorktreeURL:reply:",
         [](TGIRepositoryReader &r, const Request &q) {
             return QCborArray{QCborArray::fromStringList(r.untrackedDirectoryRoots(folder(q.arguments, 0)))};
         }},
        {"requestContentsOfFileAtRelativePath:forCommitHash:reply:",
         [](TGIRepositoryReader &r, const Request &q) {
             // Starts at 0 so that the second reply value is defined even when the reader sets no
             // mode.
             quint64 mode = 0;
             const std::optional<QByteArray> bytes
                 = r.contentsOfFile(text(q.arguments, 0), text(q.arguments, 1), &mode);
             // The bytes are null when there is no content to give, while an empty file gives an
             // empty byte string. The client relies on this difference.
             return QCborArray{bytes ? QCborValue(*bytes) : QCborValue(nullptr), qint64(mode)};
         }},
        {"requestContentsOfFilesAtRelativePaths:forCommitHash:reply:",
         [](TGIRepositoryReader &r, const Request &q) {
             // Holds just the files the reader returned, keyed by path, so the client must look
             // paths up and not count on the order in which it asked for them.
             QCborMap contents;
             const QMap<QString, QByteArray> files = r.contentsOfFiles(texts(q.arguments, 0), text(q.arguments, 1));
             for (auto file = files.cbegin(); file != files.cend(); ++file)
                 contents.insert(file.key(), file.value());
             return QCborArray{contents};
         }},
        {"requestRemotesWithReply:",
         [](TGIRepositoryReader &r, const Request &) {
             // The reader describes each remote as a variant, which is converted value by value
             // under the same key.
             QCborMap remotes;
             const QMap<QString, QVariant> found = r.remotes();
             for (auto remote = found.cbegin(); remote != found.cend(); ++remote)
                 remotes.insert(remote.key(), QCborValue::fromVariant(remote.value()));
             return QCborArray{remotes};
         }},
        {"requestNumberOfChangedFilesReply:",
         [](TGIRepositoryReader &r, const Request &) {
             const TGIRepositoryReader::ChangedFileCounts counts = r.numberOfChangedFiles();
             // The three counts are told apart by position alone: unstaged, staged, changed.
             // Changing their order changes what a client reads.
             return QCborArray{qint64(counts.unstaged), qint64(counts.staged), qint64(counts.changed)};
         }},
        {"requestIsModifiedFileAtRelativePath:reply:",
         [](TGIRepositoryReader &r, const Request &q) { return QCborArray{r.isModifiedFile(text(q.arguments, 0))}; }},
        {"requestIsFileTrackedAtRelativePath:reply:",
         [](TGIRepositoryReader &r, const Request &q) { return QCborArray{r.isFileTracked(text(q.arguments, 0))}; }},
    };
    return table;
}

// The service's answer to an open: the repository's "proxy" (whether it was
// opened), its descriptor, the active worktree and all worktrees.
static QCborArray open(std::unique_ptr<TGIRepositoryReader> &reader, const QString &path)
{
    // Opened in a separate object, so `reader` is never left holding a repository that failed to
    // open.
    auto opened = std::make_unique<TGIRepositoryReader>();
    if (path.isEmpty() || !opened->open(path)) {
        // A failed open also closes the repository that was open before. Later operations then
        // report that none is open instead of answering from the old one.
        reader.reset();
        return QCborArray{false};
    }
    // The previous reader, if there was one, is destroyed here, after the new one has opened.
    reader = std::move(opened);
    // Success gives four values but failure only one, so a client must test the first before it
    // reads the others.
    return QCborArray{true, reader->repositoryDescriptor().toCbor(), reader->activeWorktree().toCbor(),
                      recordArray(reader->worktrees())};
}

// Sets `error` only when it returns nullopt, and writes to it without a test, so the pointer must
// not be null. `reader` is a reference to the owner's pointer because opening and closing replace
// it.
std::optional<QCborArray> perform(std::unique_ptr<TGIRepositoryReader> &reader, const Request &request, QString *error)
{
    if (request.operation == OpenRepository)
        return open(reader, folder(request.arguments, 0));
    if (request.operation == CloseRepository) {
        reader.reset();
        // An empty array is a successful reply with no values, unlike nullopt. Closing when
        // nothing is open succeeds too.
        return QCborArray{};
    }
    if (request.operation == StartService)
        return QCborArray{true};
    // The name is looked up before the reader is tested, so an unknown operation is reported as
    // unknown even while no repository is open.
    const auto found = operations().constFind(request.operation);
    if (found == operations().cend()) {
        *error = QStringLiteral("Unknown operation %1").arg(request.operation);
        return std::nullopt;
    }
    if (!reader) {
        *error = QStringLiteral("No repository is open");
        return std::nullopt;
    }
    return found.value()(*reader, request);
}

} // namespace TGIServiceOperations
