#pragma once

#include "TSLRecentDocument.h"

#include <QDateTime>
#include <QIcon>
#include <QRect>
#include <QString>

class QPainter;
class QPalette;

// One tile of the favourites grid: the kind of comparison, the names of its
// sides A and B (with their paths as tool tips), the title, the subtitle
// and how long ago the favourite was used. The names come from the entry's
// stored state alone: nothing is opened or watched to read them. A tile is
// filled once per entry object; showing the same entry again keeps its
// texts. Main thread only.
class TSLWelcomeFavoriteCollectionViewItem
{
public:
    static constexpr int TileHeight = 111;
    static constexpr int SectionInset = 10;
    static constexpr int InterItemSpacing = 10;
    static constexpr qreal CornerRadius = 16;
    static constexpr qreal SelectedFillAlpha = 0.35;
    static constexpr qreal HighlightedFillAlpha = 0.1;
    static constexpr qreal PlainFillAlpha = 0.08;
    static constexpr qreal BorderWidth = 0.5;
    static constexpr int LargeIconPointSize = 20;
    static inline const QString UnknownSideSymbol = QStringLiteral("questionmark.square.dashed");

    // Two tiles a row with the section's insets and the gap between them.
    static QSize tileSizeForGridWidth(int gridWidth);
    // The kind symbol and its description by document type.
    static std::pair<QString, QString> kindSymbolForDocumentType(quint64 documentType);

    void setFavoriteDocument(const TSLRecentDocument::Pointer &entry,
                             const QDateTime &now = QDateTime::currentDateTime());
    TSLRecentDocument::Pointer favoriteDocument() const { return m_favoriteDocument.lock(); }

    const QString &kindSymbol() const { return m_kindSymbol; }
    const QString &kindDescription() const { return m_kindDescription; }
    const QString &fileAName() const { return m_fileAName; }
    const QString &fileAPath() const { return m_fileAPath; }
    const QString &fileBName() const { return m_fileBName; }
    const QString &fileBPath() const { return m_fileBPath; }
    const QString &title() const { return m_title; }
    const QString &subtitle() const { return m_subtitle; }
    const QString &dateText() const { return m_dateText; }
    // The symbol beside a side's name: the kind's, or the question mark without a name.
    QString sideSymbol(bool hasName) const { return hasName ? m_kindSymbol : UnknownSideSymbol; }

    enum class Highlight { None, Selected, Highlighted };
    void paint(QPainter &painter, const QRect &tile, Highlight highlight, const QPalette &palette) const;
    // The path of the side whose name lies under the point, for its tool tip.
    QString toolTipAt(const QRect &tile, const QPoint &point) const;

private:
    void configureForFavoriteDocument(const QDateTime &now);
    static QRect sideRect(const QRect &tile, int side);

    std::weak_ptr<TSLRecentDocument> m_favoriteDocument;
    QString m_kindSymbol;
    QString m_kindDescription;
    QString m_fileAName;
    QString m_fileAPath;
    QString m_fileBName;
    QString m_fileBPath;
    QString m_title;
    QString m_subtitle;
    QString m_dateText;
    QIcon m_documentIcon;
};
