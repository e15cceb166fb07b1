#pragma once

#include <QRectF>
#include <QWidget>

// The capsule-shaped progress bar of the staging progress panel: an outline
// in the accent colour and a fill that starts as a circle at the left end and
// grows to fill the capsule. The panel keeps the value within 0 to 100. Main thread only.
class TSFolderScopeStagingProgressIndicator : public QWidget
{
    Q_OBJECT

public:
    explicit TSFolderScopeStagingProgressIndicator(QWidget *parent = nullptr);

    double minValue() const { return m_minValue; }
    void setMinValue(double value);
    double maxValue() const { return m_maxValue; }
    void setMaxValue(double value);
    double doubleValue() const { return m_doubleValue; }
    void setDoubleValue(double value);

    // The outline: the bounds inset 1 point.
    static QRectF outlineRect(const QRectF &bounds);
    // The fill: at the inner rectangle's origin (the outline inset 3 points),
    // its height h, its width (value − min) / (max − min) × (w − h) + h.
    static QRectF fillRect(const QRectF &bounds, double minValue, double maxValue, double value);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    double m_minValue = 0;
    double m_maxValue = 100;
    double m_doubleValue = 0;
};
