/*
 * Drives the lookup of a commit hash across the recent repositories, from the typed or copied text
 * to the line that reports the result. The fixture installs a fixed list of two repositories with
 * the same commit, so a find must name the first of them. Lookups answer through the
 * lookupFinished signal, and the tests create their signal spies before the step whose answer they
 * wait for. One test swaps in a commit finder that blocks, to show that the main thread stays free
 * and that a newer lookup replaces an older one.
 */
#include "HistoryTestSupport.h"
#include "TSLGitCommitDetailViewController.h"
#include "TSLOpenCommitViewController.h"
#include "TSLOpenCommitWindowController.h"
#include "TSLRecentGitRepositories.h"
#include "TSLStyledMarkdownField.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <semaphore>

namespace {

// The same history in two repositories ("first" made, "second" cloned from
// it), listed in that order as the recent repositories.
class OpenCommitRepositories
{
public:
    // The second folder is removed before cloning because git refuses to clone into an existing
    // directory that is not empty. Cloning, rather than committing twice, is what gives both
    // repositories the same hash. QProcess::execute waits for git to end, so the clone is there
    // when the constructor returns.
    OpenCommitRepositories()
        : first(QStringLiteral("first"))
        , second(QStringLiteral("second"))
    {
        first.write(QStringLiteral("a.txt"), "a\n");
        hash = first.commitAll(QStringLiteral("Shared commit"));
        QDir(second.path()).removeRecursively();
        QProcess::execute(QStringLiteral("git"),
                          {QStringLiteral("clone"), QStringLiteral("-q"), first.path(), second.path()});
    }

    HistoryTestGitFolder first;
    HistoryTestGitFolder second;
    QString hash;
};

// Built on first use and then shared by the tests of this process, so the git commands run once.
// The object is never deleted, so its destructor does not run during static destruction, when the
// application object may be gone. Tests must leave both repositories unchanged, since later ones
// rely on the hash and the order.
OpenCommitRepositories &openCommitRepositories()
{
    static auto *repositories = new OpenCommitRepositories();
    return *repositories;
}

class OpenCommitWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        OpenCommitRepositories &fixture = openCommitRepositories();
        m_recents = {fixture.first.repository(), fixture.second.repository()};
        // The first callback ignores what it is given, so lookups cannot change the list under
        // test. The second captures this, which is why TearDown has to uninstall both before the
        // fixture is destroyed.
        TSLRecentGitRepositories::install([](const std::shared_ptr<TSLGitRepository> &) {},
                                          [this] { return m_recents; });
    }
    void TearDown() override { TSLRecentGitRepositories::install(nullptr, nullptr); }

    // Looks the text up and waits for the answer.
    static void lookUp(TSLOpenCommitViewController &controller, const QString &text)
    {
        // The spy must exist before the lookup, because some texts may be answered before lookup()
        // returns. Waiting after such an answer would run into the timeout, as wait() only notices
        // a further signal; hence the check for an empty spy first.
        QSignalSpy finished(&controller, &TSLOpenCommitViewController::lookupFinished);
        controller.lookup(text);
        if (finished.isEmpty()) {
            // An ASSERT leaves only this helper, not the test that called it, so the caller's
            // checks still run after a timeout.
            ASSERT_TRUE(finished.wait(10000));
        }
    }

    QList<std::shared_ptr<TSLGitRepository>> m_recents;
    const HistoryTestWithoutAvatars m_withoutAvatars;
};

} // namespace

TEST_F(OpenCommitWindowTest, TheResultLineSaysWhatTheLookupFound)
{
    // The 41 digits are all hexadecimal, so only their number can make them invalid. "abcdef1234"
    // is well formed but belongs to no commit, which separates "not found" from "invalid". The
    // jump button goes with an empty field or an unknown hash, not with an invalid or a found one.
    const struct
    {
        const char *name;
        QString text;
        QString result;
        bool buttonShown;
        bool expanded;
    } rows[] = {
        {"empty", QString(), TSLOpenCommitViewController::EmptyFieldText, true, false},
        {"not hexadecimal", QStringLiteral("g123"), TSLOpenCommitViewController::InvalidHashText, false, false},
        {"41 digits", QString(41, QLatin1Char('a')), TSLOpenCommitViewController::InvalidHashText, false, false},
        {"unknown", QStringLiteral("abcdef1234"), TSLOpenCommitViewController::NotFoundText, true, false},
        {"known", openCommitRepositories().hash, QStringLiteral("Commit in **first**:"), false, true},
        {"known again, abbreviated", openCommitRepositories().hash.left(10), QStringLiteral("Commit in **first**:"),
         false, true},
        {"empty after a find", QString(), TSLOpenCommitViewController::EmptyFieldText, true, false},
    };
    // One controller serves all rows, so their order matters: the last row checks that an empty
    // text after a find folds the details away and brings the button back.
    TSLOpenCommitViewController controller;
    controller.view()->show();
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        lookUp(controller, row.text);
        EXPECT_EQ(controller.resultField()->stringValue(), row.result);
        // isHidden() gives the button's own state, so the result does not depend on whether its
        // parents are on screen.
        EXPECT_EQ(!controller.jumpToRepositoriesButton()->isHidden(), row.buttonShown);
        EXPECT_EQ(controller.containerHeight() > 0, row.expanded);
        if (row.expanded) {
            ASSERT_NE(controller.detailController(), nullptr);
            EXPECT_EQ(controller.detailController()->commit()->commitHash(), openCommitRepositories().hash);
            // Both repositories hold this commit, so the first in the recent list has to win.
            EXPECT_EQ(controller.detailController()->commit()->repository(), m_recents.first());
            EXPECT_TRUE(controller.resultField()->toPlainText().startsWith(QStringLiteral("Commit in first")))
                << "the name in bold, without its asterisks";
        }
    }
}

TEST_F(OpenCommitWindowTest, TheClipboardIsLookedUpOnlyWhenItHoldsNothingButAHash)
{
    TSLOpenCommitWindowController windowController;
    TSLOpenCommitViewController &controller = *windowController.contentViewController();
    windowController.window();
    // The lookup also puts its text into the field. "typed" therefore works as a marker that stays
    // only while the clipboard is left alone.
    controller.lookup(QStringLiteral("typed"));
    // A single trailing line feed or space is enough for the clipboard to be ignored: the hash is
    // not trimmed before it is judged.
    for (const QString &text : {openCommitRepositories().hash + QLatin1Char('\n'),
                                openCommitRepositories().hash + QLatin1Char(' '), QStringLiteral("not a hash")}) {
        QGuiApplication::clipboard()->setText(text);
        windowController.checkPasteboard();
        EXPECT_EQ(controller.commitField()->text(), QStringLiteral("typed")) << qPrintable(text);
    }
    QGuiApplication::clipboard()->setText(openCommitRepositories().hash);
    QSignalSpy finished(&controller, &TSLOpenCommitViewController::lookupFinished);
    // The field changes at once, while the answer comes later through the event loop, so the wait
    // needs no check for an earlier signal here.
    windowController.checkPasteboard();
    EXPECT_EQ(controller.commitField()->text(), openCommitRepositories().hash);
    ASSERT_TRUE(finished.wait(10000));
    EXPECT_EQ(controller.resultField()->stringValue(), QStringLiteral("Commit in **first**:"));
}

TEST_F(OpenCommitWindowTest, EventsAreHandledWhileALookupWaitsAndOnlyTheNewestLookupIsShown)
{
    // Starts at zero, so a finder call blocks until the test releases it. It is declared before
    // the controller and so outlives it, which matters because the finder keeps a reference to it.
    std::counting_semaphore<8> latch(0);
    TSLOpenCommitViewController controller;
    controller.setCommitFinder([&latch](const std::shared_ptr<TSLGitRepository> &repository, const QString &hash) {
        latch.acquire();
        return repository->references().commitForHash(hash);
    });
    controller.view();
    controller.lookup(QStringLiteral("abcdef1234"));
    // The pending number is not zero while an answer is outstanding and returns to zero once the
    // newest lookup is done.
    EXPECT_NE(controller.pendingLookup(), 0u);
    int ticks = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&ticks] { ++ticks; });
    timer.start(10);
    QTest::qWait(150);
    // A 10 ms timer could fire about 15 times in 150 ms; asking for more than three leaves room
    // for a slow machine. If the finder ran on the main thread, the test would hang earlier, since
    // nothing has released the semaphore yet.
    EXPECT_GT(ticks, 3) << "the main thread keeps running while the repository is asked";

    // A newer lookup overtakes the held one; the old answer is dropped.
    QSignalSpy finished(&controller, &TSLOpenCommitViewController::lookupFinished);
    controller.lookup(openCommitRepositories().hash);
    // Two lookups over two repositories can need up to four permits. With fewer, a finder call
    // could stay blocked after the test is over.
    for (int release = 0; release < 4; ++release)
        latch.release();
    ASSERT_TRUE(finished.wait(10000));
    // One signal for two lookups: the overtaken one must not announce its answer.
    EXPECT_EQ(finished.size(), 1);
    EXPECT_EQ(controller.resultField()->stringValue(), QStringLiteral("Commit in **first**:"));
    EXPECT_EQ(controller.pendingLookup(), 0u);
}

TEST_F(OpenCommitWindowTest, TheSearchMenuTemplateCarriesTheSearchFieldsTags)
{
    TSLOpenCommitViewController controller;
    // The caller owns the returned menu.
    std::unique_ptr<QMenu> menu(controller.searchMenuTemplate());
    EXPECT_EQ(menu->title(), QStringLiteral("Search Menu"));
    // The menu is flattened to "title tag" strings with "-" for a separator, so one comparison
    // covers titles, tags and order. The tag is read from the action's data.
    QStringList items;
    for (QAction *action : menu->actions())
        items.append(action->isSeparator() ? QStringLiteral("-")
                                           : QStringLiteral("%1 %2").arg(action->text()).arg(action->data().toInt()));
    EXPECT_EQ(items,
              QStringList({QStringLiteral("Recent Searches 1000"), QStringLiteral("Recents 1001"), QStringLiteral("-"),
                           QStringLiteral("Clear 1002")}));
}
