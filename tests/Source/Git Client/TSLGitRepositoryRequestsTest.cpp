/*
 * Tests the requests for changes, status, file contents and history, by turning both the
 * repository's answer and git's output into comparable lists. Answers that come through a callback
 * are carried to the test by a promise, on which waitFor blocks. The default comparison item is
 * delivered on the main thread instead, so its test runs the event loop itself. The call log shows
 * which requests were answered without asking the service.
 */
#include "TGIServiceRepositories.h"
#include "TSLGitCommit.h"
#include "TSLGitRepository.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include <future>

#include <gtest/gtest.h>

namespace {

// The facade's history, status and contents requests against the git CLI
// on the shared fixture's main repository.
class TSLGitRepositoryRequestsTest : public TGIServiceRepositoriesTest
{
protected:
    void SetUp() override
    {
        repository = TSLGitRepository::makeWithURL(QUrl::fromLocalFile(git().path(repositories->main)), false);
        ASSERT_TRUE(repository);
    }

    QStringList callLog() const { return repository->gitService()->callLog(); }

    // Blocks the calling thread without processing events, so it suits only answers that do not
    // depend on the main thread's event loop. The value is taken out of the future, so each future
    // can be waited for once.
    template <typename Value> static Value waitFor(std::future<Value> &future)
    {
        EXPECT_EQ(future.wait_for(std::chrono::seconds(30)), std::future_status::ready);
        return future.get();
    }

    std::shared_ptr<TSLGitRepository> repository;
};

// "A\tpath", "R\told\tnew" as git prints them, the rename's score dropped.
QStringList nameStatusLines(const QByteArray &output)
{
    QStringList lines;
    for (const QString &line : QString::fromUtf8(output).split('\n', Qt::SkipEmptyParts)) {
        QStringList fields = line.split('\t');
        // A rename comes as "R100" or a similar score; only the letter is kept, since the history
        // items are written with a letter alone.
        fields[0] = fields[0].left(1);
        lines.append(fields.join('\t'));
    }
    lines.sort();
    return lines;
}

QString nameStatusLine(const TSLGitHistoryItem &item)
{
    // Turns the numeric change type into git's status letter. A number not listed becomes "?",
    // which then shows up as a difference from git's lines.
    static const QHash<qint64, QString> letters = {{1, "A"}, {2, "D"}, {3, "M"}, {4, "R"}, {5, "C"}, {8, "T"}};
    QStringList fields{letters.value(item.commitDeltaType(), "?")};
    // A renamed file gets its old path before the new one, in git's order. For other changes the
    // field is left out, so the line has two parts.
    if (!item.relativePathBeforeRename().isEmpty())
        fields.append(item.relativePathBeforeRename());
    fields.append(item.relativePath());
    return fields.join('\t');
}

TEST_F(TSLGitRepositoryRequestsTest, ChangesOfACommitAgreeWithGit)
{
    for (const char *revision : {"HEAD", "HEAD~1", "HEAD~2", "HEAD~3"}) {
        SCOPED_TRACE(revision);
        const auto commit = repository->references().commitForRevisionExpression(revision);
        ASSERT_TRUE(commit);
        // The log keeps the requests of earlier rounds, so the count is taken before asking and
        // compared as a difference.
        const qsizetype asked = callLog().count("requestAllChangesInCommitForHash:reply:");
        std::promise<QList<TSLGitHistoryItem>> answer;
        auto future = answer.get_future();
        commit->requestAllChangesCompletion([&](const QList<TSLGitHistoryItem> &items) { answer.set_value(items); });
        const QList<TSLGitHistoryItem> items = waitFor(future);
        QStringList lines;
        for (const TSLGitHistoryItem &item : items) {
            lines.append(nameStatusLine(item));
            EXPECT_EQ(item.type(), TSLGitHistoryItem::Commit);
            EXPECT_EQ(item.commit()->commitHash(), commit->commitHash());
            EXPECT_EQ(item.fileURL(), repository->fileURLForRepositoryRelativePath(item.relativePath()));
        }
        lines.sort();
        // Each commit is compared with its first parent, which is what the "^" means. Turning
        // core.quotePath off makes git print names with non-ASCII letters as they are, and -M
        // makes it report renames.
        EXPECT_EQ(lines,
                  nameStatusLines(git().git(repositories->main,
                                            {"-c", "core.quotePath=false", "diff", "--name-status", "-M",
                                             QString(revision) + "^", revision})));
        // Asked once: the second request answers from the commit before returning.
        bool answered = false;
        // The callback runs before the call returns, so the flag can be read straight away without
        // a promise.
        commit->requestAllChangesCompletion([&](const QList<TSLGitHistoryItem> &again) {
            answered = true;
            EXPECT_EQ(again, items);
        });
        EXPECT_TRUE(answered);
        EXPECT_EQ(callLog().count("requestAllChangesInCommitForHash:reply:"), asked + 1);
    }
}

TEST_F(TSLGitRepositoryRequestsTest, StatusAgreesWithGit)
{
    // Builds the expected paths from git's status lines, whose form depends on the first
    // character: "?" for untracked, "1" for changed and "2" for renamed entries.
    QStringList expected;
    const QByteArray porcelain = git().git(
        repositories->main, {"-c", "core.quotePath=false", "status", "--porcelain=v2", "--untracked-files=normal"});
    for (const QString &line : QString::fromUtf8(porcelain).split('\n', Qt::SkipEmptyParts)) {
        // The path is taken from its field to the end of the line, so spaces in names survive. It
        // is field 8 in a changed entry and field 9 in a renamed one, where a tab separates the
        // new path from the old one and only the new one is kept.
        if (line.startsWith("? "))
            expected.append(line.mid(2));
        else if (line.startsWith("1 "))
            expected.append(line.section(' ', 8));
        else if (line.startsWith("2 "))
            expected.append(line.section(' ', 9).section('\t', 0, 0));
    }
    QStringList paths;
    for (const TGIWorkingCopyStatusEntry &entry : repository->workingCopyStatusEntriesIncludingUntracked(true))
        paths.append(entry.relativePath);
    expected.sort();
    paths.sort();
    EXPECT_EQ(paths, expected);
    // An untracked folder is reported as one entry with a slash at its end, not file by file, as
    // git does with --untracked-files=normal.
    EXPECT_EQ(repository->untrackedDirectoryRootRelativePaths(), QStringList{"newdir/"});
    // The status of another worktree can be asked through this repository. The detached one has no
    // changes, although the main one does.
    EXPECT_TRUE(repository->workingCopyStatusEntriesForWorktreeURL(QUrl::fromLocalFile(git().path("wt detached")), true)
                    .isEmpty());
}

TEST_F(TSLGitRepositoryRequestsTest, ContentsAgreeWithGit)
{
    const auto commit = repository->references().commitForRevisionExpression("HEAD");
    for (const char *path : {"a.txt", "c.txt", "tool.sh", "link"}) {
        SCOPED_TRACE(path);
        const QString object = "HEAD:" + QString(path);
        quint64 mode = 0;
        EXPECT_EQ(repository->contentsOfFileAtRelativePath(path, commit, &mode),
                  git().git(repositories->main, {"cat-file", "blob", object}));
        // git prints modes in octal, so the number is written in base 8: 33188 becomes "100644",
        // the mode of a regular file.
        EXPECT_EQ(QString::number(mode, 8),
                  git().gitLine(repositories->main, {"ls-tree", "HEAD", "--", path}).section(' ', 0, 0));
        // No place for the mode: still the data.
        EXPECT_EQ(commit->contentsOfFileAtRelativePath(path, nullptr),
                  git().git(repositories->main, {"cat-file", "blob", object}));
    }
    // A path that the commit does not contain gives no value, which differs from the empty data of
    // an empty file.
    EXPECT_FALSE(repository->contentsOfFileAtRelativePath("absent.txt", commit, nullptr));
    const QMap<QString, QByteArray> files = repository->contentsOfFilesAtRelativePaths({"a.txt", "c.txt"}, commit);
    // QMap keeps its keys sorted, so the expected order does not depend on the order of the
    // request.
    EXPECT_EQ(files.keys(), (QStringList{"a.txt", "c.txt"}));
    EXPECT_EQ(files.value("a.txt"), git().git(repositories->main, {"cat-file", "blob", "HEAD:a.txt"}));
}

TEST_F(TSLGitRepositoryRequestsTest, EmptyArgumentsAnswerAtOnceAndAskNothing)
{
    const auto commit = repository->references().commitForHEADReference();
    // Taken after HEAD has been looked up, because that look-up may itself ask the service.
    const QStringList before = callLog();
    EXPECT_TRUE(repository->contentsOfFilesAtRelativePaths({}, commit).isEmpty());
    EXPECT_EQ(repository->previousChangeCommitFromCommit(nullptr, "a.txt"), nullptr);
    // Counts the five callbacks below. Nothing waits for them, so each has to run before its call
    // returns.
    int answers = 0;
    repository->previousChangeCommitFromCommit(nullptr, "a.txt", [&](const TSLGitRepository::CommitPointer &found) {
        ++answers;
        EXPECT_EQ(found, nullptr);
    });
    repository->allChangesForCommit(nullptr, [&](const QList<TSLGitHistoryItem> &items) {
        ++answers;
        EXPECT_TRUE(items.isEmpty());
    });
    // A commit is given but the second one is missing; the answer is an empty list, not the whole
    // history.
    repository->commitHistoryFromCommit(commit, nullptr, [&](const QList<TSLGitRepository::CommitPointer> &commits) {
        ++answers;
        EXPECT_TRUE(commits.isEmpty());
    });
    repository->historyOfFileWithRelativePath(QString(), "refs/heads/main", nullptr,
                                              [&](const QList<TSLGitHistoryItem> &items) {
                                                  ++answers;
                                                  EXPECT_TRUE(items.isEmpty());
                                              });
    repository->historyOfFileWithRelativePath(QString(), commit, commit, nullptr,
                                              [&](const QList<TSLGitHistoryItem> &items) {
                                                  ++answers;
                                                  EXPECT_TRUE(items.isEmpty());
                                              });
    EXPECT_EQ(answers, 5);
    EXPECT_EQ(callLog(), before);
}

TEST_F(TSLGitRepositoryRequestsTest, FileHistoryStreamsItsItemsAndCommitRangesAgreeWithGit)
{
    // Atomic because the batch callback may run on another thread than the test.
    std::atomic<int> streamed = 0;
    std::promise<QList<TSLGitHistoryItem>> answer;
    auto future = answer.get_future();
    repository->historyOfFileWithRelativePath(
        "c.txt", "refs/heads/main", [&](const QList<TSLGitHistoryItem> &found) { streamed += int(found.size()); },
        [&](const QList<TSLGitHistoryItem> &items) { answer.set_value(items); });
    const QList<TSLGitHistoryItem> items = waitFor(future);
    QStringList hashes;
    for (const TSLGitHistoryItem &item : items)
        hashes.append(item.commit()->commitHash());
    // Neither list is sorted, so the order must agree with git log too. With --follow git
    // continues through renames of the file.
    EXPECT_EQ(
        hashes,
        QString::fromUtf8(git().git(repositories->main, {"log", "--follow", "--format=%H", "main", "--", "c.txt"}))
            .split('\n', Qt::SkipEmptyParts));
    EXPECT_EQ(streamed, 0) << "a history shorter than the first batch comes whole with the reply";

    std::promise<QList<TSLGitRepository::CommitPointer>> range;
    auto rangeFuture = range.get_future();
    // The later commit comes first and the excluded one second. The result is "v1..main" in git's
    // terms: commits reachable from main but not from v1, in the order of rev-list.
    repository->commitHistoryFromCommit(
        repository->references().commitForRevisionExpression("main"),
        repository->references().commitForRevisionExpression("v1"),
        [&](const QList<TSLGitRepository::CommitPointer> &commits) { range.set_value(commits); });
    QStringList rangeHashes;
    for (const auto &commit : waitFor(rangeFuture))
        rangeHashes.append(commit->commitHash());
    EXPECT_EQ(
        rangeHashes,
        QString::fromUtf8(git().git(repositories->main, {"rev-list", "v1..main"})).split('\n', Qt::SkipEmptyParts));
}

TEST_F(TSLGitRepositoryRequestsTest, DefaultComparisonItemArrivesOnTheMainThread)
{
    // Plain variables are enough here, because the callback is checked to run on the main thread,
    // which is also the one that polls them.
    bool answered = false;
    std::optional<TSLGitHistoryItem> found;
    repository->defaultComparisonCommitHistoryItemFromHEADForFileAtURL(
        QUrl::fromLocalFile(git().path(repositories->main + "/a.txt")),
        [&](const std::optional<TSLGitHistoryItem> &item) {
            EXPECT_EQ(QThread::currentThread(), QCoreApplication::instance()->thread());
            found = item;
            answered = true;
        });
    QElapsedTimer clock;
    clock.start();
    // The answer is delivered through the main thread's events. Blocking on a future here, as
    // waitFor does, would keep it from arriving.
    while (!answered && clock.elapsed() < 30000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    ASSERT_TRUE(answered);
    ASSERT_TRUE(found);
    // A file with changes of its own is compared with HEAD.
    EXPECT_EQ(found->relativePath(), "a.txt");
    EXPECT_EQ(found->commit()->commitHash(), git().gitLine(repositories->main, {"rev-parse", "HEAD"}));
}

TEST_F(TSLGitRepositoryRequestsTest, TrackedFilesAndRemotes)
{
    EXPECT_TRUE(repository->isFileTrackedAtURL(QUrl::fromLocalFile(git().path(repositories->main + "/a.txt"))));
    EXPECT_FALSE(repository->isFileTrackedAtRelativePath("untracked.txt"));
    // A file outside the repository's folder counts as not tracked.
    EXPECT_FALSE(repository->isFileTrackedAtURL(QUrl::fromLocalFile("/elsewhere/a.txt")));
    const std::optional<QVariantMap> remotes = repository->remotes();
    // No map at all would differ from an empty one, so its presence is required before the entries
    // are read.
    ASSERT_TRUE(remotes);
    EXPECT_EQ(remotes->value("origin").toString(), "https://example.com/x.git");
    // The short user@host:path form is handed on as it is configured, not rewritten as a URL.
    EXPECT_EQ(remotes->value("scp").toString(), "git@example.com:group/x.git");
}

} // namespace
