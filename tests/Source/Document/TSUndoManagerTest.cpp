/*
 * Drives an undo stack whose steps are closures and checks three things that move together: the
 * edited value, a running position, and a context stored per position. The tests edit through a
 * small helper whose inverse re-enters the manager, so a single setter feeds undo as well as redo.
 * The key test and the final controller test cover the other half, where a pair of files is turned
 * into an order-independent key and each selected pair gets its own manager. Expectations build on
 * earlier steps inside a test, so statements cannot be reordered freely.
 */
#include "TSUndoManager.h"
#include "TSFile.h"
#include "TSFileArrayController.h"
#include "TSUndoManagerKey.h"

#include <QAction>

#include <gtest/gtest.h>

#include <memory>

namespace {

// A value edited through the undo manager the way the text scope edits its
// merged text: each change registers its own inverse, which registers the
// change again when it runs, and records a context for the new step.
class EditedValue
{
public:
    explicit EditedValue(TSUndoManager &manager)
        : m_manager(manager)
    {
    }

    // During undo or redo the closure calls this with an empty context, so the replayed step does
    // not overwrite the context recorded by the original edit.
    void set(int value, const QString &context = {})
    {
        // The old value must be read before the assignment and captured by copy. Setting 1 and
        // then 2 registers closures for 0 and 1, and undoing the second one calls set(1), which in
        // turn registers set(2) as the redo.
        const int old = m_value;
        m_value = value;
        // The closure holds this, so the object has to be alive whenever the manager runs an undo
        // or redo.
        m_manager.registerUndo([this, old] { set(old); });
        if (!context.isEmpty())
            m_manager.setUndoContextForMostRecentUndoOperation(context);
    }
    int value() const { return m_value; }

private:
    TSUndoManager &m_manager;
    int m_value = 0;
};

TEST(TSUndoManagerKey, SortedGUIDsMakeASwappedPairEqual)
{
    const auto x = TSFile::makeWithResource(nullptr);
    const auto y = TSFile::makeWithResource(nullptr);
    x->setGUID(QStringLiteral("B-GUID"));
    y->setGUID(QStringLiteral("A-GUID"));
    // The pair is passed as B, A and then as A, B. Both must give the list A, B, which is what
    // makes the two keys compare equal.
    const auto xy = TSUndoManagerKey::keyWithFiles({x, y});
    const auto yx = TSUndoManagerKey::keyWithFiles({y, x});
    EXPECT_EQ(xy.fileGUIDs(), (QStringList{QStringLiteral("A-GUID"), QStringLiteral("B-GUID")}));
    EXPECT_EQ(xy, yx);
    // Equal keys must also hash alike, or a hash lookup with the swapped pair would miss the
    // existing entry.
    EXPECT_EQ(qHash(xy), qHash(yx));
    const auto z = TSFile::makeWithResource(nullptr);
    EXPECT_NE(xy, TSUndoManagerKey::keyWithFiles({x, z}));
}

// The history as the text scope walks it: two edits, undo, redo, undo, and a
// new edit that replaces the step that could have been redone.
TEST(TSUndoManager, ContextIndicesFollowTheHistory)
{
    TSUndoManager manager;
    EditedValue value(manager);
    value.set(1, QStringLiteral("first"));
    value.set(2, QStringLiteral("second"));
    // A context is stored under the position its step started from: the edit from 0 to 1 has index
    // 0, the edit from 1 to 2 has index 1. The position itself is therefore one past the last
    // context.
    EXPECT_EQ(manager.currentUndoIndex(), 2u);
    EXPECT_EQ(manager.previousUndoIndex(), 1u);
    EXPECT_EQ(manager.undoContextForIndex(0), QStringLiteral("first"));
    EXPECT_EQ(manager.undoContextForIndex(1), QStringLiteral("second"));

    manager.undo();
    EXPECT_EQ(value.value(), 1);
    EXPECT_EQ(manager.mostRecentContextIndex(), 1);
    EXPECT_EQ(manager.currentUndoIndex(), 1u);
    EXPECT_EQ(manager.previousUndoIndex(), 1u);
    // This has to be checked before the context is fetched. Fetching "second" on the next line
    // clears the flag, so a repeated fetch yields an invalid variant.
    EXPECT_TRUE(manager.lastOperationRegisteredNewUndo());
    EXPECT_EQ(manager.undoContextForMostRecentUndoOperation(), QStringLiteral("second"));
    EXPECT_FALSE(manager.lastOperationRegisteredNewUndo());
    EXPECT_FALSE(manager.undoContextForMostRecentUndoOperation().isValid());

    manager.redo();
    EXPECT_EQ(value.value(), 2);
    EXPECT_EQ(manager.mostRecentContextIndex(), 1);
    EXPECT_EQ(manager.mostRecentContext(), QStringLiteral("second"));
    EXPECT_EQ(manager.currentUndoIndex(), 2u);
    EXPECT_EQ(manager.previousUndoIndex(), 1u);

    manager.undo();
    // The position is 1 after the undo, so this edit takes index 1 and moves the position to 2. It
    // carries no context, and the old "second" at index 1 must disappear with the step it belonged
    // to instead of being attached to the new one.
    value.set(7);
    EXPECT_EQ(manager.currentUndoIndex(), 2u);
    EXPECT_EQ(manager.mostRecentContextIndex(), 1);
    EXPECT_FALSE(manager.mostRecentContext().isValid());
    EXPECT_FALSE(manager.undoContextForIndex(1).isValid());
    EXPECT_FALSE(manager.undoContextForIndex(2).isValid());
    EXPECT_EQ(manager.undoContextForIndex(0), QStringLiteral("first"));
    EXPECT_FALSE(manager.canRedo());

    // The two undos take the value from 7 to 1 to 0, and the last one hands back the context of
    // index 0.
    manager.undo();
    manager.undo();
    EXPECT_EQ(value.value(), 0);
    EXPECT_EQ(manager.currentUndoIndex(), 0u);
    EXPECT_EQ(manager.undoContextForMostRecentUndoOperation(), QStringLiteral("first"));
}

TEST(TSUndoManager, UpcomingContextGoesWithEveryRegistrationUntilReplaced)
{
    TSUndoManager manager;
    EditedValue value(manager);
    manager.setUndoContextForUpcomingUndoOperation(QStringLiteral("typing"));
    value.set(1);
    value.set(2);
    // The inverse registered while undoing is a registration too, and index 1 must still read
    // "typing" afterwards.
    manager.undo();
    EXPECT_EQ(manager.undoContextForIndex(0), QStringLiteral("typing"));
    EXPECT_EQ(manager.undoContextForIndex(1), QStringLiteral("typing"));
    manager.setUndoContextForUpcomingUndoOperation(QStringLiteral("choice"));
    // The position is back at 1, so this edit reuses index 1 and takes the new context, while
    // index 0 keeps the one it was given earlier.
    value.set(3);
    EXPECT_EQ(manager.undoContextForIndex(1), QStringLiteral("choice"));
    EXPECT_EQ(manager.undoContextForIndex(0), QStringLiteral("typing"));
}

TEST(TSUndoManager, RemoveAllActionsForgetsStepsAndContextsButKeepsThePosition)
{
    TSUndoManager manager;
    EditedValue value(manager);
    value.set(1, QStringLiteral("a"));
    value.set(2, QStringLiteral("b"));
    value.set(3, QStringLiteral("c"));
    manager.removeAllActions();
    // The position stays at 3 although no step is left. The next edit is therefore stored under 3
    // and not under 0, as the dictionary's only key shows.
    EXPECT_EQ(manager.currentUndoIndex(), 3u);
    EXPECT_TRUE(manager.undoContextDictionary().isEmpty());
    EXPECT_FALSE(manager.canUndo());
    value.set(4, QStringLiteral("d"));
    EXPECT_EQ(manager.undoContextDictionary().keys(), QList<quint64>{3});
    manager.undo();
    EXPECT_EQ(value.value(), 3);
    EXPECT_EQ(manager.undoContextForMostRecentUndoOperation(), QStringLiteral("d"));
}

TEST(TSUndoManager, FlushRemovesTheContextsAtAndAfterThePosition)
{
    TSUndoManager manager;
    for (quint64 index : {0u, 1u, 2u, 5u})
        manager.setUndoContext(QString::number(index), index);
    manager.setUndoContext(QVariant(), 3);
    // Flushing from 2 drops 2 and also the detached 5, so the indices need not be contiguous. Only
    // 0 and 1 remain.
    manager.flushContextCacheForIndex(2);
    EXPECT_EQ(manager.undoContextDictionary().keys(), (QList<quint64>{0, 1}));
}

// One group is one step: undone together, last change first, and redone in
// the order it was made.
TEST(TSUndoManager, AGroupIsUndoneAndRedoneAsOneStep)
{
    TSUndoManager manager;
    QStringList log;
    QString text;
    // A std::function is used because the closure has to call itself by name. The inner closure
    // takes old by copy, since each call has its own, and reaches the other locals by reference,
    // so they must outlive each undo and redo.
    std::function<void(const QString &)> setText = [&](const QString &newText) {
        const QString old = text;
        text = newText;
        log << newText;
        manager.registerUndo([&, old] { setText(old); });
    };
    manager.beginUndoGrouping();
    setText(QStringLiteral("x"));
    setText(QStringLiteral("xy"));
    manager.endUndoGrouping();
    // The group is one entry on the stack, but both registrations inside it advance the position,
    // hence a count of 1 and a position of 2.
    EXPECT_EQ(manager.count(), 1);
    EXPECT_EQ(manager.currentUndoIndex(), 2u);

    log.clear();
    manager.undo();
    EXPECT_EQ(text, QString());
    // Starting from "xy", the second change is reverted first, giving "x", and then the first,
    // giving the empty text.
    EXPECT_EQ(log, (QStringList{QStringLiteral("x"), QString()}));
    EXPECT_EQ(manager.currentUndoIndex(), 0u);

    log.clear();
    manager.redo();
    EXPECT_EQ(text, QStringLiteral("xy"));
    EXPECT_EQ(log, (QStringList{QStringLiteral("x"), QStringLiteral("xy")}));
    EXPECT_EQ(manager.currentUndoIndex(), 2u);
}

// Qt's own undo action reaches the contexts too, and an undo whose action
// registers nothing leaves nothing to redo.
TEST(TSUndoManager, QtUndoActionLoadsContextsAndOneWayStepsCannotBeRedone)
{
    TSUndoManager manager;
    EditedValue value(manager);
    value.set(1, QStringLiteral("one"));
    // The action is created without a parent, so the unique_ptr is its sole owner.
    std::unique_ptr<QAction> undoAction(manager.createUndoAction(nullptr));
    undoAction->trigger();
    EXPECT_EQ(value.value(), 0);
    EXPECT_EQ(manager.undoContextForMostRecentUndoOperation(), QStringLiteral("one"));

    int calls = 0;
    // Registering this step also discards the undone "one" that could have been redone. Its own
    // closure registers no inverse, so after the undo the stack is empty and the count is 0, not
    // 1.
    manager.registerUndo([&] { ++calls; });
    manager.undo();
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(manager.canRedo());
    EXPECT_EQ(manager.count(), 0);
}

// A document with nothing unsaved: every pair change may go ahead.
class SavedDocument : public TSFileArrayControllerDocument
{
public:
    // The answer is given before the call returns, so no event loop is needed for it to arrive.
    void canCloseDocumentKeepingWindow(std::function<void(bool)> completion) override { completion(true); }
    void clearDocumentChangeCount() override { }
    bool shouldAutoSelectLastItem() const override { return false; }
    void setShouldAutoSelectLastItem(bool) override { }
    bool isMerge() const override { return false; }
    QVariantMap currentDifferenceOptions() const override { return {}; }
    bool isDocumentEditedForResource(const TSResource &) const override { return false; }
    bool isFolderComparison() const override { return false; }
    bool currentlyPromptingForExternalChange() const override { return false; }
    void setCurrentlyPromptingForExternalChange(bool) override { }
    void showCriticalAlert(const QString &, const QString &, const QStringList &, std::function<void(int)>) override { }
    void addTSResource(const std::shared_ptr<TSResource> &, int) override { }
};

TEST(TSFileArrayControllerUndo, OneHistoryPerPairKeptAcrossSwapsAndNoneWithoutAPair)
{
    SavedDocument document;
    TSFileArrayController files;
    files.setDocument(&document);
    files.setContentWithFiles(
        {TSFile::makeWithResource(nullptr), TSFile::makeWithResource(nullptr), TSFile::makeWithResource(nullptr)});
    const auto list = files.arrangedObjects();
    // With only one side selected there is no pair to key a history by, so the manager is null.
    files.compoundSetSelection(list.at(0), nullptr, false);
    EXPECT_EQ(files.currentUndoManager(), nullptr);

    files.compoundSetSelection(list.at(0), list.at(1), false);
    TSUndoManager *first = files.currentUndoManager();
    ASSERT_TRUE(first);
    EXPECT_EQ(files.currentUndoManager(), first);
    EditedValue value(*first);
    value.set(1);

    files.swapAB();
    EXPECT_EQ(files.currentUndoManager(), first);
    EXPECT_TRUE(first->canUndo());

    files.compoundSetSelection(list.at(0), list.at(2), false);
    TSUndoManager *second = files.currentUndoManager();
    EXPECT_NE(second, first);
    // Leaving the pair empties its steps, yet the manager object stays registered, which is why
    // two managers are counted next.
    EXPECT_FALSE(first->canUndo());
    EXPECT_EQ(files.allUndoManagers().size(), 2);

    // The first pair is selected again in reverse order and must lead to the same manager object.
    files.compoundSetSelection(list.at(1), list.at(0), false);
    EXPECT_EQ(files.currentUndoManager(), first);
}

} // namespace
