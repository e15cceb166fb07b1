/*
 * Checks the pictures the program draws its icons from, and the rules that choose them. Table rows
 * pair numeric codes with symbol names, and other tests ask for each icon and make sure that
 * something is really drawn. Cached pictures are told apart by their cacheKey, which shows whether
 * a second request reused the first result. The last tests cover avatars, which fall back from a
 * picture to initials and then to a person symbol.
 */
#include "TSImageAdditions.h"
#include "TSLSymbolImage.h"
#include "TSLUserImage.h"
#include "TSThemeColors.h"

#include <QPainter>

#include <gtest/gtest.h>

namespace {

TEST(TSImageAdditions, DocumentTypeIcons)
{
    // Types 1 to 4 have symbols of their own; 0 and 5, on either side of that range, fall back to
    // the plain doc symbol.
    struct
    {
        unsigned type;
        const char *symbol;
    } rows[] = {{0, "doc"},
                {1, "Document/text.compare"},
                {2, "Document/image.compare"},
                {3, "Document/folder.compare"},
                {4, "Document/changeset.compare"},
                {5, "doc"}};
    for (const auto &row : rows) {
        SCOPED_TRACE(row.type);
        EXPECT_EQ(symbolNameForDocumentType(row.type), QString::fromLatin1(row.symbol));
        EXPECT_FALSE(iconForDocumentType(row.type).isNull());
    }
}

TEST(TSImageAdditions, CopyArrowsByDirectionOperationAndType)
{
    // In these rows direction 1 points right, while 2 and 0 both point left. With operation 16 the
    // type picks the filled (256) or the plain (512) triangle; with operation 32 both types give
    // the Folder picture that is filled and outlined.
    struct
    {
        unsigned direction, operation, type;
        const char *symbol;
    } rows[] = {{1, 16, 256, "arrowtriangle.right.fill"},
                {2, 16, 256, "arrowtriangle.left.fill"},
                {1, 16, 512, "arrowtriangle.right"},
                {2, 16, 512, "arrowtriangle.left"},
                {0, 16, 512, "arrowtriangle.left"},
                {1, 32, 256, "Folder/arrowtriangle.right.fill.and.outline"},
                {2, 32, 512, "Folder/arrowtriangle.left.fill.and.outline"}};
    for (const auto &row : rows) {
        SCOPED_TRACE(row.symbol);
        EXPECT_EQ(symbolNameForArrow(row.direction, row.operation, row.type), QString::fromLatin1(row.symbol));
        EXPECT_FALSE(arrowForDirection(row.direction, row.operation, row.type).isNull());
    }
    // The configuration has to reach the drawing. One pure red pixel is enough, since smoothed
    // edges blend into other shades.
    const QIcon configured = arrowForDirection(1, 16, 256, sidebarIconConfigurationWithColor(Qt::red));
    const QImage drawn = configured.pixmap(13, 13).toImage();
    bool red = false;
    for (int y = 0; y < drawn.height(); ++y)
        for (int x = 0; x < drawn.width(); ++x)
            red = red || drawn.pixelColor(x, y) == QColor(Qt::red);
    EXPECT_TRUE(red);
}

TEST(TSImageAdditions, SymbolConfigurations)
{
    const TSSymbolConfiguration header = headerIconConfigurationWithColor();
    EXPECT_EQ(header.pointSize, 17);
    EXPECT_EQ(header.weight, QFont::DemiBold);
    EXPECT_EQ(header.rendering, TSSymbolConfiguration::Rendering::Hierarchical);
    EXPECT_TRUE(menuIconConfiguration().isNull());
    const TSSymbolConfiguration sidebar = sidebarIconConfigurationWithColor(Qt::green);
    EXPECT_EQ(sidebar.pointSize, 13);
    EXPECT_TRUE(sidebar.largeScale);
    EXPECT_EQ(sidebar.primaryColor(), QColor(Qt::green));
    EXPECT_EQ(sidebarIconConfigurationWithColor(Qt::green, true).rendering,
              TSSymbolConfiguration::Rendering::Monochrome);
    const TSSymbolConfiguration slider = bottomTolbarSliderIconConfigurationWithColor(Qt::blue);
    // Fatal, since the next lines index into the list. The order counts: the secondary label
    // colour comes first, the caller's colour second.
    ASSERT_EQ(slider.colors.size(), 2);
    EXPECT_EQ(slider.colors.at(0), secondaryLabelColor());
    EXPECT_EQ(slider.colors.at(1), QColor(Qt::blue));
}

// Every name the windows ask for, by family: none may come out empty.
TEST(TSImageAdditions, EverySymbolInUseHasAPicture)
{
    const QList<QIcon> additions = {headerAIcon(),
                                    menuAIcon(),
                                    headerBIcon(),
                                    menuBIcon(),
                                    headerMergeIcon(),
                                    headerBaseIcon(),
                                    headerBaseUnifiedIcon(),
                                    changesetModifiedIcon(),
                                    changesetAddedIcon(),
                                    changesetDeletedIcon(),
                                    changesetMovedIcon(),
                                    changesetUntrackedIcon(),
                                    changesetModifiedOutlineIcon(),
                                    changesetAddedOutlineIcon(),
                                    changesetDeletedOutlineIcon(),
                                    changesetMovedOutlineIcon(),
                                    baseToAMenuIconWithAlternative(false),
                                    baseToAMenuIconWithAlternative(true),
                                    baseToBMenuIconWithAlternative(false),
                                    baseToBMenuIconWithAlternative(true),
                                    worktreeMenuIconForMainWorktree(true),
                                    worktreeMenuIconForMainWorktree(false)};
    // The icons carry no name here, so a failure is traced by its position in the list, counted
    // from 0.
    for (qsizetype index = 0; index < additions.size(); ++index) {
        SCOPED_TRACE(index);
        EXPECT_FALSE(additions.at(index).isNull());
        // A QIcon can be non-null and still draw nothing, so the picture is fetched as well.
        EXPECT_FALSE(additions.at(index).pixmap(16, 16).isNull());
    }
    // The names are plain strings, so the compiler cannot catch a misspelt or missing symbol; this
    // list does. A symbol newly used by a window belongs in it.
    const char *names[] = {
        // The settings panes' symbols.
        "arrow.triangle.2.circlepath.circle.fill", "list.bullet", "list.bullet.indent", "arrow.up.right.square",
        "text.page.fill", "photo.fill", "folder.fill", "doc.fill", "person.crop.circle", "play", "pause", "play.fill",
        "pause.fill", "plus.circle.fill", "minus.circle.fill", "eye", "eye.circle.fill", "eye.slash.circle.fill",
        "xmark.circle", "xmark.circle.fill", "checkmark.circle.fill", "info.circle", "clock", "square.grid.3x3",
        "chevron.down.circle.fill", "arrow.left.arrow.right.circle", "Application/logo.tessellarium",
        "Document/RepositoryRoot", "Menu/View/Text/syntax.coloring", "Menu/View/Text/blocks", "Menu/View/Text/fluid",
        "Menu/View/Text/unified", "BottomToolbar/Text/NextChange", "BottomToolbar/Text/PreviousChange",
        "Changeset/Header/git.logo.fill", "Changeset/Header/Terminal", "Toolbar/file.history",
        "Menu/open.as.comparison", "Menu/open.file.history", "a.square.fill", "b.square.fill",
        // The icons of the origins of requests, plain and filled.
        "apple.terminal", "apple.terminal.fill", "cursorarrow.square", "cursorarrow.square.fill", "clipboard",
        "clipboard.fill", "Application/integration", "Document/source.lantern.fill", "safari", "safari.fill",
        "square.and.arrow.up", "square.and.arrow.up.fill", "square.2.layers.3d", "square.2.layers.3d.fill", "hammer",
        "hammer.fill",
        // The pixel inspector's hexadecimal value indicators.
        "info.circle.fill", "exclamationmark.triangle.fill", "arrow.down.right.circle.fill"};
    for (const char *name : names) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(TSLSymbolImage::iconForSymbol(QString::fromLatin1(name)).pixmap(16, 16).isNull());
    }
    // Asked again, one of our pictures is the icon already made; a caller's
    // change to its copy leaves the kept one alone.
    const QString ownSymbol = QStringLiteral("a.square.fill");
    // Copies of a QIcon share their data and their cacheKey, so equal keys prove that the second
    // request returned the icon already made and not a new one that looks alike.
    QIcon copy = TSLSymbolImage::iconForSymbol(ownSymbol);
    EXPECT_EQ(TSLSymbolImage::iconForSymbol(ownSymbol).cacheKey(), copy.cacheKey());
    QPixmap red(4, 4);
    red.fill(Qt::red);
    copy.addPixmap(red);
    EXPECT_NE(TSLSymbolImage::iconForSymbol(ownSymbol).cacheKey(), copy.cacheKey());
    EXPECT_FALSE(TSLSymbolImage::iconForSymbol(ownSymbol).pixmap(16, 16).isNull());
}

// Columns 0 to 3 are opaque and 4 to 7 clear, which gives the tests one pixel that must take the
// colour and one that must stay empty.
QPixmap halfOpaqueSquare()
{
    QPixmap pixmap(8, 8);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.fillRect(0, 0, 4, 8, Qt::black);
    return pixmap;
}

TEST(TSImageAdditions, TintedPicturesOnePerColour)
{
    const QPixmap source = halfOpaqueSquare();
    const QPixmap red = ts_tintedImageWithColor(source, Qt::red);
    EXPECT_EQ(red.toImage().pixelColor(1, 1), QColor(Qt::red));
    EXPECT_EQ(red.toImage().pixelColor(6, 1).alpha(), 0);
    // An equal cacheKey means the tinted picture was kept and handed out again, not painted a
    // second time.
    EXPECT_EQ(ts_tintedImageWithColor(source, Qt::red).cacheKey(), red.cacheKey());

    // Colours that differ only in alpha, or by one unit, get pictures of their own.
    QColor faint(Qt::red);
    // Both reds share the same red, green and blue, so a cache keyed by those three alone would
    // hand back the first picture.
    faint.setAlpha(254);
    const QPixmap faintRed = ts_tintedImageWithColor(source, faint);
    EXPECT_NE(faintRed.cacheKey(), red.cacheKey());
    EXPECT_EQ(faintRed.toImage().pixelColor(1, 1).alpha(), 254);
    EXPECT_NE(ts_tintedImageWithColor(source, QColor(254, 0, 0)).cacheKey(), red.cacheKey());
    EXPECT_EQ(ts_extent(source), QRectF(0, 0, 8, 8));
}

TEST(TSImageAdditions, CentredTemplatePicture)
{
    // An 8 by 8 source in 16 by 12 leaves margins of (16 - 8) / 2 = 4 and (12 - 8) / 2 = 2. It
    // covers columns 4 to 11 and rows 2 to 9, so row 10 is already below it.
    const QImage centred = templateImageCenteredInSize(halfOpaqueSquare(), QSizeF(16, 12)).toImage();
    ASSERT_EQ(centred.size(), QSize(16, 12));
    EXPECT_EQ(centred.pixelColor(4, 2).alpha(), 255); // the source's left half starts at (4, 2)
    EXPECT_EQ(centred.pixelColor(3, 2).alpha(), 0);
    EXPECT_EQ(centred.pixelColor(8, 2).alpha(), 0); // its transparent right half
    EXPECT_EQ(centred.pixelColor(4, 10).alpha(), 0);
}

TEST(TSLUserImage, InitialsAndTheirColours)
{
    struct
    {
        // The initials are the first letters of the first and last words, in capitals. King in the
        // middle is skipped, extra spaces count for nothing, a single word gives one letter and an
        // empty name gives an empty text.
        const char *name, *initials;
    } rows[] = {{"Ada King Lovelace", "AL"}, {"jo", "J"}, {"  grace   hopper ", "GH"}, {"", ""}};
    for (const auto &row : rows)
        EXPECT_EQ(TSLUserImage::stringWithInitials(QString::fromUtf8(row.name)), QString::fromUtf8(row.initials))
            << row.name;

    // Bytes 5, 6 and 7 of the SHA-256 digest of the UTF-8 text.
    struct
    {
        // The last row is a letter of two bytes in UTF-8, so hashing the text in another encoding
        // would give another colour.
        const char *initials;
        int red, green, blue;
    } colours[] = {{"AL", 77, 41, 106}, {"J", 73, 78, 136}, {"\u03A9", 83, 6, 93}};
    for (const auto &row : colours) {
        SCOPED_TRACE(row.initials);
        const QColor color = TSLUserImage::colorForInitials(QString::fromUtf8(row.initials));
        // Built from fractions because half alpha falls between the 8-bit steps: QColor stores 0.5
        // as 32768 of 65535, while an alpha of 128 becomes 32896 and would compare unequal.
        EXPECT_EQ(color, QColor::fromRgbF(row.red / 255.0f, row.green / 255.0f, row.blue / 255.0f, 0.5f));
    }
}

TEST(TSLUserImage, AvatarsPictureInitialsOrPersonSymbol)
{
    const QSize size(32, 32);
    QImage picture(34, 34, QImage::Format_ARGB32);
    // One flat colour, so the middle stays green however the picture is scaled or cropped.
    picture.fill(Qt::green);
    // The picture wins over initials: the middle is the picture's colour, no white letters.
    const QImage own = TSLUserImage::userImageWithSize(size, picture, QStringLiteral("AL"));
    bool white = false;
    for (int y = 0; y < own.height(); ++y)
        for (int x = 0; x < own.width(); ++x)
            white = white || own.pixelColor(x, y) == QColor(Qt::white);
    EXPECT_FALSE(white);
    // This pixel lies outside a 32 by 32 image, so the check also requires the result to hold more
    // pixels than the size asked for.
    EXPECT_EQ(own.pixelColor(32, 32), QColor(Qt::green));
    // Cut to a circle: the corners stay clear.
    EXPECT_EQ(own.pixelColor(0, 0).alpha(), 0);

    const QImage initials = TSLUserImage::userImageWithSize(size, QImage(), QStringLiteral("AL"));
    EXPECT_EQ(initials.pixelColor(0, 0).alpha(), 0);
    // Fully opaque near the top, although colorForInitials() returns a colour at half alpha.
    EXPECT_EQ(initials.pixelColor(32, 6).alpha(), 255);
    // QImage compares contents, so a repeated request must match pixel for pixel but may be a
    // separate image.
    EXPECT_EQ(TSLUserImage::userImageWithSize(size, QImage(), QStringLiteral("AL")), initials);

    const QImage person = TSLUserImage::userImageWithSize(size, QImage(), QString());
    EXPECT_EQ(person.pixelColor(0, 0).alpha(), 0);
    // The exact shape is left open: more than a quarter of the pixels must carry some paint, which
    // rules out an empty or nearly empty image.
    int painted = 0;
    for (int y = 0; y < person.height(); ++y)
        for (int x = 0; x < person.width(); ++x)
            painted += person.pixelColor(x, y).alpha() > 0;
    EXPECT_GT(painted, person.width() * person.height() / 4);
}

} // namespace
