// The recent and favourite comparisons: the entries' stored form and its
// strict reading, the recents' rules (newest first, the limit, matching by
// GUID then by the files' hash, validation), the favourites' rules, the
// document controller's notes, Open Recent submenu and refusals, and the
// restorable state of a comparison (Git versions included) read back.
#include "DocumentTestSupport.h"

#include "../Git Client/TGIGitFixture.h"
#include "TSDocumentComparisonSettings.h"

#include "PLUserDefaults.h"
#include "TSComparisonDocument.h"
#include "TSDocumentController.h"
#include "TSFile.h"
#include "TSFileArrayController.h"
#include "TSGitResource.h"
#include "TSLFavoriteDocumentsManager.h"
#include "TSLGitCommit.h"
#include "TSLPreferenceKeys.h"
#include "TSLPreferences.h"
#include "TSLRecentDocument.h"
#include "TSLRecentDocumentsManager.h"
#include "TSLRecentsArchive.h"
#include "TSRegularExpressionTextFilter.h"
#include "TSTextFilterManager.h"

#include <QCborArray>
#include <QCborMap>
#include <QCborValue>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMenu>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using Recents = TSLRecentDocumentsManager;
using Favorites = TSLFavoriteDocumentsManager;

// Marks a state as a changeset's for the check that SetUp installs.
const QString ChangesetFlagKey = QStringLiteral("isChangesetDocument");

// Makes an entry with just the fields a stored entry needs, plus a type and a hash. It has no
// restorable state, so tests that read it back through a manager's validated list have to add one.
TSLRecentDocument::Pointer recentsEntry(const QString &guid, quint64 type = TSDocument::TextType, quint64 pathHash = 0)
{
    auto entry = std::make_shared<TSLRecentDocument>();
    entry->displayName = guid;
    entry->guid = guid;
    entry->documentType = type;
    entry->resourcePathsHash = pathHash;
    entry->date = QDateTime::currentDateTime();
    return entry;
}

// Reads the stored value past the managers, so a test can tell what was written from what is held
// in memory.
QVariant storedValue(const QString &key)
{
    return PLUserDefaults::standardUserDefaults().objectForKey(key);
}

// Keeps the order of the entries, which is what most list checks are about.
QStringList guidsOf(const TSLRecentDocument::List &entries)
{
    QStringList guids;
    for (const auto &entry : entries)
        guids.append(entry->guid);
    return guids;
}

// Files in a folder of the test's own, comparison documents over them, and
// a changeset check that takes any state with the changeset flag (the
// changeset document lies above this library).
class RecentDocumentsTest : public testing::Test
{
protected:
    // The managers are shared by the whole process and keep their lists from test to test. The
    // stored lists are removed first and then both managers load again, which leaves them empty;
    // loading first would bring back the old entries.
    void SetUp() override
    {
        TSComparisonDocument::registerDocumentClass();
        Recents::setRestorableStateCheck(Recents::DocumentClass::Changeset, [](const QVariantMap &state) {
            return state.value(ChangesetFlagKey).toBool();
        });
        for (const QString &key : {Recents::RecentDocumentsKey, Favorites::FavoriteDocumentsKey})
            PLUserDefaults::standardUserDefaults().removeObjectForKey(key);
        // An empty optional removes the limit setting, so the default of 10 applies until a test
        // sets its own.
        TSLPreferences::NSRecentDocumentsLimit().setValue(std::nullopt);
        Recents::sharedManager().loadRecentDocuments();
        Favorites::sharedManager().loadFavoriteDocuments();
        for (const char *name : {"a.txt", "b.txt", "c.txt"})
            write(QLatin1String(name), "text\n");
    }
    void TearDown() override
    {
        // The loop runs over a copy of the list, because removing a document changes the
        // controller's own list during the loop. TearDown comes before the temporary folder is
        // destroyed, so the files are still there when the documents close.
        for (TSDocument *document : QList(controller().documents()))
            controller().removeDocument(document, true);
        // Takes the check away again, so that the rule made up for these tests does not stay
        // behind in the manager.
        Recents::setRestorableStateCheck(Recents::DocumentClass::Changeset, nullptr);
        TSLPreferences::NSRecentDocumentsLimit().setValue(std::nullopt);
    }

    static TSDocumentController &controller() { return TSDocumentController::sharedDocumentController(); }
    QString path(const QString &name) const { return QDir(folder.path()).filePath(name); }
    // Opening for writing empties an existing file, so the content is replaced. The file is
    // closed, and its content flushed, when the function returns. A failed open ends just this
    // helper and the test goes on.
    void write(const QString &name, const QByteArray &content) const
    {
        QFile file(path(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    // A comparison of the named files, listed by the controller (as a window's document is).
    TSComparisonDocument *comparison(const QStringList &names)
    {
        // The tests do not delete the document: it is handed to the controller, and TearDown
        // removes it from there.
        auto *document = new TSComparisonDocument();
        QStringList paths;
        for (const QString &name : names)
            paths.append(path(name));
        document->addTSResources(resourcesForPaths(paths));
        controller().addDocument(document);
        return document;
    }
    // The state holds the flag and nothing else. That is enough for the installed check, so a
    // changeset entry passes validation without any file on disk.
    TSLRecentDocument::Pointer changesetEntry(const QString &guid, quint64 pathHash)
    {
        auto entry = recentsEntry(guid, TSDocument::ChangesetType, pathHash);
        entry->restorableState = TSLRecentDocument::archiveRestorableState({{ChangesetFlagKey, true}});
        return entry;
    }

    QTemporaryDir folder;
};

} // namespace

TEST_F(RecentDocumentsTest, EveryFieldSurvivesTheStoredForm)
{
    // The hash has its top bit set and is larger than a signed 64-bit number can hold, so a
    // conversion that clips, rounds or goes through a double would show. The date carries
    // milliseconds, and the comparison below includes them.
    auto entry = recentsEntry(QStringLiteral("guid-1"), TSDocument::ImageType, 0xfedcba9876543210ULL);
    entry->pathString = QStringLiteral("a.png\nb.png");
    entry->title = QStringLiteral("a.png | b.png");
    entry->subtitle = QStringLiteral("Image");
    entry->frameString = QStringLiteral("10 20 300 400 0 0 1600 1000 ");
    entry->restorableState = TSLRecentDocument::archiveRestorableState({{QStringLiteral("guid"), entry->guid}});
    auto bare = recentsEntry(QStringLiteral("guid-2"));

    // Both directions run in one go: the entries become the stored value, and the list is read
    // back from that value.
    const TSLRecentDocument::List read
        = TSLRecentDocument::entriesFromStoredValue(TSLRecentDocument::storedValueFromEntries({entry, bare}));
    ASSERT_EQ(read.size(), 2);
    const TSLRecentDocument &back = *read.first();
    EXPECT_EQ(back.displayName, entry->displayName);
    EXPECT_EQ(back.pathString, entry->pathString);
    EXPECT_EQ(back.title, entry->title);
    EXPECT_EQ(back.subtitle, entry->subtitle);
    EXPECT_EQ(back.date, entry->date);
    EXPECT_EQ(back.guid, entry->guid);
    EXPECT_EQ(back.documentType, quint64(TSDocument::ImageType));
    EXPECT_EQ(back.resourcePathsHash, 0xfedcba9876543210ULL) << "all 64 bits of the hash";
    EXPECT_EQ(back.restorableState, entry->restorableState);
    EXPECT_EQ(back.frameString, entry->frameString);
    EXPECT_EQ(back.restorableStateDictionary().value(QStringLiteral("guid")).toString(), entry->guid);
    EXPECT_EQ(read.last()->dictionaryRepresentation(), bare->dictionaryRepresentation())
        << "texts left empty are not written and read back empty";
    EXPECT_FALSE(bare->dictionaryRepresentation().contains(TSLRecentDocument::TitleKey));
    // The hash is printed as an unsigned decimal number, not in hexadecimal and not negative.
    EXPECT_EQ(entry->description(), QStringLiteral("guid-1 - resourcePathsHash: %1").arg(0xfedcba9876543210ULL));
}

TEST_F(RecentDocumentsTest, MalformedStoredValuesAreDroppedWithoutACrash)
{
    // The base for the broken entries. Each of them differs from this one in a single field, so a
    // refusal can be put down to that field.
    const QCborMap good
        = QCborValue::fromVariant(recentsEntry(QStringLiteral("good"))->dictionaryRepresentation()).toMap();
    const auto withValue = [&good](const QString &key, const QCborValue &value) {
        QCborMap changed = good;
        changed[key] = value;
        return changed;
    };
    const auto without = [&good](const QString &key) {
        QCborMap changed = good;
        changed.remove(key);
        return changed;
    };
    // The bad entry stands before the good one. Keeping one entry thus shows that the reader goes
    // on after a bad entry instead of giving up on the list.
    const auto listOf = [&good](const QCborValue &bad) { return QCborArray{bad, good}.toCborValue().toCbor(); };
    const QByteArray valid = QCborArray{good}.toCborValue().toCbor();
    struct Row
    {
        const char *name;
        QVariant stored;
        int kept;
    };
    // The rows fall into two groups. When the value as a whole cannot be read, nothing is kept,
    // even if a good entry is in it. When a single entry is bad, that one is dropped and the good
    // one stays. The first row shows that the good entry is readable at all.
    const Row rows[] = {
        {"the good entry alone", valid, 1},
        {"a text instead of bytes", QStringLiteral("RecentDocuments"), 0},
        {"a list as the old readable form", QVariantList{good.toVariantMap()}, 0},
        {"truncated", valid.left(valid.size() - 3), 0},
        {"trailing bytes", valid + QByteArray("\x01", 1), 0},
        {"a map, not a list", good.toCborValue().toCbor(), 0},
        {"oversized", QByteArray(TSLRecentsArchive::MaximumListBytes + 1, '\x80'), 0},
        {"a list that says it holds 2^64-1 entries", QByteArray::fromHex("9bffffffffffffffff"), 0},
        {"a text that says it is 2^63 bytes long",
         QByteArray::fromHex("81") + QByteArray::fromHex("7b8000000000000000"), 0},
        {"an entry that is no map", listOf(QCborValue(42)), 1},
        {"an entry without displayName", listOf(without(TSLRecentDocument::DisplayNameKey)), 1},
        {"an entry without date", listOf(without(TSLRecentDocument::DateKey)), 1},
        {"an entry without guid", listOf(without(TSLRecentDocument::GUIDKey)), 1},
        {"a GUID that is a number", listOf(withValue(TSLRecentDocument::GUIDKey, 7)), 1},
        {"a type that is a text", listOf(withValue(TSLRecentDocument::TypeKey, QStringLiteral("1"))), 1},
        {"a date that is a text", listOf(withValue(TSLRecentDocument::DateKey, QStringLiteral("yesterday"))), 1},
        {"a state that is a text", listOf(withValue(TSLRecentDocument::RestorableStateKey, QStringLiteral("state"))),
         1},
        {"a hash that is a float", listOf(withValue(TSLRecentDocument::PathHashKey, 1.5)), 1},
        {"a tagged value",
         listOf(withValue(TSLRecentDocument::TitleKey, QCborValue(QCborTag(32), QStringLiteral("x")))), 1},
        {"a number as key", listOf(QCborMap{{1, QStringLiteral("x")}}), 1},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const TSLRecentDocument::List entries = TSLRecentDocument::entriesFromStoredValue(row.stored);
        EXPECT_EQ(entries.size(), row.kept);
        // First() needs a list that is not empty, so the rows that keep nothing stop at the size
        // check. For the others this makes sure that the survivor is the good entry and not the
        // bad one.
        if (!entries.isEmpty()) {
            EXPECT_EQ(entries.first()->guid, QStringLiteral("good"));
        }
    }
}

TEST_F(RecentDocumentsTest, RestorableStatesAreDecodedStrictly)
{
    // The loop wraps the text in MaximumNesting + 1 lists, and the map around them in the table
    // adds one more level, so the value lies beyond the limit however deep that is set.
    QVariant nested = QStringLiteral("deep");
    for (int level = 0; level <= TSLRecentsArchive::MaximumNesting; ++level)
        nested = QVariantList{nested};
    struct Row
    {
        const char *name;
        QByteArray bytes;
        bool read;
    };
    // Text, whole number, boolean, bytes and list are accepted as values; a float or a null
    // anywhere refuses the whole state. In the size row the text alone is as long as the limit,
    // and the map and key around it push the total over.
    const Row rows[] = {
        {"a map of the allowed kinds",
         TSLRecentsArchive::archive(
             QVariantMap{{"s", "x"}, {"i", qint64(-1)}, {"b", true}, {"d", QByteArray("x")}, {"l", QVariantList{}}}),
         true},
        {"no bytes", QByteArray(), false},
        {"a float inside", TSLRecentsArchive::archive(QVariantMap{{"f", 1.5}}), false},
        {"null inside", QCborMap{{QStringLiteral("n"), QCborValue(nullptr)}}.toCborValue().toCbor(), false},
        {"nested too deep", TSLRecentsArchive::archive(QVariantMap{{"n", nested}}), false},
        {"over the size limit",
         TSLRecentsArchive::archive(QVariantMap{{"s", QString(TSLRecentsArchive::MaximumStateBytes, 'x')}}), false},
        {"not a map", TSLRecentsArchive::archive(QVariantList{1}), false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        TSLRecentDocument entry;
        entry.restorableState = row.bytes;
        // A refused state reads as an empty map, and there is no separate error. This is why the
        // accepted row must have something in it.
        EXPECT_EQ(!entry.restorableStateDictionary().isEmpty(), row.read);
    }
}

TEST_F(RecentDocumentsTest, RecordingKeepsOneEntryPerDocumentNewestFirst)
{
    Recents &recents = Recents::sharedManager();
    TSComparisonDocument *first = comparison({"a.txt", "b.txt"});
    TSComparisonDocument *second = comparison({"b.txt", "c.txt"});
    recents.addToRecents(*first);
    recents.addToRecents(*second);
    // The later record comes first, whatever order the documents were made in.
    EXPECT_EQ(guidsOf(recents.recentDocuments()), QStringList({second->guid(), first->guid()}));

    // Again: one entry for it, now on top.
    recents.addToRecents(*first);
    EXPECT_EQ(guidsOf(recents.recentDocuments()), QStringList({first->guid(), second->guid()}));

    // The same files under another GUID replace the older entry.
    TSComparisonDocument *sameFiles = comparison({"a.txt", "b.txt"});
    // The precondition for the next step: the two documents have different GUIDs but the same
    // files, and therefore the same hash. If the hashes differed, the list would simply grow to
    // three entries.
    ASSERT_EQ(sameFiles->recentsResourcePathsHash(), first->recentsResourcePathsHash());
    recents.addToRecents(*sameFiles);
    EXPECT_EQ(guidsOf(recents.recentDocuments()), QStringList({sameFiles->guid(), second->guid()}));
    EXPECT_EQ(guidsOf(TSLRecentDocument::entriesFromStoredValue(storedValue(Recents::RecentDocumentsKey))),
              QStringList({sameFiles->guid(), second->guid()}))
        << "every record stores the whole list";

    // The next start reads what was stored.
    recents.loadRecentDocuments();
    EXPECT_EQ(guidsOf(recents.recentDocuments()), QStringList({sameFiles->guid(), second->guid()}));
}

TEST_F(RecentDocumentsTest, TheLimitCapsTheListAndZeroEmptiesIt)
{
    Recents &recents = Recents::sharedManager();
    EXPECT_EQ(Recents::maximumRecentDocumentCount(), 10) << "without the setting";
    TSLPreferences::NSRecentDocumentsLimit().setValue(2);
    const QStringList pairs[] = {{"a.txt", "b.txt"}, {"b.txt", "c.txt"}, {"a.txt", "c.txt"}};
    QStringList guids;
    // Each GUID is put at the front of the expected list, so it runs from newest to oldest. With a
    // limit of 2, mid(0, 2) leaves the last two pairs, and the first comparison is the one that
    // drops out.
    for (const QStringList &pair : pairs) {
        TSComparisonDocument *document = comparison(pair);
        recents.addToRecents(*document);
        guids.prepend(document->guid());
    }
    EXPECT_EQ(guidsOf(recents.recentDocuments()), guids.mid(0, 2));

    // A limit of 0 does not mean unlimited: the new entry is cut off along with the older ones,
    // and an empty list is stored.
    TSLPreferences::NSRecentDocumentsLimit().setValue(0);
    recents.addToRecents(*comparison({"a.txt"}));
    EXPECT_TRUE(recents.recentDocuments().isEmpty());
    EXPECT_TRUE(TSLRecentDocument::entriesFromStoredValue(storedValue(Recents::RecentDocumentsKey)).isEmpty());
}

TEST_F(RecentDocumentsTest, MatchingTakesTheGUIDThenTheFilesHash)
{
    Recents &recents = Recents::sharedManager();
    TSComparisonDocument *document = comparison({"a.txt", "b.txt"});
    // Three entries cover the ways to match. This one has the GUID and a hash of 0, the next has
    // the hash under another GUID, and the last has both.
    auto byGUID = recentsEntry(document->guid());
    auto byHash = recentsEntry(QStringLiteral("other"), TSDocument::TextType, document->recentsResourcePathsHash());
    auto both = recentsEntry(document->guid(), TSDocument::TextType, document->recentsResourcePathsHash());
    // The manager validates its entries when they are read, so each needs a state naming a file
    // that exists. The state names a.txt alone though the document has two files; matching looks
    // at the GUID and the stored hash, not at this list.
    for (const auto &entry : {byHash, byGUID, both})
        entry->restorableState = TSLRecentDocument::archiveRestorableState(
            {{TSComparisonDocument::ResourcesStateKey,
              QVariantList{QVariantMap{
                  {TSComparisonDocument::ResourceURLStateKey, QUrl::fromLocalFile(path("a.txt")).toString()}}}}});
    recents.setRecentDocuments({byHash, byGUID, both});
    // Two passes over the list byHash, byGUID, both. The GUID pass finds byGUID and both, and the
    // hash pass finds byHash and both. The second result is appended to the first without removing
    // repeats, so four entries come back from three.
    const TSLRecentDocument::List matching = recents.recentDocumentsMatchingDocument(*document);
    EXPECT_EQ(matching, TSLRecentDocument::List({byGUID, both, byHash, both}))
        << "GUIDs first; an entry meeting both is listed twice";
    EXPECT_TRUE(recents.documentIsInRecents(*document));
}

TEST_F(RecentDocumentsTest, ChangesetEntriesAreEqualByTheirFilesHash)
{
    Recents &recents = Recents::sharedManager();
    // These two differ in their GUIDs and share the hash 77; the third has 78. For changesets the
    // GUID plays no part in equality.
    auto one = changesetEntry(QStringLiteral("one"), 77);
    auto two = changesetEntry(QStringLiteral("two"), 77);
    auto other = changesetEntry(QStringLiteral("three"), 78);
    EXPECT_TRUE(one->isEqualToRecentDocument(*two));
    EXPECT_EQ(one->hash(), two->hash());
    // Worked out: 77 is 1001101 in binary, and flipping the bit worth 4 gives 1001001, which is
    // 73. Equal entries must have equal hashes, so the GUID stays out of this value too.
    EXPECT_EQ(one->hash(), 77ULL ^ 4);
    EXPECT_FALSE(one->isEqualToRecentDocument(*other));
    EXPECT_FALSE(one->isEqualToRecentDocument(*recentsEntry(QStringLiteral("one"), TSDocument::TextType, 77)))
        << "another kind of document is never equal";
    // The two equal entries are not next to each other, so removal has to go through the whole
    // list and not stop at the first match.
    recents.setRecentDocuments({one, other, two});
    EXPECT_TRUE(recents.removeFromRecents(*one));
    EXPECT_EQ(guidsOf(recents.recentDocuments()), QStringList({QStringLiteral("three")}))
        << "removing one removes both";
}

TEST_F(RecentDocumentsTest, LoadingKeepsTheFirstOfEqualGUIDsAndAnUnreadableStoreReadsEmpty)
{
    Recents &recents = Recents::sharedManager();
    TSComparisonDocument *document = comparison({"a.txt", "b.txt"});
    // Both entries come from one document and so share its GUID. The title set on the second tells
    // them apart afterwards.
    auto first = TSLRecentDocument::recentDocumentFromDocument(*document);
    auto second = TSLRecentDocument::recentDocumentFromDocument(*document);
    second->title = QStringLiteral("second");
    PLUserDefaults &defaults = PLUserDefaults::standardUserDefaults();
    // The list is written straight into the defaults, because the manager itself would not record
    // the same GUID twice.
    defaults.setObject(TSLRecentDocument::storedValueFromEntries({first, second}), Recents::RecentDocumentsKey);
    recents.loadRecentDocuments();
    ASSERT_EQ(recents.recentDocuments().size(), 1);
    // An empty title shows that the first entry was kept and the one titled "second" was dropped.
    EXPECT_TRUE(recents.recentDocuments().first()->title.isEmpty());

    // The length is given because the bytes contain a zero, where a plain C string would end.
    const QByteArray garbage("\xff\x00garbage", 9);
    defaults.setObject(garbage, Recents::RecentDocumentsKey);
    recents.loadRecentDocuments();
    EXPECT_TRUE(recents.recentDocuments().isEmpty());
    EXPECT_EQ(storedValue(Recents::RecentDocumentsKey).toByteArray(), garbage) << "reading writes nothing";
    // Recording starts from the empty list that the failed load left, so the unreadable bytes are
    // replaced by a list of one.
    recents.addToRecents(*document);
    EXPECT_EQ(TSLRecentDocument::entriesFromStoredValue(storedValue(Recents::RecentDocumentsKey)).size(), 1)
        << "the next store writes the list again";
}

TEST_F(RecentDocumentsTest, EntriesOfMovedOrTrashedFilesGoAtTheNextReadAndStore)
{
    Recents &recents = Recents::sharedManager();
    TSComparisonDocument *moved = comparison({"a.txt"});
    TSComparisonDocument *trashed = comparison({"b.txt"});
    TSComparisonDocument *kept = comparison({"c.txt"});
    // Recording happens while the files exist; entries of missing files would not stay in the
    // list. The assertion makes sure that the later loss comes from the move and the deletion.
    for (TSComparisonDocument *document : {moved, trashed, kept})
        recents.addToRecents(*document);
    ASSERT_EQ(recents.recentDocuments().size(), 3);

    // An entry does not follow its file to a new name, although the file still exists elsewhere in
    // the same folder. A file in the trash counts as gone as well.
    ASSERT_TRUE(QFile::rename(path("a.txt"), path("elsewhere.txt")));
    ASSERT_TRUE(QFile::moveToTrash(path("b.txt")));
    // The value is taken before the list is read, as reading is what validates. The stored list
    // therefore still has three entries while the one in memory shows one.
    const QVariant before = storedValue(Recents::RecentDocumentsKey);
    EXPECT_EQ(guidsOf(recents.recentDocuments()), QStringList({kept->guid()}));
    EXPECT_EQ(storedValue(Recents::RecentDocumentsKey), before) << "validation does not write";

    // Removing an entry that is not listed answers no and writes nothing.
    PLUserDefaults::standardUserDefaults().setObject(QByteArray("marker"), Recents::RecentDocumentsKey);
    EXPECT_FALSE(recents.removeFromRecents(*recentsEntry(QStringLiteral("unknown"))));
    EXPECT_EQ(storedValue(Recents::RecentDocumentsKey).toByteArray(), QByteArray("marker"));

    // Clearing does write: the marker is replaced by an empty list that can be read again.
    recents.clearRecentDocuments();
    EXPECT_TRUE(recents.recentDocuments().isEmpty());
    EXPECT_TRUE(TSLRecentDocument::entriesFromStoredValue(storedValue(Recents::RecentDocumentsKey)).isEmpty());
}

TEST_F(RecentDocumentsTest, FavouritesKeepTheirOrderAndAreKnownByGUID)
{
    Favorites &favorites = Favorites::sharedManager();
    // Makes an entry from a real comparison, so that its state names an existing file and passes
    // validation.
    const auto entryFor = [this](const QStringList &names) {
        return TSLRecentDocument::recentDocumentFromDocument(*comparison(names));
    };
    auto first = entryFor({"a.txt"});
    auto second = entryFor({"b.txt"});
    favorites.addFavorite(first);
    favorites.addFavorite(second);
    // New favourites go to the end, the opposite of the recents, where the newest comes first.
    EXPECT_EQ(guidsOf(favorites.favoriteDocuments()), QStringList({first->guid, second->guid}));

    // The same GUID again: replaced in its place, with the new texts.
    auto renamed = std::make_shared<TSLRecentDocument>(*first);
    // A copy keeps the GUID and the state, so just the name and the date below are new.
    renamed->displayName = QStringLiteral("renamed");
    // A date one day ahead would move the entry if favourites were sorted by date. It stays first,
    // which shows that they are not.
    renamed->date = QDateTime::currentDateTime().addDays(1);
    favorites.addFavorite(renamed);
    ASSERT_EQ(favorites.favoriteDocuments().size(), 2);
    EXPECT_EQ(favorites.favoriteDocuments().first()->displayName, QStringLiteral("renamed"));
    EXPECT_TRUE(favorites.isFavorite(*first));

    // The list holds the renamed copy by now, and the older object still finds it, because the
    // GUID is what counts.
    EXPECT_TRUE(favorites.removeFromFavorites(*first));
    // The marker takes the place of the stored list, so a write of any kind would overwrite it and
    // show up in the check below.
    PLUserDefaults::standardUserDefaults().setObject(QByteArray("marker"), Favorites::FavoriteDocumentsKey);
    EXPECT_FALSE(favorites.removeFromFavorites(*first)) << "the second removal finds nothing";
    EXPECT_EQ(storedValue(Favorites::FavoriteDocumentsKey).toByteArray(), QByteArray("marker")) << "and writes nothing";
    EXPECT_FALSE(favorites.isFavorite(*first));

    // Stored favourites of one GUID all load; one whose file went is kept
    // by hasFavorites and dropped by the validated list.
    PLUserDefaults::standardUserDefaults().setObject(TSLRecentDocument::storedValueFromEntries({second, second}),
                                                     Favorites::FavoriteDocumentsKey);
    // Unlike the recents, the favourites do not drop a repeated GUID when they load, so both
    // copies remain.
    favorites.loadFavoriteDocuments();
    EXPECT_EQ(favorites.favoriteDocuments().size(), 2);
    ASSERT_TRUE(QFile::remove(path("b.txt")));
    // The order of these three lines is part of the test. hasFavorites looks at the list without
    // checking files and says yes; favoriteDocuments then validates and drops the two entries;
    // after that hasFavorites says no. Reading the list therefore changes what the manager holds.
    EXPECT_TRUE(favorites.hasFavorites());
    EXPECT_TRUE(favorites.favoriteDocuments().isEmpty());
    EXPECT_FALSE(favorites.hasFavorites());
}

TEST_F(RecentDocumentsTest, FavouritesAreValidatedByTheirKindAndChangesetsRemovedTogether)
{
    Favorites &favorites = Favorites::sharedManager();
    auto one = changesetEntry(QStringLiteral("one"), 5);
    auto two = changesetEntry(QStringLiteral("two"), 5);
    // This entry has the state of a changeset and the type of a text comparison. The changeset
    // check would accept its state, so it goes only because the entry's own type picks the check.
    auto textWithChangesetState = changesetEntry(QStringLiteral("text"), 6);
    textWithChangesetState->documentType = TSDocument::TextType;
    favorites.setFavoriteDocuments({one, two, textWithChangesetState});
    EXPECT_EQ(guidsOf(favorites.favoriteDocuments()), QStringList({"one", "two"}))
        << "a text entry is checked by the comparison's rule only";
    // Removing one of the two takes the other with it, since both have the hash 5. For text
    // entries the GUID decides instead, as the previous test shows.
    EXPECT_TRUE(favorites.removeFromFavorites(*two));
    EXPECT_TRUE(favorites.favoriteDocuments().isEmpty()) << "changesets over the same files are equal";
}

TEST_F(RecentDocumentsTest, TheControllerNotesNeitherUnlistedDocumentsNorThoseOfNoKnownKind)
{
    Recents &recents = Recents::sharedManager();
    // This document has a file but was not added to the controller, and that alone keeps it out of
    // the recents.
    TSComparisonDocument unlisted;
    unlisted.addTSResources(resourcesForPaths({path("a.txt")}));
    controller().noteNewRecentDocument(&unlisted);
    EXPECT_TRUE(recents.recentDocuments().isEmpty()) << "not one of the controller's documents";

    // Listed and asking to be tracked, but of no known kind yet (no scope shows it).
    auto *listed = new TSComparisonDocument();
    listed->addTSResources(resourcesForPaths({path("a.txt"), path("b.txt")}));
    controller().addDocument(listed);
    // These two checks set the case up: the document asks to be tracked and is listed, so its type
    // is the one reason left for refusing it. If it already had a kind, the test below would prove
    // nothing.
    EXPECT_TRUE(listed->documentShouldBeTrackedInRecents());
    ASSERT_EQ(listed->documentType(), TSDocument::OtherType);
    controller().noteNewRecentDocument(listed);
    EXPECT_TRUE(recents.recentDocuments().isEmpty()) << "a document of kind 0 never enters the list";

    unlisted.removeAllTSResources();
    // Closed while its files are still there.
    for (TSDocument *document : QList(controller().documents()))
        controller().removeDocument(document, true);
}

TEST_F(RecentDocumentsTest, OpenRecentSubmenuListsTheEntriesAndClearMenu)
{
    QMenu menu;
    controller().setRecentDocumentsMenu(&menu);
    // The menu is filled when it is about to show. Sending the signal by hand does that without
    // opening a menu on the screen.
    emit menu.aboutToShow();
    ASSERT_EQ(menu.actions().size(), 1);
    EXPECT_EQ(menu.actions().first()->text(), TSDocumentController::ClearMenuTitle);
    EXPECT_FALSE(menu.actions().first()->isEnabled()) << "alone and disabled when empty";

    TSComparisonDocument *first = comparison({"a.txt", "b.txt"});
    TSComparisonDocument *second = comparison({"b.txt", "c.txt"});
    Recents::sharedManager().addToRecents(*first);
    Recents::sharedManager().addToRecents(*second);
    emit menu.aboutToShow();
    const QList<QAction *> items = menu.actions();
    // Two entries, a separator and the clear item make four. The newest entry is at index 0, so
    // index 1 is the first comparison.
    ASSERT_EQ(items.size(), 4);
    EXPECT_EQ(items.at(0)->text(), second->displayNameUsedByRecentDocument());
    EXPECT_EQ(items.at(1)->text(), first->displayNameUsedByRecentDocument());
    EXPECT_FALSE(items.at(0)->icon().isNull()) << "the document's icon";
    EXPECT_TRUE(items.at(2)->isSeparator());
    // The same item that was disabled in the empty menu is enabled now that there is something to
    // clear.
    EXPECT_TRUE(items.at(3)->isEnabled());

    // Choosing an entry whose document is open selects it and makes no second one.
    const qsizetype open = controller().documents().size();
    // The document is still open, and the entry finds it instead of opening its files again. A
    // second document would raise the count taken just before.
    items.at(1)->trigger();
    EXPECT_EQ(controller().documents().size(), open);

    // Clearing empties the manager's list at once, while the menu catches up when it is next about
    // to show.
    items.at(3)->trigger();
    EXPECT_TRUE(Recents::sharedManager().recentDocuments().isEmpty());
    emit menu.aboutToShow();
    ASSERT_EQ(menu.actions().size(), 1);
    EXPECT_FALSE(menu.actions().first()->isEnabled());
}

TEST_F(RecentDocumentsTest, ReopeningFailuresAndReopeningByFile)
{
    // The error's texts, from an underlying error with and without a suggestion.
    const PLError plain(PLError::CocoaDomain, 260,
                        {{PLError::LocalizedDescriptionKey, QStringLiteral("No such file.")}});
    // This one has a recovery suggestion of its own and the other has not, which decides where the
    // description goes.
    const PLError suggested(PLError::CocoaDomain, 260,
                            {{PLError::LocalizedDescriptionKey, QStringLiteral("No such file.")},
                             {TSDocumentController::RecoverySuggestionErrorKey, QStringLiteral("Check the disk.")}});
    // Without a suggestion, the underlying description takes that place: the message names the
    // document and the suggestion reads "No such file."
    const PLError first = TSDocumentController::couldNotOpenRecentDocumentError(QStringLiteral("a | b"), plain);
    EXPECT_EQ(first.domain(), QStringLiteral("TSErrorDomain"));
    EXPECT_EQ(first.code(), 0);
    EXPECT_EQ(first.localizedDescription(), QStringLiteral("The document \u201Ca | b\u201D could not be opened."));
    EXPECT_EQ(first.userInfo().value(TSDocumentController::RecoverySuggestionErrorKey).toString(),
              QStringLiteral("No such file."));
    EXPECT_EQ(first.underlyingErrors().value(0), plain);
    // With a suggestion, the underlying description moves into the message, after the sentence
    // about the document, and the suggestion is passed on unchanged. In this way neither text is
    // lost.
    const PLError second = TSDocumentController::couldNotOpenRecentDocumentError(QStringLiteral("x"), suggested);
    EXPECT_EQ(second.localizedDescription(),
              QStringLiteral("The document \u201Cx\u201D could not be opened. No such file."));
    EXPECT_EQ(second.userInfo().value(TSDocumentController::RecoverySuggestionErrorKey).toString(),
              QStringLiteral("Check the disk."));

    // An entry that makes nothing opens nothing.
    auto broken = recentsEntry(QStringLiteral("broken"));
    // The entry now has neither a name nor a restorable state, so no document can be made from it.
    // The answer is false, and the number of documents has to stay the same.
    broken->displayName.clear();
    const qsizetype open = controller().documents().size();
    EXPECT_FALSE(controller().openRecentDocument(*broken));
    EXPECT_EQ(controller().documents().size(), open);

    // Reopening by file is refused later, never at once.
    bool answered = false;
    PLError refusal;
    // The callback refers to local variables of the test, so it has to run before the test ends;
    // the processEvents() call below sees to that. It counts as answered just when there is no
    // document and the "already open" flag is false.
    controller().reopenDocumentForURL(QUrl::fromLocalFile(path("a.txt")), QUrl(), true,
                                      [&](TSDocument *document, bool alreadyOpen, const PLError &error) {
                                          answered = !document && !alreadyOpen;
                                          refusal = error;
                                      });
    // Still false here, which shows that the refusal waits for the event loop. A caller can rely
    // on its own code after the call running first.
    EXPECT_FALSE(answered);
    QCoreApplication::processEvents();
    EXPECT_TRUE(answered);
    EXPECT_EQ(refusal, PLError(PLError::CocoaDomain, 3072));
}

TEST_F(RecentDocumentsTest, AComparisonIsRebuiltFromItsState)
{
    TSComparisonDocument *document = comparison({"a.txt", "b.txt", "c.txt"});
    TSFileArrayController &files = *document->fileArrayController();
    // Side A shows the third file and side B nothing. Neither is likely to be what a new document
    // would choose by itself, so the selections found later must come from the state.
    files.setSelection(VLSideA, files.arrangedObjects().at(2));
    files.setSelection(VLSideB, nullptr);
    auto filter = TSTextFilterManager::textFilterFromPlistRepresentation(
        {{"regex", "[0-9]+"}, {"replace", "#"}, {"uuid", "5C3A7F0E-1B7E-4C39-9E33-3F1C8E0B9A11"}, {"name", "Numbers"}},
        true);
    ASSERT_TRUE(filter);
    // The filter goes into the shared manager before the state is encoded and restored, and is
    // taken out again at the end, so that later tests do not find it.
    TSTextFilterManager::sharedTextFilterManager()->addCustomFilter(filter);
    document->comparisonSettings().setTextFilter(filter);

    struct Row
    {
        const char *name;
        QString contentType;
        bool highlighting;
        bool contentTypeKept;
    };
    // The content type is stored when two things hold: highlighting is on, and a type is set. The
    // first row meets both, and each of the other two lacks one.
    const Row rows[] = {
        {"a content type while highlighting", QStringLiteral("public.json"), true, true},
        {"a content type without highlighting", QStringLiteral("public.json"), false, false},
        {"no content type", QString(), true, false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // The setting has to be written before the state is encoded, because encoding is what
        // depends on it.
        PLUserDefaults::standardUserDefaults().setObject(row.highlighting, TSHighlightSyntaxUserDefaultsKey);
        document->comparisonSettings().setPreferredContentType(row.contentType);
        QVariantMap state;
        document->encodeRecentsRestorableState(state);
        EXPECT_EQ(state.contains(TSComparisonDocument::PreferredContentTypeStateKey), row.contentTypeKept);
        // A side without a selection is stored as a special index instead of being left out, so it
        // can be told apart from the first file at index 0.
        EXPECT_EQ(state.value(TSComparisonDocument::SelectionBIndexStateKey).toLongLong(),
                  TSComparisonDocument::NotFoundStateIndex);
        // Through the bytes an entry keeps.
        TSLRecentDocument entry;
        // The state goes through the bytes and back before it is used. A value of a kind that the
        // strict reader refuses would make the whole state read as empty and fail the next check.
        entry.restorableState = TSLRecentDocument::archiveRestorableState(state);
        const QVariantMap stored = entry.restorableStateDictionary();
        ASSERT_TRUE(TSComparisonDocument::canCreateDocumentFromRestorableState(stored));
        EXPECT_EQ(TSComparisonDocument::resourceURLsFromRestorableState(stored).size(), 3);

        // A new document for each row, so nothing is carried over from the row before. It is given
        // the stored GUID, which is how the reopened comparison stays the same entry in the
        // recents.
        TSComparisonDocument restored;
        restored.restoreComparisonState(stored);
        EXPECT_EQ(restored.guid(), document->guid());
        ASSERT_EQ(restored.resources().size(), 3);
        EXPECT_EQ(restored.fileArrayController()->selectionA()->resource()->dataURL(),
                  QUrl::fromLocalFile(path("c.txt")));
        EXPECT_FALSE(restored.fileArrayController()->selectionB()) << "no selection on B";
        // The raw value is what the user set, without a fallback. Where the type was not stored,
        // it has to be empty.
        EXPECT_EQ(restored.comparisonSettings().rawPreferredContentType(),
                  row.contentTypeKept ? row.contentType : QString());
        ASSERT_TRUE(restored.comparisonSettings().textFilter());
        EXPECT_EQ(restored.comparisonSettings().textFilter()->filterUUIDs(), filter->filterUUIDs());
        restored.removeAllTSResources();
    }
    // The filter and the setting live in shared objects that TearDown does not reset, so the test
    // puts them back itself.
    TSTextFilterManager::sharedTextFilterManager()->removeCustomFilter(filter);
    PLUserDefaults::standardUserDefaults().removeObjectForKey(TSHighlightSyntaxUserDefaultsKey);
}

TEST_F(RecentDocumentsTest, AFileReplacedByASafeSaveIsFoundByItsPath)
{
    TSComparisonDocument *document = comparison({"a.txt", "b.txt"});
    QVariantMap state;
    document->encodeRecentsRestorableState(state);
    // The reference names the file by its path and its inode. The inode part is what will no
    // longer fit after the save.
    const QString reference = state.value(TSComparisonDocument::ResourceURLsStateKey).toList().first().toString();
    EXPECT_TRUE(reference.contains(QLatin1String("inode="))) << reference.toStdString();

    // An editor's safe save: a new file renamed over the old one (another inode).
    write(QStringLiteral("a.txt.new"), "saved\n");
    ASSERT_TRUE(QFile::remove(path("a.txt")));
    ASSERT_TRUE(QFile::rename(path("a.txt.new"), path("a.txt")));
    // The reference made now differs from the stored one, which proves that the path, and not the
    // inode, leads to the file below.
    EXPECT_NE(TSComparisonDocument::fileReferenceForURL(QUrl::fromLocalFile(path("a.txt"))), reference);
    EXPECT_TRUE(TSComparisonDocument::canCreateDocumentFromRestorableState(state));
    // The canonical path is used because the temporary folder may be reached through a symbolic
    // link, and the resolved address has the links followed.
    EXPECT_EQ(TSComparisonDocument::resourceURLsFromRestorableState(state).first(),
              QUrl::fromLocalFile(QFileInfo(path("a.txt")).canonicalFilePath()));
}

TEST_F(RecentDocumentsTest, TheCheckNeedsEveryEntryAndFallsBackToTheOldList)
{
    // A plain file URL without an inode is a valid reference too, so the rows can be written by
    // hand.
    const QString a = QUrl::fromLocalFile(path("a.txt")).toString();
    const QVariantMap entryA{{TSComparisonDocument::ResourceURLStateKey, a}};
    struct Row
    {
        const char *name;
        QVariantMap state;
        bool accepted;
        qint64 errorCode;
    };
    // One bad entry refuses the whole state, even next to a good one. The old list of URLs is a
    // fallback for a state without entries. An error code of -1 means that some error must be set
    // but its number is left open; for the accepted rows the 0 is not compared.
    const Row rows[] = {
        {"an entry per file", {{TSComparisonDocument::ResourcesStateKey, QVariantList{entryA}}}, true, 0},
        {"one entry without its file",
         {{TSComparisonDocument::ResourcesStateKey, QVariantList{entryA, QVariantMap{}}}},
         false,
         260},
        {"one entry that is no map", {{TSComparisonDocument::ResourcesStateKey, QVariantList{entryA, a}}}, false, 260},
        {"a reference that is not a file URL",
         {{TSComparisonDocument::ResourcesStateKey,
           QVariantList{QVariantMap{{TSComparisonDocument::ResourceURLStateKey, "https://host/a"}}}}},
         false,
         260},
        {"no entries but the old list", {{TSComparisonDocument::ResourceURLsStateKey, QVariantList{a}}}, true, 0},
        {"nothing at all", {}, false, 260},
        {"a missing file",
         {{TSComparisonDocument::ResourcesStateKey,
           QVariantList{QVariantMap{
               {TSComparisonDocument::ResourceURLStateKey, QUrl::fromLocalFile(path("gone.txt")).toString()}}}}},
         false,
         -1},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        PLError error;
        EXPECT_EQ(TSComparisonDocument::canCreateDocumentFromRestorableState(row.state, &error), row.accepted);
        // A code is compared where the state was refused and a definite number is expected, here
        // 260.
        if (row.errorCode >= 0 && !row.accepted) {
            EXPECT_EQ(error.code(), row.errorCode);
        }
        // For the missing file, it is enough that an error was filled in.
        if (row.errorCode < 0) {
            EXPECT_FALSE(error.isNull());
        }
    }
}

namespace {

// A repository "repo" whose a.txt was committed twice and is edited since.
class RecentGitStateTest : public testing::Test
{
protected:
    void SetUp() override
    {
        TSComparisonDocument::registerDocumentClass();
        fixture.initialise("repo");
        fixture.write("repo/a.txt", "one\n");
        fixture.commitAll("repo", "first");
        // The hash is taken between the two commits, so it names the older one. Git ends its
        // output with a line break, which trimmed() takes away.
        firstHash = QString::fromLatin1(fixture.git("repo", {"rev-parse", "HEAD"}).trimmed());
        fixture.write("repo/a.txt", "one\ntwo\n");
        fixture.commitAll("repo", "second");
        // This last change is not committed. The working copy thus differs from both commits, and
        // a mix-up between a version and the file would matter.
        fixture.write("repo/a.txt", "one\ntwo\nthree\n");
    }

    // Makes the resource for a.txt as it was at a revision. The path in the history item is
    // relative to the repository, and the file has to belong to one, which the caller checks
    // first.
    std::shared_ptr<TSGitResource> versionOf(const std::shared_ptr<TSResource> &file, const QString &revision)
    {
        auto commit = TSLGitCommit::commitForRevision(file->gitRepository(), revision);
        return TSGitResource::gitResourceWithResource(file,
                                                      *TSLGitHistoryItem::withCommit(commit, QStringLiteral("a.txt")));
    }

    // The order matters: the fixture is built from the path of this folder, so the folder must be
    // declared first.
    QTemporaryDir root;
    TGIGitFixture fixture{root.path()};
    QString firstHash;
};

} // namespace

TEST_F(RecentGitStateTest, AFileAndItsGitVersionRoundTrip)
{
    const auto file = resourcesForPaths({fixture.path("repo/a.txt")}).value(0);
    ASSERT_TRUE(file && file->gitRepository());
    const auto version = versionOf(file, firstHash);
    ASSERT_TRUE(version);
    TSComparisonDocument document;
    // The spots put the old version on side A and the file on side B, so the expected selections
    // are known.
    document.addTSResources({version, file}, {TSFileArrayController::SpotA, TSFileArrayController::SpotB});

    QVariantMap state;
    document.encodeRecentsRestorableState(state);
    // Two resources are open, but a Git version has no file of its own, so the old list of URLs
    // holds one. The newer list of entries holds both.
    EXPECT_EQ(state.value(TSComparisonDocument::ResourceURLsStateKey).toList().size(), 1) << "only the file on disk";
    const QVariantList entries = state.value(TSComparisonDocument::ResourcesStateKey).toList();
    ASSERT_EQ(entries.size(), 2);
    const QVariantMap gitEntry = entries.first().toMap();
    EXPECT_EQ(gitEntry.value(TSComparisonDocument::GitHashStateKey).toString(), firstHash);
    EXPECT_EQ(gitEntry.value(TSComparisonDocument::GitRelativePathStateKey).toString(), QStringLiteral("a.txt"));
    // The comparison is with a QVariant that holds false. A missing key gives an invalid QVariant
    // and fails here, while toBool() would have hidden it.
    EXPECT_EQ(gitEntry.value(TSComparisonDocument::IsDefaultHistoryCommitStateKey), QVariant(false));
    EXPECT_EQ(TSComparisonDocument::fileURLForFileReference(
                  gitEntry.value(TSComparisonDocument::ResourceURLStateKey).toString()),
              QUrl::fromLocalFile(QFileInfo(fixture.path("repo/a.txt")).canonicalFilePath()))
        << "the Git version names the file it was taken from";

    TSLRecentDocument entry;
    entry.restorableState = TSLRecentDocument::archiveRestorableState(state);
    // The history items are read from the decoded bytes, as when an entry is reopened, and not
    // from the map that was encoded.
    const QVariantMap stored = entry.restorableStateDictionary();
    const QList<TSLGitHistoryItem> items = TSComparisonDocument::gitHistoryItemsFromRestorableState(stored);
    // The entry with a hash gives a commit item, and the plain file entry gives the working copy.
    ASSERT_EQ(items.size(), 2);
    EXPECT_EQ(items.at(0).type(), TSLGitHistoryItem::Commit);
    EXPECT_EQ(items.at(0).commit()->commitHash(), firstHash);
    EXPECT_EQ(items.at(1).type(), TSLGitHistoryItem::WorkingCopy);
    EXPECT_EQ(TSComparisonDocument::usedGitHistoryItemsFromRestorableState(stored), items) << "A then B";

    TSComparisonDocument restored;
    restored.restoreComparisonState(stored);
    ASSERT_EQ(restored.resources().size(), 2);
    // The cast gives null for an ordinary file, so the assertion below also shows that side A came
    // back as a Git version.
    const auto restoredVersion
        = std::dynamic_pointer_cast<TSGitResource>(restored.fileArrayController()->selectionA()->resource());
    ASSERT_TRUE(restoredVersion);
    EXPECT_EQ(restoredVersion->commit()->commitHash(), firstHash);
    // Shared pointers compare by address, so the restored document has to use the very same
    // resource object for the file, both as the parent of the version and on side B, and not an
    // equal copy.
    EXPECT_EQ(restoredVersion->parentResource(), file);
    EXPECT_EQ(restored.fileArrayController()->selectionB()->resource(), file);
    restored.removeAllTSResources();
    document.removeAllTSResources();
}

TEST_F(RecentGitStateTest, UnknownCommitsDropAndTheUsedItemsKeepTheStoredIndexes)
{
    // The three entries share one file and differ in the Git fields alone.
    const QString reference
        = TSComparisonDocument::fileReferenceForURL(QUrl::fromLocalFile(fixture.path("repo/a.txt")));
    // Forty zeros have the form of a full hash but name no commit in the repository, so the entry
    // is well formed and fails only when the commit is looked up.
    const QVariantMap unknown{{TSComparisonDocument::ResourceURLStateKey, reference},
                              {TSComparisonDocument::GitHashStateKey, QString(40, '0')},
                              {TSComparisonDocument::GitRelativePathStateKey, "a.txt"},
                              {TSComparisonDocument::IsDefaultHistoryCommitStateKey, false}};
    // The hash is that of a real commit, but the last flag is true, and this turns the item into
    // "most recent versions" instead of a fixed commit.
    const QVariantMap recent{{TSComparisonDocument::ResourceURLStateKey, reference},
                             {TSComparisonDocument::GitHashStateKey, firstHash},
                             {TSComparisonDocument::GitRelativePathStateKey, "a.txt"},
                             {TSComparisonDocument::IsDefaultHistoryCommitStateKey, true}};
    const QVariantMap workingCopy{{TSComparisonDocument::ResourceURLStateKey, reference}};
    // The indexes refer to the three stored entries: A points at the recent version and B at the
    // working copy.
    QVariantMap state{{TSComparisonDocument::ResourcesStateKey, QVariantList{unknown, recent, workingCopy}},
                      {TSComparisonDocument::SelectionAIndexStateKey, qint64(1)},
                      {TSComparisonDocument::SelectionBIndexStateKey, qint64(2)}};

    // Dropping the first entry moves the others up: the recent version is now item 0 and the
    // working copy item 1. The indexes are not adjusted to this.
    const QList<TSLGitHistoryItem> items = TSComparisonDocument::gitHistoryItemsFromRestorableState(state);
    ASSERT_EQ(items.size(), 2) << "the unknown commit is skipped";
    EXPECT_EQ(items.at(0).type(), TSLGitHistoryItem::MostRecentVersions);
    // The stored indexes count files: B's 2 lies past the two items, A's 1 now names the working copy.
    const QList<TSLGitHistoryItem> used = TSComparisonDocument::usedGitHistoryItemsFromRestorableState(state);
    ASSERT_EQ(used.size(), 1);
    EXPECT_EQ(used.first().type(), TSLGitHistoryItem::WorkingCopy);
    // Side A now has no selection, and B's index 2 is still past the end of the two items, so
    // neither side gives an item.
    state.insert(TSComparisonDocument::SelectionAIndexStateKey, TSComparisonDocument::NotFoundStateIndex);
    EXPECT_TRUE(TSComparisonDocument::usedGitHistoryItemsFromRestorableState(state).isEmpty())
        << "not found takes nothing";

    // Restoring drops the unknown commit; only the old list could bring back files, and it is empty.
    state.insert(TSComparisonDocument::ResourcesStateKey, QVariantList{unknown});
    TSComparisonDocument restored;
    restored.restoreComparisonState(state);
    EXPECT_TRUE(restored.resources().isEmpty());
}
