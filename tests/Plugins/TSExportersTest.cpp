/*
 * Exports differences and images and checks the bytes that come out, along with the options,
 * headers, labels and errors used on the way. Text differences go through the export wrapper,
 * whose callback is awaited by spinning the main loop; images go straight to their exporter in a
 * pipeline of its own. The remaining tests call static functions and need no pipeline. The
 * provider of suggested labels is shared by the whole program, so the test that sets it also takes
 * it away again.
 */
#include "ImporterTestSupport.h"

#include "TSCoreImageRep.h"
#include "TSDataType.h"
#include "TSDifference.h"
#include "TSExportOperation.h"
#include "TSExportOperationRequest.h"
#include "TSExportWrapper.h"
#include "TSFile.h"
#include "TSImageExporter.h"
#include "TSOrigin.h"
#include "TSPluginProcessingRequestOptions.h"
#include "TSResource.h"
#include "TSTestText.h"
#include "TSTextHTMLExporter.h"
#include "TSTextScopeExportKeys.h"
#include "TSTextUniDiffExporter.h"
#include "UTType.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// A file that cannot be opened reads as empty, so a missing file and an empty one look the same to
// the caller.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Gives null when either side cannot be made into a resource.
std::shared_ptr<TSDifference> differenceOfFiles(const QString &pathA, const QString &pathB)
{
    const auto resourceA = TSResource::resourceWithURL(QUrl::fromLocalFile(pathA), TSOrigin::FileOpen);
    const auto resourceB = TSResource::resourceWithURL(QUrl::fromLocalFile(pathB), TSOrigin::FileOpen);
    if (!resourceA || !resourceB)
        return nullptr;
    return TSDifference::make(TSFile::makeWithResource(resourceA), TSFile::makeWithResource(resourceB), nullptr,
                              nullptr, {});
}

struct ExportOutcome
{
    // Tells a callback that brought neither bytes nor an error from one that never came.
    bool called = false;
    QByteArray bytes;
    PLError error;
};

ExportOutcome exportDifference(const std::shared_ptr<TSDifference> &difference, const QString &dataType,
                               const QString &destination)
{
    ExportOutcome outcome;
    const auto request
        = TSExportOperationRequest::make(difference, dataType, UTType::typeWithIdentifier(destination), {});
    TSExportWrapper::exportUsingRequest(request, [&](const QByteArray &bytes, const PLError &error) {
        outcome.called = true;
        outcome.bytes = bytes;
        outcome.error = error;
    });
    // The callback writes into the local outcome by reference, so the function must not return
    // before it has run. The wait also keeps the main loop turning, and a missing callback fails
    // the test at the deadline.
    EXPECT_TRUE(spinMainLoopUntil([&] { return outcome.called; }));
    return outcome;
}

} // namespace

TEST(TSExportersTest, ThePatchOfTwoFilesAppliesToAAndGivesB)
{
    QTemporaryDir folder;
    // The two texts differ in the second line and in an added last line, so the patch has to carry
    // a replacement and an insertion.
    const QByteArray textA = "one\ntwo\nthree\nfour\nfive\nsix\nseven\n";
    const QByteArray textB = "one\n2\nthree\nfour\nfive\nsix\nseven\neight\n";
    writeTestFile(folder.filePath(QStringLiteral("left/notes.txt")), textA);
    writeTestFile(folder.filePath(QStringLiteral("right/notes.txt")), textB);
    const auto difference = differenceOfFiles(folder.filePath(QStringLiteral("left/notes.txt")),
                                              folder.filePath(QStringLiteral("right/notes.txt")));
    ASSERT_TRUE(difference);

    const ExportOutcome outcome = exportDifference(difference, TSDataTypeTextPlain, UTType::PatchFileIdentifier);
    ASSERT_TRUE(outcome.error.isNull()) << outcome.error.localizedDescription().toStdString();
    EXPECT_TRUE(outcome.bytes.startsWith("--- A/notes.txt\n+++ B/notes.txt\n")) << outcome.bytes.constData();

    // The patch is applied to a fresh copy of A, which leaves both compared files as they were.
    writeTestFile(folder.filePath(QStringLiteral("work/notes.txt")), textA);
    QProcess patch;
    patch.setWorkingDirectory(folder.filePath(QStringLiteral("work")));
    // -p1 strips the first path component, so "A/notes.txt" and "B/notes.txt" in the header both
    // become notes.txt, found in the working directory. --batch keeps patch from asking questions
    // that nobody would answer.
    patch.start(QStringLiteral("patch"), {QStringLiteral("-p1"), QStringLiteral("--batch")});
    ASSERT_TRUE(patch.waitForStarted());
    patch.write(outcome.bytes);
    // patch reads its input to the end; without closing the channel it would go on waiting and
    // waitForFinished would time out.
    patch.closeWriteChannel();
    ASSERT_TRUE(patch.waitForFinished());
    EXPECT_EQ(patch.exitCode(), 0) << patch.readAllStandardOutput().constData()
                                   << patch.readAllStandardError().constData();
    EXPECT_EQ(readFile(folder.filePath(QStringLiteral("work/notes.txt"))), textB);
}

TEST(TSExportersTest, ExportsOfDifferentDifferencesDoNotCancelEachOther)
{
    QTemporaryDir folder;
    QList<std::shared_ptr<TSDifference>> differences;
    for (const QString &name : {QStringLiteral("first"), QStringLiteral("second")}) {
        writeTestFile(folder.filePath(name + QStringLiteral("/a.txt")), "same\nold\n");
        writeTestFile(folder.filePath(name + QStringLiteral("/b.txt")), "same\nnew\n");
        differences.append(differenceOfFiles(folder.filePath(name + QStringLiteral("/a.txt")),
                                             folder.filePath(name + QStringLiteral("/b.txt"))));
    }
    // Both slots exist before the first export starts, so each callback can write to its own index
    // in whatever order they arrive.
    QList<ExportOutcome> outcomes(2);
    for (int i = 0; i < 2; ++i) {
        const auto request = TSExportOperationRequest::make(
            differences[i], TSDataTypeTextPlain, UTType::typeWithIdentifier(UTType::PatchFileIdentifier), {});
        // The index is captured by value because the loop variable has changed or is gone when the
        // callback runs; the list lives until the wait below is over.
        TSExportWrapper::exportUsingRequest(request, [&outcomes, i](const QByteArray &bytes, const PLError &error) {
            outcomes[i] = {true, bytes, error};
        });
    }
    // Both requests are under way before the loop is spun, so if one cancelled the other, a
    // callback would be missing or would bring an error or the wrong bytes.
    EXPECT_TRUE(spinMainLoopUntil([&] { return outcomes[0].called && outcomes[1].called; }));
    for (const ExportOutcome &outcome : outcomes) {
        EXPECT_TRUE(outcome.error.isNull());
        // The line breaks on both sides make these match whole patch lines.
        EXPECT_TRUE(outcome.bytes.contains("\n-old\n") && outcome.bytes.contains("\n+new\n"))
            << outcome.bytes.constData();
    }
}

TEST(TSExportersTest, ExportWithoutExporterForTheTypeFailsWithoutError)
{
    QTemporaryDir folder;
    writeTestFile(folder.filePath(QStringLiteral("a.txt")), "a\n");
    writeTestFile(folder.filePath(QStringLiteral("b.txt")), "b\n");
    const auto difference
        = differenceOfFiles(folder.filePath(QStringLiteral("a.txt")), folder.filePath(QStringLiteral("b.txt")));
    // No exporter turns plain text into PNG. The callback still comes, with empty bytes and a null
    // error, so a caller has to look at the bytes to notice the failure.
    const ExportOutcome outcome = exportDifference(difference, TSDataTypeTextPlain, UTType::PNGIdentifier);
    EXPECT_TRUE(outcome.bytes.isEmpty());
    EXPECT_TRUE(outcome.error.isNull());
}

TEST(TSExportersTest, ImagesExportAsDataThatReadsBack)
{
    // Width and height differ, so swapped dimensions would show. Only the size is compared below,
    // since JPEG does not keep exact pixel values.
    QImage pixels(5, 3, QImage::Format_ARGB32_Premultiplied);
    pixels.fill(Qt::darkCyan);
    const auto image = std::make_shared<TSCoreImageRep>(pixels);
    for (const QString &type : {UTType::PNGIdentifier, UTType::JPEGIdentifier, UTType::TIFFIdentifier}) {
        SCOPED_TRACE(type.toStdString());
        // A QVariant remembers the exact type it was given, so the image is wrapped as a pointer
        // to its base, TSDataRep.
        const PipelineRun run
            = runTaskThroughPipeline(std::make_shared<TSImageExporter>(),
                                     {QVariant::fromValue(std::shared_ptr<TSDataRep>(image))}, TSDataTypeCoreImage,
                                     {{TSPluginProcessingRequestOptionsKeyDestinationUTType,
                                       QVariant::fromValue(UTType::typeWithIdentifier(type))}});
        // The result has to arrive before the final status 6, so a handler that reacts to the end
        // can already read it.
        EXPECT_EQ(run.journal,
                  (QStringList{"status:2", "progress:1", "status:3", "progress:100", "result", "status:6"}));
        // QBuffer works on this array without copying it, so the array needs a name and must
        // outlive the reader. A failed read gives a null image, whose size is not 5 by 3.
        QByteArray bytes = run.request->result().toByteArray();
        QBuffer buffer(&bytes);
        QImageReader reader(&buffer);
        EXPECT_EQ(reader.read().size(), QSize(5, 3)) << reader.errorString().toStdString();
    }
}

TEST(TSExportersTest, TheHTMLExporterPassesOnOnlyItsOwnOptions)
{
    // Each entry tries one rule: the label passes, the patch header is dropped, the outer line
    // number setting gives way to the one inside the export settings (false becomes true), and the
    // unknown key "Other" is dropped.
    const QVariantMap options{
        {TSPluginProcessingRequestOptionsKeySuggestedLabel, QStringLiteral("label")},
        {TSPluginProcessingRequestOptionsKeyUniHeaderA, QStringLiteral("A")},
        {TSTextScopeExportKeyShowLineNumbers, false},
        {TSPluginProcessingRequestOptionsKeyExportSettings,
         QVariantMap{{TSTextScopeExportKeyShowLineNumbers, true}, {QStringLiteral("Other"), 1}}},
    };
    EXPECT_EQ(TSTextHTMLExporter::generatorOptions(options),
              (QVariantMap{{TSPluginProcessingRequestOptionsKeySuggestedLabel, QStringLiteral("label")},
                           {TSTextScopeExportKeyShowLineNumbers, true}}));
}

TEST(TSExportersTest, ExporterErrorsCarryTheirDomainsAndTheLargestCode)
{
    EXPECT_EQ(TSTextUniDiffExporter::_unknownError().domain(), QStringLiteral("TSTextUniDiffExporterErrorDomain"));
    EXPECT_EQ(TSTextHTMLExporter::_unknownError().domain(), QStringLiteral("TSTextHTMLExporterErrorDomain"));
    // This is the largest signed 64-bit value, so the code has to be kept in 64 bits.
    EXPECT_EQ(TSTextUniDiffExporter::_unknownError().code(), 9223372036854775807);
    EXPECT_EQ(TSTextHTMLExporter::_unknownError().localizedDescription(), QStringLiteral("An unknown error occurred."));
}

TEST(TSExportersTest, HeadersNameTheSideAndTheFile)
{
    EXPECT_EQ(TSExportOperation::headerForDisplayURL(QUrl::fromLocalFile(QStringLiteral("/x/y/notes.txt")), "A"),
              QStringLiteral("A/notes.txt"));
    // A URL that is not a local file yields the side alone, although its path ends in a file name.
    EXPECT_EQ(TSExportOperation::headerForDisplayURL(QUrl(QStringLiteral("https://example.org/n.txt")), "B"),
              QStringLiteral("B"));
}

TEST(TSExportersTest, TheSuggestedLabelComesFromFileADocumentWithTheSharedName)
{
    QTemporaryDir folder;
    writeTestFile(folder.filePath(QStringLiteral("left/notes.txt")), "a\n");
    writeTestFile(folder.filePath(QStringLiteral("right/notes.txt")), "b\n");
    writeTestFile(folder.filePath(QStringLiteral("right/other.txt")), "b\n");
    const auto file = [&](const char *path) {
        return TSFile::makeWithResource(TSResource::resourceWithURL(
            QUrl::fromLocalFile(folder.filePath(QString::fromLatin1(path))), TSOrigin::FileOpen));
    };
    // Plain objects will do as documents, because the provider below only compares addresses.
    QObject changeset;
    QObject otherDocument;
    QStringList askedNames;
    // The provider answers for one document and records each name it is asked for there; for other
    // documents it returns before recording.
    TSExportOperation::setSuggestedLabelProvider([&](QObject *document, const QString &name) -> std::optional<QString> {
        if (document != &changeset)
            return std::nullopt;
        askedNames << name;
        return QStringLiteral("label for '%1'").arg(name);
    });
    struct Case
    {
        const char *name;
        const char *pathB;
        QObject *document;
        QString label;
    };
    const Case cases[] = {
        {"same name in a changeset", "right/notes.txt", &changeset, QStringLiteral("label for 'notes.txt'")},
        {"other names in a changeset", "right/other.txt", &changeset, QStringLiteral("label for ''")},
        {"a document of another kind", "right/notes.txt", &otherDocument, QString()},
        {"no document", "right/notes.txt", nullptr, QString()},
    };
    // Only file A is given a document. In the second case notes.txt meets other.txt, the names
    // differ, and the provider is asked with an empty name, which gives "label for ''".
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const auto fileA = file("left/notes.txt");
        fileA->setDocument(c.document);
        EXPECT_EQ(TSExportOperation::suggestedLabelForFiles(fileA, file(c.pathB)), c.label);
    }
    // Four cases leave two entries: the other document and the missing one add none.
    EXPECT_EQ(askedNames, (QStringList{QStringLiteral("notes.txt"), QString()}));
    // The provider holds references to locals of this test and must not stay set after they are
    // gone.
    TSExportOperation::setSuggestedLabelProvider(nullptr);
    const auto fileA = file("left/notes.txt");
    fileA->setDocument(&changeset);
    EXPECT_EQ(TSExportOperation::suggestedLabelForFiles(fileA, file("right/notes.txt")), QString())
        << "no provider, no label";
}
