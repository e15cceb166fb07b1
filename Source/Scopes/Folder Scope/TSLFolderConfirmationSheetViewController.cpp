/*
 * Builds the dialog that asks before staged copies are made and reports the answer. The
 * constructor turns the item tree into outline rows, and each row keeps its item's URL under
 * Qt::UserRole, which the preview and the context menu read back later. A private outline class
 * paints the row backgrounds and relies on the uniform row heights set in the constructor. The
 * buttons and Escape meet in finish(), which calls the completion callback and then closes the
 * dialog with the matching result code.
 */
#include "TSLFolderConfirmationSheetViewController.h"

#include "TSLAnalytics.h"
#include "TSLFolderConfirmationData.h"
#include "TSLFolderConfirmationSheetRowView.h"
#include "TSLPreviewPanel.h"
#include "TSLSymbolImage.h"
#include "TSMainMenuIdentifiers.h"

#include <QAction>
#include <QDialogButtonBox>
#include <QFileIconProvider>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QShowEvent>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>

namespace {

// The values double as the tree's column positions, so they must stay 0 to 2, in step with
// setColumnCount(3).
enum ConfirmationColumn { ConfirmationNameColumn, ConfirmationSizeColumn, ConfirmationDirectionColumn };

// The sheet's outline: each row's background is drawn by the sheet's row
// view (a band for the group of an operation, alternating colours below it)
// before the cells.
class ConfirmationOutline : public QTreeWidget
{
public:
    using QTreeWidget::QTreeWidget;

protected:
    void drawRow(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        // A fresh row view is filled in for each draw, so no state carries over from one row to
        // the next.
        TSLFolderConfirmationSheetRowView rowView;
        rowView.setTopLevel(!index.parent().isValid());
        // Rows are all of one height, so the row's place in the shown list follows from its top.
        const int rowHeight = qMax(1, option.rect.height());
        // verticalOffset() undoes the scrolling, so a row keeps its colour while the list moves.
        // With rows 20 high and an offset of 60, a row whose top is at 40 gets (40 + 60) / 20 = 5
        // and, unless it is a group row, takes the alternate colour.
        rowView.setRowIndex(quint64(qMax(0, option.rect.top() + verticalOffset()) / rowHeight));
        rowView.setSelected(selectionModel()->isSelected(index));
        rowView.drawBackground(*painter, option.rect, palette());
        QTreeWidget::drawRow(painter, option, index);
    }
};

// An empty result means the operation has no symbol; addRows() then leaves the direction cell
// without an icon.
QString confirmationDirectionSymbol(quint64 operation)
{
    switch (operation) {
    case 1:
        return QStringLiteral("arrowtriangle.right.fill");
    case 2:
        return QStringLiteral("arrowtriangle.left.fill");
    case 7:
    case 8:
        return QStringLiteral("trash");
    default:
        return QString();
    }
}

} // namespace

TSLFolderConfirmationSheetViewController *
TSLFolderConfirmationSheetViewController::confirmationSheetWithConfirmationData(const TSLFolderConfirmationData &data,
                                                                                QWidget *parent)
{
    // The constructor is private, so sheets are made here. A parent, when given, owns the sheet
    // and deletes it.
    return new TSLFolderConfirmationSheetViewController(data.folderConfirmationItems(), parent);
}

TSLFolderConfirmationSheetViewController::TSLFolderConfirmationSheetViewController(
    TSLFolderConfirmationItem::Items data, QWidget *parent)
    : QDialog(parent)
    , m_data(std::move(data))
    , m_outlineView(new ConfirmationOutline(this))
    , m_summaryLabel(new QLabel(this))
{
    setWindowModality(Qt::WindowModal);
    setWindowTitle(tr("Copy Items"));
    auto *layout = new QVBoxLayout(this);
    auto *title = new QLabel(tr("Do you want to copy these items?"), this);
    QFont titleFont = title->font();
    titleFont.setBold(true);
    title->setFont(titleFont);
    layout->addWidget(title);
    // The constructor's parameter has been moved from by now, so this call and addRows() below
    // work from m_data.
    m_summaryLabel->setText(summaryText());
    layout->addWidget(m_summaryLabel);
    m_outlineView->setColumnCount(3);
    m_outlineView->setHeaderHidden(true);
    // Besides speeding up layout, this is what lets drawRow() derive a row's number by dividing by
    // its height.
    m_outlineView->setUniformRowHeights(true);
    addRows(m_outlineView->invisibleRootItem(), m_data);
    // Opens the rows that exist at this moment, so it must come after addRows().
    m_outlineView->expandAll();
    // The name column takes the spare width; a stretched last section would widen the direction
    // column as well.
    m_outlineView->header()->setStretchLastSection(false);
    m_outlineView->header()->setSectionResizeMode(ConfirmationNameColumn, QHeaderView::Stretch);
    m_outlineView->header()->setSectionResizeMode(ConfirmationSizeColumn, QHeaderView::ResizeToContents);
    m_outlineView->header()->setSectionResizeMode(ConfirmationDirectionColumn, QHeaderView::ResizeToContents);
    // The list holds the keyboard focus while it is used and would handle Space itself, so
    // eventFilter() has to see the key first.
    m_outlineView->installEventFilter(this);
    m_outlineView->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_outlineView, &QWidget::customContextMenuRequested, this,
            &TSLFolderConfirmationSheetViewController::showContextMenu);
    auto *quickLook = new QAction(this);
    quickLook->setShortcut(TSKeyEquivalent(Qt::Key_Y, {TSKeyModifier::Command}));
    connect(quickLook, &QAction::triggered, this, &TSLFolderConfirmationSheetViewController::quickLookSelection);
    // The shortcut works only once the action belongs to a widget; being a child of the dialog is
    // not enough.
    addAction(quickLook);
    layout->addWidget(m_outlineView, 1);
    auto *warning = new QLabel(tr("Items that are replaced are moved to the Trash."), this);
    warning->setEnabled(false);
    layout->addWidget(warning);
    auto *buttons = new QDialogButtonBox(this);
    QPushButton *cancel = buttons->addButton(QDialogButtonBox::Cancel);
    QPushButton *start = buttons->addButton(tr("Start"), QDialogButtonBox::AcceptRole);
    start->setDefault(true);
    connect(cancel, &QPushButton::clicked, this, &TSLFolderConfirmationSheetViewController::cancelAction);
    connect(start, &QPushButton::clicked, this, &TSLFolderConfirmationSheetViewController::startAction);
    layout->addWidget(buttons);
    resize(560, 420);
}

void TSLFolderConfirmationSheetViewController::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, for instance when a minimised window
    // returns, and must not be counted as another confirmation.
    if (event->spontaneous())
        return;
    // The size is raised to at least 0 before the cast, because -1 as a quint64 would be reported
    // as an enormous total.
    TSLAnalytics::sharedAnalytics().trackFolderConfirmationWithTotalCount(
        TSLFolderConfirmationData::totalCount(m_data),
        quint64(std::max<qint64>(TSLFolderConfirmationData::totalSize(m_data), 0)));
}

QString TSLFolderConfirmationSheetViewController::sizeText(qint64 size)
{
    // Negative sizes count as 0. SI units step by 1000, so 1500 bytes read as 1.5 kB in an English
    // locale.
    return QLocale().formattedDataSize(std::max<qint64>(size, 0), 1, QLocale::DataSizeSIFormat);
}

QString TSLFolderConfirmationSheetViewController::summaryText() const
{
    return tr("You have selected %1 items to copy, with a total size of %2:")
        .arg(TSLFolderConfirmationData::totalCount(m_data))
        .arg(sizeText(TSLFolderConfirmationData::totalSize(m_data)));
}

void TSLFolderConfirmationSheetViewController::addRows(QTreeWidgetItem *parent,
                                                       const TSLFolderConfirmationItem::Items &items)
{
    // Shared by the recursive calls and by later sheets, and created on first use, when the
    // application object already exists.
    static QFileIconProvider icons;
    for (const auto &item : items) {
        auto *row = new QTreeWidgetItem(parent);
        row->setText(ConfirmationNameColumn, item->name());
        row->setText(ConfirmationSizeColumn, sizeText(item->size()));
        row->setToolTip(ConfirmationSizeColumn,
                        tr("%1 bytes").arg(QLocale().toString(std::max<qint64>(item->size(), 0))));
        row->setTextAlignment(ConfirmationSizeColumn, Qt::AlignRight | Qt::AlignVCenter);
        if (item->itemType() == TSLFolderConfirmationItem::HeaderType) {
            QFont font = row->font(ConfirmationNameColumn);
            font.setBold(true);
            row->setFont(ConfirmationNameColumn, font);
            row->setFirstColumnSpanned(false);
        } else {
            // Either sign is enough for the folder icon: the item's own type or its type
            // identifier.
            const bool folder = item->itemType() == TSLFolderConfirmationItem::FolderType
                || item->typeIdentifier() == QLatin1String("public.folder");
            row->setIcon(ConfirmationNameColumn,
                         icons.icon(folder ? QFileIconProvider::Folder : QFileIconProvider::File));
        }
        const QString symbol = confirmationDirectionSymbol(item->operation());
        if (!symbol.isEmpty())
            row->setIcon(ConfirmationDirectionColumn, TSLSymbolImage::iconForSymbol(symbol));
        // previewItems() and showContextMenu() read the URL from this column and role, so the
        // three places must agree.
        row->setData(ConfirmationNameColumn, Qt::UserRole, item->url());
        // Children hang under the row just made; the recursion ends at an item whose child list is
        // empty.
        addRows(row, item->children());
    }
}

void TSLFolderConfirmationSheetViewController::keyPressEvent(QKeyEvent *event)
{
    // Escape cancels; Return starts (the default button).
    if (event->key() == Qt::Key_Escape) {
        // QDialog's own Escape handling would close the sheet through reject(), without calling
        // m_onComplete.
        cancelAction();
        return;
    }
    QDialog::keyPressEvent(event);
}

bool TSLFolderConfirmationSheetViewController::eventFilter(QObject *watched, QEvent *event)
{
    // The type is tested before the cast, since the event is a QKeyEvent only when it is a key
    // press.
    if (watched != m_outlineView || event->type() != QEvent::KeyPress
        || static_cast<QKeyEvent *>(event)->key() != Qt::Key_Space)
        return QDialog::eventFilter(watched, event);
    QTreeWidgetItem *row = m_outlineView->currentItem();
    if (row && row->childCount() > 0)
        row->setExpanded(!row->isExpanded());
    else
        quickLookSelection();
    // Reports Space as handled, so the tree does not act on it a second time.
    return true;
}

QList<QUrl> TSLFolderConfirmationSheetViewController::previewItems() const
{
    QList<QUrl> urls;
    // Selected rows in the order the list shows them.
    for (QTreeWidgetItemIterator row(m_outlineView, QTreeWidgetItemIterator::Selected); *row; ++row) {
        const QUrl url = (*row)->data(ConfirmationNameColumn, Qt::UserRole).toUrl();
        // Rows with children are left out, and so is a row without a URL, because an empty QUrl is
        // not a local file.
        if ((*row)->childCount() == 0 && url.isLocalFile())
            urls << url;
    }
    return urls;
}

void TSLFolderConfirmationSheetViewController::quickLookSelection()
{
    TSLPreviewPanel *panel = TSLPreviewPanel::sharedPreviewPanel();
    // A visible panel is about to be closed by the toggle, so its items are replaced only when it
    // is about to open.
    if (!panel->isVisible())
        panel->setPreviewItems(previewItems());
    panel->togglePanel();
}

void TSLFolderConfirmationSheetViewController::showContextMenu(const QPoint &position)
{
    QTreeWidgetItem *row = m_outlineView->itemAt(position);
    if (!row)
        return;
    // Quick Look works on the selection, so the row under the pointer has to become the current
    // one before the menu opens.
    m_outlineView->setCurrentItem(row);
    if (row->childCount() > 0 || !row->data(ConfirmationNameColumn, Qt::UserRole).toUrl().isLocalFile())
        return;
    QMenu menu(this);
    QAction *quickLook = menu.addAction(TSLSymbolImage::iconForSymbol(QStringLiteral("eye")), tr("Quick Look"));
    quickLook->setShortcut(TSKeyEquivalent(Qt::Key_Y, {TSKeyModifier::Command}));
    connect(quickLook, &QAction::triggered, this, &TSLFolderConfirmationSheetViewController::quickLookSelection);
    // exec() blocks until the menu closes, so the menu can live on the stack. The position is in
    // viewport coordinates, as itemAt() above also expects.
    menu.exec(m_outlineView->viewport()->mapToGlobal(position));
}

void TSLFolderConfirmationSheetViewController::startAction()
{
    finish(true);
}

void TSLFolderConfirmationSheetViewController::cancelAction()
{
    finish(false);
}

void TSLFolderConfirmationSheetViewController::finish(bool start)
{
    // The callback is optional and runs while the dialog is still open; result() does not hold the
    // answer until done() below.
    if (m_onComplete)
        m_onComplete(start);
    // ContinueResponse is neither QDialog::Accepted nor Rejected, so Start emits finished() but
    // not accepted(). CancelResponse equals Rejected and emits rejected() too.
    done(start ? ContinueResponse : CancelResponse);
}
