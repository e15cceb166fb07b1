#pragma once

#include "TSChangesetItem.h"

#include <QColor>
#include <QFont>
#include <QIcon>
#include <QPointer>
#include <QString>

class TSDocument;

// What one file row of a changeset's sidebar shows: the item's name (italic
// while its file has unsaved edits in the document), a status symbol chosen
// by change kind and staged state (outlined and flat for partially staged,
// flat for staged, multi-tone for unstaged, white on a selected row of the
// focused list), the tooltip with the status words, and the sizes of the
// sidebar row size mode. A value the list's delegate configures and paints
// per row; main thread only.
class TSChangesetItemCellView
{
public:
    enum RowSize : qint64 { Small = 1, Medium = 2, Large = 3 };
    static inline const QString TSLSidebarIconSizeModeKey = QStringLiteral("TSLSidebarIconSizeMode");
    // This desktop has no row-size default of its own; the key counts as absent.
    static inline const QString NSTableViewDefaultSizeModeKey = QStringLiteral("NSTableViewDefaultSizeMode");
    static inline const QString TooltipFormat = QStringLiteral("%1 · %2");

    // "TSLSidebarIconSizeMode" when it is 1, 2 or 3, else medium.
    static qint64 sidebarRowSizeMode();

    // At the current sidebar row size mode.
    TSChangesetItemCellView();
    // At a row size the list already knows (painting reads no setting).
    explicit TSChangesetItemCellView(qint64 rowSize);

    // Nothing for the item already shown (even with another document);
    // copies the item's status words and symbol choice. Modified stays.
    void configureForItem(const TSChangesetItem::Pointer &item, TSDocument *document);

    const TSChangesetItem::Pointer &item() const { return m_item; }
    const QString &text() const { return m_text; }
    quint8 itemStatus() const { return m_itemStatus; }
    quint8 itemStagedState() const { return m_itemStagedState; }
    bool isSelected() const { return m_selected; }
    void setSelected(bool selected) { m_selected = selected; }
    bool isEmphasized() const { return m_emphasized; }
    void setEmphasized(bool emphasized) { m_emphasized = emphasized; }
    bool isModified() const { return m_modified; }
    // Italic when modified, else plain, at the current point size.
    void setModified(bool modified);
    qint64 rowSize() const { return m_rowSize; }
    // Anything but 1, 2 or 3 is medium; the plain font of the size replaces an italic one.
    void setRowSize(qint64 rowSize);

    const QFont &font() const { return m_font; }
    // The height of the symbol's frame for the row size: 6, 10 or 20 points.
    int imageHeight() const;
    // The symbol's point size for a folder item: 12, 16 or 20.
    int folderSymbolPointSize() const;
    QString symbolName() const;
    QIcon symbol() const;
    QColor symbolColor() const;
    // Drawn flat in the colour (staged or partially staged) rather than multi-tone.
    bool isMonochrome() const;
    QString toolTip() const;
    // The symbol as drawn, at the given pixel size.
    QPixmap symbolPixmap(int pixelSize) const;

private:
    QString fileSymbolName() const;
    QPixmap drawSymbolPixmap(int pixelSize, const QColor &color, bool withBackdrop) const;

    TSChangesetItem::Pointer m_item;
    QPointer<TSDocument> m_changesetDocument;
    quint8 m_itemStatus = 0;
    quint8 m_itemStagedState = 0;
    QString m_statusString;
    QString m_stagedStateString;
    QString m_text;
    bool m_representsDirectory = false;
    bool m_selected = false;
    bool m_emphasized = false;
    bool m_modified = false;
    qint64 m_rowSize = Medium;
    QFont m_font;
};
