// The built tsdiff against this process's application controller: a waiting
// tool opens a comparison with a window, and closing the window lets the tool
// return. Git's difftool takes the same road.
#include "TSRunningApplicationTestSupport.h"

#include "TSBuiltToolPath.h"
#include "TSByteNamedFiles.h"
#include "TSMainWindow.h"
#include "TSMainWindowController.h"

#include <QDir>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

namespace {

// A controller that shows no start-up window: the tool's document is the only one.
class TSApplicationToolRoadTest : public TSRunningApplicationFixture<RecordingApplicationController>
{
protected:
    // The one document the tool opened, once its window shows and both files are in.
    TSDocument *waitForComparisonWithWindow()
    {
        const bool opened = spinUntil(
            [&] {
                if (documents().documents().size() != 1)
                    return false;
                TSDocument *document = documents().documents().first();
                TSMainWindowController *controller = document->windows().mainWindowController();
                return document->resources().size() == 2 && controller && controller->isWindowLoaded()
                    && controller->window()->window()->isVisible();
            },
            20000);
        return opened ? documents().documents().first() : nullptr;
    }

    // Closes the window as the user does and waits for the tool.
    void closeWindowAndExpectToolToReturn(TSDocument *document, QProcess *tool)
    {
        EXPECT_FALSE(finished(tool)) << "a waiting tool returned before its window closed";
        EXPECT_EQ(document->metaObject()->className(), QByteArray("TSComparisonDocument"));
        document->windows().mainWindowController()->window()->window()->close();
        ASSERT_TRUE(spinUntil([&] { return finished(tool); }, 20000));
        EXPECT_EQ(tool->exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(tool->exitCode(), 0) << tool->readAllStandardError().constData();
        EXPECT_TRUE(documents().documents().isEmpty());
    }
};

TEST_F(TSApplicationToolRoadTest, AWaitingToolReturnsWhenItsWindowCloses)
{
    writeFile(path(QStringLiteral("a.txt")), "one\ntwo\n");
    writeFile(path(QStringLiteral("b.txt")), "one\nthree\n");
    QProcess *tool = start(kTool, {QStringLiteral("-w"), path(QStringLiteral("a.txt")), path(QStringLiteral("b.txt"))},
                           QProcessEnvironment::systemEnvironment(), folder.path());
    TSDocument *document = waitForComparisonWithWindow();
    ASSERT_NE(document, nullptr) << tool->readAllStandardError().constData();
    EXPECT_EQ(resourceNames(document), (QStringList{QStringLiteral("a.txt"), QStringLiteral("b.txt")}));
    closeWindowAndExpectToolToReturn(document, tool);
}

// A file name is bytes: names that are not UTF-8 reach the comparison, read
// from the files they name and shown with a replacement character for each
// byte that is no character.
TEST_F(TSApplicationToolRoadTest, FilesWhoseNamesAreNotUTF8AreComparedUnderReadableNames)
{
    const QByteArray native = QFile::encodeName(folder.path());
    TSByteNamedFiles files;
    ASSERT_TRUE(files.make(native + "/\xff\xfe", "one\ntwo\n"));
    ASSERT_TRUE(files.make(native + "/caf\xe9", "one\nthree\n"));
    QProcess *tool
        = start(QStringLiteral("/bin/sh"),
                {QStringLiteral("-c"),
                 QStringLiteral("exec \"$0\" -w \"$(printf '\\377\\376')\" \"$(printf 'caf\\351')\""), kTool},
                QProcessEnvironment::systemEnvironment(), folder.path());
    TSDocument *document = waitForComparisonWithWindow();
    ASSERT_NE(document, nullptr) << tool->readAllStandardError().constData();
    EXPECT_EQ(resourceNames(document), (QStringList{QStringLiteral("\uFFFD\uFFFD"), QStringLiteral("caf\uFFFD")}));
    EXPECT_TRUE(spinUntil([&] { return document->names().subtitle().contains(QStringLiteral("1 Change")); }, 20000))
        << document->names().subtitle().toStdString();
    closeWindowAndExpectToolToReturn(document, tool);
}

TEST_F(TSApplicationToolRoadTest, GitDifftoolReturnsWhenItsWindowCloses)
{
    const TSGitDifftoolRepository repository(folder.path(),
                                             QStringLiteral("\"%1\" -w \"$LOCAL\" \"$REMOTE\"").arg(kTool));
    repository.git({QStringLiteral("init"), QStringLiteral("-q")});
    repository.write(QStringLiteral("file.txt"), "one\n");
    repository.git({QStringLiteral("add"), QStringLiteral("file.txt")});
    repository.git({QStringLiteral("commit"), QStringLiteral("-q"), QStringLiteral("-m"), QStringLiteral("one")});
    repository.write(QStringLiteral("file.txt"), "two\n");

    QProcess *difftool = start(
        QStringLiteral("git"),
        {QStringLiteral("difftool"), QStringLiteral("-y"), QStringLiteral("-t"), QStringLiteral("tessellarium")},
        repository.environment, repository.path);
    TSDocument *document = waitForComparisonWithWindow();
    ASSERT_NE(document, nullptr) << difftool->readAllStandardError().constData();
    closeWindowAndExpectToolToReturn(document, difftool);
}

} // namespace
