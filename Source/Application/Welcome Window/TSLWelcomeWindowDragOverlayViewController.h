#pragma once

#include "QKViewController.h"
#include "UTType.h"

#include <QIcon>
#include <QImage>
#include <QList>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <memory>

class QDropEvent;
class QLabel;
class QMimeData;
class TSLWelcomeWindowDragView;

// One thing a drag carries, as the drop zone tells them apart: a local file
// or folder, a text, or a picture. Two items are the same when they are of
// one kind and, for a file, name the same file, for a text, hold the same text.
struct TSLWelcomeDraggedItem
{
    enum class Kind { File, Text, Image };
    Kind kind = Kind::File;
    QUrl fileURL;
    QString text;

    bool operator==(const TSLWelcomeDraggedItem &other) const
    {
        return kind == other.kind && fileURL == other.fileURL && text == other.text;
    }
};

// The welcome window's drop zone: files, folders, texts and pictures
// dragged anywhere over the content it lays its drag view on light the zone,
// show what a drop would open ("Drop to compare 2 texts" over the items'
// icons cascaded) and, dropped, open a new comparison through the staging
// controller. The label is worked out off the main thread, and only when the
// dragged items change; a result that a newer drag overtook is dropped.
// Main thread only.
class TSLWelcomeWindowDragOverlayViewController : public QKViewController
{
    Q_OBJECT

public:
    using Items = QList<TSLWelcomeDraggedItem>;
    using ItemsPointer = std::shared_ptr<const Items>;

    static constexpr int IconPointSize = 48;
    static constexpr int SmallIconPointSize = 36;
    // From this many icons on they are drawn small.
    static constexpr int SmallIconCount = 7;
    static constexpr int MaximumDrawnIconCount = 7;
    static constexpr int CascadeOffset = 18;

    explicit TSLWelcomeWindowDragOverlayViewController(QObject *parent = nullptr);
    ~TSLWelcomeWindowDragOverlayViewController() override;

    // Lays the drag view over the content (as its sibling) and takes the
    // content's drags and pointer movements; the overlay follows the
    // content's geometry.
    void installOverContent(QWidget *content);

    TSLWelcomeWindowDragView *dragOverlayView();
    bool isDragInside() const;
    bool isMouseInside() const;
    const QString &dragInfoLabelText() const { return m_dragInfoLabelText; }
    const QImage &dragInfoIcon() const { return m_dragInfoIcon; }
    const ItemsPointer &currentlyRenderedItems() const { return m_currentlyRenderedItems; }

    // Files first (local ones only, each a file or a folder); without any,
    // the text; without one, the picture.
    static Items itemsOfPasteboard(const QMimeData *data);
    // The type of each item, invalid where none can be told.
    static UTType typeOfItem(const TSLWelcomeDraggedItem &item);
    // What a drop of items of these types (one per item) opens.
    static QString labelTextForItemTypes(const QList<UTType> &types);
    // The icons cascaded from the top right, each further one 18 points
    // left and down, drawn over the one before; at most seven drawn, small
    // from seven on. Null without icons. In points: the image's device-independent size.
    static QImage stackedImageForIcons(const QList<QIcon> &icons, qreal devicePixelRatio = 1);
    static QIcon iconForItem(const TSLWelcomeDraggedItem &item);

    // Works the label and icons out again when the items differ from the
    // ones shown; none clears them.
    void updateForItems(const Items &items);
    // Applies a finished label for the items it was worked out for, unless
    // other items replaced them meanwhile.
    void applyRenderedLabel(const ItemsPointer &items, const QString &label);

    // A drop of the data: files go to a new comparison, else a text or
    // picture becomes one. False when nothing could be taken.
    bool performDrop(const QObject *source, const QMimeData *data);

signals:
    void dragInfoChanged();

protected:
    void loadView() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void setDragInfo(const QString &label, const QImage &icon);
    void clearDragInfo();
    Qt::DropAction draggingUpdated(QDropEvent *event);

    QPointer<QWidget> m_content;
    QLabel *m_dragInfoLabel = nullptr;
    QLabel *m_dragInfoImageView = nullptr;
    QWidget *m_dragInfoView = nullptr;
    ItemsPointer m_currentlyRenderedItems;
    QString m_dragInfoLabelText;
    QImage m_dragInfoIcon;
    // The icons of the items being labelled, shown together with their label.
    QImage m_pendingDragInfoIcon;
};
