#pragma once

#include <QSizeF>
#include <QString>

// The text form of a size that property lists keep: "{width, height}", for
// example "{0, -1}". Reentrant.
QString PLStringFromSize(const QSizeF &size);
// Reads the first two numbers of the text, whatever surrounds them; a
// missing number reads as 0, as the platform's size parser does.
QSizeF PLSizeFromString(const QString &text);
