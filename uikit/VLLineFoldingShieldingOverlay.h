#pragma once

#include <QColor>
#include <QWidget>

// Hides the real animated view behind the strips while they move: a plain
// fill of the text's background colour. Owned by the animation container;
// main thread only.
class VLLineFoldingShieldingOverlay : public QWidget
{
    Q_OBJECT

public:
    explicit VLLineFoldingShieldingOverlay(QWidget *parent = nullptr);

    QColor backgroundColor() const { return m_backgroundColor; }
    void setBackgroundColor(const QColor &color);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_backgroundColor;
};
