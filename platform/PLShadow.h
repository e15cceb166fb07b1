#pragma once

#include <QColor>
#include <QMetaType>
#include <QSizeF>

// A drop shadow as text and views draw it: colour, offset (positive height
// downwards) and blur radius. Qt has no such value. An invalid colour means
// the shadow has none. Plain value; any thread.
struct PLShadow
{
    QColor shadowColor;
    QSizeF shadowOffset;
    double shadowBlurRadius = 0;

    bool operator==(const PLShadow &other) const = default;
};

Q_DECLARE_METATYPE(PLShadow)
