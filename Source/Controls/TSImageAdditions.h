#pragma once

#include "TSSymbolConfiguration.h"

#include <QIcon>
#include <QPixmap>
#include <QRectF>
#include <QSizeF>

// Every small picture the windows name in one place: the side badges of
// headers and menus, the changeset status icons, the document-type icons,
// the folder comparison's copy arrows and the worktree icon, drawn in one
// colour so that callers tint them. Main thread only.

// Filled badges of headers (drawn with headerIconConfigurationWithColor()) and the outlined ones of menus.
QIcon headerAIcon();
QIcon menuAIcon();
QIcon headerBIcon();
QIcon menuBIcon();
QIcon headerMergeIcon();
QIcon headerBaseIcon();
QIcon headerBaseUnifiedIcon();

// The changeset status icons: filled squares with a pencil, a plus, a minus,
// a turning arrow or a question mark, and the outlined forms (none for untracked).
QIcon changesetModifiedIcon();
QIcon changesetAddedIcon();
QIcon changesetDeletedIcon();
QIcon changesetMovedIcon();
QIcon changesetUntrackedIcon();
QIcon changesetCopiedIcon();
QIcon changesetModifiedOutlineIcon();
QIcon changesetAddedOutlineIcon();
QIcon changesetDeletedOutlineIcon();
QIcon changesetMovedOutlineIcon();

// Taking the base's text over to a side; the alternative adds it to the side's.
QIcon baseToAMenuIconWithAlternative(bool alternative);
QIcon baseToBMenuIconWithAlternative(bool alternative);

// The kind of a document by its type number: 1 text, 2 image, 3 folder,
// 4 changeset comparison; any other a plain document.
QIcon iconForDocumentType(unsigned documentType);
// The symbol name iconForDocumentType() draws.
QString symbolNameForDocumentType(unsigned documentType);

// The folder comparison's copy arrow: right for direction 1 (A to B), left
// otherwise; the clone operation (32) takes the filled arrow in an outline,
// else type 512 the outlined arrow and any other type the filled one. The
// configuration is applied.
QIcon arrowForDirection(unsigned direction, unsigned operation, unsigned type,
                        const TSSymbolConfiguration &configuration = TSSymbolConfiguration());
QString symbolNameForArrow(unsigned direction, unsigned operation, unsigned type);

// The branch picture of worktree menus, heavier and in the text colour for
// the main worktree, in the secondary text colour for the others.
QIcon worktreeMenuIconForMainWorktree(bool mainWorktree);

// The icon drawn as the configuration says (its size and colour), for the
// screen's backing scale; the icon itself for a null configuration.
QIcon iconWithConfiguration(const QIcon &icon, const TSSymbolConfiguration &configuration);

// (0, 0) and the picture's size in points.
QRectF ts_extent(const QPixmap &image);
// The colour wherever the picture is opaque. Tinted pictures are kept by
// picture and by the colour's full RGBA value, so a control that redraws
// with the same colour reuses one picture.
QPixmap ts_tintedImageWithColor(const QPixmap &image, const QColor &color);
// A new picture of the size with this one drawn at its own size in the middle.
QPixmap templateImageCenteredInSize(const QPixmap &image, const QSizeF &size);
