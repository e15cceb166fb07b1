#pragma once

#include "TSChangesetFileNavigation.h"
#include "TSChangesetFileStepperDelegate.h"
#include "TSLImagePixelInspectorCoordinatorDataSource.h"
#include "TSLImageScopeBaseViewController.h"
#include "TSLImageViewDelegate.h"
#include "TSLPixelInspectorScope.h"

#include <QPointer>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <optional>

class QMenu;
class TSChangesetFileStepperToolbarItem;
class TSCoreImageRep;
class TSImageScopeDataController;
class TSLContainerWithToolbarView;
class TSLImageView;

// The image scope's viewer of one image file with no comparison: the image
// view with its zoom (through the View menu; the strip holds only the file
// stepper of a changeset), the loading badge, the pixel inspector for side
// A, the view state of each changeset item (waiting for the image when it
// is not in yet) and stepping to the changeset's neighbouring files. The
// viewer host makes it by its class name. Main thread only.
class TSLImageScopeViewerViewController : public TSLImageScopeBaseViewController,
                                          public TSLImageViewDelegate,
                                          public TSLPixelInspectorScope,
                                          public TSLImagePixelInspectorCoordinatorDataSource,
                                          public TSChangesetFileStepperDelegate
{
    Q_OBJECT

public:
    explicit TSLImageScopeViewerViewController(const QString &scopeIdentifier, QObject *parent = nullptr);
    ~TSLImageScopeViewerViewController() override;

    TSLImageView *imageView() const;
    TSImageScopeDataController &dataController() const { return *m_dataController; }
    TSLContainerWithToolbarView *containerView() const;
    const std::optional<QVariantMap> &pendingStateToRestore() const { return m_pendingStateToRestore; }
    quint64 previousLoadingCount() const { return m_previousLoadingCount; }
    bool is3UpScope() const;

    // TSLImageScopeBaseViewController
    TSLImageViewProtocol *zoomableImageView() const override;
    QString exportDataType() const override;
    void updateWithStateDescriptor(const TSScopeStateDescriptor &descriptor) override;
    void updatePixelInspectorIndicators() override;
    void saveStateInDictionary(QVariantMap &state) const override;
    void restoreStateFromDictionary(const QVariantMap &state) override;
    void removeObservations() override;
    // Mode 2 adaptive, 1 fit, 0 the factor; never animated.
    void applyZoom(qint64 mode, double factor);
    // Whether the shown image has alpha: what its file's image said, else
    // its type (a JPEG has none).
    bool currentImageHasAlpha() const;

    // The strip: only the changeset's file stepper, at the trailing end.
    std::optional<QList<QWidget *>> leadingItemsForToolbar(TSToolbarView *) override { return QList<QWidget *>(); }
    std::optional<QList<QWidget *>> centerItemsForToolbar(TSToolbarView *) override { return QList<QWidget *>(); }
    std::optional<QList<QWidget *>> trailingItemsForToolbar(TSToolbarView *toolbar) override;

    // Stepping to the changeset's previous or next file.
    bool changesetFileNavigationAvailable() const { return m_fileNavigation.isAvailable(); }
    TSChangesetFileStepperToolbarItem *currentChangesetFileStepperToolbarItem();
    bool canNavigateToAdjacentChangesetFileForward(bool forward) const;
    void navigateToAdjacentChangesetFileForward(bool forward);
    Q_INVOKABLE void navigateSelectNextAction(QObject * = nullptr) { navigateToAdjacentChangesetFileForward(true); }
    Q_INVOKABLE void navigateSelectPreviousAction(QObject * = nullptr)
    {
        navigateToAdjacentChangesetFileForward(false);
    }
    bool changesetFileStepperCanNavigateForward(TSChangesetFileStepperViewController *, bool forward) override
    {
        return canNavigateToAdjacentChangesetFileForward(forward);
    }
    void changesetFileStepperNavigateForward(TSChangesetFileStepperViewController *, bool forward) override
    {
        navigateToAdjacentChangesetFileForward(forward);
    }

    Q_INVOKABLE bool validateMenuItem(QAction *item);
    // The stepping actions answer whether the step can be taken; every other item is refused.
    Q_INVOKABLE bool validateUserInterfaceItem(QAction *item);

    // TSLPixelInspectorScope
    TSLPixelInspectorCoordinating *pixelInspectorCoordinator() const override;
    bool hasPixelInspectorImage() const override;
    bool areImagesCurrentlyLoaded() const override;
    std::function<void()> imagesLoadedCallback() const override { return m_imagesLoadedCallback; }
    void setImagesLoadedCallback(std::function<void()> callback) override
    {
        m_imagesLoadedCallback = std::move(callback);
    }

    // TSLImagePixelInspectorCoordinatorDataSource: side A is the image, side B is empty.
    TSLCIImage pixelInspectorImageA() const override;
    TSLCIImage pixelInspectorImageB() const override { return {}; }
    PLColorSpace pixelInspectorNativeColorSpaceA() const override;
    PLColorSpace pixelInspectorNativeColorSpaceB() const override { return {}; }
    QRectF pixelInspectorContentRectA() const override;
    QRectF pixelInspectorContentRectB() const override { return {}; }
    std::shared_ptr<TSFile> pixelInspectorFileA() const override;
    std::shared_ptr<TSFile> pixelInspectorFileB() const override { return nullptr; }
    bool pixelInspectorImageHasAlphaA() const override { return currentImageHasAlpha(); }
    bool pixelInspectorImageHasAlphaB() const override { return false; }
    QString pixelInspectorCoordinatesTextForDocumentPoint(QPointF documentPoint, const TSLImagePixelSample *sampleA,
                                                          const TSLImagePixelSample *sampleB) const override;
    bool pixelInspectorMapDocumentPointToImagePointA(QPointF documentPoint, QPointF *imagePoint,
                                                     bool *isInside) const override;
    bool pixelInspectorMapDocumentPointToImagePointB(QPointF documentPoint, QPointF *imagePoint,
                                                     bool *isInside) const override;

    // TSLImageViewDelegate
    void imageViewDidHoverAtDocumentPoint(TSLImageView *, QPointF point) override
    {
        pixelInspectorHoverAtDocumentPoint(point);
    }
    void imageViewDidSingleClickAtDocumentPoint(TSLImageView *, QPointF point) override
    {
        pixelInspectorSingleClickAtDocumentPoint(point);
    }
    void imageViewDidDoubleClickAtDocumentPoint(TSLImageView *, QPointF point) override
    {
        pixelInspectorDoubleClickAtDocumentPoint(point);
    }
    void imageViewDidExitHover(TSLImageView *) override { pixelInspectorExitHover(); }
    QMenu *imageViewMenuForImage(TSLImageView *imageView, const TSLCIImage *image, QPointF documentPoint) override;

protected:
    void loadView() override;
    void viewDidLoad() override;
    void representedObjectDidChange() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void installKVO();
    void readerModeDidChange();

    std::unique_ptr<TSImageScopeDataController> m_dataController;
    TSChangesetFileNavigation m_fileNavigation;
    QPointer<TSLContainerWithToolbarView> m_containerView;
    QPointer<TSLImageView> m_imageView;
    std::function<void()> m_imagesLoadedCallback;
    std::optional<QVariantMap> m_pendingStateToRestore;
    quint64 m_previousLoadingCount = 0;
    // The file of the last state, the rep shown and its image, made once per rep.
    std::shared_ptr<TSFile> m_shownSelection;
    std::shared_ptr<TSCoreImageRep> m_shownRep;
    TSLCIImage m_shownImage;
};
