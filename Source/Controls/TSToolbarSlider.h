#pragma once

#include <QByteArray>
#include <QPointer>
#include <QSlider>

// The compact slider of a toolbar slider item: a value between its own
// minimum and maximum, sent as an action to its target (null: the responder
// chain) when the user moves it or turns the scroll wheel over it. Main thread only.
class TSToolbarSlider : public QSlider
{
    Q_OBJECT

public:
    // Positions of the underlying integer slider between minimum and maximum.
    static constexpr int Positions = 10000;
    // Value change per scrolled line.
    static constexpr double ScrollStep = 0.01;

    explicit TSToolbarSlider(QWidget *parent = nullptr);

    double minValue() const { return m_minValue; }
    void setMinValue(double minValue);
    double maxValue() const { return m_maxValue; }
    void setMaxValue(double maxValue);
    double doubleValue() const { return m_value; }
    // Kept within the minimum and maximum.
    void setDoubleValue(double value);

    QObject *target() const { return m_target; }
    void setTarget(QObject *target) { m_target = target; }
    QByteArray action() const { return m_action; }
    void setAction(const QByteArray &action) { m_action = action; }

signals:
    // The user moved the slider (dragging, clicking or scrolling).
    void userChangedValue(double value);

protected:
    void wheelEvent(QWheelEvent *event) override;

private:
    void showValue();

    double m_minValue = 0;
    double m_maxValue = 1;
    double m_value = 0;
    bool m_showingValue = false;
    QPointer<QObject> m_target;
    QByteArray m_action;
};
