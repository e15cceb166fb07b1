/*
 * Feeds a text viewer pane with the first file of a file array, together with the theme, the font
 * and a text search. Deletion, loaded text and theme changes are recorded in m_currentState and
 * then go through refresh(), which passes the kind of change on to
 * updateViewControllerToReflectState(). Font changes skip that path and go straight into the font
 * object controller. The state is kept up while no pane is set, and setCurrentViewController()
 * presents it when one is connected. While loading is deferred, a new file is only remembered and
 * not observed.
 */
#include "TSTextScopeViewerDataController.h"

#include "TSAsyncData.h"
#include "TSDataType.h"
#include "TSFile.h"
#include "TSFileArrayController.h"
#include "TSPlainTextRep.h"
#include "TSResource.h"
#include "TSTextScopeFontController.h"
#include "TSTextScopeThemeController.h"
#include "TSTextScopeViewerContainerViewController.h"
#include "TSTextSearchController.h"

#include <QFileInfo>
#include <QLoggingCategory>

namespace {

Q_LOGGING_CATEGORY(viewerDataLog, "app.tessellarium.text-scope.viewer")

std::shared_ptr<TSFile> viewerFirstFileOf(const TSFileArrayController *controller)
{
    // A missing controller and an empty array both give null, which the callers take as a reason
    // to leave everything as it is.
    if (!controller || controller->arrangedObjects().isEmpty())
        return nullptr;
    return controller->arrangedObjects().first();
}

} // namespace

// The signals report later changes only, so the present theme and font are also taken over right
// here. The connections are kept so that removeObservations() can cut them.
TSTextScopeViewerDataController::TSTextScopeViewerDataController(QObject *parent)
    : QObject(parent)
    , m_textSearchController(std::make_unique<TSTextSearchController>())
{
    TSTextScopeThemeController &themes = TSTextScopeThemeController::sharedController();
    m_sharedConnections << connect(&themes, &TSTextScopeThemeController::selectedThemeChanged, this,
                                   &TSTextScopeViewerDataController::selectedThemeDidChange);
    selectedThemeDidChange(themes.selectedTheme());
    TSTextScopeFontController &fonts = TSTextScopeFontController::defaultController();
    m_sharedConnections << connect(&fonts, &TSTextScopeFontController::fontChanged, this,
                                   [this](const QFont &font) { setFont(font); });
    setFont(fonts.font());
}

TSTextScopeViewerDataController::~TSTextScopeViewerDataController()
{
    // The data observer's callback captures this object, so it has to be unregistered before the
    // object is gone.
    removeObservations();
}

TSFileArrayController *TSTextScopeViewerDataController::fileArrayController() const
{
    return m_fileArrayController;
}

// Files already in a new controller are picked up at once, without waiting for its next signal.
// Null only cuts the connection: the current file stays observed until setFile() is called.
void TSTextScopeViewerDataController::setFileArrayController(TSFileArrayController *controller)
{
    if (controller == m_fileArrayController)
        return;
    disconnect(m_arrangedObjectsConnection);
    m_fileArrayController = controller;
    if (!controller)
        return;
    m_arrangedObjectsConnection = connect(controller, &TSFileArrayController::arrangedObjectsChanged, this,
                                          &TSTextScopeViewerDataController::arrangedObjectsDidChange);
    arrangedObjectsDidChange();
}

// An array that becomes empty changes nothing, so the pane keeps its last file.
void TSTextScopeViewerDataController::arrangedObjectsDidChange()
{
    std::shared_ptr<TSFile> first = viewerFirstFileOf(m_fileArrayController);
    if (!first)
        return;
    if (m_contentLoadingDeferred) {
        // Only the latest file is held: if A and then B arrive during the deferral, just B is
        // taken up when it ends.
        m_deferredFile = std::move(first);
        m_hasDeferredFile = true;
        return;
    }
    setFile(first);
    m_currentState.file = first;
}

void TSTextScopeViewerDataController::setContentLoadingDeferred(bool deferred)
{
    if (deferred == m_contentLoadingDeferred)
        return;
    m_contentLoadingDeferred = deferred;
    if (deferred || !m_hasDeferredFile)
        return;
    // Ending the deferral hands over the held file exactly once; both the flag and the pointer are
    // cleared before the file is used.
    m_hasDeferredFile = false;
    const std::shared_ptr<TSFile> file = std::exchange(m_deferredFile, nullptr);
    setFile(file);
    m_currentState.file = file;
}

// Setting the same file again is a no-op, which prevents a second registration. The old file is
// released before the new one is observed, because there is a single m_fileChangeConnection and
// observing would overwrite it.
void TSTextScopeViewerDataController::setFile(const std::shared_ptr<TSFile> &file)
{
    if (file == m_file)
        return;
    stopObservingFile(m_file);
    m_file = file;
    observeFile(file);
}

void TSTextScopeViewerDataController::observeFile(const std::shared_ptr<TSFile> &file)
{
    if (!file)
        return;
    m_fileChangeConnection
        = connect(file.get(), &TSFile::changeUpdated, this, &TSTextScopeViewerDataController::fileDeletedDidChange);
    // A deleted file is watched for change signals only; its text is not asked for.
    if (file->isDeleted())
        return;
    file->registerDataObserver(this, TSDataTypeTextPlain, TSAsyncData::DataKeyPath,
                               [this](TSAsyncData &) { fileDataDidChange(); });
    // Remembers that a data observer was registered, so that stopObservingFile() removes one only
    // where it was added.
    m_observedData.insert(file.get(), true);
}

void TSTextScopeViewerDataController::stopObservingFile(const std::shared_ptr<TSFile> &file)
{
    if (!file)
        return;
    disconnect(m_fileChangeConnection);
    if (m_observedData.remove(file.get()))
        file->removeDataObserver(this, TSDataTypeTextPlain, TSAsyncData::DataKeyPath);
}

// Runs on every change signal of the file, but goes on only if the first file of the array is now
// deleted.
void TSTextScopeViewerDataController::fileDeletedDidChange()
{
    std::shared_ptr<TSFile> first = viewerFirstFileOf(m_fileArrayController);
    if (!first || !first->isDeleted())
        return;
    m_currentState.file = first;
    refresh(TSTextScopeViewerUpdateSource::FileDeleted);
}

void TSTextScopeViewerDataController::fileDataDidChange()
{
    if (!m_file || m_file->isDeleted())
        return;
    const QVariant data = m_file->requestDataForDataType(TSDataTypeTextPlain);
    // The cast gives null if there is no text yet or the data is of another kind. The text
    // recorded before is then kept and the pane is not touched.
    auto rep = std::dynamic_pointer_cast<TSPlainTextRep>(data.value<std::shared_ptr<TSDataRep>>());
    if (!rep)
        return;
    m_currentState.plainTextRep = std::move(rep);
    refresh(TSTextScopeViewerUpdateSource::DataChanged);
}

void TSTextScopeViewerDataController::selectedThemeDidChange(const std::shared_ptr<const TSTextScopeTheme> &theme)
{
    // A null theme is ignored, so a theme once recorded is never lost again.
    if (!theme)
        return;
    m_currentState.theme = theme;
    refresh(TSTextScopeViewerUpdateSource::ThemeChanged);
}

QFont TSTextScopeViewerDataController::font() const
{
    const QVariant content = m_fontObjectController.content();
    return content.canConvert<QFont>() ? content.value<QFont>() : TSTextScopeFontController::defaultController().font();
}

void TSTextScopeViewerDataController::setFont(const QFont &font)
{
    m_fontObjectController.setContent(QVariant::fromValue(font));
}

TSTextScopeViewerContainerViewController *TSTextScopeViewerDataController::currentViewController() const
{
    return m_currentViewController;
}

// The old pane is let go before the new one is connected. Both use the same search controller, and
// disconnecting clears its presenter; in the reverse order the new pane would lose its search
// results.
void TSTextScopeViewerDataController::setCurrentViewController(TSTextScopeViewerContainerViewController *pane)
{
    if (pane == m_currentViewController)
        return;
    disconnectDetailViewController(m_currentViewController);
    m_currentViewController = pane;
    connectDetailViewController(pane);
    refresh(TSTextScopeViewerUpdateSource::PaneConnected);
}

// The pane is lent pointers to controllers that stay owned here, so later changes to theme, font
// or text reach it through them. disconnectDetailViewController() takes them back.
void TSTextScopeViewerDataController::connectDetailViewController(TSTextScopeViewerContainerViewController *pane)
{
    if (!pane)
        return;
    pane->setPlainTextRepController(&m_plainTextRepController);
    pane->setFontController(&m_fontObjectController);
    pane->setThemeController(&m_themeObjectController);
    m_textSearchController->setSearchResultsPresenter(pane);
    pane->setTextSearchController(m_textSearchController.get());
}

void TSTextScopeViewerDataController::disconnectDetailViewController(TSTextScopeViewerContainerViewController *pane)
{
    if (!pane)
        return;
    pane->setPlainTextRepController(nullptr);
    pane->setFontController(nullptr);
    pane->setThemeController(nullptr);
    pane->setTextSearchController(nullptr);
    // The search is stopped and waited for before its presenter is cleared, so that no running
    // operation still has results for the pane being released.
    m_textSearchController->cancelCurrentSearchAndWaitForOperationsToFinish();
    m_textSearchController->setSearchResultsPresenter(nullptr);
}

void TSTextScopeViewerDataController::refresh(TSTextScopeViewerUpdateSource source)
{
    updateViewControllerToReflectState(m_currentViewController, m_currentState, unsigned(source));
}

// Without a pane nothing happens, as the state is already stored. Without a theme the loading
// placeholder is shown whatever the source of the update, even for a deleted file.
void TSTextScopeViewerDataController::updateViewControllerToReflectState(TSTextScopeViewerContainerViewController *pane,
                                                                         const TSTextScopeViewerState &state,
                                                                         unsigned updateSource)
{
    if (!pane)
        return;
    if (!state.hasTheme()) {
        pane->presentLoadingPlaceholder();
        return;
    }
    // Brings the shared theme up to date before the source is looked at, so that text is never
    // presented with an outdated one.
    if (m_themeObjectController.content().value<std::shared_ptr<const TSTextScopeTheme>>() != state.theme)
        presentTheme(pane, state);
    // The cases return, so only a number that matches no source reaches the warning at the end.
    switch (TSTextScopeViewerUpdateSource(updateSource)) {
    case TSTextScopeViewerUpdateSource::FileDeleted:
        pane->presentFileDeletedPlaceholder();
        return;
    case TSTextScopeViewerUpdateSource::ThemeChanged:
        if (state.hasData())
            presentTheme(pane, state);
        else
            pane->presentLoadingPlaceholder();
        return;
    case TSTextScopeViewerUpdateSource::DataChanged:
        if (state.hasData())
            presentData(pane, state);
        else
            pane->presentLoadingPlaceholder();
        return;
    case TSTextScopeViewerUpdateSource::PaneConnected:
        // Deletion goes before text that is still recorded. The recorded file and the observed one
        // are both checked, because m_currentState.file is set only after setFile() has run. If
        // there is neither a deletion nor text, the pane is left as it is.
        if ((state.file && state.file->isDeleted()) || (m_file && m_file->isDeleted()))
            pane->presentFileDeletedPlaceholder();
        else if (state.hasData())
            // Text that arrived before the pane is shown at once, not left on the loading placeholder.
            presentData(pane, state);
        return;
    }
    qCWarning(viewerDataLog, "%s %s Unknown update source: %u", metaObject()->className(),
              "updateViewControllerToReflectState", updateSource);
}

void TSTextScopeViewerDataController::presentTheme(TSTextScopeViewerContainerViewController *,
                                                   const TSTextScopeViewerState &state)
{
    // The pane itself is not needed: it was given this controller when it was connected.
    m_themeObjectController.setContent(QVariant::fromValue(state.theme));
}

// Needs a text in the state; the callers check hasData() first, and the rep is used here without a
// test.
void TSTextScopeViewerDataController::presentData(TSTextScopeViewerContainerViewController *pane,
                                                  const TSTextScopeViewerState &state)
{
    const std::shared_ptr<TSPlainTextRep> &rep = state.plainTextRep;
    rep->setReturnsMutatedString(true);
    if (state.file) {
        const auto resource = state.file->resource();
        const QString filename = resource ? resource->filename() : QString();
        // Without a file name from the resource, the last part of the display path is used: a path
        // of /tmp/notes.txt gives notes.txt.
        rep->setLogicalFilename(!filename.isEmpty() ? filename : QFileInfo(state.file->displayURL().path()).fileName());
    }
    // Cast to the base type because a QVariant remembers the exact type it was given, and readers
    // ask for a shared pointer to TSDataRep, as fileDataDidChange() does.
    m_plainTextRepController.setContent(QVariant::fromValue(std::static_pointer_cast<TSDataRep>(rep)));
    TSTextSearchController &search = *m_textSearchController;
    search.setSearchSource(3);
    // The viewer has one text, so the search gets it as the unified string. The strings for A, B
    // and the merged text are emptied along with their line breaks, leaving nothing from an
    // earlier search setup.
    search.setUnifiedString(rep->text());
    search.setTrailingLineBreakStringUnified(rep->trailingLineBreakString());
    search.setStringA(QString());
    search.setStringB(QString());
    search.setMergedString(QString());
    search.setTrailingLineBreakStringA(QString());
    search.setTrailingLineBreakStringB(QString());
    search.setTrailingLineBreakStringMerged(QString());
    search.setSearchMode(1);
    // The views for text are put in place first, and then filled.
    pane->presentViewsForData();
    pane->presentData();
}

// The array goes first, so that it cannot bring in another file. The file is then released
// explicitly, because clearing the array controller leaves it observed. The theme and font
// connections go last.
void TSTextScopeViewerDataController::removeObservations()
{
    setFileArrayController(nullptr);
    setFile(nullptr);
    for (const QMetaObject::Connection &connection : std::as_const(m_sharedConnections))
        disconnect(connection);
    m_sharedConnections.clear();
}
