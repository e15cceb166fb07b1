/*
 * Holds what one file row looks like and derives its symbol, colour, font and tooltip from that
 * state. Configuring copies the item's status, staging and name, so the later getters do not go
 * back to the item. The symbol's name, colour and layering together form the key under which its
 * drawn pixmap is shared between rows through QPixmapCache. Set the row size before the modified
 * flag, because a new size replaces the whole font, italics included.
 */
#include "TSChangesetItemCellView.h"

#include "PLUserDefaults.h"
#include "TSDocument.h"
#include "TSImageAdditions.h"
#include "TSLSymbolImage.h"
#include "TSThemeColors.h"

#include <QApplication>
#include <QPainter>
#include <QPalette>
#include <QPixmapCache>

#include <algorithm>

qint64 TSChangesetItemCellView::sidebarRowSizeMode()
{
    // A stored 1, 2 or 3 is taken as it is; 0 or 4, for example, gives Medium.
    const qint64 mode = PLUserDefaults::standardUserDefaults().integerForKey(TSLSidebarIconSizeModeKey);
    return mode >= Small && mode <= Large ? mode : Medium;
}

TSChangesetItemCellView::TSChangesetItemCellView()
    : TSChangesetItemCellView(sidebarRowSizeMode())
{
}

TSChangesetItemCellView::TSChangesetItemCellView(qint64 rowSize)
{
    setRowSize(rowSize);
}

void TSChangesetItemCellView::configureForItem(const TSChangesetItem::Pointer &item, TSDocument *document)
{
    // Compares pointers, not content. Status words copied earlier therefore stay as they were when
    // the same item object is passed again after a change; a new cell, as the delegate builds,
    // picks the change up.
    if (item == m_item)
        return;
    m_item = item;
    m_changesetDocument = document;
    m_itemStatus = item ? item->status() : 0;
    m_itemStagedState = item ? item->stagedState() : 0;
    m_statusString = item ? item->statusString() : QString();
    m_stagedStateString = item ? item->stagedStateString() : QString();
    m_representsDirectory = item && item->representsDirectory();
    m_text = item ? item->displayName() : QString();
    // A null name becomes an empty, non-null string, so an item without a name and no item at all
    // give the same text.
    if (m_text.isNull())
        m_text = QStringLiteral("");
}

void TSChangesetItemCellView::setModified(bool modified)
{
    if (modified == m_modified)
        return;
    m_modified = modified;
    m_font.setItalic(modified);
}

static int cellViewFontPointSize(qint64 rowSize)
{
    // pointSize() is -1 for a font sized in pixels, so 10 stands in. A system size of 10 gives 8,
    // 10 and 12 for the three row sizes.
    const int systemSize = QApplication::font().pointSize() > 0 ? QApplication::font().pointSize() : 10;
    if (rowSize == TSChangesetItemCellView::Small)
        return std::max(1, systemSize - 2);
    if (rowSize == TSChangesetItemCellView::Large)
        return systemSize + 2;
    return systemSize;
}

void TSChangesetItemCellView::setRowSize(qint64 rowSize)
{
    m_rowSize = rowSize >= Small && rowSize <= Large ? rowSize : Medium;
    // Starting from the application font drops any italics while the modified flag keeps its
    // value.
    m_font = QApplication::font();
    m_font.setPointSize(cellViewFontPointSize(m_rowSize));
}

int TSChangesetItemCellView::imageHeight() const
{
    return m_rowSize == Small ? 6 : m_rowSize == Large ? 20 : 10;
}

int TSChangesetItemCellView::folderSymbolPointSize() const
{
    return m_rowSize == Large ? 20 : m_rowSize == Small ? 12 : 16;
}

QString TSChangesetItemCellView::fileSymbolName() const
{
    // Partial staging selects the outlined variant where there is one; untracked files have a
    // single symbol.
    const bool partial = m_itemStagedState == TSChangesetItem::PartiallyStaged;
    switch (m_itemStatus) {
    case TSChangesetItem::Added:
        return partial ? QStringLiteral("plus.square") : QStringLiteral("plus.square.fill");
    case TSChangesetItem::Deleted:
        return partial ? QStringLiteral("minus.square") : QStringLiteral("minus.square.fill");
    case TSChangesetItem::Moved:
        return partial ? QStringLiteral("arrow.uturn.forward.square")
                       : QStringLiteral("arrow.uturn.forward.square.fill");
    case TSChangesetItem::Untracked:
        return QStringLiteral("questionmark.square.fill");
    case TSChangesetItem::Copied:
        return partial ? QStringLiteral("plus.square.on.square") : QStringLiteral("plus.square.on.square.fill");
    case TSChangesetItem::Changed:
        return partial ? QStringLiteral("Changeset/pencil.square") : QStringLiteral("Changeset/pencil.square.fill");
    // A status without a case of its own, such as 0, looks like a changed file.
    default:
        return QStringLiteral("Changeset/pencil.square.fill");
    }
}

QString TSChangesetItemCellView::symbolName() const
{
    if (!m_representsDirectory)
        return fileSymbolName();
    return m_itemStatus == TSChangesetItem::Untracked ? QStringLiteral("questionmark.folder.fill")
                                                      : QStringLiteral("folder.fill");
}

QIcon TSChangesetItemCellView::symbol() const
{
    const QIcon icon = TSLSymbolImage::iconForSymbol(symbolName());
    // If the untracked folder symbol has no icon, the plain folder is used. A file's missing icon
    // is returned null and ends as a null pixmap.
    return icon.isNull() && m_representsDirectory ? TSLSymbolImage::iconForSymbol(QStringLiteral("folder.fill")) : icon;
}

QColor TSChangesetItemCellView::symbolColor() const
{
    // Comes before the status colours so that it overrides them, for folders too. A selected row
    // in a list without focus keeps its usual colour.
    if (m_selected && m_emphasized)
        return Qt::white;
    // Folders ignore the status here and take a dimmed text colour; an untracked one differs by
    // its symbol.
    if (m_representsDirectory) {
        QColor secondary = QApplication::palette().color(QPalette::WindowText);
        secondary.setAlphaF(0.55f);
        return secondary;
    }
    switch (m_itemStatus) {
    case TSChangesetItem::Added:
        return scopeAddedStrokeColor();
    case TSChangesetItem::Deleted:
        return scopeDeletedStrokeColor();
    // Both share a colour, so the symbol alone tells a move from a copy.
    case TSChangesetItem::Moved:
    case TSChangesetItem::Copied:
        return scopeMovedStrokeColor();
    case TSChangesetItem::Untracked:
        return scopeUntrackedColor();
    default:
        return scopeModifiedStrokeColor();
    }
}

bool TSChangesetItemCellView::isMonochrome() const
{
    return !m_representsDirectory
        && (m_itemStagedState == TSChangesetItem::Staged || m_itemStagedState == TSChangesetItem::PartiallyStaged);
}

QString TSChangesetItemCellView::toolTip() const
{
    if (m_representsDirectory || m_stagedStateString.isEmpty())
        return m_statusString;
    // The two-argument arg() fills both places in one pass, so a percent sign in the status words
    // is not taken for a placeholder. "Added" and "Staged" would give "Added · Staged".
    return TooltipFormat.arg(m_statusString, m_stagedStateString);
}

// Multi-tone: the shape's openings show a pale layer of the same colour
// behind the symbol; flat: the symbol alone in the colour.
QPixmap TSChangesetItemCellView::symbolPixmap(int pixelSize) const
{
    const QColor color = symbolColor();
    const bool layered = !(isMonochrome() || m_representsDirectory);
    // Every row asks on every paint; the few distinct symbols are drawn once.
    const QString key = QStringLiteral("TSChangesetItemCellView:%1:%2:%3:%4:%5:%6")
                            .arg(symbolName())
                            .arg(m_representsDirectory)
                            .arg(color.rgba())
                            .arg(pixelSize)
                            .arg(layered)
                            .arg(qApp ? qApp->devicePixelRatio() : 1.0);
    QPixmap cached;
    // The cache may drop entries when it is full; a miss just draws the symbol again.
    if (QPixmapCache::find(key, &cached))
        return cached;
    const QPixmap drawn = drawSymbolPixmap(pixelSize, color, layered);
    QPixmapCache::insert(key, drawn);
    return drawn;
}

QPixmap TSChangesetItemCellView::drawSymbolPixmap(int pixelSize, const QColor &color, bool withBackdrop) const
{
    const QPixmap glyph = TSLSymbolImage::tintedPixmap(symbol(), pixelSize, color);
    if (!withBackdrop || glyph.isNull())
        return glyph;
    QPixmap composed(glyph.size());
    // Set before the painter opens, so that painting uses logical units: a glyph 40 device pixels
    // wide at ratio 2 is drawn on as 20.
    composed.setDevicePixelRatio(glyph.devicePixelRatio());
    // A new QPixmap has undefined content, which would show around the symbol.
    composed.fill(Qt::transparent);
    QPainter painter(&composed);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor pale = color;
    pale.setAlphaF(0.3f);
    // Inset by 15 percent on each side so the pale layer stays within the symbol's outline. With a
    // 20 by 20 glyph and pixelSize 20, the inset is 3, leaving 14 by 14 with corners of radius 2.
    const QRectF inner = QRectF(QPointF(0, 0), glyph.deviceIndependentSize())
                             .adjusted(pixelSize * 0.15, pixelSize * 0.15, -pixelSize * 0.15, -pixelSize * 0.15);
    painter.setPen(Qt::NoPen);
    painter.setBrush(pale);
    painter.drawRoundedRect(inner, pixelSize * 0.1, pixelSize * 0.1);
    // Drawn last, so the pale layer shows just where the glyph is transparent.
    painter.drawPixmap(0, 0, glyph);
    return composed;
}
