/*
 * Turns changes of images, alignment and view settings into the picture shown for the current
 * comparison mode. The setters store a value and, outside a grouped update, most go on to
 * updateImage, which hands the placed images to the side-by-side view, the splitter or the primary
 * image view. New images take a longer way: they start an alignment, whose signals later lead back
 * to updateImage. The grouped update counter is the shared switch that holds back realigning and
 * rendering, and restoring a saved state runs the same setters inside one such group. Mouse events
 * of the image views are passed on to the delegate.
 */
#include "TSLImageComparisonView.h"

#include "TSLBackgroundPicture.h"
#include "TSLImageAlignmentPopover.h"
#include "TSLImageAlignmentViewController.h"
#include "TSLImageComparisonAlignment.h"
#include "TSLImageComparisonDisplay.h"
#include "TSLImageComparisonViewConfiguration.h"
#include "TSLImageComparisonViewDelegate.h"
#include "TSLImageSplitterMaskView.h"
#include "TSLImageView.h"
#include "TSLMTKView.h"
#include "TSLPreferences.h"
#include "TSLSideBySideImageView.h"
#include "TSLTiffData.h"

#include <QKeyEvent>

#include <algorithm>
#include <cmath>

namespace {

void fillParent(QWidget *child)
{
    child->setGeometry(child->parentWidget()->rect());
}

bool isOneUpOrDifference(quint64 mode)
{
    // Clearing bit 1 maps 1 and 3 to 1 but 0 and 2 to 0, so one comparison finds both One-Up and
    // Difference.
    return (mode & ~quint64(2)) == TSLImageComparisonModeOneUp;
}

// Difference masks of this many pixels take a tenth of a second and more:
// made in the background while the source image shows.
constexpr double kBackgroundMaskPixels = 4 << 20;

bool isMadeInBackground(quint64 mode, const TSLCIImage &a, const TSLCIImage &b)
{
    // The united extent counts, not either image alone: 3000 x 1000 and 1000 x 3000 at the same
    // origin unite to 9,000,000 pixels, above the limit of 4,194,304, though each has only
    // 3,000,000.
    const QRectF both = a.extent().united(b.extent());
    return mode == TSLImageComparisonModeDifference && both.width() * both.height() >= kBackgroundMaskPixels;
}

} // namespace

// Members are initialized in the order of their declaration in the class, and later ones take
// earlier ones as arguments: the splitter needs the primary image view, the display needs both
// image views, and the panel's popover needs the alignment. Keep that order when adding or moving
// a member. The alignment gets a callback instead of calling the processor itself, so that its
// requests pass through the virtual alignImagesWithRequest.
TSLImageComparisonView::TSLImageComparisonView(QWidget *parent)
    : QWidget(parent)
    , m_differenceMode(quint64(TSLPreferences::TSImageScopeDifferenceMaskType().value()))
    , m_alignment(new TSLImageComparisonAlignment(
          [this](const RequestPointer &request, TSLImageProcessor::AlignCompletion completion) {
              alignImagesWithRequest(request, std::move(completion));
          },
          this))
    , m_primaryImageView(new TSLImageView(this))
    , m_backgroundPicture(new TSLBackgroundPicture(this))
    , m_splitterMaskView(new TSLImageSplitterMaskView(this, m_primaryImageView))
    , m_sideBySideImageView(new TSLSideBySideImageView(this))
    , m_display(new TSLImageComparisonDisplay(m_primaryImageView, m_sideBySideImageView, this))
    , m_alignmentPopover(new TSLImageAlignmentPopover(this, m_alignment))
{
    setFocusPolicy(Qt::StrongFocus);
    observeAlignment();
    connect(m_backgroundPicture, &TSLBackgroundPicture::pendingChanged, this,
            &TSLImageComparisonView::primaryPicturePendingChanged);
    m_primaryImageView->setDelegate(this);
    m_sideBySideImageView->setDelegate(this);
    // No mode change has happened yet, so the visibility for the initial Two-Up mode has to be
    // applied here; setComparisonMode would return early for it.
    applySubviewVisibility();
}

TSLImageComparisonView::~TSLImageComparisonView()
{
    // The image views outlive this part of the destruction; they must not call back.
    m_primaryImageView->setDelegate(nullptr);
    m_sideBySideImageView->setDelegate(nullptr);
}

void TSLImageComparisonView::setImages(const TSLCIImage &imageA, const TSLCIImage &imageB)
{
    // Inside a grouped update the new pair is only stored, and endGroupedUpdate starts the
    // alignment. Nothing is drawn from here: the picture follows when the alignment reports its
    // comparable images.
    if (m_alignment->setImages(imageA, imageB) && !isGroupedUpdate())
        m_alignment->realign();
}

// A setting's change realigns at once (or at the end of a grouped update) and
// reaches the alignment panel; an answer reaches the panel, the screen and
// the delegate.
void TSLImageComparisonView::observeAlignment()
{
    TSLImageComparisonAlignment *alignment = m_alignment;
    connect(alignment, &TSLImageComparisonAlignment::realignmentNeeded, this, [this] {
        // The setting itself is already stored in the alignment, so returning loses nothing; the
        // realign at the end of the group uses it.
        if (isGroupedUpdate())
            return;
        m_alignment->realign();
        updateImage();
    });
    // Wraps a panel update in a slot that looks the panel up each time the signal arrives, because
    // there may be no panel yet when the connections are made. Without a panel the slot does
    // nothing, and showImageAlignmentPopover fills in all the values later.
    const auto onPanel = [this](auto update) {
        return [this, update] {
            if (TSLImageAlignmentViewController *panel = alignmentViewController())
                update(panel);
        };
    };
    connect(alignment, &TSLImageComparisonAlignment::alignmentModeChanged, this,
            onPanel([alignment](auto *panel) { panel->setCurrentAlignmentMode(alignment->alignmentMode()); }));
    connect(alignment, &TSLImageComparisonAlignment::imageAlignmentChanged, this, onPanel([alignment](auto *panel) {
                // The panel follows a changed anchor position only while the anchor mode is
                // chosen; in other modes the new value reaches it with the next full update.
                if (alignment->alignmentMode() == TSLImageAlignmentModeAnchor)
                    panel->setCurrentAlignment(alignment->imageAlignment());
            }));
    connect(alignment, &TSLImageComparisonAlignment::manualTransformChanged, this,
            onPanel([alignment](auto *panel) { panel->setCurrentManualTransform(alignment->manualTransform()); }));
    connect(alignment, &TSLImageComparisonAlignment::answerTaken, this,
            &TSLImageComparisonView::updateAlignmentViewController);
    // Unlike the setters, this connection has no check for a grouped update: images reported by
    // the alignment during a group are drawn, and only the placeholder waits.
    connect(alignment, &TSLImageComparisonAlignment::comparableImagesChanged, this,
            &TSLImageComparisonView::updateImage);
    connect(alignment, &TSLImageComparisonAlignment::alignmentDidChange, this, [this] {
        if (m_delegate)
            m_delegate->imageComparisonViewDidChangeAlignment(this);
    });
}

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

void TSLImageComparisonView::showImageAlignmentPopover(QObject *sender)
{
    // The panel must be prepared before it is updated, since updateAlignmentViewController returns
    // at once without one, and updated before the toggle, so that it opens with current values.
    m_alignmentPopover->preparedPanel();
    updateAlignmentViewController();
    m_alignmentPopover->toggle(sender);
}

void TSLImageComparisonView::updateAlignmentViewController()
{
    TSLImageAlignmentViewController *panel = alignmentViewController();
    if (!panel)
        return;
    const TSLImageComparisonAlignment &alignment = *m_alignment;
    // The effective mode is shown here, whereas the alignmentModeChanged slot shows the chosen
    // one; an answer arriving after a choice can thus move the panel's selection.
    panel->setCurrentAlignmentMode(alignment.effectiveAlignmentMode());
    panel->setCurrentAlignment(alignment.imageAlignment());
    panel->setCurrentManualTransform(alignment.manualTransform());
    panel->setImageAlignmentAdjustable(alignment.isAdjustable());
    // The first result marked as the automatic choice wins. If none is marked, the panel keeps the
    // automatic mode it had.
    for (const ResultPointer &result : alignment.results())
        if (result->isAutoSelectedChoice) {
            panel->setAutoSelectedMode(result->alignmentMode);
            break;
        }
    const auto resultOf = [&alignment](quint64 mode) {
        return TSLImageAlignmentResult::resultForAlignmentMode(mode, alignment.results());
    };
    const ResultPointer anchor = resultOf(TSLImageAlignmentModeAnchor);
    // The manual mode has no result of its own here: its confidence is the quality score of the
    // anchor result, and it counts as unavailable when that result or its score is absent.
    const bool manualAvailable = anchor && anchor->alignmentQualityScore.has_value();
    // The detour through float rounds the score to single precision, so 0.1 arrives as about
    // 0.1000000015.
    const double manualConfidence = manualAvailable ? double(float(*anchor->alignmentQualityScore)) : 0;
    const ResultPointer offset = resultOf(TSLImageAlignmentModeTranslational);
    const bool offsetAvailable = offset && offset->isTransformValid();
    const QTransform offsetTransform = offsetAvailable ? offset->transformB() : QTransform();
    const ResultPointer homographic = resultOf(TSLImageAlignmentModeHomographic);
    // The suggestion is the translation part of image B's transform; without a valid translational
    // result it is 0, 0 and marked unavailable by the next call.
    panel->setSuggestedOffset(offsetAvailable ? QPointF(offsetTransform.dx(), offsetTransform.dy()) : QPointF());
    panel->setOffsetAvailable(offsetAvailable);
    panel->setOffsetConfidence(offsetAvailable ? offset->score() : 0);
    panel->setManualConfidence(manualConfidence);
    panel->setManualConfidenceAvailable(manualAvailable);
    panel->setHomographicConfidence(homographic ? homographic->score() : 0);
    panel->setHomographicAvailable(bool(homographic));
}

void TSLImageComparisonView::setComparisonMode(quint64 mode)
{
    if (mode == m_comparisonMode)
        return;
    const quint64 oldMode = m_comparisonMode;
    // The mode is stored before anything else, because updateImage and applySubviewVisibility read
    // the member. The signal comes after the switch is complete, so its receivers find the new
    // mode's view in place, and the zoom is reported last, once its place has been carried over.
    m_comparisonMode = mode;
    m_display->setShowsTwoUp(mode == TSLImageComparisonModeTwoUp);
    handleComparisonModeChange(oldMode, mode);
    emit comparisonModeChanged();
    m_display->notifyZoomIfChanged();
}

// The new mode shows the same zoom and place as the old one at once, without
// animation, so that no frame of another zoom is seen.
void TSLImageComparisonView::handleComparisonModeChange(quint64 oldMode, quint64 newMode)
{
    if (!m_isRestoring) {
        // The place has to be read before updateImage gives the views new pictures, and applied
        // after it, when the new mode's view has its picture. During a restore nothing is carried
        // over, since restoreFromStateDictionary sets the scroll position itself.
        const TSLImageComparisonDisplay::Place place = m_display->placeInMode(oldMode);
        if (!isGroupedUpdate())
            updateImage();
        m_display->showPlaceInMode(newMode, place);
    } else if (!isGroupedUpdate()) {
        updateImage();
    }
    applySubviewVisibility();
    // A repaint draws before it returns, where an update would wait for the event loop and could
    // leave an old frame visible for a moment.
    m_display->zoomImageViewForMode(newMode)->renderView()->repaint();
}

void TSLImageComparisonView::applySubviewVisibility()
{
    // A mode number above Difference leaves the visibility as it was, so at least the last known
    // mode's view stays on screen.
    if (m_comparisonMode > TSLImageComparisonModeDifference)
        return;
    const bool twoUp = m_comparisonMode == TSLImageComparisonModeTwoUp;
    m_primaryImageView->setVisible(!twoUp);
    m_splitterMaskView->setVisible(m_comparisonMode == TSLImageComparisonModeSplit);
    m_sideBySideImageView->setVisible(twoUp);
}

void TSLImageComparisonView::setSourceImage(quint64 sourceImage)
{
    if (sourceImage == m_sourceImage)
        return;
    m_sourceImage = sourceImage;
    // Only the drawing is held back in a grouped update; the new value and the signal take effect
    // at once. The difference setters below work the same way.
    if (!isGroupedUpdate())
        updateImage();
    emit sourceImageChanged();
}

void TSLImageComparisonView::toggleSourceImage()
{
    // Any value other than B turns into B, so the toggle reaches a valid source even from an
    // unknown number.
    setSourceImage(m_sourceImage == TSLImageComparisonSourceImageB ? TSLImageComparisonSourceImageA
                                                                   : TSLImageComparisonSourceImageB);
}

void TSLImageComparisonView::setTwoUpVertical(bool vertical)
{
    if (vertical == m_twoUpVertical)
        return;
    m_twoUpVertical = vertical;
    // The side-by-side view is told even during a grouped update and while another mode is shown,
    // so its orientation always matches the member.
    m_sideBySideImageView->setVertical(vertical);
    emit twoUpVerticalChanged();
}

void TSLImageComparisonView::setDifferenceMode(quint64 mode)
{
    if (mode == m_differenceMode)
        return;
    m_differenceMode = mode;
    if (!isGroupedUpdate())
        updateImage();
    emit differenceModeChanged();
}

void TSLImageComparisonView::setDifferenceMaskOpacity(double opacity)
{
    // Not a number is caught first, because std::clamp would hand it through and, being unequal
    // even to itself, it would pass the check below on every call. The check compares the clamped
    // value: setting 1.4 when the opacity is 1 changes nothing.
    const double clamped = std::isnan(opacity) ? 0 : std::clamp(opacity, 0.0, 1.0);
    if (clamped == m_differenceMaskOpacity)
        return;
    m_differenceMaskOpacity = clamped;
    if (!isGroupedUpdate())
        updateImage();
    emit differenceMaskOpacityChanged();
}

QColor TSLImageComparisonView::differenceMaskSimilarityHighlightColor() const
{
    return m_similarityHighlightColor.isValid() ? m_similarityHighlightColor : QColor(Qt::black);
}

void TSLImageComparisonView::setDifferenceMaskSimilarityHighlightColor(const QColor &color)
{
    // The stored color is compared, not the one the getter returns. Setting black while none is
    // set therefore counts as a change, but updateImage compares the resulting colors and makes no
    // new mask for it. An invalid color brings the default back.
    if (color == m_similarityHighlightColor)
        return;
    m_similarityHighlightColor = color;
    if (!isGroupedUpdate())
        updateImage();
}

QColor TSLImageComparisonView::differenceMaskDifferenceHighlightColor() const
{
    return m_differenceHighlightColor.isValid() ? m_differenceHighlightColor : QColor(Qt::white);
}

void TSLImageComparisonView::setDifferenceMaskDifferenceHighlightColor(const QColor &color)
{
    if (color == m_differenceHighlightColor)
        return;
    m_differenceHighlightColor = color;
    if (!isGroupedUpdate())
        updateImage();
}

// Mask points reach the splitter at once, also during grouped updates.
void TSLImageComparisonView::setMaskPoint1(QPointF point)
{
    if (point == m_maskPoint1)
        return;
    m_maskPoint1 = point;
    // Both points are handed over although one changed, so the splitter never keeps a line that
    // mixes an old point with a new one.
    m_splitterMaskView->setMaskPoint1(m_maskPoint1);
    m_splitterMaskView->setMaskPoint2(m_maskPoint2);
    m_splitterMaskView->update();
}

void TSLImageComparisonView::setMaskPoint2(QPointF point)
{
    if (point == m_maskPoint2)
        return;
    m_maskPoint2 = point;
    m_splitterMaskView->setMaskPoint1(m_maskPoint1);
    m_splitterMaskView->setMaskPoint2(m_maskPoint2);
    m_splitterMaskView->update();
}

bool TSLImageComparisonView::isPrimaryPicturePending() const
{
    return m_backgroundPicture->isPending();
}

void TSLImageComparisonView::updateImage()
{
    const TSLCIImage a = TSLImageByNormalizingOrigin(m_alignment->comparableImage(VLSideA));
    const TSLCIImage b = TSLImageByNormalizingOrigin(m_alignment->comparableImage(VLSideB));
    // With one image missing only Two-Up has something to show, the other image on its side. In
    // the other modes the views keep what they have, and the placeholder update at the end decides
    // what covers them.
    if (a.isNull() || b.isNull()) {
        if (m_comparisonMode == TSLImageComparisonModeTwoUp && (!a.isNull() || !b.isNull()))
            m_sideBySideImageView->setImageA(a, b);
    } else {
        switch (m_comparisonMode) {
        case TSLImageComparisonModeTwoUp:
            m_sideBySideImageView->setImageA(a, b);
            break;
        case TSLImageComparisonModeSplit:
            m_splitterMaskView->updateImage();
            break;
        case TSLImageComparisonModeOneUp:
        case TSLImageComparisonModeDifference: {
            // Gathers every value the picture is made from, so that one comparison tells whether a
            // new one is needed. All fields count in both modes: a changed opacity makes a new
            // picture in One-Up too.
            const PrimaryPicture picture{a,
                                         b,
                                         m_comparisonMode,
                                         m_sourceImage,
                                         m_differenceMode,
                                         m_differenceMaskOpacity,
                                         differenceMaskSimilarityHighlightColor(),
                                         differenceMaskDifferenceHighlightColor()};
            if (m_primaryPicture == picture && !m_primaryImageView->image().isNull())
                break;
            // This must be worked out before the next statement overwrites the remembered picture,
            // or the pair would match in every case.
            const bool samePair = m_primaryPicture && m_primaryPicture->a == a && m_primaryPicture->b == b
                && !m_primaryImageView->image().isNull();
            m_primaryPicture = picture;
            // The closure holds its own copy of the values and no pointer to the view, so it can
            // run in the background while the settings here go on changing.
            auto make = [picture] {
                return TSLImageProcessor::displayImageForMode(
                    picture.comparisonMode, picture.a, picture.b, picture.sourceImage, picture.differenceMode,
                    picture.opacity, picture.similarityColor, picture.differenceColor);
            };
            if (!isMadeInBackground(m_comparisonMode, a, b)) {
                // A mask still being made for earlier settings is cancelled first; otherwise it
                // could arrive later and replace this newer picture.
                m_backgroundPicture->cancel();
                m_primaryImageView->setImage(make());
                break;
            }
            // A new pair shows its source image at once; a new mask of the
            // same pair keeps the one on screen until it is made.
            if (!samePair)
                m_primaryImageView->setImage(m_sourceImage == TSLImageComparisonSourceImageA ? a : b);
            m_backgroundPicture->request(make, [this](const TSLCIImage &made) { m_primaryImageView->setImage(made); });
            break;
        }
        default:
            break;
        }
    }
    updatePlaceholder();
}

void TSLImageComparisonView::setPlaceholderView(QWidget *placeholder)
{
    m_placeholderView = placeholder;
    m_sideBySideImageView->setPlaceholderView(placeholder);
}

void TSLImageComparisonView::updatePlaceholder()
{
    // Without a delegate there is nobody to ask, so the placeholder stays as it is. The check for
    // a grouped update keeps it from flickering between intermediate states.
    if (isGroupedUpdate() || !m_placeholderView || !m_delegate)
        return;
    const std::optional<bool> show = m_delegate->shouldShowPlaceholderImageComparisonView(this);
    // No answer differs from a false one: it leaves the placeholder where it is, while false takes
    // it out.
    if (!show)
        return;
    if (!*show) {
        // A widget without a parent is also hidden by Qt, so it does not turn into a window of its
        // own.
        m_placeholderView->setParent(nullptr);
        return;
    }
    if (m_comparisonMode != TSLImageComparisonModeTwoUp) {
        // Changing the parent hides a widget, so show is needed even if it was visible before. It
        // is raised because the image views are siblings that would otherwise cover it.
        m_placeholderView->setParent(this);
        fillParent(m_placeholderView);
        m_placeholderView->raise();
        m_placeholderView->show();
        return;
    }
    // In Two-Up the side-by-side view places the placeholder, so it is first released from
    // wherever it sits below this view, for instance after covering it in another mode.
    if (isAncestorOf(m_placeholderView))
        m_placeholderView->setParent(nullptr);
    m_sideBySideImageView->updatePlaceholder();
}

void TSLImageComparisonView::beginGroupedUpdate()
{
    // Groups may nest: two begins count to 2, the first end brings 1 and does nothing, and the
    // second brings 0 and realigns. Each begin needs exactly one end.
    ++m_groupedUpdateCount;
}

void TSLImageComparisonView::endGroupedUpdate()
{
    // The realign is asked for whether or not a setter was called in the group.
    if (--m_groupedUpdateCount == 0)
        m_alignment->realign();
}

void TSLImageComparisonView::groupedUpdateWithBlock(const std::function<void()> &block)
{
    if (!block)
        return;
    beginGroupedUpdate();
    block();
    endGroupedUpdate();
}

QVariantMap TSLImageComparisonView::stateDictionary() const
{
    TSLImageComparisonViewConfiguration configuration;
    configuration.setComparisonMode(m_comparisonMode);
    configuration.setSourceImage(m_sourceImage);
    configuration.setTwoUpVertical(m_twoUpVertical);
    // The chosen alignment mode is saved, not the effective one that an alignment may have arrived
    // at.
    configuration.setAlignmentMode(m_alignment->alignmentMode());
    configuration.setManualTransform(m_alignment->manualTransform());
    configuration.setImageAlignment(m_alignment->imageAlignment());
    configuration.setMaskPoint1(m_maskPoint1);
    configuration.setMaskPoint2(m_maskPoint2);
    configuration.setDifferenceMode(m_differenceMode);
    configuration.setDifferenceMaskOpacity(m_differenceMaskOpacity);
    // The getters supply black and white where no color was set, so the saved state holds real
    // colors in that case too.
    configuration.setDifferenceMaskSimilarityHighlightColor(differenceMaskSimilarityHighlightColor());
    configuration.setDifferenceMaskDifferenceHighlightColor(differenceMaskDifferenceHighlightColor());
    configuration.setZoomFactor(m_display->zoomFactor());
    configuration.setZoomMode(m_display->currentZoomMode());
    configuration.setRelativeScrollCenter(m_display->relativeCenterInDocument());
    return configuration.stateDictionary();
}

// Zoom factor and zoom mode are the owner's to apply.
void TSLImageComparisonView::restoreFromStateDictionary(const QVariantMap &dictionary)
{
    TSLImageComparisonViewConfiguration configuration;
    configuration.restoreFromStateDictionary(dictionary);
    // Set around the whole restore, so that the change of mode does not carry the old mode's zoom
    // and place into the restored state.
    m_isRestoring = true;
    groupedUpdateWithBlock([&] {
        setSourceImage(configuration.sourceImage());
        setTwoUpVertical(configuration.isTwoUpVertical());
        m_alignment->setAlignmentMode(configuration.alignmentMode());
        m_alignment->resetEffectiveAlignmentMode();
        m_alignment->setManualTransform(configuration.manualTransform());
        m_alignment->setImageAlignment(configuration.imageAlignment());
        setMaskPoint1(configuration.maskPoint1());
        setMaskPoint2(configuration.maskPoint2());
        setDifferenceMode(configuration.differenceMode());
        setDifferenceMaskOpacity(configuration.differenceMaskOpacity());
        // A missing color becomes an invalid one, which the setter stores as none set, so the
        // default black or white shows again.
        setDifferenceMaskSimilarityHighlightColor(
            configuration.differenceMaskSimilarityHighlightColor().value_or(QColor()));
        setDifferenceMaskDifferenceHighlightColor(
            configuration.differenceMaskDifferenceHighlightColor().value_or(QColor()));
        setComparisonMode(configuration.comparisonMode());
    });
    // A center of 0.5, 0.5 is the middle of the document and counts as nothing to restore. The
    // scrolling comes after the group has ended, when the restored mode already determines which
    // view is shown.
    if (configuration.relativeScrollCenter() != QPointF(0.5, 0.5))
        m_display->scrollToRelativeCenter(configuration.relativeScrollCenter());
    m_isRestoring = false;
}

QMarginsF TSLImageComparisonView::handleInsets() const
{
    return m_splitterMaskView->handleInsets();
}

void TSLImageComparisonView::setHandleInsets(const QMarginsF &insets)
{
    m_splitterMaskView->setHandleInsets(insets);
}

TSLCIImage TSLImageComparisonView::miniMapImageForImageView(TSLImageView *) const
{
    return m_comparisonMode == TSLImageComparisonModeSplit ? m_alignment->comparableImage(VLSideB) : TSLCIImage();
}

void TSLImageComparisonView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Hidden views are resized as well, so a change of mode finds the newly shown one at the right
    // size.
    for (QWidget *child : {static_cast<QWidget *>(m_primaryImageView), static_cast<QWidget *>(m_splitterMaskView),
                           static_cast<QWidget *>(m_sideBySideImageView)})
        fillParent(child);
    // In Two-Up the placeholder may sit inside the side-by-side view, whose layout must not be
    // disturbed from here.
    if (m_placeholderView && m_placeholderView->parentWidget() == this)
        fillParent(m_placeholderView);
}

void TSLImageComparisonView::keyPressEvent(QKeyEvent *event)
{
    // The space bar flips between the two source images only where a single one is chosen.
    // Elsewhere the key goes to QWidget, which ignores it and so lets the parent widget have it.
    if (isOneUpOrDifference(m_comparisonMode) && event->text().startsWith(QLatin1Char(' '))) {
        toggleSourceImage();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void TSLImageComparisonView::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange && m_delegate)
        m_delegate->imageComparisonViewNeedsAppearanceUpdate(this);
}

void TSLImageComparisonView::imageViewDidHoverAtDocumentPoint(TSLImageView *imageView, QPointF point)
{
    // The image view is passed along with the point, since in Two-Up the delegate could not tell
    // from the point alone which side it belongs to.
    if (m_delegate)
        m_delegate->imageComparisonViewDidHoverAtDocumentPoint(this, point, imageView);
}

void TSLImageComparisonView::imageViewDidSingleClickAtDocumentPoint(TSLImageView *imageView, QPointF point)
{
    if (m_delegate)
        m_delegate->imageComparisonViewDidSingleClickAtDocumentPoint(this, point, imageView);
}

void TSLImageComparisonView::imageViewDidDoubleClickAtDocumentPoint(TSLImageView *imageView, QPointF point)
{
    if (m_delegate)
        m_delegate->imageComparisonViewDidDoubleClickAtDocumentPoint(this, point, imageView);
}

void TSLImageComparisonView::imageViewDidExitHover(TSLImageView *)
{
    if (m_delegate)
        m_delegate->imageComparisonViewDidExitHover(this);
}

QMenu *TSLImageComparisonView::imageViewMenuForImage(TSLImageView *imageView, const TSLCIImage *image, QPointF)
{
    if (!m_delegate)
        return nullptr;
    // A click where there is no image still asks for a menu, with two null images.
    if (!image || image->isNull())
        return m_delegate->imageComparisonViewMenuForEvent(this, TSLCIImage(), TSLCIImage());
    // The menu gets the images as they were set, not the comparable ones that the alignment has
    // placed.
    const TSLCIImage &imageA = m_alignment->image(VLSideA);
    const TSLCIImage &imageB = m_alignment->image(VLSideB);
    // Each side offers only its own image and leaves the other null. An image view that is neither
    // side falls through to the menu for both, like the other modes.
    if (m_comparisonMode == TSLImageComparisonModeTwoUp) {
        if (imageView == m_sideBySideImageView->imageViewA())
            return m_delegate->imageComparisonViewMenuForEvent(this, imageA, TSLCIImage());
        if (imageView == m_sideBySideImageView->imageViewB())
            return m_delegate->imageComparisonViewMenuForEvent(this, TSLCIImage(), imageB);
    }
    return m_delegate->imageComparisonViewMenuForEvent(this, imageA, imageB);
}
