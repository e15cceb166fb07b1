#pragma once

#include <QPoint>
#include <QToolButton>

// A button with a main action and a menu. The split style shows the menu
// from a part of its own beside the title; the unified style is one button
// whose menu, when it has one, comes up when the button is held down. A
// click on the main part emits clicked() either way. Main thread only.
class TSLComboButton : public QToolButton
{
    Q_OBJECT

public:
    enum Style : int { Split = 0, Unified = 1 };

    explicit TSLComboButton(QWidget *parent = nullptr);

    Style comboButtonStyle() const { return m_style; }
    void setComboButtonStyle(Style style);
    // Pops the menu up with its top left at the point of the button's own coordinates.
    void popUpMenuAtPoint(QPoint point);

private:
    Style m_style = Split;
};
