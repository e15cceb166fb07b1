// The closed-changesets list: what is skipped, what is recorded, and how the
// list is cleaned and kept short.
#include "TSChangesetCoordinator.h"
#include "TSCLIProcessInformation.h"
#include "TSChangesetIdentifier.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Tests share state through the list file alone: coordinator() builds a new object at each call,
// so whatever a check sees has been written to disk and read back.
class TSChangesetCoordinatorTest : public testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(m_folder.isValid()); }

    TSChangesetCoordinator coordinator() const
    {
        return TSChangesetCoordinator(m_folder.filePath(QStringLiteral("ClosedChangesets.plist")).toStdString());
    }

    // The numbers run from first to first + count - 1, so UUIDs(0, 201) ends with UUID:200 and an
    // entry's number is its place in the list.
    static std::vector<std::string> UUIDs(int first, int count)
    {
        std::vector<std::string> identifiers;
        for (int i = first; i < first + count; ++i)
            identifiers.push_back("UUID:" + std::to_string(i));
        return identifiers;
    }

    // Names the running test process, which is certain to be alive while the test checks it.
    static std::string currentProcessIdentifier()
    {
        const TSCLIProcessInformation self(getpid());
        return *TSChangesetIdentifier::identifierForProcess(&self);
    }

    QTemporaryDir m_folder;
};

TEST_F(TSChangesetCoordinatorTest, ListedIdentifierIsNotSent)
{
    ASSERT_TRUE(coordinator().writeIdentifiers({std::string("UUID:closed")}));
    int sent = 0;
    EXPECT_FALSE(coordinator().coordinateSendingChangesetForIdentifier(std::string("UUID:closed"), [&] { ++sent; }));
    EXPECT_TRUE(coordinator().coordinateSendingChangesetForIdentifier(std::string("UUID:open"), [&] { ++sent; }));
    // Without an identifier nothing is sent, and the result is false just as for a closed
    // changeset.
    EXPECT_FALSE(coordinator().coordinateSendingChangesetForIdentifier(std::nullopt, [&] { ++sent; }));
    // One block ran out of three calls, the one for the identifier missing from the list.
    EXPECT_EQ(sent, 1);
}

TEST_F(TSChangesetCoordinatorTest, UnreadableListCountsAsEmpty)
{
    for (const QByteArray &content : {QByteArray("not a list"), QByteArray("<plist><dict/></plist>"), QByteArray()}) {
        SCOPED_TRACE(content.constData());
        QFile file(QString::fromStdString(coordinator().closedChangesetsFilePath()));
        // Opening for writing truncates the file, which removes the valid list left by the
        // previous round.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
        // Closing flushes the buffered bytes, so the coordinator below reads the complete content.
        file.close();
        // Unreadable is reported as an empty optional, not as an empty list. Sending goes ahead
        // all the same, and the next closure replaces the content with a valid list.
        EXPECT_EQ(coordinator().readIdentifiers(), std::nullopt);
        EXPECT_TRUE(coordinator().coordinateSendingChangesetForIdentifier(std::string("UUID:x"), [] {}));
        coordinator().coordinateClosingChangesetForIdentifier(std::string("UUID:x"));
        EXPECT_EQ(coordinator().readIdentifiers(), std::vector<std::string>{std::string("UUID:x")});
    }
}

// The list as earlier builds wrote it, with a declaration and indentation,
// and texts that XML must escape.
TEST_F(TSChangesetCoordinatorTest, ListsOfEarlierBuildsAndOddTextsAreRead)
{
    {
        // The enclosing block ends the QFile's life, and with it the write, before the list is
        // read.
        QFile file(QString::fromStdString(coordinator().closedChangesetsFilePath()));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n    <array>\n"
                   "        <string>UUID:a&amp;b</string>\n        <string/>\n        <string>PID:1-2</string>\n    "
                   "</array>\n</plist>\n");
    }
    // The entity is decoded to "&", and the self-closed element counts as an entry with empty text
    // instead of being skipped.
    EXPECT_EQ(coordinator().readIdentifiers(), (std::vector<std::string>{"UUID:a&b", "", "PID:1-2"}));
    // Markup characters, quotes and a non-ASCII letter must all survive being written and read
    // again.
    const std::vector<std::string> odd = {"UUID:<x> & \"y\"", "UUID:caf\xc3\xa9"};
    ASSERT_TRUE(coordinator().writeIdentifiers(odd));
    EXPECT_EQ(coordinator().readIdentifiers(), odd);
}

TEST_F(TSChangesetCoordinatorTest, RecordingKeepsOneEntryAtItsFirstPlace)
{
    coordinator().coordinateClosingChangesetForIdentifier(std::string("UUID:a"));
    coordinator().coordinateClosingChangesetForIdentifier(std::string("UUID:b"));
    // Closing a again neither adds a second entry nor moves it behind b.
    coordinator().coordinateClosingChangesetForIdentifier(std::string("UUID:a"));
    EXPECT_EQ(coordinator().readIdentifiers(),
              std::vector<std::string>({std::string("UUID:a"), std::string("UUID:b")}));
}

// The length is checked before the new entry is added. 201 entries exceed the limit, lose the
// oldest 100 and become 101 + 1 = 102, starting at UUID:100. 200 entries do not exceed it and grow
// to 201, so a stored list may be one longer than the limit.
TEST_F(TSChangesetCoordinatorTest, ListIsTrimmedBeforeAppending)
{
    struct Row
    {
        const char *name;
        int liveCount;
        size_t expectedCount;
        std::string expectedFirst;
    };
    const Row rows[] = {
        {"201 live entries lose 100", 201, 102, std::string("UUID:100")},
        {"200 live entries grow to 201", 200, 201, std::string("UUID:0")},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // writeIdentifiers stores all 201 entries as given; the trimming belongs to the closing
        // call below.
        ASSERT_TRUE(coordinator().writeIdentifiers(UUIDs(0, row.liveCount)));
        coordinator().coordinateClosingChangesetForIdentifier(std::string("UUID:new"));
        const std::vector<std::string> identifiers
            = coordinator().readIdentifiers().value_or(std::vector<std::string>());
        // Must stop the test on a wrong size, because front and back are undefined on the empty
        // vector that an unreadable list turns into.
        ASSERT_EQ(identifiers.size(), row.expectedCount);
        EXPECT_EQ(identifiers.front(), row.expectedFirst);
        EXPECT_EQ(identifiers.back(), "UUID:new");
    }
}

TEST_F(TSChangesetCoordinatorTest, ProcessIdentifiersCountOnlyWhileTheirProcessRuns)
{
    const std::string live = currentProcessIdentifier();
    // An identifier has to match in both of its parts: the second row uses this process's real
    // number with a different second part and is refused. Three parts are refused as well. UUID
    // identifiers have no process to look up and count as existing.
    const struct Row
    {
        const char *name;
        std::string identifier;
        bool exists;
    } rows[] = {
        {"this process", live, true},
        {"reused process number", "PID:" + std::to_string(getpid()) + "-12345", false},
        {"no such process", std::string("PID:2147483646-0"), false},
        {"malformed", std::string("PID:1-2-3"), false},
        {"any UUID", std::string("UUID:whatever"), true},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(TSChangesetCoordinator::processExistsWithIdentifier(row.identifier), row.exists);
    }
}

TEST_F(TSChangesetCoordinatorTest, ExitedProcessIsNotRecordedButTheBlockRuns)
{
    const std::string exited = "PID:2147483646-0";
    // Puts a dead process into the list directly, as closing it through the coordinator would not
    // record it.
    ASSERT_TRUE(coordinator().writeIdentifiers({exited, std::string("UUID:kept")}));
    bool ran = false;
    coordinator().coordinateRemovingChangesetForIdentifier(exited, [&] { ran = true; });
    EXPECT_TRUE(ran);
    // The dead entry is still there: with nothing to record, the list is left as it was, without
    // any cleaning.
    EXPECT_EQ(coordinator().readIdentifiers(), std::vector<std::string>({exited, std::string("UUID:kept")}));

    // The next closure that writes drops the dead process.
    coordinator().coordinateClosingChangesetForIdentifier(currentProcessIdentifier());
    // The dead entry is gone, the UUID keeps its place and the live process is appended at the
    // end.
    EXPECT_EQ(coordinator().readIdentifiers(),
              std::vector<std::string>({std::string("UUID:kept"), currentProcessIdentifier()}));
}

TEST_F(TSChangesetCoordinatorTest, FailedWriteStillRunsTheBlock)
{
    // The folder "missing" is not created, so the list file cannot be opened for writing.
    TSChangesetCoordinator nowhere(m_folder.filePath(QStringLiteral("missing/ClosedChangesets.plist")).toStdString());
    bool ran = false;
    nowhere.coordinateRemovingChangesetForIdentifier(std::string("UUID:x"), [&] { ran = true; });
    EXPECT_TRUE(ran);
    // The failed write leaves no file behind, and reading reports that as an empty optional.
    EXPECT_EQ(nowhere.readIdentifiers(), std::nullopt);
}

} // namespace
