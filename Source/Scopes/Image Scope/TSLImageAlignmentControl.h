#pragma once

#include <QList>
#include <QWidget>

class QFrame;
class QLabel;
class TSLAlignmentButton;

// The nine-position anchor grid of the alignment panel: a 3 × 3 grid of
// toggles in a rounded box, the name of the selected position below.
// Clicking a toggle of an enabled control selects its position and emits
// activated. Main thread only.
class TSLImageAlignmentControl : public QWidget
{
    Q_OBJECT

public:
    explicit TSLImageAlignmentControl(QWidget *parent = nullptr);

    quint64 selectedAlignment() const { return m_selectedAlignment; }
    // Turns on exactly the toggle of that position.
    void setSelectedAlignment(quint64 alignment);
    // All toggles off and no name; the stored position stays.
    void clearSelection();
    // Also restyles the box and the name.
    void setEnabled(bool enabled);

    QString labelText() const;
    // Row by row from the top left; each button's position is its "alignment" property.
    const QList<TSLAlignmentButton *> &buttons() const { return m_buttons; }
    void buttonClicked(TSLAlignmentButton *button);

signals:
    void activated();

private:
    void updateLabel();
    void restyle();

    quint64 m_selectedAlignment = 0;
    QFrame *m_box;
    QLabel *m_label;
    QList<TSLAlignmentButton *> m_buttons;
};
