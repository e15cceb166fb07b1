/*
 * Tests a comparison document without Git: its creation context, title, file URL, place in the
 * recent documents list, and what happens when files are swapped, deleted, removed or replaced.
 * Files are written to a temporary folder, wrapped as ordinary or temporary resources and added,
 * often with spots that fix which is A and which is B. The tests then read the state back through
 * the document, its file array controller and its names. Swapping and the final deletion finish
 * through the event loop, so those tests run it before they check.
 */
#include "DocumentTestSupport.h"

#include "TSComparisonDocument.h"
#include "TSDocumentCreationContext.h"
#include "TSFile.h"
#include "TSFileArrayController.h"
#include "TSOrigin.h"
#include "TSResource.h"
#include "TSTemporaryResource.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

TEST(DocumentCreationContextTest, FactoriesSetTheDocumentedDefaults)
{
    struct Row
    {
        const char *name;
        std::shared_ptr<TSDocumentCreationContext> context;
        bool waitForReadyToDisplay;
    };
    // The four ways to get a context share their defaults, except that the changeset one waits
    // until the document is ready to display.
    const Row rows[] = {
        {"context", TSDocumentCreationContext::context(), false},
        {"constructor", std::make_shared<TSDocumentCreationContext>(), false},
        {"merge", TSDocumentCreationContext::contextForIncomingMergeInvocation(), false},
        {"changeset", TSDocumentCreationContext::contextForIncomingChangesetInvocation(), true},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // Refers to the object owned by the row, which lives as long as the table.
        const TSDocumentCreationContext &context = *row.context;
        EXPECT_TRUE(context.makeNewDocumentActive);
        EXPECT_TRUE(context.allowChangesetSidebar);
        EXPECT_FALSE(context.isExampleDocument);
        EXPECT_FALSE(context.initiallyAutoSelectsLastItem);
        EXPECT_FALSE(context.forceOpenHistory);
        EXPECT_EQ(context.waitForReadyToDisplay, row.waitForReadyToDisplay);
        EXPECT_TRUE(context.initialDocumentResources.isEmpty());
        // The changeset and the completion handler are tested for being unset; the strings below
        // must be null, not merely empty.
        EXPECT_FALSE(context.initialChangeset);
        EXPECT_TRUE(context.parentDocument.isNull());
        EXPECT_TRUE(context.windowFrameString.isNull());
        EXPECT_TRUE(context.historyReferenceName.isNull());
        EXPECT_FALSE(context.completionHandler);
    }
    // Every factory call makes a record of its own.
    EXPECT_NE(TSDocumentCreationContext::context(), TSDocumentCreationContext::context());
}

// A comparison whose content kind the test decides (no scope is shown here).
class KindedComparisonDocument : public TSComparisonDocument
{
public:
    // Returned by documentType() below. Tests set it before adding files so that the title can be
    // checked for an image or text without loading any content.
    int kind = OtherType;
    int documentType() const override { return kind; }
};

class ComparisonDocumentTest : public testing::Test
{
protected:
    // Creates the missing folders first, because writing a file does not make them. The path may
    // thus contain subfolders, which the tests use to keep rows apart.
    QString makeFile(const QString &relativePath, const QByteArray &content = "line\n")
    {
        const QString path = m_folder.filePath(relativePath);
        QDir().mkpath(QFileInfo(path).absolutePath());
        writeFile(path, content);
        return path;
    }
    // Writes the file before making its resource, so that the resource stands for something on
    // disk.
    std::shared_ptr<TSResource> resourceFor(const QString &relativePath)
    {
        return resourcesForPaths({makeFile(relativePath)}).value(0);
    }
    // The file is just as real as in resourceFor; only the resource type and its clipboard origin
    // mark it as temporary.
    std::shared_ptr<TSResource> temporaryResourceFor(const QString &relativePath)
    {
        return TSTemporaryResource::temporaryResourceWithURL(QUrl::fromLocalFile(makeFile(relativePath)),
                                                             TSOrigin::Clipboard);
    }

    // Each test gets its own folder, which is removed together with the fixture object.
    QTemporaryDir m_folder;
};

TEST_F(ComparisonDocumentTest, TitleFollowsLabelKindAndSelectedFiles)
{
    struct Row
    {
        const char *name;
        QString label;
        int kind;
        QStringList files;
        QString title;
    };
    // With no label the title is the file names joined by a bar, or the application's name when
    // there are none. Equal names get their folder added: one/same.txt and two/same.txt become
    // "same.txt (one) | same.txt (two)". A label replaces the names and is followed by the content
    // kind, unless the kind is OtherType.
    const Row rows[] = {
        {"nothing", {}, TSDocument::OtherType, {}, QStringLiteral("Tessellarium")},
        {"two names", {}, TSDocument::TextType, {"left.txt", "right.txt"}, QStringLiteral("left.txt | right.txt")},
        {"one file", {}, TSDocument::TextType, {"only.txt"}, QStringLiteral("only.txt")},
        {"same name",
         {},
         TSDocument::TextType,
         {"one/same.txt", "two/same.txt"},
         QStringLiteral("same.txt (one) | same.txt (two)")},
        {"label of an image",
         QStringLiteral("Review"),
         TSDocument::ImageType,
         {"a.png", "b.png"},
         QStringLiteral("Review – Image")},
        {"label of no kind",
         QStringLiteral("Review"),
         TSDocument::OtherType,
         {"a.txt", "b.txt"},
         QStringLiteral("Review")},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        KindedComparisonDocument document;
        document.kind = row.kind;
        QList<std::shared_ptr<TSResource>> resources;
        // Files go into a folder named after the row, so rows that reuse a name do not share a
        // file.
        for (const QString &file : row.files)
            resources.append(resourceFor(QString::fromLatin1(row.name) + QLatin1Char('/') + file));
        // The spots are cut to the number of files: two files take A and B, one takes A only, and
        // none leaves an empty list.
        document.addTSResources(
            resources, QList<int>{TSFileArrayController::SpotA, TSFileArrayController::SpotB}.mid(0, resources.size()));
        // A null label means that the row sets none, so the title comes from the files.
        if (!row.label.isNull())
            document.names().setLabel(row.label);
        EXPECT_EQ(document.names().displayName(), row.title);
        document.removeAllTSResources();
    }
}

TEST_F(ComparisonDocumentTest, RecentsTrackOnlyStandaloneDocumentsOfRealFiles)
{
    // Declared outside the loop so that it outlives the documents whose contexts point to it.
    TSComparisonDocument parent;
    struct Row
    {
        const char *name;
        bool temporary;
        bool example;
        bool withParent;
        bool empty;
        bool tracked;
    };
    // The first row is tracked; each of the others changes one condition, and that alone is enough
    // to keep the document out of the list.
    const Row rows[] = {
        {"files from disk", false, false, false, false, true}, {"clipboard text", true, false, false, false, false},
        {"example", false, true, false, false, false},         {"child", false, false, true, false, false},
        {"empty", false, false, false, true, false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        TSComparisonDocument document;
        auto context = TSDocumentCreationContext::context();
        context->isExampleDocument = row.example;
        if (row.withParent)
            context->parentDocument = &parent;
        // The context is in place before files are added, so anything the document does on adding
        // already sees the example flag and the parent.
        document.setCreationContext(context);
        if (!row.empty) {
            const QString prefix = QString::fromLatin1(row.name) + QLatin1Char('/');
            // One temporary file beside an ordinary one is enough to stop the tracking.
            document.addTSResources({resourceFor(prefix + QStringLiteral("a.txt")),
                                     row.temporary ? temporaryResourceFor(prefix + QStringLiteral("b.txt"))
                                                   : resourceFor(prefix + QStringLiteral("b.txt"))});
        }
        EXPECT_EQ(document.documentShouldBeTrackedInRecents(), row.tracked);
        document.removeAllTSResources();
    }
}

TEST_F(ComparisonDocumentTest, ClosedParentCountsAsNoParent)
{
    TSComparisonDocument document;
    auto context = TSDocumentCreationContext::context();
    {
        // The parent lives only in this block. When it ends the parent is destroyed, and the
        // pointer in the context reads as null afterwards instead of dangling.
        TSComparisonDocument parent;
        context->parentDocument = &parent;
        document.setCreationContext(context);
        EXPECT_TRUE(document.hasParentDocument());
    }
    EXPECT_FALSE(document.hasParentDocument());
    document.addTSResources({resourceFor(QStringLiteral("a.txt")), resourceFor(QStringLiteral("b.txt"))});
    // With the parent gone the document counts as standing alone, and its two ordinary files make
    // it eligible for the recents again.
    EXPECT_TRUE(document.documentShouldBeTrackedInRecents());
    document.removeAllTSResources();
}

TEST_F(ComparisonDocumentTest, FileURLIsTheFirstShownFileThatIsNotTemporary)
{
    struct Row
    {
        const char *name;
        bool temporaryA;
        bool temporaryB;
        int expectedSide; // 0 none, 1 A, 2 B
    };
    const Row rows[] = {
        {"both real", false, false, 1},
        {"A temporary", true, false, 2},
        {"both temporary", true, true, 0},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const QString prefix = QString::fromLatin1(row.name) + QLatin1Char('/');
        const auto a = row.temporaryA ? temporaryResourceFor(prefix + "a.txt") : resourceFor(prefix + "a.txt");
        const auto b = row.temporaryB ? temporaryResourceFor(prefix + "b.txt") : resourceFor(prefix + "b.txt");
        TSComparisonDocument document;
        document.addTSResources({a, b}, {TSFileArrayController::SpotA, TSFileArrayController::SpotB});
        // A is preferred and B stands in when A is temporary. With both temporary the expected URL
        // is empty.
        const QUrl expected = row.expectedSide == 1 ? a->dataURL() : row.expectedSide == 2 ? b->dataURL() : QUrl();
        EXPECT_EQ(document.fileURL(), expected);
        // Reading succeeds only for the URL that the document already shows. A different file is
        // refused, and so is the empty URL of the last row.
        EXPECT_EQ(document.readFromURL(QUrl::fromLocalFile(m_folder.filePath("elsewhere.txt")), QString()), false);
        EXPECT_EQ(document.readFromURL(expected, QString()), row.expectedSide != 0);
        document.removeAllTSResources();
    }
}

TEST_F(ComparisonDocumentTest, SwapUpdatesTheDocumentOnce)
{
    TSComparisonDocument document;
    document.addTSResources({resourceFor("left.txt"), resourceFor("right.txt")},
                            {TSFileArrayController::SpotA, TSFileArrayController::SpotB});
    int noted = 0;
    // Serves as the connection's context. It is destroyed before the counter and the document,
    // which ends the connection while both are still valid.
    QObject receiver;
    // Connected after the files were added, so notes caused by adding are not counted. The
    // comparison adds 1 for this document and 0 for others.
    QObject::connect(&TSDocumentController::sharedDocumentController(), &TSDocumentController::recentDocumentNoted,
                     &receiver, [&](TSDocument *which) { noted += which == &document; });
    document.fileArrayController()->swapAB();
    // The swap is not finished when swapAB() returns, so the count and the title are read only
    // once it reports that it is done.
    ASSERT_TRUE(spinUntil([&] { return !document.fileArrayController()->isSwapping(); }));
    EXPECT_EQ(noted, 1);
    EXPECT_EQ(document.names().displayName(), QStringLiteral("right.txt | left.txt"));
    document.removeAllTSResources();
}

TEST_F(ComparisonDocumentTest, DeletedResourceLeavesWithItsFile)
{
    TSComparisonDocument document;
    const auto kept = resourceFor("kept.txt");
    const auto deleted = resourceFor("deleted.txt");
    // Marked before it is added, so the document has to drop it on arrival: of the two resources
    // passed in, one file remains.
    deleted->setDeleted(true);
    document.addTSResources({kept, deleted});
    ASSERT_EQ(document.fileArrayController()->arrangedObjects().size(), 1);
    EXPECT_EQ(document.fileArrayController()->arrangedObjects().first()->resource(), kept);
    EXPECT_EQ(document.resources(), QList{kept});

    kept->setDeleted(true);
    // The document is told of the change directly here. Its last file then leaves, and the
    // document ends up empty.
    document.resourceDeletedDidChange(kept);
    EXPECT_TRUE(document.isEmptyDocument());
    EXPECT_TRUE(document.resources().isEmpty());
}

TEST_F(ComparisonDocumentTest, RemovingTheLastFileClosesTheDocument)
{
    TSDocumentController &controller = TSDocumentController::sharedDocumentController();
    // Allocated on the heap because the document is deleted when it closes; one on the stack would
    // be destroyed twice.
    auto *document = new TSComparisonDocument();
    controller.addDocument(document);
    // Turns null when the document is destroyed, which a plain pointer could not show.
    QPointer<TSComparisonDocument> alive(document);
    document->addTSResources({resourceFor("a.txt"), resourceFor("b.txt")});
    int emptinessChanges = 0;
    // Connected after adding, so only changes from the removals below are counted.
    QObject::connect(document, &TSComparisonDocument::isEmptyDocumentChanged, [&] { ++emptinessChanges; });

    // The first file is fetched anew for each removal, since the list shrinks. After the first one
    // the document stays open with one resource; after the second it leaves the controller.
    document->removeFile(document->fileArrayController()->arrangedObjects().first());
    EXPECT_EQ(document->resources().size(), 1);
    EXPECT_TRUE(controller.documents().contains(document));
    document->removeFile(document->fileArrayController()->arrangedObjects().first());
    // The pointer is only compared here, not followed.
    EXPECT_FALSE(controller.documents().contains(document));
    EXPECT_GE(emptinessChanges, 2);
    // The deletion is deferred, so it happens when the posted delete event is delivered. Sending
    // that event by hand avoids running a full event loop.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(alive.isNull());
}

TEST_F(ComparisonDocumentTest, ReplacingAResourceKeepsTheFileAndItsSide)
{
    TSComparisonDocument document;
    const auto temporary = temporaryResourceFor("draft.txt");
    const auto other = resourceFor("other.txt");
    document.addTSResources({temporary, other}, {TSFileArrayController::SpotA, TSFileArrayController::SpotB});
    // Kept so that the test can show that the same file object stays on side A and only its
    // resource is exchanged.
    const auto fileA = document.fileArrayController()->selectionA();
    ASSERT_TRUE(fileA);

    const QUrl saved = QUrl::fromLocalFile(makeFile("saved.txt"));
    const auto replacement = document.replaceResource(temporary, saved);
    ASSERT_NE(replacement, temporary);
    // Saving a temporary resource changes its origin, as the content now lives in a file the user
    // chose.
    EXPECT_EQ(replacement->origin(), TSOrigin::SavedTemporaryFile);
    EXPECT_EQ(replacement->dataURL(), saved);
    EXPECT_EQ(document.fileArrayController()->selectionA(), fileA);
    EXPECT_EQ(fileA->resource(), replacement);
    EXPECT_TRUE(document.resources().contains(replacement));
    EXPECT_FALSE(document.resources().contains(temporary));
    // The document's file follows A's new file.
    EXPECT_EQ(document.fileURL(), saved);

    // A file saved under another name keeps the origin that brought it in.
    const QUrl renamed = QUrl::fromLocalFile(makeFile("renamed.txt"));
    const auto movedB = document.replaceResource(other, renamed);
    ASSERT_NE(movedB, other);
    EXPECT_EQ(movedB->origin(), other->origin());
    EXPECT_EQ(document.fileArrayController()->selectionB()->resource(), movedB);

    // A resource that no file shows is answered unchanged.
    const auto stranger = resourceFor("stranger.txt");
    // The stranger was not added to this document, so there is no file whose resource could be
    // exchanged, and the call hands the same object back.
    EXPECT_EQ(document.replaceResource(stranger, saved), stranger);
    document.removeAllTSResources();
}

} // namespace
