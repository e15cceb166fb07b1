/*
 * Tests what a changeset document reports about its model: its kind, subtitle, side labels, window
 * title, entry in the recents, close alert, unsaved files and the state it can be restored from.
 * The fixture joins the document to a model built on this process's own pid and a scheduler that
 * is run by hand. Items reach the document through show(), revisions and paths through
 * configure(), and the expectations then ask the document again, so the order of calls within a
 * test matters. The restoring test at the end uses static functions and needs neither model nor
 * document.
 */
#include "TSChangesetDocument.h"
#include "ChangesetTestSupport.h"
#include "TSChangesetItemArrayController.h"
#include "TSChangesetModel.h"
#include "TSDifftoolChangesetSource.h"
#include "TSFileArrayController.h"
#include "TSLPathDisplayString.h"

#include <QCborValue>

#include <unistd.h>

#include <gtest/gtest.h>

namespace {

using Item = TSChangesetItem;

class TSChangesetDocumentTest : public testing::Test
{
protected:
    // The model's process is the test program itself. The recents test depends on that, because
    // its caller must be something other than git.
    void SetUp() override
    {
        model = std::make_shared<TSChangesetModel>(qint32(getpid()), scheduler);
        document.setChangesetModel(model);
    }
    // Work put on the manual scheduler waits for runQueue(), and work posted to Qt's event loop
    // waits for processEvents(). Both run here so that the expectations after show() see a settled
    // document. A second call replaces the earlier items, which is how the recents test gets from
    // two items to one.
    void show(const QList<Item::Pointer> &items)
    {
        model->applyItems(items, true);
        scheduler->runQueue();
        QCoreApplication::processEvents();
    }
    // Swaps the configuration of the same model and leaves its items alone. It is returned so that
    // a test can compare its repository string and hash with what the document answers. Leaving
    // out the paths stands for the whole changeset, and that changes the title used in the
    // recents.
    TGCDifftoolConfiguration::Pointer configure(const QStringList &revisions, const QStringList &paths = {})
    {
        auto configuration = TGCDifftoolConfiguration::makeWithURL(QUrl::fromLocalFile(folder.path()), {}, {}, {},
                                                                   revisions, {}, paths);
        model->replaceDifftoolConfigurationWithKnownEquivalentConfiguration(configuration);
        return configuration;
    }

    // Members are destroyed in reverse order of declaration, so the document goes first, then the
    // model, and the scheduler and the folder after them. Keep that order when adding members.
    QTemporaryDir folder;
    std::shared_ptr<ManualScheduler> scheduler = std::make_shared<ManualScheduler>();
    ChangesetFiles files;
    std::shared_ptr<TSChangesetModel> model;
    TSChangesetDocument document;
};

TEST_F(TSChangesetDocumentTest, IsAChangesetOfKindFourThatTakesNoNewFiles)
{
    EXPECT_TRUE(document.isChangeset());
    EXPECT_EQ(document.documentType(), TSDocument::ChangesetType);
    EXPECT_FALSE(document.acceptsNewResources());
    EXPECT_TRUE(document.isEmptyDocument());
    show({files.item("a.txt")});
    EXPECT_FALSE(document.isEmptyDocument());
    EXPECT_EQ(document.changesetArrayController()->changesetModel(), model);
    // source() returns a more general type, so the cast also checks which kind of source the
    // document made. The assertion stops the test before a null pointer is used.
    const auto source = std::dynamic_pointer_cast<TSDifftoolChangesetSource>(document.source());
    ASSERT_TRUE(source);
    EXPECT_FALSE(source->isLive());
    EXPECT_EQ(source->processInfo(), model->associatedProcessInfo());
}

TEST_F(TSChangesetDocumentTest, SubtitleNamesTheSelectedItem)
{
    // With no items and no subtitle set the result is empty and not "No Selection"; that wording
    // needs a changeset with items in it.
    EXPECT_EQ(document.changesetSubtitle(), QString());
    document.setChangesetSubtitle("base");
    EXPECT_EQ(document.changesetSubtitle(), "base");

    show({files.item("src/one.c"), files.item("two.c")});
    // Nothing was selected by hand: applying the items already leaves one selected, and its
    // display name leads the subtitle.
    ASSERT_TRUE(document.selectedChangesetItem());
    const QString first = document.selectedChangesetItem()->displayName();
    EXPECT_EQ(document.changesetSubtitle(), first + " - base");
    // The items stay and just the selection is emptied, so the selection part changes while the "
    // - base" suffix remains.
    document.changesetArrayController()->setSelectionIndexes(QList<qsizetype>());
    EXPECT_EQ(document.changesetSubtitle(), "No Selection - base");
    // A null subtitle drops the separator along with the suffix.
    document.setChangesetSubtitle(QString());
    EXPECT_EQ(document.changesetSubtitle(), "No Selection");
}

TEST_F(TSChangesetDocumentTest, TheSelectedItemNamesTheDocumentsFile)
{
    const auto item = files.item("a.txt");
    show({item});
    // The file in the caller's working copy, where an edit is saved.
    EXPECT_EQ(document.fileURL().toLocalFile(), QDir(model->workingCopyRoot()).filePath("a.txt"));
}

TEST_F(TSChangesetDocumentTest, SideLabelsAreLettersOrTheRevisionsShortHashes)
{
    // An item with three resources, so that the label of a resource that is neither the first nor
    // the last can be checked as well.
    const auto merge = Item::changesetItemWithLabel(
        QString(),
        {files.resource("l.txt", "m.txt"), files.resource("r.txt", "m.txt"), files.resource("o.txt", "m.txt")},
        Item::Changed);
    show({merge});
    const auto &sides = merge->resources();
    // Without revisions the first resource is A and the third is B. The one between them gets an
    // empty label, so the letters don't follow the index.
    EXPECT_EQ(document.contextInformationForChangesetResource(sides[0].get()), "(A)");
    EXPECT_EQ(document.contextInformationForChangesetResource(sides[1].get()), "");
    EXPECT_EQ(document.contextInformationForChangesetResource(sides[2].get()), "(B)");

    // Two revisions label the outer resources: the first revision goes to index 0 and the second
    // to index 2, each cut to its first eight digits, so "0123456789abcdef…" becomes "[01234567]".
    configure({"0123456789abcdef0123456789abcdef01234567", "fedcba9876543210fedcba9876543210fedcba98"});
    EXPECT_EQ(document.contextInformationForChangesetResource(sides[0].get()), "[01234567]");
    EXPECT_EQ(document.contextInformationForChangesetResource(sides[2].get()), "[fedcba98]");
    // One revision can't name both sides, so the letters return. This also shows that the labels
    // follow the current configuration and aren't kept from the previous one.
    configure({"0123456789abcdef0123456789abcdef01234567"});
    EXPECT_EQ(document.contextInformationForChangesetResource(sides[0].get()), "(A)");
}

TEST_F(TSChangesetDocumentTest, RecentsTitleAndSubtitle)
{
    show({files.item("a.txt"), files.item("b.txt")});
    // No paths are given, so the title is the repository string and the subtitle is left to count
    // the items.
    const auto whole = configure({"main", "topic"});
    EXPECT_EQ(document.titleUsedByRecentDocument(), whole->repositoryString());
    EXPECT_EQ(document.subtitleUsedByRecentDocument(), "2 Items");
    EXPECT_EQ(document.changesetResourcePathsHash(), whole->hash());
    EXPECT_EQ(document.pathDisplayStringUsedByRecentDocument(),
              TSLPathDisplayString(QUrl::fromLocalFile(folder.path())));

    // With paths the roles change. The title is the file name of the first path plus the number of
    // the others, so "dir/a.txt" and "b.txt" give "a.txt + 1", and the repository string moves to
    // the subtitle.
    const auto onePath = configure({"main", "topic"}, {"dir/a.txt", "b.txt"});
    EXPECT_EQ(document.titleUsedByRecentDocument(), "a.txt + 1");
    EXPECT_EQ(document.subtitleUsedByRecentDocument(), onePath->repositoryString());

    // One item checks the singular form. The configuration has to lose its paths again, or the
    // subtitle would still be the repository string.
    show({files.item("a.txt")});
    configure({"main"});
    EXPECT_EQ(document.subtitleUsedByRecentDocument(), "1 Item");
}

// A commit's changeset opened against its parent names only the two hashes;
// its title shows them as commit chips, not as one run of 80 digits.
TEST_F(TSChangesetDocumentTest, TheTitleShowsBareRevisionsAsChips)
{
    using Token = TSLGitRevisionToken;
    // Sets the type and the text and leaves the other fields of the token at their defaults.
    const auto token = [](Token::Type type, const QString &value) {
        Token made;
        made.type = type;
        made.stringValue = value;
        return made;
    };
    const QString parent = QStringLiteral("0123456789abcdef0123456789abcdef01234567");
    const QString commit = QStringLiteral("fedcba9876543210fedcba9876543210fedcba98");
    const Token dots = token(Token::RevisionSequenceOperator, "..");
    const Token main = token(Token::Reference, "refs/heads/main");
    // When a row has no tokens the title is built from its revisions: a full hash of 40 digits
    // becomes a Commit token, other text a Custom one, and ".." goes between two of them. So a
    // hash and "main" give Commit, "..", Custom, while "0123abc" with its seven digits stays
    // Custom. Tokens given with the run replace all of this.
    const struct
    {
        const char *name;
        QStringList revisions;
        QList<Token> tokens;
        QList<Token> expected;
    } rows[] = {
        {"two hashes", {parent, commit}, {}, {token(Token::Commit, parent), dots, token(Token::Commit, commit)}},
        {"a hash and a branch",
         {parent, "main"},
         {},
         {token(Token::Commit, parent), dots, token(Token::Custom, "main")}},
        {"a short hash is no commit of its own", {"0123abc"}, {}, {token(Token::Custom, "0123abc")}},
        {"the run's own tokens win", {parent, commit}, {main}, {main}},
        {"no revisions", {}, {}, {}},
    };
    // The rows share one model, and each replaces the configuration of the row before. The last
    // row, without revisions, therefore also shows that no tokens are left over.
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        model->replaceDifftoolConfigurationWithKnownEquivalentConfiguration(TGCDifftoolConfiguration::makeWithURL(
            QUrl::fromLocalFile(folder.path()), {}, {}, {}, row.revisions, row.tokens, {}));
        EXPECT_EQ(document.windowTitleChangeset().revisionTokens, row.expected);
    }
}

TEST_F(TSChangesetDocumentTest, RecentsOnlyForAGitCallerWithItems)
{
    // An item is shown so that an empty changeset can't be the reason for the refusal below.
    show({files.item("a.txt")});
    EXPECT_FALSE(document.documentShouldBeTrackedInRecents()) << "this test program is no git";
    // This document is given no model, so its answers must do without one: not tracked, "N/A" as
    // the path and 0 as the hash.
    TSChangesetDocument empty;
    EXPECT_FALSE(empty.documentShouldBeTrackedInRecents());
    EXPECT_EQ(empty.pathDisplayStringUsedByRecentDocument(), "N/A");
    EXPECT_EQ(empty.changesetResourcePathsHash(), 0u);
}

// One row of the close alert test: the working copy's root, the number of unsaved files and the
// text expected. An expected value of nullopt means that the document offers no wording of its
// own.
struct CloseAlertCase
{
    const char *name;
    QString root;
    int urlCount;
    std::optional<QString> expected;
};

// Builds on the document fixture, so each row gets a new model and the working copy set for one
// row can't reach the next.
class CloseAlertTest : public TSChangesetDocumentTest, public testing::WithParamInterface<CloseAlertCase>
{
};

TEST_P(CloseAlertTest, SpeaksOfTheWorkingCopy)
{
    const CloseAlertCase &row = GetParam();
    if (!row.root.isEmpty())
        model->setLiveWorkingCopyURL(QUrl::fromLocalFile(row.root));
    QList<QUrl> urls;
    // Makes "/w/f0.txt", "/w/f1.txt" and so on. The sentence passed in below names f0.txt whatever
    // the count, so a different text in the result comes from the document.
    for (int index = 0; index < row.urlCount; ++index)
        urls.append(QUrl::fromLocalFile(QStringLiteral("/w/f%1.txt").arg(index)));
    EXPECT_EQ(document.adjustedCloseAlertString("Do you want to save the changes made to the document “f0.txt”?", urls),
              row.expected);
}

// The name shown is the last component of the root: "/home/u/project/" gives "project", and "/"
// has none, which yields nullopt even with two files. One or two files keep the sentence passed in
// and gain "in “project”" before the question mark, while three switch to a count. A name already
// in curly quotes isn't quoted twice. The row names become test names, so they must be unique and
// free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Texts, CloseAlertTest,
    testing::Values(CloseAlertCase{"WorkingCopyWithoutAName", "/", 2, std::nullopt},
                    CloseAlertCase{"OneFile", "/home/u/project", 1,
                                   "Do you want to save the changes made to the document “f0.txt” in “project”?"},
                    CloseAlertCase{"TwoFiles", "/home/u/project/", 2,
                                   "Do you want to save the changes made to the document “f0.txt” in “project”?"},
                    CloseAlertCase{"ThreeFiles", "/home/u/project", 3,
                                   "Do you want to save the changes made to 3 documents in “project”?"},
                    CloseAlertCase{"QuotesInTheName", "/home/u/“odd”", 3,
                                   "Do you want to save the changes made to 3 documents in “odd”?"},
                    CloseAlertCase{"Nothing", "/home/u/project", 0, std::nullopt}),
    [](const testing::TestParamInfo<CloseAlertCase> &info) { return info.param.name; });

TEST_F(TSChangesetDocumentTest, UnsavedStateFollowsTheFilesOfTheItems)
{
    show({files.item("a.txt"), files.item("b.txt")});
    EXPECT_FALSE(document.isDocumentEdited());
    EXPECT_TRUE(document.changesetItemsWithUnsavedChanges().isEmpty());
    // Passing false lists the files whether edited or not, and two items give four URLs. Passing
    // true keeps just the edited ones, of which there are none here.
    EXPECT_EQ(document.urlsOfResourcesWithUnsavedChanges(false).size(), 4);
    EXPECT_TRUE(document.urlsOfResourcesWithUnsavedChanges(true).isEmpty());
}

TEST(TSChangesetDocumentRestoring, NeedsAStoredConfigurationWithAnExistingFolder)
{
    PLError error;
    // An empty state is refused, and the reason comes back through the error pointer.
    EXPECT_FALSE(TSChangesetDocument::canCreateDocumentFromRestorableState({}, &error));
    EXPECT_EQ(error.domain(), PLError::CocoaDomain);
    EXPECT_EQ(error.code(), 260);

    QTemporaryDir folder;
    auto configuration = TGCDifftoolConfiguration::makeWithURL(QUrl::fromLocalFile(folder.path()), {"main", "topic"});
    // A complete state has two entries: the flag that marks a changeset document, and the
    // configuration encoded as CBOR bytes. Restoring has to undo that encoding and arrive at an
    // equal configuration.
    const QVariantMap state
        = {{TSChangesetDocument::IsChangesetDocumentKey, true},
           {TSChangesetDocument::DifftoolConfigurationKey, configuration->encode().toCborValue().toCbor()}};
    const auto restored = TSChangesetDocument::difftoolConfigurationFromRestorableState(state);
    ASSERT_TRUE(restored);
    EXPECT_TRUE(restored->isEqualToGitDifftoolConfiguration(*configuration));
    EXPECT_TRUE(TSChangesetDocument::canCreateDocumentFromRestorableState(state, &error));

    // Each variant below copies the valid state and changes a single entry, so a refusal can be
    // traced to that entry.
    QVariantMap notChangeset = state;
    notChangeset.insert(TSChangesetDocument::IsChangesetDocumentKey, false);
    EXPECT_FALSE(TSChangesetDocument::difftoolConfigurationFromRestorableState(notChangeset));
    // A settings file may hold anything: the flag and the archive count only with their own types.
    QVariantMap flagAsText = state;
    flagAsText.insert(TSChangesetDocument::IsChangesetDocumentKey, QStringLiteral("true"));
    EXPECT_FALSE(TSChangesetDocument::difftoolConfigurationFromRestorableState(flagAsText));
    QVariantMap archiveAsText = state;
    archiveAsText.insert(TSChangesetDocument::DifftoolConfigurationKey, QStringLiteral("x"));
    EXPECT_FALSE(TSChangesetDocument::difftoolConfigurationFromRestorableState(archiveAsText));

    const QString gone = folder.path();
    // The folder goes last because the successful check above needs it to exist. The state is the
    // same one that was accepted there, so the missing folder is the one difference.
    folder.remove();
    // The first call filled this error. Without the reset the last expectation could pass on that
    // old value.
    error = PLError();
    EXPECT_FALSE(TSChangesetDocument::canCreateDocumentFromRestorableState(state, &error));
    EXPECT_FALSE(error.isNull()) << gone.toStdString();
}

} // namespace
