#pragma once

#include "PYBindings.h"
#include "PYKeyValueBinding.h"
#include "VLScrollerEvent.h"

#include <QColor>
#include <QMarginsF>
#include <QPointer>
#include <QWidget>

class VLClipView;
class VLScroller;
class VLScrollViewCornerView;
class VLScrollViewOverlayView;
class VLSneakilyHiddenScrollView;

inline const QString VLScrollViewShowsLineNumbersKey = QStringLiteral("showsLineNumbers");
inline const QString VLScrollViewShowsLineNumbersBinding = QStringLiteral("showsLineNumbers");
// Exported for clients; the kit reads no user default with it.
inline const QString VLScrollViewShowsLineNumbersUserDefaultsKey
    = QStringLiteral("VLScrollViewShowsLineNumbersUserDefaultsKey");

// The kit's scroll view for text. A plain widget that owns a hidden scroll
// area (the represented scroll view) doing the real scrolling, and lays
// around it a line-numbers strip on the left, two image-drawn scrollers over
// the right and bottom edges of the scrolled area, a corner where they meet
// and an overlay over everything. Scroll positions are whole points in the
// document's coordinates, so panes can follow each other pixel for pixel.
// Clients reach the document view and clip view through it. Main thread only.
class VLScrollView : public QWidget, public PYKeyValueBinding
{
    Q_OBJECT
    Q_PROPERTY(bool showsLineNumbers READ showsLineNumbers WRITE setShowsLineNumbers NOTIFY showsLineNumbersChanged)

public:
    // contentView: the clip view of the represented scroll view (a subclass's
    // own, taken over); a VLClipView when null.
    explicit VLScrollView(QWidget *parent = nullptr, VLClipView *contentView = nullptr);
    ~VLScrollView() override;

    VLSneakilyHiddenScrollView *representedScrollView() const { return m_representedScrollView; }
    VLScrollViewOverlayView *overlayView() const { return m_overlayView; }
    VLScroller *verticalScroller() const { return m_verticalScroller; }
    VLScroller *horizontalScroller() const { return m_horizontalScroller; }
    VLScrollViewCornerView *scrollerCornerView() const { return m_scrollerCornerView; }

    // Answered by the represented scroll view.
    QWidget *documentView() const;
    void setDocumentView(QWidget *view);
    VLClipView *contentView() const;
    QRectF documentVisibleRect() const;

    // The strip on the left; its required width is its size hint's width.
    // The scroll view owns it: a replaced one is deleted.
    QWidget *lineNumbersView() const { return m_lineNumbersView; }
    void setLineNumbersView(QWidget *view);
    bool showsLineNumbers() const;
    void setShowsLineNumbers(bool shows);
    bool shouldShowLineNumbers() const { return m_shouldShowLineNumbers; }

    // Shows or hides a scroller at once, until the next refresh after scrolling.
    bool hasVerticalScroller() const;
    void setHasVerticalScroller(bool has);
    bool hasHorizontalScroller() const;
    // Whether a scroller may show at all.
    bool canShowVerticalScroller() const { return m_canShowVerticalScroller; }
    void setCanShowVerticalScroller(bool can);
    bool canShowHorizontalScroller() const { return m_canShowHorizontalScroller; }
    bool autohidesScrollers() const { return m_autohidesScrollers; }
    void setAutohidesScrollers(bool autohides) { m_autohidesScrollers = autohides; }
    bool userInteractionEnabled() const { return m_userInteractionEnabled; }
    void setUserInteractionEnabled(bool enabled) { m_userInteractionEnabled = enabled; }

    bool automaticallyAdjustsContentInsets() const { return m_automaticallyAdjustsContentInsets; }
    void setAutomaticallyAdjustsContentInsets(bool adjusts) { m_automaticallyAdjustsContentInsets = adjusts; }
    QMarginsF contentInsets() const { return m_contentInsets; }
    void setContentInsets(const QMarginsF &insets);
    QMarginsF scrollerInsets() const { return m_scrollerInsets; }
    void setScrollerInsets(const QMarginsF &insets) { m_scrollerInsets = insets; }
    QColor backgroundColor() const { return m_backgroundColor; }
    void setBackgroundColor(const QColor &color);

    // The clip view's origin when a scroller was last pressed.
    QPointF anchorPoint() const { return m_anchorPoint; }
    void setAnchorPoint(QPointF point) { m_anchorPoint = point; }

    void setNeedsLayout();
    // Where a subview goes, from the own bounds, in whole points. Throws
    // std::invalid_argument for a view that is none of the scroll view's parts.
    QRectF frameForSubview(const QWidget *view) const;
    unsigned scrollDirectionY() const;

    // Scrolling, by the scrollers and by clients (points in the clip view's coordinates).
    void recordPosition();
    // Scrolls to p kept within the document, setting both scrollers' values.
    void scrollToNewPoint(QPointF point);
    void scrollDeltaX(double deltaX, double deltaY);
    // Centres the document position that the point of the scroller's slot stands for.
    void scrollToPointInVerticalScroller(QPointF point, VLScroller *scroller);
    void scrollToPointInHorizontalScroller(QPointF point, VLScroller *scroller);
    // Knob dragging: the pointer's travel since the press moves the document from the anchor point.
    void scrollFromAnchorPointInScroller(VLScroller *scroller, QPointF scrollerPoint);
    double currentKnobProportionForScroller(const VLScroller *scroller) const;
    void horizontalPageInLeftDirection(bool left);
    void pageLeft();
    void pageRight();
    virtual void verticalScroll(VLScroller *scroller, const VLScrollerEvent &event);
    virtual void horizontalScroll(VLScroller *scroller, const VLScrollerEvent &event);
    // A click in a scroller outside its arrows: a knob drag, a jump or a page.
    void scrollerClicked(VLScroller *scroller, const VLScrollerEvent &event, Qt::Orientation orientation);
    double floatValueForScroller(const VLScroller *scroller) const;
    // After every scroll: scroller visibility, layout, knobs and redisplay.
    void reflectScrolledClipView(VLClipView *clipView);

    // "showsLineNumbers" only; false for any other name. Throws
    // std::invalid_argument when the key path cannot be observed.
    bool bind(const QString &binding, QObject *object, const QString &keyPath, const QVariantMap &options = {});
    void unbind(const QString &binding);
    QVariantMap infoForBinding(const QString &binding) const override;
    void setInfo(const QVariantMap &info, const QString &binding) override;
    PYBindingHandler selectorForBinding(const QString &binding) override;
    QString affectedPropertyKeyForBinding(const QString &binding) const override;

signals:
    void showsLineNumbersChanged();

protected:
    // Empty hook, run before every layout.
    virtual void invalidateLayout();
    virtual void layoutSubviews();
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void refreshScrollerVisibility();
    bool shouldHideScroller(const VLScroller *scroller) const;
    void layoutScrollers();
    void showsLineNumbersDidChange();
    VLScroller *makeScroller(bool vertical);

    PYBindings m_bindings;
    VLSneakilyHiddenScrollView *m_representedScrollView = nullptr;
    VLScrollViewOverlayView *m_overlayView = nullptr;
    QPointer<QWidget> m_lineNumbersView;
    VLScroller *m_verticalScroller = nullptr;
    VLScroller *m_horizontalScroller = nullptr;
    bool m_canShowVerticalScroller = true;
    bool m_canShowHorizontalScroller = true;
    bool m_autohidesScrollers = true;
    VLScrollViewCornerView *m_scrollerCornerView = nullptr;
    bool m_userInteractionEnabled = false;
    QColor m_backgroundColor = Qt::white;
    bool m_automaticallyAdjustsContentInsets = false;
    bool m_shouldShowLineNumbers = true;
    bool m_inDealloc = false;
    QPointF m_anchorPoint;
    QMarginsF m_contentInsets;
    QMarginsF m_scrollerInsets;
};

// The VLScrollView whose scrolled area holds the view (a clip view, or a view
// inside one); null when there is none.
VLScrollView *enclosingVLScrollView(const QWidget *view);
