#pragma once

#include "TSLFolderConfirmationItem.h"

#include <QDialog>
#include <QList>
#include <QUrl>

class QLabel;
class QTreeWidget;
class QTreeWidgetItem;
class TSLFolderConfirmationData;

// The sheet that lists the staged copies before they are made: one group per
// kind of operation with its folders and files, their sizes (decimal units,
// the byte count as tooltip) and directions, and a summary of how many items
// and bytes will be copied. It ends with ContinueResponse (Start) or 0
// (Cancel); onComplete hears the same as true or false. Main thread only.
class TSLFolderConfirmationSheetViewController : public QDialog
{
    Q_OBJECT

public:
    static constexpr int ContinueResponse = -1002;
    static constexpr int CancelResponse = 0;

    // A window-modal sheet on the parent's window.
    static TSLFolderConfirmationSheetViewController *
    confirmationSheetWithConfirmationData(const TSLFolderConfirmationData &data, QWidget *parent);

    const TSLFolderConfirmationItem::Items &data() const { return m_data; }
    void setOnComplete(std::function<void(bool)> onComplete) { m_onComplete = std::move(onComplete); }
    QString summaryText() const;
    QTreeWidget *outlineView() const { return m_outlineView; }
    static QString sizeText(qint64 size);

    void startAction();
    void cancelAction();
    // The URLs of the selected rows that have one (file rows), in row order.
    QList<QUrl> previewItems() const;
    // Opens the shared preview panel on the preview items, or closes it when it shows.
    void quickLookSelection();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    // Shown, the sheet reports its totals.
    void showEvent(QShowEvent *event) override;
    // Space on the list: a row with children opens or closes, a file row is previewed.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    TSLFolderConfirmationSheetViewController(TSLFolderConfirmationItem::Items data, QWidget *parent);
    void addRows(QTreeWidgetItem *parent, const TSLFolderConfirmationItem::Items &items);
    void finish(bool start);
    void showContextMenu(const QPoint &position);

    TSLFolderConfirmationItem::Items m_data;
    std::function<void(bool)> m_onComplete;
    QTreeWidget *m_outlineView;
    QLabel *m_summaryLabel;
};
