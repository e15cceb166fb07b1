/*
 * Checks that a copied scope state descriptor refers to the same selection object as its source,
 * and that filling side A alone reports no side B, no difference and no deleted file.
 */
#include "../Document/DocumentTestSupport.h"

#include "TSFile.h"
#include "TSScopeStateDescriptor.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

TEST(ScopeStateDescriptorTest, CopySharesTheObjectsAndDifferenceCountsOnlyWithData)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("a.txt"));
    writeFile(path, "a\n");
    TSScopeStateDescriptor descriptor;
    // A new descriptor starts with nothing on side A.
    EXPECT_FALSE(descriptor.hasSelectionA());
    descriptor.selectionA = TSFile::makeWithResource(resourcesForPaths({path}).first());
    const auto copy = descriptor.copy();
    EXPECT_EQ(copy->selectionA, descriptor.selectionA);
    EXPECT_TRUE(copy->hasSelectionA());
    EXPECT_FALSE(copy->hasSelectionB());
    EXPECT_FALSE(copy->hasDifference());
    EXPECT_FALSE(copy->hasDeletedFile());
}

} // namespace
