/*
 * Paints a rounded badge with an optional spinner and a text, at an opacity and scale that
 * animations drive. Showing and hiding both go through animateTo, which writes m_opacity and
 * m_scale step by step and asks for a repaint; paintEvent reads them. An opacity above 0 is what
 * counts as visible, both for painting and for deciding whether a show needs to animate.
 */
#include "TSLImageLoadingView.h"

#include "TSLSpinnerView.h"
#include "TSLTimingFunction.h"

#include <QPainter>
#include <QPainterPath>
#include <QParallelAnimationGroup>
#include <QVariantAnimation>

static constexpr int kPadding = 8;
static constexpr int kSpacing = 8;
static constexpr int kSpinnerSide = 16;

TSLImageLoadingView::TSLImageLoadingView(QWidget *parent)
    : QWidget(parent)
    , m_text(tr("Loading…"))
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    QFont bold = font();
    bold.setPointSize(13);
    bold.setBold(true);
    setFont(bold);
    // The step wraps at the number of spokes. At opacity 0 it still advances, but no repaint is
    // requested.
    connect(&m_spinnerTimer, &QTimer::timeout, this, [this] {
        m_spinnerStep = (m_spinnerStep + 1) % TSLSpinnerView::Spokes;
        if (m_opacity > 0)
            update();
    });
}

void TSLImageLoadingView::setText(const QString &text)
{
    m_text = text;
    updateGeometry();
    update();
}

void TSLImageLoadingView::setShowSpinner(bool show)
{
    m_showSpinner = show;
    if (show)
        m_spinnerTimer.start(TSLSpinnerView::StepMilliseconds);
    else
        m_spinnerTimer.stop();
    updateGeometry();
    update();
}

bool TSLImageLoadingView::isAnimating() const
{
    return m_animation && m_animation->state() == QAbstractAnimation::Running;
}

void TSLImageLoadingView::showWithText(const QString &text)
{
    if (m_opacity > 0) {
        setText(text);
        return;
    }
    setText(text);
    setShowSpinner(true);
    animateTo(1.0, 1.0, true);
}

void TSLImageLoadingView::hideWithAnimation()
{
    animateTo(0.5, 0.0, false);
}

void TSLImageLoadingView::animateTo(double scale, double opacity, bool appearing)
{
    // Stopping leaves the values where the interrupted animation had them.
    if (m_animation)
        m_animation->stop();
    auto *group = new QParallelAnimationGroup(this);
    // Both animations run side by side in one group and start from the member's present value, so
    // an interrupted fade turns round without a jump. The pointer names the member that each step
    // writes.
    const auto add = [this, group](double from, double to, QEasingCurve curve, double *value) {
        auto *animation = new QVariantAnimation(group);
        animation->setDuration(AnimationMilliseconds);
        animation->setEasingCurve(curve);
        animation->setStartValue(from);
        animation->setEndValue(to);
        connect(animation, &QVariantAnimation::valueChanged, this, [this, value](const QVariant &v) {
            *value = v.toDouble();
            update();
        });
        group->addAnimation(animation);
    };
    add(m_scale, scale, appearing ? TSLEaseOut() : TSLEaseIn(), &m_scale);
    add(m_opacity, opacity, TSLEaseInEaseOut(), &m_opacity);
    m_animation = group;
    // The group deletes itself once stopped, and the QPointer then turns null, so later calls
    // don't touch a dead animation.
    group->start(QAbstractAnimation::DeleteWhenStopped);
}

QSize TSLImageLoadingView::sizeHint() const
{
    const QFontMetrics metrics(font());
    // The gap counts only together with the spinner. A text 60 wide needs 16 + 24 + 60 = 100 with
    // it and 76 without. paintEvent has to place its parts by the same sums.
    const int spinner = m_showSpinner ? kSpinnerSide + kSpacing : 0;
    return QSize(2 * kPadding + spinner + metrics.horizontalAdvance(m_text),
                 2 * kPadding + std::max(kSpinnerSide, metrics.height()));
}

void TSLImageLoadingView::paintEvent(QPaintEvent *)
{
    if (m_opacity <= 0)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(m_opacity);
    // Scaled about the badge's centre.
    const QSize content = sizeHint().boundedTo(size());
    painter.translate(width() / 2.0, height() / 2.0);
    painter.scale(m_scale, m_scale);
    const QRectF badge(-content.width() / 2.0, -content.height() / 2.0, content.width(), content.height());

    const QColor window = palette().color(QPalette::Window);
    const QColor text = palette().color(QPalette::WindowText);
    QColor fill = window;
    fill.setAlphaF(0.85f);
    QColor edge = text;
    edge.setAlphaF(0.15f);
    painter.setPen(QPen(edge, 1));
    painter.setBrush(fill);
    painter.drawRoundedRect(badge.adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);

    // The origin is the badge's centre, so x starts negative and y 0 is the middle line. For a
    // badge 100 wide, x is -42, the spinner's centre -34, and the text runs from -18 to 42.
    double x = badge.left() + kPadding;
    if (m_showSpinner) {
        TSLSpinnerView::paintSpokes(painter, QPointF(x + kSpinnerSide / 2.0, 0), kSpinnerSide, m_spinnerStep, text);
        x += kSpinnerSide + kSpacing;
    }
    painter.setPen(text);
    painter.drawText(QRectF(x, badge.top(), badge.right() - kPadding - x, badge.height()),
                     Qt::AlignVCenter | Qt::AlignLeft, m_text);
}
