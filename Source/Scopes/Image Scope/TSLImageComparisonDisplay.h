#pragma once

#include "TSLImageViewEnumerations.h"
#include "TSLImageViewProtocol.h"

#include <QMarginsF>
#include <QObject>
#include <QPointF>

class TSLImageView;
class TSLSideBySideImageView;

// How an image comparison's image views show their pictures: the zoom and
// scroll of the view the comparison mode shows (image view A of the
// side-by-side view in Two-Up, where B follows it, else the primary image
// view), carried over when the mode changes, and the tool, mini map, colours
// and insets every view shares. Says when the shown zoom changes. Owned by
// the comparison view, whose image views it drives. Main thread only.
class TSLImageComparisonDisplay : public QObject, public TSLImageViewProtocol
{
    Q_OBJECT
    // Written without animation, as a slider bound to it sets it.
    Q_PROPERTY(double zoomFactor READ zoomFactor WRITE setZoomFactorWithoutAnimation NOTIFY zoomFactorChanged)

public:
    // Where a view shows its document: how it zooms and what is at its centre.
    struct Place
    {
        qint64 zoomMode = 0;
        double zoomFactor = 1;
        QPointF relativeCenter{0.5, 0.5};
    };

    TSLImageComparisonDisplay(TSLImageView *primaryImageView, TSLSideBySideImageView *sideBySideImageView,
                              QObject *parent);

    // Whether the comparison shows Two-Up: the side-by-side view zooms then.
    void setShowsTwoUp(bool twoUp) { m_showsTwoUp = twoUp; }
    // The image view whose zoom a comparison mode shows.
    TSLImageView *zoomImageViewForMode(quint64 mode) const;
    Place placeInMode(quint64 mode) const;
    // Without animation, so that no frame of another zoom is seen.
    void showPlaceInMode(quint64 mode, const Place &place);
    void notifyZoomIfChanged();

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

    QMarginsF contentInsets() const;
    void setContentInsets(const QMarginsF &insets);
    QColor backgroundColor() const;
    void setBackgroundColor(const QColor &color) override;
    QBrush transparencyColor() const;
    void setTransparencyColor(const QBrush &brush) override;
    TSLImageToolMode currentToolMode() const;
    void setCurrentToolMode(TSLImageToolMode mode);
    TSLImageMiniMapBehavior miniMapBehavior() const;
    void setMiniMapBehavior(TSLImageMiniMapBehavior behavior) override;

signals:
    // The shown zoom factor or zoom mode changed (scrolling alone does not count).
    void zoomFactorChanged();

private:
    // Calls the same member on the side-by-side view in Two-Up, else on the
    // primary image view.
    template <typename Call> decltype(auto) onActiveZoomView(Call call) const
    {
        if (m_showsTwoUp)
            return call(m_sideBySideImageView);
        return call(m_primaryImageView);
    }

    TSLImageView *m_primaryImageView;
    TSLSideBySideImageView *m_sideBySideImageView;
    bool m_showsTwoUp = true;
    double m_notifiedZoomFactor = 0;
    qint64 m_notifiedZoomMode = -1;
};
