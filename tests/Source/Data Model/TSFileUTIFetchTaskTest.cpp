/*
 * Type detection is tested by writing known bytes under a chosen name, running a fetch task on the
 * file and comparing the identifier it finds. The table pairs names and contents so that
 * extension, content and user settings each get to decide the outcome. The list of supported types
 * comes from a provider set for the whole class, which the fixture installs and takes away again;
 * the fixed tests at the end do without it.
 */
#include "TSFileUTIFetchTask.h"
#include "UTType.h"

#include "DataModelTestSupport.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The text importer's identifiers and the image importer's, in table order.
const QStringList supportedUTIs = {"public.image",
                                   "com.adobe.pdf",
                                   "com.apple.finder.textclipping",
                                   "com.apple.property-list",
                                   "com.apple.rtfd",
                                   "com.apple.web-internet-location",
                                   "com.microsoft.word.doc",
                                   "com.microsoft.word.wordml",
                                   "org.oasis-open.opendocument.text",
                                   "org.openxmlformats.wordprocessingml.document",
                                   "public.svg-image",
                                   "public.xml",
                                   "public.json",
                                   "public.text"};

// Bytes that cannot pass for text, the same on every run. The step 7919 is odd, so each stretch of
// 256 bytes holds every value once, zero and control characters included; it starts 13, 252, 235.
QByteArray binaryBytes()
{
    QByteArray bytes;
    for (int index = 0; index < 4096; ++index)
        bytes.append(char((index * 7919 + 13) % 256));
    return bytes;
}

// A transport stream: packets of 188 bytes, each starting with the sync byte.
QByteArray transportStreamBytes()
{
    QByteArray bytes;
    for (int packet = 0; packet < 40; ++packet) {
        // The loop starts at 1 to leave the sync byte alone. Forty packets give 7520 bytes with
        // 0x47 at offsets 0, 188, 376 and so on, a regular spacing that tells a stream from text
        // with the same extension.
        QByteArray chunk(188, '\0');
        chunk[0] = 0x47;
        for (int index = 1; index < 188; ++index)
            chunk[index] = char((packet * 31 + index * 17) % 256);
        bytes += chunk;
    }
    return bytes;
}

// The label becomes part of the test's name, so it must be unique and made of letters, digits and
// underscores. An empty expected string means that no type is found.
struct DetectionRow
{
    const char *label;
    const char *fileName;
    QByteArray content;
    bool interpretSVGAsImage;
    QStringList overrideFileTypes;
    const char *expected;
};

class TSFileUTIFetchTaskTest : public testing::TestWithParam<DetectionRow>
{
protected:
    void SetUp() override
    {
        TSFileUTIFetchTask::setSupportedUTIsProvider([] { return supportedUTIs; });
    }
    // The provider is static and would otherwise stay in force for tests that run later in the
    // same process.
    void TearDown() override { TSFileUTIFetchTask::setSupportedUTIsProvider(nullptr); }

    QTemporaryDir folder;
};

} // namespace

TEST_P(TSFileUTIFetchTaskTest, DetectsTheType)
{
    const DetectionRow &row = GetParam();
    const QString path = folder.filePath(QString::fromLatin1(row.fileName));
    writeFile(path, row.content);
    TSFileUTIFetchTask task(QUrl::fromLocalFile(path));
    // The settings have to be in place before start(), which does the detection; the result is
    // read right after it, with no event loop in between.
    task.setDefaults({row.interpretSVGAsImage, row.overrideFileTypes});
    task.start();
    EXPECT_EQ(task.UTI(), QString::fromLatin1(row.expected));
}

// Rows are best read in groups. Both ".ts" files share an extension, and the content decides
// between translation source and transport stream. An override for "md" gives public.text only if
// the content is text; binary content then gives nothing, and without the override the declared
// text/markdown stands. The SVG rows differ only in the setting. An unknown extension falls back
// on the content, and the ZIP row keeps its declared type although the supported list lacks it.
INSTANTIATE_TEST_SUITE_P(
    Fixtures, TSFileUTIFetchTaskTest,
    testing::Values(
        DetectionRow{"poetry_lock", "poetry.lock", "[[package]]\nname = \"x\"\n", false, {}, "application/toml"},
        DetectionRow{"ts_text",
                     "app.ts",
                     "const answer: number = 42;\nexport default answer;\n",
                     false,
                     {},
                     "text/vnd.trolltech.linguist"},
        DetectionRow{"ts_binary", "clip.ts", transportStreamBytes(), false, {}, "public.mpeg-2-transport-stream"},
        DetectionRow{"override_text", "notes.md", "# Title\n\nSome text.\n", false, {"md"}, "public.text"},
        DetectionRow{"override_binary", "notes.md", binaryBytes(), false, {"md"}, ""},
        DetectionRow{"markdown_declared", "notes.md", "# Title\n", false, {}, "text/markdown"},
        DetectionRow{
            "svg_as_image", "picture.svg", "<svg xmlns=\"http://www.w3.org/2000/svg\"/>\n", true, {}, "public.image"},
        DetectionRow{"svg_declared",
                     "picture.svg",
                     "<svg xmlns=\"http://www.w3.org/2000/svg\"/>\n",
                     false,
                     {},
                     "public.svg-image"},
        DetectionRow{"unknown_extension_text", "data.zzq", "plain words\n", false, {}, "public.text"},
        DetectionRow{"unsupported_binary_keeps_declared", "archive.zip", binaryBytes(), false, {}, "application/zip"},
        DetectionRow{"no_extension_binary", "blob", binaryBytes(), false, {}, ""}),
    [](const testing::TestParamInfo<DetectionRow> &info) { return std::string(info.param.label); });

TEST(TSFileUTIFetchTaskFixedTest, NullDeviceMissingFileAndFolder)
{
    QTemporaryDir folder;
    struct Row
    {
        QString path;
        const char *expected;
    };
    // None of these paths leads to a regular file with content to examine: a device, a name that
    // was never created and a folder. The missing file gets its type without any bytes to read.
    for (const Row &row :
         {Row{QStringLiteral("/dev/null"), "public.text"},
          Row{folder.filePath(QStringLiteral("missing.txt")), "public.text"}, Row{folder.path(), "public.directory"}}) {
        SCOPED_TRACE(row.path.toStdString());
        TSFileUTIFetchTask task(QUrl::fromLocalFile(row.path));
        task.start();
        EXPECT_EQ(task.UTI(), QString::fromLatin1(row.expected));
    }
}

TEST(TSFileUTIFetchTaskFixedTest, NonFileURLGivesNoType)
{
    TSFileUTIFetchTask task(QUrl(QStringLiteral("https://example.org/a.txt")));
    // The empty type must be there as soon as start() returns; nothing is waited for, and a URL
    // that is not a local file has no path to examine.
    task.start();
    EXPECT_TRUE(task.UTI().isEmpty());
}
