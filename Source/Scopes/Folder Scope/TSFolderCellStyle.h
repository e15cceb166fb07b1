#pragma once

#include "TSFileSystemItemDisplayRep.h"
#include "TSFolderCell.h"

#include <QColor>
#include <QCoreApplication>
#include <QDateTime>
#include <QFont>
#include <QIcon>
#include <QUrl>

class PLByteCountFormatter;
class PLDateFormatter;

// How a folder side's cells look: its fonts at the display text size, the
// appearance's row colours, the formatters of dates and sizes (the date
// template fitted to the Date column's width), and from these the cell of
// an item in each column and the backgrounds of a row. Owned by a folder
// view controller; main thread only (the fitted date template is shared by
// both sides).
class TSFolderCellStyle
{
    Q_DECLARE_TR_FUNCTIONS(TSFolderCellStyle)

public:
    // The sample date that the date format is fitted with (2024-09-28, UTC).
    static constexpr qint64 DateFittingSampleSeconds = 1727558609;
    // The widest first.
    static const QList<QString> &fileDateFormatTemplates();
    static const PLByteCountFormatter &fileSizeFormatter();
    static const PLByteCountFormatter &fileSizeTooltipFormatter();
    static const PLDateFormatter &relativeTestDateFormatter();
    static const PLDateFormatter &nonRelativeTestDateFormatter();
    static const PLDateFormatter &relativeFileDateFormatter();
    // The one made from the template fitted last (by either side).
    static const PLDateFormatter &fileDateFormatter();
    static const PLDateFormatter &fileDateTooltipFormatter();
    // The file's icon, looked up once per URL for the whole application; a null icon for no URL.
    static QIcon imageForURL(const QUrl &url);

    // The display text size (0: the application font's) takes effect at updateFonts.
    double fontSize() const { return m_fontSize; }
    void setFontSize(double size) { m_fontSize = size; }
    double iconSize() const { return m_iconSize; }
    void setIconSize(double size) { m_iconSize = size; }
    const QFont &regularFont() const { return m_regularFont; }
    const QFont &prominentFont() const { return m_prominentFont; }
    const QFont &italicFont() const { return m_italicFont; }
    const QFont &monospacedNumberFont() const { return m_monospacedNumberFont; }
    const QFont &italicMonospacedNumberFont() const { return m_italicMonospacedNumberFont; }
    const QFont &dateFieldFont() const { return m_dateFieldFont; }
    bool isDark() const { return m_isDark; }
    // Makes the fonts anew from the application font and the display text size.
    void updateFonts();
    // Takes the appearance's darkness and alternating row colours.
    void updateAppearance();
    QColor labelColor() const;
    QColor secondaryLabelColor() const;

    QString formattedDate(const QDateTime &date) const;
    void updateFileDateFormatterToColumnWidth(double width);
    // The widths at which the Date and Size columns show their values whole,
    // in the widest font a value of theirs is drawn in, and their titles.
    int fittingDateColumnWidth(int titleWidth) const;
    int fittingSizeColumnWidth(int titleWidth) const;

    // The cell of the column ("Name", "State", "Date" or "Size") for a side's
    // item, or for no item; an empty cell for another column.
    TSFolderCell cellForColumn(const QString &identifier, const TSFileSystemItemDisplayRep *rep) const;

    struct RowBackgrounds
    {
        QColor background;
        // Invalid for an unchanged row.
        QColor selectedBackground;
    };
    // A row of the type, counted from 0 at the top: the side without an item
    // shows the fainter tint.
    RowBackgrounds rowBackgrounds(TSFileSystemItemDiffType type, bool hasItem, int row, bool alternating) const;

private:
    bool m_isDark = false;
    double m_fontSize = 0;
    double m_iconSize = 16;
    QFont m_regularFont;
    QFont m_prominentFont;
    QFont m_italicFont;
    QFont m_monospacedNumberFont;
    QFont m_italicMonospacedNumberFont;
    QFont m_dateFieldFont;
    QColor m_evenColor;
    QColor m_oddColor;
};
