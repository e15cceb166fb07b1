#pragma once

#include "TSSyncScrollControl.h"
#include "TSTextLayoutMarker.h"
#include "VLRange.h"

#include <QHash>
#include <QList>
#include <QMutex>
#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QRectF>
#include <QString>

class TSTextEditController;
class TSTextLayoutController;
class TSTextLayoutMarkerController;
class VLScrollView;
class VLTextView;
class VLTextViewController;

// Moves the panes of a layout together: every change of a pane's visible
// origin reaches scrollViewDidScrollToPoint() from the pane's clip view, and
// the layout's subclass decides where the other panes go. Each side has a
// follow flag ("syncScrollingEnabled" + index): a side moves after another
// only while its own flag is on. While side T is moved after side S, S's flag
// is off, so T's own report stops at S and nothing bounces back. Sides are
// named by comparison index, so layouts with more panes need no new code.
// Owned by its container view controller; panes and controllers are held
// weakly. Main thread only.
class TSSyncScrollController : public QObject, public TSSyncScrollControl
{
    Q_OBJECT

public:
    explicit TSSyncScrollController(QObject *parent = nullptr);
    ~TSSyncScrollController() override;

    VLTextViewController *textViewControllerA() const
    {
        return textViewControllerWithComparisonIndex(QStringLiteral("A"));
    }
    void setTextViewControllerA(VLTextViewController *controller)
    {
        setTextViewController(controller, QStringLiteral("A"));
    }
    VLTextViewController *textViewControllerB() const
    {
        return textViewControllerWithComparisonIndex(QStringLiteral("B"));
    }
    void setTextViewControllerB(VLTextViewController *controller)
    {
        setTextViewController(controller, QStringLiteral("B"));
    }
    VLTextViewController *textViewControllerWithComparisonIndex(const QString &comparisonIndex) const;
    void setTextViewController(VLTextViewController *controller, const QString &comparisonIndex);

    VLScrollView *scrollViewA() const { return scrollViewWithComparisonIndex(QStringLiteral("A")); }
    void setScrollViewA(VLScrollView *scrollView) { setScrollView(scrollView, QStringLiteral("A")); }
    VLScrollView *scrollViewB() const { return scrollViewWithComparisonIndex(QStringLiteral("B")); }
    void setScrollViewB(VLScrollView *scrollView) { setScrollView(scrollView, QStringLiteral("B")); }
    VLScrollView *scrollViewWithComparisonIndex(const QString &comparisonIndex) const;
    // Detaches the side's former scroll view and gives a synchronised new one this controller.
    void setScrollView(VLScrollView *scrollView, const QString &comparisonIndex);
    // The index of the side that shows the scroll view; a null string for none.
    QString comparisonIndexOfScrollView(const VLScrollView *scrollView) const;

    TSTextEditController *editController() const;
    void setEditController(TSTextEditController *controller);
    TSTextLayoutMarkerController *layoutMarkerController() const;
    void setLayoutMarkerController(TSTextLayoutMarkerController *controller);
    TSTextLayoutController *textLayoutController() const { return m_textLayoutController; }
    void setTextLayoutController(TSTextLayoutController *controller) { m_textLayoutController = controller; }

    // Whether the side follows the others; off until set.
    bool isSyncScrollingEnabledWithComparisonIndex(const QString &comparisonIndex) const;
    void setSyncScrollingEnabledWithComparisonIndex(const QString &comparisonIndex, bool enabled);
    bool isSyncScrollingEnabledA() const { return isSyncScrollingEnabledWithComparisonIndex(QStringLiteral("A")); }
    void setSyncScrollingEnabledA(bool enabled)
    {
        setSyncScrollingEnabledWithComparisonIndex(QStringLiteral("A"), enabled);
    }
    bool isSyncScrollingEnabledB() const { return isSyncScrollingEnabledWithComparisonIndex(QStringLiteral("B")); }
    void setSyncScrollingEnabledB(bool enabled)
    {
        setSyncScrollingEnabledWithComparisonIndex(QStringLiteral("B"), enabled);
    }
    // Both A and B follow; setting it sets both.
    bool isSyncScrollingEnabled() const;
    // Layouts with more sides set theirs too.
    virtual void setSyncScrollingEnabled(bool enabled);
    void disableSyncScrollingOf(const QString &comparisonIndex, const QString &inResponseTo);
    void enableSyncScrollingOf(const QString &comparisonIndex, const QString &inResponseTo);

    // While off, no clip view of these panes moves at all.
    bool isScrollingEnabled() const { return m_scrollingEnabled; }
    void setScrollingEnabled(bool enabled) { m_scrollingEnabled = enabled; }
    bool selectsWhileScrolling() const { return m_selectsWhileScrolling; }
    void setSelectsWhileScrolling(bool selects) { m_selectsWhileScrolling = selects; }

    // The side that holds the right to select while scrolling; a null string for none.
    QString selectWhileScrollingLockKey() const;
    bool trySettingSelectWhileScrollingLockKey(const QString &comparisonIndex);
    bool tryRemovingSelectWhileScrollingLockKey(const QString &comparisonIndex);
    bool canSelectWhileScrollingForComparisonIndex(const QString &comparisonIndex) const;

    // Scrolls the side to the point as a program does (the side's own flag is
    // off meanwhile); the other sides follow as after a user's scroll.
    // Non-finite coordinates are ignored.
    void scroll(const QString &comparisonIndex, QPointF point);

    // The layout's reaction to a scroll; the base class has none and throws std::logic_error.
    void scrollViewDidScrollToPoint(VLScrollView *scrollView, QPointF point) override;

    // --- The probe band of the layouts whose panes differ in height ---
    // The band of the visible bounds a region is looked for under: from a
    // tenth of the height down, 0.3 of it high, made whole points.
    static QRectF probeBandForBounds(const QRectF &bounds);
    // The markers whose range on the side (the merged unified range for
    // "Unified", else the merged range) shares characters with the range or,
    // empty, starts inside it; in their order.
    static QList<TSTextLayoutMarker::Pointer> candidatesInRange(const QList<TSTextLayoutMarker::Pointer> &markers,
                                                                const QString &comparisonIndex, VLRange characters);
    // The first change among them, else the first.
    static TSTextLayoutMarker::Pointer anchorAmongCandidates(const QList<TSTextLayoutMarker::Pointer> &candidates);
    static VLRange rangeOnSide(const TSTextLayoutMarker &marker, const QString &comparisonIndex);
    // The wanted top within 0 and the last top at which the document still
    // fills the view; a document shorter than its view stays at 0.
    static double clampedTargetY(double wantedY, double documentMaxY, double viewHeight);

signals:
    // The side's text view controller should move the change selection to
    // what the side now shows (the pane's select-while-scrolling).
    void selectionShouldFollowScroll(const QString &comparisonIndex);

protected:
    // The side's scroll view after the one that moved: A after B, B after anything else.
    QString otherComparisonIndex(const QString &comparisonIndex) const;
    // The text view shown by the scroll view; null for another document view.
    static VLTextView *textViewOfScrollView(const VLScrollView *scrollView);
    // Redisplays both scroll views and both text views.
    void setBothPanesNeedDisplay();
    // Step that ends every layout's reaction: selection follows the scrolled
    // side, unless the scroll came from Ctrl+Up or Ctrl+Down (which move to the
    // start or end of the text and leave the selection where it is).
    void updateSelectionAfterScrollOf(const QString &comparisonIndex);
    static bool currentEventIsControlArrowKey();
    // The markers of the side in the controller's order; none without a controller.
    QList<TSTextLayoutMarker::Pointer> layoutMarkersOfSide(const QString &comparisonIndex) const;
    // The top of the line that holds the character, laid out first; 0 for none.
    static double lineTopOfCharacter(VLTextView *textView, VLInteger index);

private:
    struct Side
    {
        QPointer<VLScrollView> scrollView;
        QPointer<VLTextViewController> textViewController;
        bool syncScrollingEnabled = false;
    };

    QHash<QString, Side> m_sides;
    QPointer<TSTextEditController> m_editController;
    QPointer<TSTextLayoutMarkerController> m_layoutMarkerController;
    TSTextLayoutController *m_textLayoutController = nullptr;
    bool m_scrollingEnabled = true;
    bool m_selectsWhileScrolling = true;
    mutable QMutex m_lockKeyMutex;
    QString m_selectWhileScrollingLockKey;
};
