#include "TSLSymbolImage.h"

#include <QApplication>
#include <QFile>
#include <QHash>
#include <QPainter>
#include <QStyle>

namespace {

struct ThemeIcon
{
    QString themeName;
    // QStyle::SP_CustomBase stands for no style icon.
    QStyle::StandardPixmap fallback = QStyle::SP_CustomBase;
};

// The freedesktop icon names closest in meaning.
const QHash<QString, ThemeIcon> &themeIcons()
{
    static const QHash<QString, ThemeIcon> icons = {
        {QStringLiteral("gearshape"), {QStringLiteral("preferences-system"), QStyle::SP_FileDialogDetailedView}},
        {QStringLiteral("git.logo"), {QStringLiteral("vcs-normal"), QStyle::SP_DirLinkIcon}},
        {QStringLiteral("Document/text.compare"), {QStringLiteral("text-x-generic"), QStyle::SP_FileIcon}},
        {QStringLiteral("Document/image.compare"), {QStringLiteral("image-x-generic"), QStyle::SP_DesktopIcon}},
        {QStringLiteral("Document/folder.compare"), {QStringLiteral("folder"), QStyle::SP_DirIcon}},
        {QStringLiteral("internaldrive"), {QStringLiteral("drive-harddisk"), QStyle::SP_DriveHDIcon}},
        {QStringLiteral("hand.raised"), {QStringLiteral("security-high"), QStyle::SP_MessageBoxWarning}},
        {QStringLiteral("gearshape.2"), {QStringLiteral("preferences-other"), QStyle::SP_FileDialogListView}},
        {QStringLiteral("hammer"), {QStringLiteral("applications-development"), QStyle::SP_ComputerIcon}},
        {QStringLiteral("arrow.trianglehead.bottomleft.capsulepath.clockwise"), {QStringLiteral("object-rotate-left-symbolic")}},
        {QStringLiteral("arrow.trianglehead.topright.capsulepath.clockwise"), {QStringLiteral("object-rotate-right-symbolic")}},
        {QStringLiteral("arrow.up.to.line"), {QStringLiteral("go-top-symbolic")}},
        {QStringLiteral("arrow.down.to.line"), {QStringLiteral("go-bottom-symbolic")}},
        {QStringLiteral("arrow.down.document"), {QStringLiteral("go-down-symbolic")}},
        {QStringLiteral("arrow.up.document"), {QStringLiteral("go-up-symbolic")}},
        {QStringLiteral("exclamationmark.triangle.fill"), {QStringLiteral("dialog-warning-symbolic"), QStyle::SP_MessageBoxWarning}},
        {QStringLiteral("checkmark.circle.fill"), {QStringLiteral("emblem-ok-symbolic"), QStyle::SP_DialogApplyButton}},
        {QStringLiteral("Menu/View/Text/blocks"), {QStringLiteral("view-split-left-right")}},
        {QStringLiteral("Menu/View/Text/fluid"), {QStringLiteral("format-justify-fill")}},
        {QStringLiteral("Menu/View/Text/unified"), {QStringLiteral("view-list-text")}},
        {QStringLiteral("Menu/View/Text/syntax.coloring"), {QStringLiteral("format-text-color")}},
        {QStringLiteral("arrowtriangle.right.fill"), {QStringLiteral("go-next-symbolic"), QStyle::SP_ArrowRight}},
        {QStringLiteral("arrowtriangle.left.fill"), {QStringLiteral("go-previous-symbolic"), QStyle::SP_ArrowLeft}},
        {QStringLiteral("xmark.circle"), {QStringLiteral("edit-clear-symbolic"), QStyle::SP_DialogResetButton}},
        {QStringLiteral("doc.on.doc"), {QStringLiteral("edit-copy-symbolic"), QStyle::SP_FileIcon}},
        {QStringLiteral("doc.fill"), {QStringLiteral("text-x-generic-symbolic"), QStyle::SP_FileIcon}},
        {QStringLiteral("text.page.fill"), {QStringLiteral("text-x-generic-symbolic"), QStyle::SP_FileIcon}},
        {QStringLiteral("photo.fill"), {QStringLiteral("image-x-generic-symbolic"), QStyle::SP_FileIcon}},
        {QStringLiteral("folder.fill"), {QStringLiteral("folder-symbolic"), QStyle::SP_DirIcon}},
        {QStringLiteral("arrow.down.circle"), {QStringLiteral("go-down-symbolic"), QStyle::SP_ArrowDown}},
        {QStringLiteral("arrow.up.and.down.square"), {QStringLiteral("object-flip-vertical-symbolic")}},
        {QStringLiteral("arrow.up.right.square"), {QStringLiteral("go-jump-symbolic")}},
        {QStringLiteral("person.crop.square"), {QStringLiteral("avatar-default-symbolic")}},
        {QStringLiteral("mail"), {QStringLiteral("mail-send-symbolic")}},
        {QStringLiteral("dot.radiowaves.right"), {QStringLiteral("network-wireless-symbolic"), QStyle::SP_DriveNetIcon}},
        {QStringLiteral("arrow.left.arrow.right.circle"), {QStringLiteral("object-flip-horizontal-symbolic")}},
        {QStringLiteral("clock"), {QStringLiteral("document-open-recent-symbolic"), QStyle::SP_FileDialogInfoView}},
        {QStringLiteral("info.circle"), {QStringLiteral("dialog-information-symbolic"), QStyle::SP_MessageBoxInformation}},
    };
    return icons;
}

} // namespace

QString TSLSymbolImage::themeIconNameForSymbol(const QString &symbolName)
{
    return themeIcons().value(symbolName).themeName;
}

// The pictures live in a static library, whose resource initialiser the
// linker would drop unless something names it.
static void registerOwnPictures()
{
    static const bool registered = [] {
        Q_INIT_RESOURCE(symbols);
        return true;
    }();
    Q_UNUSED(registered);
}

QIcon TSLSymbolImage::iconForSymbol(const QString &symbolName)
{
    registerOwnPictures();
    const QString ownPicture = QStringLiteral(":/symbols/%1.svg").arg(symbolName);
    if (QFile::exists(ownPicture))
        return QIcon(ownPicture);
    const auto found = themeIcons().constFind(symbolName);
    if (found == themeIcons().constEnd())
        return {};
    const QIcon fallback = found->fallback == QStyle::SP_CustomBase
                               ? QIcon()
                               : QApplication::style()->standardIcon(found->fallback);
    return QIcon::fromTheme(found->themeName, fallback);
}

QPixmap TSLSymbolImage::pixmapForSymbol(const QString &symbolName, int pointSize, const QColor &tint)
{
    return tintedPixmap(iconForSymbol(symbolName), pointSize, tint);
}

QPixmap TSLSymbolImage::tintedPixmap(const QIcon &icon, int pointSize, const QColor &tint)
{
    if (icon.isNull())
        return {};
    QPixmap pixmap = icon.pixmap(pointSize, pointSize);
    if (pixmap.isNull())
        return pixmap;
    QPainter painter(&pixmap);
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(pixmap.rect(), tint);
    return pixmap;
}
