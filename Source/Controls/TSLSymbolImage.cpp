/*
 * Turns symbol names into icons and pixmaps. iconForSymbol tries the program's own SVG resources
 * first, then a symbolic theme icon, then any other theme icon with a style icon behind it, and
 * gives a null icon for a name it finds nowhere. The pixmap methods build on it and on
 * tintedPixmap, except that palettePixmapForSymbol reads separate layer files when a symbol has
 * them. registerOwnPictures has to run before a resource or theme is looked up. The picture cache
 * has no lock, so calls belong on one thread.
 */
#include "TSLSymbolImage.h"

#include "TSImageAdditions.h"
#include "TSLTemplateIconEngine.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QPainter>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QStyle>

namespace {

struct ThemeIcon
{
    // The ending matters: iconForSymbol fills a name that ends in "-symbolic" with the text colour
    // when the theme has it, while other names keep the theme's own colours.
    QString themeName;
    // QStyle::SP_CustomBase stands for no style icon.
    QStyle::StandardPixmap fallback = QStyle::SP_CustomBase;
};

// The freedesktop icon names closest in meaning.
const QHash<QString, ThemeIcon> &themeIcons()
{
    // Built at the first call and kept until the program ends. An entry is reached only when no
    // picture of our own has the symbol's name. Several symbols may share one theme icon:
    // "clipboard" and "clipboard.fill" both lead to "edit-paste-symbolic".
    static const QHash<QString, ThemeIcon> icons = {
        {QStringLiteral("gearshape"), {QStringLiteral("preferences-system"), QStyle::SP_FileDialogDetailedView}},
        {QStringLiteral("internaldrive"), {QStringLiteral("drive-harddisk"), QStyle::SP_DriveHDIcon}},
        {QStringLiteral("hand.raised"), {QStringLiteral("security-high"), QStyle::SP_MessageBoxWarning}},
        {QStringLiteral("gearshape.2"), {QStringLiteral("preferences-other"), QStyle::SP_FileDialogListView}},
        {QStringLiteral("gearshape.arrow.triangle.2.circlepath"),
         {QStringLiteral("preferences-system"), QStyle::SP_BrowserReload}},
        {QStringLiteral("checkmark.arrow.trianglehead.counterclockwise"),
         {QStringLiteral("view-refresh"), QStyle::SP_BrowserReload}},
        {QStringLiteral("hammer"), {QStringLiteral("applications-development"), QStyle::SP_ComputerIcon}},
        {QStringLiteral("arrow.trianglehead.bottomleft.capsulepath.clockwise"),
         {QStringLiteral("object-rotate-left-symbolic")}},
        {QStringLiteral("arrow.trianglehead.topright.capsulepath.clockwise"),
         {QStringLiteral("object-rotate-right-symbolic")}},
        {QStringLiteral("arrow.up.to.line"), {QStringLiteral("go-top-symbolic")}},
        {QStringLiteral("arrow.down.to.line"), {QStringLiteral("go-bottom-symbolic")}},
        {QStringLiteral("arrow.down.document"), {QStringLiteral("go-down-symbolic")}},
        {QStringLiteral("arrow.up.document"), {QStringLiteral("go-up-symbolic")}},
        {QStringLiteral("exclamationmark.triangle.fill"),
         {QStringLiteral("dialog-warning-symbolic"), QStyle::SP_MessageBoxWarning}},
        {QStringLiteral("checkmark.circle.fill"), {QStringLiteral("emblem-ok-symbolic"), QStyle::SP_DialogApplyButton}},
        {QStringLiteral("arrowtriangle.right.fill"), {QStringLiteral("go-next-symbolic"), QStyle::SP_ArrowRight}},
        {QStringLiteral("arrowtriangle.left.fill"), {QStringLiteral("go-previous-symbolic"), QStyle::SP_ArrowLeft}},
        {QStringLiteral("xmark.circle"), {QStringLiteral("edit-clear-symbolic"), QStyle::SP_DialogResetButton}},
        {QStringLiteral("doc.on.doc"), {QStringLiteral("edit-copy-symbolic"), QStyle::SP_FileIcon}},
        {QStringLiteral("doc.fill"), {QStringLiteral("text-x-generic-symbolic"), QStyle::SP_FileIcon}},
        {QStringLiteral("doc"), {QStringLiteral("text-x-generic-symbolic"), QStyle::SP_FileIcon}},
        {QStringLiteral("play"), {QStringLiteral("media-playback-start-symbolic"), QStyle::SP_MediaPlay}},
        {QStringLiteral("star"), {QStringLiteral("non-starred-symbolic")}},
        {QStringLiteral("star.fill"), {QStringLiteral("starred-symbolic")}},
        {QStringLiteral("pause"), {QStringLiteral("media-playback-pause-symbolic"), QStyle::SP_MediaPause}},
        {QStringLiteral("plus.circle.fill"), {QStringLiteral("list-add-symbolic")}},
        {QStringLiteral("apple.terminal"), {QStringLiteral("utilities-terminal-symbolic")}},
        {QStringLiteral("internaldrive.fill"), {QStringLiteral("drive-harddisk-symbolic"), QStyle::SP_DriveHDIcon}},
        {QStringLiteral("ellipsis.circle.fill"),
         {QStringLiteral("view-more-symbolic"), QStyle::SP_ToolBarHorizontalExtensionButton}},
        {QStringLiteral("chevron.left"), {QStringLiteral("go-previous-symbolic"), QStyle::SP_ArrowLeft}},
        {QStringLiteral("chevron.compact.right"), {QStringLiteral("go-next-symbolic"), QStyle::SP_ArrowRight}},
        {QStringLiteral("chevron.up.chevron.down"), {QStringLiteral("pan-down-symbolic"), QStyle::SP_ArrowDown}},
        {QStringLiteral("archivebox.fill"), {QStringLiteral("package-x-generic-symbolic"), QStyle::SP_DirIcon}},
        {QStringLiteral("document.on.clipboard.fill"), {QStringLiteral("edit-copy-symbolic")}},
        {QStringLiteral("square.and.arrow.down.on.square.fill"),
         {QStringLiteral("document-save-as-symbolic"), QStyle::SP_DialogSaveButton}},
        {QStringLiteral("finder"), {QStringLiteral("system-file-manager-symbolic"), QStyle::SP_DirOpenIcon}},
        {QStringLiteral("apple.terminal.fill"), {QStringLiteral("utilities-terminal-symbolic")}},
        {QStringLiteral("cursorarrow.square"), {QStringLiteral("input-mouse-symbolic")}},
        {QStringLiteral("cursorarrow.square.fill"), {QStringLiteral("input-mouse-symbolic")}},
        {QStringLiteral("clipboard"), {QStringLiteral("edit-paste-symbolic")}},
        {QStringLiteral("clipboard.fill"), {QStringLiteral("edit-paste-symbolic")}},
        {QStringLiteral("safari"), {QStringLiteral("web-browser-symbolic")}},
        {QStringLiteral("safari.fill"), {QStringLiteral("web-browser-symbolic")}},
        {QStringLiteral("square.and.arrow.up"), {QStringLiteral("document-send-symbolic")}},
        {QStringLiteral("square.and.arrow.up.fill"), {QStringLiteral("document-send-symbolic")}},
        {QStringLiteral("square.2.layers.3d"), {QStringLiteral("view-app-grid-symbolic")}},
        {QStringLiteral("square.2.layers.3d.fill"), {QStringLiteral("view-app-grid-symbolic")}},
        {QStringLiteral("hammer.fill"), {QStringLiteral("applications-engineering-symbolic"), QStyle::SP_ComputerIcon}},
        {QStringLiteral("minus.circle.fill"), {QStringLiteral("list-remove-symbolic")}},
        {QStringLiteral("text.page.fill"), {QStringLiteral("text-x-generic-symbolic"), QStyle::SP_FileIcon}},
        {QStringLiteral("photo.fill"), {QStringLiteral("image-x-generic-symbolic"), QStyle::SP_FileIcon}},
        {QStringLiteral("folder.fill"), {QStringLiteral("folder-symbolic"), QStyle::SP_DirIcon}},
        {QStringLiteral("arrow.down.circle"), {QStringLiteral("go-down-symbolic"), QStyle::SP_ArrowDown}},
        {QStringLiteral("arrow.up.and.down.square"), {QStringLiteral("object-flip-vertical-symbolic")}},
        {QStringLiteral("arrow.up.right.square"), {QStringLiteral("go-jump-symbolic")}},
        {QStringLiteral("arrow.triangle.2.circlepath.circle.fill"),
         {QStringLiteral("view-refresh-symbolic"), QStyle::SP_BrowserReload}},
        {QStringLiteral("list.bullet"), {QStringLiteral("view-list-symbolic"), QStyle::SP_FileDialogListView}},
        {QStringLiteral("list.bullet.indent"),
         {QStringLiteral("format-indent-more-symbolic"), QStyle::SP_FileDialogDetailedView}},
        {QStringLiteral("person.crop.square"), {QStringLiteral("avatar-default-symbolic")}},
        {QStringLiteral("mail"), {QStringLiteral("mail-send-symbolic")}},
        {QStringLiteral("dot.radiowaves.right"),
         {QStringLiteral("network-wireless-symbolic"), QStyle::SP_DriveNetIcon}},
        {QStringLiteral("arrow.left.arrow.right.circle"), {QStringLiteral("object-flip-horizontal-symbolic")}},
        {QStringLiteral("arrow.clockwise"), {QStringLiteral("view-refresh-symbolic"), QStyle::SP_BrowserReload}},
        {QStringLiteral("arrow.trianglehead.2.clockwise"),
         {QStringLiteral("view-refresh-symbolic"), QStyle::SP_BrowserReload}},
        {QStringLiteral("magnifyingglass"), {QStringLiteral("edit-find-symbolic"), QStyle::SP_FileDialogContentsView}},
        {QStringLiteral("text.line.3.summary"),
         {QStringLiteral("format-justify-left-symbolic"), QStyle::SP_FileDialogDetailedView}},
        {QStringLiteral("clock"), {QStringLiteral("document-open-recent-symbolic"), QStyle::SP_FileDialogInfoView}},
        {QStringLiteral("clock.fill"),
         {QStringLiteral("document-open-recent-symbolic"), QStyle::SP_FileDialogInfoView}},
        {QStringLiteral("info.circle"),
         {QStringLiteral("dialog-information-symbolic"), QStyle::SP_MessageBoxInformation}},
        {QStringLiteral("info.circle.fill"),
         {QStringLiteral("dialog-information-symbolic"), QStyle::SP_MessageBoxInformation}},
        {QStringLiteral("arrow.down.right.circle.fill"),
         {QStringLiteral("emblem-synchronizing-symbolic"), QStyle::SP_BrowserReload}},
        {QStringLiteral("info.bubble"),
         {QStringLiteral("dialog-information-symbolic"), QStyle::SP_MessageBoxInformation}},
        {QStringLiteral("document.on.document"), {QStringLiteral("edit-copy-symbolic")}},
        {QStringLiteral("number.square.fill"), {QStringLiteral("edit-copy-symbolic")}},
        {QStringLiteral("globe"), {QStringLiteral("web-browser-symbolic")}},
        // The welcome window's sidebar.
        {QStringLiteral("signpost.right.fill"), {QStringLiteral("mark-location-symbolic")}},
        {QStringLiteral("newspaper"), {QStringLiteral("x-office-document-symbolic"), QStyle::SP_FileIcon}},
        // Its update row, by the updater's state (its own picture draws the three stars of What's New).
        {QStringLiteral("arrow.triangle.2.circlepath"),
         {QStringLiteral("view-refresh-symbolic"), QStyle::SP_BrowserReload}},
        {QStringLiteral("exclamationmark.arrow.triangle.2.circlepath"),
         {QStringLiteral("software-update-urgent-symbolic"), QStyle::SP_MessageBoxWarning}},
        {QStringLiteral("arrowshape.up.circle.fill"), {QStringLiteral("go-up-symbolic"), QStyle::SP_ArrowUp}},
        // The states of the editor check.
        {QStringLiteral("exclamationmark.octagon.fill"),
         {QStringLiteral("dialog-error-symbolic"), QStyle::SP_MessageBoxCritical}},
        {QStringLiteral("questionmark.circle.fill"),
         {QStringLiteral("dialog-question-symbolic"), QStyle::SP_MessageBoxQuestion}},
        {QStringLiteral("questionmark.square.dashed"),
         {QStringLiteral("dialog-question-symbolic"), QStyle::SP_MessageBoxQuestion}},
        {QStringLiteral("apple.terminal.circle.fill"),
         {QStringLiteral("utilities-terminal-symbolic"), QStyle::SP_ComputerIcon}},
        {QStringLiteral("arrow.up.circle.fill"), {QStringLiteral("go-up-symbolic"), QStyle::SP_ArrowUp}},
        // The pixel inspector's footer.
        {QStringLiteral("lock.open.fill"), {QStringLiteral("changes-allow-symbolic")}},
        {QStringLiteral("lock.fill"), {QStringLiteral("changes-prevent-symbolic")}},
        {QStringLiteral("gear"), {QStringLiteral("emblem-system-symbolic"), QStyle::SP_FileDialogDetailedView}},
        {QStringLiteral("plus"), {QStringLiteral("list-add-symbolic")}},
        {QStringLiteral("minus"), {QStringLiteral("list-remove-symbolic")}},
        {QStringLiteral("pencil"), {QStringLiteral("document-edit-symbolic")}},
        {QStringLiteral("doc.viewfinder"), {QStringLiteral("edit-find-symbolic")}},
        {QStringLiteral("doc.viewfinder.fill"), {QStringLiteral("edit-find-symbolic")}},
        {QStringLiteral("checkmark.diamond.fill"),
         {QStringLiteral("emblem-ok-symbolic"), QStyle::SP_DialogApplyButton}},
        {QStringLiteral("xmark.octagon.fill"),
         {QStringLiteral("dialog-error-symbolic"), QStyle::SP_MessageBoxCritical}},
    };
    // Returned by reference, so that iconForSymbol can compare an iterator from one call with the
    // end from another; copies would give iterators of different tables.
    return icons;
}

} // namespace

// The pictures live in a static library, whose resource initialiser the
// linker would drop unless something names it.
static void registerOwnPictures()
{
    // The initialiser of a local static runs once, at the first call. Later calls cost only the
    // check that it has run, so each entry point can call this function freely.
    static const bool registered = [] {
        // This macro does not work inside a namespace, so the function has to stay outside the
        // anonymous one above.
        Q_INIT_RESOURCE(symbols);
        // Qt falls back to hicolor, which has no symbolic icons; Adwaita has
        // them wherever it is installed, whatever theme is current. Without a
        // desktop (no current theme, no search path) Qt looks in no theme at all.
        QStringList searchPaths = QIcon::themeSearchPaths();
        // A data folder such as /usr/share adds /usr/share/icons. The folders go after the paths
        // Qt already has, so those keep their precedence, and one that is listed already or does
        // not exist is left out.
        for (const QString &dataFolder : QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation)) {
            const QString icons = dataFolder + QStringLiteral("/icons");
            if (!searchPaths.contains(icons) && QFileInfo(icons).isDir())
                searchPaths.append(icons);
        }
        QIcon::setThemeSearchPaths(searchPaths);
        const QString adwaita = QStringLiteral("Adwaita");
        // A fallback theme that someone has chosen stays; only an empty name or hicolor is
        // replaced.
        if (QIcon::fallbackThemeName().isEmpty() || QIcon::fallbackThemeName() == QLatin1String("hicolor"))
            QIcon::setFallbackThemeName(adwaita);
        // The same test for the current theme: a desktop's own theme stays current, with the
        // fallback theme behind it for the icons it lacks. Only a program without a real theme
        // gets Adwaita as its current one.
        if (QIcon::themeName().isEmpty() || QIcon::themeName() == QLatin1String("hicolor"))
            QIcon::setThemeName(adwaita);
        return true;
    }();
    Q_UNUSED(registered);
}

// A picture drawn in black alone is a shape the current text colour fills;
// one with colours of its own (a white cut-out, a drawing) keeps them.
static bool isOneColourPicture(const QString &path)
{
    QFile file(path);
    // A picture that cannot be read counts as coloured, so it is shown as drawn and not filled
    // with one colour.
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // Matches colours written in hex, with three to eight digits, and captures the digits without
    // the "#". Colour names are not seen, so a picture that is to keep its colours needs at least
    // one of them in hex.
    static const QRegularExpression colour(QStringLiteral("#([0-9a-fA-F]{3,8})\\b"));
    const QString svg = QString::fromUtf8(file.readAll());
    for (const QRegularExpressionMatch &match : colour.globalMatch(svg)) {
        // Black means that every digit is 0: "#000000" has six zeros in six digits and passes,
        // "#1a0000" has four in six and ends the search. Black with an alpha, "#000000ff", has six
        // in eight and so counts as a colour.
        if (match.captured(1).count(QLatin1Char('0')) != match.captured(1).size())
            return false;
    }
    // Also reached when the file names no hex colour at all, as with a shape that relies on SVG's
    // default black fill.
    return true;
}

static QIcon templateIcon(const QIcon &shape)
{
    // The icon takes ownership of the engine, so nothing here deletes it.
    return QIcon(new TSLTemplateIconEngine(shape));
}

QIcon TSLSymbolImage::iconForSymbol(const QString &symbolName)
{
    // Has to come first: the resource lookup and the theme lookups below both depend on what it
    // sets up.
    registerOwnPictures();
    // Each of our pictures is read (its SVG packed into the icon) once: a
    // window's toolbar, path bars and menus ask for the same few again and again.
    static QHash<QString, QIcon> ownIcons;
    // Only our own pictures are kept. Theme and style icons, and names that are not found, are
    // looked up at each call, so a theme or style set later can take effect.
    if (const auto kept = ownIcons.constFind(symbolName); kept != ownIcons.constEnd())
        return *kept;
    // The symbol's name is the file's name, dots included: "doc.fill" is looked for as
    // ":/symbols/doc.fill.svg". Adding such a file is enough to override the theme table.
    const QString ownPicture = QStringLiteral(":/symbols/%1.svg").arg(symbolName);
    if (QFile::exists(ownPicture)) {
        const QIcon picture(ownPicture);
        // Whether the picture follows the text colour is decided here, once, and kept with the
        // icon. insert() returns an iterator to the stored icon, which is copied out.
        return *ownIcons.insert(symbolName, isOneColourPicture(ownPicture) ? templateIcon(picture) : picture);
    }
    const auto found = themeIcons().constFind(symbolName);
    // Neither a picture nor an entry: the null icon is what callers test for with isNull().
    if (found == themeIcons().constEnd())
        return {};
    // The theme is asked first, because wrapping an icon it lacks would give a template without a
    // shape and the style icon below would never be tried.
    if (found->themeName.endsWith(QLatin1String("-symbolic")) && QIcon::hasThemeIcon(found->themeName))
        return templateIcon(QIcon::fromTheme(found->themeName));
    // SP_CustomBase must not reach the style, as it is only the mark for "none" here. Style icons
    // need a running QApplication.
    const QIcon fallback
        = found->fallback == QStyle::SP_CustomBase ? QIcon() : QApplication::style()->standardIcon(found->fallback);
    // Serves the full-colour names and the symbolic ones that the theme lacks. For "doc" without
    // its theme icon this gives the style's SP_FileIcon; for "plus", which has no style icon, a
    // null icon.
    return QIcon::fromTheme(found->themeName, fallback);
}

QPixmap TSLSymbolImage::pixmapForSymbol(const QString &symbolName, int pointSize, const QColor &tint)
{
    // An unknown name passes through as a null icon and comes out as a null pixmap.
    return tintedPixmap(iconForSymbol(symbolName), pointSize, tint);
}

// Draws a symbol in several colours, the first colour for layer 1, the second for layer 2 and so
// on. A symbol without layer files is drawn whole in the first colour.
QPixmap TSLSymbolImage::palettePixmapForSymbol(const QString &symbolName, int pointSize, const QList<QColor> &colors)
{
    // Without colours the icon is drawn untinted. The return also guards colors.first() below,
    // which needs a list that is not empty.
    if (colors.isEmpty())
        return iconForSymbol(symbolName).pixmap(pointSize, pointSize);
    // This path reads resources without going through iconForSymbol, so it has to register them
    // itself.
    registerOwnPictures();
    QList<QPixmap> layers;
    for (qsizetype index = 0; index < colors.size(); ++index) {
        // Files count from 1 and colours from 0, so colors.at(0) belongs to "1.svg".
        const QString layer = QStringLiteral(":/symbols/Layers/%1/%2.svg").arg(symbolName).arg(index + 1);
        // The first gap ends the search: with files 1 and 3 and three colours, only layer 1 is
        // drawn. Colours beyond the last layer are ignored, as are layers beyond the last colour.
        if (!QFile::exists(layer))
            break;
        layers.append(tintedPixmap(QIcon(layer), pointSize, colors.at(index)));
    }
    if (layers.isEmpty())
        return pixmapForSymbol(symbolName, pointSize, colors.first());
    // size() counts device pixels, so the canvas needs the layers' pixel ratio as well. With
    // 32-pixel layers at ratio 2, a canvas left at ratio 1 would show them in its top left quarter
    // only.
    QPixmap drawn(layers.first().size());
    drawn.setDevicePixelRatio(layers.first().devicePixelRatio());
    // A new pixmap has undefined contents, which would show through wherever the layers are
    // transparent.
    drawn.fill(Qt::transparent);
    QPainter painter(&drawn);
    // Runs from the last layer to the first, so layer 1 ends up on top: three layers are painted
    // in the order 3, 2, 1.
    for (qsizetype index = layers.size(); index-- > 0;)
        painter.drawPixmap(0, 0, layers.at(index));
    return drawn;
}

QPixmap TSLSymbolImage::tintedPixmap(const QIcon &icon, int pointSize, const QColor &tint)
{
    if (icon.isNull())
        return {};
    // pointSize is the side of a square in logical pixels: at a scale of 2, a size of 16 asks for
    // up to 32 device pixels. The icon may give a smaller pixmap when it has no larger picture, so
    // callers should not count on the exact size.
    return ts_tintedImageWithColor(icon.pixmap(pointSize, pointSize), tint);
}
