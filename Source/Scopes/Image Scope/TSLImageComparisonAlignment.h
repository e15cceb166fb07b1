#pragma once

#include "TSLCIImage.h"
#include "TSLImageAlignmentViewControllerDelegate.h"
#include "TSLImageComparisonEnumerations.h"
#include "TSLImageProcessor.h"
#include "VLSide.h"

#include <QIcon>
#include <QObject>
#include <QTransform>

#include <array>
#include <functional>
#include <optional>

// How image B is placed onto image A for a comparison: the pair, the
// alignment the user asked for (mode, anchor, manual transform), and the
// answer of the image processor (its results, the effective mode and the
// comparable images of both sides). Only the answer of the newest request
// is taken; a question asked again takes the answer in hand. It also takes
// the alignment panel's choices, answering small moves by updating one
// result instead of asking again. It decides nothing about drawing: its
// owner, the comparison view, realigns when it is told a realignment is
// needed (or later, after a grouped update) and shows the comparable images
// when they change. Main thread only.
class TSLImageComparisonAlignment : public QObject, public TSLImageAlignmentViewControllerDelegate
{
    Q_OBJECT

public:
    using RequestPointer = TSLImageProcessor::RequestPointer;
    using ResultPointer = TSLImageProcessor::ResultPointer;
    using Aligner = std::function<void(const RequestPointer &, TSLImageProcessor::AlignCompletion)>;

    // The aligner answers the requests; the owner passes its own seam.
    TSLImageComparisonAlignment(Aligner aligner, QObject *parent);

    // Sides A and B only.
    const TSLCIImage &image(VLSide side) const { return m_images[side]; }
    const TSLCIImage &comparableImage(VLSide side) const { return m_comparableImages[side]; }
    // Returns whether either image changed (by identity); the owner then realigns.
    bool setImages(const TSLCIImage &imageA, const TSLCIImage &imageB);
    bool isAvailable() const { return !m_images[VLSideA].isNull() && !m_images[VLSideB].isNull(); }
    bool isEmpty() const { return m_images[VLSideA].isNull() && m_images[VLSideB].isNull(); }
    // Images of different sizes can be placed by an anchor.
    bool isAdjustable() const;

    quint64 alignmentMode() const { return m_alignmentMode; }
    // With automatic alignment disabled only anchor alignment (1) is stored.
    void setAlignmentMode(quint64 mode);
    quint64 effectiveAlignmentMode() const { return m_effectiveAlignmentMode; }
    // A restored state shows the automatic choice until its answer comes.
    void resetEffectiveAlignmentMode();
    quint64 imageAlignment() const { return m_imageAlignment; }
    void setImageAlignment(quint64 anchor);
    QTransform manualTransform() const { return m_manualTransform; }
    void setManualTransform(const QTransform &transform);
    bool homographicEligible() const { return m_homographicEligible; }
    void setHomographicEligible(bool eligible) { m_homographicEligible = eligible; }

    const QList<ResultPointer> &results() const { return m_results; }
    std::optional<double> qualityScore() const { return m_qualityScore; }
    const TSLImageAlignmentObservation &observation() const { return m_observation; }
    bool isReasonable() const { return m_isReasonable; }

    QString summary() const;
    QString symbolName() const;
    QIcon icon() const;

    // Asks for the alignment of the current question, unless it is the one
    // answered or being answered.
    void realign();

    // TSLImageAlignmentViewControllerDelegate: the panel's choices.
    void imageAlignmentDidChange(quint64 anchor) override;
    void imageAlignmentModeDidChange(quint64 mode) override;
    void imageAlignmentManualTransformDidChange(const QTransform &transform) override;

signals:
    void alignmentModeChanged();
    void effectiveAlignmentModeChanged();
    void imageAlignmentChanged();
    void manualTransformChanged();
    void availabilityChanged();
    // A setting changed that the comparable images depend on.
    void realignmentNeeded();
    // A whole answer was taken: what the panel shows of the results changed.
    void answerTaken();
    void comparableImagesChanged();
    // What is shown at a point changed.
    void alignmentDidChange();

private:
    void takeAnswer(const QList<ResultPointer> &results, quint64 effectiveMode);
    void applyQuickUpdate(const ResultPointer &replaced, const ResultPointer &result, const PLError &error);
    void realignAndNotify();
    void forgetAnswer();

    Aligner m_aligner;
    std::array<TSLCIImage, 2> m_images;
    std::array<TSLCIImage, 2> m_comparableImages;
    quint64 m_alignmentMode = TSLImageAlignmentModeAnchor;
    quint64 m_effectiveAlignmentMode = TSLImageAlignmentModeAuto;
    quint64 m_imageAlignment = TSLImageAnchorAlignmentCenter;
    QTransform m_manualTransform;
    bool m_homographicEligible = true;
    QList<ResultPointer> m_results;
    std::optional<double> m_qualityScore;
    TSLImageAlignmentObservation m_observation;
    bool m_isReasonable = false;
    // Numbers the requests; an answer is taken only for the newest.
    quint64 m_generation = 0;
    // The newest request, whether its answer is still to come, and the mode
    // the last answer chose.
    RequestPointer m_request;
    bool m_answerPending = false;
    quint64 m_answeredMode = TSLImageAlignmentModeAuto;
};
