#include "TSLGitCommitListTips.h"
#include "HistoryTestSupport.h"

#include <QSet>

#include <gtest/gtest.h>

namespace {

using Commits = QList<std::shared_ptr<TSLGitCommit>>;

QString tipsTestHash(const QString &name)
{
    return (name + QStringLiteral("0000000000000000000000000000000000000000")).left(40);
}

std::shared_ptr<TSLGitCommit> tipsTestCommit(const QString &name, const QStringList &parents)
{
    QStringList parentHashes;
    for (const QString &parent : parents)
        parentHashes.append(tipsTestHash(parent));
    return historyTestCommit(tipsTestHash(name), parentHashes);
}

// The tips by a scan of the whole list: commits no commit names as a parent, then the listed
// parents after the first, in list order, each hash once.
QStringList scannedTips(const Commits &commits)
{
    QSet<QString> parents;
    QSet<QString> listed;
    for (const auto &commit : commits) {
        for (const QString &parent : commit->parentHashes())
            parents.insert(parent);
        listed.insert(commit->commitHash());
    }
    QStringList tips;
    const auto add = [&tips](const QString &hash) {
        if (!tips.contains(hash))
            tips.append(hash);
    };
    for (const auto &commit : commits)
        if (!parents.contains(commit->commitHash()))
            add(commit->commitHash());
    for (const auto &commit : commits)
        for (qsizetype index = 1; index < commit->parentHashes().size(); ++index)
            if (listed.contains(commit->parentHashes().at(index)))
                add(commit->parentHashes().at(index));
    return tips;
}

} // namespace

// Taken batch by batch, the tips equal those of a scan of the list so far, whatever the batches:
// merges whose merged-in parent comes in a later batch, a commit that comes after its parent,
// a hash listed twice and a list that replaces the one before.
TEST(TSLGitCommitListTipsTest, BatchByBatchEqualsAScan)
{
    const auto c = [](const char *name, QStringList parents = {}) { return tipsTestCommit(name, parents); };
    const Commits history = {c("m4", {"m3", "t2"}), c("m3", {"m2"}), c("t2", {"t1"}), c("x1", {"m1"}),
                             c("m2", {"m1", "u1"}), c("t1", {"m1"}), c("u1", {"m1"}), c("m1")};
    const Commits late = {c("a2", {"a1"}), c("b1", {"a1"}), c("a1"), c("k1", {"b1"}), c("a1")};
    const Commits replacement = {c("z2", {"z1"}), c("z1")};
    const struct
    {
        const char *name;
        QList<Commits> lists;
    } cases[] = {
        {"merged-in parents in later batches", {history.mid(0, 1), history.mid(0, 3), history.mid(0, 6), history}},
        {"one commit a batch",
         {history.mid(0, 1), history.mid(0, 2), history.mid(0, 3), history.mid(0, 4), history.mid(0, 5),
          history.mid(0, 6), history.mid(0, 7), history}},
        {"a child after its parent, a hash twice", {late.mid(0, 2), late.mid(0, 3), late.mid(0, 4), late}},
        {"a list that replaces the one before", {history.mid(0, 4), replacement, replacement + history.mid(0, 2)}},
    };
    for (const auto &entry : cases) {
        SCOPED_TRACE(entry.name);
        TSLGitCommitListTips tips;
        for (const Commits &commits : entry.lists) {
            SCOPED_TRACE(commits.size());
            EXPECT_EQ(tips.tipHashesForCommits(commits), scannedTips(commits));
        }
    }
    EXPECT_EQ(TSLGitCommitListTips().tipHashesForCommits(history),
              QStringList({tipsTestHash("m4"), tipsTestHash("x1"), tipsTestHash("t2"), tipsTestHash("u1")}));
}
