#pragma once

#include <QAbstractButton>

// A square toggle of the anchor grid: a filled square when on, an empty one
// when off, a dotted square and the accent colour while the pointer is over
// an enabled button. Main thread only.
class TSLAlignmentButton : public QAbstractButton
{
    Q_OBJECT

public:
    static constexpr int Side = 16;

    explicit TSLAlignmentButton(QWidget *parent = nullptr);

    bool isHovered() const { return m_hovered; }
    // The symbol name and tint of the current look.
    QString symbolName() const;
    QColor tintColor() const;

    QSize sizeHint() const override { return QSize(Side, Side); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    bool m_hovered = false;
};
