#pragma once

#include "TSLCIImage.h"
#include "TSLImageAlignmentViewControllerDelegate.h"
#include "TSLImageComparisonEnumerations.h"
#include "TSLImageProcessor.h"
#include "TSLImageViewDelegate.h"
#include "TSLImageViewEnumerations.h"
#include "TSLImageViewProtocol.h"

#include <QBrush>
#include <QIcon>
#include <QMarginsF>
#include <QPointer>
#include <QTransform>
#include <QVariantMap>
#include <QWidget>

#include <functional>
#include <optional>

class TSLBackgroundPicture;
class TSLImageAlignmentPopover;
class TSLImageAlignmentViewController;
class TSLImageComparisonViewDelegate;
class TSLImageSplitterMaskView;
class TSLImageView;
class TSLSideBySideImageView;

// The central view of an image comparison: aligns image B onto image A and
// shows the two aligned (comparable) images in one of four modes: Two-Up
// through the side-by-side view, One-Up, Split and Difference through the
// primary image view, with the splitter over it in Split. Setting a property
// runs its change handler at once; between beginGroupedUpdate and
// endGroupedUpdate the handlers neither align nor render, and the end starts
// one alignment. Only the answer of the newest alignment request is taken.
// Owns its subviews and the alignment panel; the delegate and the
// placeholder belong to the owner. Main thread only.
class TSLImageComparisonView : public QWidget,
                               public TSLImageViewDelegate,
                               public TSLImageAlignmentViewControllerDelegate,
                               public TSLImageViewProtocol
{
    Q_OBJECT
    Q_PROPERTY(quint64 comparisonMode READ comparisonMode WRITE setComparisonMode NOTIFY comparisonModeChanged)
    Q_PROPERTY(quint64 sourceImage READ sourceImage WRITE setSourceImage NOTIFY sourceImageChanged)
    Q_PROPERTY(quint64 alignmentMode READ alignmentMode WRITE setAlignmentMode NOTIFY alignmentModeChanged)
    Q_PROPERTY(quint64 effectiveAlignmentMode READ effectiveAlignmentMode NOTIFY effectiveAlignmentModeChanged)
    Q_PROPERTY(quint64 imageAlignment READ imageAlignment WRITE setImageAlignment NOTIFY imageAlignmentChanged)
    Q_PROPERTY(bool imageAlignmentAvailable READ imageAlignmentAvailable NOTIFY imageAlignmentAvailableChanged)
    // Written without animation, as a slider bound to it sets it.
    Q_PROPERTY(double zoomFactor READ zoomFactor WRITE setZoomFactorWithoutAnimation NOTIFY zoomFactorChanged)

public:
    static inline const QString AlignmentToolbarItemIdentifier =
        QStringLiteral("TSLImageAlignmentToolbarItemIdentifier");

    using RequestPointer = TSLImageProcessor::RequestPointer;
    using ResultPointer = TSLImageProcessor::ResultPointer;

    explicit TSLImageComparisonView(QWidget *parent = nullptr);
    ~TSLImageComparisonView() override;

    TSLImageComparisonViewDelegate *delegate() const { return m_delegate; }
    void setDelegate(TSLImageComparisonViewDelegate *delegate) { m_delegate = delegate; }

    // Images: a change (by identity) starts a new alignment.
    const TSLCIImage &imageA() const { return m_imageA; }
    const TSLCIImage &imageB() const { return m_imageB; }
    void setImageA(const TSLCIImage &image);
    void setImageB(const TSLCIImage &image);
    void setImageA(const TSLCIImage &imageA, const TSLCIImage &imageB);
    const TSLCIImage &comparableImageA() const { return m_comparableImageA; }
    const TSLCIImage &comparableImageB() const { return m_comparableImageB; }

    quint64 comparisonMode() const { return m_comparisonMode; }
    void setComparisonMode(quint64 mode);
    quint64 sourceImage() const { return m_sourceImage; }
    void setSourceImage(quint64 sourceImage);
    void toggleSourceImage();
    bool isTwoUpVertical() const { return m_twoUpVertical; }
    void setTwoUpVertical(bool vertical);

    // Difference.
    quint64 differenceMode() const { return m_differenceMode; }
    void setDifferenceMode(quint64 mode);
    double differenceMaskOpacity() const { return m_differenceMaskOpacity; }
    // Clamped to 0...1; not a number gives 0.
    void setDifferenceMaskOpacity(double opacity);
    // Black and white while none is set.
    QColor differenceMaskSimilarityHighlightColor() const;
    void setDifferenceMaskSimilarityHighlightColor(const QColor &color);
    QColor differenceMaskDifferenceHighlightColor() const;
    void setDifferenceMaskDifferenceHighlightColor(const QColor &color);

    // Split: the handles' relative positions, origin top left.
    QPointF maskPoint1() const { return m_maskPoint1; }
    void setMaskPoint1(QPointF point);
    QPointF maskPoint2() const { return m_maskPoint2; }
    void setMaskPoint2(QPointF point);

    // Alignment.
    quint64 alignmentMode() const { return m_alignmentMode; }
    // With automatic alignment disabled only anchor alignment (1) is stored.
    void setAlignmentMode(quint64 mode);
    quint64 effectiveAlignmentMode() const { return m_effectiveAlignmentMode; }
    quint64 imageAlignment() const { return m_imageAlignment; }
    void setImageAlignment(quint64 anchor);
    QTransform manualTransform() const { return m_manualTransform; }
    void setManualTransform(const QTransform &transform);
    bool homographicEligible() const { return m_homographicEligible; }
    void setHomographicEligible(bool eligible) { m_homographicEligible = eligible; }
    const QList<ResultPointer> &alignmentResults() const { return m_alignmentResults; }
    std::optional<double> alignmentQualityScore() const { return m_alignmentQualityScore; }
    const TSLImageAlignmentObservation &alignmentObservation() const { return m_alignmentObservation; }
    bool alignmentIsReasonable() const { return m_alignmentIsReasonable; }
    bool imageAlignmentAvailable() const { return !m_imageA.isNull() && !m_imageB.isNull(); }
    bool imageAlignmentAdjustable() const;
    QString alignmentSummary() const;
    QString alignmentImageSymbolName() const;
    QIcon alignmentImage() const;

    // Opens the alignment panel below the sender when it is a button, else
    // below the window's alignment toolbar item; beeps without either.
    // Closes it when it is open.
    void showImageAlignmentPopover(QObject *sender);
    TSLImageAlignmentViewController *alignmentViewController() const;
    QWidget *alignmentPopover() const;
    void updateAlignmentViewController();

    // Grouped updates.
    void beginGroupedUpdate();
    void endGroupedUpdate();
    bool isGroupedUpdate() const { return m_groupedUpdateCount > 0; }
    // Whether the primary image view waits for its picture (the difference
    // mask of large images), showing the source image meanwhile.
    bool isPrimaryPicturePending() const;
    void groupedUpdateWithBlock(const std::function<void()> &block);
    bool isRestoring() const { return m_isRestoring; }

    QVariantMap stateDictionary() const;
    void restoreFromStateDictionary(const QVariantMap &dictionary);

    QWidget *placeholderView() const { return m_placeholderView; }
    void setPlaceholderView(QWidget *placeholder);
    void updatePlaceholder();

    double bottomToolbarInset() const { return m_bottomToolbarInset; }
    QMarginsF contentInsets() const;
    void setContentInsets(const QMarginsF &insets);
    QMarginsF handleInsets() const;
    void setHandleInsets(const QMarginsF &insets);
    QColor backgroundColor() const;
    void setBackgroundColor(const QColor &color) override;
    QBrush transparencyColor() const;
    void setTransparencyColor(const QBrush &brush) override;
    TSLImageToolMode currentToolMode() const;
    void setCurrentToolMode(TSLImageToolMode mode);
    TSLImageMiniMapBehavior miniMapBehavior() const;
    void setMiniMapBehavior(TSLImageMiniMapBehavior behavior) override;

    // Zoom and scroll of the active view: the side-by-side view in Two-Up,
    // the primary image view otherwise.
    double zoomFactor() const override;
    void setZoomFactor(double zoomFactor, bool animated = true) override;
    void setZoomFactorWithoutAnimation(double zoomFactor) { setZoomFactor(zoomFactor, false); }
    qint64 currentZoomMode() const override;
    void setCurrentZoomMode(qint64 mode) override;
    bool isZoomToFit() const;
    bool isAdaptiveZoom() const;
    bool canZoomIn() const override;
    bool canZoomOut() const override;
    void zoomImageToRect(const QRectF &documentRect);
    void zoomImageToFit(bool animated = true) override;
    void zoomImageAdaptive(bool animated = true) override;
    void zoomImageToActualSize(bool animated = true) override;
    void zoomIn() override;
    void zoomOut() override;
    QPointF relativeCenterInDocument() const;
    void scrollToRelativeCenter(QPointF relativeCenter);

    TSLImageView *primaryImageView() const { return m_primaryImageView; }
    TSLImageSplitterMaskView *splitterMaskView() const { return m_splitterMaskView; }
    TSLSideBySideImageView *sideBySideImageView() const { return m_sideBySideImageView; }
    // The image view whose zoom a mode shows: image view A of the
    // side-by-side view in Two-Up, else the primary image view.
    TSLImageView *zoomImageViewForMode(quint64 mode) const;
    // What the mini map of an image view shows instead of its own image:
    // comparable image B in Split, else none.
    TSLCIImage miniMapImageForImageView(TSLImageView *imageView) const override;

    // TSLImageViewDelegate
    void imageViewDidHoverAtDocumentPoint(TSLImageView *imageView, QPointF point) override;
    void imageViewDidSingleClickAtDocumentPoint(TSLImageView *imageView, QPointF point) override;
    void imageViewDidDoubleClickAtDocumentPoint(TSLImageView *imageView, QPointF point) override;
    void imageViewDidExitHover(TSLImageView *imageView) override;
    QMenu *imageViewMenuForImage(TSLImageView *imageView, const TSLCIImage *image, QPointF documentPoint) override;

    // TSLImageAlignmentViewControllerDelegate
    void imageAlignmentDidChange(quint64 anchor) override;
    void imageAlignmentModeDidChange(quint64 mode) override;
    void imageAlignmentManualTransformDidChange(const QTransform &transform) override;

signals:
    void comparisonModeChanged();
    void sourceImageChanged();
    void imageAChanged();
    void imageBChanged();
    void alignmentModeChanged();
    void effectiveAlignmentModeChanged();
    void imageAlignmentChanged();
    void imageAlignmentAvailableChanged();
    void manualTransformChanged();
    void twoUpVerticalChanged();
    void differenceModeChanged();
    void differenceMaskOpacityChanged();
    // The active view's zoom factor or zoom mode changed (scrolling alone does not count).
    void zoomFactorChanged();
    // Every answer that was taken, quick updates included.
    void alignmentDidUpdate();
    void primaryPicturePendingChanged();

protected:
    // Asks the image processor; the seam through which tests count and hold
    // alignment requests.
    virtual void alignImagesWithRequest(const RequestPointer &request, TSLImageProcessor::AlignCompletion completion);

    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    // Calls the same member on the side-by-side view in Two-Up, else on the
    // primary image view.
    template <typename Call>
    decltype(auto) onActiveZoomView(Call call) const
    {
        if (m_comparisonMode == TSLImageComparisonModeTwoUp)
            return call(m_sideBySideImageView);
        return call(m_primaryImageView);
    }

    void notifyZoomIfChanged();
    void handleComparisonModeChange(quint64 oldMode, quint64 newMode);
    void handleAlignmentModeChange();
    void handleImageAlignmentChange();
    void handleManualTransformChange();
    void applySubviewVisibility();
    void updateImage();
    void makeContainerImages();
    void takeAlignmentAnswer(const QList<ResultPointer> &results, quint64 effectiveMode);
    void realignAndNotify();
    void applyQuickUpdate(const ResultPointer &replaced, const ResultPointer &result, const PLError &error);
    void notifyDelegateAlignmentDidChange();

    qint64 m_groupedUpdateCount = 0;
    bool m_isRestoring = false;
    bool m_homographicEligible = true;
    bool m_alignmentIsReasonable = false;
    bool m_twoUpVertical = true;
    TSLCIImage m_imageA;
    TSLCIImage m_imageB;
    double m_bottomToolbarInset = 0;
    TSLImageComparisonViewDelegate *m_delegate = nullptr;
    quint64 m_comparisonMode = TSLImageComparisonModeTwoUp;
    quint64 m_sourceImage = TSLImageComparisonSourceImageA;
    TSLCIImage m_comparableImageA;
    TSLCIImage m_comparableImageB;
    TSLImageAlignmentObservation m_alignmentObservation;
    quint64 m_alignmentMode = TSLImageAlignmentModeAnchor;
    quint64 m_effectiveAlignmentMode = TSLImageAlignmentModeAuto;
    QList<ResultPointer> m_alignmentResults;
    std::optional<double> m_alignmentQualityScore;
    QPointer<QWidget> m_placeholderView;
    quint64 m_imageAlignment = TSLImageAnchorAlignmentCenter;
    quint64 m_differenceMode = 0;
    double m_differenceMaskOpacity = 0.85;
    double m_notifiedZoomFactor = 0;
    qint64 m_notifiedZoomMode = -1;
    QColor m_similarityHighlightColor; // invalid: none set
    QColor m_differenceHighlightColor;
    TSLImageView *m_primaryImageView;
    TSLBackgroundPicture *m_backgroundPicture;
    TSLImageSplitterMaskView *m_splitterMaskView;
    TSLSideBySideImageView *m_sideBySideImageView;
    TSLImageAlignmentPopover *m_alignmentPopover;
    QPointF m_maskPoint1{0.5, 0};
    QPointF m_maskPoint2{0.5, 1};
    QTransform m_manualTransform;
    // Numbers the alignment requests; an answer is taken only for the newest.
    quint64 m_alignmentGeneration = 0;
    // The newest request, whether its answer is still to come, and the mode
    // the last answer chose.
    RequestPointer m_alignmentRequest;
    bool m_alignmentAnswerPending = false;
    quint64 m_answeredAlignmentMode = TSLImageAlignmentModeAuto;
    // What the primary image view was last given in One-up or Difference
    // mode, so that the same picture (a mask of large images) is not made twice.
    struct PrimaryPicture
    {
        TSLCIImage a;
        TSLCIImage b;
        quint64 comparisonMode = 0;
        quint64 sourceImage = 0;
        quint64 differenceMode = 0;
        double opacity = 0;
        QColor similarityColor;
        QColor differenceColor;
        bool operator==(const PrimaryPicture &) const = default;
    };
    std::optional<PrimaryPicture> m_primaryPicture;
};
