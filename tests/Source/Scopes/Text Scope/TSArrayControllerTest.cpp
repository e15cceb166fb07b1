/*
 * Checks how a selection steps through a list of objects, with looping on and off, and what
 * observers are told on the way. With looping on, a step request only takes effect when events are
 * processed, so the tests first look at the state right after the call, then run the event loop
 * and look again. Observers record the step while it is applied, because its direction and loop
 * flag are cleared afterwards. The remaining tests cover the context handed to a step, a selection
 * that is not allowed, and a flag bound to another object.
 */
#include "TSArrayController.h"

#include "PLUserDefaults.h"

#include <QCoreApplication>
#include <QEventLoop>

#include <gtest/gtest.h>

namespace {

// Each object's text carries its index, so an expected object can be named by position: objects(3)
// ends with "change 2".
QVariantList objects(int count)
{
    QVariantList list;
    for (int i = 0; i < count; ++i)
        list.append(QStringLiteral("change %1").arg(i));
    return list;
}

// The flag lives in the shared user defaults, not in a controller, so it outlasts the test that
// sets it. A test whose result depends on wrapping has to set it first.
void setArrayWrapAround(bool wrap)
{
    PLUserDefaults::standardUserDefaults().setObject(wrap, TSWrapAroundUserDefaultsKey);
}

// Delivers the steps that looping controllers have put off until the event loop runs.
void runLaterSteps()
{
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

// What observers of the selection see while a looping step applies it.
struct StepRecord
{
    int direction = 0;
    bool didLoop = false;
    QVariant previous;
};

// One step from selected by delta, with the index and loop flag expected once it has run.
struct LoopRow
{
    const char *name;
    int count;
    qsizetype selected;
    int delta;
    bool wrap;
    qsizetype expected;
    bool didLoop;
};

class TSArrayControllerLoopTest : public testing::TestWithParam<LoopRow>
{
};

TEST_P(TSArrayControllerLoopTest, stepMovesAndTellsHowItMoved)
{
    const LoopRow &row = GetParam();
    setArrayWrapAround(row.wrap);
    TSArrayController controller;
    controller.setContent(objects(row.count));
    controller.setSelectionIndex(row.selected);
    controller.setLoopsSelection(true);
    controller.setPostsSelectionChangeNotification(true);
    // Stays empty until the signal arrives, so a step that never signals is told apart from one
    // that reports default values.
    std::optional<StepRecord> seen;
    QObject::connect(&controller, &TSArrayController::selectionIndexesChanged, [&] {
        seen = StepRecord{controller.selectionChangeDirection(), controller.didLoopSelection(),
                          controller.previousSelection()};
    });
    QList<std::pair<qsizetype, qsizetype>> notices;
    QObject::connect(&controller, &TSArrayController::selectionDidChange, [&](qsizetype previous, qsizetype current) {
        notices.append({previous, current});
    });

    row.delta > 0 ? controller.selectNext() : controller.selectPrevious();
    EXPECT_EQ(controller.selectionIndex(), row.selected) << "a looping step never runs inside the call";
    runLaterSteps();

    EXPECT_EQ(controller.selectionIndex(), row.expected);
    ASSERT_TRUE(seen);
    EXPECT_EQ(seen->direction, row.delta);
    EXPECT_EQ(seen->didLoop, row.didLoop);
    // The previous selection is the object, not its index, and an invalid QVariant when nothing
    // was selected.
    EXPECT_EQ(seen->previous,
              row.selected == TSArrayController::NoSelection ? QVariant() : objects(row.count)[row.selected]);
    // Exactly one notice is due even when the index stays put: stayOnLast expects the pair 3, 3.
    EXPECT_EQ(notices, (QList<std::pair<qsizetype, qsizetype>>{{row.selected, row.expected}}));
    EXPECT_EQ(controller.selectionChangeDirection(), 0);
    EXPECT_FALSE(controller.didLoopSelection());
}

constexpr qsizetype kNone = TSArrayController::NoSelection;

// The loop flag means the step had no neighbour to go to, not that the index wrapped. From 3 of 4
// objects, next gives 0 with wrapping and stays on 3 without, and both count as looped. With
// nothing selected, next takes the first object and previous the last, whatever the wrap setting.
INSTANTIATE_TEST_SUITE_P(
    Rows, TSArrayControllerLoopTest,
    testing::Values(LoopRow{"plainNext", 4, 1, +1, true, 2, false}, LoopRow{"plainPrevious", 4, 2, -1, true, 1, false},
                    LoopRow{"wrapForward", 4, 3, +1, true, 0, true}, LoopRow{"wrapBackward", 4, 0, -1, true, 3, true},
                    LoopRow{"stayOnLast", 4, 3, +1, false, 3, true}, LoopRow{"stayOnFirst", 4, 0, -1, false, 0, true},
                    LoopRow{"nothingSelectedNext", 4, kNone, +1, false, 0, true},
                    LoopRow{"nothingSelectedPrevious", 4, kNone, -1, false, 3, true},
                    LoopRow{"oneObjectSelected", 1, 0, +1, false, 0, true},
                    LoopRow{"oneObjectNothingSelected", 1, kNone, -1, true, 0, true}),
    [](const testing::TestParamInfo<LoopRow> &info) { return std::string(info.param.name); });

TEST(TSArrayControllerTest, completionHandlerRunsAfterTheNoticeWithTheNewObject)
{
    setArrayWrapAround(true);
    TSArrayController controller;
    controller.setContent(objects(3));
    controller.setLoopsSelection(true);
    controller.setPostsSelectionChangeNotification(true);
    QStringList order;
    QObject::connect(&controller, &TSArrayController::selectionDidChange,
                     [&] { order.append(QStringLiteral("notice")); });
    const TSChangeSelectionCompletionHandler completion
        = [&](const QVariant &object) { order.append(object.toString()); };
    // Nothing is selected yet, so this step lands on index 0 and the handler receives "change 0".
    controller.selectNext({{TSChangeSelectionCompletionHandlerKey, QVariant::fromValue(completion)}});
    EXPECT_TRUE(order.isEmpty());
    runLaterSteps();
    EXPECT_EQ(order, (QStringList{"notice", "change 0"}));
    EXPECT_TRUE(controller.selectionChangeContext().isEmpty());
}

TEST(TSArrayControllerTest, twoRequestsRunInOrderAndTheLaterContextIsConsumedOnce)
{
    setArrayWrapAround(true);
    TSArrayController controller;
    controller.setContent(objects(3));
    controller.setLoopsSelection(true);
    QVariantList completed;
    const TSChangeSelectionCompletionHandler first
        = [&](const QVariant &) { completed.append(QStringLiteral("first")); };
    const TSChangeSelectionCompletionHandler second = [&](const QVariant &o) { completed.append(o); };
    controller.selectNext({{TSChangeSelectionCompletionHandlerKey, QVariant::fromValue(first)}});
    // Replaces the first context before either step has run. The first step then hands "change 0"
    // to the second handler and uses the context up, so the second step moves on to index 1 with
    // no handler to call.
    controller.selectNext({{TSChangeSelectionCompletionHandlerKey, QVariant::fromValue(second)}});
    runLaterSteps();
    EXPECT_EQ(controller.selectionIndex(), 1);
    EXPECT_EQ(completed, (QVariantList{QStringLiteral("change 0")}));
}

TEST(TSArrayControllerTest, emptyContentStepsDoNothingAndKeepTheContext)
{
    TSArrayController controller;
    controller.setLoopsSelection(true);
    controller.setPostsSelectionChangeNotification(true);
    int notices = 0;
    QObject::connect(&controller, &TSArrayController::selectionDidChange, [&] { ++notices; });
    EXPECT_FALSE(controller.canSelectNext());
    EXPECT_FALSE(controller.canSelectPrevious());
    const TSChangeSelectionCompletionHandler completion = [](const QVariant &) { ADD_FAILURE(); };
    controller.selectPrevious({{TSChangeSelectionCompletionHandlerKey, QVariant::fromValue(completion)}});
    runLaterSteps();
    EXPECT_EQ(notices, 0);
    // No step took place, so the context was not consumed.
    EXPECT_FALSE(controller.selectionChangeContext().isEmpty());
}

TEST(TSArrayControllerTest, withoutLoopingAStepIsThePlainOneAtOnce)
{
    TSArrayController controller;
    controller.setContent(objects(2));
    controller.setSelectionIndex(1);
    controller.setPostsSelectionChangeNotification(true);
    int notices = 0;
    QObject::connect(&controller, &TSArrayController::selectionDidChange, [&] { ++notices; });
    EXPECT_FALSE(controller.canSelectNext());
    EXPECT_TRUE(controller.canSelectPrevious());
    // Index 1 is the last of two objects, so without looping the step has nowhere to go and the
    // index stays.
    controller.selectNext({{QStringLiteral("kept"), true}});
    EXPECT_EQ(controller.selectionIndex(), 1);
    controller.selectPrevious({{QStringLiteral("kept"), true}});
    EXPECT_EQ(controller.selectionIndex(), 0);
    runLaterSteps();
    // Plain steps post no notice although posting is switched on, and they leave the context in
    // place.
    EXPECT_EQ(notices, 0);
    EXPECT_FALSE(controller.selectionChangeContext().isEmpty());
}

TEST(TSArrayControllerTest, disallowedSelectionIsHidden)
{
    TSArrayController controller;
    controller.setContent(objects(2));
    controller.setSelectionIndex(1);
    EXPECT_EQ(controller.selectedObjects(), QVariantList{objects(2)[1]});
    controller.setAllowsSelection(false);
    EXPECT_FALSE(controller.selectedObjects().has_value());
    EXPECT_TRUE(controller.selectionIndexes().isEmpty());
    // The index was only hidden, not cleared, so it shows again.
    controller.setAllowsSelection(true);
    EXPECT_EQ(controller.selectionIndexes(), QList<qsizetype>{1});
}

TEST(TSArrayControllerTest, boundFlagReadsAndWritesTheOtherObject)
{
    // Declared before the controller, so it is destroyed after the controller bound to it.
    TSArrayController model;
    TSArrayController controller;
    controller.bind(TSArrayControllerLoopsSelectionBinding, &model, QStringLiteral("loopsSelection"));
    EXPECT_FALSE(controller.loopsSelection());
    model.setLoopsSelection(true);
    EXPECT_TRUE(controller.loopsSelection());
    controller.setLoopsSelection(false);
    EXPECT_FALSE(model.loopsSelection());

    // Sets the model's flag to true again, so the false read after unbinding cannot come from the
    // model.
    controller.setLoopsSelection(true);
    controller.unbind(TSArrayControllerLoopsSelectionBinding);
    EXPECT_FALSE(controller.loopsSelection()) << "unbinding drops the value too";
}

} // namespace
