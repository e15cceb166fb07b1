/*
 * Checks how copy and clone choices are staged on folder rows, passed down to children, worked out
 * upwards for parents, undone, and reported as document edits. Tests stage choices through the
 * controller by row path and read them back from the merge object in two ways: the choice stored
 * on a row's own item, or the choice computed for the row. The two can differ, because a folder
 * may store nothing and still show a choice derived from its children. The snapshot test builds
 * its own pair, since it marks side B temporary before opening.
 */
#include "FolderScopeFixture.h"
#include "PLUserDefaults.h"
#include "TSFile.h"
#include "TSResource.h"
#include "TSUndoManager.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

// The tree covers the cases the tests need: "folder" has equal, differing and one-sided children,
// "mixed" has two differing files that can go opposite ways, and file1 to file3 are equal on both
// sides.
class TSFolderScopeMergeControllerTest : public testing::Test
{
protected:
    void SetUp() override
    {
        for (FolderFixture *side : {&f.pair.a, &f.pair.b}) {
            for (const char *folder : {"folder", "folder/sub", "mixed"})
                side->makeFolder(QString::fromUtf8(folder));
            side->writeFile(QStringLiteral("folder/sub/leaf"), "leaf");
            side->writeFile(QStringLiteral("file1"), "one");
            side->writeFile(QStringLiteral("file2"), "two");
            side->writeFile(QStringLiteral("file3"), "three");
        }
        f.pair.a.writeFile(QStringLiteral("folder/both"), "a");
        f.pair.b.writeFile(QStringLiteral("folder/both"), "bb");
        f.pair.a.writeFile(QStringLiteral("folder/onlyA"), "a");
        f.pair.b.writeFile(QStringLiteral("folder/onlyB"), "b");
        f.pair.a.writeFile(QStringLiteral("mixed/p"), "a");
        f.pair.b.writeFile(QStringLiteral("mixed/p"), "b");
        f.pair.a.writeFile(QStringLiteral("mixed/q"), "a");
        f.pair.b.writeFile(QStringLiteral("mixed/q"), "b");
        // This folder exists in A only, so its children can go A to B but never B to A. The test
        // for an impossible direction relies on that.
        f.pair.a.makeFolder(QStringLiteral("three"));
        for (const char *name : {"three/x", "three/y", "three/z"})
            f.pair.a.writeFile(QString::fromUtf8(name), "x");
        f.open();
    }

    // Gives 0 when the row has no merge item of its own. That does not mean the row shows no
    // choice: after copying /folder its stored choice is 0, yet mergeChoiceForRowItem reports a
    // derived copy.
    TSFolderMergeChoice storedChoice(const char *path) const
    {
        const auto item = f.merge().mergeRepForRowItem(f.row(QString::fromUtf8(path)).get());
        return item ? item->mergeChoice() : 0;
    }
    // All the paths go to the controller in one call, so they form a single staging and a single
    // undo step.
    void stage(TSFolderMergeChoice choice, std::initializer_list<const char *> paths)
    {
        TSFolderScopeRowData::Rows rows;
        for (const char *path : paths)
            rows << f.row(QString::fromUtf8(path));
        f.controller->stageMergeChoice(choice, rows);
    }
    QStringList validPaths(bool includeImplicitlyDeleted) const
    {
        QStringList paths;
        for (const auto &item :
             f.merge().mergeChoicesValidForMergingIncludingImplicitlyDeleted(includeImplicitlyDeleted))
            paths << item->fromRelativePath();
        paths.sort();
        return paths;
    }

    FolderScopeFixture f;
};

} // namespace

TEST_F(TSFolderScopeMergeControllerTest, CopyOfAFolderStagesItsItemsOneByOne)
{
    stage(0x11, {"/folder"});
    EXPECT_EQ(storedChoice("/folder/both"), 0x11u);
    // B already has this file, so copying replaces it and the item also deletes its destination.
    // onlyA has nothing to replace in B.
    EXPECT_TRUE(f.merge().mergeRepForRowItem(f.row(QStringLiteral("/folder/both")).get())->deletesDestination());
    EXPECT_EQ(storedChoice("/folder/onlyA"), 0x11u);
    EXPECT_FALSE(f.merge().mergeRepForRowItem(f.row(QStringLiteral("/folder/onlyA")).get())->deletesDestination());
    // With no source in A there is nothing to copy, so the row stays unstaged, and a copy leaves
    // the file in B alone.
    EXPECT_EQ(storedChoice("/folder/onlyB"), 0u);
    EXPECT_EQ(storedChoice("/folder"), 0u);
    // The child only in B cannot go A to B: no more children could go that way than are staged.
    EXPECT_EQ(f.merge().mergeChoiceForRowItem(f.row(QStringLiteral("/folder")).get()),
              TSMergeDerived | TSMergeCoverageUnique | TSMergeOperationCopy | TSMergeDirectionAToB);
}

TEST_F(TSFolderScopeMergeControllerTest, CloneOfAFolderStagesTheFolderAndItsItemsFollow)
{
    stage(0x21, {"/folder"});
    EXPECT_EQ(storedChoice("/folder"), 0x21u);
    EXPECT_EQ(storedChoice("/folder/both"), TSMergeInherited | 0x21);
    EXPECT_EQ(storedChoice("/folder/onlyA"), TSMergeInherited | 0x21);
    // Cloning makes B's folder match A's, so a child that only B has is marked for deletion
    // instead of copying.
    EXPECT_EQ(storedChoice("/folder/onlyB"), TSMergeInherited | TSMergeOperationImplicitDelete | TSMergeDirectionAToB);
    // Inherited items are not counted: one staged folder is one choice, although its children have
    // items too.
    EXPECT_EQ(f.merge().mergeChoiceCount(), 1u);
    EXPECT_EQ(validPaths(false), QStringList{"/folder"});
    EXPECT_EQ(validPaths(true), (QStringList{"/folder", "/folder/onlyB"}));
    // Inside the cloned folder, a folder with no choice of its own derives nothing.
    EXPECT_EQ(f.merge().calculateDerivedMergeChoiceForRowItem(f.row(QStringLiteral("/folder/sub")).get()), 0u);
    // Resetting the folder resets everything inside it.
    stage(0, {"/folder"});
    EXPECT_TRUE(f.merge().mergeChoices().isEmpty());
}

TEST_F(TSFolderScopeMergeControllerTest, FolderChoicesAreDerivedFromTheirChildren)
{
    // Coverage compares staged children with those that could go the same way: one of three is
    // partial, three of three is unique, and children going opposite ways are mixed with both
    // directions set.
    const struct
    {
        const char *name;
        std::function<void()> staging;
        const char *folder;
        TSFolderMergeChoice expected;
    } cases[] = {
        {"one of three", [&] { stage(0x11, {"/three/x"}); }, "/three",
         TSMergeDerived | TSMergeCoveragePartial | TSMergeOperationCopy | TSMergeDirectionAToB},
        {"all three",
         [&] {
             stage(0x11, {"/three/x", "/three/y", "/three/z"});
         },
         "/three", TSMergeDerived | TSMergeCoverageUnique | TSMergeOperationCopy | TSMergeDirectionAToB},
        {"both ways",
         [&] {
             stage(0x11, {"/mixed/p"});
             stage(0x12, {"/mixed/q"});
         },
         "/mixed", TSMergeDerived | TSMergeCoverageMixed | TSMergeOperationCopy | TSMergeDirectionBoth},
        {"nothing", [] {}, "/mixed", 0},
    };
    for (const auto &testCase : cases) {
        SCOPED_TRACE(testCase.name);
        // The cases share one fixture. Without clearing, "nothing" would still find the choices
        // that "both ways" left on /mixed.
        f.merge().clearAllMergeChoices();
        testCase.staging();
        EXPECT_EQ(f.merge().mergeChoiceForRowItem(f.row(QString::fromUtf8(testCase.folder)).get()), testCase.expected);
    }
    // Several rows combine by or.
    f.merge().clearAllMergeChoices();
    stage(0x11, {"/three/x"});
    EXPECT_EQ(
        f.merge().combinedMergeChoiceForRowItems({f.row(QStringLiteral("/three")), f.row(QStringLiteral("/mixed"))}),
        TSMergeDerived | TSMergeCoveragePartial | TSMergeOperationCopy | TSMergeDirectionAToB);
}

TEST_F(TSFolderScopeMergeControllerTest, ImpossibleDirectionChangesNothingYetIsAnUndoStep)
{
    TSUndoManager *undo = f.files.currentUndoManager();
    ASSERT_NE(undo, nullptr);
    const int steps = undo->count();
    stage(0x12, {"/three/x"});
    EXPECT_TRUE(f.merge().mergeChoices().isEmpty());
    EXPECT_EQ(undo->count(), steps + 1);
}

TEST_F(TSFolderScopeMergeControllerTest, UndoAndRedoSwapTheWholeStaging)
{
    TSUndoManager *undo = f.files.currentUndoManager();
    QSignalSpy reloads(f.controller.get(), &TSFolderScopeDataController::reloadDataRequested);
    stage(0x11, {"/file1"});
    stage(0x21, {"/folder"});
    const auto afterBoth = f.merge().mergeChoices().keys();
    undo->undo();
    // One undo removes the folder together with everything its staging added, leaving only file1.
    EXPECT_EQ(f.merge().mergeChoices().size(), 1);
    EXPECT_EQ(storedChoice("/file1"), 0x11u);
    undo->undo();
    EXPECT_TRUE(f.merge().mergeChoices().isEmpty());
    EXPECT_FALSE(f.document.isDocumentEdited());
    undo->redo();
    undo->redo();
    EXPECT_EQ(f.merge().mergeChoices().size(), afterBoth.size());
    EXPECT_EQ(storedChoice("/folder"), 0x21u);
    EXPECT_TRUE(f.document.isDocumentEdited());
    // The spy also watched the two stagings, yet the total equals the two undos plus the two
    // redos.
    EXPECT_EQ(reloads.count(), 4);
}

TEST_F(TSFolderScopeMergeControllerTest, DocumentIsEditedFromTheChangeCountBeforeWarning)
{
    const struct
    {
        // The document counts as edited once the number of staged choices reaches the threshold:
        // with 3, the first two copies leave it unedited and the third changes that.
        qint64 threshold;
        QList<bool> editedAfterEachCopy;
    } cases[] = {{1, {true, true, true}}, {3, {false, false, true}}};
    for (const auto &testCase : cases) {
        SCOPED_TRACE(testCase.threshold);
        PLUserDefaults::standardUserDefaults().setObject(testCase.threshold,
                                                         TSFolderScopeMergeController::ChangeCountBeforeWarningKey);
        f.merge().clearAllMergeChoices();
        QList<bool> edited;
        for (const char *path : {"/file1", "/file2", "/file3"}) {
            stage(0x12, {path});
            edited << f.document.isDocumentEdited();
        }
        EXPECT_EQ(edited, testCase.editedAfterEachCopy);
    }
    // The defaults are shared by the whole process, so a threshold left behind would change later
    // tests.
    PLUserDefaults::standardUserDefaults().removeObjectForKey(
        TSFolderScopeMergeController::ChangeCountBeforeWarningKey);
}

TEST(TSFolderScopeMergeControllerSnapshotTest, TemporarySnapshotIsNeverADestination)
{
    FolderScopeFixture f;
    f.temporarySideB = true;
    f.pair.a.writeFile(QStringLiteral("both"), "a");
    f.pair.b.writeFile(QStringLiteral("both"), "b");
    f.pair.a.writeFile(QStringLiteral("onlyA"), "a");
    f.open();
    ASSERT_TRUE(f.files.selectionB()->resource()->isTemporaryResource());
    const auto both = f.row(QStringLiteral("/both"));
    const auto onlyA = f.row(QStringLiteral("/onlyA"));
    // With B ruled out as a destination, a file on both sides can only go to A, and a file only in
    // A can go nowhere.
    EXPECT_EQ(f.merge().possibleMergeDirectionForRowItem(both.get()), TSMergeDirectionBToA);
    EXPECT_EQ(f.merge().possibleMergeDirectionForRowItem(onlyA.get()), 0u);
    f.controller->stageMergeChoice(0x11, {both, onlyA});
    EXPECT_TRUE(f.merge().mergeChoices().isEmpty());
    f.controller->stageMergeChoice(0x12, {both});
    EXPECT_EQ(f.merge().mergeChoiceCount(), 1u);
}
