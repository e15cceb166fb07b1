/*
 * Measures the lowest and highest component values of two images on a worker, in each image's own
 * space and in the display space, and keeps them in the shared inspector state. updateWithImages
 * numbers each request and queues a job, which posts its results back to deliverRanges on the
 * controller's thread. Results of an outdated request are dropped there, and those arriving while
 * the panel is frozen are parked until applyPendingMaximaIfNeeded moves them to the live fields.
 * The getters read these live fields, and updateMaxComponents and updateMinComponents overwrite
 * part of them.
 */
#include "TSLImagePixelInspectorViewController.h"

#include "TSLImagePixelInspectorUtilities.h"
#include "TSLPixelInspectorState.h"

#include <QRunnable>
#include <QThreadPool>

#include <array>

// One job's results: eight ranges in the order max A, max B, min A, min B,
// display max A, display max B, display min A, display min B.
struct TSLImagePixelInspectorViewController::RangeDelivery
{
    // Requests are numbered from 1, so the initial 0 matches none of them.
    quint64 requestID = 0;
    // A flag stays false when its image is null or the job was skipped; the record at the same
    // index then carries no measurement.
    std::array<bool, 8> known{};
    std::array<TSLPixelComponents, 8> records{};
};

namespace {

// The order is relied on: each B entry directly follows its A entry, so the job can write MaxA +
// side. For side 1, DisplayMinA + side is 6 + 1 = 7, which is DisplayMinB and the last index of
// the eight-element arrays.
enum RangeKind { MaxA, MaxB, MinA, MinB, DisplayMaxA, DisplayMaxB, DisplayMinA, DisplayMinB };

} // namespace

// The display space is not among the compared inputs, so a change of it alone starts no
// measurement here. allowFrozenMaximaUpdate likewise counts only when the call gets past the
// comparison.
void TSLImagePixelInspectorViewController::updateWithImages(const TSLCIImage &imageA, const PLColorSpace &colorSpaceA,
                                                            const TSLCIImage &imageB, const PLColorSpace &colorSpaceB,
                                                            bool allowFrozenMaximaUpdate)
{
    TSLPixelInspectorState &state = *m_state;
    // The same images and spaces measure the same: nothing to do.
    if (imageA == state.lastImageA && colorSpaceA == state.lastColorSpaceA && imageB == state.lastImageB
        && colorSpaceB == state.lastColorSpaceB)
        return;
    // Remembered before the job has run, so a repeated call while the measurement is still queued
    // is recognised too and queues no second job.
    state.lastImageA = imageA;
    state.lastColorSpaceA = colorSpaceA;
    state.lastImageB = imageB;
    state.lastColorSpaceB = colorSpaceB;
    state.lastShowGrayBars = shouldShowGrayBarsForColorSpace(colorSpaceA, colorSpaceB, imageA, imageB);
    // Incrementing first makes the first request 1, which leaves 0 free to mean "no request
    // allowed" in the next line.
    const quint64 request = ++m_requestID;
    // A request without the permission also withdraws one given to an earlier request.
    m_allowMaximaUpdateRequestID = allowFrozenMaximaUpdate ? request : 0;
    // Must be stored before the job starts: a job that still read the previous number here would
    // take itself for superseded and measure nothing.
    m_latestRequest->store(request);
    // Settled on the calling thread and captured by value, so the worker does not read the
    // inspector state.
    const PLColorSpace displaySpace = state.lastDisplayColorSpace.isNull()
        ? TSLImagePixelInspectorUtilities::displayColorSpaceForPixelInspector()
        : state.lastDisplayColorSpace;

    QPointer<TSLImagePixelInspectorViewController> controller(this);
    // The job shares ownership of the counter, so it can read it without going through the
    // controller.
    std::shared_ptr<std::atomic<quint64>> latest = m_latestRequest;
    m_maxQueue->start([controller, latest, request, imageA, imageB, colorSpaceA, colorSpaceB, displaySpace] {
        RangeDelivery delivery;
        delivery.requestID = request;
        // A newer request already waits: its delivery is the only one taken.
        if (latest->load() == request) {
            const TSLCIImage *images[2] = {&imageA, &imageB};
            const PLColorSpace *spaces[2] = {&colorSpaceA, &colorSpaceB};
            // The request number is checked once, before this loop. A request made during the
            // measuring does not stop it; deliverRanges then discards the result by its number.
            for (int side = 0; side < 2; ++side) {
                // A missing image leaves its four flags false while the other side is still
                // measured. With both missing, the delivery still goes out and marks all eight
                // ranges as unknown.
                if (images[side]->isNull())
                    continue;
                using Utilities = TSLImagePixelInspectorUtilities;
                delivery.known[MaxA + side]
                    = Utilities::maxComponentsForImage(*images[side], *spaces[side], &delivery.records[MaxA + side]);
                delivery.known[MinA + side]
                    = Utilities::minComponentsForImage(*images[side], *spaces[side], &delivery.records[MinA + side]);
                // Measured from the image again, because the extremes of single components in one
                // space do not in general convert to the extremes in another.
                delivery.known[DisplayMaxA + side] = Utilities::maxComponentsForImage(
                    *images[side], displaySpace, &delivery.records[DisplayMaxA + side]);
                delivery.known[DisplayMinA + side] = Utilities::minComponentsForImage(
                    *images[side], displaySpace, &delivery.records[DisplayMinA + side]);
            }
        }
        // The controller waits for this job before it goes, so it is alive
        // here; a delivery queued to it is dropped if it goes before the turn.
        if (controller)
            QMetaObject::invokeMethod(
                controller.data(),
                [controller, delivery] {
                    if (controller)
                        controller->deliverRanges(delivery);
                },
                Qt::QueuedConnection);
    });
}

// Takes or drops a delivery as a whole, so the live fields do not mix ranges from two deliveries.
void TSLImagePixelInspectorViewController::deliverRanges(const RangeDelivery &delivery)
{
    // If request 5 was made while job 4 was measuring, delivery 4 arrives with m_requestID at 5
    // and ends here.
    if (delivery.requestID != m_requestID)
        return;
    TSLPixelInspectorState &state = *m_state;
    const std::array<bool, 8> &known = delivery.known;
    const std::array<TSLPixelComponents, 8> &records = delivery.records;
    // Parking replaces the whole pending set, false flags included, so a later delivery leaves
    // nothing of an earlier one. The live fields stay as they are and the handler is not called.
    if (m_frozen && delivery.requestID != m_allowMaximaUpdateRequestID) {
        state.hasPendingMaxComponentsA = known[MaxA];
        state.hasPendingMaxComponentsB = known[MaxB];
        state.hasPendingMinComponentsA = known[MinA];
        state.hasPendingMinComponentsB = known[MinB];
        state.hasPendingDisplayMaxComponentsA = known[DisplayMaxA];
        state.hasPendingDisplayMaxComponentsB = known[DisplayMaxB];
        state.hasPendingDisplayMinComponentsA = known[DisplayMinA];
        state.hasPendingDisplayMinComponentsB = known[DisplayMinB];
        state.pendingMaxComponentsA = records[MaxA];
        state.pendingMaxComponentsB = records[MaxB];
        state.pendingMinComponentsA = records[MinA];
        state.pendingMinComponentsB = records[MinB];
        state.pendingDisplayMaxComponentsA = records[DisplayMaxA];
        state.pendingDisplayMaxComponentsB = records[DisplayMaxB];
        state.pendingDisplayMinComponentsA = records[DisplayMinA];
        state.pendingDisplayMinComponentsB = records[DisplayMinB];
        return;
    }
    // The permission is spent by the delivery it let through while frozen.
    if (m_frozen)
        m_allowMaximaUpdateRequestID = 0;
    // The lastHas flags of the native ranges are not touched here, whereas those of the display
    // ranges below are.
    state.hasMaxComponentsA = known[MaxA];
    state.hasMaxComponentsB = known[MaxB];
    state.maxComponentsA = records[MaxA];
    state.maxComponentsB = records[MaxB];
    state.hasMinComponentsA = known[MinA];
    state.hasMinComponentsB = known[MinB];
    state.minComponentsA = records[MinA];
    state.minComponentsB = records[MinB];
    state.lastHasDisplayMaxComponentsA = known[DisplayMaxA];
    state.lastHasDisplayMaxComponentsB = known[DisplayMaxB];
    state.lastHasDisplayMinComponentsA = known[DisplayMinA];
    state.lastHasDisplayMinComponentsB = known[DisplayMinB];
    state.displayMaxComponentsA = records[DisplayMaxA];
    state.displayMaxComponentsB = records[DisplayMaxB];
    state.displayMinComponentsA = records[DisplayMinA];
    state.displayMinComponentsB = records[DisplayMinB];
    // Called last, so a handler that reads the getters finds the complete new set.
    if (m_maximaDidChange)
        m_maximaDidChange();
}

// Unlike deliverRanges, this does not call m_maximaDidChange, so a caller that needs a redraw has
// to arrange it.
void TSLImagePixelInspectorViewController::applyPendingMaximaIfNeeded()
{
    TSLPixelInspectorState &state = *m_state;
    const bool anyPending = state.hasPendingMaxComponentsA || state.hasPendingMaxComponentsB
        || state.hasPendingMinComponentsA || state.hasPendingMinComponentsB || state.hasPendingDisplayMaxComponentsA
        || state.hasPendingDisplayMaxComponentsB || state.hasPendingDisplayMinComponentsA
        || state.hasPendingDisplayMinComponentsB;
    // One pending flag is enough to move all eight ranges. If only image A was measured, B's false
    // flags are copied as well and B becomes unknown; with no flag set, the live ranges stay.
    if (!anyPending)
        return;
    state.hasMaxComponentsA = state.hasPendingMaxComponentsA;
    state.hasMaxComponentsB = state.hasPendingMaxComponentsB;
    state.hasMinComponentsA = state.hasPendingMinComponentsA;
    state.hasMinComponentsB = state.hasPendingMinComponentsB;
    // The native lastHas flags are set along with the has flags, which deliverRanges does not do.
    state.lastHasMaxComponentsA = state.hasPendingMaxComponentsA;
    state.lastHasMaxComponentsB = state.hasPendingMaxComponentsB;
    state.lastHasMinComponentsA = state.hasPendingMinComponentsA;
    state.lastHasMinComponentsB = state.hasPendingMinComponentsB;
    state.lastHasDisplayMaxComponentsA = state.hasPendingDisplayMaxComponentsA;
    state.lastHasDisplayMaxComponentsB = state.hasPendingDisplayMaxComponentsB;
    state.lastHasDisplayMinComponentsA = state.hasPendingDisplayMinComponentsA;
    state.lastHasDisplayMinComponentsB = state.hasPendingDisplayMinComponentsB;
    state.maxComponentsA = state.pendingMaxComponentsA;
    state.maxComponentsB = state.pendingMaxComponentsB;
    state.minComponentsA = state.pendingMinComponentsA;
    state.minComponentsB = state.pendingMinComponentsB;
    state.displayMaxComponentsA = state.pendingDisplayMaxComponentsA;
    state.displayMaxComponentsB = state.pendingDisplayMaxComponentsB;
    state.displayMinComponentsA = state.pendingDisplayMinComponentsA;
    state.displayMinComponentsB = state.pendingDisplayMinComponentsB;
    // Clearing the flags makes a second call do nothing. The pending records keep their values, as
    // the flags alone mark them as waiting.
    state.hasPendingMaxComponentsA = state.hasPendingMaxComponentsB = false;
    state.hasPendingMinComponentsA = state.hasPendingMinComponentsB = false;
    state.hasPendingDisplayMaxComponentsA = state.hasPendingDisplayMaxComponentsB = false;
    state.hasPendingDisplayMinComponentsA = state.hasPendingDisplayMinComponentsB = false;
}

// Reads the flag set by a delivery or by applying pending ranges; updateMaxComponents changes the
// record but not this flag.
bool TSLImagePixelInspectorViewController::hasMaxComponentsA() const
{
    return m_state->hasMaxComponentsA;
}
bool TSLImagePixelInspectorViewController::hasMaxComponentsB() const
{
    return m_state->hasMaxComponentsB;
}
bool TSLImagePixelInspectorViewController::hasMinComponentsA() const
{
    return m_state->hasMinComponentsA;
}
bool TSLImagePixelInspectorViewController::hasMinComponentsB() const
{
    return m_state->hasMinComponentsB;
}
TSLPixelComponents TSLImagePixelInspectorViewController::maxComponentsA() const
{
    return m_state->maxComponentsA;
}
TSLPixelComponents TSLImagePixelInspectorViewController::maxComponentsB() const
{
    return m_state->maxComponentsB;
}
TSLPixelComponents TSLImagePixelInspectorViewController::minComponentsA() const
{
    return m_state->minComponentsA;
}
TSLPixelComponents TSLImagePixelInspectorViewController::minComponentsB() const
{
    return m_state->minComponentsB;
}
// The class has no getter telling whether a display range is known; that is held in the state's
// lastHasDisplay flags.
TSLPixelComponents TSLImagePixelInspectorViewController::displayMaxComponentsA() const
{
    return m_state->displayMaxComponentsA;
}
TSLPixelComponents TSLImagePixelInspectorViewController::displayMaxComponentsB() const
{
    return m_state->displayMaxComponentsB;
}
TSLPixelComponents TSLImagePixelInspectorViewController::displayMinComponentsA() const
{
    return m_state->displayMinComponentsA;
}
TSLPixelComponents TSLImagePixelInspectorViewController::displayMinComponentsB() const
{
    return m_state->displayMinComponentsB;
}

// What the coordinator passes back after each sample: the shown flags and
// the records, zero where a side has none.
static void rangesStoreShownExtremes(bool *hasA, bool *hasB, TSLPixelComponents *recordA, TSLPixelComponents *recordB,
                                     const TSLPixelComponents &componentsA, bool knownA,
                                     const TSLPixelComponents &componentsB, bool knownB)
{
    *hasA = knownA;
    *hasB = knownB;
    *recordA = knownA ? componentsA : TSLPixelComponents{};
    *recordB = knownB ? componentsB : TSLPixelComponents{};
}

// Writes the same records that deliverRanges fills, but the lastHas flags instead of the has
// flags. With hasA true and hasB false, A's record is copied and B's is reset, whatever
// componentsB holds.
void TSLImagePixelInspectorViewController::updateMaxComponents(const TSLPixelComponents &componentsA, bool hasA,
                                                               const TSLPixelComponents &componentsB, bool hasB)
{
    TSLPixelInspectorState &state = *m_state;
    rangesStoreShownExtremes(&state.lastHasMaxComponentsA, &state.lastHasMaxComponentsB, &state.maxComponentsA,
                             &state.maxComponentsB, componentsA, hasA, componentsB, hasB);
}

// Works as updateMaxComponents does, on the minimum fields only; the display ranges are left alone
// by both.
void TSLImagePixelInspectorViewController::updateMinComponents(const TSLPixelComponents &componentsA, bool hasA,
                                                               const TSLPixelComponents &componentsB, bool hasB)
{
    TSLPixelInspectorState &state = *m_state;
    rangesStoreShownExtremes(&state.lastHasMinComponentsA, &state.lastHasMinComponentsB, &state.minComponentsA,
                             &state.minComponentsB, componentsA, hasA, componentsB, hasB);
}

// True when at least one image is present and each present image has a gray space. The space
// passed for a missing image is ignored.
bool TSLImagePixelInspectorViewController::shouldShowGrayBarsForColorSpace(const PLColorSpace &colorSpaceA,
                                                                           const PLColorSpace &colorSpaceB,
                                                                           const TSLCIImage &imageA,
                                                                           const TSLCIImage &imageB)
{
    // The null test comes first so that model() is not asked of a null space; such a space counts
    // as not gray.
    const auto gray
        = [](const PLColorSpace &space) { return !space.isNull() && space.model() == PLColorSpace::Model::Gray; };
    if (imageA.isNull() && imageB.isNull())
        return false;
    // A gray A with no B gives true, while a gray A beside an RGB B gives false.
    if (!imageA.isNull())
        return gray(colorSpaceA) && (imageB.isNull() || gray(colorSpaceB));
    // Only B can be present at this point, so its space alone decides.
    return gray(colorSpaceB);
}
