/*
 * Checks how a merge request from the command line becomes a merge document, and how example
 * documents are opened. The fixture builds an invocation from plain paths and hands it to the
 * shared staging controller, while a recording activator notes the documents for which the
 * application would come to the front. A test can so check both what was made and whether it was
 * brought forward. The activator belongs to a shared controller, so it is set before each test and
 * replaced after it.
 */
#include "StagingTestSupport.h"
#include "TSDocumentComparisonSettings.h"
#include "TSSentFile.h"

#include "TSCLISerializedDiffInvocation.h"
#include "TSLMergeModel.h"
#include "TSMergeDocument.h"
#include "VLProcessInformation.h"

#include <unistd.h>

namespace {

using Staging = TSStagingController;

class MergeStagingTest : public StagingTest
{
protected:
    void SetUp() override
    {
        StagingTest::SetUp();
        TSMergeDocument::registerDocumentClass();
        Staging::sharedController().setApplicationActivator(
            [this](TSDocument *document) { activations.append(document); });
    }
    void TearDown() override
    {
        // The shared controller outlives the fixture. An empty activator takes the place of the
        // one that captured this, which would otherwise append to a list that is gone.
        Staging::sharedController().setApplicationActivator([](TSDocument *) {});
        StagingTest::TearDown();
    }
    TSCLISerializedFile serializedFile(const QString &path) { return TSSentFile(path, false); }
    // The output is kept apart from the file list. A caller that wants it among the merged files
    // must name it in paths as well, as the first test does in third place.
    TSCLISerializedDiffInvocation mergeInvocation(const QStringList &paths, const QString &output)
    {
        TSCLISerializedFileList list;
        for (const QString &path : paths)
            list.addFile(serializedFile(path));
        TSCLISerializedMerge merge;
        merge.setFileList(list);
        merge.setOutputFile(serializedFile(output));
        merge.setLabel(QStringLiteral("Conflict in a.txt"));
        TSCLISerializedDiffInvocation invocation;
        // The test's own process stands as the parent, so the process of the merge model can be
        // compared with getpid().
        invocation.setParentPID(::getpid());
        invocation.setParentProcessName(QStringLiteral("git"));
        invocation.setMerge(merge);
        return invocation;
    }

    QList<TSDocument *> activations;
};

TEST_F(MergeStagingTest, MergeInvocationMakesAMergeOfItsFiles)
{
    const QString output = textFile(QStringLiteral("merged.txt"));
    // The order is ours, theirs, output, base. The output is both the third file and the named
    // output, so four resources are expected, not five.
    const QStringList paths = {textFile(QStringLiteral("ours.txt")), textFile(QStringLiteral("theirs.txt")), output,
                               textFile(QStringLiteral("base.txt"))};
    auto *document = qobject_cast<TSMergeDocument *>(
        Staging::sharedController().openDocumentForTSDiffInvocation(mergeInvocation(paths, output)));
    ASSERT_NE(document, nullptr);
    EXPECT_FALSE(document->comparisonSettings().ignoringWhitespace());
    ASSERT_NE(document->mergeModel(), nullptr);
    EXPECT_EQ(document->mergeModel()->label(), QStringLiteral("Conflict in a.txt"));
    EXPECT_EQ(document->mergeModel()->associatedProcessInfo()->processIdentifier(), ::getpid());
    ASSERT_TRUE(document->mergeModel()->mergeItem());
    const auto &item = *document->mergeModel()->mergeItem();
    ASSERT_EQ(item.resources().size(), 4);
    EXPECT_EQ(item.resources(), document->resources());
    EXPECT_EQ(item.mergeOutputResource()->filename(), QStringLiteral("merged.txt"));
    EXPECT_EQ(activations, QList<TSDocument *>({document}));
}

TEST_F(MergeStagingTest, MergeWithoutFilesMakesNothingAndStaysBehind)
{
    const QString output = textFile(QStringLiteral("merged.txt"));
    auto invocation = mergeInvocation({}, output);
    // Documents are counted before and after the call, so the test doesn't depend on how many were
    // open already.
    const qsizetype before = documentCount();
    EXPECT_EQ(Staging::sharedController().GUIDForDocumentWithTSDiffInvocation(invocation), std::nullopt);
    EXPECT_EQ(documentCount(), before);
    EXPECT_TRUE(activations.isEmpty());
}

TEST_F(MergeStagingTest, TextMergeExample)
{
    const QList<QUrl> urls = {QUrl::fromLocalFile(textFile(QStringLiteral("e1.txt"))),
                              QUrl::fromLocalFile(textFile(QStringLiteral("e2.txt"))),
                              QUrl::fromLocalFile(textFile(QStringLiteral("e3.txt")))};
    auto *document = qobject_cast<TSMergeDocument *>(
        Staging::sharedController().openExampleDocumentOfType(Staging::TextMergeExample, urls));
    ASSERT_NE(document, nullptr);
    EXPECT_TRUE(document->creationContext()->isExampleDocument);
    EXPECT_EQ(document->names().label(), QStringLiteral("Merge Example"));
    EXPECT_EQ(document->mergeModel()->label(), QStringLiteral("Merge Example"));
    EXPECT_EQ(document->mergeModel()->associatedProcessInfo()->processIdentifier(), ::getpid());
    EXPECT_EQ(document->mergeModel()->mergeItem()->status(), TSChangesetItem::Changed);
    EXPECT_EQ(document->resources().first()->origin(), TSOrigin::SampleDocument);
}

TEST_F(MergeStagingTest, OtherExampleIsAComparisonOfItsFiles)
{
    // The cast is unchecked and relies on this fixture making its plain comparisons as
    // StagingTestDocument. The merge example above has another class and is cast with a check.
    auto *document = static_cast<StagingTestDocument *>(Staging::sharedController().openExampleDocumentOfType(
        0, {QUrl::fromLocalFile(textFile(QStringLiteral("x1.txt")))}));
    ASSERT_NE(document, nullptr);
    EXPECT_TRUE(document->creationContext()->isExampleDocument);
    EXPECT_FALSE(document->isMerge());
}

} // namespace
