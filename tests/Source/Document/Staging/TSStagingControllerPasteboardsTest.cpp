/*
 * Checks what can be read from a pasteboard and where the staging controller puts it. The first
 * half runs a table of made-up MIME data through the document controller's reading functions and
 * through the staged pasteboard content. The second half pastes such content into open
 * comparisons, or into none, and looks at the documents, additions and labels that result; it ends
 * with the clipboard and merge menu commands. Several results arrive only through the event loop,
 * so tests spin or settle before they look. The clipboard, the active window and the activator are
 * shared by the whole process and are put back after each test.
 */
#include "StagingTestSupport.h"

#include "TSDocumentComparisonSettings.h"
#include "TSDynamicFileResource.h"
#include "TSLMergeModel.h"
#include "TSLPasteboardContent.h"
#include "TSMainWindow.h"
#include "TSMainWindowController.h"
#include "TSMergeDocument.h"
#include "TSOrigin.h"

#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include <memory>

namespace {

using Staging = TSStagingController;
using Documents = TSDocumentController;

// Encodes a solid 3 by 2 image in memory. The colour is there so that two images of one pasteboard
// can differ in their bytes.
QByteArray pngBytes(QColor color = Qt::red)
{
    QImage image(3, 2, QImage::Format_RGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// What a pasteboard fixture holds.
struct PasteboardFixture
{
    // Rows fill the fields by position, so a new field has to go at the end or every row changes
    // its meaning: {"Image", false, false, true} sets only the image.
    const char *name;
    bool fileURL = false;
    bool webURL = false;
    bool image = false;
    // No value means that no text is set at all; an empty string means that a text is set and is
    // empty. The rows "Empty" and "EmptyText" differ only in this.
    std::optional<QString> text = std::nullopt;
};

// Builds the MIME data that a row describes. The path is read only when the row has a file URL, so
// other callers may pass an empty one.
std::unique_ptr<QMimeData> mimeDataFor(const PasteboardFixture &fixture, const QString &filePath)
{
    auto data = std::make_unique<QMimeData>();
    QByteArray uriList;
    // File and web address share one URI list, whose entries each end in a carriage return and a
    // line feed, as the format asks.
    if (fixture.fileURL)
        uriList += QUrl::fromLocalFile(filePath).toEncoded() + "\r\n";
    if (fixture.webURL)
        uriList += "https://example.org/a.txt\r\n";
    // With neither address the format is left out altogether, rather than set to an empty list, so
    // the "Empty" row offers no format.
    if (!uriList.isEmpty())
        data->setData(TSLPasteboardContent::URIListType, uriList);
    if (fixture.image)
        data->setData(QStringLiteral("image/png"), pngBytes());
    if (fixture.text)
        data->setText(*fixture.text);
    return data;
}

struct PasteboardTestRow
{
    PasteboardFixture fixture;
    bool canReadDynamicContent;
    bool canReadAdd;
    // canReadPasteboard for no scope, the text, image and folder scopes.
    std::array<bool, 4> canReadForScope;
    // In the rows this is 0 where nothing can be taken, 1 for a file or a text, and 2 as soon as
    // there is an image, even with a text beside it.
    int documentType;
    // The dynamic content's type: QImage, QString or none.
    QMetaType::Type dynamicContentType;
};

class PasteboardTests : public testing::TestWithParam<PasteboardTestRow>
{
};

// Runs one row through each reading function in turn. All of them get the same MIME data, so their
// answers can be checked against each other as well as against the row.
TEST_P(PasteboardTests, WhatAComparisonCanTakeFromAPasteboard)
{
    const PasteboardTestRow &row = GetParam();
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("a.txt"));
    writeFile(file, "a\n");
    const std::unique_ptr<QMimeData> data = mimeDataFor(row.fixture, file);
    EXPECT_EQ(Documents::canReadDynamicContentObjectFromPasteboard(data.get()), row.canReadDynamicContent);
    EXPECT_EQ(Documents::canReadAddObjectFromPasteboard(data.get()), row.canReadAdd);
    // The order must match canReadForScope, since one index serves both arrays. The first entry,
    // without a value, asks what can be read when no scope limits the answer.
    const std::array<std::optional<QString>, 4> scopes
        = {std::nullopt, TSScopeViewControlling::TSTextScopeIdentifier, TSScopeViewControlling::TSImageScopeIdentifier,
           TSScopeViewControlling::TSFileSystemItemScopeIdentifier};
    for (size_t index = 0; index < scopes.size(); ++index) {
        SCOPED_TRACE(scopes[index].value_or(QStringLiteral("no scope")).toStdString());
        EXPECT_EQ(Documents::canReadPasteboard(data.get(), scopes[index]), row.canReadForScope[index]);
    }
    EXPECT_EQ(Documents::documentTypeForDynamicContentObjectFromPasteboard(data.get()), row.documentType);
    const QVariant content = Documents::dynamicContentObjectFromPasteboard(data.get());
    // An invalid variant is counted as the unknown type. That is how "EmptyText" can be readable,
    // with document type 1, and still yield no content.
    EXPECT_EQ(content.isValid() ? content.typeId() : QMetaType::UnknownType, int(row.dynamicContentType));
    // The same reading serves staging: files only when local, the empty text as no content.
    const TSLPasteboardContent staged = TSLPasteboardContent::fromMimeData(data.get());
    // Only the file URL counts here: "WebAddressOnly" has a URI list too, yet is expected to give
    // no files.
    EXPECT_EQ(staged.fileURLs.size(), row.fixture.fileURL ? 1 : 0);
    EXPECT_EQ(staged.images.size(), row.fixture.image ? 1 : 0);
    // The flag follows the presence of a text, not its length, so it is expected to be true for
    // "EmptyText" as well.
    EXPECT_EQ(staged.hasString, row.fixture.text.has_value());
}

// The row's name becomes the end of the test's name, so it must be unique and made of letters and
// digits. As an example, "ImageAndText" is readable with no scope, for text and for images but not
// for folders, and its dynamic content is the image, not the caption.
INSTANTIATE_TEST_SUITE_P(
    TSDocumentController, PasteboardTests,
    testing::Values(
        PasteboardTestRow{{"Empty"}, false, false, {false, false, false, false}, 0, QMetaType::UnknownType},
        PasteboardTestRow{{"FileAndItsName", true, false, false, QStringLiteral("a.txt")},
                          true,
                          true,
                          {true, true, true, true},
                          1,
                          QMetaType::QString},
        PasteboardTestRow{
            {"WebAddressOnly", false, true}, false, false, {false, false, false, false}, 0, QMetaType::UnknownType},
        PasteboardTestRow{{"Image", false, false, true}, true, true, {true, false, true, false}, 2, QMetaType::QImage},
        PasteboardTestRow{{"ImageAndText", false, false, true, QStringLiteral("caption")},
                          true,
                          true,
                          {true, true, true, false},
                          2,
                          QMetaType::QImage},
        PasteboardTestRow{{"Text", false, false, false, QStringLiteral("hello")},
                          true,
                          true,
                          {true, true, false, false},
                          1,
                          QMetaType::QString},
        PasteboardTestRow{{"EmptyText", false, false, false, QString()},
                          true,
                          true,
                          {true, true, false, false},
                          1,
                          QMetaType::UnknownType}),
    [](const testing::TestParamInfo<PasteboardTestRow> &info) { return std::string(info.param.fixture.name); });

// Reads the resource's file as UTF-8. A file that can't be opened gives an empty string, just as
// an empty file does.
QString contentsOf(const std::shared_ptr<TSResource> &resource)
{
    QFile file(resource->dataURL().toLocalFile());
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

class PasteboardStagingTest : public StagingTest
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
        Staging::sharedController().setApplicationActivator([](TSDocument *) {});
        // The clipboard and the active window belong to the process, not to the fixture. Without
        // these two lines the next test would start with the contents and the current document of
        // this one.
        QGuiApplication::clipboard()->clear();
        QApplication::setActiveWindow(nullptr);
        StagingTest::TearDown();
    }
    // A comparison of the named files, shown, whose scope follows them.
    StagingTestDocument *comparisonOf(const QStringList &names)
    {
        // Only the file names are given; spots and the other document are left out, so the
        // controller makes a new document, or none if it takes no file.
        auto *document = static_cast<StagingTestDocument *>(Staging::sharedController().makeDocumentForNewTSResources(
            resourcesNamed(names), std::nullopt, nullptr, false, false));
        if (!document)
            return nullptr;
        // The scope and the window are set later, from the event loop. Callers pass the window
        // controller straight on to addPasteboard, where null would mean that no comparison was
        // chosen.
        spinUntil([document] {
            return !document->activeScopeIdentifier().isEmpty() && document->windows().mainWindowController();
        });
        return document;
    }
    // Builds staged content directly, without MIME data. The first image is red and the later ones
    // are blue, so content(2, ...) holds two different images.
    static TSLPasteboardContent content(int imageCount, const QString &text)
    {
        TSLPasteboardContent content;
        for (int index = 0; index < imageCount; ++index)
            content.images.append(QImage::fromData(pngBytes(index ? Qt::blue : Qt::red)));
        // The flag is set even for an empty text, while the list of texts then stays empty. This
        // is the state in which a pasteboard has a string but nothing to stage from it.
        content.hasString = true;
        if (!text.isEmpty())
            content.texts.append(text);
        return content;
    }
    // Answers 0 for a resource that isn't a dynamic one, such as a plain file, so a test for the
    // image type also proves that the resource came from pasted data.
    static quint64 kindOf(const std::shared_ptr<TSResource> &resource)
    {
        const auto *dynamic = dynamic_cast<const TSDynamicFileResource *>(resource.get());
        return dynamic ? dynamic->documentType() : 0;
    }

    QList<TSDocument *> activations;
};

TEST_F(PasteboardStagingTest, AFileWithItsNameAsTextIsStagedAsTheFile)
{
    const QString path = textFile(QStringLiteral("listed.txt"));
    // The pasteboard offers the file and its name as text, as a file manager may do. One document
    // with one resource is expected, so the name must not become a second, textual resource.
    const std::unique_ptr<QMimeData> data
        = mimeDataFor({"FileAndItsName", true, false, false, QStringLiteral("listed.txt")}, path);
    // The answer is null although a document is on its way: it turns up only after the event loop
    // has run, hence the wait for a count of 1.
    EXPECT_EQ(Staging::sharedController().addPasteboard(TSLPasteboardContent::fromMimeData(data.get()), nullptr,
                                                        TSOrigin::Dropped),
              nullptr);
    ASSERT_TRUE(spinUntil([] { return documentCount() == 1; }));
    const QList<std::shared_ptr<TSResource>> resources
        = Documents::sharedDocumentController().documents().first()->resources();
    ASSERT_EQ(resources.size(), 1);
    EXPECT_EQ(resources.first()->dataURL().toLocalFile(), path);
    EXPECT_EQ(resources.first()->origin(), TSOrigin::Clipboard) << "always the clipboard's origin";
}

TEST_F(PasteboardStagingTest, ImagesBesideTextGoToAnImageComparisonAndTheTextToATextComparison)
{
    StagingTestDocument *images = comparisonOf({QStringLiteral("i1"), QStringLiteral("i2")});
    StagingTestDocument *texts = comparisonOf({QStringLiteral("t1"), QStringLiteral("t2")});
    ASSERT_TRUE(images && texts);
    // The scopes are checked first, because they decide which part of the mixed pasteboard each
    // comparison takes.
    ASSERT_EQ(images->activeScopeIdentifier(), TSScopeViewControlling::TSImageScopeIdentifier);
    ASSERT_EQ(texts->activeScopeIdentifier(), TSScopeViewControlling::TSTextScopeIdentifier);
    Staging &staging = Staging::sharedController();
    // Both comparisons get equal content, an image with a caption. The window controller passed in
    // is the only thing that tells them apart, and each call is expected to answer the document of
    // that window.
    EXPECT_EQ(staging.addPasteboard(content(1, QStringLiteral("caption")), images->windows().mainWindowController(),
                                    TSOrigin::Clipboard),
              images);
    EXPECT_EQ(staging.addPasteboard(content(1, QStringLiteral("caption")), texts->windows().mainWindowController(),
                                    TSOrigin::Clipboard),
              texts);
    // The first addition holds the files the comparison was opened with, the second the pasted
    // part. A count of 2 also shows that the part for the other scope was not added.
    ASSERT_EQ(images->additions.size(), 2);
    EXPECT_EQ(kindOf(images->additions.last().resources.first()), quint64(TSDocument::ImageType));
    ASSERT_EQ(texts->additions.size(), 2);
    EXPECT_EQ(contentsOf(texts->additions.last().resources.first()), QStringLiteral("caption"));
}

TEST_F(PasteboardStagingTest, AnEmptyTextGivesNothing)
{
    const std::unique_ptr<QMimeData> data = mimeDataFor({"EmptyText", false, false, false, QString()}, QString());
    EXPECT_EQ(Staging::sharedController().addPasteboard(TSLPasteboardContent::fromMimeData(data.get()), nullptr,
                                                        TSOrigin::Clipboard),
              nullptr);
    // A document could still arrive after the call has returned, so the queue is given time before
    // the count is taken as final.
    settle();
    EXPECT_EQ(documentCount(), 0);
}

TEST_F(PasteboardStagingTest, SeveralImagesGoInOneByOneAndTheLabelOnlyWhereThereWasNone)
{
    StagingTestDocument *unlabelled = comparisonOf({QStringLiteral("i1"), QStringLiteral("i2")});
    StagingTestDocument *labelled = comparisonOf({QStringLiteral("i3"), QStringLiteral("i4")});
    ASSERT_TRUE(unlabelled && labelled);
    // Set before the paste, so that the label given with the pasteboard meets one that is already
    // there and has to give way to it.
    labelled->names().setLabel(QStringLiteral("Kept"));
    Staging &staging = Staging::sharedController();
    // Both documents go through the same call with the label "Given". Only the label they had
    // beforehand can explain why one ends as "Given" and the other as "Kept".
    for (StagingTestDocument *document : {unlabelled, labelled}) {
        EXPECT_EQ(staging.addPasteboard(content(2, QString()), document->windows().mainWindowController(),
                                        QStringLiteral("Given"), TSOrigin::Clipboard),
                  document);
        ASSERT_EQ(document->additions.size(), 3) << "the two files, then each image on its own";
        EXPECT_EQ(kindOf(document->additions[1].resources.first()), quint64(TSDocument::ImageType));
        EXPECT_EQ(kindOf(document->additions[2].resources.first()), quint64(TSDocument::ImageType));
    }
    EXPECT_EQ(unlabelled->names().label(), QStringLiteral("Given"));
    EXPECT_EQ(labelled->names().label(), QStringLiteral("Kept"));
}

TEST_F(PasteboardStagingTest, LabelledTextJoinsTheComparisonWithTheLabelElseMakesOne)
{
    // The same label is used twice. The first paste finds no comparison called "Notes" and makes
    // one; the second finds it and adds to it, so the count stays at 1 and the resources grow from
    // one to two.
    Staging &staging = Staging::sharedController();
    TSDocument *made = staging.addPasteboardWithLabel(content(0, QStringLiteral("first")), QStringLiteral("Notes"),
                                                      TSOrigin::Clipboard);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->names().label(), QStringLiteral("Notes"));
    // The second paste is expected to bring this window to the front, so it has to exist by then.
    // Clearing the list afterwards leaves only activations that the second paste caused.
    ASSERT_TRUE(spinUntil([made] { return made->windows().mainWindowController() != nullptr; }));
    activations.clear();

    TSDocument *joined = staging.addPasteboardWithLabel(content(0, QStringLiteral("second")), QStringLiteral("Notes"),
                                                        TSOrigin::Clipboard);
    EXPECT_EQ(joined, made);
    EXPECT_EQ(documentCount(), 1);
    EXPECT_TRUE(activations.contains(made)) << "its window comes to the front";
    const QList<std::shared_ptr<TSResource>> resources = made->resources();
    ASSERT_EQ(resources.size(), 2);
    EXPECT_EQ(contentsOf(resources.last()), QStringLiteral("second"));
}

TEST_F(PasteboardStagingTest, APastedTestFailureBecomesItsTwoSidesLeftFirst)
{
    // The text has the form of a failure line from a Swift test: file and line, test name,
    // assertion, then the two values in brackets and quotes.
    const QString failure = QStringLiteral(
        "Tests.swift:3: error: Suite.testA : XCTAssertEqual failed: (\"old\") is not equal to (\"new\")");
    TSDocument *document = Staging::sharedController().addPasteboard(content(0, failure), nullptr, TSOrigin::Clipboard);
    ASSERT_NE(document, nullptr);
    const QList<std::shared_ptr<TSResource>> resources = document->resources();
    ASSERT_EQ(resources.size(), 2);
    // Both sides start with the same heading, made of the place, the test and the assertion. They
    // differ only in the last line, "old" on the left and "new" on the right.
    const QString heading = QStringLiteral("Tests.swift:3\nSuite.testA\nXCTAssertEqual failed\n\n");
    EXPECT_EQ(contentsOf(resources[0]), heading + QStringLiteral("old\n"));
    EXPECT_EQ(contentsOf(resources[1]), heading + QStringLiteral("new\n"));

    // A text that doesn't have this form stays whole: one resource, not two sides.
    TSDocument *plain = Staging::sharedController().addPasteboard(content(0, QStringLiteral("not a failure")), nullptr,
                                                                  TSOrigin::Clipboard);
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->resources().size(), 1);
}

TEST_F(PasteboardStagingTest, NewFromClipboardIsEnabledByWhatTheClipboardHoldsNow)
{
    const QString path = textFile(QStringLiteral("c.txt"));
    const Documents &documents = Documents::sharedDocumentController();
    // The rows run one after another on the same clipboard, and the first expects false. An answer
    // remembered from an earlier row would therefore show up as a failure.
    const std::pair<PasteboardFixture, bool> rows[] = {
        {{"Empty"}, false},
        {{"File", true}, true},
        {{"Image", false, false, true}, true},
        {{"Text", false, false, false, QStringLiteral("t")}, true},
    };
    for (const auto &[fixture, enabled] : rows) {
        SCOPED_TRACE(fixture.name);
        // The clipboard takes ownership of the MIME data, so the pointer is released to it;
        // keeping it in the unique_ptr would delete it twice.
        QGuiApplication::clipboard()->setMimeData(mimeDataFor(fixture, path).release());
        EXPECT_EQ(documents.validateMenuItemForAction("newDocumentFromClipboard"), enabled);
    }
    for (const char *action : {"newDocument", "openDocument", "openRecentFromMenuItem", "clearRecentDocuments"})
        EXPECT_EQ(documents.validateMenuItemForAction(action), true) << action;
    EXPECT_EQ(documents.validateMenuItemForAction("newMergeDocumentFromCurrentDocument"), false)
        << "no current document";
    // No value is a third answer beside true and false: for this action the controller says
    // neither that it is enabled nor that it is disabled.
    EXPECT_EQ(documents.validateMenuItemForAction("showHelp"), std::nullopt);
}

TEST_F(PasteboardStagingTest, NewFromClipboardStagesTheClipboardIntoANewComparison)
{
    QGuiApplication::clipboard()->setText(QStringLiteral("from the clipboard"));
    // The command returns nothing that the test uses. The new document is found through the
    // controller's list once the event loop has made it.
    Documents::sharedDocumentController().newDocumentFromClipboard();
    ASSERT_TRUE(spinUntil([] { return documentCount() == 1; }));
    const QList<std::shared_ptr<TSResource>> resources
        = Documents::sharedDocumentController().documents().first()->resources();
    ASSERT_EQ(resources.size(), 1);
    EXPECT_EQ(resources.first()->origin(), TSOrigin::Clipboard);
    EXPECT_EQ(contentsOf(resources.first()), QStringLiteral("from the clipboard"));
}

// Adds what the merge command needs beyond a pasteboard test: it works on the current document,
// and that follows the active window.
class MergeFromComparisonTest : public PasteboardStagingTest
{
protected:
    // Makes the document's window the active one, as the front comparison's is.
    static void bringToFront(TSDocument *document)
    {
        // The window controller must exist already, so the document should come from comparisonOf,
        // which waits for it.
        QWidget *window = document->windows().mainWindowController()->window();
        window->show();
        QApplication::setActiveWindow(window);
        // Activation may take effect only after events have been handled. Until then the current
        // document could still be another one or none.
        spinUntil([window] { return QApplication::activeWindow() == window; });
    }
};

TEST_F(MergeFromComparisonTest, ATwoTextComparisonBecomesAMergeOfFourFiles)
{
    StagingTestDocument *comparison = comparisonOf({QStringLiteral("t1"), QStringLiteral("t2")});
    ASSERT_NE(comparison, nullptr);
    bringToFront(comparison);
    Documents &documents = Documents::sharedDocumentController();
    ASSERT_EQ(documents.currentDocument(), comparison);
    EXPECT_EQ(documents.validateMenuItemForAction("newMergeDocumentFromCurrentDocument"), true);

    auto *merge = qobject_cast<TSMergeDocument *>(documents.newMergeDocumentFromCurrentDocument());
    ASSERT_NE(merge, nullptr);
    // One label is built from the comparison's display name and is expected in three places: on
    // the merge document, on its model and on the output file.
    const QString label = QStringLiteral("Merge: ") + comparison->names().displayName();
    EXPECT_EQ(merge->names().label(), label);
    EXPECT_FALSE(merge->comparisonSettings().ignoringWhitespace());
    ASSERT_NE(merge->mergeModel(), nullptr);
    EXPECT_EQ(merge->mergeModel()->label(), label);
    EXPECT_EQ(merge->creationContext()->parentDocument, comparison);
    const QList<std::shared_ptr<TSResource>> resources = merge->resources();
    ASSERT_EQ(resources.size(), 4);
    // These compare shared pointers, so the merge must hold the very resources of the comparison,
    // not new ones for the same files. The order is the two sides, then the output, then the base.
    EXPECT_EQ(resources[0], resourceNamed(QStringLiteral("t1")));
    EXPECT_EQ(resources[1], resourceNamed(QStringLiteral("t2")));
    EXPECT_EQ(resources[2]->displayName(), QStringLiteral("Merged.txt"));
    EXPECT_TRUE(resources[2]->dataURL().fileName().endsWith(QStringLiteral(".txt")));
    EXPECT_EQ(resources[2]->label(), label);
    EXPECT_EQ(resources[2]->origin(), TSOrigin::MergeFromComparison);
    // The output starts empty, while the base starts with the contents of the first side. The base
    // lies at another URL, so writing to it would not touch that side.
    EXPECT_EQ(contentsOf(resources[2]), QString());
    EXPECT_NE(resources[3]->dataURL(), resources[0]->dataURL()) << "the base is a copy of A";
    EXPECT_EQ(contentsOf(resources[3]), contentsOf(resources[0]));
    EXPECT_EQ(resources[3]->label(), resources[0]->displayName());
    EXPECT_EQ(resources[3]->origin(), TSOrigin::MergeFromComparison);
}

TEST_F(MergeFromComparisonTest, WithoutATwoTextComparisonInFrontTheCommandDoesNothing)
{
    Documents &documents = Documents::sharedDocumentController();
    // The active window was reset after the previous test and none has been shown yet, so there is
    // no document to start from.
    EXPECT_EQ(documents.newMergeDocumentFromCurrentDocument(), nullptr) << "no current document";

    // Two ways to miss the condition: the right number of files but images, and the right kind of
    // file but only one.
    const std::pair<const char *, QStringList> fronts[] = {
        {"images", {QStringLiteral("i1"), QStringLiteral("i2")}},
        {"one text", {QStringLiteral("t3")}},
    };
    for (const auto &[name, files] : fronts) {
        SCOPED_TRACE(name);
        StagingTestDocument *front = comparisonOf(files);
        ASSERT_NE(front, nullptr);
        bringToFront(front);
        // Counted after the front comparison was made, so only a document made by the command
        // itself could change the number.
        const qsizetype before = documentCount();
        EXPECT_EQ(documents.validateMenuItemForAction("newMergeDocumentFromCurrentDocument"), false);
        EXPECT_EQ(documents.newMergeDocumentFromCurrentDocument(), nullptr);
        EXPECT_EQ(documentCount(), before);
    }
}

} // namespace
