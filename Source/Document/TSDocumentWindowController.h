#pragma once

#include "TSWindowController.h"

#include <QString>

#include <functional>

class TSDocument;
class TSDocumentViewController;
class TSLToolbar;
class TSMainWindowController;

// What documents, scopes and changesets ask of a document's window
// controller. The application's main window controller answers it and is
// made through the maker the application installs at start, so that nothing
// below the application includes its window classes. Owned by its document.
// Main thread only.
class TSDocumentWindowController : public TSWindowController
{
    Q_OBJECT

public:
    // Makes a controller without a document; the caller owns it.
    using Maker = std::function<TSDocumentWindowController *()>;
    // Installed once at start, before the first document makes its window.
    static void setMaker(Maker maker);
    static TSDocumentWindowController *make();

    explicit TSDocumentWindowController(QObject *parent = nullptr);

    // The application's controller behind this one, handed on to the callers that know it.
    virtual TSMainWindowController *asMainWindowController() = 0;

    virtual TSDocument *document() const = 0;
    virtual void setDocument(TSDocument *document) = 0;
    virtual void setDocumentViewController(TSDocumentViewController *controller) = 0;
    // The last saved frame; set before the window loads.
    virtual void setFrameString(const QString &frameString) = 0;
    virtual QString tabbingIdentifier() const = 0;
    virtual void setTabbingIdentifier(const QString &identifier) = 0;
    // The toolbar the window shows; none before one was installed.
    virtual TSLToolbar *installedToolbar() const = 0;
    // Brings the window to the front as the active one, as a tab of a
    // visible window that shares its tabbing identifier.
    virtual void makeWindowKeyAndOrderFront() = 0;
    // Whether its window is the one the user works in: the active window,
    // or the selected tab of the active window of tabs.
    virtual bool isFrontDocumentWindow() = 0;
};
