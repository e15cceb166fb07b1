#pragma once

#include <QToolButton>

// The round question-mark button beside an option that needs explaining.
// A click sets showHelp (never clears it); the caller shows its help and
// clears the flag when that closes. Read by screen readers as "Help". Main thread.
class HelpButton : public QToolButton
{
    Q_OBJECT

public:
    explicit HelpButton(QWidget *parent = nullptr);

    bool showHelp() const { return m_showHelp; }
    void setShowHelp(bool show);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void showHelpChanged(bool show);

protected:
    // Painted from the palette at each paint: a style sheet's colours stay
    // those of the appearance it was polished in.
    void paintEvent(QPaintEvent *event) override;

private:
    bool m_showHelp = false;
};
