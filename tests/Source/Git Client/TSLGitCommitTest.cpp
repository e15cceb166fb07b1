/*
 * Checks what a commit offers the user, namely changeset menu items, text filtering, mail links
 * and identity, on one small repository built with git for the whole suite. Each test opens its
 * own repository object on it and looks commits up by revision expression, while the expected
 * hashes come from git's rev-parse. Menu actions are flattened into plain items for comparison.
 * Triggered ones end in an opener that SetUp installs, which notes the working copy and the
 * revisions in a list.
 */
#include "TSLGitCommit.h"
#include "TGIGitFixture.h"
#include "TSLGitCommitMenuItems.h"
#include "TSLGitRepository.h"

#include <QAction>
#include <QUrlQuery>

#include <gtest/gtest.h>

namespace {

// One menu item as the tests read it; a separator is titled "—".
struct Item
{
    QString title;
    QString symbol = {};
    QString toolTip = {};
    QString data = {};
    // Compares all four strings. Qt holds a null and an empty QString equal, so an action without
    // a symbol or data matches the defaults.
    bool operator==(const Item &) const = default;
};

// A repository whose history is: root, second, a side branch merged into
// main (merge), then head.
class TSLGitCommitTest : public testing::Test
{
protected:
    // Seen from main at the end: HEAD is the odd author's commit, HEAD~1 the merge, HEAD~1^1 (the
    // same as HEAD~2) "main work", HEAD~1^2 "side work", HEAD~3 the second commit and HEAD~4 the
    // root. The tests address commits by these expressions, so a commit added here shifts their
    // rows.
    static void SetUpTestSuite()
    {
        folder = new QTemporaryDir;
        git = new TGIGitFixture(folder->path());
        git->initialise("repo");
        git->write("repo/a.txt", "one\n");
        git->commitAll("repo", "root commit");
        git->write("repo/a.txt", "two\n");
        git->commitAll("repo", "Second: Fix the Parser & more");
        git->git("repo", {"checkout", "-q", "-b", "side"});
        git->write("repo/side.txt", "side\n");
        git->commitAll("repo", "side work");
        git->git("repo", {"checkout", "-q", "main"});
        git->write("repo/b.txt", "b\n");
        git->commitAll("repo", "main work");
        git->git("repo", {"merge", "-q", "--no-ff", "-m", "merge side", "side"});
        git->write("repo/a.txt", "three\n");
        git->git("repo", {"add", "-A"});
        // The address and the subject both contain & and =, which would start new fields in a
        // mailto link if they were not escaped. The mail link test depends on them.
        git->git(
            "repo",
            {"commit", "-q", "--author=Odd Author <odd&cc=evil@example.org>", "-m", "head &bcc=x@example.org=yes?"});
        // The mail test expects a web address for the commit made from this scp-style remote, with
        // the host, owner and name kept and ".git" dropped.
        git->git("repo", {"remote", "add", "origin", "git@github.com:owner/name.git"});
    }
    static void TearDownTestSuite()
    {
        delete git;
        // Destroying the QTemporaryDir removes the repository from disk, so it goes after the
        // fixture that works in it.
        delete folder;
    }

    void SetUp() override
    {
        repository = TSLGitRepository::makeWithURL(QUrl::fromLocalFile(git->path("repo")), false);
        ASSERT_TRUE(repository);
        TSLGitCommit::setChangesetOpener([this](const QUrl &workingCopy, const QStringList &revisions) {
            opened.append({workingCopy, revisions});
        });
    }
    // The opener is set for the class, not for one commit, and captures this test object; left in
    // place it would point to a destroyed one.
    void TearDown() override { TSLGitCommit::setChangesetOpener(nullptr); }

    std::shared_ptr<TSLGitCommit> commit(const QString &revision) const
    {
        return repository->references().commitForRevisionExpression(revision);
    }
    static QString full(const QString &revision) { return git->gitLine("repo", {"rev-parse", revision}); }
    // Cut to 8 characters here instead of asking git for a short hash, whose length can vary with
    // the repository.
    static QString shortOf(const QString &revision) { return full(revision).left(8); }

    // A separator is reduced to its title, so whatever else the action holds plays no part in the
    // comparison.
    static QList<Item> describe(const QList<QAction *> &actions)
    {
        QList<Item> items;
        for (const QAction *action : actions) {
            items.append(action->isSeparator() ? Item{"—"}
                                               : Item{action->text(), action->property("symbolName").toString(),
                                                      action->toolTip(), action->data().toString()});
        }
        return items;
    }

    static inline QTemporaryDir *folder = nullptr;
    static inline TGIGitFixture *git = nullptr;
    std::shared_ptr<TSLGitRepository> repository;
    QList<QPair<QUrl, QStringList>> opened;
    QObject menu;
};

// googletest finds this by argument-dependent lookup through Item and prints one item per line
// when a comparison fails.
void PrintTo(const QList<Item> &items, std::ostream *out)
{
    for (const auto &item : items)
        *out << "\n  " << item.title.toStdString() << " | " << item.symbol.toStdString() << " | "
             << item.toolTip.toStdString() << " | " << item.data.toStdString();
}

// One parent gives a plain title. A merge gives one item per parent, with the short hash in the
// title and the symbol on the first only. HEAD gets no comparison with itself and so no separator,
// and the root keeps its parent item, with empty brackets and no data.
TEST_F(TSLGitCommitTest, MenuItemsOfOneParentAMergeHEADAndTheRoot)
{
    const QString parentSymbol = "arrow.up.and.down.square";
    const QString headSymbol = "person.crop.square";
    const Item separator{"—"};
    const struct
    {
        // In the expected items the tooltip shows short hashes, while the data holds the full hash
        // of the parent, or the word HEAD.
        const char *revision;
        QList<Item> items;
    } rows[] = {
        {"HEAD~3",
         {{"Compare with Parent", parentSymbol,
           "Open Changeset [" + shortOf("HEAD~4") + "] .. [" + shortOf("HEAD~3") + "]", full("HEAD~4")},
          separator,
          {"Compare with HEAD", headSymbol, "Open Changeset [" + shortOf("HEAD~3") + "] .. [HEAD]", "HEAD"}}},
        {"HEAD~1",
         {{"Compare with Parent [" + shortOf("HEAD~1^1") + "]", parentSymbol,
           "Open Changeset [" + shortOf("HEAD~1^1") + "] .. [" + shortOf("HEAD~1") + "]", full("HEAD~1^1")},
          {"Compare with Parent [" + shortOf("HEAD~1^2") + "]", QString(),
           "Open Changeset [" + shortOf("HEAD~1^2") + "] .. [" + shortOf("HEAD~1") + "]", full("HEAD~1^2")},
          separator,
          {"Compare with HEAD", headSymbol, "Open Changeset [" + shortOf("HEAD~1") + "] .. [HEAD]", "HEAD"}}},
        {"HEAD",
         {{"Compare with Parent", parentSymbol,
           "Open Changeset [" + shortOf("HEAD~1") + "] .. [" + shortOf("HEAD") + "]", full("HEAD~1")}}},
        {"HEAD~4",
         {{"Compare with Parent", parentSymbol, "Open Changeset [] .. [" + shortOf("HEAD~4") + "]", QString()},
          separator,
          {"Compare with HEAD", headSymbol, "Open Changeset [" + shortOf("HEAD~4") + "] .. [HEAD]", "HEAD"}}},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.revision);
        const auto subject = commit(row.revision);
        ASSERT_TRUE(subject);
        EXPECT_EQ(describe(TSLGitCommitMenuItems::changesetItems(subject, &menu)), row.items);
    }
}

TEST_F(TSLGitCommitTest, ChoosingAnItemOpensFullHashesOlderFirst)
{
    const QUrl workingCopy = repository->workingCopyURL();
    const auto second = commit("HEAD~3");
    QList<QAction *> items = TSLGitCommitMenuItems::changesetItems(second, &menu);
    // The first item compares with the parent, the last with HEAD.
    items.first()->trigger();
    items.last()->trigger();
    const auto merge = commit("HEAD~1");
    // Index 1 is the merge's second parent, so the pair opened must start with HEAD~1^2 and not
    // with HEAD~1^1.
    TSLGitCommitMenuItems::changesetItems(merge, &menu).at(1)->trigger();
    // A compare item names the other commit; the older one goes left.
    QAction *compare = TSLGitCommitMenuItems::compareItem(commit("HEAD"), second, "Compare", &menu);
    // HEAD is passed first and still ends up on the right.
    EXPECT_EQ(compare->toolTip(), "Open Changeset [" + shortOf("HEAD~3") + "] .. [" + shortOf("HEAD") + "]");
    compare->trigger();
    // The root has no parent: nothing opens.
    TSLGitCommitMenuItems::changesetItems(commit("HEAD~4"), &menu).first()->trigger();
    // Five triggers leave four entries, in the order triggered. "Compare with HEAD" passes on the
    // word HEAD, whereas compareItem() given the commit at HEAD passes on its full hash.
    const QList<QPair<QUrl, QStringList>> expected = {
        {workingCopy, {full("HEAD~4"), full("HEAD~3")}},
        {workingCopy, {full("HEAD~3"), "HEAD"}},
        {workingCopy, {full("HEAD~1^2"), full("HEAD~1")}},
        {workingCopy, {full("HEAD~3"), full("HEAD")}},
    };
    EXPECT_EQ(opened, expected);
}

// An empty filter matches no commit, so a caller for whom an empty search means showing everything
// must not ask here. The date is found both in its long form with the weekday and in the short
// form.
TEST_F(TSLGitCommitTest, FilterMatchesCaseInsensitivelyAndNeverWhenEmpty)
{
    const auto second = commit("HEAD~3");
    const struct
    {
        const char *filter;
        bool matches;
    } rows[] = {
        {"FIX THE PARSER", true},
        {"tester@EXAMPLE", true},
        {"Ünïcode", true},
        {"", false},
        {"nowhere", false},
        // The committer date, 14 November 2023, a Tuesday.
        {"TUES", true},
        {"14 november 2023", true},
        {"11/14/23", true},
    };
    for (const auto &row : rows)
        EXPECT_EQ(second->matchesFilterString(row.filter), row.matches) << row.filter;
    // Part of the hash is enough, here its first 12 digits, and upper case does no harm.
    EXPECT_TRUE(second->matchesFilterString(full("HEAD~3").left(12).toUpper()));
}

TEST_F(TSLGitCommitTest, MailLinksKeepEachPartInItsPlace)
{
    const auto head = commit("HEAD");
    // Parsed again with QUrl, so the checks see the fields a reader of the link would see and not
    // the raw text.
    const QUrl link(head->mailLink());
    ASSERT_TRUE(link.isValid()) << head->mailLink().toStdString();
    EXPECT_EQ(link.scheme(), "mailto");
    // path() decodes by default: the whole address comes back, & and = included, with nothing
    // split off as a cc field.
    EXPECT_EQ(link.path(), "odd&cc=evil@example.org");
    const QUrlQuery query(link);
    // Subject and body alone: an unescaped & from the commit message would show up as a third
    // item.
    EXPECT_EQ(query.queryItems().size(), 2);
    EXPECT_TRUE(
        query.queryItemValue("Subject", QUrl::FullyDecoded).startsWith("Commit " + shortOf("HEAD") + " - 11/14/23, "));
    EXPECT_TRUE(query.queryItemValue("Subject", QUrl::FullyDecoded).endsWith(" in repo"));
    // The expected body is built from message() itself, so the check after it makes sure that the
    // message really contains the special characters.
    EXPECT_EQ(query.queryItemValue("body", QUrl::FullyDecoded),
              head->message() + "\n\nSee https://github.com/owner/name/commit/" + full("HEAD"));
    EXPECT_TRUE(head->message().startsWith("head &bcc=x@example.org=yes?"));
    // The Markdown form wraps the same escaped link, with the author's name as its label.
    EXPECT_EQ(head->mailMarkdownString(), "[Odd Author](" + head->mailLink() + ")");
    QAction *item = TSLGitCommitMenuItems::mailAuthorItem(head, &menu);
    ASSERT_TRUE(item);
    EXPECT_EQ(item->text(), "Email Odd Author");
    EXPECT_EQ(item->toolTip(), "Creates a new email in your default mail client");
    EXPECT_EQ(item->property("symbolName").toString(), "mail");
}

// Without an address both strings are null, not merely empty, and there is no menu item: whoever
// builds a menu has to check for nullptr before adding it.
TEST_F(TSLGitCommitTest, NoAuthorMailNoLink)
{
    TGICommitInformation information = commit("HEAD")->commitInformation();
    information.authorEmail.clear();
    // Differs from HEAD's commit in the missing address alone; the author's name is still there
    // and must not be enough for a link.
    const auto anonymous = TSLGitCommit::make(repository, information);
    EXPECT_TRUE(anonymous->mailLink().isNull());
    EXPECT_TRUE(anonymous->mailMarkdownString().isNull());
    EXPECT_EQ(TSLGitCommitMenuItems::mailAuthorItem(anonymous, &menu), nullptr);
}

TEST_F(TSLGitCommitTest, IdentityIsTheHash)
{
    const auto one = commit("HEAD");
    // HEAD is on main, so both expressions name one commit, yet each lookup returns its own
    // object. Comparing the pointers therefore does not tell whether two commits are the same.
    const auto again = commit("main");
    EXPECT_NE(one, again);
    EXPECT_TRUE(one->isEqualToCommit(again.get()));
    // Equal commits must hash alike, or a QHash or QSet keyed by commit would miss them.
    EXPECT_EQ(qHash(*one), qHash(*again));
    EXPECT_FALSE(one->isEqualToCommit(commit("HEAD~1").get()));
    EXPECT_FALSE(one->isEqualToCommit(nullptr));
    // History items follow the same rule: two objects for one commit and the same path are equal,
    // while that path in the working copy is another item.
    EXPECT_TRUE(TSLGitHistoryItem::withCommit(one, "a.txt") == TSLGitHistoryItem::withCommit(again, "a.txt"));
    EXPECT_FALSE(TSLGitHistoryItem::withCommit(one, "a.txt")
                 == TSLGitHistoryItem(TSLGitHistoryItem::WorkingCopy, repository->workingCopyURL(), "a.txt"));
    EXPECT_EQ(TSLGitHistoryItem::withCommit(one, "a.txt")->fileURL(),
              repository->fileURLForRepositoryRelativePath("a.txt"));
    // The token holds the full hash, not the expression the commit was looked up by, so it keeps
    // naming this commit when HEAD moves.
    EXPECT_EQ(TSLGitHistoryItem::withCommit(one, "a.txt")->revisionToken(),
              (TSLGitRevisionToken{TSLGitRevisionToken::Commit, full("HEAD")}));
}

} // namespace
