#pragma once

#include "TSLCIImage.h"
#include "TSLImageComparisonEnumerations.h"
#include "TSLImageProcessor.h"
#include "TSLImageViewDelegate.h"

#include <QMarginsF>
#include <QPointer>
#include <QVariantMap>
#include <QWidget>

#include <functional>
#include <optional>

class TSLBackgroundPicture;
class TSLImageAlignmentPopover;
class TSLImageAlignmentViewController;
class TSLImageComparisonAlignment;
class TSLImageComparisonDisplay;
class TSLImageComparisonViewDelegate;
class TSLImageSplitterMaskView;
class TSLImageView;
class TSLSideBySideImageView;

// The central view of an image comparison: shows the two images as its
// alignment places them (the comparable images) in one of four modes: Two-Up
// through the side-by-side view, One-Up, Split and Difference through the
// primary image view, with the splitter over it in Split. Setting a property
// (its own or its alignment's) runs its change handler at once; between
// beginGroupedUpdate and endGroupedUpdate the handlers neither align nor
// render, and the end starts one alignment. Owns its subviews, its alignment
// and the alignment panel; the delegate and the placeholder belong to the
// owner. Main thread only.
class TSLImageComparisonView : public QWidget, public TSLImageViewDelegate
{
    Q_OBJECT
    Q_PROPERTY(quint64 comparisonMode READ comparisonMode WRITE setComparisonMode NOTIFY comparisonModeChanged)
    Q_PROPERTY(quint64 sourceImage READ sourceImage WRITE setSourceImage NOTIFY sourceImageChanged)

public:
    static inline const QString AlignmentToolbarItemIdentifier
        = QStringLiteral("TSLImageAlignmentToolbarItemIdentifier");

    using RequestPointer = TSLImageProcessor::RequestPointer;
    using ResultPointer = TSLImageProcessor::ResultPointer;

    explicit TSLImageComparisonView(QWidget *parent = nullptr);
    ~TSLImageComparisonView() override;

    TSLImageComparisonViewDelegate *delegate() const { return m_delegate; }
    void setDelegate(TSLImageComparisonViewDelegate *delegate) { m_delegate = delegate; }

    // The pair, how B is placed onto A, and the images as placed.
    TSLImageComparisonAlignment *alignment() const { return m_alignment; }
    // The zoom of the view the mode shows, and what all image views share.
    TSLImageComparisonDisplay *display() const { return m_display; }
    // A change (by identity) starts a new alignment.
    void setImages(const TSLCIImage &imageA, const TSLCIImage &imageB);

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

    // Opens the alignment panel below the sender when it is a button, else
    // below the window's alignment toolbar item; beeps without either.
    // Closes it when it is open.
    void showImageAlignmentPopover(QObject *sender);
    TSLImageAlignmentViewController *alignmentViewController() const;
    QWidget *alignmentPopover() const;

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

    QMarginsF handleInsets() const;
    void setHandleInsets(const QMarginsF &insets);

    TSLImageView *primaryImageView() const { return m_primaryImageView; }
    TSLImageSplitterMaskView *splitterMaskView() const { return m_splitterMaskView; }
    TSLSideBySideImageView *sideBySideImageView() const { return m_sideBySideImageView; }
    // What the mini map of an image view shows instead of its own image:
    // comparable image B in Split, else none.
    TSLCIImage miniMapImageForImageView(TSLImageView *imageView) const override;

    // TSLImageViewDelegate
    void imageViewDidHoverAtDocumentPoint(TSLImageView *imageView, QPointF point) override;
    void imageViewDidSingleClickAtDocumentPoint(TSLImageView *imageView, QPointF point) override;
    void imageViewDidDoubleClickAtDocumentPoint(TSLImageView *imageView, QPointF point) override;
    void imageViewDidExitHover(TSLImageView *imageView) override;
    QMenu *imageViewMenuForImage(TSLImageView *imageView, const TSLCIImage *image, QPointF documentPoint) override;

signals:
    void comparisonModeChanged();
    void sourceImageChanged();
    void twoUpVerticalChanged();
    void differenceModeChanged();
    void differenceMaskOpacityChanged();
    void primaryPicturePendingChanged();

protected:
    // Asks the image processor; the seam through which tests count and hold
    // alignment requests.
    virtual void alignImagesWithRequest(const RequestPointer &request, TSLImageProcessor::AlignCompletion completion);

    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void handleComparisonModeChange(quint64 oldMode, quint64 newMode);
    void observeAlignment();
    void updateAlignmentViewController();
    void applySubviewVisibility();
    void updateImage();

    qint64 m_groupedUpdateCount = 0;
    bool m_isRestoring = false;
    bool m_twoUpVertical = true;
    TSLImageComparisonViewDelegate *m_delegate = nullptr;
    quint64 m_comparisonMode = TSLImageComparisonModeTwoUp;
    quint64 m_sourceImage = TSLImageComparisonSourceImageA;
    QPointer<QWidget> m_placeholderView;
    quint64 m_differenceMode = 0;
    double m_differenceMaskOpacity = 0.85;
    QColor m_similarityHighlightColor; // invalid: none set
    QColor m_differenceHighlightColor;
    TSLImageComparisonAlignment *m_alignment;
    TSLImageView *m_primaryImageView;
    TSLBackgroundPicture *m_backgroundPicture;
    TSLImageSplitterMaskView *m_splitterMaskView;
    TSLSideBySideImageView *m_sideBySideImageView;
    TSLImageComparisonDisplay *m_display;
    TSLImageAlignmentPopover *m_alignmentPopover;
    QPointF m_maskPoint1{0.5, 0};
    QPointF m_maskPoint2{0.5, 1};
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
