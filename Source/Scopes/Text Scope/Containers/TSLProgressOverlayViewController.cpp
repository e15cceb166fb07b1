#include "TSLProgressOverlayViewController.h"

#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QPainter>
#include <QPalette>
#include <QProgressBar>
#include <QTimer>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <algorithm>
#include <cmath>
#include <utility>

// Seconds after which a known time limit turns the spinner into a filling bar.
static constexpr double kDeterminateDelay = 5.0;
static constexpr double kUpdateInterval = 0.1;
static constexpr double kUpdateIncrement = 0.1;
static constexpr int kFadeMilliseconds = 200;
static constexpr double kCoverAlpha = 0.15;
static constexpr int kContainerCornerRadius = 18;
// The indicator's widget counts in tenths, the step of its updates.
static constexpr double kIndicatorScale = 10.0;

TSLProgressOverlayViewController::TSLProgressOverlayViewController(QObject *parent, TSLOverlayTimerFactory timerFactory)
    : QKViewController(parent)
    , m_timerFactory(std::move(timerFactory))
{
}

TSLProgressOverlayViewController::~TSLProgressOverlayViewController() = default;

void TSLProgressOverlayViewController::viewDidLoad()
{
    QKViewController::viewDidLoad();
    QWidget *cover = view();
    cover->hide();
    // The cover paints its own dimming, at the strength of the fade.
    cover->installEventFilter(this);

    m_progressContainerView = new QWidget(cover);
    m_progressContainerView->setObjectName(QStringLiteral("progressContainerView"));
    m_progressContainerView->setAttribute(Qt::WA_StyledBackground);
    m_progressContainerView->setStyleSheet(
        QStringLiteral("#progressContainerView { background: palette(window); border-radius: %1px; }")
            .arg(kContainerCornerRadius));
    m_progressIndicator = new QProgressBar(m_progressContainerView);
    m_progressIndicator->setTextVisible(false);
    m_progressIndicator->setMinimumWidth(200);
    // An opaque bar, filled with the box's own colour first: each frame of its
    // animation then repaints the bar alone, not the text panes under the
    // see-through cover.
    m_progressIndicator->setAutoFillBackground(true);
    m_label = new QLabel(m_labelText, m_progressContainerView);
    m_label->setAlignment(Qt::AlignCenter);
    auto *containerLayout = new QVBoxLayout(m_progressContainerView);
    containerLayout->setContentsMargins(24, 20, 24, 20);
    containerLayout->addWidget(m_progressIndicator);
    containerLayout->addWidget(m_label);
    auto *coverLayout = new QVBoxLayout(cover);
    coverLayout->addWidget(m_progressContainerView, 0, Qt::AlignCenter);

    refreshIndicator();
}

bool TSLProgressOverlayViewController::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Paint && isViewLoaded() && watched == view()) {
        QPainter painter(view());
        painter.fillRect(view()->rect(), QColor::fromRgbF(0, 0, 0, kCoverAlpha * alphaValue()));
    }
    return QKViewController::eventFilter(watched, event);
}

void TSLProgressOverlayViewController::setAlphaValue(double alpha)
{
    m_alpha = alpha;
    // Only the box fades through an effect, and only while it is see-through:
    // an effect on the whole cover would draw the cover, as large as both
    // panes, into a fresh image on every frame, and any effect on the box,
    // even a disabled one, makes each frame of the spinning bar repaint the
    // panes under the cover too.
    auto *effect = qobject_cast<QGraphicsOpacityEffect *>(m_progressContainerView->graphicsEffect());
    if (alpha >= 1.0) {
        if (effect)
            m_progressContainerView->setGraphicsEffect(nullptr);
    } else {
        if (!effect) {
            effect = new QGraphicsOpacityEffect(m_progressContainerView);
            m_progressContainerView->setGraphicsEffect(effect);
        }
        effect->setOpacity(alpha);
    }
    view()->update();
}

void TSLProgressOverlayViewController::setLabelText(const QString &text)
{
    m_labelText = text;
    if (m_label)
        m_label->setText(text);
}

void TSLProgressOverlayViewController::setIndicatorIndeterminate(bool indeterminate)
{
    m_indeterminate = indeterminate;
    refreshIndicator();
}

void TSLProgressOverlayViewController::setIndicatorAnimating(bool animating)
{
    m_animating = animating;
    refreshIndicator();
}

void TSLProgressOverlayViewController::setIndicatorRange(double maximum, double value)
{
    m_maximum = maximum;
    m_value = std::clamp(value, 0.0, maximum);
    refreshIndicator();
}

void TSLProgressOverlayViewController::refreshIndicator()
{
    // The bar repaints at once on a new range or value, together with
    // whatever else waits to be drawn (the panes taking the comparison's
    // result): a leaving cover keeps its bar as it is until it has gone.
    if (!m_progressIndicator || m_leaving)
        return;
    // A busy bar (an empty range) is how the widget spins.
    if (m_indeterminate) {
        m_progressIndicator->setRange(0, m_animating ? 0 : 1);
        m_progressIndicator->setValue(0);
        return;
    }
    m_progressIndicator->setRange(0, int(std::lround(m_maximum * kIndicatorScale)));
    m_progressIndicator->setValue(int(std::lround(m_value * kIndicatorScale)));
}

void TSLProgressOverlayViewController::presentProgressInView(QWidget *presentingView, double maximumDuration)
{
    m_presentingView = presentingView;
    m_initialDelay = 1.0;
    m_maxDuration = maximumDuration;
    setLabelText(TSLProgressOverlayComparingLabelText);
    if (isViewLoaded() && view()->parentWidget() && !view()->isHidden())
        setIndicatorRange(m_maximum, 0);
    startDisplayTimers();
}

void TSLProgressOverlayViewController::presentProgressInView(QWidget *presentingView, const QString &labelText,
                                                             double initialDelay, double maximumDuration)
{
    m_presentingView = presentingView;
    m_initialDelay = initialDelay;
    m_maxDuration = maximumDuration;
    setLabelText(labelText);
    startDisplayTimers();
}

void TSLProgressOverlayViewController::dismissProgress()
{
    resetTimers();
    if (isViewLoaded()) {
        m_leaving = !view()->isHidden();
        QPointer<TSLProgressOverlayViewController> weakSelf(this);
        hideViewAnimated(true, [weakSelf](bool stillVisible) {
            if (!weakSelf || stillVisible)
                return;
            weakSelf->m_leaving = false;
            weakSelf->setIndicatorAnimating(false);
            weakSelf->view()->setParent(nullptr);
        });
    }
    m_indeterminate = true;
    setIndicatorRange(m_maximum, 0);
}

void TSLProgressOverlayViewController::installOverlayView()
{
    if (!m_presentingView || view()->parentWidget() == m_presentingView)
        return;
    QWidget *cover = view();
    cover->hide();
    cover->setParent(m_presentingView);
    // Pinned to the presenting view's edges.
    QLayout *pins = m_presentingView->layout();
    if (!pins) {
        pins = new QVBoxLayout(m_presentingView);
        pins->setContentsMargins(0, 0, 0, 0);
    }
    pins->addWidget(cover);
}

void TSLProgressOverlayViewController::removeOverlayView()
{
    view()->hide();
    view()->setParent(nullptr);
}

double TSLProgressOverlayViewController::alphaValue() const
{
    return m_alpha;
}

void TSLProgressOverlayViewController::animateAlphaTo(double alpha, bool animated, std::function<void()> finished)
{
    if (m_fade)
        m_fade->stop();
    if (!animated) {
        setAlphaValue(alpha);
        finished();
        return;
    }
    auto *fade = new QVariantAnimation(this);
    fade->setStartValue(m_alpha);
    fade->setEndValue(alpha);
    fade->setDuration(kFadeMilliseconds);
    fade->setEasingCurve(QEasingCurve::InOutQuad);
    connect(fade, &QVariantAnimation::valueChanged, this,
            [this](const QVariant &value) { setAlphaValue(value.toDouble()); });
    connect(fade, &QVariantAnimation::finished, this, std::move(finished));
    m_fade = fade;
    fade->start(QAbstractAnimation::DeleteWhenStopped);
}

void TSLProgressOverlayViewController::showViewAnimated(bool animated, std::function<void(bool)> completionHandler)
{
    QWidget *cover = view();
    if (cover->isHidden()) {
        setAlphaValue(0);
        cover->show();
        cover->raise();
    }
    if (std::exchange(m_leaving, false))
        refreshIndicator();
    animateAlphaTo(1.0, animated, [this, completionHandler] {
        if (completionHandler)
            completionHandler(alphaValue() < 1.0);
    });
}

void TSLProgressOverlayViewController::hideViewAnimated(bool animated, std::function<void(bool)> completionHandler)
{
    animateAlphaTo(0.0, animated, [this, completionHandler] {
        if (alphaValue() <= 0.0)
            view()->hide();
        if (completionHandler)
            completionHandler(alphaValue() > 0.0);
    });
}

void TSLProgressOverlayViewController::startDisplayTimers()
{
    QPointer<TSLProgressOverlayViewController> weakSelf(this);
    // A comparison known to end before the delay is over never shows the cover.
    if ((m_maxDuration == 0 || m_maxDuration > m_initialDelay) && !m_indeterminateDelayTimer) {
        m_indeterminateDelayTimer = m_timerFactory(m_initialDelay, false, [weakSelf](TSLOverlayTimer *) {
            if (weakSelf)
                weakSelf->indeterminateDelayTimerFired();
        });
    }
    if (m_maxDuration > kDeterminateDelay && !m_determinateDelayTimer) {
        m_determinateDelayTimer = m_timerFactory(kDeterminateDelay, false, [weakSelf](TSLOverlayTimer *) {
            if (weakSelf)
                weakSelf->determinateDelayTimerFired();
        });
    }
}

void TSLProgressOverlayViewController::indeterminateDelayTimerFired()
{
    installOverlayView();
    setIndicatorIndeterminate(true);
    setIndicatorAnimating(true);
    showViewAnimated(true);
}

void TSLProgressOverlayViewController::determinateDelayTimerFired()
{
    m_indeterminate = false;
    setIndicatorRange(m_maxDuration, kDeterminateDelay);
    setIndicatorAnimating(false);
    startUpdateTimer();
}

void TSLProgressOverlayViewController::startUpdateTimer()
{
    QPointer<TSLProgressOverlayViewController> weakSelf(this);
    m_updateProgressTimer = m_timerFactory(kUpdateInterval, true, [weakSelf](TSLOverlayTimer *timer) {
        if (!weakSelf) {
            timer->invalidate();
            return;
        }
        weakSelf->updateProgressTimerFired(timer);
    });
}

void TSLProgressOverlayViewController::updateProgressTimerFired(TSLOverlayTimer *timer)
{
    if (m_value < m_maximum) {
        // Rounded to tenths, so that repeated steps of 0.1 land on the maximum exactly.
        setIndicatorRange(m_maximum, std::round((m_value + kUpdateIncrement) * kIndicatorScale) / kIndicatorScale);
    }
    if (m_value < m_maximum)
        return;
    m_indeterminate = true;
    setIndicatorRange(m_maximum, 0);
    setIndicatorAnimating(true);
    setLabelText(TSLProgressOverlayFinishingLabelText);
    timer->invalidate();
    if (m_updateProgressTimer.get() == timer) {
        // The timer is inside its own callback: it goes once the callback has returned.
        std::shared_ptr<TSLOverlayTimer> finished(std::move(m_updateProgressTimer));
        QTimer::singleShot(0, [finished] {});
    }
}

void TSLProgressOverlayViewController::resetTimers()
{
    for (auto *timer : {&m_indeterminateDelayTimer, &m_determinateDelayTimer, &m_updateProgressTimer}) {
        if (*timer)
            (*timer)->invalidate();
        timer->reset();
    }
}
