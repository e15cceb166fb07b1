#pragma once

#include <QPointF>
#include <QSizeF>
#include <QString>

// The text forms of a size and a point that property lists keep:
// "{width, height}" and "{x, y}", for example "{0, -1}" and "{0.5, 0}".
// Reentrant.
QString PLStringFromSize(const QSizeF &size);
// Reads the first two numbers of the text, whatever surrounds them; a
// missing number reads as 0, as the platform's size parser does.
QSizeF PLSizeFromString(const QString &text);

QString PLStringFromPoint(const QPointF &point);
// Reads the text as PLSizeFromString does.
QPointF PLPointFromString(const QString &text);
