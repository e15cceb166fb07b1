/*
 * Connects a folder comparison's data to its views. The data controller's signals lead to
 * reloadData(), which shows the rows or the filter placeholder, and to updateProgressStatus(),
 * which feeds the toolbar's bar; both go on to updateDocumentSubtitle(), which picks the
 * document's subtitle and sends it out only when it changed. Filter and search changes go to the
 * data controller, not straight to the views. The constructor makes the data controller and the
 * copying helper, which must exist before any signal arrives; the view parts follow in
 * viewDidLoad().
 */
#include "TSFolderScopeViewController.h"

#include "PLUserDefaults.h"
#include "TSDataType.h"
#include "TSDifference.h"
#include "TSDocument.h"
#include "TSDocumentViewController.h"
#include "TSFile.h"
#include "TSFileArrayController.h"
#include "TSFolderABView.h"
#include "TSFolderABViewController.h"
#include "TSFolderFilterPlaceholderViewController.h"
#include "TSFolderFilterRules.h"
#include "TSFolderScopeStagingProgressViewController.h"
#include "TSFolderViewController.h"
#include "TSLAnalytics.h"
#include "TSLContainerWithToolbarView.h"
#include "TSScopeStateDescriptor.h"
#include "TSScopeViewControllerRepresentedObject.h"
#include "TSToolbarSegmentedControl.h"

#include <QApplication>
#include <QLineEdit>
#include <QTimer>

#include <algorithm>
#include <array>

const QVariantMap &TSFolderScopeViewController::registeredDefaults()
{
    // Built on the first call and then shared by all folder scopes.
    static const QVariantMap defaults{
        {FilterKey, TSFolderFilterAll},
        {TSFolderABViewController::AutomaticallyExpandChangesKey, true},
        {ShowCopyConfirmationKey, true},
        {HashLargeFileLimitKey, 30},
        {TSFolderViewController::DisplayTextSizeKey, 13.0},
        {TSFolderViewController::DisplayIconSizeKey, 16},
        {TSFolderViewController::AlternatingRowsKey, true},
    };
    return defaults;
}

// Picks the label by the first phase that is not finished: reading the sides, then the difference,
// then content operations. The percentage runs from 0 to 100 except in the last case.
TSFolderScopeViewController::ProgressStatus
TSFolderScopeViewController::progressStatus(std::optional<double> progressA, std::optional<double> progressB,
                                            bool unfinishedImports, std::optional<double> differenceProgress,
                                            int contentOperations)
{
    // With both sides the mean counts: 0.5 and 1 give 75, and two zeros give 0.01 rather than 0.
    // One side alone counts in full, so 0.4 gives 40. With no side it stays 0 and reads as
    // "Processing".
    double percentage = 0;
    if (progressA && progressB)
        percentage = std::max((*progressA + *progressB) / 2 * 100, 0.01);
    else if (progressA || progressB)
        percentage = (progressA ? *progressA : *progressB) * 100;
    if (percentage < 100)
        return {unfinishedImports ? QStringLiteral("Importing") : QStringLiteral("Processing"), percentage};
    // A missing difference skips this phase, so the label can reach "Done" without one.
    if (differenceProgress && *differenceProgress < 1)
        return {QStringLiteral("Diffing"), *differenceProgress * 100};
    if (contentOperations < 1)
        return {DoneProgressLabel, percentage};
    // The number of operations tells no fraction, so a negative value stands in for one;
    // updateProgressStatus() passes it to the toolbar as -1.
    return {QStringLiteral("Updating"), -100};
}

TSFolderScopeViewController::TSFolderScopeViewController(const QString &scopeIdentifier, QObject *parent)
    : TSScopeViewController(scopeIdentifier, parent)
{
    PLUserDefaults::standardUserDefaults().registerDefaults(registeredDefaults());
    m_dataController = std::make_unique<TSFolderScopeDataController>(this);
    m_dataController->setDelegate(this);
    m_updateNote = new TSFolderUpdateNote([this] { return sheetParent(); }, this);
    // Made before the connections below, because reloadData() and the defaults handler use
    // m_copying without a null check.
    m_copying = new TSFolderScopeCopying(*this);
    connect(m_dataController.get(), &TSFolderScopeDataController::reloadDataRequested, this,
            &TSFolderScopeViewController::reloadData);
    connect(m_dataController.get(), &TSFolderScopeDataController::progressStatusUpdateRequested, this,
            &TSFolderScopeViewController::updateProgressStatus);
    connect(m_dataController.get(), &TSFolderScopeDataController::presentationModeChanged, this, [this](int mode) {
        if (m_detailViewController)
            m_detailViewController->setPresentationMode(mode);
    });
    // The commit control is refreshed when the confirmation setting changes, wherever it was
    // changed.
    connect(&PLUserDefaults::standardUserDefaults(), &PLUserDefaults::valueChanged, this, [this](const QString &key) {
        if (key == ShowCopyConfirmationKey)
            m_copying->updateToolbarCommitStagedChoicesControl();
    });
}

TSFolderScopeViewController::~TSFolderScopeViewController()
{
    // Runs while the members still exist. A virtual call in a destructor resolves to this class's
    // own version, which then calls the base's.
    removeObservations();
}

void TSFolderScopeViewController::removeObservations()
{
    // The defaults object is shared and outlives this scope, so only the connections that lead
    // here are dropped.
    disconnect(&PLUserDefaults::standardUserDefaults(), nullptr, this, nullptr);
    if (m_dataController) {
        m_dataController->removeObservations();
        // The data controller holds this scope as its delegate and the detail view holds the data
        // controller as its source; both links are cut before either end goes away.
        m_dataController->setDelegate(nullptr);
    }
    if (m_detailViewController) {
        m_detailViewController->removeObservations();
        m_detailViewController->setDataSource(nullptr);
    }
    TSScopeViewController::removeObservations();
}

TSFolderToolbarViewController *TSFolderScopeViewController::bottomToolbarController() const
{
    return m_bottomToolbarController;
}

TSLContainerWithToolbarView *TSFolderScopeViewController::containerView()
{
    // m_containerView is set in loadView(), so the view is asked for first.
    view();
    return m_containerView;
}

void TSFolderScopeViewController::loadView()
{
    m_containerView = TSLContainerWithToolbarView::containerView();
    setView(m_containerView);
}

void TSFolderScopeViewController::viewDidLoad()
{
    TSScopeViewController::viewDidLoad();
    presentDetailViewController(new TSFolderABViewController(this));
    m_filterPlaceholderViewController = new TSFolderFilterPlaceholderViewController(this);
    m_filterPlaceholderViewController->setResetFilters([this] { resetFilters(); });
    m_bottomToolbarController = new TSFolderToolbarViewController(this);
    m_bottomToolbarController->setScope(this);
    // Choosing a filter in the toolbar affects this scope alone: false leaves the stored default
    // as it is.
    connect(m_bottomToolbarController, &TSFolderToolbarViewController::toolbarSelectionChanged, this,
            [this](qint64 selection) { setFilterType(selection, false); });
    containerView()->setToolbarView(m_bottomToolbarController->view());
    m_bottomToolbarController->setCommitStagedChoicesControlTarget(this);
    // The starting filter comes from the defaults and goes straight to the data controller, so
    // nothing is written back.
    m_dataController->setFilterType(PLUserDefaults::standardUserDefaults().integerForKey(FilterKey));
    updateDocumentSubtitle();
    m_copying->updateToolbarCommitStagedChoicesControl();
    // The note waits until the comparison is on screen.
    QTimer::singleShot(0, m_updateNote, &TSFolderUpdateNote::showIfNeeded);
}

void TSFolderScopeViewController::representedObjectDidChange()
{
    TSScopeViewControllerRepresentedObject *represented = representedObject();
    TSFileArrayController *files = represented ? represented->fileArrayController() : nullptr;
    // Setting the same controller again is avoided. Without a represented object, files is null
    // and the data controller's old one is cleared.
    if (files != m_dataController->fileArrayController())
        m_dataController->setFileArrayController(files);
    updateDocumentSubtitle();
}

// The base's document comes first; failing that, the one behind the file array controller. The
// result is null when neither leads to a TSDocument, so callers must check it.
TSDocument *TSFolderScopeViewController::document() const
{
    if (TSDocument *own = TSScopeViewController::document())
        return own;
    TSFileArrayController *files = m_dataController->fileArrayController();
    return files ? dynamic_cast<TSDocument *>(files->document()) : nullptr;
}

QWidget *TSFolderScopeViewController::scopeInitialFirstResponder()
{
    return m_detailViewController ? m_detailViewController->viewControllerA()->initialFirstResponder() : nullptr;
}

void TSFolderScopeViewController::presentDetailViewController(TSFolderABViewController *detail)
{
    if (!detail)
        return;
    // The outgoing detail view loses its data source and its connections here, so a late signal
    // from it can no longer reach this scope. It is not deleted here.
    if (m_detailViewController) {
        m_detailViewController->setDataSource(nullptr);
        disconnect(m_detailViewController, nullptr, this, nullptr);
    }
    m_detailViewController = detail;
    // The source is set before reloadData() below, which makes the detail view read its rows.
    detail->setDataSource(m_dataController.get());
    // What the merge segments allow depends on the selected rows, so they are validated again on
    // each selection change. The toolbar may not exist yet, as viewDidLoad() makes it after the
    // first detail view.
    connect(detail, &TSFolderABViewController::selectedRowItemsChanged, this, [this] {
        if (m_bottomToolbarController)
            m_bottomToolbarController->mergeSegmentedControl()->validateImmediately();
        updateDocumentSubtitle();
    });
    containerView()->setContentView(detail->view());
    reloadData();
    setWindowKeyViewLoopNeedsRecalculation();
}

void TSFolderScopeViewController::reloadData()
{
    // When this returns true the reload ends here, with the rows, counts and placeholder left as
    // they were.
    if (m_copying->dismissStagingProgressOnReload())
        return;
    // The rows may be new: counted again when next shown.
    m_rowCounts.reset();
    if (!m_detailViewController)
        return;
    // The rows of a finished comparison go on screen at once; the delay only
    // gathers the reloads that come while it is under way, or while a filter is typed.
    const bool finishedRows
        = m_dataController->finalizedContents() && m_dataController->unfilteredContents() != m_rowsShownAtOnce;
    // m_rowsShownAtOnce starts empty and so differs from any rows, which sends the first finished
    // set on screen at once. Typing a filter leaves the unfiltered rows the same, so those reloads
    // take the delayed way.
    if (finishedRows) {
        m_rowsShownAtOnce = m_dataController->unfilteredContents();
        m_detailViewController->reloadDataNow();
    } else {
        m_detailViewController->reloadData();
    }
    m_copying->updateToolbarCommitStagedChoicesControl();
    const bool contentsEmpty = m_dataController->rootRowCount() == 0;
    if (TSFolderFilterRules::filterPlaceholderShown(m_dataController->rowCountA(), m_dataController->rowCountB(),
                                                    contentsEmpty)) {
        // The count is of root rows before filtering, not of the rows left, which may be none.
        m_filterPlaceholderViewController->setNumberOfItems(qint64(m_dataController->unfilteredRootRowsCount()));
        showFilterPlaceholderViewController();
    } else {
        hideFilterPlaceholderViewController();
    }
    updateDocumentSubtitle();
}

// Refreshes just the given rows. Unlike reloadData(), it keeps the cached counts and does not
// decide on the placeholder again.
void TSFolderScopeViewController::reloadDataForRowItems(const TSFolderScopeRowData::Rows &rows)
{
    if (m_detailViewController)
        m_detailViewController->reloadDataForRowItems(rows);
    m_copying->updateToolbarCommitStagedChoicesControl();
}

bool TSFolderScopeViewController::isFilterPlaceholderShown() const
{
    // isViewLoaded() is tested before view(), so that merely asking does not create the
    // placeholder's view.
    return m_containerView && m_filterPlaceholderViewController && m_filterPlaceholderViewController->isViewLoaded()
        && m_containerView->contentOverlayView() == m_filterPlaceholderViewController->view();
}

void TSFolderScopeViewController::showFilterPlaceholderViewController()
{
    if (!m_filterPlaceholderViewController || isFilterPlaceholderShown())
        return;
    containerView()->setContentOverlayView(m_filterPlaceholderViewController->view());
}

void TSFolderScopeViewController::hideFilterPlaceholderViewController()
{
    // The overlay is cleared only when it is the placeholder, so another view set there stays.
    if (isFilterPlaceholderShown())
        m_containerView->setContentOverlayView(nullptr);
}

void TSFolderScopeViewController::setFilterType(TSFolderFilterType filter, bool writeDefault)
{
    m_dataController->setFilterType(filter);
    // The caller decides whether the choice becomes the stored default that later scopes start
    // with.
    if (writeDefault)
        PLUserDefaults::standardUserDefaults().setObject(filter, FilterKey);
    updateDocumentSubtitle();
}

void TSFolderScopeViewController::resetFilters()
{
    // The field and the data controller's string are cleared separately, because the search field
    // may not exist while a search string is set.
    if (m_searchField)
        m_searchField->clear();
    m_dataController->setSearchFilterString(QString());
    setFilterType(TSFolderFilterAll, false);
}

void TSFolderScopeViewController::applySearchFilterString(const QString &text)
{
    m_dataController->setSearchFilterString(text);
}

void TSFolderScopeViewController::endSearchInput()
{
    if (m_detailViewController)
        m_detailViewController->makeTableViewFirstResponder();
}

quint64 TSFolderScopeViewController::countOfUnfilteredDataMatchingFilterType(TSFolderFilterType type)
{
    // Counts over the whole unfiltered tree, so the result does not depend on the filter now
    // shown. Each call walks all rows.
    return TSFolderFilterRules::countOfRowsMatchingFilterType(m_dataController->flatUnfilteredContents(), type);
}

bool TSFolderScopeViewController::hasUnfinishedImportsForPosition(quint64 position) const
{
    TSFileArrayController *files = m_dataController->fileArrayController();
    if (!files)
        return false;
    // Position 0 is side A and any other value is side B. A side without a file is not unfinished;
    // a side with one is, until its TSDataTypeTSFileSystemItemRep data is valid.
    const std::shared_ptr<TSFile> &side = position == 0 ? files->selectionA() : files->selectionB();
    return side && !side->dataForDataTypeIfPresent(TSDataTypeTSFileSystemItemRep).isValid();
}

bool TSFolderScopeViewController::hasUnfinishedImports() const
{
    return hasUnfinishedImportsForPosition(0) || hasUnfinishedImportsForPosition(1);
}

bool TSFolderScopeViewController::hasFailedImports() const
{
    TSFileArrayController *files = m_dataController->fileArrayController();
    if (!files)
        return false;
    // One failed side is enough; a side without a file is passed over.
    return std::ranges::any_of(
        std::array{files->selectionA(), files->selectionB()}, [](const std::shared_ptr<TSFile> &side) {
            return side && side->statusForDataType(TSDataTypeTSFileSystemItemRep) == TSStatus_Failed;
        });
}

// Gathers the progress of both sides and of the difference, turns it into a label and percentage
// by progressStatus(), and hands the result to the toolbar and the subtitle.
void TSFolderScopeViewController::updateProgressStatus()
{
    const TSScopeStateDescriptor *state = m_dataController->currentStateDescriptor();
    const auto sideProgress = [](const std::shared_ptr<TSFile> &file) -> std::optional<double> {
        if (!file)
            return std::nullopt;
        // A negative progress counts as 0, so it cannot pull down the mean of the two sides.
        return std::max(file->progressForDataType(TSDataTypeTSFileSystemItemRep), 0.0);
    };
    std::optional<double> progressA = state ? sideProgress(state->selectionA) : std::nullopt;
    std::optional<double> progressB = state ? sideProgress(state->selectionB) : std::nullopt;
    std::optional<double> differenceProgress;
    if (state) {
        // The descriptor does not own the difference. If it is already gone, its progress stays
        // nullopt and the "Diffing" phase is skipped.
        if (const auto difference = state->difference.lock())
            differenceProgress = difference->progressForDataType(TSDataTypeTSFileSystemItemRep);
    }
    m_progress = progressStatus(progressA, progressB, hasUnfinishedImports(), differenceProgress,
                                m_dataController->numberOfContentCreationOperations());
    if (m_progress.label == DoneProgressLabel)
        trackFolderComparisonIfNeeded();
    // The toolbar takes fractions, so 75 becomes 0.75. A missing side is passed as 0.
    if (m_bottomToolbarController)
        m_bottomToolbarController->setProgress(m_progress.label, m_progress.percentage / 100, progressA.value_or(0),
                                               progressB.value_or(0));
    updateDocumentSubtitle();
}

void TSFolderScopeViewController::trackFolderComparisonIfNeeded()
{
    // updateProgressStatus() calls this each time it finds "Done", so the flag lets only the first
    // call through.
    if (m_hasTrackedFolder)
        return;
    TSLAnalytics::sharedAnalytics().trackFolderComparison(qint64(m_dataController->flatUnfilteredContents().size()));
    m_hasTrackedFolder = true;
}

void TSFolderScopeViewController::updateDocumentSubtitle()
{
    QString subtitle;
    TSFileArrayController *files = m_dataController->fileArrayController();
    // The order of these tests matters: an import under way hides all else, a failed one comes
    // before any talk of comparing, and counts come last. Without both sides selected the subtitle
    // stays empty.
    if (hasUnfinishedImports()) {
        subtitle = QStringLiteral("Importing…");
    } else if (files && files->hasAAndBSelection()) {
        // Rows are Equal by names and sizes before their contents are read,
        // and stay so when a read fails: counts are shown only once every
        // content is compared.
        if (hasFailedImports()) {
            subtitle = QStringLiteral("Not compared");
        } else if (!m_dataController->hasDiffs()) {
            subtitle = QStringLiteral("Processing…");
        } else if (!m_dataController->finalizedContents()) {
            subtitle = QStringLiteral("Comparing…");
        } else {
            // Each count walks the whole tree: made once for the rows shown,
            // never on a tick of progress.
            if (!m_rowCounts) {
                // Kept until reloadData() resets it. The flat list is fetched once and shared by
                // the three counts.
                const TSFolderScopeRowData::Rows flat = m_dataController->flatUnfilteredContents();
                m_rowCounts = TSFolderFilterRules::SubtitleCounts{
                    TSFolderFilterRules::countOfRowsMatchingFilterType(flat, TSFolderFilterDifferent),
                    TSFolderFilterRules::countOfRowsMatchingFilterType(flat, TSFolderFilterEqual),
                    TSFolderFilterRules::countOfRowsMatchingFilterType(flat, TSFolderFilterUnmatched),
                    m_dataController->numberOfIgnoredItems()};
            }
            // The filter is passed in anew each time rather than cached, so changing it alters the
            // text without a new count.
            subtitle = TSFolderFilterRules::subtitleForCounts(*m_rowCounts, m_dataController->filterType());
        }
    }
    // Progress ticks and selection changes come through here often; an unchanged text goes no
    // further, so neither the document nor the signal's receivers are disturbed.
    if (subtitle == m_lastSubtitle)
        return;
    m_lastSubtitle = subtitle;
    if (TSDocument *owner = document())
        owner->names().setSubtitle(subtitle);
    emit subtitleChanged(subtitle);
}

QWidget *TSFolderScopeViewController::sheetParent()
{
    // isViewLoaded() comes first so that asking for a sheet's parent does not load the view.
    // Callers must cope with null.
    if (!isViewLoaded() || !view()->window() || !view()->window()->isVisible())
        return nullptr;
    return view()->window();
}

bool TSFolderScopeViewController::folderScopeDataControllerShouldStageMergesForRowItems(
    TSFolderScopeDataController &, const TSFolderScopeRowData::Rows &rows, TSFolderMergeChoice choice)
{
    // The copying helper decides whether the rows may be staged; the data controller asks through
    // this delegate call.
    return m_copying->shouldStageMergesForRowItems(rows, choice);
}

bool TSFolderScopeViewController::canCloseWithError(TSScopeCloseError *error)
{
    return m_copying->canCloseWithError(error);
}

QList<TSFolderScopeViewController *> TSFolderScopeViewController::shownFolderScopes()
{
    QList<TSFolderScopeViewController *> scopes;
    for (TSDocument *document : TSDocumentController::sharedDocumentController().documents()) {
        // Documents of another type, or without a document view controller, are passed over. The
        // cast below also drops a document whose active scope is not a folder scope.
        if (document->documentType() != TSDocument::FolderType || !document->windows().documentViewController())
            continue;
        if (auto *scope = dynamic_cast<TSFolderScopeViewController *>(
                document->windows().documentViewController()->activeScopeViewController()))
            scopes << scope;
    }
    return scopes;
}

bool TSFolderScopeViewController::isAnyComparisonUnderWay()
{
    const QList<TSFolderScopeViewController *> scopes = shownFolderScopes();
    return std::any_of(scopes.cbegin(), scopes.cend(), [](const TSFolderScopeViewController *scope) {
        // A scope that has had no progress update yet has an empty label, which differs from
        // "Done", so it counts as under way.
        return scope->progressLabel() != DoneProgressLabel;
    });
}

// Side A's root comes before side B's in the result, and a side without a URL is left out.
QList<QUrl> TSFolderScopeViewController::rootURLsWithUncommittedChangesOnly(bool uncommittedOnly) const
{
    TSFileArrayController *files = m_dataController->fileArrayController();
    if (!files)
        return {};
    const QUrl rootA = files->selectionA() ? files->selectionA()->displayURL() : QUrl();
    const QUrl rootB = files->selectionB() ? files->selectionB()->displayURL() : QUrl();
    // When all roots are wanted both flags start true and the rows are not walked; otherwise they
    // start false and staged choices turn them on.
    bool intoA = !uncommittedOnly;
    bool intoB = !uncommittedOnly;
    if (uncommittedOnly) {
        for (const auto &row : m_dataController->flatUnfilteredContents()) {
            const TSFolderMergeChoice choice = m_dataController->mergeChoiceForRowItem(row.get());
            // A choice with both direction bits counts as writing into B only: for A the B-to-A
            // bit must stand alone, while for B the A-to-B bit is enough. Rows with neither bit
            // add nothing.
            intoA = intoA || ((choice & TSMergeDirectionBToA) && !(choice & TSMergeDirectionAToB));
            intoB = intoB || (choice & TSMergeDirectionAToB);
        }
    }
    QList<QUrl> roots;
    if (intoA && !rootA.isEmpty())
        roots << rootA;
    if (intoB && !rootB.isEmpty())
        roots << rootB;
    return roots;
}
