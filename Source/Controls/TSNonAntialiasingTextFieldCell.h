#pragma once

#include <QLabel>

// A text label drawn without font smoothing, for text that must stay crisp
// at small sizes over coloured backgrounds. Owned by its parent widget;
// main thread only.
class TSNonAntialiasingTextFieldCell : public QLabel
{
    Q_OBJECT

public:
    explicit TSNonAntialiasingTextFieldCell(const QString &text = QString(), QWidget *parent = nullptr);

protected:
    void changeEvent(QEvent *event) override;

private:
    void turnOffSmoothing();
};
