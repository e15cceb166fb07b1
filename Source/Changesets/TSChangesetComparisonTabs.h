#pragma once

#include "TSChangesetItem.h"
#include "TSLChangesetTabViewItem.h"

#include <QObject>
#include <QVariantMap>

class QTimer;
class TSChangesetDocumentViewController;
class TSScopeViewControlling;

// The comparison tabs of a changeset window, one per changeset item: the
// selection's tab made on demand and kept hidden while its item stays listed
// (placeholders and image comparisons dropped once left), its neighbours
// made ahead 0.2 s after the last selection change, and the view settings
// carried from tab to tab in one state dictionary. Made and owned by the
// window's content controller, whose tab view holds the tabs; main thread only.
class TSChangesetComparisonTabs : public QObject
{
    Q_OBJECT

public:
    static constexpr int PrewarmDelayMilliseconds = 200;
    static constexpr int PrewarmPositionLimit = 16;
    static constexpr int PrewarmItemLimit = 2;

    explicit TSChangesetComparisonTabs(TSChangesetDocumentViewController &window);

    QVariantMap &stateDataForComparisons() { return m_stateDataForComparisons; }
    static QString stateKeyForChangesetItem(const TSChangesetItem *item);
    // The scope a tab shows; none for a tab that shows no scope yet.
    static TSScopeViewControlling *scopeOfTab(const TSLChangesetTabViewItem::Pointer &tab);

    bool isChangesetItemSupported(const TSChangesetItem::Pointer &item) const;
    bool shouldPrewarmChangesetItem(const TSChangesetItem::Pointer &item) const;
    TSLChangesetTabViewItem::Pointer makeTabItemForChangesetItem(const TSChangesetItem::Pointer &item);
    TSLChangesetTabViewItem::Pointer makeTabItemForEmptyPlaceholder();
    // Shows the tab of the array controller's selection, made when missing.
    void makeTabSelectionForChangesetArrayControllerSelection();
    void removeTab(const TSLChangesetTabViewItem::Pointer &tab);

    QTimer *adjacentTabPrewarmTimer() const { return m_adjacentTabPrewarmTimer; }
    void scheduleAdjacentTabPrewarm();
    void scheduleAdjacentTabPrewarmIfIdle();
    void prewarmAdjacentTabsNow();

private:
    TSChangesetDocumentViewController &m_window;
    QTimer *m_adjacentTabPrewarmTimer = nullptr;
    QVariantMap m_stateDataForComparisons;
};
