/*
 * Prepares and paints one tile of a two-column grid. Setting an entry derives the names, paths,
 * title and age and stores them, so paint and toolTipAt work from these fields without going back
 * to the entry, which is held only weakly. Both place the two file lines with sideRect, so the
 * tooltip areas stay on the drawn text.
 */
#include "TSLWelcomeFavoriteCollectionViewItem.h"

#include "TSComparisonDocument.h"
#include "TSDocument.h"
#include "TSLMainWindowTabAccessoryViewController.h"
#include "TSLSymbolImage.h"
#include "TSLWelcomeRecentsCellView.h"
#include "VLStringAdditions.h"

#include <QApplication>
#include <QFileInfo>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>

namespace {

constexpr int FavoriteTileMargin = 12;
constexpr int FavoriteTileLineHeight = 18;
constexpr int FavoriteSideSymbolSize = 14;

QColor favoriteTileColorWithAlpha(QColor color, qreal alpha)
{
    color.setAlphaF(float(alpha));
    return color;
}

} // namespace

QSize TSLWelcomeFavoriteCollectionViewItem::tileSizeForGridWidth(int gridWidth)
{
    // Two columns share what the insets and the one gap leave, rounded down so that the pair fits.
    // A grid narrower than insets and gap would give zero or less, hence the minimum of 1.
    const int width = (gridWidth - 2 * SectionInset - InterItemSpacing) / 2;
    return {std::max(width, 1), TileHeight};
}

std::pair<QString, QString> TSLWelcomeFavoriteCollectionViewItem::kindSymbolForDocumentType(quint64 documentType)
{
    // The four comparison kinds as a window's tab shows them; anything else a plain document.
    if (documentType < TSDocument::TextType || documentType > TSDocument::ChangesetType)
        return {QStringLiteral("doc.fill"), QString()};
    // The cast to int comes after the range check, so a large 64-bit value cannot wrap into a
    // valid type.
    const auto symbol = TSLMainWindowTabAccessoryViewController::symbolForDocumentType(int(documentType));
    return {symbol.name, symbol.description};
}

void TSLWelcomeFavoriteCollectionViewItem::setFavoriteDocument(const TSLRecentDocument::Pointer &entry,
                                                               const QDateTime &now)
{
    // Compares the entry's identity, not its contents: setting the same entry again keeps the
    // stored texts, the age in m_dateText included.
    const bool different = entry != m_favoriteDocument.lock();
    m_favoriteDocument = entry;
    if (different)
        configureForFavoriteDocument(now);
}

void TSLWelcomeFavoriteCollectionViewItem::configureForFavoriteDocument(const QDateTime &now)
{
    // Taken before the reset below, which clears m_favoriteDocument too; the strong pointer also
    // keeps the entry alive until the fields are filled.
    const TSLRecentDocument::Pointer entry = m_favoriteDocument.lock();
    *this = TSLWelcomeFavoriteCollectionViewItem();
    m_favoriteDocument = entry;
    // Without an entry the item stays in its default state, with nothing left of the previous one.
    if (!entry)
        return;
    std::tie(m_kindSymbol, m_kindDescription) = kindSymbolForDocumentType(entry->documentType);
    const QVariantMap state = entry->restorableStateDictionary();
    // A state that cannot make a comparison, or a side without a file, leaves the name empty,
    // which paint passes to sideSymbol as false.
    if (TSComparisonDocument::canCreateDocumentFromRestorableState(state)) {
        const auto [fileA, fileB] = TSComparisonDocument::selectedFileURLsFromRestorableState(state);
        if (!fileA.isEmpty()) {
            m_fileAName = QFileInfo(fileA.toLocalFile()).fileName();
            m_fileAPath = stringByAbbreviatingWithTildeInPath(fileA.toLocalFile());
        }
        if (!fileB.isEmpty()) {
            m_fileBName = QFileInfo(fileB.toLocalFile()).fileName();
            m_fileBPath = stringByAbbreviatingWithTildeInPath(fileB.toLocalFile());
        }
    }
    m_documentIcon = entry->documentIcon();
    m_title = entry->displayName;
    m_subtitle = entry->subtitle;
    m_dateText = TSLWelcomeRecentsCellView::dateTextForDate(entry->date, now);
}

QRect TSLWelcomeFavoriteCollectionViewItem::sideRect(const QRect &tile, int side)
{
    // Counted up from the bottom, with one line height left free under the second file. For a tile
    // whose bottom() is 119, side 0 starts at 119 - 12 - 36 - 18 + 1 = 54 and side 1 at 72, ending
    // at 89. The + 1 is there because QRect::bottom() is the last row inside.
    const int top
        = tile.bottom() - FavoriteTileMargin - (2 - side) * FavoriteTileLineHeight - FavoriteTileLineHeight + 1;
    return {tile.left() + FavoriteTileMargin, top, tile.width() - 2 * FavoriteTileMargin, FavoriteTileLineHeight};
}

void TSLWelcomeFavoriteCollectionViewItem::paint(QPainter &painter, const QRect &tile, Highlight highlight,
                                                 const QPalette &palette) const
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor accent = palette.color(QPalette::Highlight);
    QColor fill;
    switch (highlight) {
    case Highlight::Selected:
        fill = favoriteTileColorWithAlpha(accent, SelectedFillAlpha);
        break;
    case Highlight::Highlighted:
        fill = favoriteTileColorWithAlpha(accent, HighlightedFillAlpha);
        break;
    case Highlight::None:
        fill = favoriteTileColorWithAlpha(Qt::gray, PlainFillAlpha);
        break;
    }
    QPainterPath shape;
    // A stroke lies half on each side of its path, so the outline is moved inwards by half the
    // border.
    shape.addRoundedRect(QRectF(tile).adjusted(BorderWidth / 2, BorderWidth / 2, -BorderWidth / 2, -BorderWidth / 2),
                         CornerRadius, CornerRadius);
    painter.fillPath(shape, fill);
    painter.setPen(QPen(palette.color(QPalette::Mid), BorderWidth));
    painter.drawPath(shape);

    const QColor text = palette.color(QPalette::WindowText);
    const QColor secondary = favoriteTileColorWithAlpha(text, 0.6);
    const int left = tile.left() + FavoriteTileMargin;
    const int right = tile.right() - FavoriteTileMargin;
    // The kind's large icon, then the title and the age on the first line.
    const QRect iconRect(left, tile.top() + FavoriteTileMargin, LargeIconPointSize + 4, LargeIconPointSize + 4);
    m_documentIcon.paint(&painter, iconRect);
    QFont titleFont = painter.font();
    titleFont.setWeight(QFont::DemiBold);
    QFont smallFont = painter.font();
    smallFont.setPointSizeF(smallFont.pointSizeF() - 1);
    painter.setFont(smallFont);
    // Measured with the small font already set, since fontMetrics follows the painter's current
    // font; the title then gets the room that is left.
    const int dateWidth = painter.fontMetrics().horizontalAdvance(m_dateText);
    painter.setPen(secondary);
    const QRect dateRect(right - dateWidth, iconRect.top(), dateWidth, FavoriteTileLineHeight);
    painter.drawText(dateRect, Qt::AlignRight | Qt::AlignVCenter, m_dateText);
    painter.setFont(titleFont);
    painter.setPen(text);
    const int textLeft = iconRect.right() + 8;
    // With right at 287 and a date 40 pixels wide, dateRect starts at 247 and the title has to end
    // before 239. On a narrow tile the width stops at 0 instead of going negative.
    const QRect titleRect(textLeft, iconRect.top(), std::max(0, dateRect.left() - 8 - textLeft),
                          FavoriteTileLineHeight);
    painter.drawText(titleRect, Qt::AlignLeft | Qt::AlignVCenter,
                     painter.fontMetrics().elidedText(m_title, Qt::ElideMiddle, titleRect.width()));
    if (!m_subtitle.isEmpty()) {
        painter.setFont(smallFont);
        painter.setPen(secondary);
        const QRect subtitleRect(textLeft, titleRect.bottom() + 1, right - textLeft, FavoriteTileLineHeight);
        painter.drawText(subtitleRect, Qt::AlignLeft | Qt::AlignVCenter,
                         painter.fontMetrics().elidedText(m_subtitle, Qt::ElideRight, subtitleRect.width()));
    }
    painter.setFont(smallFont);
    for (int side = 0; side < 2; ++side) {
        const QString &name = side == 0 ? m_fileAName : m_fileBName;
        const QRect line = sideRect(tile, side);
        const QRect symbolRect(line.left(), line.center().y() - FavoriteSideSymbolSize / 2, FavoriteSideSymbolSize,
                               FavoriteSideSymbolSize);
        painter.drawPixmap(symbolRect,
                           TSLSymbolImage::pixmapForSymbol(sideSymbol(!name.isEmpty()), FavoriteSideSymbolSize,
                                                           favoriteTileColorWithAlpha(accent, 1.0)));
        painter.setPen(text);
        const QRect nameRect = line.adjusted(FavoriteSideSymbolSize + 6, 0, 0, 0);
        // Shortened in the middle so that the start of the name and its extension both stay in
        // view.
        painter.drawText(nameRect, Qt::AlignLeft | Qt::AlignVCenter,
                         painter.fontMetrics().elidedText(name, Qt::ElideMiddle, nameRect.width()));
    }
    painter.restore();
}

QString TSLWelcomeFavoriteCollectionViewItem::toolTipAt(const QRect &tile, const QPoint &point) const
{
    // The path is empty for a side without a file, and so is the tooltip there.
    if (sideRect(tile, 0).contains(point))
        return m_fileAPath;
    if (sideRect(tile, 1).contains(point))
        return m_fileBPath;
    return {};
}
