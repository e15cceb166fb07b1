/*
 * Tests how a comparison document works with Git repositories: when it adds a file's default Git
 * version by itself, and how the text for the recent documents list names files and their
 * repositories. The fixture builds real repositories in a temporary folder, and resources are made
 * from paths inside them. The Git version arrives through the event loop after the file is added,
 * so tests of it wait for the file count, while the path text is read straight after adding.
 */
#include "DocumentTestSupport.h"

#include "../Git Client/TGIGitFixture.h"

#include "TSComparisonDocument.h"
#include "TSFile.h"
#include "TSFileArrayController.h"
#include "TSGitResource.h"
#include "TSLGitCommit.h"
#include "TSLGitRepositoryCache.h"
#include "TSLPreferences.h"
#include "TSResource.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Stands between the parts of a path in the expected texts, with a narrow no-break space on either
// side of the arrow.
const QString sep = QStringLiteral("\u202F\u276D\u202F");

// Two repositories, "alpha" (a.txt, sub/b.txt; a.txt edited since its commit)
// and "beta" (c.txt), and two loose files outside both.
class ComparisonDocumentGitTest : public testing::Test
{
protected:
    void SetUp() override
    {
        fixture.initialise("alpha");
        fixture.write("alpha/a.txt", "one\n");
        fixture.write("alpha/sub/b.txt", "b\n");
        fixture.commitAll("alpha", "first");
        fixture.write("alpha/a.txt", "one\ntwo\n");
        fixture.initialise("beta");
        fixture.write("beta/c.txt", "c\n");
        fixture.commitAll("beta", "first");
        fixture.write("loose/x/p.txt", "p\n");
        fixture.write("loose/y/p.txt", "q\n");
    }
    // The preference is shared by the whole process, so a test that turned it on must not leave it
    // on for the next.
    void TearDown() override { TSLPreferences::TSLFileHistoryAutoCompare().setValue(false); }

    // The path is relative to the fixture's folder. If it gives no resource the result is null
    // rather than an index error.
    std::shared_ptr<TSResource> resource(const QString &relative)
    {
        return resourcesForPaths({fixture.path(relative)}).value(0);
    }
    // Wraps the file as it stood in the last commit. The relative path is counted from the
    // repository's root, not from the fixture's folder, so alpha/a.txt is passed as "a.txt".
    std::shared_ptr<TSGitResource> headVersionOf(const std::shared_ptr<TSResource> &file, const QString &relativePath)
    {
        auto repository = file->gitRepository();
        auto head = TSLGitCommit::commitForRevision(repository, QStringLiteral("HEAD"));
        return TSGitResource::gitResourceWithResource(file, *TSLGitHistoryItem::withCommit(head, relativePath));
    }
    // Runs the event loop for the repository's answer, up to the time given.
    static void waitForFiles(TSComparisonDocument &document, int count, int milliseconds = 10000)
    {
        QElapsedTimer timer;
        timer.start();
        // Each round handles events for up to about 20 ms. Running out of time is not reported as
        // a failure, so callers have to check the count themselves.
        while (document.fileArrayController()->arrangedObjects().size() != count && timer.elapsed() < milliseconds)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }

    // Declared before the fixture, because members are initialised in order of declaration and the
    // fixture needs this folder's path.
    QTemporaryDir root;
    TGIGitFixture fixture{root.path()};
};

} // namespace

TEST_F(ComparisonDocumentGitTest, ALoneFileIsShownAgainstItsDefaultGitVersionWhenAsked)
{
    // The setting is on before the file is added, since adding is what triggers the request for a
    // version.
    TSLPreferences::TSLFileHistoryAutoCompare().setValue(true);
    TSComparisonDocument document;
    const auto file = resource("alpha/a.txt");
    document.addTSResources({file});
    // One file was added, so a count of 2 means that the Git version has arrived.
    waitForFiles(document, 2);

    TSFileArrayController &files = *document.fileArrayController();
    ASSERT_TRUE(files.selectionA() && files.selectionB());
    const auto version = std::dynamic_pointer_cast<TSGitResource>(files.selectionA()->resource());
    ASSERT_NE(version, nullptr) << "the Git version stands on side A";
    EXPECT_TRUE(version->representsDefaultHistoryCommit());
    // The version points back to the very resource that was added, which also stands on side B.
    // Both belong to one repository, so the path text below shows the file once.
    EXPECT_EQ(version->parentResource(), file);
    EXPECT_EQ(files.selectionB()->resource(), file);
    EXPECT_EQ(document.pathDisplayStringUsedByRecentDocument(), QStringLiteral("a.txt\nin “alpha”"));
}

TEST_F(ComparisonDocumentGitTest, NoGitVersionIsAddedOtherwise)
{
    struct Row
    {
        const char *name;
        bool setting;
        bool restoring;
        QStringList paths;
        int files;
    };
    // The first row fails only the setting; the other three have it on and differ by a second
    // file, by restoring, or by lying outside a repository.
    const Row rows[] = {
        {"setting off", false, false, {"alpha/a.txt"}, 1},
        {"two files at once", true, false, {"alpha/a.txt", "alpha/sub/b.txt"}, 2},
        {"while restoring", true, true, {"alpha/a.txt"}, 1},
        {"a file outside any repository", true, false, {"loose/x/p.txt"}, 1},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        TSLPreferences::TSLFileHistoryAutoCompare().setValue(row.setting);
        TSComparisonDocument document;
        // Has to come before the files are added, as it is at that point that the document would
        // ask for a version.
        document.setRestoring(row.restoring);
        QList<std::shared_ptr<TSResource>> added;
        for (const QString &path : row.paths)
            added.append(resource(path));
        document.addTSResources(added);
        // No answer is awaited here: wait as long as one would take to arrive.
        waitForFiles(document, row.files + 1, 500);
        // The wait aims at one file more than expected, so an unwanted version would end it early
        // and show up here. When none comes, each row takes the full 500 ms.
        EXPECT_EQ(document.fileArrayController()->arrangedObjects().size(), row.files);
    }
}

TEST_F(ComparisonDocumentGitTest, RecentsPathTextNamesTheRepositories)
{
    const auto a = resource("alpha/a.txt");
    const auto b = resource("alpha/sub/b.txt");
    const auto c = resource("beta/c.txt");
    const auto p = resource("loose/x/p.txt");
    const auto q = resource("loose/y/p.txt");
    struct Row
    {
        const char *name;
        std::shared_ptr<TSResource> sideA, sideB;
        QString expected;
    };
    // One shared repository is named once, after the files; two are named after their own file. A
    // loose file beside a repository's file shows its whole path: mid(1) drops the leading slash,
    // so /t/loose/x/p.txt would read as t, loose, x and p.txt with separators between. Two loose
    // files of the same name are shortened to the folder that tells them apart, x or y.
    const Row rows[] = {
        {"a file and its Git version", headVersionOf(a, "a.txt"), a, QStringLiteral("a.txt\nin “alpha”")},
        {"two files of one repository", a, b, QStringLiteral("a.txt\nsub/b.txt\nin “alpha”")},
        {"two repositories", a, c, QStringLiteral("a.txt\nin “alpha”\nc.txt\nin “beta”")},
        {"only A in a repository", a, p,
         "a.txt\nin “alpha”\n" + (fixture.path("loose/x/p.txt").mid(1).split('/').join(sep))},
        {"only B in a repository", p, c,
         (fixture.path("loose/x/p.txt").mid(1).split('/').join(sep)) + "\nc.txt\nin “beta”"},
        {"neither", p, q, "x" + sep + "p.txt\ny" + sep + "p.txt"},
        {"one side only", p, nullptr, fixture.path("loose/x/p.txt").mid(1).split('/').join(sep)},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_NE(row.sideA, nullptr);
        TSComparisonDocument document;
        QList<std::shared_ptr<TSResource>> added{row.sideA};
        // Spots and resources are matched by index, so both lists grow together, and a row without
        // side B passes one of each.
        QList<int> spots{TSFileArrayController::SpotA};
        if (row.sideB) {
            added.append(row.sideB);
            spots.append(TSFileArrayController::SpotB);
        }
        document.addTSResources(added, spots);
        EXPECT_EQ(document.pathDisplayStringUsedByRecentDocument(), row.expected);
    }
    // A document without files gives a null string, which is stricter than an empty one.
    EXPECT_TRUE(TSComparisonDocument().pathDisplayStringUsedByRecentDocument().isNull());
}
