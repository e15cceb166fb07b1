#pragma once

#include "TSObjectController.h"
#include "TSTextScopeTheme.h"

#include <QFont>
#include <QHash>
#include <QMetaObject>
#include <QObject>
#include <QPointer>

#include <memory>

class TSFile;
class TSFileArrayController;
class TSPlainTextRep;
class TSTextScopeViewerContainerViewController;
class TSTextSearchController;

// What the single-file viewer last knew: the file, its text and the theme. Never cleared.
struct TSTextScopeViewerState
{
    std::shared_ptr<TSFile> file;
    std::shared_ptr<TSPlainTextRep> plainTextRep;
    std::shared_ptr<const TSTextScopeTheme> theme;
    bool hasTheme() const { return theme != nullptr; }
    bool hasData() const { return plainTextRep != nullptr; }
};

// Why the viewer's pane is brought up to date.
enum class TSTextScopeViewerUpdateSource : unsigned {
    FileDeleted = 1,
    ThemeChanged = 3,
    DataChanged = 4,
    PaneConnected = 5,
};

// The single-file viewer's data side: follows the first file of the
// document, its plain text as it loads, the selected theme and the shared
// font (or the size chosen in this viewer), and brings the connected pane up
// to date: the loading placeholder, the missing-file placeholder, the theme
// or the text. It owns the viewer's search controller, set up for the one
// text shown. While loading is deferred a newly listed file is only held
// back. Main thread only.
class TSTextScopeViewerDataController : public QObject
{
    Q_OBJECT

public:
    explicit TSTextScopeViewerDataController(QObject *parent = nullptr);
    ~TSTextScopeViewerDataController() override;

    TSFileArrayController *fileArrayController() const;
    void setFileArrayController(TSFileArrayController *controller);
    const std::shared_ptr<TSFile> &file() const { return m_file; }
    void setFile(const std::shared_ptr<TSFile> &file);
    TSTextScopeViewerContainerViewController *currentViewController() const;
    void setCurrentViewController(TSTextScopeViewerContainerViewController *pane);
    const TSTextScopeViewerState &currentState() const { return m_currentState; }
    TSTextSearchController *textSearchController() const { return m_textSearchController.get(); }

    // The font the viewer shows.
    QFont font() const;
    void setFont(const QFont &font);
    bool contentLoadingDeferred() const { return m_contentLoadingDeferred; }
    void setContentLoadingDeferred(bool deferred);

    TSObjectController &plainTextRepController() { return m_plainTextRepController; }
    TSObjectController &fontObjectController() { return m_fontObjectController; }
    TSObjectController &themeObjectController() { return m_themeObjectController; }

    // Brings the pane up to date for the reason; an unknown reason is logged and ignored.
    void updateViewControllerToReflectState(TSTextScopeViewerContainerViewController *pane,
                                            const TSTextScopeViewerState &state, unsigned updateSource);

    void removeObservations();

private:
    void arrangedObjectsDidChange();
    void observeFile(const std::shared_ptr<TSFile> &file);
    void stopObservingFile(const std::shared_ptr<TSFile> &file);
    void fileDeletedDidChange();
    void fileDataDidChange();
    void selectedThemeDidChange(const std::shared_ptr<const TSTextScopeTheme> &theme);
    void connectDetailViewController(TSTextScopeViewerContainerViewController *pane);
    void disconnectDetailViewController(TSTextScopeViewerContainerViewController *pane);
    void presentTheme(TSTextScopeViewerContainerViewController *pane, const TSTextScopeViewerState &state);
    void presentData(TSTextScopeViewerContainerViewController *pane, const TSTextScopeViewerState &state);
    void refresh(TSTextScopeViewerUpdateSource source);

    QPointer<TSFileArrayController> m_fileArrayController;
    QMetaObject::Connection m_arrangedObjectsConnection;
    std::shared_ptr<TSFile> m_file;
    QMetaObject::Connection m_fileChangeConnection;
    QHash<const TSFile *, bool> m_observedData;
    QPointer<TSTextScopeViewerContainerViewController> m_currentViewController;
    TSTextScopeViewerState m_currentState;
    TSObjectController m_fontObjectController;
    TSObjectController m_plainTextRepController;
    TSObjectController m_themeObjectController;
    std::unique_ptr<TSTextSearchController> m_textSearchController;
    QList<QMetaObject::Connection> m_sharedConnections;
    bool m_contentLoadingDeferred = false;
    bool m_hasDeferredFile = false;
    std::shared_ptr<TSFile> m_deferredFile;
};
