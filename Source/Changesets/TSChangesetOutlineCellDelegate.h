#pragma once

#include "TSChangesetItemCellDelegate.h"

#include <QElapsedTimer>
#include <QFont>
#include <QHash>
#include <QPointer>
#include <QTimer>

#include <functional>

class QAbstractItemView;
class TSChangesetOutlineNode;

// Paints the folder outline's rows: a file row as the file list paints it
// (its status symbol fading from the former look for a quarter second when
// its status or staged state changed), a directory row as a folder symbol
// (a question-mark folder inside an untracked root, in the secondary label
// colour whatever the selection) and its name, sized by the sidebar row
// size mode. Main thread only.
class TSChangesetOutlineCellDelegate : public TSChangesetItemCellDelegate
{
    Q_OBJECT

public:
    static constexpr int AppearanceFadeMilliseconds = 250;
    static inline const QString FolderSymbol = QStringLiteral("folder.fill");
    static inline const QString UntrackedFolderSymbol = QStringLiteral("questionmark.folder.fill");

    using NodeForIndex = std::function<const TSChangesetOutlineNode *(const QModelIndex &index)>;
    using IsUntrackedDirectory = std::function<bool(const TSChangesetOutlineNode &node)>;

    TSChangesetOutlineCellDelegate(QAbstractItemView *view, NodeForIndex nodeForIndex, IsUntrackedDirectory isUntracked,
                                   IsModified isModified);

    // The folder symbol's point size, its frame and the row's font by row size mode.
    static int directorySymbolPointSize(qint64 rowSize);
    static int directoryImageFrameSize(qint64 rowSize);
    static QFont directoryFont(qint64 rowSize);
    // The symbol and its accessible description of a directory row.
    static QString directorySymbolName(bool untracked);
    static QString directorySymbolDescription(bool untracked);
    // The height of every row at a row size mode.
    static int rowHeight(qint64 rowSize);

    // The file row of the identifier fades from the previous item's look.
    void startAppearanceFade(const QString &identifier, const TSChangesetItem::Pointer &previous);
    bool isFading(const QString &identifier) const;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

protected:
    void drawSymbol(QPainter *painter, const QRect &imageRect, const QModelIndex &index,
                    const TSChangesetItemCellView &cell, int imageSide) const override;

private:
    struct Fade
    {
        TSChangesetItem::Pointer previous;
        QElapsedTimer clock;
    };
    void paintDirectory(QPainter *painter, const QStyleOptionViewItem &option,
                        const TSChangesetOutlineNode &node) const;
    void fadeFrame();

    QPointer<QAbstractItemView> m_view;
    NodeForIndex m_nodeForIndex;
    IsUntrackedDirectory m_isUntracked;
    QHash<QString, Fade> m_fades;
    QTimer m_fadeTimer;
};
