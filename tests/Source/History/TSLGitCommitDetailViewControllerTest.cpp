/*
 * Checks what the commit details show and how they change when the commit or entry does: file
 * counts, rename notes, warnings, references, the message with its links, and the popover. Some
 * tests use made-up commits with a fixed list of changes and read the result at once. Others use a
 * shared git repository, where the file count arrives later and has to be waited for. Several
 * tests give one controller different contents in turn, to see that nothing of the earlier one
 * remains. A last test covers the settings that history tables share.
 */
#include "TSLGitCommitDetailViewController.h"
#include "HistoryTestSupport.h"
#include "TSLChangeStatusDetailViewController.h"
#include "TSLGitCommitDetailViewControllerFactory.h"
#include "TSLGitHistoryTableEntry.h"
#include "TSLGitHistoryTableViewConfiguration.h"
#include "TSLPopover.h"
#include "TSLReferenceView.h"
#include "TSLRefsViewController.h"

#include <QDesktopServices>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTableView>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocumentFragment>
#include <QtTest/QTest>

#include <gtest/gtest.h>

namespace {

// Two commits of a repository made with git: the first adds one file, the
// second changes three, carries a tag and a branch, and has a message with
// wrapped paragraphs, raw HTML and two links.
class CommitDetailRepository
{
public:
    // The second commit changes a.txt and adds b.txt and c/d.txt, which gives the "3 Files" that
    // the tests below wait for. The first commit has only a.txt.
    CommitDetailRepository()
        : folder(QStringLiteral("details"))
    {
        folder.write(QStringLiteral("a.txt"), "a\n");
        first = folder.commitAll(QStringLiteral("Add a"));
        folder.write(QStringLiteral("a.txt"), "a2\n");
        folder.write(QStringLiteral("b.txt"), "b\n");
        folder.write(QStringLiteral("c/d.txt"), "d\n");
        second = folder.commitAll(
            QStringLiteral("Render the details\n\nThe first paragraph was wrapped\nby hand.\n\n<img src=x "
                           "onerror=alert(1)> stays text.\n\n"
                           "See [the notes](file:///etc/passwd) and [the site](https://example.org/notes)."));
        // The tag and the branch are made after the second commit and so point to it, as main
        // does. The first commit is left without references, and a test below relies on that.
        folder.git({QStringLiteral("tag"), QStringLiteral("v1.0")});
        folder.git({QStringLiteral("branch"), QStringLiteral("feature")});
    }

    HistoryTestGitFolder folder;
    QString first;
    QString second;
};

// Built on first use and never deleted. The tests share it and only read from it, so their order
// doesn't matter.
CommitDetailRepository &commitDetailRepository()
{
    static auto *repository = new CommitDetailRepository();
    return *repository;
}

// Makes a commit with one changed file for each given type, without running git. The types {1, 2}
// give f0.txt with type 1 and f1.txt with type 2, as the number in the name is the size of the
// list before the file is added.
std::shared_ptr<TSLGitCommit> commitWithChanges(const QList<qint64> &deltaTypes)
{
    TGICommitInformation information;
    information.commitHash = QStringLiteral("0123456789abcdef0123456789abcdef01234567");
    information.authorName = QStringLiteral("Grace Hopper");
    information.message = QStringLiteral("Count the files");
    std::shared_ptr<TSLGitCommit> commit = historyTestCommit(information);
    QList<TSLGitHistoryItem> changes;
    for (qint64 type : deltaTypes)
        changes.append(
            *TSLGitHistoryItem::withCommit(commit, QStringLiteral("f%1.txt").arg(changes.size()), QString(), type));
    // With the changes set by hand, the tests can read the file count right after
    // configureContent, without waiting.
    commit->setChanges(changes);
    return commit;
}

// Gives the text a reader would see, with tags gone and entities resolved: "&amp;lt;" in the HTML
// reads as "&lt;" here.
QString plainRichText(const QString &html)
{
    return QTextDocumentFragment::fromHtml(html).toPlainText();
}

// The links the message's text carries, in order.
QStringList messageLinks(QTextBrowser &view)
{
    QStringList links;
    for (QTextBlock block = view.document()->begin(); block.isValid(); block = block.next()) {
        for (auto fragment = block.begin(); !fragment.atEnd(); ++fragment) {
            const QString href = fragment.fragment().charFormat().anchorHref();
            // One link can be spread over several fragments when its formatting changes, so an
            // address already in the list is not added again.
            if (!href.isEmpty() && !links.contains(href))
                links.append(href);
        }
    }
    return links;
}

// Records which addresses the desktop was asked to open, by scheme.
class OpenedLinkRecorder : public QObject
{
    Q_OBJECT

public:
    // Sends openUrl calls for these schemes to the slot below, so that no browser or mail program
    // starts. "file" is among them so that a file link opened by mistake would be recorded and
    // fail the test.
    OpenedLinkRecorder()
    {
        for (const char *scheme : {"file", "https", "http", "mailto"})
            QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), this, "open");
    }
    // The handlers count for the whole process and refer to this object, so they are removed
    // before it goes.
    ~OpenedLinkRecorder() override
    {
        for (const char *scheme : {"file", "https", "http", "mailto"})
            QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
    }
    QList<QUrl> opened;

public slots:
    // Found by its name as a string in setUrlHandler, so it must stay a slot and keep this name.
    void open(const QUrl &url) { opened.append(url); }
};

} // namespace

// Type 3 is counted under key 1: the types {1, 2, 3, 4, 3} hold it twice and give {1, 2}, with 1
// for each of the other three keys. Types 5 and 7 add to the number of files but to no key, so the
// row of counts stays hidden.
TEST(CommitDetailViewController, TheFileRowCountsTheChangesByKind)
{
    const HistoryTestWithoutAvatars withoutAvatars;
    const struct
    {
        const char *name;
        QList<qint64> deltaTypes;
        const char *text;
        bool countsShown;
        QMap<int, qint64> statistics;
    } rows[] = {
        {"none", {}, "0 Files", false, {}},
        {"one modified", {3}, "1 File", true, {{1, 1}, {2, 0}, {3, 0}, {4, 0}}},
        {"each kind", {1, 2, 3, 4, 3}, "5 Files", true, {{1, 2}, {2, 1}, {3, 1}, {4, 1}}},
        {"only other kinds", {5, 7}, "2 Files", false, {}},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        TSLGitCommitDetailViewController controller;
        controller.setCommit(commitWithChanges(row.deltaTypes));
        controller.configureContent();
        EXPECT_EQ(controller.filesLabel()->text(), QString::fromLatin1(row.text));
        EXPECT_TRUE(controller.filesProgressIndicator()->isHidden());
        // Asks isHidden and not isVisible, because the view is never put on screen here and
        // isVisible would be false in any case.
        EXPECT_EQ(!controller.filesDetailViewController()->view()->isHidden(), row.countsShown);
        if (row.countsShown) {
            EXPECT_EQ(controller.filesDetailViewController()->statistics(), row.statistics);
        }
    }
    TSLGitCommitDetailViewController unknown;
    // Without a commit the number is unknown, which is not the same as the "0 Files" of a commit
    // without changes.
    EXPECT_EQ(unknown.filesString(), QStringLiteral("N/A"));
}

TEST(CommitDetailViewController, TheRenameNoteSaysWhatMovedAndWhatWasRenamed)
{
    const HistoryTestWithoutAvatars withoutAvatars;
    // The folder and the file name are compared separately, so docs/a.md to guide/b.md gives both
    // sentences, the move first. A file from the top folder has no folder name to show, hence
    // "Moved from to top.", and an unchanged path gives no note. In the last row the names
    // themselves contain markup and must come out exactly as written, which works only if they are
    // escaped.
    const struct
    {
        const char *before;
        const char *after;
        const char *note;
    } rows[] = {
        {"docs/old.md", "docs/new.md", "Renamed from old.md to new.md."},
        {"docs/a.md", "guide/a.md", "Moved from docs to guide."},
        {"docs/a.md", "guide/b.md", "Moved from docs to guide. Renamed from a.md to b.md."},
        {"a.md", "top/a.md", "Moved from to top."},
        {"docs/a.md", "docs/a.md", ""},
        {"x/<b>.md", "x/&lt;i&gt;.md", "Renamed from <b>.md to &lt;i&gt;.md."},
    };
    const std::shared_ptr<TSLGitCommit> commit = commitWithChanges({});
    for (const auto &row : rows) {
        SCOPED_TRACE(row.after);
        const auto item
            = TSLGitHistoryItem::withCommit(commit, QString::fromUtf8(row.after), QString::fromUtf8(row.before), 4);
        ASSERT_TRUE(item);
        // The note is HTML, so it is compared as visible text; its formatting is not checked.
        EXPECT_EQ(plainRichText(TSLGitCommitDetailViewController::renameStringForHistoryItem(*item)),
                  QString::fromUtf8(row.note));
    }
}

TEST(CommitDetailViewController, ARenamedFileShowsItsNoteAndAnEntryOutsideTheCommitItsWarning)
{
    const HistoryTestWithoutAvatars withoutAvatars;
    const std::shared_ptr<TSLGitCommit> commit = commitWithChanges({4});
    TSLGitCommitDetailViewController controller;
    controller.setItem(
        TSLGitHistoryItem::withCommit(commit, QStringLiteral("docs/new.md"), QStringLiteral("docs/old.md"), 4));
    controller.configureContent();
    EXPECT_FALSE(controller.renameStack()->isHidden());
    EXPECT_EQ(controller.contentHeight(), TSLGitCommitDetailViewController::CommitContentHeight);
    EXPECT_EQ(controller.commit(), commit) << "commit mode takes the item's commit";

    // The same file, now without an old path and marked as inserted. The rename note has to go and
    // the warning to come, with only the last part of the path in it.
    auto entry = TSLGitHistoryTableEntry::entryWithHistoryItem(
        *TSLGitHistoryItem::withCommit(commit, QStringLiteral("docs/new.md")));
    entry->setType(TSLGitHistoryTableEntry::InsertedForCommit);
    // The checks follow without another configureContent, so setEntry has to refresh content that
    // is already configured.
    controller.setEntry(entry);
    EXPECT_TRUE(controller.renameStack()->isHidden());
    EXPECT_FALSE(controller.filesWarningStack()->isHidden());
    EXPECT_EQ(controller.filesWarningLabel()->text(), QStringLiteral("new.md is not part of this commit"));
    EXPECT_EQ(controller.contentHeight(), TSLGitCommitDetailViewController::EntryContentHeight);
}

TEST(CommitDetailViewController, ReferencesFollowTheCommitAndAnInsertedEntryShowsOnlyItsBranch)
{
    const HistoryTestWithoutAvatars withoutAvatars;
    CommitDetailRepository &fixture = commitDetailRepository();
    TSLGitCommitDetailViewController controller;
    controller.setCommit(fixture.folder.commit(fixture.second));
    controller.configureContent();
    ASSERT_NE(controller.refsViewController(), nullptr);
    QStringList names;
    for (TSLReferenceView *chip : controller.refsViewController()->referenceViews())
        names.append(chip->refTitle());
    // Sorted because the order of the references is not part of what is tested.
    names.sort();
    EXPECT_EQ(names, QStringList({QStringLiteral("feature"), QStringLiteral("main"), QStringLiteral("v1.0")}));
    EXPECT_TRUE(controller.refsViewController()->titleLabel()->isHidden());

    const std::shared_ptr<TSLGitCommit> second = fixture.folder.commit(fixture.second);
    TSLGitHistoryItem item = *TSLGitHistoryItem::withCommit(second, QStringLiteral("b.txt"));
    // The commit itself still has three references. The entry must show only the branch set here,
    // which is why exactly one is expected.
    item.setBranchReference(TSLGitReference(fixture.folder.repository(), QStringLiteral("refs/heads/feature")));
    auto entry = TSLGitHistoryTableEntry::entryWithHistoryItem(item);
    entry->setType(TSLGitHistoryTableEntry::InsertedFromBranch);
    controller.setEntry(entry);
    ASSERT_NE(controller.refsViewController(), nullptr);
    ASSERT_EQ(controller.refsViewController()->referenceViews().size(), 1);
    EXPECT_EQ(controller.refsViewController()->referenceViews().first()->refTitle(), QStringLiteral("feature"));
    EXPECT_EQ(controller.refsViewController()->titleLabel()->text(), QStringLiteral("Inserted from branch"));

    // The entry is cleared before a commit is shown on its own. The first commit has no
    // references, so the whole row is removed and not just emptied.
    controller.setEntry(nullptr);
    controller.setCommit(fixture.folder.commit(fixture.first));
    EXPECT_EQ(controller.refsViewController(), nullptr) << "a commit without references removes the row";
}

TEST(CommitDetailViewController, TheMessageRendersItsParagraphsShowsHtmlAsTextAndOpensOnlyWebLinks)
{
    const HistoryTestWithoutAvatars withoutAvatars;
    CommitDetailRepository &fixture = commitDetailRepository();
    TSLGitCommitDetailViewController controller;
    controller.setCommit(fixture.folder.commit(fixture.second));
    controller.configureContent();
    QTextBrowser *message = controller.messageTextView();
    // Empty lines are dropped, so that each paragraph has a fixed index from 0 to 3.
    const QStringList lines = message->toPlainText().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    EXPECT_EQ(lines.value(0), QStringLiteral("Render the details"));
    // The line break inside the wrapped paragraph has become a space.
    EXPECT_EQ(lines.value(1), QStringLiteral("The first paragraph was wrapped by hand."));
    EXPECT_EQ(lines.value(2), QStringLiteral("<img src=x onerror=alert(1)> stays text."));
    EXPECT_EQ(lines.value(3), QStringLiteral("See the notes and the site."));
    // The file link stays in the text as a link. It is refused only when it is clicked, as the
    // signals below show.
    EXPECT_EQ(messageLinks(*message),
              QStringList({QStringLiteral("file:///etc/passwd"), QStringLiteral("https://example.org/notes")}));
    EXPECT_GT(controller.messageViewHeight(), 0);

    QWidget *view = controller.view();
    view->resize(view->sizeHint());
    const QImage rendered = view->grab().toImage();
    EXPECT_FALSE(rendered.isNull());

    // Must exist before the first signal is sent, or the web link would go to the real desktop.
    OpenedLinkRecorder recorder;
    emit message->anchorClicked(QUrl(QStringLiteral("file:///etc/passwd")));
    EXPECT_TRUE(recorder.opened.isEmpty()) << "a file: link from a commit message is not opened";
    emit message->anchorClicked(QUrl(QStringLiteral("https://example.org/notes")));
    EXPECT_EQ(recorder.opened, QList<QUrl>({QUrl(QStringLiteral("https://example.org/notes"))}));
    EXPECT_TRUE(controller.authorLabel()->text().contains(QStringLiteral("mailto:ada@example.org")));
    emit controller.authorLabel()->linkActivated(QStringLiteral("file:///etc/passwd"));
    // Still 1, from the web link above: the label's signal carried another address than its mail
    // link and added nothing.
    EXPECT_EQ(recorder.opened.size(), 1) << "the author's label opens only its mail link";
}

TEST(CommitDetailViewController, TwoQuickConfigurationsEndWithTheSecondCommitsCount)
{
    const HistoryTestWithoutAvatars withoutAvatars;
    CommitDetailRepository &fixture = commitDetailRepository();
    TSLGitCommitDetailViewController controller;
    // Creates the view first, so that setting a commit is enough to fill it; this test never calls
    // configureContent.
    controller.view();
    controller.setCommit(fixture.folder.commit(fixture.first));
    controller.setCommit(fixture.folder.commit(fixture.second));
    // The first commit has one file and the second three. An answer for the first that came late
    // and was still used would turn the label into "1 File".
    QTRY_COMPARE_WITH_TIMEOUT(controller.filesLabel()->text(), QStringLiteral("3 Files"), 10000);
    EXPECT_TRUE(controller.filesProgressIndicator()->isHidden());
    // Whatever answer comes late, the second commit's count stays.
    QTest::qWait(200);
    EXPECT_EQ(controller.filesLabel()->text(), QStringLiteral("3 Files"));
}

TEST(CommitDetailViewController, NoCommitClearsWhatAnEarlierCommitLeft)
{
    const HistoryTestWithoutAvatars withoutAvatars;
    CommitDetailRepository &fixture = commitDetailRepository();
    TSLGitCommitDetailViewController controller;
    controller.view();
    const std::shared_ptr<TSLGitCommit> second = fixture.folder.commit(fixture.second);
    // z.txt is not in the second commit, so this entry brings the warning, the counts and the
    // references that the working copy must clear afterwards.
    auto inserted = TSLGitHistoryTableEntry::entryWithHistoryItem(
        *TSLGitHistoryItem::withCommit(second, QStringLiteral("z.txt")));
    inserted->setType(TSLGitHistoryTableEntry::InsertedForCommit);
    controller.setEntry(inserted);
    // The count has to be there before the switch, or the checks below would find an empty label
    // that never had anything in it.
    QTRY_COMPARE_WITH_TIMEOUT(controller.filesLabel()->text(), QStringLiteral("3 Files"), 10000);
    ASSERT_NE(controller.refsViewController(), nullptr);

    auto workingCopy = TSLGitHistoryTableEntry::entryWithHistoryItem(
        TSLGitHistoryItem(TSLGitHistoryItem::WorkingCopy, QUrl::fromLocalFile(fixture.folder.path() + QLatin1Char('/')),
                          QStringLiteral("a.txt")));
    controller.setEntry(workingCopy);
    EXPECT_EQ(controller.messageTextView()->toPlainText(), QStringLiteral("Not committed working copy changes"));
    EXPECT_EQ(controller.refsViewController(), nullptr);
    EXPECT_TRUE(controller.filesWarningStack()->isHidden());
    EXPECT_TRUE(controller.filesDetailViewController()->view()->isHidden());
    EXPECT_TRUE(controller.filesDetailViewController()->statistics().isEmpty());
    // Empty, and neither "0 Files" nor "N/A", because a working copy has no commit whose files
    // could be counted.
    EXPECT_EQ(controller.filesLabel()->text(), QString());
    EXPECT_TRUE(controller.hashView()->isHidden());
    // The actions stay for a working copy. They disappear only when there is no entry at all, as
    // the end of the test shows.
    EXPECT_FALSE(controller.buttonStack()->isHidden());

    controller.setEntry(nullptr);
    EXPECT_TRUE(controller.buttonStack()->isHidden()) << "nothing to show hides the actions";
}

TEST(CommitDetailViewController, ALongMessageStopsAtSevenHundredPointsAndTheCompareButtonFollowsItsAction)
{
    const HistoryTestWithoutAvatars withoutAvatars;
    TGICommitInformation information;
    information.commitHash = QStringLiteral("1111111111111111111111111111111111111111");
    QStringList paragraphs;
    // Enough paragraphs to need far more than the maximum height, so the limit is what decides the
    // result.
    for (int index = 0; index < 120; ++index)
        paragraphs.append(QStringLiteral("Paragraph %1 of a very long message.").arg(index));
    information.message = QStringLiteral("Subject\n\n") + paragraphs.join(QStringLiteral("\n\n"));
    const std::shared_ptr<TSLGitCommit> commit = historyTestCommit(information);
    commit->setChanges({});
    TSLGitCommitDetailViewController controller;
    controller.setCommit(commit);
    controller.configureContent();
    EXPECT_EQ(controller.messageViewHeight(), TSLGitCommitDetailViewController::MessageMaximumHeight);
    EXPECT_TRUE(controller.compareWithPreviousButton()->isHidden());

    int compared = 0;
    // The button was hidden while there was no action. It appears with this one, after
    // configureContent has run again.
    controller.setCompareWithPreviousAction([&compared](QObject *) { ++compared; });
    controller.configureContent();
    ASSERT_FALSE(controller.compareWithPreviousButton()->isHidden());
    controller.compareWithPreviousButton()->click();
    EXPECT_EQ(compared, 1);
    // Commit mode hides the button again, although an action had been set before.
    TSLGitCommitDetailViewControllerFactory::prepareDetailViewControllerForCommitMode(controller);
    controller.configureContent();
    EXPECT_TRUE(controller.compareWithPreviousButton()->isHidden());
}

TEST(CommitDetailViewController, TheKeepOpenFlagRefusesOneCloseForAFifthOfASecond)
{
    const HistoryTestWithoutAvatars withoutAvatars;
    TSLGitCommitDetailViewController controller;
    controller.setCommit(commitWithChanges({3}));
    QWidget anchor;
    anchor.resize(200, 40);
    anchor.show();
    controller.presentInPopover(anchor.rect(), &anchor, TSLPopover::MinYEdge, TSLPopover::SemiTransient);
    ASSERT_TRUE(controller.popoverPresented());
    // The flag is good for one refusal: the first close leaves the popover open and uses the flag
    // up.
    controller.setKeepPopoverOpen(true);
    controller.popover()->close();
    EXPECT_TRUE(controller.popoverPresented());
    EXPECT_FALSE(controller.keepPopoverOpen()) << "refused once";
    controller.setKeepPopoverOpen(true);
    // Set again, but this time nothing tries to close the popover and the flag has to run out by
    // itself. The wait allows a full second, so a slow machine doesn't fail the test.
    QTRY_VERIFY_WITH_TIMEOUT(!controller.keepPopoverOpen(), 1000);
    controller.popover()->close();
    EXPECT_FALSE(controller.popoverPresented());
}

TEST(GitHistoryTableViewConfiguration, HistoryTablesShareTheirSettings)
{
    const HistoryTestWithoutAvatars withoutAvatars;
    QTableView table;
    // Both are set to something the defaults must change. Alternating colours are off in a new
    // table, so without this line the check below would pass even if the call did nothing.
    table.setAlternatingRowColors(true);
    table.setSelectionMode(QAbstractItemView::ExtendedSelection);
    TSLGitHistoryTableViewConfiguration::applyDefaultsToTableView(table);
    EXPECT_TRUE(table.horizontalHeader()->isHidden());
    EXPECT_FALSE(table.alternatingRowColors());
    EXPECT_EQ(table.selectionMode(), QAbstractItemView::SingleSelection);
    EXPECT_EQ(table.verticalHeader()->defaultSectionSize(), 70);
    EXPECT_FALSE(table.horizontalHeader()->sectionsMovable());
    EXPECT_TRUE(table.horizontalHeader()->stretchLastSection());
}

#include "TSLGitCommitDetailViewControllerTest.moc"
