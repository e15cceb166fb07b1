#pragma once

#include <QIcon>

// The changeset status icons that mark a modified, added or deleted item
// (filled squares with a pencil, a plus or a minus), drawn in one colour so
// that callers tint them (TSLSymbolImage::tintedPixmap). Main thread only.
QIcon changesetModifiedIcon();
QIcon changesetAddedIcon();
QIcon changesetDeletedIcon();
