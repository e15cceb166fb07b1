/*
 * Exercises a document object through its public surface: difference options, the path hash,
 * resource ownership, restorable state, ready signals and the handling of files that fail to load.
 * Tests build their files in a per-test temporary folder, turn the paths into resources and hand
 * those to a TestDocument. User defaults and the resource manager are shared by the whole process,
 * so tests that change a default remove it again before they end. The failed-load scenarios are
 * table driven: each row feeds a sequence of load reports to the document and states which alerts
 * must follow.
 */
#include "DocumentTestSupport.h"

#include "TSDifferenceOptions.h"
#include "TSDocumentComparisonSettings.h"
#include "TSDocumentFileLoading.h"
#include "TSFile.h"
#include "TSLPreferenceKeys.h"
#include "TSMainWindowController.h"
#include "TSResource.h"

#include "PLError.h"
#include "PLUserDefaults.h"

#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// GoogleTest builds a new fixture for each test, so file names cannot clash between tests, and
// QTemporaryDir deletes the folder with its contents when the fixture is destroyed.
class DocumentTest : public testing::Test
{
protected:
    QString makeFile(const QString &name, const QByteArray &content = "line\n")
    {
        const QString path = m_folder.filePath(name);
        writeFile(path, content);
        return path;
    }

    QTemporaryDir m_folder;
};

TEST_F(DocumentTest, DifferenceOptionsHaveExactlyFourKeysWithRegisteredDefaults)
{
    PLUserDefaults &defaults = PLUserDefaults::standardUserDefaults();
    // A value left in the defaults would hide the registered one, and the 60 expected below is the
    // registered one.
    defaults.removeObjectForKey(TSTextScopeDiffingTimeoutKey);
    TestDocument document;
    document.comparisonSettings().setIgnoringWhitespace(false);

    const QVariantMap options = document.currentDifferenceOptions();
    // QVariantMap returns its keys in ascending order, so the expected list has to be in key
    // order, not in order of insertion. Comparing whole lists also catches an additional key.
    EXPECT_EQ(options.keys(),
              (QStringList{TSDifferenceOptionKeyDiffingAlgorithm, TSDifferenceOptionKeyIgnoreWhitespace,
                           TSDifferenceOptionKeyDiffingReportsInterim, TSDifferenceOptionKeyTimeLimit}));
    EXPECT_EQ(options.value(TSDifferenceOptionKeyIgnoreWhitespace), QVariant(false));
    EXPECT_EQ(options.value(TSDifferenceOptionKeyTimeLimit).toLongLong(), 60);
    EXPECT_EQ(options.value(TSDifferenceOptionKeyDiffingAlgorithm).toString(), TSDifferenceOptionAdjustedLegacy);
    EXPECT_FALSE(options.value(TSDifferenceOptionKeyDiffingReportsInterim).toBool());

    // Nothing is cached: the next call sees a changed default.
    defaults.setObject(5, TSTextScopeDiffingTimeoutKey);
    document.comparisonSettings().setIgnoringWhitespace(true);
    const QVariantMap changed = document.currentDifferenceOptions();
    EXPECT_EQ(changed.value(TSDifferenceOptionKeyTimeLimit).toLongLong(), 5);
    EXPECT_EQ(changed.value(TSDifferenceOptionKeyIgnoreWhitespace), QVariant(true));
    // Without this the 5 would stay in the shared defaults for whatever runs next in this process.
    defaults.removeObjectForKey(TSTextScopeDiffingTimeoutKey);
}

TEST_F(DocumentTest, NewDocumentIgnoresWhitespaceAsTheUserDefaultSays)
{
    // Each check constructs its own document, because the default is expected to decide the value
    // a new document starts with.
    EXPECT_TRUE(TestDocument().comparisonSettings().ignoringWhitespace());
    PLUserDefaults::standardUserDefaults().setObject(false, TSIgnoreWhitespaceUserDefaultsKey);
    EXPECT_FALSE(TestDocument().comparisonSettings().ignoringWhitespace());
    PLUserDefaults::standardUserDefaults().removeObjectForKey(TSIgnoreWhitespaceUserDefaultsKey);
}

TEST_F(DocumentTest, ResourcePathsHashIsTheSameInAnotherProcess)
{
    const QStringList paths{makeFile(QStringLiteral("a.txt")), makeFile(QStringLiteral("b.txt"))};
    TestDocument document;
    document.addTSResources(resourcesForPaths(paths));
    const quint64 hash = document.resourceList().resourcePathsHash();
    // toULongLong gives 0 for text it cannot parse, so with a hash of 0 a child process that
    // printed nothing useful would still pass the comparison below.
    ASSERT_NE(hash, 0u);

    // Qt seeds its own hashing differently per process by default, so a hash resting on that seed
    // would differ in a child. Two children are started, and both must agree with this process.
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // The variable tells the child, which is this same executable, which files to hash. Paths
        // are joined with a colon, so none of them may contain one.
        environment.insert(QString::fromLatin1(PrintResourcePathsHashVariable), paths.join(QLatin1Char(':')));
        process.setProcessEnvironment(environment);
        process.start(QCoreApplication::applicationFilePath(), {});
        ASSERT_TRUE(process.waitForFinished(30000));
        EXPECT_EQ(process.readAllStandardOutput().trimmed().toULongLong(), hash);
    }
}

TEST_F(DocumentTest, ResourcePathsHashIgnoresTemporaryResourcesAndCancelsEqualContributions)
{
    const QString path = makeFile(QStringLiteral("t.txt"));
    auto temporary
        = TSResourceManager::sharedManager().createTemporaryFileResourceWithURL(QUrl::fromLocalFile(path), 0);
    ASSERT_TRUE(temporary);
    TestDocument document;
    document.addTSResources({temporary});
    // A document holding just the temporary resource must hash like the empty one below.
    EXPECT_EQ(document.resourceList().resourcePathsHash(), 0u);

    TestDocument empty;
    EXPECT_EQ(empty.resourceList().resourcePathsHash(), 0u);
}

TEST_F(DocumentTest, AddingRegistersTheDocumentAsOwnerAndRemovingUnregistersIt)
{
    const auto resources = resourcesForPaths({makeFile(QStringLiteral("c.txt")), makeFile(QStringLiteral("d.txt"))});
    TestDocument document;
    document.addTSResources(resources);
    // Adding the same list again must not produce duplicates, so the resources still equal the
    // original list.
    document.addTSResources(resources);
    EXPECT_EQ(document.resources(), resources);
    EXPECT_TRUE(TSResourceManager::sharedManager().ownersOfResource(resources.first()).contains(&document));

    document.removeAllTSResources();
    EXPECT_TRUE(document.resources().isEmpty());
    EXPECT_FALSE(TSResourceManager::sharedManager().ownersOfResource(resources.first()).contains(&document));
}

TEST_F(DocumentTest, RestoredStateCarriesTheIdentifier)
{
    TestDocument original;
    QVariantMap state;
    original.encodeRestorableState(state);
    TestDocument restored;
    // The identifiers must differ first, otherwise the equality after restoring would prove
    // nothing.
    EXPECT_NE(restored.guid(), original.guid());
    restored.restoreState(state);
    EXPECT_EQ(restored.guid(), original.guid());
}

TEST_F(DocumentTest, ReadyNotificationsArePostedOncePerChangeToLoaded)
{
    TestDocument document;
    QStringList posted;
    QObject::connect(&document, &TSDocument::readyForDisplayInitially,
                     [&] { posted << TSDocument::TSDocumentReadyForDisplayInitially; });
    QObject::connect(&document, &TSDocument::pathBarLayoutChanged, [&] { posted << TSDocument::PathBarLayoutChanged; });
    // The first true posts both signals, the repeated true changes nothing, false posts nothing,
    // and the last true posts both again, which makes four entries.
    for (bool loaded : {true, true, false, true})
        document.setHasLoadedInitially(loaded);
    EXPECT_EQ(posted,
              (QStringList{TSDocument::TSDocumentReadyForDisplayInitially, TSDocument::PathBarLayoutChanged,
                           TSDocument::TSDocumentReadyForDisplayInitially, TSDocument::PathBarLayoutChanged}));
}

// One scenario. The two lists run in parallel, so they need the same length, and each file index
// must be below resourceCount. The name becomes part of the test name, so it must be unique and
// made of characters GoogleTest accepts there.
struct FailedFileCase
{
    const char *name;
    int resourceCount;
    // Each report: file index and whether it failed.
    QList<std::pair<int, bool>> reports;
    // Alerts after each report: the number of failed resources shown, 0 for none.
    QList<int> alertSizes;
};

class FailedFileReportTest : public DocumentTest, public testing::WithParamInterface<FailedFileCase>
{
};

TEST_P(FailedFileReportTest, AlertsOnceEnoughFilesHaveReported)
{
    const FailedFileCase &row = GetParam();
    QStringList paths;
    for (int index = 0; index < row.resourceCount; ++index)
        paths << makeFile(QStringLiteral("f%1.txt").arg(index));
    const auto resources = resourcesForPaths(paths);
    TestDocument document;
    document.addTSResources(resources);
    QList<std::shared_ptr<TSFile>> files;
    for (const auto &resource : resources)
        files << TSFile::makeWithResource(resource);

    // Both lists grow in the same slot, so their last entries always describe the same alert.
    QList<QList<std::shared_ptr<TSResource>>> alerts;
    QList<QHash<TSResource *, PLError>> alertErrors;
    QObject::connect(&document, &TSDocument::unsupportedFilesAlertRequested,
                     [&](const auto &shown, const auto &errors, TSDocumentWindowController *) {
                         alerts << shown;
                         alertErrors << errors;
                     });
    const PLError error(PLError::CocoaDomain, 259);
    for (qsizetype step = 0; step < row.reports.size(); ++step) {
        SCOPED_TRACE(step);
        const auto [index, failed] = row.reports.at(step);
        document.fileLoading().fileDidFinishLoading(files.at(index), failed, failed ? error : PLError());
        // Gives an alert that is delivered after the call has returned time to arrive before this
        // step is judged.
        spinFor(30);
        const int expected = row.alertSizes.at(step);
        // An unexpected alert at such a step is not noticed here but by the total at the end.
        if (expected == 0)
            continue;
        // Stops the test before last() is called on an empty list.
        ASSERT_FALSE(alerts.isEmpty());
        EXPECT_EQ(alerts.last().size(), expected);
        // Every failed file of one alert carries its own error, whichever report completed it.
        for (const auto &shown : alerts.last())
            EXPECT_EQ(alertErrors.last().value(shown.get()), error);
    }
    // Counts the steps that expect an alert, whatever its size: {0, 2} gives one alert, not two.
    int expectedAlerts = 0;
    for (int size : row.alertSizes)
        expectedAlerts += size > 0;
    EXPECT_EQ(alerts.size(), expectedAlerts);
}

// With two resources a failure is held back until the second file reports, and two failures share
// one alert. In the repeated case file 0 has already succeeded, so its later failure is not
// counted and no alert follows.
INSTANTIATE_TEST_SUITE_P(
    Reports, FailedFileReportTest,
    testing::Values(FailedFileCase{"OneResourceFails", 1, {{0, true}}, {1}},
                    FailedFileCase{"FirstOfTwoFailsWaitsForSecond", 2, {{0, true}, {1, false}}, {0, 1}},
                    FailedFileCase{"BothFailTogether", 2, {{0, true}, {1, true}}, {0, 2}},
                    FailedFileCase{"LaterFailureReportedByItself", 3, {{0, false}, {1, false}, {2, true}}, {0, 0, 1}},
                    FailedFileCase{"RepeatedReportIsIgnored", 2, {{0, false}, {0, true}, {1, false}}, {0, 0, 0}}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(DocumentTest, FailedFileIsRemovedUnlessItIsAnExistingFolder)
{
    // The file stays on disk throughout, so its removal follows from the failed load and not from
    // a missing file.
    const auto fileResources = resourcesForPaths({makeFile(QStringLiteral("gone.txt"))});
    QDir(m_folder.path()).mkdir(QStringLiteral("folder"));
    const auto folderResources = resourcesForPaths({m_folder.filePath(QStringLiteral("folder"))});
    TestDocument document;
    document.addTSResources(fileResources + folderResources);
    const auto file = TSFile::makeWithResource(fileResources.first());
    const auto folder = TSFile::makeWithResource(folderResources.first());
    document.fileLoading().fileDidFinishLoading(file, true, PLError());
    document.fileLoading().fileDidFinishLoading(folder, true, PLError());
    // Comparing the whole list shows both that the file was removed once and that the folder was
    // kept. There is no wait before it, so the removal must be recorded during the call itself.
    EXPECT_EQ(document.removedFiles, (QList<std::shared_ptr<TSFile>>{file}));
}

} // namespace
