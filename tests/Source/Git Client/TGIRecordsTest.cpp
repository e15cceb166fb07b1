#include "TGICommitInformation.h"
#include "TGIHistoryItem.h"
#include "TGIRepositoryDescriptor.h"
#include "TGIWorkingCopyStatusEntry.h"
#include "TGIWorktreeDescriptor.h"

#include <QCborValue>

#include <gtest/gtest.h>

namespace {

// Through the bytes that travel, as the service and the application meet.
QCborMap overTheWire(const QCborMap &map)
{
    return QCborValue::fromCbor(QCborValue(map).toCbor()).toMap();
}

TEST(TGIRecords, DescriptorsWithoutARequiredKeyAreNoRecords)
{
    TGIRepositoryDescriptor repository{"id", QUrl::fromLocalFile("/r/.git"), true, "r"};
    EXPECT_EQ(TGIRepositoryDescriptor::fromCbor(overTheWire(repository.toCbor())), repository);
    for (const char *key : {"repositoryID", "commonURL", "displayName"}) {
        QCborMap map = repository.toCbor();
        map.remove(QLatin1String(key));
        EXPECT_FALSE(TGIRepositoryDescriptor::fromCbor(map)) << key;
    }
    QCborMap withoutBare = repository.toCbor();
    withoutBare.remove(QLatin1String("bare"));
    EXPECT_FALSE(TGIRepositoryDescriptor::fromCbor(withoutBare)->bare);

    TGIWorktreeDescriptor worktree{
        "wt",           "id", QUrl::fromLocalFile("/w"), QUrl::fromLocalFile("/r/.git/worktrees/w"), false, true, true,
        "refs/heads/x", false};
    EXPECT_EQ(TGIWorktreeDescriptor::fromCbor(overTheWire(worktree.toCbor())), worktree);
    worktree.workingCopyURL.clear();
    worktree.headReferenceName.clear();
    worktree.detached = true;
    EXPECT_EQ(TGIWorktreeDescriptor::fromCbor(overTheWire(worktree.toCbor())), worktree);
    for (const char *key : {"worktreeID", "repositoryID", "gitDirURL"}) {
        QCborMap map = worktree.toCbor();
        map.remove(QLatin1String(key));
        EXPECT_FALSE(TGIWorktreeDescriptor::fromCbor(map)) << key;
    }
}

TEST(TGIRecords, StatusEntriesKeepMovesAndStagedStates)
{
    TGIWorkingCopyStatusEntry move = TGIWorkingCopyStatusEntry::move("new", "old", true);
    move.stagedState = TGIWorkingCopyStatusEntry::PartiallyStaged;
    EXPECT_EQ(move.changeKind, TGIWorkingCopyStatusEntry::Moved);
    EXPECT_EQ(TGIWorkingCopyStatusEntry::fromCbor(overTheWire(move.toCbor())), move);
    const TGIWorkingCopyStatusEntry plain = TGIWorkingCopyStatusEntry::entry("f", TGIWorkingCopyStatusEntry::Untracked);
    EXPECT_TRUE(TGIWorkingCopyStatusEntry::fromCbor(overTheWire(plain.toCbor()))->oldRelativePath.isNull());
    EXPECT_FALSE(TGIWorkingCopyStatusEntry::fromCbor(QCborMap{{QLatin1String("changeKind"), 1}}));
}

TEST(TGIRecords, CommitInformationAlwaysDecodes)
{
    const TGICommitInformation empty = TGICommitInformation::fromCbor({});
    EXPECT_TRUE(empty.commitHash.isNull());
    EXPECT_TRUE(empty.shortHash().isNull());
    EXPECT_FALSE(empty.authorDate.isValid());
    EXPECT_EQ(empty.messageEncoding, 0u);

    TGICommitInformation commit;
    commit.commitHash = "0123456789abcdef0123456789abcdef01234567";
    commit.parentHashes = {"1111111111111111111111111111111111111111", "2222222222222222222222222222222222222222"};
    commit.firstParentHash = commit.parentHashes.first();
    commit.authorName = QString::fromUtf8("Ünïcode");
    commit.authorDate = QDateTime::fromSecsSinceEpoch(1700000000, Qt::UTC);
    commit.authorTimeZone = QTimeZone(-5 * 3600);
    commit.messageEncoding = 4;
    commit.message = "summary\n\nbody";
    const TGICommitInformation decoded = TGICommitInformation::fromCbor(overTheWire(commit.toCbor()));
    EXPECT_EQ(decoded.parentHashes, commit.parentHashes);
    EXPECT_EQ(decoded.authorName, commit.authorName);
    EXPECT_EQ(decoded.authorDate, commit.authorDate);
    EXPECT_EQ(decoded.authorTimeZone.offsetFromUtc(decoded.authorDate), -5 * 3600);
    EXPECT_FALSE(decoded.committerDate.isValid());
    EXPECT_EQ(decoded.message, commit.message);
}

TEST(TGIRecords, ShortHashAndEqualityGoByTheHash)
{
    const struct
    {
        const char *hash;
        const char *shortHash;
    } cases[]
        = {{"abcdefg", "abcdefg"}, {"abcdefgh", "abcdefgh"}, {"0123456789abcdef0123456789abcdef01234567", "01234567"}};
    for (const auto &row : cases) {
        TGICommitInformation commit;
        commit.commitHash = row.hash;
        EXPECT_EQ(commit.shortHash(), row.shortHash);
    }
    TGICommitInformation a;
    TGICommitInformation b;
    a.commitHash = b.commitHash = "abc";
    a.authorName = "one";
    b.authorName = "two";
    EXPECT_EQ(a, b);
    EXPECT_EQ(qHash(a), qHash(b));
}

TEST(TGIRecords, HistoryItemsKeepEveryChangeTypeIncludingNoChange)
{
    for (const qint64 type : {qint64(-1), qint64(0), qint64(4), qint64(10)}) {
        TGIHistoryItem item;
        item.relativePath = "p";
        item.relativePathBeforeRename = type == 4 ? QStringLiteral("old") : QString();
        item.commitInformation.commitHash = "abc";
        item.changeType = type;
        EXPECT_EQ(TGIHistoryItem::fromCbor(overTheWire(item.toCbor())), item) << type;
    }
    const TGIHistoryItem empty = TGIHistoryItem::fromCbor({});
    EXPECT_EQ(empty.changeType, 0);
    EXPECT_TRUE(empty.relativePath.isNull());
}

} // namespace
