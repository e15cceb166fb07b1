// A second instance of the built program hands its files to this process's
// application in each state it can be in; it ends with 0 only once a
// document shows them, with 1 and the reason when none can.
#include "TSRunningApplicationTestSupport.h"

#include "TSBuiltToolPath.h"
#include "TSLMergeModel.h"
#include "TSMainWindow.h"
#include "TSMainWindowController.h"
#include "TSMergeDocument.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

const QString kApplication = QStringLiteral(TESSELLARIUM_PATH);

class TSApplicationHandOverTest : public TSRunningApplicationTest
{
protected:
    void SetUp() override
    {
        // Done before the base fixture sets up, so that the merge document class is already known
        // by the time the application runs.
        TSMergeDocument::registerDocumentClass();
        TSRunningApplicationTest::SetUp();
    }
    // Writes both files anew on each call with the same contents and returns the same paths for
    // the same name, so a test may call it again instead of keeping the list.
    QStringList pair(const QString &name)
    {
        writeFile(path(name + QStringLiteral("-a.txt")), "one\ntwo\n");
        writeFile(path(name + QStringLiteral("-b.txt")), "one\nthree\n");
        return {path(name + QStringLiteral("-a.txt")), path(name + QStringLiteral("-b.txt"))};
    }
    // One document has to show all the names in a loaded, visible window; files spread over two
    // documents do not count, while additional files in it do no harm. Only file names are
    // compared, not folders, so tests need names that differ.
    bool isShown(const QStringList &files)
    {
        QStringList names;
        for (const QString &file : files)
            names.append(QFileInfo(file).fileName());
        for (TSDocument *document : documents().documents()) {
            const QStringList shown = resourceNames(document);
            TSMainWindowController *controller = document->windows().mainWindowController();
            // The controller and its loaded state are tested before the window is used, as a
            // document may still be without either while it opens.
            if (std::all_of(names.begin(), names.end(), [&](const QString &name) { return shown.contains(name); })
                && controller && controller->isWindowLoaded() && controller->window()->window()->isVisible())
                return true;
        }
        return false;
    }

    // Hands the pair over and expects the second instance to end with 0 once it is shown.
    void handOverAndExpectShown(const QStringList &files)
    {
        QProcess *second = start(kApplication, files);
        // The event loop has to turn during the wait, because this process is the one that answers
        // the second instance. A failed assertion leaves only this helper, not the test that
        // called it.
        ASSERT_TRUE(spinUntil([&] { return finished(second); }, 30000));
        EXPECT_EQ(second->exitCode(), 0) << second->readAllStandardError().constData();
        // Looked at once, without waiting: an exit code of 0 already promises that the files are
        // on screen.
        EXPECT_TRUE(isShown(files));
    }
};

TEST_F(TSApplicationHandOverTest, FilesHandedOverWithOnlyTheStartUpWindowAreShown)
{
    // The start-up window is the welcome window.
    ASSERT_TRUE(documents().documents().isEmpty());
    ASSERT_TRUE(shownWelcomeWindowController());
    handOverAndExpectShown(pair(QStringLiteral("startup")));
}

TEST_F(TSApplicationHandOverTest, FilesHandedOverWhileTabsAreOpenAreShown)
{
    for (const QString &name : {QStringLiteral("tab1"), QStringLiteral("tab2")})
        start(kTool, pair(name));
    // Both comparisons have to be open before the handover, otherwise the test would cover a
    // start-up state instead of open tabs.
    ASSERT_TRUE(spinUntil(
        [&] { return isShown(pair(QStringLiteral("tab1"))) && isShown(pair(QStringLiteral("tab2"))); }, 20000));
    handOverAndExpectShown(pair(QStringLiteral("handed")));
}

TEST_F(TSApplicationHandOverTest, FilesHandedOverRightAfterAMergeClosedUnresolvedAreShown)
{
    const QStringList sides = pair(QStringLiteral("merge"));
    writeFile(path(QStringLiteral("output.txt")), "");
    QProcess *mergetool = start(kTool,
                                {QStringLiteral("--merge"), QStringLiteral("--output"),
                                 path(QStringLiteral("output.txt")), sides.at(0), sides.at(1)});
    TSDocument *merge = nullptr;
    ASSERT_TRUE(spinUntil(
        [&] {
            for (TSDocument *document : documents().documents()) {
                // Waits for the loaded window and not just for the document, because the test
                // closes that window next.
                if (document->isMerge() && document->windows().mainWindowController()
                    && document->windows().mainWindowController()->isWindowLoaded())
                    merge = document;
            }
            return merge != nullptr;
        },
        20000));
    merge->windows().mainWindowController()->window()->close();
    // Without a base the merge's change stays a conflict: the question about it is answered "Don’t Resolve".
    spinUntil([&] { return finished(mergetool) || qobject_cast<QMessageBox *>(QApplication::activeModalWidget()); },
              20000);
    if (auto *alert = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
        for (QAbstractButton *button : alert->buttons())
            if (button->text() == TSMergeDocument::DontResolveButton)
                button->click();
    }
    ASSERT_TRUE(spinUntil([&] { return finished(mergetool); }, 20000));
    // An unresolved merge has to reach the caller as 1. The handover follows with no pause, while
    // the application may still be putting the merge away.
    EXPECT_EQ(mergetool->exitCode(), 1);
    handOverAndExpectShown(pair(QStringLiteral("after-merge")));
}

TEST_F(TSApplicationHandOverTest, FilesHandedOverWhileTheLastWindowClosesAreShown)
{
    TSLWelcomeWindowController *startUp = shownWelcomeWindowController();
    ASSERT_TRUE(startUp);
    // No waiting after this, so the handover begins while the application has just lost its only
    // window.
    startUp->window()->close();
    handOverAndExpectShown(pair(QStringLiteral("closing")));
}

TEST_F(TSApplicationHandOverTest, FilesThatCannotBeShownEndTheSecondInstanceWithTheReason)
{
    QProcess *second
        = start(kApplication, {path(QStringLiteral("missing-a.txt")), path(QStringLiteral("missing-b.txt"))});
    ASSERT_TRUE(spinUntil([&] { return finished(second); }, 30000));
    // The exit code tells scripts that it failed, the error text tells the user which file was the
    // cause.
    EXPECT_EQ(second->exitCode(), 1);
    EXPECT_TRUE(second->readAllStandardError().contains("missing-a.txt"));
}

// A missing file beside one that exists: the one is shown, and the second
// instance names the other and ends with 1 instead of 0 as if both were shown.
TEST_F(TSApplicationHandOverTest, AMissingFileBesideOneThatExistsIsNamedWhileTheOtherShows)
{
    // Both files of the pair are written, but only the first is passed on, next to a name that
    // does not exist.
    const QString existing = pair(QStringLiteral("half")).first();
    QProcess *second = start(kApplication, {path(QStringLiteral("gone.txt")), existing});
    ASSERT_TRUE(spinUntil([&] { return finished(second); }, 30000));
    EXPECT_EQ(second->exitCode(), 1);
    EXPECT_TRUE(second->readAllStandardError().contains("gone.txt"));
    // Waits here, unlike after a full success, since an exit code of 1 says nothing about whether
    // the other file is already on screen.
    EXPECT_TRUE(spinUntil([&] { return isShown({existing}); }, 20000));
}

TEST_F(TSApplicationHandOverTest, AnInstanceOfAnotherRuntimeFolderTakesNoFiles)
{
    QTemporaryDir otherRuntime;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The runtime folder decides which running application is found, so a different one has to
    // hide this process from the second instance.
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), otherRuntime.path());
    // Leaves access to the owner alone, as is required of a runtime folder.
    QFile::setPermissions(otherRuntime.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    auto *second = new QProcess;
    processes.append(second);
    // The environment has to be set before the process starts, as a later change would not reach
    // it.
    second->setProcessEnvironment(environment);
    second->start(kApplication, pair(QStringLiteral("elsewhere")));
    // It starts on its own instead; nothing arrives here.
    spinFor(1500);
    // Still running means that it became an application of its own; after a handover it would have
    // ended.
    EXPECT_FALSE(finished(second));
    EXPECT_FALSE(isShown(pair(QStringLiteral("elsewhere"))));
}

} // namespace
