// A `git difftool` over thousands of changed files, with this process (the
// running application) held to a descriptor limit far below the file count:
// every file git names is listed, and the application keeps running.
#include "TSRunningApplicationTestSupport.h"

#include "TSBuiltToolPath.h"
#include "TSChangesetDocument.h"
#include "TSChangesetModel.h"
#include "TSResource.h"

#include <QDir>
#include <QSet>

#include <gtest/gtest.h>

#include <algorithm>
#include <sys/resource.h>

namespace {

constexpr rlim_t kDescriptorLimit = 256;

// The process's soft descriptor limit lowered for one test and put back after it.
class DescriptorLimit
{
public:
    explicit DescriptorLimit(rlim_t limit)
    {
        ::getrlimit(RLIMIT_NOFILE, &m_saved);
        rlimit lowered = m_saved;
        lowered.rlim_cur = limit;
        m_applied = ::setrlimit(RLIMIT_NOFILE, &lowered) == 0;
    }
    ~DescriptorLimit() { ::setrlimit(RLIMIT_NOFILE, &m_saved); }
    bool applied() const { return m_applied; }

private:
    rlimit m_saved{};
    bool m_applied = false;
};

struct LargeRunCase
{
    const char *name;
    const char *toolArguments;
    QStringList difftoolOptions;
    // git hands a per-file tool one file at a time, at a cost of its own per file.
    int changedFiles;
    // A folder comparison's git waits for the window; per-file git ends once all are handed over.
    bool gitWaitsForTheWindow;
};

// The paths one list has and the other lacks, a few of each, for a readable failure.
std::string differenceOf(const QStringList &listed, const QStringList &expected)
{
    const QSet<QString> listedSet(listed.begin(), listed.end());
    const QSet<QString> expectedSet(expected.begin(), expected.end());
    const QStringList missing = QSet<QString>(expectedSet).subtract(listedSet).values();
    const QStringList extra = QSet<QString>(listedSet).subtract(expectedSet).values();
    return QStringLiteral("%1 listed, %2 expected; missing %3: %4; extra %5: %6")
        .arg(listed.size())
        .arg(expected.size())
        .arg(missing.size())
        .arg(missing.mid(0, 5).join(" | "))
        .arg(extra.size())
        .arg(extra.mid(0, 5).join(" | "))
        .toStdString();
}

class TSApplicationLargeChangesetRoadTest : public TSRunningApplicationFixture<RecordingApplicationController>,
                                            public testing::WithParamInterface<LargeRunCase>
{
protected:
    void SetUp() override
    {
        TSRunningApplicationFixture::SetUp();
        TSChangesetDocument::registerDocumentClass();
    }
    void TearDown() override
    {
        documents().registerDocumentClass(TSDocumentController::ChangesetDocumentType, {});
        TSRunningApplicationFixture::TearDown();
    }
    // Files in folders of a hundred, each changed by the second commit, and
    // names git would quote, a name with spaces and a rename with an edit.
    static void makeTwoCommits(const TSGitDifftoolRepository &repository, int changedFiles)
    {
        repository.git({"init", "-q"});
        const auto writeAll = [&](const char *secondLine) {
            for (int index = 0; index < changedFiles; ++index)
                repository.write(QStringLiteral("folder %1/file-%2.txt").arg(index / 100).arg(index),
                                 QByteArray("file ") + QByteArray::number(index) + '\n' + secondLine + '\n');
        };
        writeAll("first");
        repository.write(QString::fromUtf8("t\u00ebst-\u00fcn\u00efcode.sh"), "echo one\n");
        repository.write("r\u00e9pertoire/with space.txt", "a\n");
        QByteArray numbers;
        for (int line = 1; line <= 100; ++line)
            numbers += QByteArray::number(line) + '\n';
        repository.write("old name.txt", numbers);
        repository.git({"add", "-A"});
        repository.git({"commit", "-q", "-m", "one"});

        writeAll("second");
        repository.write(QString::fromUtf8("t\u00ebst-\u00fcn\u00efcode.sh"), "echo two\n");
        repository.write("r\u00e9pertoire/with space.txt", "b\n");
        repository.git({"mv", "old name.txt", "new name.txt"});
        repository.write("new name.txt", numbers + "101\n");
        repository.git({"add", "-A"});
        repository.git({"commit", "-q", "-m", "two"});
    }
    // Every path of git's NUL-ended name-status records (both of a rename), sorted.
    static QStringList gitPaths(const TSGitDifftoolRepository &repository, const QStringList &arguments)
    {
        const QStringList fields = repository.git(QStringList{"diff", "--name-status", "-z"} + arguments)
                                       .split(QChar(0), Qt::SkipEmptyParts);
        QStringList paths;
        for (qsizetype index = 0; index < fields.size(); ++index) {
            const bool twoPaths = fields[index].startsWith(u'R') || fields[index].startsWith(u'C');
            paths.append(fields.value(++index));
            if (twoPaths)
                paths.append(fields.value(++index));
        }
        paths.sort();
        return paths;
    }
    // Every path the changeset's sides name (a moved item's old and new), sorted.
    static QStringList listedPaths(const TSChangesetModel &model)
    {
        QStringList paths;
        for (const TSChangesetItem::Pointer &item : model.changesetItems()) {
            for (const std::shared_ptr<TSResource> &side : item->resources())
                paths.append(side->relativePath());
        }
        paths.removeAll(QString());
        paths.removeDuplicates();
        paths.sort();
        return paths;
    }
    TSChangesetDocument *finishedChangeset()
    {
        TSChangesetDocument *found = nullptr;
        spinUntil(
            [&] {
                const QList<TSDocument *> open = documents().documents();
                found = open.size() == 1 ? qobject_cast<TSChangesetDocument *>(open.first()) : nullptr;
                return found && found->changesetModel()
                    && found->changesetModel()->status() == TSChangesetModel::Finished;
            },
            120000);
        return found;
    }
};

TEST_P(TSApplicationLargeChangesetRoadTest, EveryFileIsListedWithinTheDescriptorLimit)
{
    const LargeRunCase &run = GetParam();
    const TSGitDifftoolRepository repository(folder.path(),
                                             QStringLiteral("\"%1\" %2").arg(kTool, QLatin1String(run.toolArguments)));
    makeTwoCommits(repository, run.changedFiles);
    QStringList noRenames;
    if (run.difftoolOptions.contains("--dir-diff"))
        noRenames.append("--no-renames"); // git compares two folder trees then
    const QStringList expected = gitPaths(repository, noRenames + QStringList{"HEAD~1", "HEAD"});
    ASSERT_GE(expected.size(), run.changedFiles + 3);

    const DescriptorLimit limit(kDescriptorLimit);
    ASSERT_TRUE(limit.applied());
    QProcess *difftool = start(QStringLiteral("git"),
                               QStringList{"difftool", "-y", "-t", "tessellarium"} + run.difftoolOptions
                                   + QStringList{"HEAD~1", "HEAD"},
                               repository.environment, repository.path);
    if (!run.gitWaitsForTheWindow) {
        ASSERT_TRUE(spinUntil([&] { return finished(difftool); }, 600000)) << "git did not hand every file over";
    }
    TSChangesetDocument *document = finishedChangeset();
    ASSERT_TRUE(document) << documents().documents().size()
                          << " documents; git: " << difftool->readAllStandardError().constData();
    const QStringList listed = listedPaths(*document->changesetModel());
    EXPECT_TRUE(listed == expected) << differenceOf(listed, expected);
    if (noRenames.isEmpty()) {
        // git's summary names the rename with an edit: a move, not a modification.
        const QList<TSChangesetItem::Pointer> items = document->changesetModel()->changesetItems();
        const auto renamed = std::ranges::find_if(items, [](const TSChangesetItem::Pointer &item) {
            return item->resources().last()->relativePath() == "new name.txt";
        });
        ASSERT_NE(renamed, items.end());
        EXPECT_EQ((*renamed)->status(), TSChangesetItem::Moved);
    }
    const qsizetype open
        = QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).size();
    EXPECT_LT(open, qsizetype(kDescriptorLimit / 2)) << "descriptors held with the changeset open";

    // Closing the window lets git go on and end normally.
    closeAllDocuments();
    ASSERT_TRUE(spinUntil([&] { return finished(difftool); }, 60000));
    EXPECT_EQ(difftool->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(difftool->exitCode(), 0) << difftool->readAllStandardError().constData();
}

INSTANTIATE_TEST_SUITE_P(
    GitHandsOverTheFiles, TSApplicationLargeChangesetRoadTest,
    testing::Values(LargeRunCase{"BothFolders", "\"$LOCAL\" \"$REMOTE\"", {"--dir-diff"}, 5000, true},
                    LargeRunCase{"OneFileAtATime",
                                 "--partial-changeset --relative-path \"$MERGED\" -- \"$LOCAL\" \"$REMOTE\"",
                                 {},
                                 60,
                                 false}),
    [](const testing::TestParamInfo<LargeRunCase> &info) { return info.param.name; });

} // namespace
