/*
 * Checks the row that shows one history item of a file: its labels, date colour, references,
 * commit count and details popover. The commits come from a real Git repository with one commit
 * dated 2020 and one made during the run, shared by the tests that need commits. Each test creates
 * its own controller, feeds it items or counts, and reads the widgets back. Several tests set a
 * second item on the same controller to show that the first one leaves nothing behind.
 */
#include "TSLHistoryItemViewController.h"
#include "HistoryTestSupport.h"
#include "TSLClickActionView.h"
#include "TSLGitCommitDetailViewController.h"
#include "TSLRefsViewController.h"
#include "TSSymbolConfiguration.h"

#include <QBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QtTest/QTest>

#include <gtest/gtest.h>

namespace {

// A repository with an old commit and a tagged one made now.
class HistoryItemRepository
{
public:
    HistoryItemRepository()
        : folder(QStringLiteral("items"))
    {
        folder.write(QStringLiteral("a.txt"), "a\n");
        // Git takes these dates from the environment, which gives the first commit a fixed day in
        // the past. They must be unset before the second commit, or that one would be dated 2020
        // as well.
        qputenv("GIT_COMMITTER_DATE", "2020-02-03T10:00:00Z");
        qputenv("GIT_AUTHOR_DATE", "2020-02-03T10:00:00Z");
        old = folder.commitAll(QStringLiteral("Start\n\nWith a body."));
        qunsetenv("GIT_COMMITTER_DATE");
        qunsetenv("GIT_AUTHOR_DATE");
        folder.write(QStringLiteral("a.txt"), "b\n");
        today = folder.commitAll(QStringLiteral("Change a"));
        // The tag lands on the newest commit, so `today` has references and `old` has none.
        folder.git({QStringLiteral("tag"), QStringLiteral("v2")});
    }

    // The result of withCommit is dereferenced unchecked, so the hash must name a commit of this
    // repository.
    TSLGitHistoryItem item(const QString &hash) const
    {
        return *TSLGitHistoryItem::withCommit(folder.commit(hash), QStringLiteral("a.txt"));
    }

    HistoryTestGitFolder folder;
    QString old;
    QString today;
};

// Built on first use and kept until the process ends, so the Git commands run once for all tests
// that use it. The tests must only read from it.
HistoryItemRepository &historyItemRepository()
{
    static auto *repository = new HistoryItemRepository();
    return *repository;
}

} // namespace

TEST(HistoryItemViewController, ACommitShowsItsTextsAndTodaysTimeInTheSecondaryColour)
{
    // Declared before the controller, so it is still in place when the controller is destroyed.
    const HistoryTestWithoutAvatars withoutAvatars;
    HistoryItemRepository &fixture = historyItemRepository();
    TSLHistoryItemViewController controller;
    controller.setHistoryItem(fixture.item(fixture.today));
    EXPECT_EQ(controller.authorLabel()->text(), QStringLiteral("Ada Lovelace"));
    EXPECT_EQ(controller.authorLabel()->toolTip(), QStringLiteral("Ada Lovelace <ada@example.org>"));
    EXPECT_EQ(controller.messageLabel()->text(), QStringLiteral("Change a"));
    EXPECT_EQ(controller.dateColor(), secondaryLabelColor());
    EXPECT_FALSE(controller.dateLabel()->text().isEmpty());
    EXPECT_EQ(controller.hashView()->commit()->commitHash(), fixture.today);

    controller.setHistoryItem(fixture.item(fixture.old));
    // The date colour depends on the commit's day: secondary for one made today, tertiary for the
    // one from 2020.
    EXPECT_EQ(controller.dateColor(), tertiaryLabelColor());
    EXPECT_EQ(controller.messageLabel()->text(), QStringLiteral("Start"));
    // The label shows only the subject line, the tooltip the whole message. trimmed() allows for a
    // line break at the end.
    EXPECT_EQ(controller.messageLabel()->toolTip().trimmed(), QStringLiteral("Start\n\nWith a body."));

    // The same item again refreshes nothing.
    controller.messageLabel()->setText(QStringLiteral("marker"));
    // The marker stands in the label as a trace: a refresh would overwrite it with the commit's
    // subject.
    controller.setHistoryItem(controller.historyItem());
    EXPECT_EQ(controller.messageLabel()->text(), QStringLiteral("marker"));
}

TEST(HistoryItemViewController, ReferencesComeFirstInTheTrailingGroupAndGoWithTheNextCommit)
{
    const HistoryTestWithoutAvatars withoutAvatars;
    HistoryItemRepository &fixture = historyItemRepository();
    TSLHistoryItemViewController controller;
    controller.setHistoryItem(fixture.item(fixture.today));
    TSLRefsViewController *refs = controller.refsViewController();
    ASSERT_NE(refs, nullptr);
    auto *row = qobject_cast<QBoxLayout *>(controller.topRowStack()->layout());
    // The references view sits directly before the hash chip in the row's layout.
    EXPECT_EQ(row->indexOf(refs) + 1, row->indexOf(controller.hashView()));
    controller.setHistoryItem(fixture.item(fixture.old));
    // The older commit has no references, so the view is dropped instead of being left behind with
    // the tag of the previous item.
    EXPECT_EQ(controller.refsViewController(), nullptr);
}

TEST(HistoryItemViewController, ItemsWithoutACommitShowTheirPlaceholders)
{
    const HistoryTestWithoutAvatars withoutAvatars;
    TSLHistoryItemViewController controller;
    const QString file = QDir::temp().filePath(QStringLiteral("history-item-patch.txt"));
    // Creates an empty file, so that the patch item names something that exists.
    QFile(file).open(QIODevice::WriteOnly);
    controller.setHistoryItem(TSLGitHistoryItem(TSLGitHistoryItem::Patch,
                                                QUrl::fromLocalFile(QDir::tempPath() + QLatin1Char('/')),
                                                QStringLiteral("history-item-patch.txt")));
    EXPECT_EQ(controller.authorLabel()->text(), QStringLiteral("Working Copy"));
    EXPECT_EQ(controller.messageLabel()->text(), QStringLiteral("Applied Version"));
    EXPECT_FALSE(controller.dateLabel()->text().isEmpty());
    EXPECT_EQ(controller.hashView()->commit(), nullptr);

    // Set on the same controller, so the empty author and date also prove that the texts of the
    // patch item were cleared.
    controller.setHistoryItem(TSLGitHistoryItem(TSLGitHistoryItem::WorkingCopy, QUrl(), QStringLiteral("a.txt")));
    EXPECT_EQ(controller.authorLabel()->text(), QString());
    EXPECT_EQ(controller.dateLabel()->text(), QString());
    controller.showDetailAction();
    EXPECT_EQ(controller.detailViewController(), nullptr) << "a click without a commit does nothing";
    QFile::remove(file);
}

TEST(HistoryItemViewController, TheCommitCountShowsTheStackAndAPlusCount)
{
    const HistoryTestWithoutAvatars withoutAvatars;
    // The rows run on one controller from 5 down to 0, so each has to undo what the one before
    // showed. A count of 5 gives the stack and "+5", 1 gives the stack alone, and 0 hides both.
    const struct
    {
        quint64 count;
        bool stackShown;
        bool labelShown;
        const char *label;
    } rows[] = {{5, true, true, "+5"}, {1, true, false, ""}, {0, false, false, ""}};
    TSLHistoryItemViewController controller;
    controller.view();
    EXPECT_TRUE(controller.historyStack()->isHidden());
    for (const auto &row : rows) {
        SCOPED_TRACE(row.count);
        controller.setNumberOfCommits(row.count);
        // The view is never shown here, so isVisible() would be false for every widget; isHidden()
        // tells whether the widget itself was hidden.
        EXPECT_EQ(!controller.historyStack()->isHidden(), row.stackShown);
        EXPECT_EQ(!controller.historyCountLabel()->isHidden(), row.labelShown);
        if (row.labelShown) {
            EXPECT_EQ(controller.historyCountLabel()->text(), QString::fromLatin1(row.label));
        }
    }
}

TEST(HistoryItemViewController, AClickTogglesTheCommitsDetails)
{
    const HistoryTestWithoutAvatars withoutAvatars;
    HistoryItemRepository &fixture = historyItemRepository();
    TSLHistoryItemViewController controller;
    controller.setHistoryItem(fixture.item(fixture.today));
    QWidget *view = controller.view();
    // At 400 by 60 the click at (200, 30) hits the middle of the view.
    view->resize(400, 60);
    view->show();
    QTest::mouseClick(view, Qt::LeftButton, {}, QPoint(200, 30));
    ASSERT_NE(controller.detailViewController(), nullptr);
    EXPECT_TRUE(controller.detailViewController()->popoverPresented());
    EXPECT_EQ(controller.detailViewController()->commit()->commitHash(), fixture.today);
    // QTest sends the click straight to the view, so an open popover does not catch it. The second
    // click closes the popover but keeps the detail controller, which the next line still uses.
    QTest::mouseClick(view, Qt::LeftButton, {}, QPoint(200, 30));
    EXPECT_FALSE(controller.detailViewController()->popoverPresented());
}
