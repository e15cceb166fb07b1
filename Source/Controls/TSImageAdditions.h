#pragma once

#include <QIcon>

// The changeset status icons that mark a modified, added, deleted, moved or
// untracked item (filled squares with a pencil, a plus, a minus, a turning
// arrow or a question mark), drawn in one colour so that callers tint them
// (TSLSymbolImage::tintedPixmap). Main thread only.
QIcon changesetModifiedIcon();
QIcon changesetAddedIcon();
QIcon changesetDeletedIcon();
QIcon changesetMovedIcon();
QIcon changesetUntrackedIcon();

// The path bar's side badges for A, B and the merged output, in one colour to be tinted.
QIcon headerAIcon();
QIcon headerBIcon();
QIcon headerMergeIcon();
