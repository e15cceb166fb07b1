#pragma once

#include "TSCoreImageRep.h"
#include "TSImageScopeConflictResolutionViewController.h"
#include "TSImageScopeContainerView.h"
#include "TSLCIImage.h"
#include "TSLImageComparisonView.h"
#include "TSLImageComparisonViewDelegate.h"
#include "TSLImageScopeBaseViewController.h"
#include "TSLImageScopeViewStateKeeper.h"
#include "TSLPixelInspectorScope.h"
#include "TSPlaceholderViewController.h"

#include <QPointer>
#include <QStringList>
#include <QVariantMap>

#include <functional>
#include <memory>

class QMenu;
class TSImageScopeDataController;
class TSLImageComparisonInspectorSource;
class TSLImageComparisonModeControls;
class TSLImageFlicker;
class TSLToolbarItemGroup;
class TSLWindowToolbarItem;
class TSScopeStateDescriptor;

// The scope that compares two images (and chooses between them in an image
// merge): owns the comparison view, its placeholder, the merge strip, the
// bottom toolbar's controls of the four modes, the One-Up flicker, the pixel
// inspector's source, the view state kept per changeset item and the window
// subtitle with the image sizes. Its data controller hands it each new state
// of the pair. The comparison mode persists in the settings. Created by the
// scope host, which owns it; main thread only.
class TSLImageScopeViewController : public TSLImageScopeBaseViewController,
                                    public TSLImageComparisonViewDelegate,
                                    public TSLPixelInspectorScope
{
    Q_OBJECT
    // The comparison view controller reads the merge's unresolved conflicts through it.
    Q_PROPERTY(QObject *dataController READ dataControllerObject CONSTANT)

public:
    static inline const QString SubtitleFormat = QStringLiteral("%1 × %2 pixels");
    static inline const QString SubtitleSeparator = QStringLiteral(" | ");
    // Menu tags.
    static constexpr int ComparisonModeTagBase = 200;
    static constexpr int ImageAlignmentTag = 410;
    static constexpr int ChoiceTagBase = 800;
    static constexpr int SwitchEverySubmenuTag = 810;
    static constexpr int MaskOverlaySubmenuTag = 810;
    static constexpr int DifferenceRenditionSubmenuTag = 820;
    static constexpr int StartStopTag = 840;
    // The window toolbar's group of the four comparison modes.
    static inline const QString TSMetalImageViewModeGroupIdentifier
        = QStringLiteral("TSMetalImageViewModeGroupIdentifier");

    explicit TSLImageScopeViewController(const QString &scopeIdentifier, QObject *parent = nullptr);
    ~TSLImageScopeViewController() override;

    TSImageScopeDataController &dataController() const { return *m_dataController; }
    QObject *dataControllerObject() const;
    TSLImageComparisonView *imageComparisonView() const { return m_imageComparisonView; }
    TSImageScopeContainerView *containerView() const { return m_containerView; }
    TSPlaceholderViewController *placeholderViewController() const { return m_placeholderViewController; }
    bool is3UpScope() const;
    bool hasTwoImages() const;

    // TSLImageScopeBaseViewController
    TSLImageViewProtocol *zoomableImageView() const override;
    TSLImageComparisonView *activeImageComparisonView() const override { return m_imageComparisonView; }
    QString exportDataType() const override;

    // --- State of the pair ---
    void updateWithStateDescriptor(const TSScopeStateDescriptor &descriptor) override;
    const TSLImageScopeViewStateKeeper &viewState() const { return m_viewState; }
    void updateDocumentSubtitle() override;
    // The subtitle for the pixel sizes of the images shown, A first.
    static QString subtitleForImageSizes(const QList<QSizeF> &sizes);
    void updatePlaceholder();
    Q_INVOKABLE void showDefaultHistoricalFile(QObject *sender = nullptr);
    void saveStateInDictionary(QVariantMap &state) const override;
    void restoreStateFromDictionary(const QVariantMap &state) override;

    // TSLPixelInspectorScope.
    TSLPixelInspectorCoordinating *pixelInspectorCoordinator() const override;

    // What the pixel inspector is told of A and B, and how its points map into them.
    TSLImageComparisonInspectorSource *pixelInspectorSource() const { return m_inspectorSource.get(); }
    // The debug window with the content rectangles of A and B and B's outline
    // over the container, and the alignment's results and transforms.
    Q_INVOKABLE void debugShowContentRectVisualization(QObject *sender = nullptr);
    void updatePixelInspectorIndicators() override;
    void pixelInspectorDidRecordPoint() override;
    bool hasPixelInspectorImage() const override;
    bool areImagesCurrentlyLoaded() const override;
    std::function<void()> imagesLoadedCallback() const override { return m_imagesLoadedCallback; }
    void setImagesLoadedCallback(std::function<void()> callback) override
    {
        m_imagesLoadedCallback = std::move(callback);
    }

    // --- Settings and the view's changes ---
    void updateForComparisonModeChange();
    void updateForConflictResolutionChange();
    void updateForDifferenceMaskHighlightDefaultsChange();
    void updateForAutomaticAlignmentDefaultsChange();
    void readerModeDidChange();

    // --- Bottom toolbar ---
    std::optional<QList<QWidget *>> leadingItemsForToolbar(TSToolbarView *toolbar) override;
    std::optional<QList<QWidget *>> centerItemsForToolbar(TSToolbarView *) override { return QList<QWidget *>(); }
    void validateBottomToolbar();
    bool validateSegmentedControl(TSToolbarSegmentedControl *control) override;
    TSLImageComparisonModeControls &modeControls() const { return *m_modeControls; }

    // --- Window toolbar: the mode group and the alignment item ---
    QStringList toolbarLeadingItemIdentifiers(QToolBar *toolbar) const override;
    QAction *toolbarItemForItemIdentifier(QToolBar *toolbar, const QString &identifier) override;
    // Selects the group's subitem of the current mode; the alignment item validates itself.
    Q_INVOKABLE bool validateToolbarItem(QAction *item);

    // --- Menus ---
    QList<QAction *> itemsForMenuWithIdentifier(const QString &identifier) override;
    QList<QAction *> itemsForMenuWithIdentifier(const QString &identifier, quint64 comparisonMode);
    Q_INVOKABLE bool validateMenuItem(QAction *item);
    // Only the merge strip's own commands are answered (by the strip); every other item is refused.
    Q_INVOKABLE bool validateUserInterfaceItem(QAction *item);
    // The pointer lock, then the background's commands when no image is under
    // the pointer, else the commands of the files of the images there.
    QMenu *contextMenuForImages(bool hasImageA, bool hasImageB);

    // --- Actions ---
    Q_INVOKABLE void selectComparisonMode(QObject *sender);
    Q_INVOKABLE void selectTwoUpOrientation(QObject *sender);
    Q_INVOKABLE void selectDifferenceMode(QObject *sender);
    Q_INVOKABLE void selectSourceImage(QObject *sender);
    Q_INVOKABLE void selectDifferenceMaskAlphaFromSlider(QObject *sender);
    Q_INVOKABLE void selectDifferenceMaskAlpha(QObject *sender);
    Q_INVOKABLE void selectImageAlignment(QObject *sender);
    Q_INVOKABLE void maskLinePositionAction(QObject *sender);
    Q_INVOKABLE void selectTimerInterval(QObject *sender);
    Q_INVOKABLE void togglePlayPause(QObject *sender = nullptr);
    // The Merge menu's choices of an image merge: they set the merge's side.
    Q_INVOKABLE void chooseAMenuItemAction(QObject *sender = nullptr);
    Q_INVOKABLE void chooseBMenuItemAction(QObject *sender = nullptr);
    TSLImageFlicker &flicker() const { return *m_flicker; }
    // One tick of the flicker: the other image is shown.
    void flickerTimerDidFire();

    // TSLImageComparisonViewDelegate
    QMenu *imageComparisonViewMenuForEvent(TSLImageComparisonView *view, const TSLCIImage &imageA,
                                           const TSLCIImage &imageB) override;
    void imageComparisonViewNeedsAppearanceUpdate(TSLImageComparisonView *) override
    {
        updateForTransparencyDefaultsChange();
    }
    std::optional<bool> shouldShowPlaceholderImageComparisonView(TSLImageComparisonView *view) override;
    void imageComparisonViewDidHoverAtDocumentPoint(TSLImageComparisonView *view, QPointF point,
                                                    TSLImageView *imageView) override;
    void imageComparisonViewDidSingleClickAtDocumentPoint(TSLImageComparisonView *view, QPointF point,
                                                          TSLImageView *imageView) override;
    void imageComparisonViewDidDoubleClickAtDocumentPoint(TSLImageComparisonView *view, QPointF point,
                                                          TSLImageView *imageView) override;
    void imageComparisonViewDidExitHover(TSLImageComparisonView *view) override;
    void imageComparisonViewDidChangeAlignment(TSLImageComparisonView *view) override;

    void removeObservations() override;

protected:
    void loadView() override;
    void viewDidLoad() override;
    void representedObjectDidChange() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void installKVO();
    TSLToolbarItemGroup *comparisonModeToolbarGroup(QToolBar *toolbar);
    TSLWindowToolbarItem *imageAlignmentToolbarItem(QToolBar *toolbar);
    static constexpr const char *ModeGroupSubitemPropertyName = "imageComparisonModeSubitem";
    void takeSubmenuItems(QMenu *submenu);
    // The images still loading, and one more while the comparison's picture is made.
    quint64 loadingCountWithPrimaryPicture(quint64 imagesLoading) const;
    void applyMaskLinePreset(qint64 preset);
    void setDocumentSide(qint32 side);

    std::unique_ptr<TSImageScopeDataController> m_dataController;
    std::unique_ptr<TSLImageComparisonInspectorSource> m_inspectorSource;
    QPointer<TSImageScopeContainerView> m_containerView;
    QPointer<TSImageScopeConflictResolutionViewController> m_conflictResolutionViewController;
    QPointer<TSPlaceholderViewController> m_placeholderViewController;
    QPointer<TSLImageComparisonView> m_imageComparisonView;
    std::function<void()> m_imagesLoadedCallback;
    TSLImageFlicker *m_flicker;
    TSLImageComparisonModeControls *m_modeControls;
    TSLImageScopeViewStateKeeper m_viewState;
    quint64 m_previousLoadingCount = 0;
    // The reps shown and their images, so that an unchanged rep keeps its image object.
    std::shared_ptr<TSCoreImageRep> m_shownReps[2];
    QPointer<TSLImageView> m_lastPixelInspectorHoverView;
    // The image view the pointer was last reported in.
    QPointer<TSLImageView> m_pointerImageView;
    TSLCIImage m_shownImages[2];
    QPointer<QObject> m_observedMergeDocument;
    QMetaObject::Connection m_mergeDocumentConnection;
};
