/*
 * Runs built-in processing tasks through a real pipeline and compares the journal of what a
 * handler was told, entry by entry and in order. The helper wraps a task in a request, waits for
 * it to finish and hands back the journal, with the error and result if wanted. In these tests a
 * failed run ends with "status:9" and the successful one with "status:6".
 */
#include "PipelineTestSupport.h"

#include "TSCoreImageRep.h"
#include "TSDataType.h"
#include "TSFolderDifferenceGenerator.h"
#include "TSImageImporter.h"
#include "TSPluginClassRegistry.h"
#include "TSPluginProcessingRequest.h"
#include "TSProcessingPipeline.h"

#include <QFile>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

// Input 0 is an empty map in these tests, and the objects to work on follow it. The error and
// result are copied out because the request ends with this call.
QStringList runThroughPipeline(const std::shared_ptr<TSProcessingTask> &task, const QVariantList &inputs,
                               const QString &dataType, PLError *error = nullptr, QVariant *result = nullptr)
{
    TSProcessingPipeline pipeline;
    auto handler = std::make_shared<JournalHandler>();
    const auto request
        = TSPluginProcessingRequest::processRequestWithInputObjects(inputs, dataType, nullptr, task, QVariant());
    request->addHandler(handler);
    pipeline.addProcessingRequest(request);
    // An empty handler list is the sign that the request is over. A timeout fails the test but
    // does not stop it, so the journal returned may then be incomplete.
    EXPECT_TRUE(spinMainLoopUntil([&] { return request->handlers().isEmpty(); }));
    if (error)
        *error = request->error();
    if (result)
        *result = request->result();
    return handler->journal;
}

} // namespace

TEST(BuiltInTasksTest, TheImageImporterFailsOnWhatIsNotAnImage)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("notes.png"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The name promises a PNG and the contents are text, so the failure has to come from reading
    // the file.
    file.write("plain words, no pixels\n");
    file.close();
    struct Row
    {
        const char *name;
        QString dataType;
        QStringList expected;
    };
    const Row rows[] = {
        {"an unreadable image gives its error",
         TSDataTypeCoreImage,
         {"status:2", "status:3", "progress:1", "error", "progress:100", "status:9"}},
        {"another data type fails without error",
         TSDataTypeTextPlain,
         {"status:2", "status:3", "progress:1", "progress:100", "status:9"}},
    };
    // Both rows use the same file and differ only in the data type asked for; the journals differ
    // only in the "error" entry.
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
    // Cancelled before the pipeline sees it, so the task must still report an error and end its
    // request.
    cancelled->cancel();
    PLError error;
    EXPECT_EQ(
        runThroughPipeline(cancelled, {QVariantMap(), QVariant(), QVariant()}, TSDataTypeTSFileSystemItemRep, &error),
        (QStringList{"status:2", "error", "progress:1", "status:9"}));
    EXPECT_EQ(error.domain(), PLError::CocoaDomain);
    EXPECT_EQ(error.code(), 3072);

    // One input more than above and no cancelling: the request ends as failed, with no "error"
    // entry.
    EXPECT_EQ(runThroughPipeline(std::make_shared<TSFolderDifferenceGenerator>(),
                                 {QVariantMap(), QVariant(), QVariant(), QVariant()}, TSDataTypeTSFileSystemItemRep),
              (QStringList{"status:2", "progress:1", "status:9"}));
}

TEST(BuiltInTasksTest, TheImageDifferenceGeneratorMakesTheAbsoluteMask)
{
    const TSProcessingTaskFactory generator
        = TSPluginClassRegistry::classNamed(QStringLiteral("TSCoreImageDifferenceMaskGenerator"));
    ASSERT_TRUE(generator);
    QImage a(3, 2, QImage::Format_RGBA8888);
    a.fill(Qt::red);
    QImage b = a;
    // Writing to b detaches it from the data it shares with a, so a stays all red and the two
    // differ at (1, 0) alone.
    b.setPixelColor(1, 0, Qt::blue);
    auto imageInput = [](const QImage &image) {
        // QVariant keeps the exact static type, so the pointer is converted to the base class
        // first, the type in which the result is also read back.
        return QVariant::fromValue(std::shared_ptr<TSDataRep>(std::make_shared<TSCoreImageRep>(image)));
    };

    QVariant result;
    EXPECT_EQ(runThroughPipeline(generator(), {QVariantMap(), imageInput(a), imageInput(b)}, TSDataTypeCoreImage,
                                 nullptr, &result),
              (QStringList{"status:2", "status:3", "progress:1", "result", "progress:100", "status:6"}));
    const auto mask = std::dynamic_pointer_cast<TSCoreImageRep>(result.value<std::shared_ptr<TSDataRep>>());
    ASSERT_TRUE(mask);
    const QImage pixels = mask->ciImage();
    ASSERT_EQ(pixels.size(), QSize(3, 2));
    // Of the six pixels only the changed one is white.
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ(pixels.pixelColor(x, y), x == 1 && y == 0 ? QColor(Qt::white) : QColor(Qt::black)) << x << y;

    // With one image there is nothing to compare. result still holds the mask from the first run,
    // so its being invalid afterwards shows that this request delivered none.
    EXPECT_EQ(runThroughPipeline(generator(), {QVariantMap(), imageInput(a)}, TSDataTypeCoreImage, nullptr, &result),
              (QStringList{"status:2", "status:3", "progress:1", "status:9"}));
    EXPECT_FALSE(result.isValid());
}
