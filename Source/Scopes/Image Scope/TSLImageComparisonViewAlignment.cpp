// The alignment half of the image comparison view: when it realigns, what it
// asks for, how it takes the answer, the alignment panel and the names of
// the current alignment.

#include "TSLImageAlignmentPopover.h"
#include "TSLImageAlignmentSummary.h"
#include "TSLImageAlignmentViewController.h"
#include "TSLImageCellAdditions.h"
#include "TSLImageComparisonView.h"
#include "TSLImageComparisonViewDelegate.h"
#include "TSLSymbolImage.h"

#include <tuple>

// Passes the question on to the processor and adds nothing of its own. The completion may run
// before this call returns, so a caller must have its own state ready beforehand, as
// makeContainerImages does.
void TSLImageComparisonView::alignImagesWithRequest(const RequestPointer &request,
                                                    TSLImageProcessor::AlignCompletion completion)
{
    TSLImageProcessor::alignImagesWithRequest(request, std::move(completion));
}

TSLImageAlignmentViewController *TSLImageComparisonView::alignmentViewController() const
{
    return m_alignmentPopover->panel();
}

QWidget *TSLImageComparisonView::alignmentPopover() const
{
    return m_alignmentPopover->popover();
}

// Compares only the sizes of the two extents, not their origins. A pair of 100x80 and 100x60 can
// be adjusted, two images of 100x80 cannot, and takeAlignmentAnswer then puts the anchor back to
// the centre.
bool TSLImageComparisonView::imageAlignmentAdjustable() const
{
    return imageAlignmentAvailable() && m_imageA.extent().size() != m_imageB.extent().size();
}

QString TSLImageComparisonView::alignmentSummary() const
{
    return TSLImageAlignmentSummary::summary(m_effectiveAlignmentMode, m_alignmentMode, imageAlignmentAdjustable(),
                                             m_imageAlignment, TSLImageAlignmentSummary::automaticAlignmentEnabled());
}

QString TSLImageComparisonView::alignmentImageSymbolName() const
{
    return TSLImageAlignmentSummary::symbolName(m_effectiveAlignmentMode, imageAlignmentAdjustable(),
                                                m_imageAlignment);
}

QIcon TSLImageComparisonView::alignmentImage() const
{
    return TSLSymbolImage::iconForSymbol(alignmentImageSymbolName());
}

// While automatic alignment is switched off, whatever mode is asked for is stored as the anchor
// mode. The comparison is made with the value to be stored, so asking for another mode when anchor
// is already set changes nothing and emits nothing.
void TSLImageComparisonView::setAlignmentMode(quint64 mode)
{
    const quint64 stored =
        TSLImageAlignmentSummary::automaticAlignmentEnabled() ? mode : quint64(TSLImageAlignmentModeAnchor);
    if (stored == m_alignmentMode)
        return;
    m_alignmentMode = stored;
    handleAlignmentModeChange();
    emit alignmentModeChanged();
}

void TSLImageComparisonView::setImageAlignment(quint64 anchor)
{
    // This test also ends the recursion: the setter can start a realignment whose answer sets the
    // anchor again from takeAlignmentAnswer, and an unchanged value stops there.
    if (anchor == m_imageAlignment)
        return;
    // Stored before the handler runs, because makeContainerImages reads the member when it builds
    // its request.
    m_imageAlignment = anchor;
    handleImageAlignmentChange();
    emit imageAlignmentChanged();
}

void TSLImageComparisonView::setManualTransform(const QTransform &transform)
{
    if (transform == m_manualTransform)
        return;
    m_manualTransform = transform;
    handleManualTransformChange();
    emit manualTransformChanged();
}

// The results are cleared after the realignment has started, so an answer
// that came at once (anchor alignment) is dropped again until the next one.
void TSLImageComparisonView::handleAlignmentModeChange()
{
    // In a grouped update the realignment is left out here, but the panel is still told and the
    // old results are still dropped below.
    if (!isGroupedUpdate()) {
        makeContainerImages();
        updateImage();
    }
    // The panel can be null, so each use of it in this class's alignment code is guarded.
    if (TSLImageAlignmentViewController *panel = alignmentViewController())
        panel->setCurrentAlignmentMode(m_alignmentMode);
    // With the list empty, makeContainerImages cannot take the answer in hand again. Unless an
    // equal request is still pending, the next call therefore asks anew.
    m_alignmentResults.clear();
    m_alignmentObservation = {};
    m_alignmentQualityScore.reset();
}

void TSLImageComparisonView::handleImageAlignmentChange()
{
    // Outside the anchor mode a new anchor neither realigns nor reaches the panel from here. The
    // value stays stored and the setter still emits its signal, so the next request carries it.
    if (m_alignmentMode != TSLImageAlignmentModeAnchor)
        return;
    if (!isGroupedUpdate()) {
        makeContainerImages();
        updateImage();
    }
    if (TSLImageAlignmentViewController *panel = alignmentViewController())
        panel->setCurrentAlignment(m_imageAlignment);
}

// Unlike the anchor, the manual transform leads to a realignment in whatever mode is set, unless a
// grouped update is running.
void TSLImageComparisonView::handleManualTransformChange()
{
    if (!isGroupedUpdate()) {
        makeContainerImages();
        updateImage();
    }
    if (TSLImageAlignmentViewController *panel = alignmentViewController())
        panel->setCurrentManualTransform(m_manualTransform);
}

// Compares all seven fields that makeContainerImages fills in. A field added to the request must
// be added here too, or a changed question would be taken for the old one and get the old answer.
static bool asksTheSame(const TSLImageAlignmentRequest &a, const TSLImageAlignmentRequest &b)
{
    return a.computeAllModes == b.computeAllModes && a.homographicEligible == b.homographicEligible
           && a.imageA == b.imageA && a.imageB == b.imageB && a.alignmentMode == b.alignmentMode
           && a.anchorAlignment == b.anchorAlignment && a.manualTransform == b.manualTransform;
}

void TSLImageComparisonView::makeContainerImages()
{
    // With both images missing, the previous request, results and comparable images stay
    // untouched. A single missing image still goes through to the processor.
    if (m_imageA.isNull() && m_imageB.isNull())
        return;
    const bool automatic = TSLImageAlignmentSummary::automaticAlignmentEnabled();
    auto request = std::make_shared<TSLImageAlignmentRequest>();
    request->computeAllModes = automatic;
    request->imageA = m_imageA;
    request->imageB = m_imageB;
    request->alignmentMode = automatic ? m_alignmentMode : quint64(TSLImageAlignmentModeAnchor);
    request->homographicEligible = m_homographicEligible;
    request->anchorAlignment = m_imageAlignment;
    request->manualTransform = m_manualTransform;
    // The question answered or being answered, asked again (a restored
    // state, a grouped update that changed none of it), starts no second
    // registration of the same pair: the answer in hand is taken again.
    if (m_alignmentRequest && asksTheSame(*m_alignmentRequest, *request)
        && (m_alignmentAnswerPending || !m_alignmentResults.isEmpty())) {
        // A pending answer will arrive through the callback, so there is nothing to do but wait.
        // An answer in hand is passed as a copy, because takeAlignmentAnswer reads its argument
        // again after emitting a signal, and by then a slot may have changed the member.
        if (!m_alignmentAnswerPending)
            takeAlignmentAnswer(QList(m_alignmentResults), m_answeredAlignmentMode);
        return;
    }
    // Must be worked out before the new request replaces the stored one, otherwise the images
    // would be compared with themselves.
    const bool newPair = !m_alignmentRequest || !(m_alignmentRequest->imageA == request->imageA)
                         || !(m_alignmentRequest->imageB == request->imageB);
    m_alignmentRequest = request;
    // Set before the processor is asked: an answer that comes at once clears the flag inside the
    // call, and setting it afterwards would leave the view waiting for an answer already taken.
    m_alignmentAnswerPending = true;
    // A slow automatic answer must not overwrite the answer to a newer request.
    const quint64 generation = ++m_alignmentGeneration;
    // The view may be destroyed before the answer arrives, so the callback holds a guarded
    // pointer. If request 5 has been made while 4 was running, the answer to 4 finds 4 != 5 and
    // leaves both the images and the pending flag alone.
    QPointer<TSLImageComparisonView> self(this);
    alignImagesWithRequest(request, [self, generation](const QList<ResultPointer> &results, quint64 mode) {
        if (!self || generation != self->m_alignmentGeneration)
            return;
        self->m_alignmentAnswerPending = false;
        self->takeAlignmentAnswer(results, mode);
    });
    // Registering a large pair takes seconds: a new pair is shown at once as
    // its anchor places it, and moves when the registrations have answered.
    if (m_alignmentAnswerPending && newPair && !m_imageA.isNull() && !m_imageB.isNull()) {
        std::tie(m_comparableImageA, m_comparableImageB) =
            TSLImageProcessor::anchorPlacedImages(m_imageA, m_imageB, m_imageAlignment, m_manualTransform);
        updateImage();
    }
}

void TSLImageComparisonView::takeAlignmentAnswer(const QList<ResultPointer> &results, quint64 effectiveMode)
{
    // Results and answered mode are stored before the first signal, so a slot already reads the
    // new answer.
    m_alignmentResults = results;
    m_answeredAlignmentMode = effectiveMode;
    // The mode of the answer can differ from the requested one, which is why it is kept apart from
    // m_alignmentMode and has its own signal.
    if (effectiveMode != m_effectiveAlignmentMode) {
        m_effectiveAlignmentMode = effectiveMode;
        emit effectiveAlignmentModeChanged();
    }
    const ResultPointer r = TSLImageAlignmentResult::resultForAlignmentMode(effectiveMode, results);
    // Without a result for the mode, both images, the observation and the score are emptied, so
    // nothing of the former answer remains.
    m_comparableImageA = r ? r->imageA : TSLCIImage();
    m_comparableImageB = r ? r->imageB : TSLCIImage();
    m_alignmentObservation = r ? r->alignmentObservation : TSLImageAlignmentObservation();
    m_alignmentQualityScore = r ? r->alignmentQualityScore : std::nullopt;
    m_alignmentIsReasonable = r && r->isReasonable();
    // An automatic choice of anchor reaches the view and its controls here.
    if (effectiveMode == TSLImageAlignmentModeAnchor && r && r->request &&
        r->request->anchorAlignment != m_imageAlignment)
        setImageAlignment(r->request->anchorAlignment);
    // When the anchor cannot be adjusted it goes back to the centre. In anchor mode, outside a
    // grouped update, this asks for a new alignment from within the current answer; the local r
    // keeps the result alive meanwhile.
    if (!imageAlignmentAdjustable() && m_imageAlignment != TSLImageAnchorAlignmentCenter)
        setImageAlignment(TSLImageAnchorAlignmentCenter);
    updateAlignmentViewController();
    emit alignmentDidUpdate();
    if (r && (!r->imageA.isNull() || !r->imageB.isNull()))
        updateImage();
    // What is shown at a point changed: the pixel inspector reads it again.
    notifyDelegateAlignmentDidChange();
}

// Fills the panel from the stored results and settings. It runs after each answer and again before
// the popover is toggled, since a panel made later has missed the earlier answers.
void TSLImageComparisonView::updateAlignmentViewController()
{
    TSLImageAlignmentViewController *panel = alignmentViewController();
    if (!panel)
        return;
    // The panel shows the mode that took effect here, while handleAlignmentModeChange shows the
    // mode that was chosen.
    panel->setCurrentAlignmentMode(m_effectiveAlignmentMode);
    panel->setCurrentAlignment(m_imageAlignment);
    panel->setCurrentManualTransform(m_manualTransform);
    panel->setImageAlignmentAdjustable(imageAlignmentAdjustable());
    // The first result marked as the automatic choice wins. If none is marked, the panel keeps the
    // choice it was last given.
    for (const ResultPointer &result : m_alignmentResults)
        if (result->isAutoSelectedChoice) {
            panel->setAutoSelectedMode(result->alignmentMode);
            break;
        }
    const auto resultOf = [this](quint64 mode) {
        return TSLImageAlignmentResult::resultForAlignmentMode(mode, m_alignmentResults);
    };
    const ResultPointer anchor = resultOf(TSLImageAlignmentModeAnchor);
    const bool manualAvailable = anchor && anchor->alignmentQualityScore.has_value();
    // The score is rounded to single precision and widened again, so 0.1 reaches the panel as
    // about 0.1000000015.
    const double manualConfidence = manualAvailable ? double(float(*anchor->alignmentQualityScore)) : 0;
    const ResultPointer offset = resultOf(TSLImageAlignmentModeTranslational);
    // An offset needs a valid transform as well as a result, whereas the homographic entry further
    // down counts as available as soon as its result exists.
    const bool offsetAvailable = offset && offset->isTransformValid();
    const QTransform offsetTransform = offsetAvailable ? offset->transformB() : QTransform();
    const ResultPointer homographic = resultOf(TSLImageAlignmentModeHomographic);
    // Takes the translation part of the second image's transform: a shift of 12 and -3 is
    // suggested as the point (12, -3). Without a usable offset the point is (0, 0).
    panel->setSuggestedOffset(offsetAvailable ? QPointF(offsetTransform.dx(), offsetTransform.dy()) : QPointF());
    panel->setOffsetAvailable(offsetAvailable);
    panel->setOffsetConfidence(offsetAvailable ? offset->score() : 0);
    panel->setManualConfidence(manualConfidence);
    panel->setManualConfidenceAvailable(manualAvailable);
    panel->setHomographicConfidence(homographic ? homographic->score() : 0);
    panel->setHomographicAvailable(bool(homographic));
}

void TSLImageComparisonView::notifyDelegateAlignmentDidChange()
{
    if (m_delegate)
        m_delegate->imageComparisonViewDidChangeAlignment(this);
}

// Repaints and notifies without waiting for a slow answer. When that answer arrives,
// takeAlignmentAnswer notifies the delegate again.
void TSLImageComparisonView::realignAndNotify()
{
    makeContainerImages();
    updateImage();
    notifyDelegateAlignmentDidChange();
}

void TSLImageComparisonView::imageAlignmentDidChange(quint64 anchor)
{
    setImageAlignment(anchor);
    // Looked up after the anchor is set, because setting it may already have realigned and
    // exchanged the list.
    const ResultPointer r =
        TSLImageAlignmentResult::resultForAlignmentMode(TSLImageAlignmentModeAnchor, m_alignmentResults);
    // The quick route replaces an existing anchor result, so it needs one, and the anchor mode
    // must be in effect. Otherwise the whole request is made again.
    if (m_effectiveAlignmentMode != TSLImageAlignmentModeAnchor || !r) {
        realignAndNotify();
        return;
    }
    QPointer<TSLImageComparisonView> self(this);
    // The callback carries r along so that applyQuickUpdate can find the entry to replace.
    TSLImageProcessor::updateAnchorAlignmentResult(
        r, anchor, m_manualTransform, [self, r](const ResultPointer &result, const PLError &error) {
            if (self)
                self->applyQuickUpdate(r, result, error);
        });
}

void TSLImageComparisonView::imageAlignmentModeDidChange(quint64 mode)
{
    setAlignmentMode(mode);
    // If setting the mode has started a slow alignment, this finds the same question pending and
    // starts no second one. If the answer came at once, its results were cleared, and this call
    // fetches them again.
    realignAndNotify();
}

void TSLImageComparisonView::imageAlignmentManualTransformDidChange(const QTransform &transform)
{
    setManualTransform(transform);
    // Uses the mode in effect rather than the chosen one, so the transform is applied to the
    // result that is on screen.
    const ResultPointer r = TSLImageAlignmentResult::resultForAlignmentMode(m_effectiveAlignmentMode, m_alignmentResults);
    if (!r) {
        realignAndNotify();
        return;
    }
    QPointer<TSLImageComparisonView> self(this);
    TSLImageProcessor::updateAlignmentResult(r, transform, [self, r](const ResultPointer &result, const PLError &error) {
        if (self)
            self->applyQuickUpdate(r, result, error);
    });
}

// Replaces one result in place; the effective mode, the observation and the
// panel stay as they are.
void TSLImageComparisonView::applyQuickUpdate(const ResultPointer &replaced, const ResultPointer &result,
                                              const PLError &error)
{
    // A failed quick update falls back to the full route, which takes an answer in hand if the
    // question is unchanged.
    if (!error.isNull() || !result) {
        realignAndNotify();
        return;
    }
    // The entry is found by the pointer captured when the update was asked for. A list that does
    // not hold it is left as it is.
    const qsizetype index = m_alignmentResults.indexOf(replaced);
    if (index >= 0)
        m_alignmentResults[index] = result;
    m_comparableImageA = result->imageA;
    m_comparableImageB = result->imageB;
    m_alignmentQualityScore = result->alignmentQualityScore;
    emit alignmentDidUpdate();
    updateImage();
    notifyDelegateAlignmentDidChange();
}

void TSLImageComparisonView::showImageAlignmentPopover(QObject *sender)
{
    // The panel has to exist before it is filled, as updateAlignmentViewController returns at once
    // without one. Toggling comes last so that the popover opens with current values.
    m_alignmentPopover->preparedPanel();
    updateAlignmentViewController();
    m_alignmentPopover->toggle(sender);
}
