/*
 * Turns the file pair selected in the file array controller into texts and a comparison for the
 * layout to show. A changed difference makes a fresh state descriptor current and pushes the pair
 * to the data observer, whose reports come back through the delayer to the handlers here. Handlers
 * that store new data work on a copy of the current descriptor and then make the copy current. The
 * watchdog is started when a comparison starts and cancelled when it ends, fails or gives way to
 * another selection.
 */
#include "TSTextScopeDataController.h"

#include "PLUserDefaults.h"
#include "TSDataType.h"
#include "TSDifference.h"
#include "TSDifferenceOptions.h"
#include "TSDocument.h"
#include "TSDocumentComparisonSettings.h"
#include "TSFile.h"
#include "TSFileArrayController.h"
#include "TSPlainTextRep.h"
#include "TSResource.h"
#include "TSText3UpDifferenceRep.h"
#include "TSTextABViewControlling.h"
#include "TSTextDifferenceRep.h"
#include "TSTextScopeDataControllerHost.h"
#include "TSUndoManager.h"
#include "TSUnifiedTextRep.h"
#include "VLComparisonIndex.h"

#include <QFileInfo>

// The timerFactory parameter is moved from, so the delayer and the watchdog are built from the
// member. That needs m_timerFactory declared ahead of both in the class, as members are
// initialised in declaration order.
TSTextScopeDataController::TSTextScopeDataController(TSTextScopeDataControllerHost *host, bool allowChangeSelection,
                                                     TSLOverlayTimerFactory timerFactory, Clock clock)
    : m_host(host)
    , m_timerFactory(std::move(timerFactory))
    , m_clock(std::move(clock))
    , m_dataObservationDelayer(m_timerFactory)
    , m_watchdog(*this, host, m_timerFactory)
{
    registerDefaults();
    m_dataObserver.setFileDataType(TSDataTypeTextPlain);
    // Reports travel from the observer to the delayer and from there to this object; both links
    // are needed for a status to reach the handlers below.
    m_dataObserver.setDelegate(&m_dataObservationDelayer);
    m_dataObservationDelayer.setDelegate(this);
    m_changeSelectionController.setAllowsSelection(allowChangeSelection);
    m_changeSelectionController.setPostsSelectionChangeNotification(true);
}

TSTextScopeDataController::~TSTextScopeDataController()
{
    removeObservations();
    // removeObservations() has cut the observer off from the delayer; this cuts the delayer off
    // from this object, so neither link outlives it.
    m_dataObservationDelayer.setDelegate(nullptr);
}

void TSTextScopeDataController::registerDefaults()
{
    // The initialiser of a function's static runs once per process, so the defaults are registered
    // once however many controllers are made.
    static const bool registered = [] {
        PLUserDefaults::standardUserDefaults().registerDefaults(
            {{TSTextScopePrefersNormalizedTextKey, true}, {TSTextScopeInitiallyShowsPlainTextKey, false}});
        return true;
    }();
    Q_UNUSED(registered);
}

TSObjectController &TSTextScopeDataController::plainTextRepControllerWithComparisonIndex(const QString &comparisonIndex)
{
    // Every index other than the A key yields side B's controller.
    return comparisonIndex == VLComparisonIndexAKey ? m_plainTextRepControllerA : m_plainTextRepControllerB;
}

void TSTextScopeDataController::setFileArrayController(TSFileArrayController *fileArrayController)
{
    if (fileArrayController == m_fileArrayController)
        return;
    // The old connections go first: the list is disconnected and cleared as a whole, and would
    // otherwise take the new controller's connection with it.
    stopObservingArrayController();
    m_fileArrayController = fileArrayController;
    observeArrayController(fileArrayController);
}

void TSTextScopeDataController::observeArrayController(TSFileArrayController *controller)
{
    if (!controller)
        return;
    m_arrayControllerConnections << connect(controller, &TSFileArrayController::differenceChanged, this,
                                            [this, controller] { differenceDidChange(controller->difference()); });
    // The signal tells of later changes, so the difference the controller already has is taken up
    // here.
    differenceDidChange(controller->difference());
}

void TSTextScopeDataController::stopObservingArrayController()
{
    for (const auto &connection : std::as_const(m_arrayControllerConnections))
        disconnect(connection);
    m_arrayControllerConnections.clear();
}

void TSTextScopeDataController::removeObservations()
{
    // The delegate goes before the observations, so that nothing the observer does while removing
    // them is reported back.
    m_dataObserver.setDelegate(nullptr);
    m_dataObserver.removeObservations();
    stopObservingArrayController();
    m_watchdog.cancel();
}

void TSTextScopeDataController::setContentLoadingDeferred(bool deferred)
{
    if (deferred == m_contentLoadingDeferred)
        return;
    m_contentLoadingDeferred = deferred;
    // Lifting the deferral pushes the selection kept meanwhile, if there was one. Just the latest
    // is kept: after three selections while deferred, the observer is given the third.
    if (deferred || !m_hasDeferredObserverPush)
        return;
    // Moving the pointers out leaves the members empty, so the controller does not keep the files
    // alive after the push.
    const auto a = std::move(m_deferredSelectionA);
    const auto b = std::move(m_deferredSelectionB);
    const auto difference = std::move(m_deferredDifference);
    m_hasDeferredObserverPush = false;
    m_dataObserver.setFileA(a, b, difference, m_dataObserver.fileDataType());
}

void TSTextScopeDataController::pushSelectionToObserver(const std::shared_ptr<TSFile> &a,
                                                        const std::shared_ptr<TSFile> &b,
                                                        const std::shared_ptr<TSDifference> &difference)
{
    if (m_contentLoadingDeferred) {
        m_deferredSelectionA = a;
        m_deferredSelectionB = b;
        m_deferredDifference = difference;
        m_hasDeferredObserverPush = true;
        return;
    }
    m_dataObserver.setFileA(a, b, difference, m_dataObserver.fileDataType());
}

void TSTextScopeDataController::makeCurrent(std::unique_ptr<TSTextScopeStateDescriptor> state)
{
    m_currentStateDescriptor = std::move(state);
}

void TSTextScopeDataController::captureScrollState(const std::shared_ptr<TSFile> &fileA,
                                                   const std::shared_ptr<TSFile> &fileB)
{
    // The first position captured stands until it is taken away; later calls do not overwrite it.
    // This matters because both a new selection and an arriving result call here, and by the
    // second call the layout may already have moved on.
    if (m_currentScrollStateDescriptor || !m_textABViewController)
        return;
    m_currentScrollStateDescriptor = m_textABViewController->currentScrollState();
    if (!m_currentScrollStateDescriptor)
        return;
    // The pair is noted with the position, as the caller knows which files the layout was showing
    // when it was read.
    m_currentScrollStateDescriptor->fileA = fileA;
    m_currentScrollStateDescriptor->fileB = fileB;
}

void TSTextScopeDataController::differenceDidChange(const std::shared_ptr<TSDifference> &difference)
{
    TSFileArrayController *files = m_fileArrayController;
    if (!files)
        return;
    // Both sides are chosen but their difference is not there: what is shown stays until the
    // controller reports one. A single file has no difference and goes on with null.
    if (!difference && files->hasAAndBSelection())
        return;
    // The search is stopped and waited for before the texts it may be reading are replaced.
    m_textSearchController.cancelCurrentSearchAndWaitForOperationsToFinish();
    m_watchdog.cancel();

    // The previous pair comes from the current descriptor, so it has to be read before
    // makeCurrent() replaces that below.
    const std::shared_ptr<TSFile> previousA = m_currentStateDescriptor ? m_currentStateDescriptor->selectionA : nullptr;
    const std::shared_ptr<TSFile> previousB = m_currentStateDescriptor ? m_currentStateDescriptor->selectionB : nullptr;
    const std::shared_ptr<TSFile> a = files->selectionA();
    const std::shared_ptr<TSFile> b = files->selectionB();
    if (files->hasNoSelection())
        return;

    TSTextScopeSelectionDescriptor selection;
    selection.setPreviousSelectionType(
        TSTextScopeSelectionDescriptor::selectionEventForSelectionA(previousA.get(), previousB.get()));
    bool isSwap = false;
    selection.setType(TSTextScopeSelectionDescriptor::selectionEventForCurrentSelectionA(
        a.get(), b.get(), previousA.get(), previousB.get(), &isSwap));
    selection.setSwap(isSwap);
    // Counts swaps in a row, starting from 0: going from X/Y to Y/X gives 0, swapping back gives
    // 1, the next swap 2. Any selection that is not a swap sets it to 0 again.
    selection.setSwapCount(
        isSwap && m_currentSelectionDescriptor.isSwap() ? m_currentSelectionDescriptor.swapCount() + 1 : 0);
    m_currentSelectionDescriptor = selection;

    captureScrollState(previousA, previousB);

    // A new descriptor instead of a copy: just the theme is carried over, so the earlier pair's
    // texts and comparison do not show up under the new selection.
    auto state = std::make_unique<TSTextScopeStateDescriptor>();
    if (m_currentStateDescriptor)
        state->theme = m_currentStateDescriptor->theme;
    state->selectionA = a;
    state->selectionB = b;
    state->difference = difference;
    makeCurrent(std::move(state));
    // The new state must be current before the push, since the observer's reports are stored in a
    // copy of it and supportsNormalizing() reads its selection.
    pushSelectionToObserver(a, b, difference);
    if (m_currentStateDescriptor)
        updateViewController(m_textABViewController, *m_currentStateDescriptor, SelectionChanged);
}

QString TSTextScopeDataController::dataObserverUseDataType(TSScopeDataObserver &, const QString &,
                                                           const QSet<QString> &dataTypes)
{
    QString chosen = m_fileDataType;
    // A pair that can be normalized keeps the type in use if it is offered; otherwise it gets
    // normalized text when that is offered and preferred, else plain. With no type yet and both
    // offered, the preference set gives normalized and unset gives plain. Other pairs keep the
    // type in use without checking the offer, and fall back to plain when there is none.
    if (supportsNormalizing()) {
        if (!dataTypes.contains(chosen)) {
            const bool prefersNormalized
                = PLUserDefaults::standardUserDefaults().boolForKey(TSTextScopePrefersNormalizedTextKey);
            chosen = dataTypes.contains(TSDataTypeTextNormalized) && prefersNormalized ? TSDataTypeTextNormalized
                                                                                       : TSDataTypeTextPlain;
        }
    } else if (chosen.isEmpty()) {
        chosen = TSDataTypeTextPlain;
    }
    if (chosen != m_fileDataType) {
        m_fileDataType = chosen;
        emit fileDataTypeChanged();
    }
    return chosen;
}

void TSTextScopeDataController::setFileDataType(const QString &dataType)
{
    if (dataType == m_fileDataType)
        return;
    m_fileDataType = dataType;
    emit fileDataTypeChanged();
    // The observer has to be told here, unlike in dataObserverUseDataType(), where it asked and
    // gets the choice as the return value.
    m_dataObserver.updateFileDataType(dataType);
}

void TSTextScopeDataController::dataObserverUnavailableDataType(TSScopeDataObserver &, const QString &dataType)
{
    if (dataType != m_fileDataType)
        return;
    // Cleared instead of replaced: the next dataObserverUseDataType() finds no type in use and
    // chooses afresh. The unavailability of a type not in use is ignored above.
    m_fileDataType.clear();
    emit fileDataTypeChanged();
}

void TSTextScopeDataController::reportUnexpectedStatus(const char *function, TSScopeDataUpdateStatus status)
{
    // The observer does report first usable data (1) with its data; the
    // text scope waits for the interim or final text instead. Said once.
    if (m_loggedUnexpectedStatus)
        return;
    m_loggedUnexpectedStatus = true;
    qWarning("%s: status %lld ignored", function, static_cast<long long>(status));
}

static std::shared_ptr<TSTextRep> textRepOf(const std::shared_ptr<TSDataRep> &data)
{
    // Gives null both for a null rep and for one that is not text, so callers test the result.
    return std::dynamic_pointer_cast<TSTextRep>(data);
}

void TSTextScopeDataController::dataObserverStatusDidUpdateForFile(TSScopeDataObserver &,
                                                                   TSScopeDataUpdateStatus status,
                                                                   const std::shared_ptr<TSDataRep> &data,
                                                                   const std::shared_ptr<TSFile> &file,
                                                                   const QString &comparisonIndex)
{
    // These statuses bring no text to show, so the state and the layout are left as they are.
    if (status == TSScopeDataUpdateStatusStarted || status == TSScopeDataUpdateStatusFailed
        || status == TSScopeDataUpdateStatusCanceled)
        return;
    if (status != TSScopeDataUpdateStatusInterim && status != TSScopeDataUpdateStatusComplete) {
        reportUnexpectedStatus(Q_FUNC_INFO, status);
        return;
    }
    if (!m_currentStateDescriptor)
        return;
    auto copy = m_currentStateDescriptor->textCopy();
    copy->setDataForComparisonIndex(comparisonIndex, data);
    // The comparison held was made with this side's earlier data and may not fit the new one, so
    // it is dropped until the observer reports a difference again.
    copy->differenceData = nullptr;
    // The layout first: while a comparison runs it shows a loaded text only
    // when that side's controller has none yet.
    updateViewController(m_textABViewController, *copy, StatusChanged);
    m_plainTextRepControllerA.setContent(QVariant::fromValue(copy->dataA));
    m_plainTextRepControllerB.setContent(QVariant::fromValue(copy->dataB));
    makeCurrent(std::move(copy));
    if (m_host)
        m_host->updateDocumentSubtitle();

    const auto text = textRepOf(data);
    // Data that is not text is stored and shown by now; what follows applies to texts alone.
    if (!text || !file)
        return;
    const auto resource = file->resource();
    // A file without a resource takes the last part of its display path: /work/notes.txt gives
    // notes.txt.
    text->setLogicalFilename(resource ? resource->filename() : QFileInfo(file->displayURL().path()).fileName());
    const auto defaults = m_host ? m_host->scopeDefaults() : std::nullopt;
    TSDocument *document = m_host ? m_host->document() : nullptr;
    if (defaults && defaults->value(QStringLiteral("TSHighlightSyntaxUserDefaultsKey")).toBool() && document)
        text->requestHighlightingInformationForType(document->comparisonSettings().preferredContentType());
}

void TSTextScopeDataController::dataObserverStatusDidUpdateForDifference(
    TSScopeDataObserver &, TSScopeDataUpdateStatus status, const std::shared_ptr<TSDataRep> &differenceData,
    const std::shared_ptr<TSDifference> &difference)
{
    if (!m_currentStateDescriptor) {
        // With no state there is nothing to present, but a comparison that starts is still
        // watched.
        if (status == TSScopeDataUpdateStatusStarted)
            m_watchdog.start();
        return;
    }
    auto s = m_currentStateDescriptor->textCopy();
    switch (status) {
    case TSScopeDataUpdateStatusStarted:
        // Kept for presentResult(), which measures from here how long the comparison took. The
        // copy made above is simply dropped.
        m_diffStartTime = m_clock();
        m_watchdog.start();
        return;
    case TSScopeDataUpdateStatusInterim:
    case TSScopeDataUpdateStatusComplete:
        presentResult(*s, status, differenceData, difference);
        return;
    case TSScopeDataUpdateStatusFailed:
        m_watchdog.reportFailure(difference);
        m_watchdog.cancel();
        // The texts stay, so the layout shows them without a comparison.
        s->differenceData = nullptr;
        updateViewController(m_textABViewController, *s, StatusChanged);
        removeProcessingOverlay(m_textABViewController);
        // The copy is moved from here, so every use of it has to come before this line.
        makeCurrent(std::move(s));
        return;
    case TSScopeDataUpdateStatusCanceled:
        // Unlike a failure, a cancelled comparison leaves the state's differenceData as it is, and
        // whatever it holds is presented again.
        m_watchdog.cancel();
        updateViewController(m_textABViewController, *s, StatusChanged);
        if (m_textABViewController)
            presentDifferences(m_textABViewController, *s);
        removeProcessingOverlay(m_textABViewController);
        makeCurrent(std::move(s));
        if (m_host)
            m_host->updateDocumentSubtitle();
        return;
    default:
        reportUnexpectedStatus(Q_FUNC_INFO, status);
        return;
    }
}

static void resetMergedRangesToComputed(const TSTextLayoutMarkerPair &pair)
{
    // Sets the merged ranges of both markers, in the side's text and in the unified text, back to
    // the computed ones, so a pair that is presented again carries no ranges from earlier merging.
    for (const auto &marker : {pair.markerA(), pair.markerB()}) {
        marker->setMergedLineNumberRange(marker->lineNumberRange());
        marker->setMergedRange(marker->range());
        marker->setMergedUnifiedLineNumberRange(marker->unifiedLineNumberRange());
        marker->setMergedUnifiedRange(marker->unifiedRange());
    }
}

static void resetMergedText(TSTextRep *text)
{
    if (text)
        text->resetMergedText();
}

// Puts an interim or final result on show as a fresh start: merge choices, merged texts, undo
// history and change counts are reset first, then the layout is given the result. The caller
// passes a copy of the current state, which is filled in here and copied once more to become
// current.
void TSTextScopeDataController::presentResult(TSTextScopeStateDescriptor &s, TSScopeDataUpdateStatus status,
                                              const std::shared_ptr<TSDataRep> &result,
                                              const std::shared_ptr<TSDifference> &difference)
{
    TSFileArrayController *files = m_fileArrayController;
    if (files)
        captureScrollState(files->selectionA(), files->selectionB());

    // A merge result brings the A-to-B pairs inside it, while a two-file result is itself the list
    // of pairs. A result of neither kind leaves both pointers null, and the pair steps below are
    // skipped.
    const auto merge = std::dynamic_pointer_cast<TSText3UpDifferenceRep>(result);
    std::shared_ptr<TSTextDifferenceRep> pairs
        = merge ? merge->fileAAndFileBDiffRep() : std::dynamic_pointer_cast<TSTextDifferenceRep>(result);
    if (merge && difference && difference->baseFile()) {
        // Just a base already loaded in the type in use is taken; nothing is read here. A text is
        // copied, so the merged-text reset below works on the state's copy and not on the rep the
        // file holds.
        const auto baseData
            = difference->baseFile()->dataForDataTypeIfPresent(m_fileDataType).value<std::shared_ptr<TSDataRep>>();
        const auto baseText = textRepOf(baseData);
        s.dataBase = baseText ? std::shared_ptr<TSDataRep>(baseText->copy()) : baseData;
        m_plainTextRepControllerBase.setContent(QVariant::fromValue(s.dataBase));
    }
    if (pairs) {
        for (const auto &pair : pairs->layoutMarkerPairs()) {
            // A merge starts from the choices made automatically and keeps the merged ranges that
            // go with its pairs; a two-file comparison starts with no choice and the computed
            // ranges.
            if (merge) {
                pair->setMergeChoice(pair->autoMergedChoice());
                continue;
            }
            pair->setMergeChoice(TSTextLayoutMarkerPairMergeChoiceNone);
            resetMergedRangesToComputed(*pair);
        }
        resetMergedText(pairs->unifiedTextRep().get());
    }
    for (const auto &data : {s.dataA, s.dataB, s.dataBase})
        resetMergedText(textRepOf(data).get());
    if (merge) {
        resetMergedText(merge->combinedTextRep().get());
        setUnresolvedConflictCount(merge->unresolvedConflictsCount());
    }

    if (files) {
        // Undo history survives a mere swap: with X/Y presented last and Y/X selected now, it is
        // kept. Another pair, or the same pair in the same order, clears it. Both selections must
        // be non-null, because an expired weak pointer gives null and an empty side would
        // otherwise count as a match.
        const bool swappedPair = files->selectionA() && files->selectionB()
            && files->selectionA() == m_presentedFileB.lock() && files->selectionB() == m_presentedFileA.lock();
        if (TSUndoManager *undo = files->currentUndoManager(); undo && !swappedPair)
            undo->removeAllActions();
        // Choices and merged texts were reset above, so the files here, and the document below,
        // count as unchanged.
        files->clearChangeCountOnAllFiles();
        m_presentedFileA = files->selectionA();
        m_presentedFileB = files->selectionB();
    }
    if (TSDocument *document = m_host ? m_host->document() : nullptr)
        document->updateChangeCount(TSDocument::ChangeCleared);

    // Set after the resets, so the layout is updated with pairs and texts that are already back to
    // their starting state.
    s.differenceData = result;
    updateViewController(m_textABViewController, s, StatusChanged);
    makeCurrent(s.textCopy());
    if (m_host)
        m_host->updateDocumentSubtitle();
    m_watchdog.cancel();

    // The time runs from the last Started status and has to exceed one second: a result after 0.8
    // s or exactly 1 s posts nothing, one after 1.5 s does. Interim results are measured as well.
    if (m_clock() - m_diffStartTime > std::chrono::seconds(1) && m_host)
        m_host->postLocalDiffCompletedNotification();
    // Told after the cancel above, since a final result is still to come for this difference.
    if (status == TSScopeDataUpdateStatusInterim)
        m_watchdog.interimResultArrived(difference);
}

void TSTextScopeDataController::setUnresolvedConflictCount(std::optional<qint64> count)
{
    // No count and a count of 0 are different values, so going from none to 0 does emit the
    // signal.
    if (count == m_unresolvedConflictCount)
        return;
    m_unresolvedConflictCount = count;
    emit unresolvedConflictCountChanged();
}

qint64 TSTextScopeDataController::conflictCount() const
{
    // Counts all conflicts of the merged content, resolved or not, unlike
    // m_unresolvedConflictCount; content that is not a three-way result gives 0.
    const auto merge = m_plainTextRepControllerMerged.contentAs<std::shared_ptr<TSDataRep>>();
    const auto rep = std::dynamic_pointer_cast<TSText3UpDifferenceRep>(merge);
    return rep ? qint64(rep->conflictsCount()) : 0;
}

bool TSTextScopeDataController::hasBase() const
{
    if (!m_currentStateDescriptor)
        return false;
    // The state holds the difference weakly, so one that has since been released counts as having
    // no base. A base file without a resource does not count either.
    const auto difference = m_currentStateDescriptor->difference.lock();
    return difference && difference->baseFile() && difference->baseFile()->resource();
}

bool TSTextScopeDataController::supportsNormalizing() const
{
    if (!m_currentStateDescriptor || !m_currentStateDescriptor->selectionA || !m_currentStateDescriptor->selectionB)
        return false;
    const auto &a = m_currentStateDescriptor->selectionA;
    const auto &b = m_currentStateDescriptor->selectionB;
    const auto *document = qobject_cast<TSDocument *>(a->document());
    // Normalizing is offered for two files of one document that is not a merge, and both have to
    // provide it: if A has normalized text and B just plain, the answer is false.
    if (!document || b->document() != a->document() || document->isMerge())
        return false;
    return a->dataTypes().contains(TSDataTypeTextNormalized) && b->dataTypes().contains(TSDataTypeTextNormalized);
}

QString TSTextScopeDataController::niceChangeSummaryString() const
{
    TSTextLayoutMarkerPairList pairs;
    // Works from the objects as the change controller arranges them now, in that order.
    for (const QVariant &item : m_changeSelectionController.arrangedObjects())
        pairs.append(item.value<TSTextLayoutMarkerPair::Pointer>());
    return TSTextLayoutMarkerPair::niceChangeSummaryStringForLayoutMarkerPairs(pairs);
}

void TSTextScopeDataController::dataObserverFileWasDeleted(TSScopeDataObserver &, const std::shared_ptr<TSFile> &,
                                                           const QString &comparisonIndex)
{
    TSTextABViewControlling *v = m_textABViewController;
    if (!v)
        return;
    removeProcessingOverlay(v);
    // Mode 1 replaces the whole view with the placeholder, mode 2 just the side whose file went;
    // in other modes no placeholder is shown.
    if (v->mode() == 1)
        v->presentFileDeletedPlaceholderView();
    else if (v->mode() == 2)
        m_sides.presentFileDeletedPlaceholderIn2Up(v, comparisonIndex);
    if (!m_currentStateDescriptor)
        return;
    auto state = m_currentStateDescriptor->textCopy();
    // The selection and the other side's text are kept; the deleted side's data and the comparison
    // go. With the difference reset, hasBase() is false until another selection sets one.
    state->shouldLimitFurtherViewUpdates = false;
    state->setDataForComparisonIndex(comparisonIndex, nullptr);
    state->difference.reset();
    state->differenceData = nullptr;
    makeCurrent(std::move(state));
}

void TSTextScopeDataController::selectedThemeDidChange(const QVariant &theme)
{
    if (!theme.isValid())
        return;
    // A theme can arrive before any selection; an otherwise empty descriptor then holds it, and
    // differenceDidChange() carries it over to the next one.
    if (!m_currentStateDescriptor)
        m_currentStateDescriptor = std::make_unique<TSTextScopeStateDescriptor>();
    m_currentStateDescriptor->theme = theme;
    updateViewController(m_textABViewController, *m_currentStateDescriptor, ThemeChanged);
}

void TSTextScopeDataController::fontDidChange(const QVariant &font)
{
    // The font is not part of the state descriptor: it is handed on through its object controller,
    // and the layout is not updated from here.
    m_fontObjectController.setContent(font);
}
