#pragma once

#include <QColor>
#include <QImage>
#include <QRectF>
#include <QSize>
#include <QString>

#include <functional>

class QPainter;

// A person's picture for lists of commits: their own picture when there is
// one, else their initials on a disc whose colour follows from them, else the
// person symbol; always cut to a circle. Main thread (fonts and the palette).
namespace TSLUserImage {

// The first letters of the first and the last word, upper-cased, else the
// first character; empty for a text without words. (No person-name parser
// here: names are not split into given and family names.)
QString stringWithInitials(const QString &name);
// A commit author's initials: of the name, else of the e-mail's part before
// "@"; empty with neither.
QString initialsForAuthor(const QString &name, const QString &email);
// The avatar colour of the initials: bytes 5, 6 and 7 of their UTF-8
// SHA-256 digest as red, green and blue, at alpha 0.5 over the disc's gradient.
QColor colorForInitials(const QString &initials);

// Draws the avatar of the size into the rectangle (the size's own
// coordinates, scaled to the rectangle); returns true.
using DrawingBlock = std::function<bool(QPainter &painter, const QRectF &rect)>;
DrawingBlock userImageDrawingBlockWithSize(const QSize &size, const QImage &gravatarImage, const QString &initials);
// The avatar drawn at twice the size for sharp drawing on dense screens.
QImage userImageWithSize(const QSize &size, const QImage &gravatarImage, const QString &initials);

} // namespace TSLUserImage
