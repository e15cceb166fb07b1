// The closed-changesets list: what is skipped, what is recorded, and how the
// list is cleaned and kept short.
#include "TSChangesetCoordinator.h"
#include "TSChangesetIdentifier.h"
#include "VLProcessInformation.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class TSChangesetCoordinatorTest : public testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(m_folder.isValid()); }

    TSChangesetCoordinator coordinator() const { return TSChangesetCoordinator(m_folder.filePath(QStringLiteral("ClosedChangesets.plist"))); }

    static QStringList UUIDs(int first, int count)
    {
        QStringList identifiers;
        for (int i = first; i < first + count; ++i)
            identifiers.append(QStringLiteral("UUID:%1").arg(i));
        return identifiers;
    }

    static QString currentProcessIdentifier()
    {
        return *TSChangesetIdentifier::identifierForProcess(VLProcessInformation::currentProcess());
    }

    QTemporaryDir m_folder;
};

TEST_F(TSChangesetCoordinatorTest, ListedIdentifierIsNotSent)
{
    ASSERT_TRUE(coordinator().writeIdentifiers({QStringLiteral("UUID:closed")}));
    int sent = 0;
    EXPECT_FALSE(coordinator().coordinateSendingChangesetForIdentifier(QStringLiteral("UUID:closed"), [&] { ++sent; }));
    EXPECT_TRUE(coordinator().coordinateSendingChangesetForIdentifier(QStringLiteral("UUID:open"), [&] { ++sent; }));
    EXPECT_FALSE(coordinator().coordinateSendingChangesetForIdentifier(std::nullopt, [&] { ++sent; }));
    EXPECT_EQ(sent, 1);
}

TEST_F(TSChangesetCoordinatorTest, UnreadableListCountsAsEmpty)
{
    for (const QByteArray &content : {QByteArray("not a list"), QByteArray("<plist><dict/></plist>"), QByteArray()}) {
        SCOPED_TRACE(content.constData());
        QFile file(coordinator().closedChangesetsFilePath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
        file.close();
        EXPECT_EQ(coordinator().readIdentifiers(), std::nullopt);
        EXPECT_TRUE(coordinator().coordinateSendingChangesetForIdentifier(QStringLiteral("UUID:x"), [] { }));
        coordinator().coordinateClosingChangesetForIdentifier(QStringLiteral("UUID:x"));
        EXPECT_EQ(coordinator().readIdentifiers(), QStringList {QStringLiteral("UUID:x")});
    }
}

TEST_F(TSChangesetCoordinatorTest, RecordingKeepsOneEntryAtItsFirstPlace)
{
    coordinator().coordinateClosingChangesetForIdentifier(QStringLiteral("UUID:a"));
    coordinator().coordinateClosingChangesetForIdentifier(QStringLiteral("UUID:b"));
    coordinator().coordinateClosingChangesetForIdentifier(QStringLiteral("UUID:a"));
    EXPECT_EQ(coordinator().readIdentifiers(), QStringList({QStringLiteral("UUID:a"), QStringLiteral("UUID:b")}));
}

TEST_F(TSChangesetCoordinatorTest, ListIsTrimmedBeforeAppending)
{
    struct Row { const char *name; int liveCount; qsizetype expectedCount; QString expectedFirst; };
    const Row rows[] = {
        {"201 live entries lose 100", 201, 102, QStringLiteral("UUID:100")},
        {"200 live entries grow to 201", 200, 201, QStringLiteral("UUID:0")},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_TRUE(coordinator().writeIdentifiers(UUIDs(0, row.liveCount)));
        coordinator().coordinateClosingChangesetForIdentifier(QStringLiteral("UUID:new"));
        const QStringList identifiers = coordinator().readIdentifiers().value_or(QStringList());
        EXPECT_EQ(identifiers.size(), row.expectedCount);
        EXPECT_EQ(identifiers.value(0), row.expectedFirst);
        EXPECT_EQ(identifiers.value(identifiers.size() - 1), QStringLiteral("UUID:new"));
    }
}

TEST_F(TSChangesetCoordinatorTest, ProcessIdentifiersCountOnlyWhileTheirProcessRuns)
{
    const QString live = currentProcessIdentifier();
    const QString pid = TSChangesetCoordinator::componentsOfIdentifier(live)->value(TSChangesetCoordinator::PIDKey);
    const struct Row { const char *name; QString identifier; bool exists; } rows[] = {
        {"this process", live, true},
        {"reused process number", QStringLiteral("PID:%1-12345").arg(pid), false},
        {"no such process", QStringLiteral("PID:2147483646-0"), false},
        {"malformed", QStringLiteral("PID:1-2-3"), false},
        {"any UUID", QStringLiteral("UUID:whatever"), true},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(TSChangesetCoordinator::processExistsWithIdentifier(row.identifier), row.exists);
    }
}

TEST_F(TSChangesetCoordinatorTest, ExitedProcessIsNotRecordedButTheBlockRuns)
{
    const QString exited = QStringLiteral("PID:2147483646-0");
    ASSERT_TRUE(coordinator().writeIdentifiers({exited, QStringLiteral("UUID:kept")}));
    bool ran = false;
    coordinator().coordinateRemovingChangesetForIdentifier(exited, [&] { ran = true; });
    EXPECT_TRUE(ran);
    EXPECT_EQ(coordinator().readIdentifiers(), QStringList({exited, QStringLiteral("UUID:kept")}));

    // The next closure that writes drops the dead process.
    coordinator().coordinateClosingChangesetForIdentifier(currentProcessIdentifier());
    EXPECT_EQ(coordinator().readIdentifiers(), QStringList({QStringLiteral("UUID:kept"), currentProcessIdentifier()}));
}

TEST_F(TSChangesetCoordinatorTest, FailedWriteStillRunsTheBlock)
{
    TSChangesetCoordinator nowhere(m_folder.filePath(QStringLiteral("missing/ClosedChangesets.plist")));
    bool ran = false;
    nowhere.coordinateRemovingChangesetForIdentifier(QStringLiteral("UUID:x"), [&] { ran = true; });
    EXPECT_TRUE(ran);
    EXPECT_EQ(nowhere.readIdentifiers(), std::nullopt);
}

} // namespace
