#pragma once

#include <QPointer>
#include <QVariantAnimation>
#include <QWidget>

#include <utility>

class QGraphicsOpacityEffect;
class QHBoxLayout;
class TSLCollapsibleChevron;
class TSLCollapsibleContentRow;

// A section of the pixel inspector: a header row and, beneath it, a content
// row that a click on the header folds and unfolds (0.24 s, ease-out). A
// chevron at the header's trailing end fades in (0.18 s) while the pointer is
// over the header and turns from right (folded) to down (unfolded). A second,
// outside collapse folds sections when the panel is short and gives the
// user's own choice back afterwards. Nothing animates off screen or with
// reduced motion. Subclasses hand over their two views once. Main thread.
class TSLCollapsibleHeaderView : public QWidget
{
    Q_OBJECT

public:
    static constexpr int FoldMilliseconds = 240;
    static constexpr int ChevronFadeMilliseconds = 180;
    static constexpr double ContentBottomPadding = 10;

    explicit TSLCollapsibleHeaderView(QWidget *parent = nullptr);

    // Builds the rows; a second call does nothing.
    void configureWithHeaderView(QWidget *headerView, QWidget *contentView);
    bool isConfigured() const { return m_headerRow != nullptr; }

    bool intrinsicExpanded() const { return m_intrinsicExpanded; }
    void setIntrinsicExpanded(bool expanded);
    bool autoCollapsed() const { return m_autoCollapsed; }
    void setAutoCollapsed(bool collapsed);
    bool effectiveCollapsed() const { return m_effectiveCollapsed; }
    bool isAnimating() const { return m_foldAnimation.state() == QAbstractAnimation::Running; }
    bool hoveringHeader() const { return m_hoveringHeader; }

    double contentLeadingInset() const { return m_contentLeadingInset; }
    void setContentLeadingInset(double inset);
    // Take effect only when set before configuring.
    void setHeaderVerticalTopPadding(double padding) { m_headerVerticalTopPadding = padding; }
    void setHeaderVerticalBottomPadding(double padding) { m_headerVerticalBottomPadding = padding; }

    void toggleHeader();
    // The content's fitting height + 10, and the header row's + 1.
    double expandedContentHeight() const;
    double headerHeight() const;
    // The content row's height now, which the fold moves.
    double contentRowHeight() const { return m_contentHeight; }
    // The chevron's turn (0 folded, -pi/2 unfolded), its opacity and the
    // room kept free for it at the header's trailing end.
    double chevronAngle() const;
    double chevronOpacity() const;
    int chevronSpacerWidth() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void updateCollapsedStateAnimated(bool animated);
    void updateChevronVisibilityAnimated(bool animated);
    void updateExpandedContentHeightIfNeeded();
    void applyContentHeight(double height);
    bool mayAnimate() const;

    bool m_intrinsicExpanded = true;
    bool m_autoCollapsed = false;
    bool m_autoCollapsedWasExpanded = false;
    bool m_effectiveCollapsed = false;
    bool m_hoveringHeader = false;
    double m_contentLeadingInset = 27;
    double m_headerVerticalTopPadding = 8;
    double m_headerVerticalBottomPadding = 8;
    double m_contentHeight = 0;
    QPointer<QWidget> m_headerView;
    QPointer<QWidget> m_contentView;
    QWidget *m_headerRow = nullptr;
    TSLCollapsibleContentRow *m_contentRow = nullptr;
    QGraphicsOpacityEffect *m_contentOpacity = nullptr;
    TSLCollapsibleChevron *m_chevron = nullptr;
    // The fold runs from 0 to 1 between these (content height, alpha).
    QVariantAnimation m_foldAnimation;
    std::pair<double, double> m_foldStart;
    std::pair<double, double> m_foldTarget;
    QVariantAnimation m_chevronFade;
};
