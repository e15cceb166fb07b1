/*
 * Maps the application's notions, such as sides, change states, document types and arrow
 * directions, to symbol names and loads their icons through TSLSymbolImage. Header icons use the
 * filled form of a symbol, menu and outline icons the plain one. The functions at the end work on
 * the loaded images: they render an icon at a configured size and colour, tint a pixmap or centre
 * it on a larger canvas. The functions keep no state of their own.
 */
#include "TSImageAdditions.h"

#include "TSLSymbolImage.h"

#include "PLTintedPixmap.h"

#include <QGuiApplication>
#include <QPainter>

#include <cmath>

QIcon headerAIcon()
{
    return TSLSymbolImage::iconForSymbol(QStringLiteral("a.square.fill"));
}

QIcon menuAIcon()
{
    return TSLSymbolImage::iconForSymbol(QStringLiteral("a.square"));
}

QIcon headerBIcon()
{
    return TSLSymbolImage::iconForSymbol(QStringLiteral("b.square.fill"));
}

QIcon menuBIcon()
{
    return TSLSymbolImage::iconForSymbol(QStringLiteral("b.square"));
}

QIcon headerMergeIcon()
{
    return TSLSymbolImage::iconForSymbol(QStringLiteral("Document/arrow.triangle.merge.square.fill"));
}

QIcon headerBaseIcon()
{
    return TSLSymbolImage::iconForSymbol(QStringLiteral("Document/base.fill"));
}

QIcon headerBaseUnifiedIcon()
{
    return TSLSymbolImage::iconForSymbol(QStringLiteral("Document/base-unified.fill"));
}

QIcon changesetModifiedIcon()
{
    return TSLSymbolImage::iconForSymbol(QStringLiteral("Changeset/pencil.square.fill"));
}

QIcon changesetAddedIcon()
{
    return TSLSymbolImage::iconForSymbol(QStringLiteral("plus.square.fill"));
}

QIcon changesetDeletedIcon()
{
    return TSLSymbolImage::iconForSymbol(QStringLiteral("minus.square.fill"));
}

QIcon changesetMovedIcon()
{
    return TSLSymbolImage::iconForSymbol(QStringLiteral("arrow.uturn.forward.square.fill"));
}

QIcon changesetUntrackedIcon()
{
    return TSLSymbolImage::iconForSymbol(QStringLiteral("questionmark.square.fill"));
}

QIcon changesetCopiedIcon()
{
    return TSLSymbolImage::iconForSymbol(QStringLiteral("plus.square.on.square.fill"));
}

QIcon changesetModifiedOutlineIcon()
{
    return TSLSymbolImage::iconForSymbol(QStringLiteral("Changeset/pencil.square"));
}

QIcon changesetAddedOutlineIcon()
{
    return TSLSymbolImage::iconForSymbol(QStringLiteral("plus.square"));
}

QIcon changesetDeletedOutlineIcon()
{
    return TSLSymbolImage::iconForSymbol(QStringLiteral("minus.square"));
}

QIcon changesetMovedOutlineIcon()
{
    return TSLSymbolImage::iconForSymbol(QStringLiteral("arrow.uturn.forward.square"));
}

// The alternative form is a separate symbol whose name ends in ".plus", not an overlay drawn onto
// the plain one.
QIcon baseToAMenuIconWithAlternative(bool alternative)
{
    return TSLSymbolImage::iconForSymbol(alternative ? QStringLiteral("Menu/View/Text/base.to.a.plus")
                                                     : QStringLiteral("Menu/View/Text/base.to.a"));
}

QIcon baseToBMenuIconWithAlternative(bool alternative)
{
    return TSLSymbolImage::iconForSymbol(alternative ? QStringLiteral("Menu/View/Text/base.to.b.plus")
                                                     : QStringLiteral("Menu/View/Text/base.to.b"));
}

// Types 1 to 4 have symbols of their own; 0 and every other number fall back to the generic "doc",
// so the result is never empty.
QString symbolNameForDocumentType(unsigned documentType)
{
    switch (documentType) {
    case 1:
        return QStringLiteral("Document/text.compare");
    case 2:
        return QStringLiteral("Document/image.compare");
    case 3:
        return QStringLiteral("Document/folder.compare");
    case 4:
        return QStringLiteral("Document/changeset.compare");
    default:
        return QStringLiteral("doc");
    }
}

QIcon iconForDocumentType(unsigned documentType)
{
    return TSLSymbolImage::iconForSymbol(symbolNameForDocumentType(documentType));
}

QString symbolNameForArrow(unsigned direction, unsigned operation, unsigned type)
{
    constexpr unsigned CloneOperation = 32;
    constexpr unsigned OutlinedType = 512;
    // Only 1 means right; every other value, 0 included, points left.
    const bool right = direction == 1;
    // Tested before the type, so a clone arrow looks the same for every type: direction 1 with
    // operation 32 and type 512 still gives the fill-and-outline symbol, not the outlined one.
    if (operation == CloneOperation)
        return right ? QStringLiteral("Folder/arrowtriangle.right.fill.and.outline")
                     : QStringLiteral("Folder/arrowtriangle.left.fill.and.outline");
    if (type == OutlinedType)
        return right ? QStringLiteral("arrowtriangle.right") : QStringLiteral("arrowtriangle.left");
    return right ? QStringLiteral("arrowtriangle.right.fill") : QStringLiteral("arrowtriangle.left.fill");
}

// Picks the symbol by symbolNameForArrow() and then renders it; with a null configuration the
// symbol's icon comes back unrendered.
QIcon arrowForDirection(unsigned direction, unsigned operation, unsigned type,
                        const TSSymbolConfiguration &configuration)
{
    const QIcon arrow = TSLSymbolImage::iconForSymbol(symbolNameForArrow(direction, operation, type));
    return iconWithConfiguration(arrow, configuration);
}

QIcon worktreeMenuIconForMainWorktree(bool mainWorktree)
{
    const QIcon branch = TSLSymbolImage::iconForSymbol(QStringLiteral("History/arrow.trianglehead.branch.right"));
    // Without the symbol there is nothing to configure, so the caller gets a null icon.
    if (branch.isNull())
        return {};
    TSSymbolConfiguration configuration;
    configuration.pointSize = smallSystemFontSize() + 1;
    configuration.weight = mainWorktree ? QFont::Black : QFont::Bold;
    if (mainWorktree) {
        configuration.rendering = TSSymbolConfiguration::Rendering::Hierarchical;
    } else {
        configuration.rendering = TSSymbolConfiguration::Rendering::Palette;
        // The order of the two colours matters: the secondary label colour comes first, the
        // window's text colour second.
        configuration.colors = {secondaryLabelColor(), QGuiApplication::palette().color(QPalette::WindowText)};
    }
    return iconWithConfiguration(branch, configuration);
}

// Renders the icon into a single pixmap of the configured size, tinted if the configuration names
// a colour. The result holds just that pixmap, so larger sizes are no longer drawn from the
// symbol.
QIcon iconWithConfiguration(const QIcon &icon, const TSSymbolConfiguration &configuration)
{
    if (icon.isNull() || configuration.isNull())
        return icon;
    // Falls back to a ratio of 1 when no application object exists yet.
    const double scale = qApp ? qApp->devicePixelRatio() : 1.0;
    // A size of 0 or less counts as unset and becomes 16; fractions are rounded, so 13.5 gives 14.
    const int side = int(std::lround(configuration.pointSize > 0 ? configuration.pointSize : 16));
    QPixmap pixmap = icon.pixmap(QSize(side, side), scale);
    const QColor color = configuration.primaryColor();
    // An invalid colour means no tint, and the symbol keeps the colours it was drawn with.
    if (color.isValid())
        pixmap = ts_tintedImageWithColor(pixmap, color);
    return QIcon(pixmap);
}

// Measured in logical units: a pixmap of 64 by 64 pixels at ratio 2 has an extent of 32 by 32.
QRectF ts_extent(const QPixmap &image)
{
    return QRectF(QPointF(0, 0), image.deviceIndependentSize());
}

QPixmap ts_tintedImageWithColor(const QPixmap &image, const QColor &color)
{
    return PLTintedPixmap(image, color);
}

// Draws the image unscaled in the middle of a transparent canvas with the same pixel ratio. An
// image of 16 by 16 at ratio 2, centred in 24 by 20, gets a canvas of 48 by 40 pixels and lands at
// (4, 2). If the image is larger than the size, the offsets turn negative and it is cropped evenly
// on opposite sides.
QPixmap templateImageCenteredInSize(const QPixmap &image, const QSizeF &size)
{
    const double scale = image.isNull() ? 1.0 : image.devicePixelRatio();
    QPixmap centred((size * scale).toSize());
    // Set before the painter is created, so that the drawing below works in logical units.
    centred.setDevicePixelRatio(scale);
    // A new pixmap's contents are uninitialised, so the area around the image has to be cleared.
    centred.fill(Qt::transparent);
    QPainter painter(&centred);
    const QSizeF own = image.deviceIndependentSize();
    painter.drawPixmap(QPointF((size.width() - own.width()) * 0.5, (size.height() - own.height()) * 0.5), image);
    return centred;
}
