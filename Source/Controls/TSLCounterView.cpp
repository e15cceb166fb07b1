/*
 * Shows a count with two stacked labels, told apart by the opacity of their graphics effects: the
 * one at exactly 1 is on display, the other waits at 0. A new count goes into the waiting label,
 * and a group of four animations moves and fades both at once. When the group finishes, its
 * handler settles text, opacity and positions, and the next change reads the roles from there.
 */
#include "TSLCounterView.h"

#include "TSSymbolConfiguration.h"
#include "VLFontAdditions.h"

#include <QGraphicsOpacityEffect>
#include <QGuiApplication>
#include <QLabel>
#include <QParallelAnimationGroup>
#include <QPropertyAnimation>

#include <algorithm>
#include <cinttypes>

// The cast is unchecked: it relies on the label coming from createTextField(), which gives each
// one an opacity effect.
static QGraphicsOpacityEffect *counterOpacityEffect(const QLabel *label)
{
    return static_cast<QGraphicsOpacityEffect *>(label->graphicsEffect());
}

TSLCounterView::TSLCounterView(QWidget *parent)
    : QWidget(parent)
{
    QFont font = QGuiApplication::font();
    font.setPointSizeF(smallSystemFontSize());
    font = monospacedNumbersFont(font);
    font.setWeight(QFont::Black);
    // Must come before the labels are made, since createTextField() copies the widget's font into
    // them.
    setFont(font);
    m_labelA = createTextField();
    m_labelB = createTextField();
    counterOpacityEffect(m_labelB)->setOpacity(0);
    setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
}

QLabel *TSLCounterView::createTextField()
{
    auto *label = new QLabel(QStringLiteral("  "), this);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label->setFont(font());
    label->setForegroundRole(QPalette::WindowText);
    auto *opacity = new QGraphicsOpacityEffect(label);
    opacity->setOpacity(1);
    label->setGraphicsEffect(opacity);
    label->adjustSize();
    return label;
}

double TSLCounterView::labelOpacity(const QLabel *label)
{
    return counterOpacityEffect(label)->opacity();
}

QAbstractAnimation *TSLCounterView::runningAnimation() const
{
    return m_animation;
}

QPoint TSLCounterView::restingPosition(const QLabel *label) const
{
    return {width() - label->width(), (height() - label->height()) / 2};
}

void TSLCounterView::placeLabels()
{
    for (QLabel *label : {m_labelA, m_labelB})
        label->move(restingPosition(label));
}

void TSLCounterView::setCount(std::uint64_t count)
{
    const bool rising = count > m_count;
    m_count = count;
    const QString text = QString::asprintf("%" PRIu64, count);
    // A change still on its way ends at once, so one label shows in full.
    if (m_animation)
        m_animation->setCurrentTime(m_animation->totalDuration());
    // Depends on the jump to the end above, which runs the finished handler at once: in mid-fade
    // neither opacity is 1, so A would be taken as the label on display whichever it was.
    const bool bShows = labelOpacity(m_labelB) == 1;
    QLabel *outgoing = bShows ? m_labelB : m_labelA;
    QLabel *incoming = bShows ? m_labelA : m_labelB;
    incoming->setText(text);
    incoming->adjustSize();
    counterOpacityEffect(incoming)->setOpacity(0);
    updateGeometry();

    if (m_initial) {
        m_initial = false;
        // Both labels get the text, so the hidden one's old width does not count in sizeHint(),
        // and the outgoing one, still at opacity 1, shows it at once.
        outgoing->setText(text);
        outgoing->adjustSize();
        placeLabels();
        return;
    }
    placeLabels();

    // Screen y grows downwards: a rising number leaves upwards, towards smaller y.
    auto slide = [&](QLabel *label, bool leaving) {
        // A label 16 high travels int(0.85 * 16) = 13 pixels. From 9 to 10 the old label goes from
        // rest to 13 above, and the new one comes from 13 below.
        const int distance = int(SlideFraction * label->height());
        const QPoint rest = restingPosition(label);
        const QPoint above = rest - QPoint(0, distance);
        const QPoint below = rest + QPoint(0, distance);
        auto *move = new QPropertyAnimation(label, "pos");
        move->setDuration(AnimationDurationMs);
        move->setEasingCurve(QEasingCurve::InQuad);
        move->setStartValue(leaving ? rest : (rising ? below : above));
        move->setEndValue(leaving ? (rising ? above : below) : rest);
        auto *fade = new QPropertyAnimation(counterOpacityEffect(label), "opacity");
        fade->setDuration(AnimationDurationMs);
        fade->setEasingCurve(QEasingCurve::InQuad);
        fade->setStartValue(leaving ? 1.0 : 0.0);
        fade->setEndValue(leaving ? 0.0 : 1.0);
        return std::pair{move, fade};
    };
    auto *group = new QParallelAnimationGroup(this);
    for (auto [animation, fade] : {slide(outgoing, true), slide(incoming, false)}) {
        group->addAnimation(animation);
        group->addAnimation(fade);
    }
    // The hidden label takes the new text too, so both have the same size at rest.
    connect(group, &QAbstractAnimation::finished, this, [this, outgoing, incoming, text] {
        counterOpacityEffect(outgoing)->setOpacity(0);
        outgoing->setText(text);
        outgoing->adjustSize();
        counterOpacityEffect(incoming)->setOpacity(1);
        placeLabels();
    });
    m_animation = group;
    group->start(QAbstractAnimation::DeleteWhenStopped);
}

QSize TSLCounterView::sizeHint() const
{
    return m_labelA->size().expandedTo(m_labelB->size()).expandedTo(QSize(10, 0));
}

void TSLCounterView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeLabels();
}
