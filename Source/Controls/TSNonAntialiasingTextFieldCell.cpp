#include "TSNonAntialiasingTextFieldCell.h"

#include <QEvent>

TSNonAntialiasingTextFieldCell::TSNonAntialiasingTextFieldCell(const QString &text, QWidget *parent)
    : QLabel(text, parent)
{
    turnOffSmoothing();
}

// A label paints with its font, so the font carries the choice; a new font
// from the owner gets it again.
void TSNonAntialiasingTextFieldCell::turnOffSmoothing()
{
    if (font().styleStrategy() & QFont::NoAntialias)
        return;
    QFont unsmoothed = font();
    unsmoothed.setStyleStrategy(QFont::StyleStrategy(unsmoothed.styleStrategy() | QFont::NoAntialias));
    setFont(unsmoothed);
}

void TSNonAntialiasingTextFieldCell::changeEvent(QEvent *event)
{
    QLabel::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        turnOffSmoothing();
}
