/*
 * Holds one component at a chosen width, or moves it between two, for the layout to read through
 * pinnedWidth(). setState() chooses the pin for the state entered and sends widthChanged();
 * animation ticks then move the pin and send it again. The setters only store widths, so they must
 * be called before entering the state that uses them.
 */
#include "TSLPathComponentAnimator.h"

#include "TSLPathComponentView.h"

#include <QVariantAnimation>

static constexpr int TSLPathComponentAnimationDuration = 200;

TSLPathComponentAnimator::TSLPathComponentAnimator(TSLPathComponentView *component, QObject *parent)
    : QObject(parent)
    , m_component(component)
    , m_animation(new QVariantAnimation(this))
{
    m_animation->setDuration(TSLPathComponentAnimationDuration);
    m_animation->setEasingCurve(QEasingCurve::InOutQuad);
    connect(m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        // A tick that arrives after the pin was cleared must not pin the component again.
        if (!m_pinnedWidth)
            return;
        m_pinnedWidth = value.toDouble();
        emit widthChanged();
    });
}

QString TSLPathComponentAnimator::animationConstraintIdentifierForState(quint8 state)
{
    // In the order of the State enum. The names bring their own dot, so 3 gives
    // "TSLPathComponentAnimator..Expanding".
    static const char *const names[]
        = {".None", ".FixedPosition", ".StartExpanding", ".Expanding", ".StartCollapsing", ".Collapsing"};
    return QStringLiteral("TSLPathComponentAnimator.%1")
        .arg(QLatin1String(state <= Collapsing ? names[state] : names[None]));
}

void TSLPathComponentAnimator::animateTo(double width)
{
    m_animation->stop();
    // Starting at the current pin avoids a jump: at 90 on the way to 140, collapsing to 60 runs
    // from 90.
    m_animation->setStartValue(m_pinnedWidth.value_or(width));
    m_animation->setEndValue(width);
    m_animation->start();
}

void TSLPathComponentAnimator::setState(quint8 state)
{
    if (state == m_state)
        return;
    m_state = state;
    switch (state) {
    case None:
        m_animation->stop();
        m_pinnedWidth.reset();
        if (m_component)
            m_component->setHover(false);
        break;
    case FixedPosition:
        m_animation->stop();
        m_pinnedWidth = m_widthBeforeAnimation;
        if (m_component)
            m_component->setHover(false);
        break;
    case StartExpanding:
    case StartCollapsing:
        m_animation->stop();
        // Pins the present width as the start for animateTo(); without a pin the ticks would be
        // dropped.
        m_pinnedWidth = m_component ? m_component->width() : 0;
        break;
    case Expanding:
        animateTo(m_expandedWidth);
        if (m_component)
            m_component->setHover(true, true);
        break;
    case Collapsing:
        animateTo(m_widthBeforeAnimation);
        if (m_component)
            m_component->setHover(false, true);
        break;
    default:
        m_pinnedWidth.reset();
        break;
    }
    emit widthChanged();
}
