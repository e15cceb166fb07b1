/*
 * Tests the line folding animation from its small parts up to a full run in a real text view. The
 * helper checks are plain tables of inputs and expected values: animation types, index set
 * arithmetic, duration and screenshot cropping. The animator tests share a fixture whose change()
 * takes the view from one folded set to another and stops just before the run. They then inspect
 * the planned strips, or start the run and wait in a local event loop for its completion callback.
 */
#include "VLLineFoldingAnimator.h"
#include "VLCharacterIndexSet.h"
#include "VLLineFoldingAnimationContainer.h"
#include "VLLineFoldingAnimationOverlay.h"
#include "VLLineFoldingAnimationType.h"
#include "VLLineFoldingScreenshot.h"
#include "VLLineFoldingShieldingOverlay.h"
#include "VLTextStorage.h"
#include "VLTextView.h"

#include <QEventLoop>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// Ten lines of five characters: line k (0-based) starts at 5k.
QString tenLines()
{
    QString text;
    for (int line = 0; line < 10; ++line)
        text += QStringLiteral("line%1\n").arg(line);
    return text;
}

// Keeps the order of the overlays, so comparing the result with a literal list also checks the
// stacking order.
std::vector<int> typesOf(const QList<VLLineFoldingAnimationOverlay *> &overlays)
{
    std::vector<int> types;
    for (const auto *overlay : overlays)
        types.push_back(overlay->animationType());
    return types;
}

// Returns null when no overlay has the type; callers assert on the result before they dereference
// it.
VLLineFoldingAnimationOverlay *firstOfType(const QList<VLLineFoldingAnimationOverlay *> &overlays, int type)
{
    for (auto *overlay : overlays) {
        if (overlay->animationType() == type)
            return overlay;
    }
    return nullptr;
}

// Holds a shown 400 by 400 window with the ten-line text view inside it, built anew for each test.
class FoldAnimation : public ::testing::Test
{
protected:
    void SetUp() override
    {
        parent.resize(400, 400);
        // The parent widget owns the view and deletes it, so the fixture keeps only a raw pointer.
        textView = new VLTextView(QSizeF(400, 400), &parent);
        textView->resize(400, 400);
        textView->setString(tenLines());
        parent.show();
        // The grabbed pixmap is thrown away; the call is made for its side effect of painting the
        // view at once, without an event loop.
        textView->grab();
    }

    // Runs one fold change through the animator's steps up to the run.
    void change(std::optional<VLCharacterIndexSet> before, std::optional<VLCharacterIndexSet> after)
    {
        // A new animator for each change, so no strips or shield carry over from an earlier one.
        animator = std::make_unique<VLLineFoldingAnimator>(textView, textView);
        // A null set leaves the storage untouched, while an empty set is applied and means that
        // nothing is folded.
        if (before)
            textView->textStorage()->updateAttributesToReflectFoldedCharacters(*before);
        // Paints the starting state before the animator is asked to prepare from it.
        textView->grab();
        animator->prepareAnimationStartWithFoldedCharacters(before);
        animator->addFullShieldingOverlay();
        // The animator gets the new set while the storage still carries the old one. The storage
        // is changed and repainted only afterwards, and the last step then works from the updated
        // layout. Swapping these steps would lose the difference between the two states.
        animator->prepareAnimationWithUpdatedFoldedCharacters(after);
        textView->textStorage()->updateAttributesToReflectFoldedCharacters(after.value_or(VLCharacterIndexSet{}));
        textView->grab();
        animator->prepareAnimationAfterUpdatedLayout();
    }

    QWidget parent;
    VLTextView *textView = nullptr;
    // Declared after the parent, so it is destroyed first, while the view it was given still
    // exists.
    std::unique_ptr<VLLineFoldingAnimator> animator;
};

} // namespace

TEST(VLLineFoldingAnimationType, NamesAndCounterparts)
{
    // Fold types pair up both ways, 2 with 3 and 4 with 5, while a shield has no counterpart and
    // gives 0. The values 0 and 6 lie just outside the range of known types.
    const struct
    {
        int type;
        const char *name;
        int counterpart;
    } cases[] = {
        {1, "VLLineFoldingAnimationTypeShield", 0},          {2, "VLLineFoldingAnimationTypeFold", 3},
        {3, "VLLineFoldingAnimationTypeFoldDestination", 2}, {4, "VLLineFoldingAnimationTypeUnfoldDestination", 5},
        {5, "VLLineFoldingAnimationTypeUnfold", 4},          {0, "VLLineFoldingAnimationTypeUnknown", 0},
        {6, "VLLineFoldingAnimationTypeUnknown", 0},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.type);
        EXPECT_EQ(VLStringFromLineFoldingAnimationType(row.type), QString::fromLatin1(row.name));
        EXPECT_EQ(VLLineFoldingCounterpartAnimationType(row.type), row.counterpart);
    }
}

TEST(VLCharacterIndexSet, Operations)
{
    // The input is unsorted, overlapping and has an empty range: {0, 3} and {2, 4} merge into {0,
    // 6}, and {20, 0} disappears.
    const VLCharacterIndexSet a = VLCharacterIndexSetFromRanges({{10, 5}, {0, 3}, {2, 4}, {20, 0}});
    EXPECT_EQ(a, (VLCharacterIndexSet{{0, 6}, {10, 5}}));
    // Removing index 2 splits the first range in two, and removing 12 onwards cuts the second to
    // {10, 2}, although the removed range runs past its end.
    EXPECT_EQ(VLCharacterIndexSetSubtracting(a, {{2, 1}, {12, 10}}), (VLCharacterIndexSet{{0, 2}, {3, 3}, {10, 2}}));
    // {6, 4} exactly fills the gap from 6 to 9, so ranges that merely touch are joined into one.
    EXPECT_EQ(VLCharacterIndexSetUnion(a, {{6, 4}}), (VLCharacterIndexSet{{0, 15}}));
    // The second argument is the total length: the gaps within 0 to 19 are 6 to 9 and 15 to 19.
    EXPECT_EQ(VLCharacterIndexSetInverse(a, 20), (VLCharacterIndexSet{{6, 4}, {15, 5}}));
    EXPECT_TRUE(VLCharacterIndexSetInverse({{0, 5}}, 5).empty());
}

TEST(VLLineFoldingAnimator, DurationAndItsDebugKeys)
{
    // Shift or caps lock alone changes nothing; only both together select 10, and adding Meta to
    // them selects 0.
    const struct
    {
        Qt::KeyboardModifiers modifiers;
        bool capsLock;
        double expected;
    } cases[] = {
        {Qt::NoModifier, false, 1.0 / 6.0},
        {Qt::ShiftModifier, false, 1.0 / 6.0},
        {Qt::NoModifier, true, 1.0 / 6.0},
        {Qt::ShiftModifier, true, 10},
        {Qt::ShiftModifier | Qt::MetaModifier, true, 0},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.expected);
        EXPECT_DOUBLE_EQ(VLLineFoldingAnimator::animationDuration(row.modifiers, row.capsLock), row.expected);
    }
}

TEST(VLLineFoldingScreenshot, StripsCarryTheEdgesTheyLack)
{
    // The image and all three rectangles have the same size, so a strip's height in pixels equals
    // the part of the requested rectangle that lies inside. For example, y from 190 to 220 is cut
    // at 200, which leaves 10 and flags the bottom as missing.
    QImage image(100, 200, QImage::Format_ARGB32);
    const VLLineFoldingScreenshot shot(image, QRectF(0, 0, 100, 200), QRectF(0, 0, 100, 200), QRectF(0, 0, 100, 200),
                                       1);
    const struct
    {
        const char *name;
        QRectF rect;
        bool found;
        int flags;
        int height;
    } cases[] = {
        {"inside", {0, 10, 100, 20}, true, 0, 20},
        {"top outside", {0, -10, 100, 30}, true, VLLineFoldingMissingTop, 20},
        {"bottom outside", {0, 190, 100, 30}, true, VLLineFoldingMissingBottom, 10},
        {"both outside", {0, -10, 100, 300}, true, VLLineFoldingMissingTop | VLLineFoldingMissingBottom, 200},
        {"entirely outside", {0, 250, 100, 30}, false, 0, 0},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.name);
        const auto strip = VLLineFoldingScreenshot::croppedImageForBoundingRect(row.rect, shot);
        // A rectangle wholly outside gives no strip at all rather than an empty one, so its row
        // ends here.
        ASSERT_EQ(strip.has_value(), row.found);
        if (!strip)
            continue;
        EXPECT_EQ(strip->missingParts, row.flags);
        EXPECT_EQ(strip->image.height(), row.height);
        EXPECT_EQ(strip->image.width(), 100);
    }
}

TEST_F(FoldAnimation, FoldingPlansStripsInOrder)
{
    // Fold lines 3 to 5 (their last break stays visible).
    change(VLCharacterIndexSet{}, VLCharacterIndexSet{{18, 17}});
    const auto overlays = animator->overlays();
    // Back to front: Shield, Fold, FoldDestination.
    EXPECT_EQ(typesOf(overlays), (std::vector<int>{1, 1, 2, 3}));
    // Starting from an empty set, the whole new range counts as added and nothing as removed.
    EXPECT_EQ(*animator->addedFoldedCharacterRanges(), (VLCharacterIndexSet{{18, 17}}));
    EXPECT_TRUE(animator->removedFoldedCharacterRanges()->empty());

    VLLineFoldingAnimationOverlay *fold = firstOfType(overlays, VLLineFoldingAnimationTypeFold);
    VLLineFoldingAnimationOverlay *destination = firstOfType(overlays, VLLineFoldingAnimationTypeFoldDestination);
    ASSERT_TRUE(fold && destination);
    EXPECT_EQ(destination->counterpart(), fold);
    EXPECT_EQ(fold->counterpart(), destination);
    EXPECT_EQ(destination->sourceFrame().topLeft(), fold->sourceFrame().topLeft());
    // The folded strip shrinks from its full height towards the smaller folded one.
    EXPECT_LT(fold->destinationFrame().height(), fold->sourceFrame().height());

    // The text below the fold moves up by what the fold removed.
    VLLineFoldingAnimationOverlay *below = overlays[1];
    EXPECT_EQ(below->characterRange().location, 35);
    EXPECT_LT(below->destinationFrame().y(), below->sourceFrame().y());
    VLLineFoldingAnimationOverlay *above = overlays[0];
    EXPECT_EQ(above->destinationFrame(), above->sourceFrame());
    // Nothing anchored: the strip from character 0 is the anchor.
    EXPECT_EQ(animator->anchoredOverlay(), above);
}

TEST_F(FoldAnimation, UnfoldingGrowsFromThePlaceholder)
{
    // The reverse of the folding test: the same range starts folded and ends visible.
    change(VLCharacterIndexSet{{18, 17}}, VLCharacterIndexSet{});
    const auto overlays = animator->overlays();
    // Back to front: Shield, Shield, UnfoldDestination, Unfold.
    EXPECT_EQ(typesOf(overlays), (std::vector<int>{1, 1, 4, 5}));
    VLLineFoldingAnimationOverlay *unfold = firstOfType(overlays, VLLineFoldingAnimationTypeUnfold);
    VLLineFoldingAnimationOverlay *destination = firstOfType(overlays, VLLineFoldingAnimationTypeUnfoldDestination);
    ASSERT_TRUE(unfold && destination);
    // Both strips start from the same frame, but only the destination strip grows; the other keeps
    // its size and follows the destination's top edge.
    EXPECT_EQ(destination->sourceFrame(), unfold->sourceFrame());
    EXPECT_GT(destination->destinationFrame().height(), destination->sourceFrame().height());
    EXPECT_EQ(unfold->destinationFrame().size(), unfold->sourceFrame().size());
    EXPECT_EQ(unfold->destinationFrame().y(), destination->destinationFrame().y());
}

TEST_F(FoldAnimation, NoFoldedSetsMakeNoStripsAndTheRunOnlyRemovesTheShield)
{
    // Null sets differ from empty ones here: the shield is still put up, but no strips are
    // planned.
    change(std::nullopt, std::nullopt);
    EXPECT_TRUE(animator->overlays().isEmpty());
    ASSERT_NE(animator->shieldingOverlay(), nullptr);
    bool completed = false;
    QEventLoop loop;
    animator->runAnimationWithCompletion([&] {
        completed = true;
        loop.quit();
    });
    // Stops the wait after five seconds, so a callback that never comes fails the expectation
    // below instead of hanging the test.
    QTimer::singleShot(5000, &loop, &QEventLoop::quit);
    // The callback may run before the loop starts. A quit() made before exec() has no effect, so
    // entering the loop then would wait for the timeout.
    if (!completed)
        loop.exec();
    EXPECT_TRUE(completed);
    EXPECT_EQ(animator->shieldingOverlay(), nullptr);
}

TEST_F(FoldAnimation, RunEndsWithEveryStripAtItsDestination)
{
    change(VLCharacterIndexSet{}, VLCharacterIndexSet{{18, 17}});
    bool completed = false;
    QEventLoop loop;
    animator->runAnimationWithCompletion([&] {
        completed = true;
        loop.quit();
    });
    QTimer::singleShot(5000, &loop, &QEventLoop::quit);
    if (!completed)
        loop.exec();
    ASSERT_TRUE(completed);
    for (VLLineFoldingAnimationOverlay *overlay : animator->overlays()) {
        SCOPED_TRACE(overlay->description().toStdString());
        // Widget geometry is in whole pixels, so the planned frame is rounded before the
        // comparison.
        EXPECT_EQ(QRectF(overlay->geometry()), overlay->destinationFrame().toRect());
    }
    // The guarded pointer turns null when the container is destroyed. No events are processed
    // after the reset, so the container must be gone by the time the animator's destructor
    // returns.
    QPointer<VLLineFoldingAnimationContainer> container = animator->animationContainer();
    animator.reset();
    EXPECT_TRUE(container.isNull());
}
