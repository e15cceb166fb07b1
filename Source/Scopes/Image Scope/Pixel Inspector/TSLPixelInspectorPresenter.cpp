/*
 * Takes the inspector panel's views, copies incoming updates into the shared state and hands over
 * to applyStoredUpdate, which draws the panel from that state. Static updates carry what belongs
 * to the two images and sample updates what belongs to the inspected pixel, so either can arrive
 * alone while the rest is drawn from what was stored before. Null text is dealt with on the way
 * into the state, so the render finds something to show. The difference gradient and the swatches
 * are written straight to their views.
 */
#include "TSLPixelInspectorPresenter.h"

#include "PLUserDefaults.h"
#include "PLValueTransformer.h"
#include "TSLColorBarsView.h"
#include "TSLColorSwatchAndHexValueView.h"
#include "TSLColorSwatchView.h"
#include "TSLImagePixelInspectorUpdates.h"
#include "TSLInfoValueField.h"
#include "TSLPixelAndImageInfoView.h"
#include "TSLPixelColorView.h"
#include "TSLPixelInspectorState.h"
#include "TSLPreferenceKeys.h"
#include "TSLSwatchAndHexView.h"
#include "TSRegisterNamedValueTransformers.h"

#include <QLabel>

namespace {

const QString PresenterMissingValue = QStringLiteral("\u2014");

// Tests for null, not for empty: a default QString gets the fallback, while an empty but non-null
// string passes through and shows as blank.
QString presenterTextOr(const QString &text, const QString &fallback)
{
    return text.isNull() ? fallback : text;
}

} // namespace

TSLPixelInspectorPresenter::TSLPixelInspectorPresenter(std::shared_ptr<TSLPixelInspectorState> state)
    : m_state(std::move(state))
{
}

TSLPixelInspectorPresenter::~TSLPixelInspectorPresenter() = default;

// The view setters store the pointer and draw nothing, so a view set after an update stays as it
// is until the next render. The fields are QPointers: a widget destroyed elsewhere reads as null
// here, and passing null detaches a view.
void TSLPixelInspectorPresenter::setCoordinatesField(QLabel *field)
{
    m_coordinatesField = field;
}
void TSLPixelInspectorPresenter::setSwatchAndHexView(TSLSwatchAndHexView *view)
{
    m_swatchAndHexView = view;
}
void TSLPixelInspectorPresenter::setCardSwatchA(TSLColorSwatchAndHexValueView *view)
{
    m_cardSwatchA = view;
}
void TSLPixelInspectorPresenter::setCardSwatchB(TSLColorSwatchAndHexValueView *view)
{
    m_cardSwatchB = view;
}
void TSLPixelInspectorPresenter::setInfoCoordinateA(TSLInfoValueField *field)
{
    m_infoCoordinateA = field;
}
void TSLPixelInspectorPresenter::setInfoSizeA(TSLInfoValueField *field)
{
    m_infoSizeA = field;
}
void TSLPixelInspectorPresenter::setInfoFormatA(TSLInfoValueField *field)
{
    m_infoFormatA = field;
}
void TSLPixelInspectorPresenter::setInfoColorSpaceA(TSLInfoValueField *field)
{
    m_infoColorSpaceA = field;
}
void TSLPixelInspectorPresenter::setInfoValueA(TSLPixelColorView *view)
{
    m_infoValueA = view;
}
void TSLPixelInspectorPresenter::setInfoCoordinateB(TSLInfoValueField *field)
{
    m_infoCoordinateB = field;
}
void TSLPixelInspectorPresenter::setInfoSizeB(TSLInfoValueField *field)
{
    m_infoSizeB = field;
}
void TSLPixelInspectorPresenter::setInfoFormatB(TSLInfoValueField *field)
{
    m_infoFormatB = field;
}
void TSLPixelInspectorPresenter::setInfoColorSpaceB(TSLInfoValueField *field)
{
    m_infoColorSpaceB = field;
}
void TSLPixelInspectorPresenter::setInfoValueB(TSLPixelColorView *view)
{
    m_infoValueB = view;
}
void TSLPixelInspectorPresenter::setInfoViewA(TSLPixelAndImageInfoView *view)
{
    m_infoViewA = view;
}
void TSLPixelInspectorPresenter::setInfoViewB(TSLPixelAndImageInfoView *view)
{
    m_infoViewB = view;
}
void TSLPixelInspectorPresenter::setColorBarsView(TSLColorBarsView *view)
{
    m_colorBarsView = view;
}

// Without a state the update is dropped, and the render that follows draws the panel from an empty
// state.
void TSLPixelInspectorPresenter::applyStaticUpdate(const TSLImagePixelInspectorStaticUpdate &update)
{
    if (m_state) {
        TSLPixelInspectorState &state = *m_state;
        state.lastImagePresentA = update.imagePresentA;
        state.lastImagePresentB = update.imagePresentB;
        state.lastImageDepthA = update.imageDepthA;
        state.lastImageDepthB = update.imageDepthB;
        state.lastImageSizeA = update.imageSizeA;
        state.lastImageSizeB = update.imageSizeB;
        state.lastFormatA = presenterTextOr(update.formatA, PresenterMissingValue);
        state.lastFormatB = presenterTextOr(update.formatB, PresenterMissingValue);
        // An absent image keeps the name shown before.
        if (!update.nativeNameA.isNull())
            state.lastNativeNameA = update.nativeNameA;
        else if (update.imagePresentA)
            state.lastNativeNameA = QStringLiteral("Native");
        if (!update.nativeNameB.isNull())
            state.lastNativeNameB = update.nativeNameB;
        else if (update.imagePresentB)
            state.lastNativeNameB = QStringLiteral("Native");
        state.lastCommonDescription = presenterTextOr(update.commonDescription, QStringLiteral("Common"));
        state.lastShowAlphaA = update.showAlphaA;
        state.lastShowAlphaB = update.showAlphaB;
    }
    applyStoredUpdate();
}

// Replaces the whole sample at once. Colours are copied as they come, so a null colour clears the
// one before it, and the render then tries the common and display colours in its place.
void TSLPixelInspectorPresenter::applySampleUpdate(const TSLImagePixelInspectorSampleUpdate &update)
{
    if (m_state) {
        TSLPixelInspectorState &state = *m_state;
        state.lastCoordinatesText = presenterTextOr(update.coordinatesText, QStringLiteral("Coordinates: \u2014"));
        state.lastCoordinateTextA = presenterTextOr(update.coordinateTextA, PresenterMissingValue);
        state.lastCoordinateTextB = presenterTextOr(update.coordinateTextB, PresenterMissingValue);
        state.lastSampleAColor = update.sampleAColor;
        state.lastCommonSampleAColor = update.commonSampleAColor;
        // The render compares this text with "Color": on a match it shows the hex value, otherwise
        // the status itself, so the dash stored for a null status appears in the panel.
        state.lastSampleAStatus = presenterTextOr(update.sampleAStatus, PresenterMissingValue);
        state.lastSampleBColor = update.sampleBColor;
        state.lastCommonSampleBColor = update.commonSampleBColor;
        state.lastSampleBStatus = presenterTextOr(update.sampleBStatus, PresenterMissingValue);
    }
    applyStoredUpdate();
}

// Reads both settings afresh on each call. applyStoredUpdate calls it on every render, so a
// changed colour shows at the next one.
void TSLPixelInspectorPresenter::applyDeltaGradientFromDefaults()
{
    if (!m_colorBarsView)
        return;
    // Both stay invalid colours when no transformer is registered under the name, and they are
    // still passed to the view.
    QColor start;
    QColor end;
    if (const auto transformer = PLValueTransformer::valueTransformerForName(TSUnarchiveNSColorTransformerName)) {
        const PLUserDefaults &defaults = PLUserDefaults::standardUserDefaults();
        start = transformer->transformedValue(defaults.objectForKey(TSImageScopeDifferenceMaskSameHighlightColorKey))
                    .value<QColor>();
        end = transformer
                  ->transformedValue(defaults.objectForKey(TSImageScopeDifferenceMaskDifferenceHighlightColorKey))
                  .value<QColor>();
    }
    m_colorBarsView->setDeltaStartColor(start, end);
}

void TSLPixelInspectorPresenter::updateSwatch(QWidget *view, const PLColor &color)
{
    TSLColorSwatchView *swatch = nullptr;
    // A card is asked for the swatch inside it. qobject_cast gives null for a null view, so
    // callers may pass an unset view without a check.
    if (auto *card = qobject_cast<TSLColorSwatchAndHexValueView *>(view))
        swatch = card->swatchView();
    else
        swatch = qobject_cast<TSLColorSwatchView *>(view);
    if (swatch)
        swatch->setColor(color);
}

// Stores the pattern and paints it on the swatches in use. applyStoredUpdate does not apply it, so
// after a view or the swatch module changes this has to be called again.
void TSLPixelInspectorPresenter::updateSwatchBackgroundColor(const std::optional<QBrush> &pattern)
{
    if (m_state)
        m_state->lastSwatchBackgroundColor = pattern;
    if (m_useCombinedSwatchModule && m_swatchAndHexView) {
        m_swatchAndHexView->swatchViewA()->setBackgroundPatternColor(pattern);
        m_swatchAndHexView->swatchViewB()->setBackgroundPatternColor(pattern);
        // The cards are not drawn while the combined module is in use, so they are left alone.
        return;
    }
    for (TSLColorSwatchAndHexValueView *card : {m_cardSwatchA.data(), m_cardSwatchB.data()}) {
        if (card)
            card->swatchView()->setBackgroundPatternColor(pattern);
    }
}
