#pragma once

#include "PLError.h"
#include "TSIgnoredFiles.h"
#include "TSIgnoredFilesWindowController.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>

#include <functional>
#include <memory>

class TSMainWindowController;
class TSResource;

// Shows the files a request left out: one ignored-files window for each
// report, on the event loop's next turn, as a sheet of the comparison's
// window once that shows (alone when there is none or it already has a
// sheet). When one is dismissed, a window made only for the files it lists
// goes, their resources are let go, and the application is told.
class TSIgnoredFilesPresenter : public QObject, public TSIgnoredFilesWindowControllerDelegate
{
    Q_OBJECT

public:
    // alertEnded runs after each window is dismissed (the application opens a window if none is left).
    explicit TSIgnoredFilesPresenter(std::function<void()> alertEnded, QObject *parent = nullptr);

    // Any thread may report; the window is made on the main thread.
    void reportUnsupportedFiles(const QList<std::shared_ptr<TSResource>> &unsupportedFiles,
                                const QHash<TSResource *, PLError> &unsupportedFilesErrors,
                                const QList<std::shared_ptr<TSResource>> &outOfScopeFiles,
                                TSMainWindowController *windowController);
    // The windows open now; each is owned here until it is dismissed.
    const QSet<TSIgnoredFilesWindowController *> &windowControllers() const { return m_windowControllers; }

    void ignoredFilesWindowControllerWindowModalSessionDidEnd(TSIgnoredFilesWindowController *controller) override;

private:
    void show(const TSIgnoredFiles &ignoredFiles, TSMainWindowController *windowController);
    // As a sheet of the comparison's window once it shows (unless told not
    // to wait for it), else alone.
    void present(TSIgnoredFilesWindowController *controller, TSMainWindowController *windowController,
                 bool mayAwaitWindow = true);

    std::function<void()> m_alertEnded;
    QSet<TSIgnoredFilesWindowController *> m_windowControllers;
};
