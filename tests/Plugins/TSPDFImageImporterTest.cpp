/*
 * Runs the PDF importer through the test pipeline and compares the journal of reports, then the
 * size of the rendered image. Success and failure share the same first three reports; they part at
 * the result and at the final status, 6 or 9. The size rule is also checked directly, without a
 * file.
 */
#include "ImporterTestSupport.h"

#include "TSCoreImageRep.h"
#include "TSDataType.h"
#include "TSPDFImageImporter.h"

#include <gtest/gtest.h>

TEST(TSPDFImageImporterTest, RendersTheFirstPageTurnedByItsRotationAtTwiceItsSize)
{
    struct Row
    {
        const char *file;
        QSize size;
    };
    // A page of 612 by 792 doubles to 1224 by 1584, and a quarter turn swaps the sides.
    const Row rows[] = {{"text.pdf", {1224, 1584}}, {"rotated.pdf", {1584, 1224}}};
    for (const Row &row : rows) {
        SCOPED_TRACE(row.file);
        const PipelineRun run = importFile(std::make_shared<TSPDFImageImporter>(),
                                           importerFixturePath(QString::fromLatin1(row.file)), TSDataTypeCoreImage);
        EXPECT_EQ(run.journal,
                  (QStringList{"status:2", "status:3", "progress:1", "result", "progress:100", "status:6"}));
        // The result is a QVariant holding the base pointer. Another type in it, or another kind
        // of rep, ends as null and stops the test at the assertion.
        const auto image
            = std::dynamic_pointer_cast<TSCoreImageRep>(run.request->result().value<std::shared_ptr<TSDataRep>>());
        ASSERT_TRUE(image);
        EXPECT_EQ(image->internalImage().size(), row.size);
    }
}

TEST(TSPDFImageImporterTest, FailsWithoutErrorOnWhatItCannotRender)
{
    struct Row
    {
        const char *name;
        QString path;
        QString dataType;
    };
    const Row rows[] = {
        {"not a PDF", importerFixturePath(QStringLiteral("utf8.txt")), TSDataTypeCoreImage},
        {"another data type", importerFixturePath(QStringLiteral("text.pdf")), TSDataTypeTextPlain},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const PipelineRun run = importFile(std::make_shared<TSPDFImageImporter>(), row.path, row.dataType);
        EXPECT_EQ(run.journal, (QStringList{"status:2", "status:3", "progress:1", "progress:100", "status:9"}));
    }
}

TEST(TSPDFImageImporterTest, PixelSizesFollowTheFloorOfEachSide)
{
    EXPECT_EQ(TSPDFImageImporter::pixelSizeForPageSize({612, 792}), QSize(1224, 1584));
    // The floor comes before the doubling: 100.9 becomes 100 and then 200, where doubling first
    // would give 201. A side below 1 becomes 0.
    EXPECT_EQ(TSPDFImageImporter::pixelSizeForPageSize({100.9, 0.5}), QSize(200, 0));
}
