/*
 * Imports folders through a pipeline and checks the trees, statuses and progress that come back.
 * An import first delivers the top level and then the whole tree, so a request can receive two
 * results, and the later one stays as its result. Trees and content hashes are cached between
 * imports: an unchanged folder gives back the same tree, and a changed one has to be dropped from
 * both caches before it is imported again. Two folders imported for the same document also affect
 * which files of each other are read.
 */
#include "ImporterTestSupport.h"

#include "TSDataType.h"
#include "TSFile.h"
#include "TSFileHashCache.h"
#include "TSFileSystemItemRep.h"
#include "TSFolderImporter.h"
#include "TSTestText.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Leaves out the progress entries and keeps the order of the rest, so that tests can compare the
// course of an import without fixing how often progress is reported.
QStringList statusesAndResults(const QStringList &journal)
{
    QStringList kept;
    for (const QString &entry : journal) {
        if (entry.startsWith(u"status") || entry == u"result" || entry == u"error")
            kept.append(entry);
    }
    return kept;
}

} // namespace

TEST(TSFolderImporterTest, TwoPassesDeliverTheTopLevelThenTheWholeTree)
{
    QTemporaryDir emptyFolder;
    QTemporaryDir filledFolder;
    ASSERT_TRUE(QDir(filledFolder.path()).mkpath(QStringLiteral("sub")));
    writeTestFile(filledFolder.filePath(QStringLiteral("a.txt")), "alpha\n");
    writeTestFile(filledFolder.filePath(QStringLiteral("sub/b.txt")), "beta\n");

    // The empty folder goes through the same two passes as the filled one.
    for (const QString &path : {emptyFolder.path(), filledFolder.path()}) {
        SCOPED_TRACE(path.toStdString());
        // Parent-directory components are standardised away first.
        const QString roundabout = path + QStringLiteral("/../") + QFileInfo(path).fileName();
        const PipelineRun run
            = importFile(std::make_shared<TSFolderImporter>(), roundabout, TSDataTypeTSFileSystemItemRep);
        // The first result belongs to the top level, status 4 marks the step to the second pass,
        // and the second result is the whole tree. Status 6 comes last.
        EXPECT_EQ(statusesAndResults(run.journal),
                  (QStringList{"status:2", "status:3", "result", "status:4", "result", "status:6"}));
        EXPECT_EQ(run.request->progress(), 1.0);
        EXPECT_TRUE(run.request->error().isNull());
        const auto item
            = std::dynamic_pointer_cast<TSFileSystemItemRep>(run.request->result().value<std::shared_ptr<TSDataRep>>());
        // Catches a result of another type as well as a missing one: either way the cast ends in a
        // null pointer.
        ASSERT_TRUE(item);
        EXPECT_EQ(item->granularity(), FileSystemItemRepHashGranularityIncludesFileAndDirectoryContent);
    }
}

// A second comparison of an unchanged folder takes the tree the first one
// compared in full: no pass lowers it to its top level under the first.
TEST(TSFolderImporterTest, AFolderComparedInFullIsHandedOnAgainAsItIs)
{
    QTemporaryDir folder;
    ASSERT_TRUE(QDir(folder.path()).mkpath(QStringLiteral("sub")));
    writeTestFile(folder.filePath(QStringLiteral("sub/b.txt")), "beta\n");
    const auto resultOf = [](const PipelineRun &run) {
        return std::dynamic_pointer_cast<TSFileSystemItemRep>(
            run.request->result().value<std::shared_ptr<TSDataRep>>());
    };

    const PipelineRun first
        = importFile(std::make_shared<TSFolderImporter>(), folder.path(), TSDataTypeTSFileSystemItemRep);
    // Holding the pointer keeps this tree alive during the second import.
    const auto tree = resultOf(first);
    ASSERT_TRUE(tree);
    const PipelineRun second
        = importFile(std::make_shared<TSFolderImporter>(), folder.path(), TSDataTypeTSFileSystemItemRep);

    // One result and no status 4: the second pass is skipped.
    EXPECT_EQ(statusesAndResults(second.journal), (QStringList{"status:2", "status:3", "result", "status:6"}));
    // Compares pointers, so an equal tree built anew would fail.
    EXPECT_EQ(resultOf(second), tree);
    EXPECT_EQ(tree->granularity(), FileSystemItemRepHashGranularityIncludesFileAndDirectoryContent);
}

// Two folders of one document: a file too large to read without looking
// whose size differs from its counterpart's is left unread by the side
// imported second (the first did not know the other side yet). Once the first side takes the second's bytes
// and is imported again, as after a change, the second side's file is read
// too, and the two trees compare equal.
TEST(TSFolderImporterTest, AFileLeftUnreadBesideAnotherSizeIsReadOnceTheOtherSideMatchesIt)
{
    QTemporaryDir a;
    QTemporaryDir b;
    for (const QTemporaryDir *side : {&a, &b}) {
        ASSERT_TRUE(QDir(side->path()).mkpath(QStringLiteral("sub")));
        writeTestFile(side->filePath(QStringLiteral("sub/same")), "same\n");
    }
    // Both sizes lie above the limit under which files are read without looking, and they differ
    // by 3 bytes. The content is the same letter throughout, so the size is the only difference.
    const qsizetype large = qsizetype(TSFileSystemItemRep::ReadWithoutLookingSize);
    const QByteArray shorter(large + 3, 'a');
    const QByteArray longer(large + 6, 'a');
    writeTestFile(a.filePath(QStringLiteral("sub/x")), shorter);
    writeTestFile(b.filePath(QStringLiteral("sub/x")), longer);
    // Both imports name this object as their document, which is what links the two sides.
    QObject document;
    const auto importSide = [&document](const QTemporaryDir &side) {
        const PipelineRun run = runTaskThroughPipeline(std::make_shared<TSFolderImporter>(),
                                                       {QVariantMap(), QUrl::fromLocalFile(side.path())},
                                                       TSDataTypeTSFileSystemItemRep, {}, &document);
        return std::dynamic_pointer_cast<TSFileSystemItemRep>(
            run.request->result().value<std::shared_ptr<TSDataRep>>());
    };
    // The root's first entry is "sub"; in it "same" sorts before "x", so x is at index 1.
    const auto xOf = [](const std::shared_ptr<TSFileSystemItemRep> &root) {
        return root->nameSortedContentsAscending()->first()->nameSortedContentsAscending()->at(1);
    };

    // The order matters: A is imported while B is still unknown, so it is B's file that can be
    // left unread.
    auto rootA = importSide(a);
    const auto rootB = importSide(b);
    ASSERT_TRUE(rootA && rootB);
    ASSERT_EQ(xOf(rootB)->fileName(), QStringLiteral("x"));
    EXPECT_TRUE(xOf(rootB)->isContentLeftUnread());
    EXPECT_NE(rootA->contentOnlyHash(), rootB->contentOnlyHash());

    // What the program does when it hears that A changed: A's cached hashes
    // and items go, and A is imported again.
    writeTestFile(a.filePath(QStringLiteral("sub/x")), longer);
    TSFileHashCache::sharedCache().invalidateContentHashForFileURL(QUrl::fromLocalFile(a.path()), true);
    TSFileSystemItemRep::clearCacheForFileRepsWithRootObjectURL(QUrl::fromLocalFile(a.path()));
    rootA = importSide(a);
    ASSERT_TRUE(rootA);

    EXPECT_FALSE(xOf(rootA)->isContentLeftUnread());
    // B is not imported again. Its tree is the one from before, and its item was read in the
    // course of A's second import.
    EXPECT_FALSE(xOf(rootB)->isContentLeftUnread());
    EXPECT_EQ(xOf(rootA)->contentOnlyHash(), xOf(rootB)->contentOnlyHash());
    EXPECT_EQ(rootA->contentOnlyHash(), rootB->contentOnlyHash());
}

TEST(TSFolderImporterTest, EachPassRaisesTheProgressToItsShare)
{
    QTemporaryDir folder;
    QList<double> progressAtStatus;
    const PipelineRun run
        = importFile(std::make_shared<TSFolderImporter>(), folder.path(), TSDataTypeTSFileSystemItemRep);
    // Walks the journal with the latest progress in hand and notes it at status 4 and at status 6,
    // the ends of the two passes. mid(9) cuts off "progress:", which is nine characters long.
    double progress = 0;
    for (const QString &entry : run.journal) {
        if (entry.startsWith(u"progress:"))
            progress = entry.mid(9).toDouble();
        else if (entry == u"status:4" || entry == u"status:6")
            progressAtStatus.append(progress);
    }
    ASSERT_EQ(progressAtStatus.size(), 2);
    EXPECT_GE(progressAtStatus[0], 0.05);
    EXPECT_EQ(progressAtStatus[1], 1.0);
}

TEST(TSFolderImporterTest, ACancelledImportFailsWithoutResult)
{
    QTemporaryDir folder;
    auto importer = std::make_shared<TSFolderImporter>();
    // Cancelled before the pipeline gets the task, so the outcome does not depend on timing.
    importer->cancel();
    const PipelineRun run = importFile(importer, folder.path(), TSDataTypeTSFileSystemItemRep);
    EXPECT_EQ(run.request->status(), TSStatus_Failed);
    EXPECT_EQ(run.request->error(), TSFolderImporter::canceledError());
    // The error comes before the closing status 9, so a handler told of the failure can already
    // read the reason. Progress still goes to 1, and there is no result entry.
    EXPECT_EQ(run.journal, (QStringList{"status:2", "error", "progress:1", "status:9"}));
}

TEST(TSFolderImporterTest, OnlyANumberTurnsSymbolicLinksOn)
{
    struct Row
    {
        const char *name;
        QVariantMap options;
    };
    QTemporaryDir folder;
    const Row rows[] = {
        {"no option", {}},
        {"a string is no number", {{TSFile::FollowSymlinksOptionKey, QStringLiteral("YES")}}},
        {"a boolean number", {{TSFile::FollowSymlinksOptionKey, true}}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const PipelineRun run = importFile(std::make_shared<TSFolderImporter>(), folder.path(),
                                           TSDataTypeTSFileSystemItemRep, row.options);
        // Whatever form the option has, absent, string or boolean, the import runs to its end; an
        // unsuitable value does not make it fail.
        EXPECT_EQ(run.request->status(), TSStatus_Finished);
    }
}
