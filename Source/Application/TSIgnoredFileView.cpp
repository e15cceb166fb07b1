/*
 * Paints one row from the path given at construction: background, divider, icon, then the name and
 * the folder as two lines that meet at mid-height. Everything is worked out again at each paint
 * from the path and the widget's size, font and palette, so a resize needs no separate layout
 * step.
 */
#include "TSIgnoredFileView.h"

#include <QFileIconProvider>
#include <QFileInfo>
#include <QPainter>

#include <cmath>

namespace {

constexpr int IconLeft = 14;
constexpr int TextGap = 14;
// The icon's margin, the gap and a right margin of 14 each.
constexpr int TextWidthReduction = 42;
constexpr qreal NamePointSize = 11;
constexpr qreal FolderPointSize = 9;

} // namespace

TSIgnoredFileView::TSIgnoredFileView(const QString &filePath, QWidget *parent)
    : QWidget(parent)
    , m_representedFilePath(filePath)
{
    setAttribute(Qt::WA_OpaquePaintEvent, false);
}

QString TSIgnoredFileView::displayName() const
{
    const QString name = QFileInfo(m_representedFilePath).fileName();
    // The file name is empty when the path ends in a slash: "/a/b/" then gives "b", while "/" has
    // no components and is returned whole.
    if (!name.isEmpty())
        return name;
    const QStringList components = m_representedFilePath.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    return components.isEmpty() ? m_representedFilePath : components.last();
}

QString TSIgnoredFileView::parentFolderPath() const
{
    return QFileInfo(m_representedFilePath).path();
}

void TSIgnoredFileView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // QRect::bottom() is top + height - 1, so in a row 50 high the divider below covers y 49.5 to
    // 50.
    const QRect bounds = rect();
    painter.fillRect(bounds, palette().base());
    // The divider along the bottom edge, half a unit high.
    painter.fillRect(QRectF(bounds.x(), bounds.bottom() + 0.5, bounds.width(), 0.5), palette().mid());

    const QIcon icon = QFileIconProvider().icon(QFileInfo(m_representedFilePath));
    const QSize iconSize(32, 32);
    // A row 50 high puts the icon at 25 - 16 = 9. In a row lower than the icon the value is
    // negative, and floor still rounds it upward on screen, where a bare cast would round towards
    // zero.
    const int iconTop = int(std::floor(bounds.height() * 0.5 - iconSize.height() * 0.5));
    icon.paint(&painter, QRect(QPoint(IconLeft, iconTop), iconSize));

    const int textLeft = iconSize.width() + IconLeft + TextGap;
    // In a row 300 wide the text starts at 32 + 14 + 14 = 60 and is 300 - 32 - 42 = 226 wide, so
    // it ends at 286, 14 short of the edge.
    const int textWidth = bounds.width() - iconSize.width() - TextWidthReduction;
    const int middle = bounds.height() / 2;

    QFont nameFont = font();
    nameFont.setPointSizeF(NamePointSize);
    nameFont.setBold(true);
    const QFontMetrics nameMetrics(nameFont);
    painter.setFont(nameFont);
    painter.setPen(palette().color(QPalette::Text));
    painter.drawText(QRect(textLeft, middle - nameMetrics.height(), textWidth, nameMetrics.height()),
                     Qt::AlignLeft | Qt::AlignBottom, nameMetrics.elidedText(displayName(), Qt::ElideRight, textWidth));

    // Starts again from the widget's font, so the name's bold does not carry over.
    QFont folderFont = font();
    folderFont.setPointSizeF(FolderPointSize);
    const QFontMetrics folderMetrics(folderFont);
    painter.setFont(folderFont);
    painter.setPen(palette().color(QPalette::PlaceholderText));
    painter.drawText(QRect(textLeft, middle, textWidth, folderMetrics.height()), Qt::AlignLeft | Qt::AlignTop,
                     folderMetrics.elidedText(parentFolderPath(), Qt::ElideLeft, textWidth));
}
