/*
 * Holds one text comparison together: it keeps the comparison's own copy of the text settings,
 * swaps the layout that shows the panes, and passes changes of settings, selection, focus and
 * edited state on to the helper objects. The constructor fills the settings copy and makes the
 * connections; setRepresentedObject() then hands the files to the data controller and asks for a
 * first layout if there is none. setDetailViewController() swaps layouts, telling the data
 * controller before and after the new layout's view loads. Settings travel from the user defaults
 * into m_scopeDefaults and on to the layout's view options. A layout may come before or after the
 * container view, and either order attaches it.
 */
#include "TSTextScopeViewController.h"

#include "TSLTextRepresentationViewController.h"

#include "VLComparisonIndex.h"

#include "PLUserDefaults.h"
#include "TSDocument.h"
#include "TSDocumentController.h"
#include "TSFileArrayController.h"
#include "TSLFileURLMenuEntries.h"
#include "TSLMergeModel.h"
#include "TSLResponderChain.h"
#include "TSMergeDocument.h"
#include "TSPlainTextRep.h"
#include "TSScopeViewControllerRepresentedObject.h"
#include "TSTextLayoutViewOptions.h"
#include "TSTextRewriteBatch.h"
#include "TSTextRewriteRoom.h"
#include "TSTextScopeContainerView.h"
#include "TSTextScopeFontController.h"
#include "TSTextScopeThemeController.h"
#include "TSTextViewController.h"
#include "VLScrollView.h"
#include "VLTextView.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

#include <array>

namespace {

// The user defaults' value of the key, else the fallback.
QVariant defaultsValue(const QString &key, const QVariant &fallback)
{
    // A stored false or 0 is still a valid QVariant, so it wins over the fallback.
    const QVariant value = PLUserDefaults::standardUserDefaults().objectForKey(key);
    return value.isValid() ? value : fallback;
}

} // namespace

// The scope's defaults, registered once.
static void registerTextScopeDefaults()
{
    // A static local is initialised once per process, so the first scope registers the values and
    // later ones skip the lambda. None of these keys is in m_scopeDefaults, whose fallbacks are
    // given in the constructor.
    static const bool registered = [] {
        PLUserDefaults::standardUserDefaults().registerDefaults({
            {TSTextScopeViewController::TS2UpInitialDetailControllerKey, qint64(0)},
            {TSTextScopeViewController::TS3UpInitialDetailControllerKey, qint64(2)},
            {TSTextScopeViewController::VLTextViewTabWidthUserDefaultsKey, qint32(4)},
            {TSTextScopeViewController::PrintFontSizeKey, qint32(8)},
            {TSTextScopeViewController::PrintShowLogoKey, true},
        });
        return true;
    }();
    Q_UNUSED(registered);
}

// The data controller is the first member declared, so it exists before the helper members are
// built with *this. Their initialisers have run by the time this body starts, so the lambdas below
// can use them.
TSTextScopeViewController::TSTextScopeViewController(const QString &scopeIdentifier, QObject *parent)
    : TSScopeViewController(scopeIdentifier, parent)
    , m_dataController(std::make_unique<TSTextScopeDataController>(this))
{
    registerTextScopeDefaults();
    // This map also decides which settings are followed: the handler below ignores a changed key
    // that has no entry here, apart from the reader view key.
    m_scopeDefaults = {
        {VLTextViewLineWrapsUserDefaultsKey, defaultsValue(VLTextViewLineWrapsUserDefaultsKey, true)},
        {TSShowLineNumbersUserDefaultsKey, defaultsValue(TSShowLineNumbersUserDefaultsKey, true)},
        {TSHighlightSyntaxUserDefaultsKey, defaultsValue(TSHighlightSyntaxUserDefaultsKey, true)},
        {TSTextScopeFoldUnchangedUserDefaultsKey, defaultsValue(TSTextScopeFoldUnchangedUserDefaultsKey, false)},
        {TSTextScopeFoldUnchangedNumberOfContextLinesUserDefaultsKey,
         defaultsValue(TSTextScopeFoldUnchangedNumberOfContextLinesUserDefaultsKey, 3)},
        {TSHideAllInvisiblesUserDefaultsKey, defaultsValue(TSHideAllInvisiblesUserDefaultsKey, false)},
        {TSShowInvisiblesInChangesOnlyDefaultsKey, defaultsValue(TSShowInvisiblesInChangesOnlyDefaultsKey, true)},
    };
    // A text setting changed while the window is open reaches its panes. The
    // context lines are followed by the layout itself.
    connect(&PLUserDefaults::standardUserDefaults(), &PLUserDefaults::valueChanged, this, [this](const QString &key) {
        // A changed line-wrap key passes this test and is copied in, while the context-lines key
        // is held back although it is in the map. The reader view key affects the bottom toolbar
        // alone.
        if (key != TSTextScopeFoldUnchangedNumberOfContextLinesUserDefaultsKey && m_scopeDefaults.contains(key))
            globalTextScopeUserDefaultsDidChange({key});
        else if (key == TSReaderViewUserDefaultsKey)
            m_bottomToolbar->readerModeDidChange();
    });
    // The text settings announce the keys they show and change; open comparisons copy them in.
    connect(&TSTextScopeUserDefaultsNotifier::sharedNotifier(),
            &TSTextScopeUserDefaultsNotifier::textScopeUserDefaultsDidChange, this,
            [this](const QVariantMap &userInfo) {
                // These keys are not filtered by the map: a named key with a value gets an entry
                // even if it had none. Missing user info gives an empty list, which copies
                // nothing.
                globalTextScopeUserDefaultsDidChange(userInfo.value(ChangedKeysKey).toStringList());
            });
    // The user's editor opens the file at the caret's place.
    connect(this, &TSTextScopeViewController::externalEditorRequested, this, &openFileInTextEditor);
    // Change steps go round the ends as the wrap-around setting says, on a later turn of the event loop.
    m_dataController->changeSelectionController().setLoopsSelection(true);
    // A first change can be asked for before the changes are there, so each new arrangement gives
    // the stepper another try.
    connect(&m_dataController->changeSelectionController(), &TSArrayController::arrangedObjectsChanged, this,
            [this] { m_changeStepper->applyPendingInitialChangeSelectionIfReady(); });
    // An open base comparison follows the selected change.
    connect(&m_dataController->changeSelectionController(), &TSArrayController::selectionIndexesChanged, this,
            [this] { m_baseComparison->followSelectedChange(); });
    connect(m_dataController.get(), &TSTextScopeDataController::unresolvedConflictCountChanged, this,
            &TSTextScopeViewController::updateDocumentSubtitle);
    // The strip's items follow the selected change, the choices (applied by
    // this controller), the edited state and the focus, as they change.
    connect(&m_dataController->changeSelectionController(), &TSArrayController::selectionIndexesChanged, this,
            [this] { m_bottomToolbar->validate(); });
    // Only the comparison the focus leaves or enters has items that follow it:
    // validating every open comparison's strip at each focus change made each
    // new tab slower than the last.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *previous, QWidget *current) {
        // Either widget is null when focus enters or leaves the application. The loaded check
        // comes first so that a mere focus change does not ask for a view that was never loaded.
        if (isViewLoaded() && (view()->isAncestorOf(previous) || view()->isAncestorOf(current)))
            m_bottomToolbar->validate();
    });
    connect(m_dataController.get(), &TSTextScopeDataController::supportMailRequested, this,
            &TSTextScopeNotices::openSupportMail);
}

QObject *TSTextScopeViewController::performerForAction(const QByteArray &action) const
{
    // The order is the precedence: if two jobs respond to the same action, the earlier one gets
    // it.
    const std::array<QObject *, 6> jobs{m_mergeChoices.get(),   m_changeStepper.get(),  m_textFont.get(),
                                        m_externalEditor.get(), m_baseComparison.get(), m_find.get()};
    for (QObject *job : jobs) {
        if (respondsToAction(job, action))
            return job;
    }
    // Null tells the caller that none of these jobs has the command.
    return nullptr;
}

TSTextScopeViewController::~TSTextScopeViewController()
{
    // Observers are detached while the members still exist, since members are destroyed after this
    // body. The data controller lets go of the layout before the layout drops its own
    // observations.
    m_dataController->removeObservations();
    if (m_detailViewController) {
        m_dataController->viewControllerWillResignDetail(m_detailViewController);
        m_dataController->viewControllerWillBecomeDetail(nullptr);
        m_detailViewController->removeObservations();
    }
    // The sheet's parent is the window, not this controller, so it would otherwise stay up.
    // Deleting a null pointer does nothing when no sheet is open.
    delete m_errorSheet;
}

void TSTextScopeViewController::setRepresentedObject(TSScopeViewControllerRepresentedObject *representedObject)
{
    if (representedObject == this->representedObject())
        return;
    // The base class takes the object first, so that document() below is asked after the change.
    TSScopeViewController::setRepresentedObject(representedObject);
    m_dataController->setFileArrayController(representedObject ? representedObject->fileArrayController() : nullptr);
    // Without this the strip would go on validating for the former document. On the first call the
    // connection is empty and disconnecting it does nothing.
    disconnect(m_documentEditedStateConnection);
    if (TSDocument *owner = representedObject ? document() : nullptr)
        m_documentEditedStateConnection
            = connect(owner, &TSDocument::documentEditedStateDidChange, this, [this] { m_bottomToolbar->validate(); });
    // The layout follows the kind of document, which the file list tells.
    if (representedObject && !m_detailViewController)
        m_layoutSwitch->showInitialLayout();
}

void TSTextScopeViewController::setDetailViewController(TSTextABViewController *layout)
{
    // Setting the current layout again must stop here: the code below would delete it and then go
    // on using it.
    if (layout == m_detailViewController)
        return;
    // The strip is built again for the new layout: a representations popover
    // shown now stays up and moves under the new layout's button.
    TSLTextRepresentationViewController *shownRepresentationsPopover = nullptr;
    QList<TSTextLayoutMarkerPair::Pointer> openedFoldingPairs;
    if (TSTextABViewController *former = m_detailViewController) {
        // The popover and the opened folds are taken out before the former layout is deleted, and
        // handed to its successor below.
        shownRepresentationsPopover = former->fileProcessing().takeShownRepresentationsPopover();
        openedFoldingPairs = former->folding().openedFoldingPairs();
        // The data controller has to release the former layout while it is still a whole object,
        // so this comes before the deletion.
        m_dataController->viewControllerWillResignDetail(former);
        former->removeObservations();
        // Its view goes with it (a controller deletes only a view without a
        // parent): the panes would outlive the controllers they ask.
        if (former->isViewLoaded()) {
            QWidget *formerView = former->view();
            formerView->hide();
            formerView->setParent(nullptr);
        }
        // m_detailViewController is a QPointer, so it reads as null from here until the new layout
        // is assigned.
        delete former;
    }
    m_detailViewController = layout;
    if (!layout) {
        m_dataController->viewControllerWillBecomeDetail(nullptr);
        return;
    }
    addChildViewController(layout);
    // The folds are handed over before the data controller is told of the layout, so they are
    // known by the time texts are presented into it.
    layout->folding().keepFoldingPairsOpen(openedFoldingPairs);
    if (shownRepresentationsPopover)
        layout->fileProcessing().adoptShownRepresentationsPopover(shownRepresentationsPopover);
    m_dataController->viewControllerWillBecomeDetail(layout);
    // The panes exist once the layout's view has loaded; the data controller presents into them.
    QWidget *layoutView = layout->view();
    // Without a container yet, the view is left unattached here and viewDidLoad() puts it in.
    if (m_containerView)
        m_containerView->setContentView(layoutView);
    m_find->updateSearchViewMode();
    m_dataController->viewControllerDidBecomeDetail(layout);
    // Reloaded last of these steps, when the new layout is both assigned and known to the data
    // controller.
    m_bottomToolbar->reload();
    connect(layout, &TSTextABViewController::interactionOverlayRequested, this,
            &TSTextScopeViewController::presentInteractionOverlayType);
    // Nothing is shown before a theme is selected; an open comparison follows every new selection.
    TSTextScopeThemeController &themes = TSTextScopeThemeController::sharedController();
    // The signal below reports later selections, so the theme selected now has to be delivered by
    // hand.
    m_dataController->selectedThemeDidChange(QVariant::fromValue(themes.selectedTheme()));
    // The layout is the context object, so this connection and the font ones below end when it is
    // deleted. With this controller as context, each swap would add another set and every change
    // would be applied several times over.
    connect(&themes, &TSTextScopeThemeController::selectedThemeChanged, layout,
            [this](const std::shared_ptr<const TSTextScopeTheme> &theme) {
                m_dataController->selectedThemeDidChange(QVariant::fromValue(theme));
            });
    TSTextScopeFontController &fonts = TSTextScopeFontController::defaultController();
    // As with the theme, the present font settings are applied once now. The three signals share
    // one function because font, tab width and line height are applied together.
    m_textFont->applyFontSettingsToPanes();
    connect(&fonts, &TSTextScopeFontController::fontChanged, layout,
            [this] { m_textFont->applyFontSettingsToPanes(); });
    connect(&fonts, &TSTextScopeFontController::tabWidthChanged, layout,
            [this] { m_textFont->applyFontSettingsToPanes(); });
    connect(&fonts, &TSTextScopeFontController::lineHeightMultipleInPercentChanged, layout,
            [this] { m_textFont->applyFontSettingsToPanes(); });
}

void TSTextScopeViewController::loadView()
{
    m_containerView = TSTextScopeContainerView::containerView();
    setView(m_containerView);
}

void TSTextScopeViewController::viewDidLoad()
{
    TSScopeViewController::viewDidLoad();
    // The find tools and the strip are built into the container, which loadView() has made by now.
    m_find->makeTools(m_containerView);
    // Covers a layout set before this view was loaded, when setDetailViewController() had no
    // container to put it in.
    if (m_detailViewController)
        m_containerView->setContentView(m_detailViewController->view());
    m_bottomToolbar->make(m_containerView);
    // The same call in setDetailViewController() may have run before the tools were made, so the
    // mode is brought up to date here.
    m_find->updateSearchViewMode();
}

void TSTextScopeViewController::setContentLoadingDeferred(bool deferred)
{
    m_dataController->setContentLoadingDeferred(deferred);
}

QString TSTextScopeViewController::exportDataType() const
{
    return m_dataController->fileDataType();
}

// Finds the document through the file list, not through document(). The result is null without a
// file list or when its document is of another type, and the three questions below then answer
// false.
static TSDocument *fileListDocument(TSTextScopeDataController &controller)
{
    TSFileArrayController *files = controller.fileArrayController();
    return files ? dynamic_cast<TSDocument *>(files->document()) : nullptr;
}

bool TSTextScopeViewController::is3UpScope() const
{
    const TSDocument *owner = fileListDocument(*m_dataController);
    return owner && owner->isMerge();
}

bool TSTextScopeViewController::hasBase() const
{
    // The cast also accepts null, so no document, a document that is not a merge and a merge
    // without a base all give false.
    const auto *merge = qobject_cast<TSMergeDocument *>(fileListDocument(*m_dataController));
    return merge && merge->hasBase();
}

bool TSTextScopeViewController::isChangeSetDocument() const
{
    const TSDocument *owner = fileListDocument(*m_dataController);
    return owner && owner->isChangeset();
}

// True for a large plain text until the user asks for its highlighting explicitly. A controller
// that holds nothing, or another kind of representation, gives a null cast and so false.
static bool isLargeWithoutExplicitHighlighting(const TSObjectController &controller)
{
    const auto text = std::dynamic_pointer_cast<TSPlainTextRep>(controller.contentAs<std::shared_ptr<TSDataRep>>());
    return text && text->isLargeFile() && !text->userWantsHighlightingExplicitly();
}

bool TSTextScopeViewController::shouldHighlightSyntax() const
{
    // One such side turns colouring off for both: with a large A and a small B the answer is false
    // even if the setting is on. The base and merged texts are not consulted.
    if (isLargeWithoutExplicitHighlighting(m_dataController->plainTextRepControllerA())
        || isLargeWithoutExplicitHighlighting(m_dataController->plainTextRepControllerB()))
        return false;
    return m_scopeDefaults.value(TSHighlightSyntaxUserDefaultsKey).toBool();
}

void TSTextScopeViewController::setShouldHighlightSyntax(bool highlight)
{
    // Compared before the insert overwrites the old value. An unchanged value spares the panes the
    // work, but the document is noted as recent either way.
    const bool changed = m_scopeDefaults.value(TSHighlightSyntaxUserDefaultsKey).toBool() != highlight;
    m_scopeDefaults.insert(TSHighlightSyntaxUserDefaultsKey, highlight);
    if (changed && m_detailViewController)
        m_detailViewController->viewOptions().syntaxHighlightChanged();
    if (TSDocument *owner = document())
        TSDocumentController::sharedDocumentController().noteNewRecentDocument(owner);
}

void TSTextScopeViewController::globalTextScopeUserDefaultsDidChange(const QStringList &keys)
{
    // The map is brought up to date before the layout is told. The layout gets the whole key list,
    // including keys that had no value to copy.
    const PLUserDefaults &defaults = PLUserDefaults::standardUserDefaults();
    for (const QString &key : keys) {
        // A key the user defaults have no value for keeps the scope's own.
        const QVariant value = defaults.objectForKey(key);
        if (value.isValid())
            m_scopeDefaults.insert(key, value);
    }
    if (m_detailViewController)
        m_detailViewController->viewOptions().applyScopeDefaultsKeys(keys);
}

void TSTextScopeViewController::saveStateInDictionary(QVariantMap &state) const
{
    // The other scope defaults, such as folding and invisibles, are left out of the saved state.
    // The fallbacks count only for a missing entry, and the constructor fills all three.
    TSScopeViewController::saveStateInDictionary(state);
    state.insert(VLTextViewLineWrapsUserDefaultsKey, m_scopeDefaults.value(VLTextViewLineWrapsUserDefaultsKey, true));
    state.insert(TSShowLineNumbersUserDefaultsKey, m_scopeDefaults.value(TSShowLineNumbersUserDefaultsKey, false));
    state.insert(TSHighlightSyntaxUserDefaultsKey, m_scopeDefaults.value(TSHighlightSyntaxUserDefaultsKey, true));
}

void TSTextScopeViewController::restoreStateFromDictionary(const QVariantMap &state)
{
    TSScopeViewController::restoreStateFromDictionary(state);
    // A key absent from the state leaves the present value alone. This loop changes the map and
    // does not itself notify a layout already shown.
    for (const QString &key :
         {VLTextViewLineWrapsUserDefaultsKey, TSShowLineNumbersUserDefaultsKey, TSHighlightSyntaxUserDefaultsKey}) {
        if (state.contains(key))
            m_scopeDefaults.insert(key, state.value(key).toBool());
    }
}

// Returns at once and reports through the completion, which gets the position of the clicked
// option in the error's list. With two options, a click on the second gives 1.
void TSTextScopeViewController::presentErrorSheet(const PLError &error, std::function<void(int optionIndex)> completion)
{
    QWidget *parent = isViewLoaded() ? view()->window() : nullptr;
    auto *sheet
        = new QMessageBox(QMessageBox::Warning, QString(), error.localizedDescription(), QMessageBox::NoButton, parent);
    sheet->setInformativeText(error.userInfo().value(TSTextScopeDataController::RecoverySuggestionErrorKey).toString());
    sheet->setWindowModality(Qt::WindowModal);
    const QStringList options
        = error.userInfo().value(TSTextScopeDataController::RecoveryOptionsErrorKey).toStringList();
    QList<QAbstractButton *> buttons;
    for (const QString &option : options)
        buttons << sheet->addButton(option, QMessageBox::AcceptRole);
    // This button is not added to the list, so clicking it makes indexOf() give -1: the completion
    // must accept that as "no option".
    if (options.isEmpty())
        sheet->addButton(QMessageBox::Ok);
    connect(sheet, &QMessageBox::finished, this, [sheet, buttons, completion = std::move(completion)] {
        // Taken down by endErrorSheet(): its completion is not called.
        if (sheet->property("ended").toBool())
            return;
        completion(int(buttons.indexOf(sheet->clickedButton())));
    });
    // The deletion waits for the event loop, so the handler above can still read the sheet.
    // m_errorSheet then turns null by itself.
    connect(sheet, &QMessageBox::finished, sheet, &QObject::deleteLater);
    m_errorSheet = sheet;
    sheet->open();
}

void TSTextScopeViewController::endErrorSheet(int returnCode)
{
    // Null when no sheet was presented or the last one has been deleted, so an extra call does
    // nothing.
    auto *sheet = qobject_cast<QMessageBox *>(m_errorSheet.data());
    if (!sheet)
        return;
    // Must be set before done(), which emits finished() straight away: the handler would otherwise
    // run the completion.
    sheet->setProperty("ended", true);
    sheet->done(returnCode);
}
