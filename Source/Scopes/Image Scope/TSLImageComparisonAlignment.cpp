/*
 * Keeps the question of how two images are to be aligned and the answer to it in step. Setters
 * store a changed setting and emit realignmentNeeded(); realign() packs all settings into a
 * request for the aligner, and takeAnswer() spreads the reply over the state and the signals. The
 * aligner may reply during the call or much later, and both paths lead through the same callback.
 * Panel choices arrive through the delegate methods, which update a single result where one exists
 * and otherwise realign in full.
 */
#include "TSLImageComparisonAlignment.h"

#include "TSLImageAlignmentSummary.h"
#include "TSLSymbolImage.h"

#include <QPointer>

#include <tuple>

TSLImageComparisonAlignment::TSLImageComparisonAlignment(Aligner aligner, QObject *parent)
    : QObject(parent)
    , m_aligner(std::move(aligner))
{
}

bool TSLImageComparisonAlignment::setImages(const TSLCIImage &imageA, const TSLCIImage &imageB)
{
    // The same pair again changes nothing and returns false, which tells the owner that no
    // realignment is due.
    if (imageA == m_images[VLSideA] && imageB == m_images[VLSideB])
        return false;
    // Has to be read before the pair is replaced, since isAvailable() looks at m_images.
    // Exchanging one image for another while both sides stay filled emits nothing.
    const bool wasAvailable = isAvailable();
    m_images = {imageA, imageB};
    if (wasAvailable != isAvailable())
        emit availabilityChanged();
    return true;
}

bool TSLImageComparisonAlignment::isAdjustable() const
{
    // Only the sizes count, not the origins of the extents. Two images of 100 × 100 are not
    // adjustable, 100 × 100 against 100 × 80 are.
    return isAvailable() && m_images[VLSideA].extent().size() != m_images[VLSideB].extent().size();
}

QString TSLImageComparisonAlignment::summary() const
{
    return TSLImageAlignmentSummary::summary(m_effectiveAlignmentMode, m_alignmentMode, isAdjustable(),
                                             m_imageAlignment, TSLImageAlignmentSummary::automaticAlignmentEnabled());
}

QString TSLImageComparisonAlignment::symbolName() const
{
    return TSLImageAlignmentSummary::symbolName(m_effectiveAlignmentMode, isAdjustable(), m_imageAlignment);
}

QIcon TSLImageComparisonAlignment::icon() const
{
    return TSLSymbolImage::iconForSymbol(symbolName());
}

// The answer is forgotten after the realignment has started, so an answer
// that came at once (anchor alignment) is dropped again until the next one.
void TSLImageComparisonAlignment::setAlignmentMode(quint64 mode)
{
    // The mode is replaced before the comparison. With automatic alignment disabled and anchor
    // mode stored, a request for any other mode therefore ends at the next check without a signal.
    const quint64 stored
        = TSLImageAlignmentSummary::automaticAlignmentEnabled() ? mode : quint64(TSLImageAlignmentModeAnchor);
    if (stored == m_alignmentMode)
        return;
    m_alignmentMode = stored;
    emit realignmentNeeded();
    forgetAnswer();
    emit alignmentModeChanged();
}

// Leaves m_request and m_answerPending alone. With the results gone and no answer pending, the
// next realign() asks the aligner again even if the question is the same; while an answer is
// pending it still waits for that one. The comparable images stay too, so there is something to
// show in the meantime.
void TSLImageComparisonAlignment::forgetAnswer()
{
    m_results.clear();
    m_observation = {};
    m_qualityScore.reset();
}

void TSLImageComparisonAlignment::resetEffectiveAlignmentMode()
{
    if (m_effectiveAlignmentMode == TSLImageAlignmentModeAuto)
        return;
    m_effectiveAlignmentMode = TSLImageAlignmentModeAuto;
    emit effectiveAlignmentModeChanged();
}

// The anchor moves the images only in anchor alignment.
void TSLImageComparisonAlignment::setImageAlignment(quint64 anchor)
{
    // An unchanged anchor ends here, which also stops a control that reports back the value it was
    // just given.
    if (anchor == m_imageAlignment)
        return;
    m_imageAlignment = anchor;
    if (m_alignmentMode == TSLImageAlignmentModeAnchor)
        emit realignmentNeeded();
    emit imageAlignmentChanged();
}

void TSLImageComparisonAlignment::setManualTransform(const QTransform &transform)
{
    if (transform == m_manualTransform)
        return;
    m_manualTransform = transform;
    emit realignmentNeeded();
    emit manualTransformChanged();
}

static bool asksTheSame(const TSLImageAlignmentRequest &a, const TSLImageAlignmentRequest &b)
{
    return a.computeAllModes == b.computeAllModes && a.homographicEligible == b.homographicEligible
        && a.imageA == b.imageA && a.imageB == b.imageB && a.alignmentMode == b.alignmentMode
        && a.anchorAlignment == b.anchorAlignment && a.manualTransform == b.manualTransform;
}

void TSLImageComparisonAlignment::realign()
{
    // Empty means that both sides are null; a single image still goes to the aligner.
    if (isEmpty())
        return;
    const TSLCIImage &imageA = m_images[VLSideA];
    const TSLCIImage &imageB = m_images[VLSideB];
    const bool automatic = TSLImageAlignmentSummary::automaticAlignmentEnabled();
    auto request = std::make_shared<TSLImageAlignmentRequest>();
    request->computeAllModes = automatic;
    request->imageA = imageA;
    request->imageB = imageB;
    request->alignmentMode = automatic ? m_alignmentMode : quint64(TSLImageAlignmentModeAnchor);
    request->homographicEligible = m_homographicEligible;
    request->anchorAlignment = m_imageAlignment;
    request->manualTransform = m_manualTransform;
    // The question answered or being answered, asked again (a restored
    // state, a grouped update that changed none of it), starts no second
    // registration of the same pair: the answer in hand is taken again.
    if (m_request && asksTheSame(*m_request, *request) && (m_answerPending || !m_results.isEmpty())) {
        // The list is copied because takeAnswer() takes a reference and emits signals before it
        // has finished reading. A listener that changes the mode would clear m_results under it.
        if (!m_answerPending)
            takeAnswer(QList(m_results), m_answeredMode);
        return;
    }
    // Compared with the previous request, so this has to come before m_request is replaced.
    const bool newPair = !m_request || !(m_request->imageA == imageA) || !(m_request->imageB == imageB);
    m_request = request;
    // Set before the aligner is called, because the answer may come during that call and reset it.
    // Set afterwards, it would stay true for good after an immediate answer.
    m_answerPending = true;
    // A slow automatic answer must not overwrite the answer to a newer request.
    const quint64 generation = ++m_generation;
    // The answer may outlive this object; the guarded pointer is then null and the callback does
    // nothing. If request 5 is sent while 4 is still running, the answer to 4 finds the generation
    // at 5 and is dropped.
    QPointer<TSLImageComparisonAlignment> self(this);
    m_aligner(request, [self, generation](const QList<ResultPointer> &results, quint64 mode) {
        if (!self || generation != self->m_generation)
            return;
        self->m_answerPending = false;
        self->takeAnswer(results, mode);
    });
    // Registering a large pair takes seconds: a new pair is shown at once as
    // its anchor places it, and moves when the registrations have answered.
    if (m_answerPending && newPair && isAvailable()) {
        // Still pending here means that the aligner did not answer at once. Only the images are
        // provisional; results and effective mode wait for the answer.
        std::tie(m_comparableImages[VLSideA], m_comparableImages[VLSideB])
            = TSLImageProcessor::anchorPlacedImages(imageA, imageB, m_imageAlignment, m_manualTransform);
        emit comparableImagesChanged();
    }
}

void TSLImageComparisonAlignment::takeAnswer(const QList<ResultPointer> &results, quint64 effectiveMode)
{
    m_results = results;
    m_answeredMode = effectiveMode;
    if (effectiveMode != m_effectiveAlignmentMode) {
        m_effectiveAlignmentMode = effectiveMode;
        emit effectiveAlignmentModeChanged();
    }
    // There may be no result for the mode. The images, the observation and the score then fall
    // back to empty values, and the answer does not count as reasonable.
    const ResultPointer r = TSLImageAlignmentResult::resultForAlignmentMode(effectiveMode, results);
    m_comparableImages = {r ? r->imageA : TSLCIImage(), r ? r->imageB : TSLCIImage()};
    m_observation = r ? r->alignmentObservation : TSLImageAlignmentObservation();
    m_qualityScore = r ? r->alignmentQualityScore : std::nullopt;
    m_isReasonable = r && r->isReasonable();
    // An automatic choice of anchor reaches the view and its controls here.
    if (effectiveMode == TSLImageAlignmentModeAnchor && r && r->request
        && r->request->anchorAlignment != m_imageAlignment)
        setImageAlignment(r->request->anchorAlignment);
    // An anchor has no effect on images of equal size or on a single image, so it goes back to the
    // centre. In anchor mode this emits realignmentNeeded() from within the taking of an answer.
    if (!isAdjustable() && m_imageAlignment != TSLImageAnchorAlignmentCenter)
        setImageAlignment(TSLImageAnchorAlignmentCenter);
    emit answerTaken();
    if (r && (!r->imageA.isNull() || !r->imageB.isNull()))
        emit comparableImagesChanged();
    emit alignmentDidChange();
}

void TSLImageComparisonAlignment::realignAndNotify()
{
    // The signals do not wait for a late answer. After an immediate one listeners hear them a
    // second time.
    realign();
    emit comparableImagesChanged();
    emit alignmentDidChange();
}

void TSLImageComparisonAlignment::imageAlignmentDidChange(quint64 anchor)
{
    setImageAlignment(anchor);
    // Looked up only after the anchor is stored, because a listener may realign during that call
    // and replace the results.
    const ResultPointer r = TSLImageAlignmentResult::resultForAlignmentMode(TSLImageAlignmentModeAnchor, m_results);
    if (m_effectiveAlignmentMode != TSLImageAlignmentModeAnchor || !r) {
        realignAndNotify();
        return;
    }
    QPointer<TSLImageComparisonAlignment> self(this);
    TSLImageProcessor::updateAnchorAlignmentResult(r, anchor, m_manualTransform,
                                                   [self, r](const ResultPointer &result, const PLError &error) {
                                                       if (self)
                                                           self->applyQuickUpdate(r, result, error);
                                                   });
}

void TSLImageComparisonAlignment::imageAlignmentModeDidChange(quint64 mode)
{
    setAlignmentMode(mode);
    realignAndNotify();
}

void TSLImageComparisonAlignment::imageAlignmentManualTransformDidChange(const QTransform &transform)
{
    setManualTransform(transform);
    // Uses the result of the effective mode, whichever it is, whereas a new anchor can only update
    // the anchor result.
    const ResultPointer r = TSLImageAlignmentResult::resultForAlignmentMode(m_effectiveAlignmentMode, m_results);
    if (!r) {
        realignAndNotify();
        return;
    }
    QPointer<TSLImageComparisonAlignment> self(this);
    TSLImageProcessor::updateAlignmentResult(r, transform,
                                             [self, r](const ResultPointer &result, const PLError &error) {
                                                 if (self)
                                                     self->applyQuickUpdate(r, result, error);
                                             });
}

// Replaces one result in place; the effective mode, the observation and the
// panel stay as they are.
void TSLImageComparisonAlignment::applyQuickUpdate(const ResultPointer &replaced, const ResultPointer &result,
                                                   const PLError &error)
{
    // A failed update falls back to the full path, so the panel's choice is not lost with it.
    if (!error.isNull() || !result) {
        realignAndNotify();
        return;
    }
    // Gives -1 if a whole new answer has replaced the list since the update began; the list is
    // then left as it is.
    const qsizetype index = m_results.indexOf(replaced);
    if (index >= 0)
        m_results[index] = result;
    m_comparableImages = {result->imageA, result->imageB};
    m_qualityScore = result->alignmentQualityScore;
    emit comparableImagesChanged();
    emit alignmentDidChange();
}
