/*
 * Checks the records that hold a text comparison's state: what a copy shares with its source,
 * which file and data a comparison index leads to, and the values a new scroll record starts with.
 * The records are filled by hand, with no window or document.
 */
#include "TSFile.h"
#include "TSPlainTextRep.h"
#include "TSTextScopeScrollStateDescriptor.h"
#include "TSTextScopeStateDescriptor.h"
#include "VLComparisonIndex.h"

#include <gtest/gtest.h>

namespace {

TEST(TextScopeStateDescriptorTest, CopySharesObjectsButOwnsItsLimitFlag)
{
    TSTextScopeStateDescriptor state;
    state.selectionA = TSFile::makeWithResource(nullptr);
    state.dataA = std::make_shared<TSPlainTextRep>(QStringLiteral("a"), TSStringEncoding());
    state.dataBase = std::make_shared<TSPlainTextRep>(QStringLiteral("base"), TSStringEncoding());
    state.theme = QStringLiteral("theme");
    state.shouldLimitFurtherViewUpdates = true;

    // The copy comes back as a pointer to the base class, so the cast also shows that the derived
    // type was kept.
    const std::unique_ptr<TSScopeStateDescriptor> copy = state.copy();
    auto *textCopy = dynamic_cast<TSTextScopeStateDescriptor *>(copy.get());
    ASSERT_NE(textCopy, nullptr) << "a copy keeps the class";
    // These compare pointers, so they hold only if the copy refers to the same objects, not to
    // equal ones.
    EXPECT_EQ(textCopy->selectionA, state.selectionA);
    EXPECT_EQ(textCopy->dataBase, state.dataBase);
    EXPECT_EQ(textCopy->theme, state.theme);
    // Clearing the flag in the copy must leave the source's flag set.
    textCopy->shouldLimitFurtherViewUpdates = false;
    EXPECT_TRUE(state.shouldLimitFurtherViewUpdates);
}

TEST(TextScopeStateDescriptorTest, LookupsByComparisonIndex)
{
    TSTextScopeStateDescriptor state;
    state.selectionA = TSFile::makeWithResource(nullptr);
    state.dataA = std::make_shared<TSPlainTextRep>(QStringLiteral("a"), TSStringEncoding());
    state.dataB = std::make_shared<TSPlainTextRep>(QStringLiteral("b"), TSStringEncoding());
    state.dataBase = std::make_shared<TSPlainTextRep>(QStringLiteral("base"), TSStringEncoding());
    struct Row
    {
        QString index;
        std::shared_ptr<TSDataRep> data;
        bool hasSelection;
    };
    // A alone has a selection while A, B and base have data, so a lookup that confused the two
    // would fail on B or base. Merged and unified have neither and must give null and false.
    const Row rows[] = {{VLComparisonIndexAKey, state.dataA, true},
                        {VLComparisonIndexBKey, state.dataB, false},
                        {VLComparisonIndexBaseKey, state.dataBase, false},
                        {VLComparisonIndexMergedKey, nullptr, false},
                        {VLComparisonIndexUnifiedKey, nullptr, false}};
    for (const Row &row : rows) {
        SCOPED_TRACE(row.index.toStdString());
        EXPECT_EQ(state.dataForComparisonIndex(row.index), row.data);
        EXPECT_EQ(state.hasSelectionForComparisonIndex(row.index), row.hasSelection);
    }
    EXPECT_EQ(state.selectionForComparisonIndex(VLComparisonIndexAKey), state.selectionA);
    EXPECT_EQ(state.selectionForComparisonIndex(VLComparisonIndexBaseKey), nullptr);
}

TEST(TextScopeScrollStateDescriptorTest, NewRecordHasNoSelectedChangeAndNoVisibleText)
{
    // Index 0 would be a valid pair, so -1 stands for no selection.
    const TSTextScopeScrollStateDescriptor record;
    EXPECT_EQ(record.selectedLayoutMarkerPairIndex, -1);
    EXPECT_TRUE(record.visibleRangeA.isNotFound());
    EXPECT_EQ(record.visibleRangeB.length, 0u);
}

} // namespace
