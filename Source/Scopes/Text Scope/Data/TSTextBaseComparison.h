#pragma once

#include "TSLGitHistoryItem.h"
#include "TSLMiniTextComparisonViewController.h"
#include "TSStagedURL.h"
#include "VLRange.h"
#include "VLSide.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <array>

class QAction;
class TSTextScopeViewController;
class TSTextViewController;
class TSToolbarSegmentedControl;

// A merge's base comparison: the small popover that compares the base lines
// around the selected change with side A's or side B's lines, following the
// change selection while it is open, and the full comparison of the base and
// that side opened as a document of its own. Owned by its text scope
// controller, which it asks for the layout, the texts and the document; main
// thread only.
class TSTextBaseComparison final : public QObject, public TSLMiniTextComparisonViewControllerDelegate
{
    Q_OBJECT

public:
    explicit TSTextBaseComparison(TSTextScopeViewController &scope);
    ~TSTextBaseComparison();

    // The popover's controller from its first showing until it closes; null otherwise.
    TSLMiniTextComparisonViewController *popover() const { return m_popover; }
    // Closes an open popover of either side; else opens the full comparison for
    // a toolbar segment's alternate action, or shows the popover for the side.
    void toggle(VLSide side, QObject *sender);
    // The merge base and the side's last change as Git history items, else the base file and the side's file.
    void open(VLSide side);
    // The View menu's and the strip's base commands for the side, which the scope answers.
    Q_INVOKABLE void toggleBaseA(QObject *sender = nullptr) { toggle(VLSideA, sender); }
    Q_INVOKABLE void toggleBaseB(QObject *sender = nullptr) { toggle(VLSideB, sender); }
    Q_INVOKABLE void openBaseA(QObject * = nullptr) { open(VLSideA); }
    Q_INVOKABLE void openBaseB(QObject * = nullptr) { open(VLSideB); }
    // The popover for the selected change and its neighbouring changes on the side, with one line of context.
    void show(VLSide side);
    // An open popover follows a selected change that it does not show yet.
    void followSelectedChange();
    // A change is selected in a merge layout of a merge with a base.
    bool canShow() const;

    QUrl mergedFileURL() const;
    // The base file's and the side's file, with the side's name; none when either is missing.
    QList<TSStagedURL> fileURLs(VLSide side) const;
    // The merge base (a commit) and the side's last change; none outside a Git merge.
    QList<TSLGitHistoryItem> historyItems(VLSide side) const;

    // The strip's button of the side, which shows whether the side's popover is open.
    void setToolbarButton(VLSide side, TSToolbarSegmentedControl *button);
    TSToolbarSegmentedControl *toolbarButton(VLSide side) const;

    // A range of line numbers (from 1) with one line before it (none before the first) and one after.
    static VLRange lineRangeWithContext(VLRange lineNumberRange);
    // The lines (numbered from 1) of the text; empty when none of them exists.
    static QString snippet(const QString &text, VLRange lineNumberRange);
    // The View menu's four base items (tags 510 to 540).
    static QList<QAction *> menuItems();

    // TSLMiniTextComparisonViewControllerDelegate
    void miniComparisonDidAppear(TSLMiniTextComparisonViewController *popover) override;
    void miniComparisonDidDisappear(TSLMiniTextComparisonViewController *popover) override;

private:
    void showPopoverForChanges(const TSTextLayoutMarkerPairList &changes,
                               const TSTextLayoutMarkerPair::Pointer &selection, TSTextViewController *pane,
                               VLSide side, const QString &baseSnippet, VLRange baseLines, const QString &fileSnippet,
                               VLRange fileLines);
    TSLMiniTextComparisonViewController *createPopover();
    void updateRepresentation(TSLMiniTextComparisonViewController *popover, VLSide side);
    void setToolbarButtonState(VLSide side, int state);
    static VLSide sideOfPopover(const TSLMiniTextComparisonViewController *popover);

    TSTextScopeViewController &m_scope;
    QPointer<TSLMiniTextComparisonViewController> m_popover;
    std::array<QPointer<TSToolbarSegmentedControl>, 2> m_toolbarButtons;
};
