#include "PipelineTestSupport.h"

#include "TSDataType.h"
#include "TSFolderDifferenceGenerator.h"
#include "TSImageImporter.h"
#include "TSPluginProcessingRequest.h"
#include "TSProcessingPipeline.h"

#include <QFile>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

QStringList runThroughPipeline(const std::shared_ptr<TSProcessingTask> &task, const QVariantList &inputs,
                               const QString &dataType, PLError *error = nullptr)
{
    TSProcessingPipeline pipeline;
    auto handler = std::make_shared<JournalHandler>();
    const auto request =
        TSPluginProcessingRequest::processRequestWithInputObjects(inputs, dataType, nullptr, task, QVariant());
    request->addHandler(handler);
    pipeline.addProcessingRequest(request);
    EXPECT_TRUE(spinMainLoopUntil([&] { return request->handlers().isEmpty(); }));
    if (error)
        *error = request->error();
    return handler->journal;
}

} // namespace

TEST(BuiltInTasksTest, TheImageImporterFailsOnWhatIsNotAnImage)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("notes.png"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("plain words, no pixels\n");
    file.close();
    struct Row
    {
        const char *name;
        QString dataType;
        QStringList expected;
    };
    const Row rows[] = {
        {"an unreadable image gives its error", TSDataTypeCoreImage,
         {"status:2", "status:3", "progress:1", "error", "progress:100", "status:9"}},
        {"another data type fails without error", TSDataTypeTextPlain,
         {"status:2", "status:3", "progress:1", "progress:100", "status:9"}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(runThroughPipeline(std::make_shared<TSImageImporter>(), {QVariantMap(), QUrl::fromLocalFile(path)},
                                     row.dataType),
                  row.expected);
    }
}

TEST(BuiltInTasksTest, TheFolderGeneratorEndsEveryRequestItCannotServe)
{
    auto cancelled = std::make_shared<TSFolderDifferenceGenerator>();
    cancelled->cancel();
    PLError error;
    EXPECT_EQ(runThroughPipeline(cancelled, {QVariantMap(), QVariant(), QVariant()}, TSDataTypeTSFileSystemItemRep, &error),
              (QStringList{"status:2", "error", "progress:1", "status:9"}));
    EXPECT_EQ(error.domain(), PLError::CocoaDomain);
    EXPECT_EQ(error.code(), 3072);

    EXPECT_EQ(runThroughPipeline(std::make_shared<TSFolderDifferenceGenerator>(),
                                 {QVariantMap(), QVariant(), QVariant(), QVariant()}, TSDataTypeTSFileSystemItemRep),
              (QStringList{"status:2", "progress:1", "status:9"}));
}
