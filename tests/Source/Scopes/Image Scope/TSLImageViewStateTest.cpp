/*
 * Checks how zoom factor, zoom mode and scroll centre pass into and out of a dictionary. The first
 * tests use the state object alone: its defaults, a full restore, and restores where one entry is
 * bad or missing. The last one sends the state through a shown image view and back.
 */
#include "TSLImageViewState.h"
#include "TSImageViewTestSupport.h"

#include <gtest/gtest.h>

// Each value differs from its default (1, 2 and 0.5 twice), so a field that was not restored can
// be told from one that was.
static QVariantMap validDictionary()
{
    return {{"zoomFactor", 2.0}, {"zoomMode", 1}, {"relativeScrollCenterX", 0.25}, {"relativeScrollCenterY", 0.75}};
}

TEST(TSLImageViewState, DefaultsAndRoundTrip)
{
    TSLImageViewState state;
    EXPECT_EQ(state.stateDictionary(),
              (QVariantMap{{"zoomFactor", 1.0},
                           {"zoomMode", qint64(2)},
                           {"relativeScrollCenterX", 0.5},
                           {"relativeScrollCenterY", 0.5}}));
    state.restoreFromStateDictionary(validDictionary());
    EXPECT_EQ(state.zoomFactor(), 2);
    EXPECT_EQ(state.zoomMode(), TSLImageZoomModeFit);
    EXPECT_EQ(state.relativeScrollCenter(), QPointF(0.25, 0.75));
}

// Entries are judged separately, so a bad zoom factor does not stop the mode or centre from being
// restored. The two centre coordinates are the exception: if x or y fails, both keep 0.5. The zoom
// limits 0.025 and 128 are themselves accepted, and so is a centre of 1.5, beyond the image's
// edge.
TEST(TSLImageViewState, EachEntryFailingItsTestLeavesItsField)
{
    struct Row
    {
        const char *name;
        QString key;
        QVariant value;
        double zoomFactor;
        qint64 zoomMode;
        QPointF center;
    };
    const QPointF defaultCenter(0.5, 0.5);
    const Row rows[] = {
        {"centre x 1.6", "relativeScrollCenterX", 1.6, 2, 1, defaultCenter},
        {"centre y -0.6", "relativeScrollCenterY", -0.6, 2, 1, defaultCenter},
        {"centre x missing", "relativeScrollCenterX", QVariant(), 2, 1, defaultCenter},
        {"centre x 1.5", "relativeScrollCenterX", 1.5, 2, 1, QPointF(1.5, 0.75)},
        {"mode 3", "zoomMode", 3, 2, 2, QPointF(0.25, 0.75)},
        {"mode -1", "zoomMode", -1, 2, 2, QPointF(0.25, 0.75)},
        {"mode text", "zoomMode", "Fit", 2, 2, QPointF(0.25, 0.75)},
        {"zoom 256", "zoomFactor", 256.0, 1, 1, QPointF(0.25, 0.75)},
        {"zoom 0.02", "zoomFactor", 0.02, 1, 1, QPointF(0.25, 0.75)},
        {"zoom 0.025", "zoomFactor", 0.025, 0.025, 1, QPointF(0.25, 0.75)},
        {"zoom 128", "zoomFactor", 128.0, 128, 1, QPointF(0.25, 0.75)},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        QVariantMap dictionary = validDictionary();
        // An invalid QVariant in the row means that the key is taken out, not that an invalid
        // value is stored.
        if (row.value.isValid())
            dictionary[row.key] = row.value;
        else
            dictionary.remove(row.key);
        TSLImageViewState state;
        state.restoreFromStateDictionary(dictionary);
        EXPECT_EQ(state.zoomFactor(), row.zoomFactor);
        EXPECT_EQ(state.zoomMode(), row.zoomMode);
        EXPECT_EQ(state.relativeScrollCenter(), row.center);
    }
}

TEST(TSLImageViewState, TheImageViewSavesAndRestoresItsScrollCentre)
{
    auto view = shownImageView(400, 300);
    // At magnification 1 the image is larger than the view, so the centre (0.3, 0.6) can be
    // reached: x 300 needs 200 on each side, y 480 needs 150.
    view->setImage(solidImage(1000, 800));
    view->setZoomFactor(view->backingScaleFactor());
    view->scrollToRelativeCenter(QPointF(0.3, 0.6));
    const QVariantMap saved = view->stateDictionary();
    EXPECT_EQ(saved["zoomMode"].toLongLong(), TSLImageZoomModeManual);
    EXPECT_DOUBLE_EQ(saved["zoomFactor"].toDouble(), view->backingScaleFactor());
    // Moves away from the saved place, so that the restore has something to change.
    view->scrollToRelativeCenter(QPointF(0.5, 0.5));
    view->restoreFromStateDictionary(saved);
    EXPECT_NEAR(view->relativeCenterInDocument().x(), 0.3, 1e-9);
    EXPECT_NEAR(view->relativeCenterInDocument().y(), 0.6, 1e-9);
}
