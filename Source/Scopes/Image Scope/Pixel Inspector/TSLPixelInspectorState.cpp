/*
 * Clears the data derived from the last pair of images, so that extremes of an earlier pair can't
 * be taken for those of the next, and hands out a section's widget.
 */
#include "TSLPixelInspectorState.h"

void TSLPixelInspectorState::reset()
{
    // Clearing these flags is what makes the extremes absent; the zeroed values below could
    // otherwise pass for real minimums and maximums of 0.
    hasMaxComponentsA = hasMaxComponentsB = hasMinComponentsA = hasMinComponentsB = false;
    lastHasDisplayMaxComponentsA = lastHasDisplayMaxComponentsB = false;
    lastHasDisplayMinComponentsA = lastHasDisplayMinComponentsB = false;
    hasPendingMaxComponentsA = hasPendingMaxComponentsB = false;
    hasPendingMinComponentsA = hasPendingMinComponentsB = false;
    hasPendingDisplayMaxComponentsA = hasPendingDisplayMaxComponentsB = false;
    hasPendingDisplayMinComponentsA = hasPendingDisplayMinComponentsB = false;
    lastImageA = TSLCIImage();
    lastImageB = TSLCIImage();
    lastColorSpaceA = PLColorSpace();
    lastColorSpaceB = PLColorSpace();
    lastShowGrayBars = false;
    for (TSLPixelComponents *components :
         {&maxComponentsA, &maxComponentsB, &minComponentsA, &minComponentsB, &displayMaxComponentsA,
          &displayMaxComponentsB, &displayMinComponentsA, &displayMinComponentsB, &pendingMaxComponentsA,
          &pendingMaxComponentsB, &pendingMinComponentsA, &pendingMinComponentsB, &pendingDisplayMaxComponentsA,
          &pendingDisplayMaxComponentsB, &pendingDisplayMinComponentsA, &pendingDisplayMinComponentsB})
        *components = TSLPixelComponents();
}

QWidget *TSLInspectorModule::view() const
{
    // The QPointer turns null when the widget is destroyed elsewhere, so callers must be ready for
    // a null view.
    return m_view;
}
