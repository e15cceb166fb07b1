/*
 * Looks a symbol name up in a fixed table, loads the matching icon from the desktop theme and
 * recolours it in the requested tint. Both a name outside the table and an icon missing from the
 * theme end in a null pixmap, so callers need only one check.
 */
#include "TSLSymbolImage.h"

#include <QHash>
#include <QIcon>
#include <QPainter>

// The table is built on the first call and shared afterwards; names must match exactly, including
// case.
QString TSLSymbolImage::themeIconNameForSymbol(const QString &symbolName)
{
    // Symbolic icons of the freedesktop naming, closest in meaning.
    static const QHash<QString, QString> names = {
        {QStringLiteral("arrow.trianglehead.bottomleft.capsulepath.clockwise"), QStringLiteral("object-rotate-left-symbolic")},
        {QStringLiteral("arrow.trianglehead.topright.capsulepath.clockwise"), QStringLiteral("object-rotate-right-symbolic")},
        {QStringLiteral("arrow.up.to.line"), QStringLiteral("go-top-symbolic")},
        {QStringLiteral("arrow.down.to.line"), QStringLiteral("go-bottom-symbolic")},
        {QStringLiteral("arrow.down.document"), QStringLiteral("go-down-symbolic")},
        {QStringLiteral("arrow.up.document"), QStringLiteral("go-up-symbolic")},
        {QStringLiteral("exclamationmark.triangle.fill"), QStringLiteral("dialog-warning-symbolic")},
        {QStringLiteral("checkmark.circle.fill"), QStringLiteral("emblem-ok-symbolic")},
    };
    // An unknown name yields the hash's default value, an empty string.
    return names.value(symbolName);
}

QPixmap TSLSymbolImage::pixmapForSymbol(const QString &symbolName, int pointSize, const QColor &tint)
{
    const QString iconName = themeIconNameForSymbol(symbolName);
    if (iconName.isEmpty())
        return {};
    // The name may be in the table while the installed theme has no such icon, hence the second
    // test.
    const QIcon icon = QIcon::fromTheme(iconName);
    if (icon.isNull())
        return {};
    QPixmap pixmap = icon.pixmap(pointSize, pointSize);
    // Symbolic icons are single-colour shapes: keep their alpha, take the tint.
    QPainter painter(&pixmap);
    // SourceIn multiplies the tint by the alpha already in the pixmap: under an opaque tint, a
    // half-transparent edge pixel becomes half-transparent tint, and a clear pixel stays clear.
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(pixmap.rect(), tint);
    return pixmap;
}
