#pragma once

#include <QColor>

// The text view's part of a text-scope theme. Plain value; any thread.
struct TSTextViewTheme
{
    QColor backgroundColor;
    QColor textColor;
    QColor insertionPointColor;
    QColor selectionColor;
    QColor specialCharacterTextColor;
};
