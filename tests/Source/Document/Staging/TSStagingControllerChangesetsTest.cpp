/*
 * Tests how the staging controller turns diff invocations that carry a partial or a whole
 * changeset into documents, with a fake in place of the changeset subsystem. The fixture installs
 * the fake, a hand-moved clock and an activation recorder on the shared controller and takes them
 * off after each test. A test sends an invocation in, then reads back from the fake which models
 * were made, which documents were tracked, which items were applied and how often a live changeset
 * was opened. Items of a new partial changeset arrive after the call has returned, so such tests
 * spin until the fake holds them.
 */
#include "StagingTestSupport.h"
#include "TSSentFile.h"

#include "TSCLISerializedDiffInvocation.h"
#include "TSLGitRepository.h"

#include <QDir>

#include <mutex>

#include <unistd.h>

namespace {

using Staging = TSStagingController;
using Changesets = TSStagingChangesets;

// The changeset subsystem as the staging sees it. A model is an opaque
// handle here: the staging only hands it back, so each handle aliases a
// record of this fake.
class FakeChangesets : public TSStagingChangesets
{
public:
    // What the staging set on one model, kept for the checks. A fresh record counts as Tracked and
    // has no items. The applications list gets one entry per applyItems call, holding its
    // completed flag, so its length also tells how often items were applied.
    struct Record
    {
        qint32 processIdentifier = 0;
        int status = Tracked;
        QString UUID;
        QString label;
        bool tookSummary = false;
        QList<TSChangesetItem::Pointer> items;
        QList<bool> applications;
    };

    // found, offerLive and updatedDocument are answers a test sets before the call. Left alone,
    // they report no known changeset, no live working copy and no document to reuse. The fields
    // after them record what the staging did.
    Model found;
    bool offerLive = false;
    TSDocument *updatedDocument = nullptr;
    QList<TSDocument *> tracked;
    int liveOpenings = 0;
    QStringList closedIdentifiers;
    QList<Model> made;

    // Undoes the cast of makeChangesetModel. The model must not be null and must come from there,
    // because its pointer is read as a Record.
    static Record &record(const Model &model) { return *reinterpret_cast<Record *>(model.get()); }

    Model changesetWithPartialChangesetInvocation(const TSCLISerializedDiffInvocation &) override { return found; }
    TSDocument *documentForChangeset(const Model &changeset) override { return m_documents.value(changeset.get()); }
    TSDocument *documentUpdatedWithChangeset(const Model &changeset) override
    {
        // Stores only the way from document to model. documentForChangeset finds the document by
        // this changeset only once setChangesetModel has been called for the pair.
        if (updatedDocument)
            m_models.insert(updatedDocument, changeset);
        return updatedDocument;
    }
    void trackChangesetInDocument(TSDocument *document) override { tracked.append(document); }
    void markChangesetWithUUIDAsClosed(const QString &identifier) override { closedIdentifiers.append(identifier); }
    Model makeChangesetModel(qint32 processIdentifier) override
    {
        auto holder = std::make_shared<Record>();
        holder->processIdentifier = processIdentifier;
        // The aliasing constructor lets the handle point to the type the staging expects while it
        // shares ownership of the Record. The Record thus lives as long as some copy of the
        // handle, and made keeps one.
        Model model(holder, reinterpret_cast<TSChangesetModel *>(holder.get()));
        made.append(model);
        return model;
    }
    int status(const Model &changeset) override { return record(changeset).status; }
    void setUUID(const Model &changeset, const QString &identifier) override { record(changeset).UUID = identifier; }
    void setLabel(const Model &changeset, const QString &label) override { record(changeset).label = label; }
    void takeSerializedChangesetSummary(const Model &changeset, const TSCLISerializedChangesetSummary &) override
    {
        record(changeset).tookSummary = true;
    }
    std::optional<LiveWorkingCopy> liveWorkingCopyDifftool(const Model &) override
    {
        // The empty answer sends the staging on to an ordinary changeset document.
        if (!offerLive)
            return std::nullopt;
        return LiveWorkingCopy{TSLGitRepository::makeWithRepositoryURL(QUrl::fromLocalFile("/repo"), false),
                               QUrl::fromLocalFile("/repo")};
    }
    QList<TSChangesetItem::Pointer> changesetItems(const Model &changeset) override
    {
        // Pairs with the lock in applyItems, since a test polls this while the items of a partial
        // changeset may still be on their way.
        std::lock_guard lock(m_mutex);
        return record(changeset).items;
    }
    void placeItemOfGitPair(const Model &, TSChangesetItem &, qint64) override { }
    void applyItems(const Model &changeset, const QList<TSChangesetItem::Pointer> &items, bool completed) override
    {
        std::lock_guard lock(m_mutex);
        // Replaces the items instead of adding to them, so the staging has to pass the earlier
        // items along with the new one or they are lost.
        record(changeset).items = items;
        record(changeset).applications.append(completed);
    }
    Model changesetModel(TSDocument *document) override { return m_models.value(document); }
    void setChangesetModel(TSDocument *document, const Model &changeset) override
    {
        m_models.insert(document, changeset);
        m_documents.insert(changeset.get(), document);
    }
    // Both ways of opening a live changeset raise the same counter, so liveOpenings tells how
    // often one was opened but not by which way. Returning true reports success without a window.
    bool openLiveWorkingCopyChangesetForRepository(const std::shared_ptr<TSLGitRepository> &, const QUrl &,
                                                   TSDocument *) override
    {
        ++liveOpenings;
        return true;
    }
    bool openLiveWorkingCopyChangesetForDifftool(const Model &, const LiveWorkingCopy &) override
    {
        ++liveOpenings;
        return true;
    }

private:
    std::mutex m_mutex;
    QHash<TSDocument *, Model> m_models;
    QHash<TSChangesetModel *, TSDocument *> m_documents;
};

class ChangesetStagingTest : public StagingTest
{
protected:
    void SetUp() override
    {
        StagingTest::SetUp();
        TSDocumentController::sharedDocumentController().registerDocumentClass(
            TSDocumentController::ChangesetDocumentType, [] {
                auto *document = new StagingTestDocument();
                document->accepts = false;
                return document;
            });
        Staging &staging = Staging::sharedController();
        staging.setChangesets(&changesets);
        staging.callers().setClock([this] { return m_now; });
        staging.setApplicationActivator([this](TSDocument *document) { activations.append(document); });
    }
    void TearDown() override
    {
        // The shared controller lives on into the next test, while the clock and the activator
        // capture this fixture and the fake is one of its members. All three are therefore
        // detached before the fixture goes away.
        Staging &staging = Staging::sharedController();
        staging.setChangesets(nullptr);
        staging.callers().setClock(nullptr);
        staging.setApplicationActivator([](TSDocument *) {});
        StagingTest::TearDown();
    }
    TSCLISerializedFileList fileListOf(const QStringList &paths, qint64 status = TSCLISerializedFileList::Changed)
    {
        TSCLISerializedFileList list;
        for (const QString &path : paths)
            list.addFile(TSSentFile(path, false));
        list.setStatus(status);
        return list;
    }
    // The parent pid and the number inside the UUID differ, 4811 against 4711, so a test can tell
    // which of them ended up as the process of the model.
    TSCLISerializedDiffInvocation partialInvocation(const QStringList &paths, qint32 pid = 4811)
    {
        TSCLISerializedPartialChangeset partial;
        partial.setFileList(fileListOf(paths));
        partial.setUUIDForProcess(QStringLiteral("PID:4711-99"));
        partial.setLabel(QStringLiteral("Changes"));
        TSCLISerializedDiffInvocation invocation;
        invocation.setParentPID(pid);
        invocation.setParentProcessName(QStringLiteral("git"));
        invocation.setPartialChangeset(partial);
        return invocation;
    }
    QStringList twoTexts()
    {
        // Static, so the count runs on across tests: the first call gives a1.txt and b1.txt, the
        // next a2.txt and b2.txt. Two invocations in one test therefore never send the same files.
        static int round = 0;
        ++round;
        return {textFile(QStringLiteral("a%1.txt").arg(round)), textFile(QStringLiteral("b%1.txt").arg(round))};
    }
    static StagingTestDocument *stagingDocument(TSDocument *document)
    {
        return static_cast<StagingTestDocument *>(document);
    }

    static inline int s_day = 0;
    // Each test starts one day, 86'400 seconds, after the one before. A live claim lasts 300
    // seconds in the shared controller, so none made in an earlier test still holds.
    QDateTime m_now = QDateTime::fromSecsSinceEpoch(1'900'000'000 + 86'400 * ++s_day, Qt::UTC);
    FakeChangesets changesets;
    // A null entry is an activation without a document.
    QList<TSDocument *> activations;
};

// The two resources are in the document when the call returns, while the changeset item follows
// later. It is applied with completed false, as further partial invocations can still add to the
// changeset.
TEST_F(ChangesetStagingTest, NewPartialChangesetMakesADocumentAndAppliesItsItemLater)
{
    TSDocument *document = Staging::sharedController().openDocumentForTSDiffInvocation(partialInvocation(twoTexts()));
    ASSERT_NE(document, nullptr);
    ASSERT_EQ(changesets.made.size(), 1);
    const FakeChangesets::Record &record = FakeChangesets::record(changesets.made.first());
    EXPECT_EQ(record.processIdentifier, 4811);
    EXPECT_EQ(record.UUID, QStringLiteral("PID:4711-99"));
    EXPECT_EQ(record.label, QStringLiteral("Changes"));
    EXPECT_EQ(changesets.tracked, QList<TSDocument *>({document}));
    EXPECT_TRUE(document->creationContext()->waitForReadyToDisplay);
    EXPECT_EQ(document->creationContext()->initialChangeset, changesets.made.first());
    EXPECT_EQ(document->resources().size(), 2);
    EXPECT_TRUE(activations.contains(document));
    // Asks through changesetItems, which takes the lock, and not through the record. The record is
    // read for its items only once this wait is over.
    ASSERT_TRUE(spinUntil([&] { return !changesets.changesetItems(changesets.made.first()).isEmpty(); }));
    EXPECT_EQ(record.applications, QList<bool>({false}));
    EXPECT_EQ(record.items.first()->status(), TSChangesetItem::Changed);
    EXPECT_EQ(record.items.first()->resources(), document->resources());
}

// A file for a changeset already on screen joins its document in the background. The one model
// counted below is the one this test made itself, so the staging made none.
TEST_F(ChangesetStagingTest, FoundChangesetTakesTheFileWithoutActivation)
{
    const auto model = changesets.makeChangesetModel(4711);
    auto *existing = Staging::sharedController().makeDocumentForNewTSResources(resourcesNamed({"t1"}), std::nullopt,
                                                                               nullptr, false, false);
    changesets.setChangesetModel(existing, model);
    changesets.found = model;
    // One item is there beforehand. The two items awaited below, with the Added one still first,
    // show that the new item was put behind it.
    FakeChangesets::record(model).items
        = {TSChangesetItem::changesetItemWithLabel({}, resourcesNamed({"t1"}), TSChangesetItem::Added)};

    EXPECT_EQ(Staging::sharedController().openDocumentForTSDiffInvocation(partialInvocation(twoTexts())), existing);
    EXPECT_TRUE(activations.isEmpty());
    EXPECT_EQ(changesets.made.size(), 1);
    ASSERT_TRUE(spinUntil([&] { return changesets.changesetItems(model).size() == 2; }));
    EXPECT_EQ(changesets.changesetItems(model).first()->status(), TSChangesetItem::Added);

    // A changeset whose window was closed takes nothing more.
    FakeChangesets::record(model).status = Changesets::DocumentClosed;
    const qsizetype resourceCount = existing->resources().size();
    EXPECT_EQ(Staging::sharedController().openDocumentForTSDiffInvocation(partialInvocation(twoTexts())), nullptr);
    EXPECT_EQ(existing->resources().size(), resourceCount);
}

// When the subsystem offers a document for an equal changeset, the staging returns and activates
// it. Unlike a new document it is not handed over for tracking again.
TEST_F(ChangesetStagingTest, EquivalentChangesetDocumentIsReused)
{
    auto *reused = Staging::sharedController().makeDocumentForNewTSResources(resourcesNamed({"t1"}), std::nullopt,
                                                                             nullptr, false, false);
    changesets.updatedDocument = reused;
    const qsizetype before = documentCount();
    EXPECT_EQ(Staging::sharedController().openDocumentForTSDiffInvocation(partialInvocation(twoTexts())), reused);
    EXPECT_EQ(documentCount(), before);
    EXPECT_TRUE(changesets.tracked.isEmpty());
    EXPECT_TRUE(activations.contains(reused));
}

// The limit of the claim is inclusive. At 300 seconds the invocation is dropped before a model is
// made, so made stays at 1; at 301 the claim has run out and a second live opening follows. The
// answer is null each time, as no document was made for the call.
TEST_F(ChangesetStagingTest, WholeWorkingCopyGoesToTheLiveChangesetForFiveMinutes)
{
    changesets.offerLive = true;
    const qsizetype before = documentCount();
    auto invocation = partialInvocation(twoTexts());
    Staging &staging = Staging::sharedController();
    EXPECT_EQ(staging.openDocumentForTSDiffInvocation(invocation), nullptr);
    EXPECT_EQ(changesets.liveOpenings, 1);
    // Claimed: nothing else happens, not even a model.
    m_now = m_now.addSecs(300);
    EXPECT_EQ(staging.openDocumentForTSDiffInvocation(invocation), nullptr);
    EXPECT_EQ(changesets.liveOpenings, 1);
    EXPECT_EQ(changesets.made.size(), 1);
    m_now = m_now.addSecs(1);
    EXPECT_EQ(staging.openDocumentForTSDiffInvocation(invocation), nullptr);
    EXPECT_EQ(changesets.liveOpenings, 2);
    EXPECT_EQ(documentCount(), before);

    // A static changeset never goes live.
    auto frozen = partialInvocation(twoTexts(), 4812);
    // The pid 4812 keeps this invocation clear of the claim held for 4811, so the forced static
    // mode alone explains why a document appears.
    frozen.setForceStatic(true);
    EXPECT_NE(staging.openDocumentForTSDiffInvocation(frozen), nullptr);
    EXPECT_EQ(changesets.liveOpenings, 2);
}

// Of the pairs tried here only folder against folder goes without the sidebar; a single file on
// one side is enough to allow it.
TEST_F(ChangesetStagingTest, TwoFoldersNeedNoSidebar)
{
    const QString folderA = m_folder.filePath(QStringLiteral("da"));
    const QString folderB = m_folder.filePath(QStringLiteral("db"));
    QDir().mkpath(folderA);
    QDir().mkpath(folderB);
    const QString file = textFile(QStringLiteral("f.txt"));
    struct Row
    {
        const char *name;
        QStringList paths;
        bool sidebar;
    };
    const Row rows[] = {{"TwoFolders", {folderA, folderB}, false},
                        {"TwoFiles", twoTexts(), true},
                        {"FolderAndFile", {folderA, file}, true}};
    // The rows get the pids 5001, 5002 and 5003, so none of them looks like a follow-up from the
    // caller before.
    qint32 pid = 5000;
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        TSDocument *document
            = Staging::sharedController().openDocumentForTSDiffInvocation(partialInvocation(row.paths, ++pid));
        ASSERT_NE(document, nullptr);
        EXPECT_EQ(document->creationContext()->allowChangesetSidebar, row.sidebar);
    }
}

TEST_F(ChangesetStagingTest, WholeChangesetAppliesAllItemsAtOnce)
{
    TSCLISerializedChangeset changeset;
    changeset.addFileList(fileListOf(twoTexts(), TSCLISerializedFileList::Moved));
    changeset.addFileList(fileListOf({textFile(QStringLiteral("added.txt"))}, TSCLISerializedFileList::Added));
    // A list without files yields no item, so the three lists make two items, in the order they
    // were added.
    changeset.addFileList(TSCLISerializedFileList());
    changeset.setLabel(QStringLiteral("Release"));
    TSCLISerializedDiffInvocation invocation;
    invocation.setParentPID(4711);
    invocation.setParentProcessName(QStringLiteral("git"));
    invocation.setChangeset(changeset);

    TSDocument *document = Staging::sharedController().openDocumentForTSDiffInvocation(invocation);
    ASSERT_NE(document, nullptr);
    EXPECT_EQ(changesets.tracked, QList<TSDocument *>({document}));
    const FakeChangesets::Record &record = FakeChangesets::record(changesets.changesetModel(document));
    EXPECT_EQ(record.label, QStringLiteral("Release"));
    // One entry with completed true: both items came in a single call and before the staging
    // returned, which is why no wait is needed here.
    EXPECT_EQ(record.applications, QList<bool>({true}));
    ASSERT_EQ(record.items.size(), 2);
    EXPECT_EQ(record.items.at(0)->status(), TSChangesetItem::Moved);
    EXPECT_EQ(record.items.at(1)->status(), TSChangesetItem::Added);
}

TEST_F(ChangesetStagingTest, ClosingByIdentifierReachesTheChangesets)
{
    Staging::sharedController().markChangesetWithUUIDAsClosed(QStringLiteral("UUID:review"));
    EXPECT_EQ(changesets.closedIdentifiers, QStringList({"UUID:review"}));
}

TEST_F(ChangesetStagingTest, WithoutChangesetsNoChangesetDocumentIsMade)
{
    // Takes away the fake that SetUp installed. The staging must then give up without a document,
    // yet it still activates the application once, which shows as the single null entry below.
    Staging::sharedController().setChangesets(nullptr);
    const qsizetype before = documentCount();
    EXPECT_EQ(Staging::sharedController().openDocumentForTSDiffInvocation(partialInvocation(twoTexts())), nullptr);
    EXPECT_EQ(documentCount(), before);
    EXPECT_EQ(activations, QList<TSDocument *>({nullptr}));
}

} // namespace
