#pragma once

#include <QColor>
#include <QString>
#include <QVariant>

#include <optional>

// The stored form of a colour in the settings and in other persistent places:
// the text "rgba(r, g, b, a)" with each component of the colour in sRGB as a
// number from 0 to 1 written with six significant digits, which is enough to
// give back every 16-bit component of a QColor exactly. This form is persistent.

QString PLArchivedColorText(const QColor &color);

// The colour of a text in the stored form; none for anything else (including
// components outside 0 to 1).
std::optional<QColor> PLColorFromArchivedText(const QVariant &stored);
