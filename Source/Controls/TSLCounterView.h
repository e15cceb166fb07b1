#pragma once

#include <QFont>
#include <QPointer>
#include <QWidget>

#include <cstdint>

class QAbstractAnimation;
class QLabel;

// A small number that animates each change: the old number slides out and
// fades while the new one slides in, upwards when the number grows and
// downwards otherwise (the same number again counts as falling). Two
// labels, one visible and one hidden, swap roles on every change; the
// first number after setup shows at once. Owned by its parent widget;
// main thread only.
class TSLCounterView : public QWidget
{
    Q_OBJECT

public:
    static constexpr int AnimationDurationMs = 200;
    static constexpr double SlideFraction = 0.85;

    explicit TSLCounterView(QWidget *parent = nullptr);

    std::uint64_t count() const { return m_count; }
    void setCount(std::uint64_t count);
    // While set, the next number shows without animation.
    bool isInitial() const { return m_initial; }
    void setInitial(bool initial) { m_initial = initial; }

    QLabel *labelA() const { return m_labelA; }
    QLabel *labelB() const { return m_labelB; }
    // A label shows exactly when its opacity is 1.
    static double labelOpacity(const QLabel *label);
    // The running change, if any (for callers that wait for it).
    QAbstractAnimation *runningAnimation() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QLabel *createTextField();
    // Right-aligned and vertically centred: where a label rests.
    QPoint restingPosition(const QLabel *label) const;
    void placeLabels();

    bool m_initial = true;
    std::uint64_t m_count = 0;
    QLabel *m_labelA = nullptr;
    QLabel *m_labelB = nullptr;
    QPointer<QAbstractAnimation> m_animation;
};
