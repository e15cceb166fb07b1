/*
 * Stacks a header row over a content row and sets their heights as fixed sizes, so the enclosing
 * layout follows a fold step by step. Clicks and the outside collapse both go through
 * setIntrinsicExpanded() to updateCollapsedStateAnimated(), which turns the chevron and either
 * sets height and opacity directly or starts m_foldAnimation, whose handler moves both. Hovering
 * runs a separate fade for the chevron's opacity and width. configureWithHeaderView() makes the
 * rows and connects the animations; until it has run, state changes are only stored.
 */
#include "TSLCollapsibleHeaderView.h"

#include "TSLReduceMotion.h"
#include "TSSymbolConfiguration.h"

#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include <cmath>
#include <numbers>

// The chevron: drawn, so that it can turn about its centre. Its width is
// the room it takes in the header row, animated with its opacity.
class TSLCollapsibleChevron : public QWidget
{
public:
    static constexpr int NaturalWidth = 11;

    explicit TSLCollapsibleChevron(QWidget *parent)
        : QWidget(parent)
    {
        // Takes no room until the header is hovered; the fade handler and
        // updateChevronVisibilityAnimated() widen it.
        setFixedWidth(0);
        m_turn.setDuration(TSLCollapsibleHeaderView::FoldMilliseconds);
        // An eased stand-in for a spring that settles with a little overshoot.
        m_turn.setEasingCurve(QEasingCurve::OutBack);
        connect(&m_turn, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
            m_angle = value.toDouble();
            update();
        });
    }

    double angle() const { return m_angle; }
    double opacity() const { return m_opacity; }
    void setOpacity(double opacity)
    {
        m_opacity = opacity;
        update();
    }
    void turnTo(double target, bool animated)
    {
        // An angle already at the target is left alone only when no turn is running, since a
        // running turn may just be passing through it.
        if (std::fabs(target - m_angle) <= 0.001 && m_turn.state() != QAbstractAnimation::Running)
            return;
        m_turn.stop();
        if (!animated) {
            m_angle = target;
            update();
            return;
        }
        // Starts from the angle on screen, so a turn reversed halfway does not jump.
        m_turn.setStartValue(m_angle);
        m_turn.setEndValue(target);
        m_turn.start();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        if (m_opacity <= 0 || width() < 4)
            return;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setOpacity(m_opacity);
        // Tertiary label: the text colour at a third.
        QColor ink = palette().color(QPalette::WindowText);
        ink.setAlphaF(0.33f);
        painter.setPen(QPen(ink, 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        // Measured from the trailing edge, so the chevron keeps its place there while the width
        // grows. At the full width of 15 the centre is 15 - 5.5 - 2 = 7.5, the middle.
        const QPointF centre(width() - NaturalWidth / 2.0 - 2, height() / 2.0);
        painter.translate(centre);
        // Angle 0 points right; -pi/2 in the platform's y-up terms points down.
        painter.rotate(-m_angle * 180 / std::numbers::pi);
        QPainterPath chevron(QPointF(-2, -4));
        chevron.lineTo(2, 0);
        chevron.lineTo(-2, 4);
        painter.drawPath(chevron);
    }

private:
    double m_angle = 0;
    double m_opacity = 0;
    QVariantAnimation m_turn;
};

// The content row: the content at the leading inset, as tall as it wants,
// cut off by the row's own height.
class TSLCollapsibleContentRow : public QWidget
{
public:
    explicit TSLCollapsibleContentRow(QWidget *parent)
        : QWidget(parent)
    {
    }
    // A QPointer, so content deleted elsewhere reads as null and placeContent() does nothing.
    QPointer<QWidget> content;
    double leadingInset = 27;

    void placeContent()
    {
        if (!content)
            return;
        const int inset = int(std::lround(leadingInset));
        // Takes the height from the size hint and not from this row. There is no layout here on
        // purpose: one would squeeze the content during a fold instead of letting the row cut it
        // off.
        content->setGeometry(inset, 0, std::max(0, width() - inset), content->sizeHint().height());
    }

protected:
    void resizeEvent(QResizeEvent *) override { placeContent(); }
};

TSLCollapsibleHeaderView::TSLCollapsibleHeaderView(QWidget *parent)
    : QWidget(parent)
{
    m_foldAnimation.setDuration(FoldMilliseconds);
    m_foldAnimation.setEasingCurve(QEasingCurve::OutCubic);
    m_chevronFade.setDuration(ChevronFadeMilliseconds);
    m_chevronFade.setEasingCurve(QEasingCurve::OutCubic);
}

void TSLCollapsibleHeaderView::configureWithHeaderView(QWidget *headerView, QWidget *contentView)
{
    // The rows, effect and connections are made once; a second pass would add another set.
    if (isConfigured())
        return;
    m_headerView = headerView;
    m_contentView = contentView;

    m_headerRow = new QWidget(this);
    auto *headerLayout = new QHBoxLayout(m_headerRow);
    headerLayout->setContentsMargins(0, int(m_headerVerticalTopPadding), 0, int(m_headerVerticalBottomPadding));
    headerLayout->setSpacing(0);
    if (headerView)
        headerLayout->addWidget(headerView, 1);
    m_chevron = new TSLCollapsibleChevron(m_headerRow);
    headerLayout->addWidget(m_chevron);
    m_headerRow->installEventFilter(this);
    // Makes Qt send hover events to the row, which eventFilter() handles alongside enter and
    // leave.
    m_headerRow->setAttribute(Qt::WA_Hover);

    m_contentRow = new TSLCollapsibleContentRow(this);
    m_contentRow->leadingInset = m_contentLeadingInset;
    m_contentOpacity = new QGraphicsOpacityEffect(m_contentRow);
    m_contentRow->setGraphicsEffect(m_contentOpacity);
    if (contentView) {
        contentView->setParent(m_contentRow);
        m_contentRow->content = contentView;
    }
    // The content's size changes reach its parent as layout requests.
    m_contentRow->installEventFilter(this);
    // Starts closed; updateCollapsedStateAnimated() at the end gives the row its real height.
    m_contentRow->setFixedHeight(0);

    auto *rows = new QVBoxLayout(this);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);
    rows->addWidget(m_headerRow);
    rows->addWidget(m_contentRow);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);

    // The handler blends height and opacity with one eased progress. Unfolding to 100, half the
    // time gives 1 - 0.5³ = 0.875, so a height of 87.5, rounded to 88, and an opacity of 0.875.
    connect(&m_foldAnimation, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        const double progress = value.toDouble();
        applyContentHeight(m_foldStart.first + (m_foldTarget.first - m_foldStart.first) * progress);
        m_contentOpacity->setOpacity(m_foldStart.second + (m_foldTarget.second - m_foldStart.second) * progress);
    });
    connect(&m_chevronFade, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        const double opacity = value.toDouble();
        m_chevron->setOpacity(opacity);
        // The width follows the opacity, so the header view gives way gradually: at 0.5 the
        // chevron takes 7.5, rounded to 8.
        m_chevron->setFixedWidth(int(std::lround(opacity * (TSLCollapsibleChevron::NaturalWidth + 4))));
    });
    updateCollapsedStateAnimated(false);
}

bool TSLCollapsibleHeaderView::mayAnimate() const
{
    return isVisible() && !TSLAccessibilityDisplayShouldReduceMotion();
}

void TSLCollapsibleHeaderView::setIntrinsicExpanded(bool expanded)
{
    if (expanded == m_intrinsicExpanded)
        return;
    m_intrinsicExpanded = expanded;
    updateCollapsedStateAnimated(true);
}

void TSLCollapsibleHeaderView::setAutoCollapsed(bool collapsed)
{
    if (collapsed == m_autoCollapsed)
        return;
    m_autoCollapsed = collapsed;
    if (collapsed) {
        // A section the user folded stays folded and is not unfolded later.
        if (!m_intrinsicExpanded)
            return;
        // Remembers that this collapse did the folding. Only then does lifting it unfold the
        // section again.
        m_autoCollapsedWasExpanded = true;
        setIntrinsicExpanded(false);
        return;
    }
    // If the user has already unfolded the section in the meantime, there is nothing to restore
    // and just the flag is cleared.
    if (m_autoCollapsedWasExpanded && !m_intrinsicExpanded)
        setIntrinsicExpanded(true);
    m_autoCollapsedWasExpanded = false;
}

void TSLCollapsibleHeaderView::setContentLeadingInset(double inset)
{
    if (std::fabs(inset - m_contentLeadingInset) < std::numeric_limits<double>::epsilon())
        return;
    m_contentLeadingInset = inset;
    // Before configuring, the inset is only stored; configureWithHeaderView() copies it into the
    // new row.
    if (m_contentRow) {
        m_contentRow->leadingInset = inset;
        m_contentRow->placeContent();
    }
}

void TSLCollapsibleHeaderView::toggleHeader()
{
    setIntrinsicExpanded(!m_intrinsicExpanded);
}

double TSLCollapsibleHeaderView::expandedContentHeight() const
{
    if (!m_contentView)
        return 0;
    return std::max(0.0, m_contentView->sizeHint().height() + ContentBottomPadding);
}

double TSLCollapsibleHeaderView::headerHeight() const
{
    if (!m_headerRow)
        return 0;
    // The size hint comes from the row's layout and not from the fixed height set in
    // applyContentHeight(), so the extra 1 does not add up over repeated calls.
    const int fitting = m_headerRow->sizeHint().height();
    return fitting > 0 ? fitting + 1 : m_headerRow->height();
}

void TSLCollapsibleHeaderView::applyContentHeight(double height)
{
    // Keeps the unrounded height, from which a later fold starts. Needs both rows, so it may run
    // only after configuring.
    m_contentHeight = height;
    m_contentRow->setFixedHeight(int(std::lround(height)));
    m_headerRow->setFixedHeight(int(std::lround(headerHeight())));
    setFixedHeight(int(std::lround(headerHeight() + height)));
}

void TSLCollapsibleHeaderView::updateCollapsedStateAnimated(bool animated)
{
    if (!isConfigured())
        return;
    const bool expanded = m_intrinsicExpanded;
    const bool wasCollapsed = m_effectiveCollapsed;
    const double targetHeight = expanded ? expandedContentHeight() : 0;
    const double targetAlpha = expanded ? 1 : 0;
    m_effectiveCollapsed = !expanded;
    // Animates only a real change of state. A repeated call with the same state goes straight to
    // the final look.
    const bool animate = animated && mayAnimate() && (!expanded) != wasCollapsed;
    m_chevron->turnTo(m_effectiveCollapsed ? 0 : -std::numbers::pi / 2, animate);
    updateChevronVisibilityAnimated(animate);
    // Stopped before any height is written, or the old fold's next step would overwrite it.
    m_foldAnimation.stop();
    if (!animate) {
        applyContentHeight(targetHeight);
        m_contentOpacity->setOpacity(targetAlpha);
        return;
    }
    // Unfolding starts from the folded look, whatever was on screen.
    const double startHeight = expanded ? 0 : m_contentHeight;
    const double startAlpha = expanded ? 0 : 1;
    // Set before start(), because the valueChanged handler reads both pairs on each step.
    m_foldStart = {startHeight, startAlpha};
    m_foldTarget = {targetHeight, targetAlpha};
    m_foldAnimation.setStartValue(0.0);
    m_foldAnimation.setEndValue(1.0);
    applyContentHeight(startHeight);
    m_contentOpacity->setOpacity(startAlpha);
    m_foldAnimation.start();
}

void TSLCollapsibleHeaderView::updateChevronVisibilityAnimated(bool animated)
{
    if (!m_chevron)
        return;
    const double targetOpacity = m_hoveringHeader ? 1 : 0;
    // A fade still running is not skipped even when close to the target, since it may be heading
    // the other way.
    if (std::fabs(m_chevron->opacity() - targetOpacity) <= 0.01 && m_chevronFade.state() != QAbstractAnimation::Running)
        return;
    m_chevronFade.stop();
    if (!animated || !mayAnimate()) {
        m_chevron->setOpacity(targetOpacity);
        m_chevron->setFixedWidth(m_hoveringHeader ? TSLCollapsibleChevron::NaturalWidth + 4 : 0);
        return;
    }
    m_chevronFade.setStartValue(m_chevron->opacity());
    m_chevronFade.setEndValue(targetOpacity);
    m_chevronFade.start();
}

void TSLCollapsibleHeaderView::updateExpandedContentHeightIfNeeded()
{
    // A running fold writes the height itself, and a folded section has to stay at 0. Unfolding
    // measures the content afresh.
    if (isAnimating() || m_effectiveCollapsed)
        return;
    const double height = expandedContentHeight();
    // Differences below half a pixel are ignored, which avoids needless layout passes.
    if (std::fabs(height - m_contentHeight) >= 0.5)
        applyContentHeight(height);
    // Needed even at an unchanged height: without a resize the row gets no resizeEvent() to place
    // the content again.
    if (m_contentRow)
        m_contentRow->placeContent();
}

double TSLCollapsibleHeaderView::chevronAngle() const
{
    return m_chevron ? m_chevron->angle() : 0;
}

double TSLCollapsibleHeaderView::chevronOpacity() const
{
    return m_chevron ? m_chevron->opacity() : 0;
}

int TSLCollapsibleHeaderView::chevronSpacerWidth() const
{
    return m_chevron ? m_chevron->width() : 0;
}

bool TSLCollapsibleHeaderView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_headerRow) {
        switch (event->type()) {
        case QEvent::MouseButtonRelease:
            if (static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton)
                toggleHeader();
            break;
        case QEvent::Enter:
        case QEvent::HoverEnter:
            // One entry can arrive as both Enter and HoverEnter; the flag lets only the first
            // start a fade. Leaving works the same way.
            if (!m_hoveringHeader) {
                m_hoveringHeader = true;
                updateChevronVisibilityAnimated(true);
            }
            break;
        case QEvent::Leave:
        case QEvent::HoverLeave:
            if (m_hoveringHeader) {
                m_hoveringHeader = false;
                updateChevronVisibilityAnimated(true);
            }
            break;
        default:
            break;
        }
    } else if (watched == m_contentRow && event->type() == QEvent::LayoutRequest) {
        // An unfolded section follows its content; a folded one waits.
        updateExpandedContentHeightIfNeeded();
    }
    // The events are only watched, so the base result is returned and they still reach the row.
    return QWidget::eventFilter(watched, event);
}

void TSLCollapsibleHeaderView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Measures header and content again on showing and sets the result at once, ending any fold
    // still running.
    updateCollapsedStateAnimated(false);
}
