#pragma once

#include "TSFolderMergeChoice.h"
#include "TSFolderScopeRowData.h"
#include "TSViewController.h"

#include <QFont>
#include <QHash>
#include <QPointer>

class QLabel;
class TSFolderOutlineModel;
class TSFolderScopeDataSource;
class TSFolderStagingGutterTableCellView;
class TSFolderStagingGutterView;
class TSLFolderGutterDirectionControl;
class TSLOutlineViewSyncScrollingController;

// The staging gutter between the A and B folder outlines: a row for every row
// of the outlines (the same model, kept in step by the shared synchroniser,
// vertically only), each with a direction control that shows the row's staged
// copy and changes it with clicks, and a spinner while the row's content is
// still being hashed. Every change goes through the data source's staging and
// is shown again by reloadDataForRowItems(); the gutter keeps no merge state.
//
// Set up (model, data source, synchroniser) by the two-outline view
// controller before its view loads. Main thread only.
class TSFolderStagingGutterViewController : public TSViewController
{
    Q_OBJECT

public:
    static inline const QString CalculatingToolTip = QStringLiteral("Calculating row difference…");

    // The operation bits a click stages: clone when the possibility allows it
    // and Alt is held, else copy when it allows copy, else none.
    static TSFolderMergeChoice mergeOperationToApplyForPossibility(TSFolderMergeChoice possibility,
                                                                   Qt::KeyboardModifiers modifiers);
    // The direction a click on a row with the possibility and current choice
    // stages together with the operation.
    static TSFolderMergeChoice directionAfterClick(TSFolderMergeChoice possibility, TSFolderMergeChoice choice,
                                                   TSFolderMergeChoice operation);
    // Whether a row's content hashes are still being computed in a way worth a spinner.
    static bool rowShowsPendingHashes(const TSFolderScopeRowData &row);

    explicit TSFolderStagingGutterViewController(QObject *parent = nullptr);
    ~TSFolderStagingGutterViewController() override;

    TSFolderScopeDataSource *dataSource() const { return m_dataSource; }
    void setDataSource(TSFolderScopeDataSource *dataSource) { m_dataSource = dataSource; }
    void setOutlineModel(TSFolderOutlineModel *model) { m_outlineModel = model; }
    void setSyncController(TSLOutlineViewSyncScrollingController *controller) { m_syncController = controller; }
    TSFolderStagingGutterView *outlineView();
    bool isOverlayVisible() const;

    void reloadData();
    // The rows, everything below them and their ancestors, where their cells exist.
    void reloadDataForRowItems(const TSFolderScopeRowData::Rows &rows);
    bool isEnabled();
    void setEnabled(bool enabled);
    void didChangeAppearance() { reloadData(); }

    // The cell a shown row has; null when it has none yet (cells are made for shown rows only).
    TSFolderStagingGutterTableCellView *cellForRowItem(const TSFolderScopeRowData *row);
    void mergeDirectionButtonClickedAction(TSLFolderGutterDirectionControl *sender);

    void removeObservations() override;

protected:
    void loadView() override;
    void viewDidLoad() override;

private:
    void displaySettingDidChange(const QString &key);
    // Makes the cells of the rows now on screen that have none.
    void updateShownCells();
    // The same once the events already queued are handled, however often asked for until then.
    void scheduleShownCellsUpdate();
    void configureCell(TSFolderStagingGutterTableCellView &cell, const std::shared_ptr<TSFolderScopeRowData> &row);
    void applyMergeState(TSFolderStagingGutterTableCellView &cell, const TSFolderScopeRowData &row, bool animated);
    // Leaves room below the rows for the sides' horizontal scroll bars, so that all three scroll as far.
    void followSideScrollBars();

    TSFolderScopeDataSource *m_dataSource = nullptr;
    QPointer<TSFolderOutlineModel> m_outlineModel;
    QPointer<TSLOutlineViewSyncScrollingController> m_syncController;
    QPointer<TSFolderStagingGutterView> m_outlineView;
    QPointer<QLabel> m_overlayView;
    bool m_observing = false;
    bool m_shownCellsUpdateScheduled = false;
    double m_fontSize = 13;
    double m_iconSize = 16;
    QFont m_regularFont;
};
