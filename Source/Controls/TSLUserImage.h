#pragma once

#include <QImage>
#include <QSize>
#include <QString>

// A person's picture for lists of commits: the avatar when there is one,
// else their initials on a coloured disc. Any thread.
namespace TSLUserImage {

// The first letter of the first and of the last word, upper-cased.
QString stringWithInitials(const QString &name);
// The avatar cut to a circle, else the initials on a disc whose colour
// follows from them, else an empty (transparent) picture; at twice the size
// for sharp drawing on dense screens.
QImage userImageWithSize(const QSize &size, const QImage &gravatarImage, const QString &initials);

} // namespace TSLUserImage
