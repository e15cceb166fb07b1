/*
 * Checks that the records exchanged between the service and the application survive their trip as
 * CBOR, and which missing keys make a record unreadable. There are two ways in and out: maps
 * through toCbor and fromCbor, and a direct path through TGICborWriter and readCbor. The later
 * tests hold the direct path to the other one, comparing the writer's bytes with those of Qt's
 * stream writer and the stream reader's result with that of decoding a map. Null and empty strings
 * are told apart where it matters, because QString's own comparison does not do so.
 */
#include "TGICborWriter.h"
#include "TGICommitInformation.h"
#include "TGIHistoryItem.h"
#include "TGIRepositoryDescriptor.h"
#include "TGIWorkingCopyStatusEntry.h"
#include "TGIWorktreeDescriptor.h"

#include <QCborArray>
#include <QCborStreamReader>
#include <QCborStreamWriter>
#include <QCborValue>

#include <gtest/gtest.h>

#include <limits>

namespace {

// Through the bytes that travel, as the service and the application meet.
QCborMap overTheWire(const QCborMap &map)
{
    // Encodes to bytes and parses them again, so a value that exists only in the in-memory map
    // cannot pass. Bytes that hold no map would come back as an empty one.
    return QCborValue::fromCbor(QCborValue(map).toCbor()).toMap();
}

TEST(TGIRecords, DescriptorsWithoutARequiredKeyAreNoRecords)
{
    TGIRepositoryDescriptor repository{"id", QUrl::fromLocalFile("/r/.git"), true, "r"};
    EXPECT_EQ(TGIRepositoryDescriptor::fromCbor(overTheWire(repository.toCbor())), repository);
    // These keys identify the repository, and without any one of them decoding gives no record.
    for (const char *key : {"repositoryID", "commonURL", "displayName"}) {
        QCborMap map = repository.toCbor();
        map.remove(QLatin1String(key));
        EXPECT_FALSE(TGIRepositoryDescriptor::fromCbor(map)) << key;
    }
    // This key may be missing. The record was built with true, so the false below can only be the
    // default.
    QCborMap withoutBare = repository.toCbor();
    withoutBare.remove(QLatin1String("bare"));
    EXPECT_FALSE(TGIRepositoryDescriptor::fromCbor(withoutBare)->bare);

    TGIWorktreeDescriptor worktree{
        "wt",           "id", QUrl::fromLocalFile("/w"), QUrl::fromLocalFile("/r/.git/worktrees/w"), false, true, true,
        "refs/heads/x", false};
    EXPECT_EQ(TGIWorktreeDescriptor::fromCbor(overTheWire(worktree.toCbor())), worktree);
    // A worktree without a working copy URL or head reference is still a valid record, so the
    // empty values have to survive the trip instead of making it fail.
    worktree.workingCopyURL.clear();
    worktree.headReferenceName.clear();
    worktree.detached = true;
    EXPECT_EQ(TGIWorktreeDescriptor::fromCbor(overTheWire(worktree.toCbor())), worktree);
    for (const char *key : {"worktreeID", "repositoryID", "gitDirURL"}) {
        QCborMap map = worktree.toCbor();
        map.remove(QLatin1String(key));
        EXPECT_FALSE(TGIWorktreeDescriptor::fromCbor(map)) << key;
    }
}

TEST(TGIRecords, StatusEntriesKeepMovesAndStagedStates)
{
    TGIWorkingCopyStatusEntry move = TGIWorkingCopyStatusEntry::move("new", "old", true);
    // Set by hand after the entry is built, so that a partial state has to travel too and not just
    // what move() chose.
    move.stagedState = TGIWorkingCopyStatusEntry::PartiallyStaged;
    EXPECT_EQ(move.changeKind, TGIWorkingCopyStatusEntry::Moved);
    EXPECT_EQ(TGIWorkingCopyStatusEntry::fromCbor(overTheWire(move.toCbor())), move);
    const TGIWorkingCopyStatusEntry plain = TGIWorkingCopyStatusEntry::entry("f", TGIWorkingCopyStatusEntry::Untracked);
    // An entry that did not move must come back with a null old path, not merely an empty one.
    EXPECT_TRUE(TGIWorkingCopyStatusEntry::fromCbor(overTheWire(plain.toCbor()))->oldRelativePath.isNull());
    // A change kind without a path describes no file, so it gives no record.
    EXPECT_FALSE(TGIWorkingCopyStatusEntry::fromCbor(QCborMap{{QLatin1String("changeKind"), 1}}));
}

TEST(TGIRecords, CommitInformationAlwaysDecodes)
{
    // Unlike the descriptors, a commit decodes from an empty map: strings are null, dates invalid
    // and the encoding 0.
    const TGICommitInformation empty = TGICommitInformation::fromCbor({});
    EXPECT_TRUE(empty.commitHash.isNull());
    EXPECT_TRUE(empty.shortHash().isNull());
    EXPECT_FALSE(empty.authorDate.isValid());
    EXPECT_EQ(empty.messageEncoding, 0u);

    TGICommitInformation commit;
    commit.commitHash = "0123456789abcdef0123456789abcdef01234567";
    commit.parentHashes = {"1111111111111111111111111111111111111111", "2222222222222222222222222222222222222222"};
    commit.firstParentHash = commit.parentHashes.first();
    commit.authorName = QString::fromUtf8("Ünïcode");
    commit.authorDate = QDateTime::fromSecsSinceEpoch(1700000000, Qt::UTC);
    // The zone is a separate field beside the UTC date, here -18000 seconds. It is checked as an
    // offset at the decoded date.
    commit.authorTimeZone = QTimeZone(-5 * 3600);
    commit.messageEncoding = 4;
    commit.message = "summary\n\nbody";
    const TGICommitInformation decoded = TGICommitInformation::fromCbor(overTheWire(commit.toCbor()));
    EXPECT_EQ(decoded.parentHashes, commit.parentHashes);
    EXPECT_EQ(decoded.authorName, commit.authorName);
    EXPECT_EQ(decoded.authorDate, commit.authorDate);
    EXPECT_EQ(decoded.authorTimeZone.offsetFromUtc(decoded.authorDate), -5 * 3600);
    // Never set above, so it must stay invalid and not turn into the start of 1970.
    EXPECT_FALSE(decoded.committerDate.isValid());
    EXPECT_EQ(decoded.message, commit.message);
}

TEST(TGIRecords, ShortHashAndEqualityGoByTheHash)
{
    // The short form has at most eight characters: seven or eight stay whole, and forty are cut to
    // the first eight.
    const struct
    {
        const char *hash;
        const char *shortHash;
    } cases[]
        = {{"abcdefg", "abcdefg"}, {"abcdefgh", "abcdefgh"}, {"0123456789abcdef0123456789abcdef01234567", "01234567"}};
    for (const auto &row : cases) {
        TGICommitInformation commit;
        commit.commitHash = row.hash;
        EXPECT_EQ(commit.shortHash(), row.shortHash);
    }
    // Two commits with one hash are equal whatever their other fields say. Their qHash values must
    // then match too, or a QSet would hold both.
    TGICommitInformation a;
    TGICommitInformation b;
    a.commitHash = b.commitHash = "abc";
    a.authorName = "one";
    b.authorName = "two";
    EXPECT_EQ(a, b);
    EXPECT_EQ(qHash(a), qHash(b));
}

TEST(TGIRecords, HistoryItemsKeepEveryChangeTypeIncludingNoChange)
{
    // A missing change type reads as 0, so -1 has to be written out to come back as itself. Type 4
    // is the one given an old path here.
    for (const qint64 type : {qint64(-1), qint64(0), qint64(4), qint64(10)}) {
        TGIHistoryItem item;
        item.relativePath = "p";
        item.relativePathBeforeRename = type == 4 ? QStringLiteral("old") : QString();
        item.commitInformation.commitHash = "abc";
        item.changeType = type;
        EXPECT_EQ(TGIHistoryItem::fromCbor(overTheWire(item.toCbor())), item) << type;
    }
    // An item, like a commit, decodes from an empty map, with change type 0 and a null path.
    const TGIHistoryItem empty = TGIHistoryItem::fromCbor({});
    EXPECT_EQ(empty.changeType, 0);
    EXPECT_TRUE(empty.relativePath.isNull());
}

// The records' writer gives the bytes Qt's stream writer gives for every shape it writes.
TEST(TGIRecords, TheRecordsWriterWritesWhatAStreamWriterWrites)
{
    // Both buffers start with an "x", so the writers have to append and leave earlier bytes alone.
    // Qt's writer starts at the front of the array, hence the seek, without which it would
    // overwrite the "x". Hex text keeps a mismatch readable.
    const auto expectSameBytes = [](const auto &writeOurs, const auto &writeTheirs) {
        QByteArray ours("x");
        QByteArray theirs("x");
        TGICborWriter writer(ours);
        writeOurs(writer);
        QCborStreamWriter stream(&theirs);
        stream.device()->seek(theirs.size());
        writeTheirs(stream);
        EXPECT_EQ(ours.toHex().toStdString(), theirs.toHex().toStdString());
    };
    // Values on both sides of each border where CBOR's number grows: up to 23 fits in the first
    // byte, up to 255 takes one more, up to 65535 two, below 2^32 four, and beyond that eight. A
    // negative n is stored as -1 - n, so -24 becomes 23 and still fits, while -25 becomes 24 and
    // does not.
    const qint64 integers[] = {0,
                               23,
                               24,
                               255,
                               256,
                               65535,
                               65536,
                               -1,
                               -24,
                               -25,
                               -256,
                               -257,
                               -65537,
                               (1ll << 32) - 1,
                               1ll << 32,
                               std::numeric_limits<qint64>::max(),
                               std::numeric_limits<qint64>::min()};
    for (const qint64 value : integers) {
        SCOPED_TRACE(value);
        expectSameBytes([&](TGICborWriter &writer) { writer.append(value); },
                        [&](QCborStreamWriter &writer) { writer.append(value); });
    }
    // CBOR counts UTF-8 bytes, not characters. The character 0x540d takes three bytes, so seven of
    // them make 21 and fit a one-byte head, while eight make 24 and do not; 30000 make 90000, past
    // the two-byte length although the character count is not. The last text is half a surrogate
    // pair, which has no valid UTF-8 form.
    const QString texts[] = {QString(),
                             "",
                             "summary",
                             QString::fromUtf8("Ünïcode 名前 😀"),
                             QString(70000, 'x'),
                             QString(7, QChar(0x540d)),
                             QString(8, QChar(0x540d)),
                             QString(30000, QChar(0x540d)),
                             QString(1, QChar(0xd800))};
    for (const QString &text : texts) {
        // The text is cut for the trace, since some rows are tens of thousands of characters long;
        // the size tells them apart.
        SCOPED_TRACE(text.left(10).toStdString() + " of " + std::to_string(text.size()));
        expectSameBytes([&](TGICborWriter &writer) { writer.append(text); },
                        [&](QCborStreamWriter &writer) { writer.append(text); });
    }
    expectSameBytes(
        [](TGICborWriter &writer) {
            writer.startMap();
            writer.append(QLatin1String("key"));
            // The length is given up front, so no end marker follows and this writer needs no
            // closing call. Thirty is past 23, so both the array head and the later numbers take
            // an extra byte.
            writer.startArray(30);
            for (int index = 0; index < 30; ++index)
                writer.append(qint64(index));
            writer.startArray(0);
            writer.endMap();
        },
        [](QCborStreamWriter &writer) {
            writer.startMap();
            writer.append(QLatin1String("key"));
            writer.startArray(30);
            for (int index = 0; index < 30; ++index)
                writer.append(qint64(index));
            // Qt's writer must be told that the array is finished to keep track of its nesting,
            // but it writes no byte for an array whose length was announced.
            writer.endArray();
            writer.startArray(0);
            writer.endArray();
            writer.endMap();
        });
}

// Every field, with whether each string is null: the reader must give exactly what the map gave.
auto fields(const TGICommitInformation &commit)
{
    // Pairs the text with its null state, because QString() == "" is true and would hide a reader
    // that confuses the two.
    const auto text = [](const QString &value) { return std::pair(value.isNull(), value); };
    // Used instead of the commits' own equality, which goes by the hash alone. Zones are compared
    // by id, with a fixed word for an invalid zone, whose id is not asked for.
    return std::tuple(text(commit.commitHash), text(commit.firstParentHash), commit.parentHashes,
                      text(commit.authorName), text(commit.authorEmail), commit.authorDate,
                      commit.authorTimeZone.isValid() ? commit.authorTimeZone.id() : QByteArray("invalid"),
                      text(commit.committerName), text(commit.committerEmail), commit.committerDate,
                      commit.committerTimeZone.isValid() ? commit.committerTimeZone.id() : QByteArray("invalid"),
                      commit.messageEncoding, text(commit.message), text(commit.summary), text(commit.body));
}

TEST(TGIRecords, ReadingTheStreamGivesWhatTheDecodedMapGives)
{
    TGICommitInformation full;
    full.commitHash = "0123456789abcdef0123456789abcdef01234567";
    full.parentHashes = {"1111111111111111111111111111111111111111", "2222222222222222222222222222222222222222"};
    full.firstParentHash = full.parentHashes.first();
    full.authorName = QString::fromUtf8("Ünïcode 名前");
    full.authorEmail = "a@example.org";
    full.authorDate = QDateTime::fromSecsSinceEpoch(1700000000, Qt::UTC);
    full.authorTimeZone = QTimeZone(-5 * 3600);
    full.committerName = "C";
    // Empty but not null, as is the body below, to be told apart from the unset fields of the next
    // record.
    full.committerEmail = "";
    // A day before 1970, so the seconds are negative and take CBOR's other integer form.
    full.committerDate = QDateTime::fromSecsSinceEpoch(-86400, Qt::UTC);
    full.committerTimeZone = QTimeZone(5 * 3600 + 1800);
    full.messageEncoding = 4;
    full.message = "summary\n\nbody";
    full.summary = "summary";
    full.body = "";
    TGICommitInformation root;
    root.commitHash = "abc";
    root.messageEncoding = 5;
    // Long enough that its length no longer fits in two bytes.
    root.message = root.summary = QString(70000, QLatin1Char('x'));

    // Uses the direct writer, so these rows also check that what it writes can be decoded by way
    // of a map.
    const auto encoded = [](const auto &record) {
        QByteArray bytes;
        TGICborWriter writer(bytes);
        record.writeCbor(writer);
        return bytes;
    };
    const QLatin1String hash("commitHash"), date("authorDate"), encoding("messageEncoding");
    // Some rows are built by hand to hold what the writer would not produce: a number for the
    // hash, a parent list with a number and a map between its strings, an unknown key with nested
    // contents, an integer key, and an array in place of the map. No outcome is listed, since
    // decoding by way of a map sets it.
    const struct
    {
        const char *name;
        QByteArray bytes;
    } commits[] = {
        {"every field", encoded(full)},
        {"a root commit and a long message", encoded(root)},
        {"no fields", encoded(TGICommitInformation())},
        {"values of other types and unknown keys",
         QCborValue(QCborMap{{hash, 7},
                             {date, "yesterday"},
                             {QLatin1String("parentHashes"), QCborArray{"p", 3, QCborMap{}, "q"}},
                             {QLatin1String("future"), QCborMap{{"nested", QCborArray{1, 2}}}},
                             {encoding, "4"},
                             {QLatin1String("authorName"), QCborArray{"n"}},
                             {17, "a key that is no text"}})
             .toCbor()},
        {"no map", QCborValue(QCborArray{"abc"}).toCbor()},
    };
    for (const auto &row : commits) {
        SCOPED_TRACE(row.name);
        QCborStreamReader reader(row.bytes);
        // Both ways start from the same bytes. The map is the measure, so a wrong type must have
        // the same effect in either.
        EXPECT_EQ(fields(TGICommitInformation::readCbor(reader)),
                  fields(TGICommitInformation::fromCbor(QCborValue::fromCbor(row.bytes).toMap())));
        EXPECT_EQ(reader.lastError(), QCborError::NoError);
        // The reader must stop exactly at the end, even after skipping nested or unusable values.
        // Otherwise the next record in a longer stream would be read from the wrong place.
        EXPECT_EQ(reader.currentOffset(), row.bytes.size());
    }

    TGIHistoryItem renamed;
    renamed.commitInformation = full;
    renamed.relativePath = QString::fromUtf8("dossier/é.txt");
    renamed.relativePathBeforeRename = "old.txt";
    renamed.changeType = 4;
    TGIHistoryItem unrecorded;
    // An empty path, not a null one, so that the null checks below have both states to tell apart.
    unrecorded.relativePath = "";
    unrecorded.changeType = TGIHistoryItem::NoChangeRecorded;
    // The last row gives the nested commit as text, the change type as text and the path as raw
    // bytes, so each known key is present with an unusable type.
    const struct
    {
        const char *name;
        QByteArray bytes;
    } items[] = {
        {"a rename", encoded(renamed)},
        {"no change recorded", encoded(unrecorded)},
        {"no fields", encoded(TGIHistoryItem())},
        {"values of other types",
         QCborValue(QCborMap{{QLatin1String("commitInformation"), "abc"},
                             {QLatin1String("changeType"), "3"},
                             {QLatin1String("relativePath"), QByteArray("bytes")}})
             .toCbor()},
    };
    for (const auto &row : items) {
        SCOPED_TRACE(row.name);
        QCborStreamReader reader(row.bytes);
        const TGIHistoryItem read = TGIHistoryItem::readCbor(reader);
        const TGIHistoryItem decoded = TGIHistoryItem::fromCbor(QCborValue::fromCbor(row.bytes).toMap());
        // Null states are listed next to the strings for the same reason as in fields(), which
        // covers the nested commit below.
        EXPECT_EQ(std::tuple(read.relativePath.isNull(), read.relativePath, read.relativePathBeforeRename.isNull(),
                             read.relativePathBeforeRename, read.changeType),
                  std::tuple(decoded.relativePath.isNull(), decoded.relativePath,
                             decoded.relativePathBeforeRename.isNull(), decoded.relativePathBeforeRename,
                             decoded.changeType));
        EXPECT_EQ(fields(read.commitInformation), fields(decoded.commitInformation));
        // Covers the nested commit as well: if it consumed too much or too little, the item would
        // not end here.
        EXPECT_EQ(reader.currentOffset(), row.bytes.size());
    }
}

} // namespace
