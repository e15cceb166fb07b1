// Many waiting tools against this process's application: each `tsdiff -w`
// returns exactly when its own document closes, whatever else is open,
// closed, reused or gathered into tabs, the first one included, which
// arrives while only the start-up window is open.
#include "TSRunningApplicationTestSupport.h"

#include "TSBuiltToolPath.h"
#include "TSMainWindow.h"
#include "TSMainWindowController.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

namespace {

class TSApplicationWaitingToolsTest : public TSRunningApplicationTest
{
protected:
    QStringList pair(int number)
    {
        const QString a = path(QStringLiteral("pair%1-a.txt").arg(number));
        const QString b = path(QStringLiteral("pair%1-b.txt").arg(number));
        writeFile(a, QStringLiteral("same\nold %1\n").arg(number).toUtf8());
        writeFile(b, QStringLiteral("same\nnew %1\n").arg(number).toUtf8());
        return {a, b};
    }

    // Sends one waiting request; the document it opened (or reused) once its files are in.
    TSDocument *request(const QStringList &arguments, TSDocument *reused = nullptr)
    {
        const qsizetype before = added.size();
        const qsizetype resourcesBefore = reused ? reused->resources().size() : 0;
        QProcess *tool = start(kTool, QStringList{QStringLiteral("-w")} + arguments);
        const bool opened = spinUntil(
            [&] {
                if (reused)
                    return reused->resources().size() > resourcesBefore;
                return added.size() > before && added.last()->resources().size() == 2;
            },
            20000);
        EXPECT_TRUE(opened) << tool->readAllStandardError().constData();
        TSDocument *document = reused ? reused : (opened ? added.last().data() : nullptr);
        waiting.insert(tool, document);
        return document;
    }

    // Closes the document's window or tab as the user does; the tools of
    // that document return, and no other one.
    void closeAndCheck(TSDocument *document)
    {
        const QList<QProcess *> own = waiting.keys(document);
        for (auto other = waiting.cbegin(); other != waiting.cend(); ++other)
            EXPECT_FALSE(finished(other.key())) << "a tool returned before its document closed";
        document->windows().mainWindowController()->window()->close();
        ASSERT_TRUE(spinUntil([&] { return std::all_of(own.begin(), own.end(), finished); }, 20000));
        for (QProcess *tool : own) {
            EXPECT_EQ(tool->exitCode(), 0) << tool->readAllStandardError().constData();
            waiting.remove(tool);
        }
        // Events that come late would end other tools now.
        spinFor(200);
        for (auto other = waiting.cbegin(); other != waiting.cend(); ++other)
            EXPECT_FALSE(finished(other.key())) << "a tool returned when another document closed";
    }

    QMultiHash<QProcess *, TSDocument *> waiting;
};

TEST_F(TSApplicationWaitingToolsTest, EachToolReturnsWhenItsOwnDocumentClosesAndNotBefore)
{
    // The application starts on its welcome window, which the first document closes without ending a tool.
    ASSERT_TRUE(documents().documents().isEmpty());
    ASSERT_TRUE(shownWelcomeWindowController());

    std::mt19937 shuffle(20261214);
    QList<TSDocument *> open;
    open.append(request(pair(0)));
    EXPECT_FALSE(shownWelcomeWindowController());
    open.append(request(pair(1)));
    open.append(request(pair(1))); // the same pair again: a document of its own
    open.append(request(QStringList{QStringLiteral("-l"), QStringLiteral("shared")} + pair(2)));
    // Labelled like an open document: its files join that document, whose closing ends both tools.
    request(QStringList{QStringLiteral("-l"), QStringLiteral("shared")} + pair(3), open.last());
    ASSERT_FALSE(open.contains(nullptr));

    std::shuffle(open.begin(), open.end(), shuffle);
    closeAndCheck(open.takeFirst());
    closeAndCheck(open.takeFirst());

    for (int number : {0, 4, 5, 6, 7})
        open.append(request(pair(number)));
    ASSERT_FALSE(open.contains(nullptr));
    std::shuffle(open.begin(), open.end(), shuffle);
    while (!open.isEmpty())
        closeAndCheck(open.takeFirst());
    EXPECT_TRUE(waiting.isEmpty());
    EXPECT_EQ(processes.size(), 10);
}

} // namespace
