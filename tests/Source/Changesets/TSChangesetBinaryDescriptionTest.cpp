/*
 * Checks the text that describes the binary sides of a changeset item. Each row lists the contents
 * of one or two sides, which resourceFor writes to a temporary folder and wraps as resources. The
 * test builds a changed item from them and compares its description with the expected string.
 */
#include "TSChangesetBinaryDescription.h"

#include "TSChangesetItem.h"
#include "TSOrigin.h"
#include "TSResource.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

struct BinaryCase
{
    const char *name;
    // One file per side: its content, or nullptr for a folder.
    std::vector<const char *> sides;
    QString expected;
};

// The bytes repeat every 251 positions and start with 0, 138, so the content has NUL and non-ASCII
// bytes from the start and does not pass for text.
QByteArray binaryContent(int size)
{
    QByteArray content(size, '\0');
    for (int index = 0; index < size; ++index)
        content[index] = char((index * 7919) % 251);
    return content;
}

class TSChangesetBinaryDescriptionTest : public testing::TestWithParam<BinaryCase>
{
protected:
    std::shared_ptr<TSResource> resourceFor(int side, const char *content)
    {
        const QString path = folder.filePath(QStringLiteral("side%1").arg(side));
        if (!content) {
            QDir().mkpath(path);
        } else {
            // The file is closed, and so flushed, at the end of this block, before the resource is
            // made from its path. The two marker words are compared by content and replaced by
            // 1,500 or 23,456 generated bytes; other strings are written as they are.
            QFile file(path);
            EXPECT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(content == std::string("binary-small")       ? binaryContent(1500)
                           : content == std::string("binary-large") ? binaryContent(23456)
                                                                    : QByteArray(content));
        }
        return TSResource::makeResource(QUrl::fromLocalFile(path), false, TSOrigin::Git);
    }

    QTemporaryDir folder;
};

} // namespace

TEST_P(TSChangesetBinaryDescriptionTest, NamesBinarySidesWithTheirSizes)
{
    const BinaryCase &row = GetParam();
    TSChangesetItem::ResourceList resources;
    for (size_t side = 0; side < row.sides.size(); ++side)
        resources.append(resourceFor(int(side), row.sides[side]));
    const auto item = TSChangesetItem::changesetItemWithLabel(QString(), resources, TSChangesetItem::Changed);
    EXPECT_EQ(TSChangesetBinaryDescription::descriptionForItem(*item), row.expected);
}

// Sizes use decimal units: 23,456 / 1000 rounds to 23.5 kB. A single side has no letter, while two
// are labelled A and B in resource order. One text side is enough to make the whole description
// empty, and so is a folder.
INSTANTIATE_TEST_SUITE_P(
    Items, TSChangesetBinaryDescriptionTest,
    testing::Values(BinaryCase{"AddedBinary", {"binary-large"}, QStringLiteral("Binary File\n23.5 kB (23,456 bytes)")},
                    BinaryCase{"ChangedBinary",
                               {"binary-small", "binary-large"},
                               QStringLiteral("Binary Files\nA: 1.5 kB (1,500 bytes)\nB: 23.5 kB (23,456 bytes)")},
                    BinaryCase{"TextSide", {"binary-small", "plain text\n"}, QString()},
                    BinaryCase{"Text", {"one\n", "two\n"}, QString()}, BinaryCase{"Folder", {nullptr}, QString()}),
    [](const testing::TestParamInfo<BinaryCase> &info) { return std::string(info.param.name); });
