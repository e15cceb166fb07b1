#pragma once

#include "PLColor.h"
#include "TSLCIImage.h"
#include "TSLPixelInspectorTypes.h"
#include "TSViewController.h"

#include <QBrush>
#include <QByteArray>
#include <QPointer>
#include <QString>

#include <atomic>
#include <cmath>
#include <functional>
#include <memory>
#include <optional>

class QLabel;
class QMenu;
class QScrollArea;
class QThreadPool;
class QVBoxLayout;
class QWidget;
class TSLColorBarsView;
class TSLImagePixelInspectorSampleUpdate;
class TSLImagePixelInspectorStaticUpdate;
class TSLPixelAndImageInfoView;
class TSLPixelInspectorPresenter;
class TSLPixelInspectorState;
class TSLSidebarHeaderView;
class TSLSwatchAndHexView;
class TSToolbarSegmentedControl;
class TSToolbarSegmentedControlSegment;

// The pixel inspector panel: the swatches with their hexadecimal values, an
// info section per image and the channel bars with the difference, above a
// footer with the lock and the options. It owns the inspector's state and
// presenter, forwards the coordinator's updates to the presenter, decides the
// display space, whether the bars offer Common/Display, the lock and the
// automatic collapse of the info sections in a short column, and computes the
// images' value ranges on a serial worker of its own. Main thread.
class TSLImagePixelInspectorViewController : public TSViewController
{
    Q_OBJECT

public:
    static inline const QString DisplayFormatKey = QStringLiteral("TSLPixelCompareDisplayFormat");
    static inline const QString AutoCollapseInfoViewsKey = QStringLiteral("TSLPixelCompareAutoCollapseInfoViews");
    static inline const QString DebugCoordinatesKey = QStringLiteral("TSLPixelInspectorDebugCoordinates");
    static constexpr int PanelWidth = 270;
    static constexpr int FooterHeight = 36;
    // The space after the modules, or the scroll bar's width.
    static constexpr int TrailingInset = 10;

    explicit TSLImagePixelInspectorViewController(QObject *parent = nullptr);
    ~TSLImagePixelInspectorViewController() override;

    // From the coordinator.
    void applyStaticUpdate(const TSLImagePixelInspectorStaticUpdate &update);
    void applySampleUpdate(const TSLImagePixelInspectorSampleUpdate &update);
    void refreshForMaximaChange();
    void reset();
    // A null space means sRGB.
    void updateDisplayColorSpace(const PLColorSpace &space, bool matchesNativeA, bool matchesNativeB);
    void updateDisplaySampleColor(const PLColor &colorA, const PLColor &colorB);
    void updateDisplaySamples(const PLColor &nativeColorA, const PLColor &nativeColorB, const PLColor &displaySampleA,
                              const PLColor &displaySampleB, const PLColorSpace &displaySpace);
    // Yes while the bars show display-space values.
    bool barsUseDisplaySpace() const;
    void updateBarModeToggleVisible(bool visible, bool usesDisplay);
    // Kept only when finite with a finite maximum above 0; else none (0 of 1).
    void updateDifferenceValue(double value, double maxValue);
    void setFreezeDidChange(std::function<void(bool)> handler) { m_freezeDidChange = std::move(handler); }
    void setMaximaDidChange(std::function<void()> handler) { m_maximaDidChange = std::move(handler); }

    // The value ranges: a request per change of the images or their spaces
    // (the very same four inputs start nothing); the newest request wins,
    // and while frozen its results wait unless it was allowed then.
    void updateWithImages(const TSLCIImage &imageA, const PLColorSpace &colorSpaceA, const TSLCIImage &imageB,
                          const PLColorSpace &colorSpaceB, bool allowFrozenMaximaUpdate = false);
    void applyPendingMaximaIfNeeded();
    bool hasMaxComponentsA() const;
    bool hasMaxComponentsB() const;
    bool hasMinComponentsA() const;
    bool hasMinComponentsB() const;
    TSLPixelComponents maxComponentsA() const;
    TSLPixelComponents maxComponentsB() const;
    TSLPixelComponents minComponentsA() const;
    TSLPixelComponents minComponentsB() const;
    TSLPixelComponents displayMaxComponentsA() const;
    TSLPixelComponents displayMaxComponentsB() const;
    TSLPixelComponents displayMinComponentsA() const;
    TSLPixelComponents displayMinComponentsB() const;
    void updateMaxComponents(const TSLPixelComponents &componentsA, bool hasA, const TSLPixelComponents &componentsB,
                             bool hasB);
    void updateMinComponents(const TSLPixelComponents &componentsA, bool hasA, const TSLPixelComponents &componentsB,
                             bool hasB);
    static bool shouldShowGrayBarsForColorSpace(const PLColorSpace &colorSpaceA, const PLColorSpace &colorSpaceB,
                                                const TSLCIImage &imageA, const TSLCIImage &imageB);
    quint64 requestID() const { return m_requestID; }

    // The lock. Target and action are read when the view loads.
    void setFreezeControlTarget(QObject *target);
    void setFreezeControlAction(const QByteArray &action) { m_freezeControlAction = action; }
    bool isFrozen() const { return m_frozen; }
    void setFrozen(bool frozen);
    TSToolbarSegmentedControl *freezeControl() const;
    TSToolbarSegmentedControlSegment *freezeButton() const;

    void updateSwatchBackgroundColor(const std::optional<QBrush> &pattern);
    // The sidebar sets the width: the panel's own 270 goes.
    void prepareForSidebarEmbedding();
    void setSidebarAnimationActive(bool active);
    void updateAppearanceForWindow(QWidget *window, bool renderAsActive);

    // The value format: "TSLPixelCompareDisplayFormat" below 4 (as an
    // unsigned number), else RGB.
    static qint64 storedValueFormat();
    qint64 valueFormat() const { return m_valueFormat; }
    void setValueFormat(qint64 valueFormat);
    void applyStoredUpdate();

    // The options menu, made anew for each click; shown unless a test asks not to.
    QMenu *makeOptionsMenu();
    void setShowsOptionsMenu(bool shows) { m_showsOptionsMenu = shows; }
    void updateForcedCollapseForInfoViews();

    const std::shared_ptr<TSLPixelInspectorState> &state() const { return m_state; }
    TSLPixelInspectorPresenter *presenter() const { return m_presenter.get(); }
    QLabel *coordinatesField() const;
    TSLSwatchAndHexView *swatchAndHexView() const;
    TSLPixelAndImageInfoView *infoViewA() const;
    TSLPixelAndImageInfoView *infoViewB() const;
    TSLColorBarsView *colorBarsView() const;
    QScrollArea *contentScrollView() const;
    TSLSidebarHeaderView *headerView() const;
    bool embedsInSidebar() const { return m_embedInSidebar; }
    bool hasOwnWidth() const { return m_hasOwnWidth; }

public slots:
    void toggleFreeze(QObject *sender = nullptr);
    void optionButtonAction(QObject *sender = nullptr);
    void togglePreferChannelValuesAsFloat();
    void toggleAutoCollapseInfoViews();

protected:
    void loadView() override;
    void viewDidLoad() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct RangeDelivery;

    QWidget *buildCardsView();
    void buildFooter(QWidget *footer);
    void deliverRanges(const RangeDelivery &delivery);
    void userDefaultsDidChange(const QString &key);

    std::shared_ptr<TSLPixelInspectorState> m_state;
    std::unique_ptr<TSLPixelInspectorPresenter> m_presenter;
    std::unique_ptr<QThreadPool> m_maxQueue;
    // The newest request, also read by queued jobs to skip superseded work.
    std::shared_ptr<std::atomic<quint64>> m_latestRequest;
    quint64 m_requestID = 0;
    quint64 m_allowMaximaUpdateRequestID = 0;
    std::function<void()> m_maximaDidChange;
    std::function<void(bool)> m_freezeDidChange;
    qint64 m_valueFormat = TSLPixelInspectorValueFormatRGB;
    bool m_frozen = false;
    QPointer<QObject> m_freezeControlTarget;
    QByteArray m_freezeControlAction;
    bool m_barModeToggleWasVisible = false;
    bool m_embedInSidebar = false;
    bool m_hasOwnWidth = false;
    bool m_updatingForcedCollapse = false;
    double m_forcedCollapseTriggerHeight = std::nan("");
    bool m_showsOptionsMenu = true;

    QPointer<TSLSidebarHeaderView> m_headerView;
    QPointer<QScrollArea> m_contentScrollView;
    QVBoxLayout *m_cardsLayout = nullptr;
    QPointer<QWidget> m_documentView;
    QPointer<TSToolbarSegmentedControl> m_freezeControl;
    QPointer<TSToolbarSegmentedControlSegment> m_freezeButton;
    QPointer<TSToolbarSegmentedControl> m_optionsControl;
    QPointer<QLabel> m_coordinatesField;
    QPointer<TSLSwatchAndHexView> m_swatchAndHexView;
    QPointer<TSLPixelAndImageInfoView> m_infoViewA;
    QPointer<TSLPixelAndImageInfoView> m_infoViewB;
    QPointer<TSLColorBarsView> m_colorBarsView;
};
