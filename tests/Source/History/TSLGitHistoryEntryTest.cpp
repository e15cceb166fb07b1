/*
 * Checks a history entry and the views that draw it: the table row, the cell and the commit detail
 * view. Entries come from a real repository that git makes on first use and the tests then share,
 * or from hand-built commits whose date a test picks. A view is given an entry, then its labels,
 * colours and icons are read back; what it reports outwards lands in small recording delegates. A
 * change to an entry's spot or type is made on the entry itself, and the cell tests configure the
 * cell again afterwards to see it.
 */
#include "HistoryTestSupport.h"
#include "PLDateFormatterTSLGitFormatters.h"
#include "TSLGitCommitDetailView.h"
#include "TSLGitHistoryCellView.h"
#include "TSLGitHistoryEntryRowView.h"
#include "TSLGitHistoryTableEntry.h"
#include "TSSymbolConfiguration.h"

#include <QApplication>
#include <QEnterEvent>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

// A repository made with git in a temporary folder: one commit of
// Docs/README.md, then an edit left in the working copy.
class HistoryEntryRepository
{
public:
    // The order matters: the commit has to exist before HEAD is looked up, and the second write
    // has to follow the commit so that the working copy differs from it. A failed ASSERT in git()
    // or write() leaves only that helper, so the later steps still run; a test that reads the
    // commit therefore asserts head first.
    explicit HistoryEntryRepository(const QString &path)
        : m_path(path)
    {
        // Naming the branch here keeps it independent of the default branch set in the user's git
        // configuration.
        git({QStringLiteral("init"), QStringLiteral("-q"), QStringLiteral("-b"), QStringLiteral("main")});
        // QFile creates a file but not its folder, so Docs has to be there before the first write.
        QDir(path).mkpath(QStringLiteral("Docs"));
        write(QStringLiteral("first\n"));
        git({QStringLiteral("add"), QStringLiteral(".")});
        // The -c options give an identity for this one command, so the commit works on a machine
        // where git has none configured. The filter test later searches for part of this mail
        // address.
        git({QStringLiteral("-c"), QStringLiteral("user.name=Ada Lovelace"), QStringLiteral("-c"),
             QStringLiteral("user.email=ada@example.org"), QStringLiteral("commit"), QStringLiteral("-q"),
             QStringLiteral("-m"), QStringLiteral("Describe the engine")});
        write(QStringLiteral("second\n"));
        repository = TSLGitRepositoryCache::sharedCache().repositoryForURL(QUrl::fromLocalFile(path), false, false);
        head = TSLGitCommit::commitForRevision(repository, QStringLiteral("HEAD"));
    }

    // Ends in a slash so that a relative path can be appended as it is: "/tmp/x/" followed by
    // "Docs/README.md".
    QUrl url() const { return QUrl::fromLocalFile(m_path + QLatin1Char('/')); }

    std::shared_ptr<TSLGitRepository> repository;
    std::shared_ptr<TSLGitCommit> head;

private:
    // Runs git in the repository's folder and waits for it to finish. The path is prepended first
    // and -C second, which gives "-C <path> init ...". It returns void because ASSERT_EQ can only
    // be used in such a function, which a constructor is not.
    void git(QStringList arguments)
    {
        arguments.prepend(m_path);
        arguments.prepend(QStringLiteral("-C"));
        ASSERT_EQ(QProcess::execute(QStringLiteral("git"), arguments), 0);
    }
    // WriteOnly truncates, so the second text replaces the first instead of following it. The file
    // is flushed and closed when it goes out of scope, before the next git command reads it.
    void write(const QString &text)
    {
        QFile file(m_path + QStringLiteral("/Docs/README.md"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text.toUtf8());
    }

    QString m_path;
};

// Made once and kept: a repository let go after the application object
// would wait for a service connection that is gone. The folder itself goes
// at exit.
HistoryEntryRepository &historyEntryRepository()
{
    static QTemporaryDir folder;
    static auto *repository = new HistoryEntryRepository(folder.path());
    return *repository;
}

std::shared_ptr<TSLGitHistoryTableEntry> workingCopyEntry()
{
    return TSLGitHistoryTableEntry::entryWithHistoryItem(TSLGitHistoryItem(
        TSLGitHistoryItem::WorkingCopy, historyEntryRepository().url(), QStringLiteral("Docs/README.md")));
}

// Gives null when no history item can be made from the commit and the path, so a caller can assert
// on the result.
std::shared_ptr<TSLGitHistoryTableEntry> commitEntry(const std::shared_ptr<TSLGitCommit> &commit)
{
    const auto item = TSLGitHistoryItem::withCommit(commit, QStringLiteral("Docs/README.md"));
    return item ? TSLGitHistoryTableEntry::entryWithHistoryItem(*item) : nullptr;
}

// The hash is the same whatever the date, and its first eight digits, 01234567, turn up in an
// expected tooltip below. Summary and message differ on purpose: a label showing "Tidy up" alone
// would not pass for one showing the full message.
std::shared_ptr<TSLGitCommit> commitAt(const QDateTime &date)
{
    TGICommitInformation information;
    information.commitHash = QStringLiteral("0123456789abcdef0123456789abcdef01234567");
    information.authorName = QStringLiteral("Grace Hopper");
    information.authorEmail = QStringLiteral("grace@example.org");
    information.committerDate = date;
    information.summary = QStringLiteral("Tidy up");
    information.message = QStringLiteral("Tidy up\n\nAnd more.");
    return historyTestCommit(information);
}

// Keeps what the cell passes on: the entry and spot asked for, the number of left and right
// clicks, and the last list of hashes to open.
class RecordingCellDelegate : public TSLGitHistoryCellDelegate
{
public:
    void showEntryInSelectionSpot(const std::shared_ptr<TSLGitHistoryTableEntry> &entry, quint64 spot) override
    {
        shown.append({entry, spot});
    }
    bool entryLeftMouseDown(const std::shared_ptr<TSLGitHistoryTableEntry> &, QMouseEvent *) override
    {
        ++leftClicks;
        return true;
    }
    bool entryRightMouseDown(const std::shared_ptr<TSLGitHistoryTableEntry> &, QMouseEvent *) override
    {
        ++rightClicks;
        return true;
    }
    void cellOpenChangesetForHashes(TSLGitHistoryCellView *, const QStringList &hashes) override { opened = hashes; }

    QList<std::pair<std::shared_ptr<TSLGitHistoryTableEntry>, quint64>> shown;
    int leftClicks = 0;
    int rightClicks = 0;
    QStringList opened;
};

class RecordingDetailDelegate : public TSLGitCommitDetailViewDelegate
{
public:
    void detailViewSwitchTo(TSLGitCommitDetailView *, quint64 spot) override { spots.append(spot); }
    QList<quint64> spots;
};

} // namespace

TEST(TSLGitHistoryTableEntryTest, WorkingCopyAndCommitEntries)
{
    HistoryEntryRepository &repository = historyEntryRepository();
    ASSERT_TRUE(repository.head);
    const auto workingCopy = workingCopyEntry();
    EXPECT_FALSE(workingCopy->commit());
    const QFileInfo file(repository.url().toLocalFile() + QStringLiteral("Docs/README.md"));
    // A working copy entry is dated by its file's modification time, a commit entry by the
    // committer date.
    EXPECT_EQ(workingCopy->date(), file.lastModified());
    EXPECT_TRUE(workingCopy->matchesFilterString(QStringLiteral("readme")));
    // The author belongs to the commit, so a working copy entry does not match it. An empty filter
    // matches nothing here either.
    EXPECT_FALSE(workingCopy->matchesFilterString(QStringLiteral("Ada")));
    EXPECT_FALSE(workingCopy->matchesFilterString(QString()));

    const auto commit = commitEntry(repository.head);
    ASSERT_TRUE(commit);
    EXPECT_EQ(commit->date(), repository.head->committerDate());
    EXPECT_TRUE(commit->matchesFilterString(QStringLiteral("ENGINE")));
    // Twenty digits from the middle of the hash: a match is not limited to its beginning.
    EXPECT_TRUE(commit->matchesFilterString(repository.head->commitHash().mid(10, 20)));
    EXPECT_TRUE(commit->matchesFilterString(QStringLiteral("ada@example")));
    EXPECT_TRUE(commit->matchesFilterString(commit->fullDateString().left(6)));
    EXPECT_FALSE(commit->matchesFilterString(QStringLiteral("hopper")));
    EXPECT_TRUE(commit->description().startsWith(repository.head->shortHash() + QStringLiteral(" - Spot N/A")));

    // Equal by the version, whatever the spot and type.
    const auto again = commitEntry(repository.head);
    // Spot and type are changed before the comparison to show that neither takes part in equality
    // or in the hash. Equal entries must hash alike, or a QSet or QHash would miss them.
    again->setSelectionSpot(2);
    again->setType(TSLGitHistoryTableEntry::InsertedFromBranch);
    EXPECT_TRUE(*again == *commit);
    EXPECT_EQ(qHash(*again), qHash(*commit));
    EXPECT_FALSE(*workingCopy == *commit);
    EXPECT_EQ(again->spotString(), QStringLiteral("B"));
    again->setSelectionSpot(1);
    EXPECT_EQ(again->spotString(), QStringLiteral("A"));

    // A file that cannot be read has no date.
    const auto missing = TSLGitHistoryTableEntry::entryWithHistoryItem(
        TSLGitHistoryItem(TSLGitHistoryItem::WorkingCopy, repository.url(), QStringLiteral("gone.txt")));
    // The invalid date must come out as empty strings, so that a view has nothing to show for it.
    EXPECT_FALSE(missing->date().isValid());
    EXPECT_EQ(missing->fullDateString(), QString());
    EXPECT_EQ(missing->shortDateString(), QString());
}

TEST(TSLGitHistoryTableEntryTest, RowViewColours)
{
    TSLGitHistoryEntryRowView row;
    const auto entry = workingCopyEntry();
    row.configureForEntry(entry);
    // The spot is set after the row was given the entry, and the row is not configured again. Spot
    // and selection are set together here and cleared together further down, where border and fill
    // have to go.
    entry->setSelectionSpot(1);
    row.setSelected(true);
    EXPECT_EQ(row.borderWidth(), 2);
    EXPECT_EQ(row.borderColor(), TSLGitHistoryEntryRowView::highlightBorderColor());
    EXPECT_EQ(row.fillColor(), TSLGitHistoryEntryRowView::shownInBackgroundColor());
    // A colour stores its alpha as an integer, so alphaF() comes back rounded and is compared with
    // a tolerance.
    EXPECT_NEAR(TSLGitHistoryEntryRowView::shownInBackgroundColor().alphaF(), 0.3, 0.01);
    EXPECT_NEAR(TSLGitHistoryEntryRowView::highlightBorderColor().alphaF(), 0.66, 0.01);

    entry->setSelectionSpot(0);
    row.setSelected(false);
    EXPECT_EQ(row.borderWidth(), 0);
    EXPECT_EQ(row.fillColor().alpha(), 0);
    QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
    // Sending the event directly runs the row's hover handling at once, with no shown window or
    // real pointer needed. The tolerance accepts 0.015 to 0.025, so a fully transparent fill
    // fails.
    QApplication::sendEvent(&row, &enter);
    EXPECT_NEAR(row.fillColor().alphaF(), 0.02, 0.005);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&row, &leave);
    EXPECT_EQ(row.fillColor().alpha(), 0);

    row.prepareForReuse();
    EXPECT_FALSE(row.entry());
    EXPECT_FALSE(row.isSelected());
}

// Four presses give two reports: plain A asks for spot 1 and plain B for spot 2, while Shift+A and
// C are ignored. Had Shift+A counted, the list would be 1, 1, 2.
TEST(TSLGitHistoryTableEntryTest, DetailViewKeys)
{
    TSLGitCommitDetailView view;
    RecordingDetailDelegate delegate;
    view.setDelegate(&delegate);
    const auto press = [&](int key, Qt::KeyboardModifiers modifiers, const QString &text) {
        QKeyEvent event(QEvent::KeyPress, key, modifiers, text);
        QApplication::sendEvent(&view, &event);
    };
    press(Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
    press(Qt::Key_A, Qt::ShiftModifier, QStringLiteral("A"));
    press(Qt::Key_B, Qt::NoModifier, QStringLiteral("b"));
    press(Qt::Key_C, Qt::NoModifier, QStringLiteral("c"));
    EXPECT_EQ(delegate.spots, QList<quint64>({1, 2}));
}

TEST(TSLGitHistoryCellViewTest, WorkingCopyAndCommitTexts)
{
    TSLGitHistoryCellView cell;
    cell.configureForEntry(workingCopyEntry(), nullptr);
    EXPECT_EQ(cell.messageLabel()->text(), QStringLiteral("Working Copy Version"));
    EXPECT_TRUE(cell.messageLabel()->font().bold());
    EXPECT_EQ(cell.authorLabel()->text(), QString());
    EXPECT_TRUE(cell.hashView()->isHidden());
    EXPECT_FALSE(cell.dateLabel()->text().isEmpty());
    EXPECT_TRUE(cell.originIcon()->isHidden());

    const auto today = commitEntry(commitAt(QDateTime::currentDateTime()));
    // The same cell goes from the working copy to a commit without prepareForReuse() in between,
    // so configuring must itself undo the bold font and bring in the author and hash.
    cell.configureForEntry(today, historyEntryRepository().repository->userSettings());
    EXPECT_EQ(cell.authorLabel()->text(), QStringLiteral("Grace Hopper"));
    EXPECT_EQ(cell.authorLabel()->toolTip(), QStringLiteral("Grace Hopper <grace@example.org>"));
    EXPECT_EQ(cell.messageLabel()->text(), QStringLiteral("Tidy up\n\nAnd more."));
    EXPECT_FALSE(cell.messageLabel()->font().bold());
    EXPECT_EQ(cell.dateLabel()->text(), TSLGitFormatters::shortGitTodayDateFormatter().stringFromDate(today->date()));
    EXPECT_EQ(cell.dateLabel()->palette().color(QPalette::WindowText), secondaryLabelColor());
    EXPECT_EQ(cell.hashView()->commit(), today->commit());

    // One day back is enough to leave the "today" case: the label changes from the today format to
    // the short date format, and its colour from secondary to tertiary. The tooltip carries the
    // full date.
    const QDateTime yesterdayDate = QDateTime::currentDateTime().addDays(-1);
    const auto yesterday = commitEntry(commitAt(yesterdayDate));
    cell.configureForEntry(yesterday, nullptr);
    EXPECT_EQ(cell.dateLabel()->text(), TSLGitFormatters::shortGitDateFormatter().stringFromDate(yesterdayDate));
    EXPECT_EQ(cell.dateLabel()->toolTip(), TSLGitFormatters::fullGitDateFormatter().stringFromDate(yesterdayDate));
    EXPECT_EQ(cell.dateLabel()->palette().color(QPalette::WindowText), tertiaryLabelColor());

    cell.prepareForReuse();
    EXPECT_FALSE(cell.entry());
    EXPECT_EQ(cell.messageLabel()->text(), QString());
    EXPECT_EQ(cell.dateLabel()->text(), QString());
    EXPECT_EQ(cell.shownIn(), 0u);
}

TEST(TSLGitHistoryCellViewTest, InsertedEntriesShowTheirOrigin)
{
    TSLGitHistoryCellView cell;
    auto fromBranch = commitEntry(commitAt(QDateTime::currentDateTime().addDays(-3)));
    // This is a copy of the entry's item, so naming a branch on it does not touch the entry; a new
    // entry is made from the changed item. The repository itself only has main: the tooltip is
    // expected to take "feature" from the reference's name.
    auto item = fromBranch->historyItem();
    item.setBranchReference(TSLGitReference(historyEntryRepository().repository, QStringLiteral("refs/heads/feature")));
    fromBranch = TSLGitHistoryTableEntry::entryWithHistoryItem(item);
    fromBranch->setType(TSLGitHistoryTableEntry::InsertedFromBranch);
    cell.configureForEntry(fromBranch, nullptr);
    EXPECT_FALSE(cell.originIcon()->isHidden());
    EXPECT_EQ(cell.originIcon()->toolTip(), QStringLiteral("Entry inserted from branch 'feature'."));
    EXPECT_TRUE(cell.authorLabel()->font().italic());
    EXPECT_TRUE(cell.messageLabel()->font().italic());
    EXPECT_TRUE(cell.dateLabel()->font().italic());
    EXPECT_FALSE(cell.originIcon()->pixmap().isNull());

    // No branch is involved this time: the tooltip is built from the first eight digits of the
    // hash and the file's name without its folder.
    const auto forCommit = commitEntry(commitAt(QDateTime::currentDateTime().addDays(-3)));
    forCommit->setType(TSLGitHistoryTableEntry::InsertedForCommit);
    cell.configureForEntry(forCommit, nullptr);
    EXPECT_EQ(cell.originIcon()->toolTip(),
              QStringLiteral("Entry inserted to show commit '01234567'. Commit does not change README.md"));

    // An ordinary entry in the same cell has to clear the icon and the italics left by the
    // inserted one.
    cell.configureForEntry(commitEntry(commitAt(QDateTime::currentDateTime())), nullptr);
    EXPECT_TRUE(cell.originIcon()->isHidden());
    EXPECT_FALSE(cell.authorLabel()->font().italic());
}

// Choosing B for the entry shown as A deselects both segments and tells the
// delegate spot 2; the row shows B only once it is configured again.
TEST(TSLGitHistoryCellViewTest, SwitcherAskesTheDelegate)
{
    TSLGitHistoryCellView cell;
    RecordingCellDelegate delegate;
    cell.setDelegate(&delegate);
    const auto entry = commitEntry(commitAt(QDateTime::currentDateTime()));
    entry->setSelectionSpot(1);
    cell.configureForEntry(entry, nullptr);
    EXPECT_TRUE(cell.isSwitcherSegmentSelected(0));
    EXPECT_FALSE(cell.isSwitcherSegmentSelected(1));

    // The argument is a segment index, counted from 0, while spots count from 1: segment 1 is
    // reported as spot 2.
    cell.switcherAction(1);
    EXPECT_FALSE(cell.isSwitcherSegmentSelected(0));
    EXPECT_FALSE(cell.isSwitcherSegmentSelected(1));
    ASSERT_EQ(delegate.shown.size(), 1);
    EXPECT_EQ(delegate.shown[0].first, entry);
    EXPECT_EQ(delegate.shown[0].second, 2u);

    // The recording delegate only notes the request, so the test moves the entry to spot 2 itself
    // before configuring the cell again.
    entry->setSelectionSpot(2);
    cell.configureForEntry(entry, nullptr);
    EXPECT_TRUE(cell.isSwitcherSegmentSelected(1));

    // The entry still holds spot 2; without the switcher its segment must not count as selected.
    cell.setShowsSelectionSwitcher(false);
    EXPECT_FALSE(cell.isSwitcherSegmentSelected(1));

    // Meta+click (the other platform's Control-click) is a right click.
    QMouseEvent metaClick(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton, Qt::LeftButton,
                          Qt::MetaModifier);
    QApplication::sendEvent(&cell, &metaClick);
    QMouseEvent click(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(&cell, &click);
    // One of each: the Meta+click must reach the right-click handler alone and not be counted as a
    // left click as well.
    EXPECT_EQ(delegate.rightClicks, 1);
    EXPECT_EQ(delegate.leftClicks, 1);

    cell.hashViewOpenChangesetForCommitHashes(*cell.hashView(), {QStringLiteral("p"), QStringLiteral("c")});
    EXPECT_EQ(delegate.opened, QStringList({QStringLiteral("p"), QStringLiteral("c")}));
    // The delegate is declared after the cell and so destroyed before it; clearing the pointer
    // keeps the cell from holding a dead one meanwhile.
    cell.setDelegate(nullptr);
}
