/*
 * Checks how a pair of folders prepared by git for a directory comparison becomes a list of
 * changeset items. Each test writes a left and a right folder beside a temporary work tree, passes
 * them to the shared staging controller, and compares the paths, statuses and file contents of the
 * items it returns. The contents are read through the resources' own URLs, which shows where each
 * side's data really lives. The last group also passes git's own list of changed paths, which
 * takes part in pairing the files.
 */
#include "TSResource.h"
#include "TSStagingController.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Creates the missing parent folders first, because opening a QFile does not. An ASSERT needs a
// void function and leaves only this helper, not the calling test.
void write(const QString &path, const QByteArray &contents)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(contents);
}

// A file that cannot be opened yields a marker text, so it cannot be mistaken for an empty file
// when contents are compared.
QByteArray read(const QUrl &url)
{
    QFile file(url.toLocalFile());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(unreadable)");
}

// The folders git hands its tool for a folder comparison: only the changed
// files, the right side's unchanged-from-the-working-tree files as links.
TEST(TSGitDirDiff, OneItemPerPathWithCopiesAndWorkingTreeFiles)
{
    QTemporaryDir workTree, gitFolders;
    const QString left = gitFolders.filePath("left"), right = gitFolders.filePath("right");
    write(left + "/src/changed.c", "old");
    write(right + "/src/changed.c", "new");
    write(left + "/gone.txt", "gone");
    write(right + "/new.txt", "new");
    write(left + "/edited.txt", "before");
    write(workTree.filePath("edited.txt"), "after");
    QDir().mkpath(right);
    // The right side's entry is a link into the work tree, so its contents are "after" while the
    // left side holds a real file with "before".
    ASSERT_TRUE(QFile::link(workTree.filePath("edited.txt"), right + "/edited.txt"));

    const auto items
        = TSStagingController::sharedController().changesetItemsForGitDirDiff({left, right}, workTree.path(), {});
    // The folders go before any content is read, so a resource that still pointed into them would
    // read as "(unreadable)".
    gitFolders.remove();

    // Must stop the test on a mismatch: the loop below indexes the four expected entries by the
    // number of items.
    ASSERT_EQ(items.size(), 4);
    struct Expected
    {
        const char *path;
        TSChangesetItem::Status status;
        QList<QByteArray> contents;
    };
    // Entries are in path order. A deleted or added file has one resource, for the side that
    // exists; a changed one has left, then right.
    const Expected expected[] = {{"edited.txt", TSChangesetItem::Changed, {"before", "after"}},
                                 {"gone.txt", TSChangesetItem::Deleted, {"gone"}},
                                 {"new.txt", TSChangesetItem::Added, {"new"}},
                                 {"src/changed.c", TSChangesetItem::Changed, {"old", "new"}}};
    for (qsizetype index = 0; index < items.size(); ++index) {
        SCOPED_TRACE(expected[index].path);
        EXPECT_EQ(items[index]->relativeFilePathToWorkingCopyRoot(), expected[index].path);
        EXPECT_EQ(items[index]->status(), expected[index].status);
        QList<QByteArray> contents;
        for (const auto &resource : items[index]->resources())
            contents.append(read(resource->dataURL()));
        EXPECT_EQ(contents, expected[index].contents) << "read after git removed its folders";
    }
    // An edit of the linked side is saved in the working tree.
    const auto linked = items[0]->resources().last();
    // The expected path is resolved to its canonical form because the temporary folder may itself
    // be reached through a link.
    EXPECT_EQ(linked->dataURL().toLocalFile(), QFileInfo(workTree.filePath("edited.txt")).canonicalFilePath());
    EXPECT_FALSE(linked->isTemporaryResource());
    // The left side has no counterpart in the work tree, so it is served from a temporary copy.
    EXPECT_TRUE(items[0]->resources().first()->isTemporaryResource());
}

// git writes a submodule into both folders, a side that lacks it as the
// commit of zeros; it writes the same for the work tree's own submodule.
struct SubmoduleCase
{
    // Becomes part of the test's name, so it must be unique in the suite and made of letters and
    // digits.
    const char *name;
    QByteArray left;
    QByteArray right;
    // Whether the work tree has a folder named "module". It matters when the right side is zeros:
    // with the folder the submodule is changed, without it deleted.
    bool inWorkTree;
    TSChangesetItem::Status status;
    QList<QByteArray> contents;
};

class TSGitDirDiffSubmoduleTest : public testing::TestWithParam<SubmoduleCase>
{
};

// Forty digits are the length of a SHA-1 hash; one case below uses 64, the length of SHA-256.
const QByteArray kZeros = "Subproject commit " + QByteArray(40, '0') + '\n';
const QByteArray kCommit = "Subproject commit " + QByteArray(40, 'a') + '\n';

TEST_P(TSGitDirDiffSubmoduleTest, TheCommitOfZerosIsNoSubmoduleOutsideTheWorkTree)
{
    QTemporaryDir workTree, gitFolders;
    const QString left = gitFolders.filePath("left"), right = gitFolders.filePath("right");
    write(left + "/module", GetParam().left);
    write(right + "/module", GetParam().right);
    // An empty folder is enough to count as the work tree's submodule.
    if (GetParam().inWorkTree)
        QDir().mkpath(workTree.filePath("module"));

    const auto items
        = TSStagingController::sharedController().changesetItemsForGitDirDiff({left, right}, workTree.path(), {});

    ASSERT_EQ(items.size(), 1);
    EXPECT_EQ(items[0]->relativeFilePathToWorkingCopyRoot(), "module");
    EXPECT_EQ(items[0]->status(), GetParam().status);
    QList<QByteArray> contents;
    for (const auto &resource : items[0]->resources())
        contents.append(read(resource->dataURL()));
    EXPECT_EQ(contents, GetParam().contents);
}

// Zeros on the left mean the side is absent even when the work tree has the folder, so "Added"
// carries one content. Zeros on the right are absent only without the folder. A "-dirty" suffix
// makes the text more than plain zeros, so that side stays and the item is changed, although no
// folder exists.
INSTANTIATE_TEST_SUITE_P(
    Sides, TSGitDirDiffSubmoduleTest,
    testing::Values(SubmoduleCase{"Added", kZeros, kCommit, true, TSChangesetItem::Added, {kCommit}},
                    SubmoduleCase{
                        "RemovedFromTheWorkTree", kCommit, kZeros, false, TSChangesetItem::Deleted, {kCommit}},
                    // The right side may be the work tree, whose submodule git writes as zeros too.
                    SubmoduleCase{"InTheWorkTree", kCommit, kZeros, true, TSChangesetItem::Changed, {kCommit, kZeros}},
                    SubmoduleCase{"AddedInAHashOf64",
                                  "Subproject commit " + QByteArray(64, '0') + '\n',
                                  kCommit,
                                  false,
                                  TSChangesetItem::Added,
                                  {kCommit}},
                    SubmoduleCase{"DirtyIsACommit",
                                  kCommit,
                                  "Subproject commit " + QByteArray(40, '0') + "-dirty\n",
                                  false,
                                  TSChangesetItem::Changed,
                                  {kCommit, "Subproject commit " + QByteArray(40, '0') + "-dirty\n"}}),
    [](const testing::TestParamInfo<SubmoduleCase> &info) { return info.param.name; });

// git's own list of the run pairs the folders' files.
struct PairingCase
{
    const char *name;
    // "left/<path>" or "right/<path>" with its contents.
    QList<std::pair<QString, QByteArray>> files;
    // Status letter, left path, right path; both paths are the same unless the file was renamed or
    // copied.
    QList<TGCDirDiffNameStatus::Entry> gitEntries;
    // "<status> <left path> -> <path>: <contents of each side>" of each item.
    QStringList items;
};

class TSGitDirDiffPairingTest : public testing::TestWithParam<PairingCase>
{
};

TEST_P(TSGitDirDiffPairingTest, AnItemIsWhatGitNamesWhereTheFoldersHoldIt)
{
    QTemporaryDir workTree, gitFolders;
    // Needed by the submodule case: with this folder, zeros on the right would make the item
    // changed, as in the suite above, if git's 'D' did not decide otherwise.
    QDir().mkpath(workTree.filePath("module"));
    QDir().mkpath(gitFolders.filePath("left"));
    QDir().mkpath(gitFolders.filePath("right"));
    for (const auto &[path, contents] : GetParam().files)
        write(gitFolders.filePath(path), contents);

    const auto items = TSStagingController::sharedController().changesetItemsForGitDirDiff(
        {gitFolders.filePath("left"), gitFolders.filePath("right")}, workTree.path(), GetParam().gitEntries);

    QStringList listed;
    for (const auto &item : items) {
        QStringList contents;
        for (const auto &resource : item->resources())
            contents.append(QString::fromUtf8(read(resource->dataURL())));
        // The status appears as its number: 1 changed, 2 added, 3 deleted, 4 renamed, 6 copied.
        // The left path comes from the first resource, which for an added file is the right
        // side's, hence "only.txt -> only.txt". Passing the three strings in one arg() call keeps
        // a percent sign in a path or content from being taken as a placeholder.
        listed.append(QStringLiteral("%1 %2 -> %3: %4")
                          .arg(item->status())
                          .arg(item->resources().first()->relativePath(), item->relativeFilePathToWorkingCopyRoot(),
                               contents.join(u'|')));
    }
    EXPECT_EQ(listed, GetParam().items);
}

using Entry = TGCDirDiffNameStatus::Entry;
const QByteArray kRemovedModule = "Subproject commit " + QByteArray(40, 'a') + '\n';

// In the copy case source.txt on the left serves two items, the copy and its own change. In the
// last case the rename lacks new.txt, so old.txt falls back to deleted; gone.txt is in neither
// folder and gives no item; only.txt is not named by git but is still listed as added.
INSTANTIATE_TEST_SUITE_P(
    GitEntries, TSGitDirDiffPairingTest,
    testing::Values(
        PairingCase{"RenameIsOneItem",
                    {{"left/old.txt", "text"}, {"right/new.txt", "text, edited"}},
                    {Entry{'R', "old.txt", "new.txt"}},
                    {"4 old.txt -> new.txt: text|text, edited"}},
        PairingCase{
            "CopyHasItsSourceOnTheLeft",
            {{"left/source.txt", "source"}, {"right/source.txt", "source, edited"}, {"right/copy.txt", "source"}},
            {Entry{'C', "source.txt", "copy.txt"}, Entry{'M', "source.txt", "source.txt"}},
            {"6 source.txt -> copy.txt: source|source", "1 source.txt -> source.txt: source|source, edited"}},
        // The work tree holds the submodule, so the right side's zeros stand for it.
        PairingCase{"SubmoduleGitRemoves",
                    {{"left/module", kRemovedModule}, {"right/module", kZeros}},
                    {Entry{'D', "module", "module"}},
                    {"3 module -> module: " + QString::fromUtf8(kRemovedModule)}},
        PairingCase{"WhatGitNamesAndTheFoldersLackIsAsTheFoldersShow",
                    {{"left/old.txt", "text"}, {"right/only.txt", "only"}},
                    {Entry{'R', "old.txt", "new.txt"}, Entry{'M', "gone.txt", "gone.txt"}},
                    {"3 old.txt -> old.txt: text", "2 only.txt -> only.txt: only"}}),
    [](const testing::TestParamInfo<PairingCase> &info) { return info.param.name; });

} // namespace
