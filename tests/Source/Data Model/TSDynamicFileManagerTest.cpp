/*
 * Checks the temporary files that the shared manager makes for content such as text, raw bytes and
 * images: their names, extensions, order and lifetime. Each resource is also held by the shared
 * resource manager, so a test removes what it made as well as dropping its own pointer. Name
 * counters last for the whole process, which is why texts are unique and image numbers are
 * compared with each other. The last test compares the menu entries of such a resource with those
 * of a plain one on the same file.
 */
#include "TSDynamicFileManager.h"
#include "DataModelTestSupport.h"
#include "TSDynamicFileResource.h"
#include "TSResourceManager.h"

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageWriter>

#include <gtest/gtest.h>

// Names count per process; every text here is unique to this test.
TEST(TSDynamicFileManagerTest, TextNamesAreShortenedQuotedAndCounted)
{
    TSDynamicFileManager &manager = TSDynamicFileManager::sharedManager();
    struct Row
    {
        QString text;
        QString expected;
    };
    // Rows run in order, and the repeated text gets the number 2. Runs of white space become one
    // space and at most 24 characters stay: the alphabet row ends at x. In the last row the 24th
    // character is a space, which is dropped, leaving 23. An ellipsis marks shortened or altered
    // text, but a lone newline at the end goes without one.
    const QList<Row> rows = {
        {QStringLiteral("alpha line"), QStringLiteral("Clipboard: \u201calpha line\u201d")},
        {QStringLiteral("alpha line"), QStringLiteral("Clipboard: \u201calpha line\u201d 2")},
        {QStringLiteral("abcdefghijklmnopqrstuvwxyz1234"),
         QStringLiteral("Clipboard: \u201cabcdefghijklmnopqrstuvwx\u2026\u201d")},
        {QStringLiteral("beta  line"), QStringLiteral("Clipboard: \u201cbeta line\u2026\u201d")},
        {QStringLiteral("tab\t\tand\n\nnew"), QStringLiteral("Clipboard: \u201ctab and new\u2026\u201d")},
        {QStringLiteral("one two three\n"), QStringLiteral("Clipboard: \u201cone two three\u201d")},
        {QStringLiteral("\n\tindented line\r\n"), QStringLiteral("Clipboard: \u201cindented line\u2026\u201d")},
        {QStringLiteral("twenty-three characters and more"),
         QStringLiteral("Clipboard: \u201ctwenty-three characters\u2026\u201d")},
    };
    QList<std::shared_ptr<TSDynamicFileResource>> made;
    for (const Row &row : rows) {
        SCOPED_TRACE(row.text.toStdString());
        auto resource = manager.dynamicFileResourceForContentObject(row.text, TSOrigin::Clipboard);
        ASSERT_NE(resource, nullptr);
        EXPECT_EQ(resource->displayName(), row.expected);
        EXPECT_EQ(resource->documentType(), TSDynamicFileResource::Text);
        EXPECT_TRUE(resource->dataURL().fileName().startsWith(TSDynamicFileManager::FileNamePrefix));
        EXPECT_TRUE(resource->dataURL().fileName().endsWith(QStringLiteral(".txt")));
        made.append(resource);
    }
    // The resource manager outlives this test, so its references are given up here.
    TSResourceManager::sharedManager().removeResources({made.begin(), made.end()});
}

TEST(TSDynamicFileManagerTest, GivenNameDecidesTheExtension)
{
    TSDynamicFileManager &manager = TSDynamicFileManager::sharedManager();
    struct Row
    {
        const char *name;
        const char *suffix;
    };
    // A given name is shown as it is, with no origin or quotes. README has no suffix, so its file
    // gets none either, although the content is text.
    for (const Row &row : {Row{"notes.md", "md"}, Row{"README", ""}}) {
        SCOPED_TRACE(row.name);
        auto resource = manager.dynamicFileResourceForContentObject(QStringLiteral("# text\n"),
                                                                    QString::fromLatin1(row.name), TSOrigin::Service);
        ASSERT_NE(resource, nullptr);
        EXPECT_EQ(resource->displayName(), QString::fromLatin1(row.name));
        // The name pattern holds dots of its own: look past the unique part.
        const QString unique = resource->dataURL().fileName().mid(TSDynamicFileManager::FileNamePrefix.size());
        // Takes everything after the first dot, and an empty string when there is no dot, which
        // matches the README row.
        EXPECT_EQ(unique.section(QLatin1Char('.'), 1), QString::fromLatin1(row.suffix));
        TSResourceManager::sharedManager().removeResource(resource);
    }
}

TEST(TSDynamicFileManagerTest, FileGoesWithTheLastReference)
{
    auto resource = TSDynamicFileManager::sharedManager().dynamicFileResourceForContentObject(
        QVariant(QByteArray("raw bytes")), TSOrigin::ShortcutIntent);
    ASSERT_NE(resource, nullptr);
    EXPECT_EQ(resource->documentType(), TSDynamicFileResource::RawData);
    EXPECT_TRUE(resource->isTemporaryResource());
    EXPECT_TRUE(resource->isDynamicResource());
    // Copied now, because the path is still needed after the resource is gone.
    const QString path = resource->dataURL().toLocalFile();
    ASSERT_TRUE(QFileInfo::exists(path));
    // Two references are given up in turn, the manager's here and the test's own on the next line.
    // The file has to be gone after the second.
    TSResourceManager::sharedManager().removeResource(resource);
    resource.reset();
    EXPECT_FALSE(QFileInfo::exists(path));
}

// A long text is written off the main thread; what follows it must not overtake it.
TEST(TSDynamicFileManagerTest, ContentWrittenInTheBackgroundComesInOrder)
{
    // 33 characters repeated 100000 times make 3.3 million, enough to keep the writer busy while
    // the short text is already waiting.
    const QString longText = QStringLiteral("a line of a long background text\n").repeated(100000);
    const QString shortText = QStringLiteral("short background text");
    QList<std::shared_ptr<TSDynamicFileResource>> made;
    TSDynamicFileManager &manager = TSDynamicFileManager::sharedManager();
    // Both texts are handed over before either result is awaited. The callbacks append as they
    // arrive, so the position in the list records the order of completion.
    for (const QString &text : {longText, shortText})
        manager.dynamicFileResourceForContentObjectInBackground(
            text, TSOrigin::Service, [&made](const auto &resource) { made.append(resource); });
    ASSERT_TRUE(spinUntil([&] { return made.size() == 2; }, 30000));
    for (int index = 0; index < 2; ++index) {
        ASSERT_NE(made[index], nullptr);
        QFile written(made[index]->dataURL().toLocalFile());
        ASSERT_TRUE(written.open(QIODevice::ReadOnly));
        // Comparing the whole content also shows that a file is fully written by the time its
        // callback has come.
        EXPECT_EQ(QString::fromUtf8(written.readAll()), index == 0 ? longText : shortText);
        EXPECT_EQ(made[index]->documentType(), TSDynamicFileResource::Text);
    }
    // The first 24 characters end inside the word "background", hence the cut at "backgro".
    EXPECT_EQ(made[0]->displayName(), QStringLiteral("Service: \u201ca line of a long backgro\u2026\u201d"));
    EXPECT_EQ(made[1]->displayName(), QStringLiteral("Service: \u201cshort background text\u201d"));
    TSResourceManager::sharedManager().removeResources({made.begin(), made.end()});
}

TEST(TSDynamicFileManagerTest, ImagesAreNumbered)
{
    // The image files need a TIFF writer, which Qt gets from an optional plugin, so its absence
    // skips the test instead of failing it.
    if (!QImageWriter::supportedImageFormats().contains("tiff"))
        GTEST_SKIP() << "no TIFF writer (qt6-image-formats-plugins)";
    QImage image(4, 4, QImage::Format_ARGB32);
    image.fill(Qt::red);
    TSDynamicFileManager &manager = TSDynamicFileManager::sharedManager();
    auto first = manager.dynamicFileResourceForContentObject(image, TSOrigin::Clipboard);
    auto second = manager.dynamicFileResourceForContentObject(image, TSOrigin::Clipboard);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    // Reads the number after the first space, so "Image 7" gives 7 and the second must be "Image
    // 8". The start is not fixed, because images made earlier in the process count too.
    const int firstNumber = first->displayName().section(QLatin1Char(' '), 1).toInt();
    EXPECT_TRUE(first->displayName().startsWith(QStringLiteral("Image ")));
    EXPECT_EQ(second->displayName(), QStringLiteral("Image %1").arg(firstNumber + 1));
    TSResourceManager::sharedManager().removeResources({first, second});
}

TEST(TSResourceMenuEntriesTest, EntriesFollowTheKindAndTheDocument)
{
    using Action = TSResourceMenuEntry::Action;
    auto dynamicResource = TSDynamicFileManager::sharedManager().dynamicFileResourceForContentObject(
        QStringLiteral("menu entry text"), TSOrigin::Clipboard);
    ASSERT_NE(dynamicResource, nullptr);
    // Uses the same file as the dynamic resource, so the entries differ because of the kind of
    // resource and not the path.
    auto plain = TSResource::makeResource(dynamicResource->dataURL(), false, TSOrigin::FileOpen);
    // Reduces entries to their actions, so that one comparison covers number and order.
    auto actions = [](const QList<TSResourceMenuEntry> &entries) {
        QList<Action> kinds;
        for (const TSResourceMenuEntry &entry : entries)
            kinds.append(entry.action);
        return kinds;
    };
    EXPECT_EQ(actions(plain->menuEntriesForDocument(false)), QList<Action>{Action::CopyFilePath});
    // Without a document the dynamic resource offers nothing, while the plain one still offers its
    // path.
    EXPECT_EQ(actions(dynamicResource->menuEntriesForDocument(false)), QList<Action>{});
    const QList<TSResourceMenuEntry> dynamicEntries = dynamicResource->menuEntriesForDocument(true);
    ASSERT_EQ(dynamicEntries.size(), 1);
    // The title depends on the kind: a dynamic resource is saved, a plain one is saved as a copy.
    EXPECT_EQ(dynamicEntries.first().title, QStringLiteral("Save As\u2026"));
    // With a relative path set, an entry for copying it appears between the full path and the save
    // entry.
    plain->setRelativePath(QStringLiteral("sub/file.txt"));
    const QList<TSResourceMenuEntry> plainEntries = plain->menuEntriesForDocument(true);
    EXPECT_EQ(actions(plainEntries),
              (QList<Action>{Action::CopyFilePath, Action::CopyRelativePath, Action::SaveToFile}));
    EXPECT_EQ(plainEntries.last().title, QStringLiteral("Save a Copy As\u2026"));

    // Without a label the proposal is a bare "Untitled". With one, label and argument are joined
    // by a space and the text extension is added.
    EXPECT_EQ(dynamicResource->proposedSaveFileName(QString()), QStringLiteral("Untitled"));
    dynamicResource->setLabel(QStringLiteral("Snippet"));
    EXPECT_EQ(dynamicResource->proposedSaveFileName(QStringLiteral("A")), QStringLiteral("Snippet A.txt"));
    EXPECT_TRUE(dynamicResource->allowedContentTypesForSaving().contains(QStringLiteral("public.plain-text")));
    TSResourceManager::sharedManager().removeResource(dynamicResource);
}
