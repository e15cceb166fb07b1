/*
 * Watches the content widget's events and turns a drag over it into a label, a stacked icon and,
 * on a drop, a new comparison. A drag enter or move goes through draggingUpdated() to
 * updateForItems(), which draws the icons at once and leaves the label to a worker;
 * applyRenderedLabel() then shows both together. The shared pointer m_currentlyRenderedItems ties
 * these steps: a result is shown only while it still holds the list the worker was given. Leaving
 * and dropping both clear it. installOverContent() has to run before any event arrives here.
 */
#include "TSLWelcomeWindowDragOverlayViewController.h"

#include "TSDocumentController.h"
#include "TSLDragAndDropHelpers.h"
#include "TSLPasteboardContent.h"
#include "TSLWelcomeWindowDragView.h"
#include "TSStagingController.h"

#include <QDragEnterEvent>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QFuture>
#include <QLabel>
#include <QMimeData>
#include <QPainter>
#include <QVBoxLayout>
#include <QtConcurrent>

#include <utility>

namespace {

// %1 takes the count and %2 the plural noun, as in "Drop to compare 3 images"; used from two items
// on, so no singular is needed.
const QString DropLabelFormat = QStringLiteral("Drop to compare %1 %2");

// A text or picture dragged on its own has no file to ask for an icon.
const QString DraggedTextIconName = QStringLiteral("text-x-generic");
const QString DraggedImageIconName = QStringLiteral("image-x-generic");

} // namespace

TSLWelcomeWindowDragOverlayViewController::TSLWelcomeWindowDragOverlayViewController(QObject *parent)
    : QKViewController(parent)
{
}

TSLWelcomeWindowDragOverlayViewController::~TSLWelcomeWindowDragOverlayViewController() = default;

void TSLWelcomeWindowDragOverlayViewController::loadView()
{
    auto *dragView = new TSLWelcomeWindowDragView;
    m_dragInfoView = new QWidget(dragView);
    m_dragInfoView->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto *infoLayout = new QVBoxLayout(m_dragInfoView);
    infoLayout->setSpacing(12);
    m_dragInfoImageView = new QLabel(m_dragInfoView);
    m_dragInfoImageView->setAlignment(Qt::AlignCenter);
    infoLayout->addWidget(m_dragInfoImageView);
    m_dragInfoLabel = new QLabel(m_dragInfoView);
    m_dragInfoLabel->setObjectName(QStringLiteral("TSLWelcomeDragInfoLabel"));
    m_dragInfoLabel->setAlignment(Qt::AlignCenter);
    QFont font = m_dragInfoLabel->font();
    font.setPointSizeF(font.pointSizeF() * 1.5);
    font.setWeight(QFont::DemiBold);
    m_dragInfoLabel->setFont(font);
    infoLayout->addWidget(m_dragInfoLabel);
    auto *centre = new QVBoxLayout(dragView);
    centre->addWidget(m_dragInfoView, 0, Qt::AlignCenter);
    // Hidden by hand at first, because dragInsideChanged comes only when the flag changes and the
    // flag starts out false.
    m_dragInfoView->hide();
    // The label and icon show only while a drag hovers.
    connect(dragView, &TSLWelcomeWindowDragView::dragInsideChanged, m_dragInfoView, &QWidget::setVisible);
    setView(dragView);
}

TSLWelcomeWindowDragView *TSLWelcomeWindowDragOverlayViewController::dragOverlayView()
{
    // The cast holds because loadView() hands setView() nothing but a TSLWelcomeWindowDragView.
    return static_cast<TSLWelcomeWindowDragView *>(view());
}

bool TSLWelcomeWindowDragOverlayViewController::isDragInside() const
{
    // Without a loaded view the answer is false and the view is not asked for. The const_cast is
    // there only because dragOverlayView() is not const.
    return isViewLoaded()
        && const_cast<TSLWelcomeWindowDragOverlayViewController *>(this)->dragOverlayView()->isDragInside();
}

bool TSLWelcomeWindowDragOverlayViewController::isMouseInside() const
{
    return isViewLoaded()
        && const_cast<TSLWelcomeWindowDragOverlayViewController *>(this)->dragOverlayView()->isMouseInside();
}

// The content must already sit in its parent, as the overlay becomes a child of that same parent.
// After a second call with another widget, the first one still has the filter, but its events fall
// through the check against m_content.
void TSLWelcomeWindowDragOverlayViewController::installOverContent(QWidget *content)
{
    m_content = content;
    TSLWelcomeWindowDragView *dragView = dragOverlayView();
    // A sibling laid over the content: a splitter takes its children as panes.
    dragView->setParent(content->parentWidget());
    // Both widgets share a parent, so the content's geometry can be used without mapping
    // coordinates.
    dragView->setGeometry(content->geometry());
    dragView->raise();
    // setParent() hides a widget, so it has to be shown again.
    dragView->show();
    // Qt delivers drag events only to widgets that accept drops; without this the filter would see
    // no drags.
    content->setAcceptDrops(true);
    content->installEventFilter(this);
}

bool TSLWelcomeWindowDragOverlayViewController::eventFilter(QObject *watched, QEvent *event)
{
    // m_content turns null when the content is destroyed, and from then on each event goes to the
    // base class.
    if (watched != m_content || !isViewLoaded())
        return QKViewController::eventFilter(watched, event);
    TSLWelcomeWindowDragView *dragView = dragOverlayView();
    switch (event->type()) {
    case QEvent::Resize:
    case QEvent::Move:
        dragView->setGeometry(m_content->geometry());
        dragView->raise();
        break;
    case QEvent::Enter:
        // Enter and Leave, like Resize and Move, are only observed: they go on to the content,
        // while the drag events below end here.
        dragView->setMouseInside(true);
        break;
    case QEvent::Leave:
        dragView->setMouseInside(false);
        break;
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        // Enter and move events both derive from QDropEvent, so one cast serves the two.
        auto *drag = static_cast<QDropEvent *>(event);
        const Qt::DropAction action = draggingUpdated(drag);
        dragView->setDragInside(action != Qt::IgnoreAction);
        if (action == Qt::IgnoreAction) {
            drag->ignore();
        } else {
            // Set to copy even if the source proposed a move, so that the source does not take its
            // original away after the drop.
            drag->setDropAction(action);
            drag->accept();
        }
        return true;
    }
    case QEvent::DragLeave:
        dragView->setDragInside(false);
        // Besides emptying the label, this makes a label still being worked out stale, so it
        // cannot appear after the drag has gone.
        updateForItems({});
        return true;
    case QEvent::Drop: {
        auto *drop = static_cast<QDropEvent *>(event);
        // The flag stays set while the drop opens its document, so that the
        // window knows the document came from here.
        const bool taken = performDrop(drop->source(), drop->mimeData());
        dragView->setDragInside(false);
        updateForItems({});
        if (taken) {
            drop->setDropAction(Qt::CopyAction);
            drop->accept();
        } else {
            drop->ignore();
        }
        return true;
    }
    default:
        break;
    }
    return QKViewController::eventFilter(watched, event);
}

// Decides by the offered actions alone: a drag offering only move or link is refused and its label
// cleared. Whether the data can really be opened is settled in performDrop().
Qt::DropAction TSLWelcomeWindowDragOverlayViewController::draggingUpdated(QDropEvent *event)
{
    if (!(event->possibleActions() & Qt::CopyAction)) {
        updateForItems({});
        return Qt::IgnoreAction;
    }
    updateForItems(itemsOfPasteboard(event->mimeData()));
    return Qt::CopyAction;
}

TSLWelcomeWindowDragOverlayViewController::Items
TSLWelcomeWindowDragOverlayViewController::itemsOfPasteboard(const QMimeData *data)
{
    Items items;
    if (!data)
        return items;
    for (const QUrl &url : TSLPasteboardContent::fileURLsOfPasteboard(data))
        items.append({TSLWelcomeDraggedItem::Kind::File, url, {}});
    if (!items.isEmpty())
        return items;
    // The picture's item carries no data, so two lone pictures compare equal and updateForItems()
    // does not render again between them.
    if (data->hasText())
        items.append({TSLWelcomeDraggedItem::Kind::Text, {}, data->text()});
    else if (data->hasImage())
        items.append({TSLWelcomeDraggedItem::Kind::Image, {}, {}});
    return items;
}

// Runs on a worker thread from updateForItems(), so it must use nothing but the item and must not
// touch the controller or widgets.
UTType TSLWelcomeWindowDragOverlayViewController::typeOfItem(const TSLWelcomeDraggedItem &item)
{
    switch (item.kind) {
    case TSLWelcomeDraggedItem::Kind::Text:
        return UTType::plainText();
    case TSLWelcomeDraggedItem::Kind::Image:
        return UTType::image();
    case TSLWelcomeDraggedItem::Kind::File:
        break;
    }
    const QFileInfo file(item.fileURL.toLocalFile());
    // Asked before the extension, so a folder named "photos.png" counts as a folder and not as an
    // image.
    if (file.isDir())
        return UTType::typeWithIdentifier(UTType::FolderIdentifier);
    // A name without an extension tells nothing: the file's content type says more.
    const UTType byName = file.suffix().isEmpty() ? UTType() : UTType::typeWithFilenameExtension(file.suffix());
    // A known extension settles the type without looking at the content; "Makefile", having none,
    // goes on to the content check.
    if (byName.isDeclared())
        return byName;
    const UTType byContent = UTType::contentTypeOfFileAtPath(file.filePath());
    // Plain "data" says no more than that it is a file, so it is returned as an invalid type and
    // counted as unknown.
    return byContent.isDeclared() && byContent.identifier() != UTType::DataIdentifier ? byContent : UTType();
}

QString TSLWelcomeWindowDragOverlayViewController::labelTextForItemTypes(const QList<UTType> &types)
{
    // Invalid types stay in the count though no tally takes them: two texts and one unknown file
    // give texts 2 against count 3, hence "Drop to compare 3 items".
    const qsizetype count = types.size();
    qsizetype folders = 0;
    qsizetype texts = 0;
    qsizetype images = 0;
    for (const UTType &type : types) {
        if (!type.isValid())
            continue;
        // The tests form one chain, so a type raises at most one tally and only one of the three
        // can equal the count.
        if (type.conformsToIdentifier(UTType::FolderIdentifier)
            || type.conformsToIdentifier(UTType::DirectoryIdentifier))
            ++folders;
        else if (type.conformsToIdentifier(UTType::TextIdentifier))
            ++texts;
        else if (type.conformsToIdentifier(UTType::ImageIdentifier))
            ++images;
    }
    const bool single = count <= 1;
    // Without the check for zero, an empty list would match here, 0 being equal to 0; instead it
    // ends at "Open 1 item in new comparison".
    if (count > 0 && texts == count)
        return single ? QStringLiteral("Open text in new comparison")
                      : DropLabelFormat.arg(count).arg(QStringLiteral("texts"));
    if (count > 0 && images == count)
        return single ? QStringLiteral("Open image in new comparison")
                      : DropLabelFormat.arg(count).arg(QStringLiteral("images"));
    if (count > 0 && folders == count)
        return single ? QStringLiteral("Open folder in new comparison")
                      : DropLabelFormat.arg(count).arg(QStringLiteral("folders"));
    return single ? QStringLiteral("Open 1 item in new comparison")
                  : DropLabelFormat.arg(count).arg(QStringLiteral("items"));
}

QImage TSLWelcomeWindowDragOverlayViewController::stackedImageForIcons(const QList<QIcon> &icons,
                                                                       qreal devicePixelRatio)
{
    const qsizetype count = icons.size();
    if (count == 0)
        return {};
    const int side = count >= SmallIconCount ? SmallIconPointSize : IconPointSize;
    const qsizetype drawn = std::min<qsizetype>(count, MaximumDrawnIconCount);
    // The offset grows after every drawn icon but the list's last.
    int offset = 0;
    // Three icons: side 48, two steps of 18, canvas 84. Seven: side 36, six steps, canvas 144.
    // With ten, seven are drawn and all seven add a step, so the canvas is 162 and 18 points stay
    // free at the left and bottom. updateForItems() passes seven at most.
    for (qsizetype index = 0; index < drawn; ++index) {
        if (index != count - 1)
            offset += CascadeOffset;
    }
    const QSize canvas(side + offset, side + offset);
    // Sized in pixels, so 84 points at a ratio of 2 make 168. The ratio is set before the painter
    // opens, which lets the drawing below count in points.
    QImage image(canvas * devicePixelRatio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(devicePixelRatio);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    QPoint origin(canvas.width() - side, 0);
    for (qsizetype index = 0; index < drawn; ++index) {
        painter.drawPixmap(QRect(origin, QSize(side, side)), icons[index].pixmap(QSize(side, side), devicePixelRatio));
        origin += QPoint(-CascadeOffset, CascadeOffset);
    }
    return image;
}

QIcon TSLWelcomeWindowDragOverlayViewController::iconForItem(const TSLWelcomeDraggedItem &item)
{
    switch (item.kind) {
    case TSLWelcomeDraggedItem::Kind::Text:
        // The second argument is the fallback when the icon theme lacks the name.
        return QIcon::fromTheme(DraggedTextIconName, QFileIconProvider().icon(QFileIconProvider::File));
    case TSLWelcomeDraggedItem::Kind::Image:
        return QIcon::fromTheme(DraggedImageIconName, QFileIconProvider().icon(QFileIconProvider::File));
    case TSLWelcomeDraggedItem::Kind::File:
        break;
    }
    return QFileIconProvider().icon(QFileInfo(item.fileURL.toLocalFile()));
}

void TSLWelcomeWindowDragOverlayViewController::updateForItems(const Items &items)
{
    // Drag moves arrive continuously; equal items keep the running or finished rendering instead
    // of starting another.
    if (m_currentlyRenderedItems && *m_currentlyRenderedItems == items)
        return;
    if (items.isEmpty()) {
        m_currentlyRenderedItems.reset();
        m_pendingDragInfoIcon = {};
        clearDragInfo();
        return;
    }
    // The pointer is also the identity of this rendering. If the same items leave and come back
    // they get a new one, and the older result no longer matches; the closures keep the old list
    // alive, so its address cannot be reused meanwhile.
    auto current = std::make_shared<const Items>(items);
    m_currentlyRenderedItems = current;
    // Qt's icon lookups belong to the main thread: only the icons drawn are
    // asked for, here; the types, which read the files, are told apart off it.
    QList<QIcon> icons;
    for (const TSLWelcomeDraggedItem &item : items.first(std::min<qsizetype>(items.size(), MaximumDrawnIconCount))) {
        const QIcon icon = iconForItem(item);
        if (!icon.isNull())
            icons.append(icon);
    }
    const qreal ratio = view()->devicePixelRatioF();
    m_pendingDragInfoIcon = stackedImageForIcons(icons, ratio);
    QPointer<TSLWelcomeWindowDragOverlayViewController> controller(this);
    // The worker captures only the shared list and calls static methods. Passing this to then()
    // brings the label back to the controller's thread; until it arrives, the previous label and
    // icon stay as they are.
    QtConcurrent::run([current] {
        QList<UTType> types;
        for (const TSLWelcomeDraggedItem &item : *current)
            types.append(typeOfItem(item));
        return labelTextForItemTypes(types);
    }).then(this, [controller, current](const QString &label) {
        if (controller)
            controller->applyRenderedLabel(current, label);
    });
}

void TSLWelcomeWindowDragOverlayViewController::applyRenderedLabel(const ItemsPointer &items, const QString &label)
{
    // Compares pointers and not contents, so a result from an earlier drag of equal items is
    // dropped too.
    if (items != m_currentlyRenderedItems)
        return;
    // Takes the pending icon out, so a label can be applied once per rendering; a second call
    // would show it without its icon.
    setDragInfo(label, std::exchange(m_pendingDragInfoIcon, {}));
}

void TSLWelcomeWindowDragOverlayViewController::setDragInfo(const QString &label, const QImage &icon)
{
    m_dragInfoLabelText = label;
    m_dragInfoIcon = icon;
    // The widgets exist only after loadView(), which makes both, so one check covers the two. The
    // fields above are kept either way.
    if (m_dragInfoLabel) {
        m_dragInfoLabel->setText(label);
        m_dragInfoImageView->setPixmap(QPixmap::fromImage(icon));
    }
    emit dragInfoChanged();
}

void TSLWelcomeWindowDragOverlayViewController::clearDragInfo()
{
    setDragInfo({}, {});
}

bool TSLWelcomeWindowDragOverlayViewController::performDrop(const QObject *source, const QMimeData *data)
{
    TSLDragAndDropHelpers helpers;
    const bool tookFiles = helpers.performDragOperation(source, data, [](const QList<QUrl> &urls, qsizetype) {
        if (!urls.isEmpty())
            TSStagingController::sharedController().addURLsFromDrag(urls, nullptr, true);
    });
    // Files win over other data on the same drag: one that carries both files and text opens the
    // files and leaves the text unread.
    if (tookFiles)
        return true;
    if (!data || !TSDocumentController::canReadDynamicContentObjectFromPasteboard(data))
        return false;
    // A null result means that nothing was opened; eventFilter() then ignores the drop.
    return TSStagingController::sharedController().addDragPasteboard(TSLPasteboardContent::fromMimeData(data), nullptr)
        != nullptr;
}
