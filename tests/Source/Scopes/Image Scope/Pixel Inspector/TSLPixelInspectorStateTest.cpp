/*
 * Pins down when two static inspector updates count as equal, and which parts of the inspector
 * state a reset throws away. The first test compares one filled update with copies changed in a
 * single field. The second fills a state with non-default values, resets it and reads both the
 * cleared and the surviving fields. The tests share no objects.
 */
#include "TSLPixelInspectorState.h"
#include "TSLImagePixelInspectorUpdates.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// nativeNameB and showAlphaB stay unset here, so that rows of the test below can switch them on.
// Each call builds a separate object, so equality has to come from content, not identity.
TSLImagePixelInspectorStaticUpdate filledStaticUpdate()
{
    TSLImagePixelInspectorStaticUpdate update;
    update.imagePresentA = update.imagePresentB = true;
    update.imageDepthA = 8;
    update.imageDepthB = 16;
    update.imageSizeA = QSizeF(640, 480);
    update.imageSizeB = QSizeF(320, 200);
    update.formatA = QStringLiteral("RGBA 8-bit");
    update.formatB = QStringLiteral("Grayscale 16-bit");
    update.nativeNameA = QStringLiteral("sRGB IEC61966-2.1");
    update.commonDescription = QStringLiteral("Extended Display P3");
    update.showAlphaA = true;
    return update;
}

TEST(TSLImagePixelInspectorStaticUpdate, EqualOnlyWhenEveryFieldIs)
{
    struct Row
    {
        const char *name;
        std::function<void(TSLImagePixelInspectorStaticUpdate &)> change;
        bool equal;
    };
    // Each row alters one field of a fresh copy. Widths 640 and 640.0000001 must differ, so sizes
    // may not be rounded to whole pixels before comparing.
    const Row rows[] = {
        {"unchanged, nil names on both sides", [](auto &) {}, true},
        {"presence", [](auto &u) { u.imagePresentB = false; }, false},
        {"depth", [](auto &u) { u.imageDepthA = 16; }, false},
        {"size differs in the fraction only", [](auto &u) { u.imageSizeA = QSizeF(640.0000001, 480); }, false},
        {"nil versus empty format", [](auto &u) { u.formatA = QString(""); }, false},
        {"format text", [](auto &u) { u.formatB = QStringLiteral("Grayscale 8-bit"); }, false},
        {"native name nil versus set", [](auto &u) { u.nativeNameB = QStringLiteral("Display P3"); }, false},
        {"common description", [](auto &u) { u.commonDescription.clear(); }, false},
        {"alpha flag", [](auto &u) { u.showAlphaB = true; }, false},
    };
    const TSLImagePixelInspectorStaticUpdate base = filledStaticUpdate();
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        TSLImagePixelInspectorStaticUpdate other = filledStaticUpdate();
        row.change(other);
        EXPECT_EQ(base.isEqualToStaticUpdate(&other), row.equal);
        // Swapping the operands must give the same answer, which catches a comparison that looks
        // at a field on one side only.
        EXPECT_EQ(other.isEqualToStaticUpdate(&base), row.equal);
    }
    EXPECT_TRUE(base.isEqualToStaticUpdate(&base));
    EXPECT_FALSE(base.isEqualToStaticUpdate(nullptr));
}

TEST(TSLPixelInspectorState, ResetClearsExtremesAndKeepsWhatIsShown)
{
    TSLPixelInspectorState state;
    state.lastCoordinatesText = QStringLiteral("Coordinates: (1.00, 2.00)");
    state.lastFormatA = QStringLiteral("RGB 8-bit");
    state.lastHasMaxComponentsA = true;
    state.lastHasDisplayMaxComponentsA = true;
    state.lastBarsUseCommonSpace = true;
    state.lastAppliedValueFormat = 2;
    state.lastShowGrayBars = true;
    state.hasMaxComponentsA = true;
    state.maxComponentsA.values = {1, 2, 3, 4};
    state.hasPendingDisplayMinComponentsB = true;
    state.pendingDisplayMinComponentsB.values = {0.5, 0.5, 0.5, 1};
    // Only a non-null image matters here; its pixels are uninitialised and not read.
    state.lastImageA = TSLCIImage(QImage(2, 2, QImage::Format_RGBA8888));
    state.lastColorSpaceA = PLColorSpace::displayP3();

    state.reset();

    EXPECT_EQ(state.maxComponentsA, TSLPixelComponents());
    EXPECT_EQ(state.pendingDisplayMinComponentsB, TSLPixelComponents());
    EXPECT_FALSE(state.hasMaxComponentsA);
    EXPECT_FALSE(state.hasPendingDisplayMinComponentsB);
    // This display flag is cleared while the similarly named lastHasMaxComponentsA must survive,
    // so the last... fields cannot all be treated alike.
    EXPECT_FALSE(state.lastHasDisplayMaxComponentsA);
    EXPECT_FALSE(state.lastShowGrayBars);
    EXPECT_TRUE(state.lastImageA.isNull());
    EXPECT_TRUE(state.lastColorSpaceA.isNull());

    EXPECT_EQ(state.lastCoordinatesText, QStringLiteral("Coordinates: (1.00, 2.00)"));
    EXPECT_EQ(state.lastFormatA, QStringLiteral("RGB 8-bit"));
    EXPECT_TRUE(state.lastHasMaxComponentsA);
    EXPECT_TRUE(state.lastBarsUseCommonSpace);
    EXPECT_EQ(state.lastAppliedValueFormat, 2);
}

} // namespace
