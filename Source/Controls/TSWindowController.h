#pragma once

#include "QKWindowController.h"
#include "TSWindowDelegate.h"
#include "TSWindowStateChange.h"

class QKViewController;
class TSViewController;

// The base of the application's window controllers. It makes a TSWindow with
// itself as delegate, can centre a window class the first time it is ever
// shown, and tells every sub-controller that adopts TSWindowStateChange
// whenever its window starts or stops drawing as active. Owns its window.
// Main thread only.
class TSWindowController : public QKWindowController, public virtual TSWindowDelegate, public TSWindowStateChange
{
    Q_OBJECT

public:
    explicit TSWindowController(QObject *parent = nullptr);
    ~TSWindowController() override;

    // Centres the window the first time a window of this class is ever shown,
    // remembered under "<class name>FirstLoad" in the standard user defaults.
    void centerWindowIfFirstLoad();
    // Only the presence of the key counts, never its value.
    void centerWindowIfFirstLoadWithKey(const QString &key);

    // The root view controller answering for the view; null for a view
    // outside the window's content.
    TSViewController *rootViewControllerForView(const QWidget *view) const;

    // The sub-controller that receives an action the window controller
    // passes on; null in the base, which passes nothing on.
    virtual QObject *forwardingTargetForAction(const QByteArray &action) const;
    // The document the window shows; none for a window without a document.
    virtual QObject *shownDocument() const { return nullptr; }
    // What answers the document's actions, which nothing of the window
    // answers; none for a window without a document.
    virtual QObject *documentResponder() const { return nullptr; }

    void updateAppearanceForWindow(QWidget *window, bool renderAsActive) override;
    void windowWillClose(TSWindow *window) override;

protected:
    void loadWindow() override;
    void windowDidLoad() override;

private:
    void registerForMainAndKeyChangeNotificationsForWindow(QWidget *window);
    void unregisterForMainAndKeyChangeNotificationsForWindow(QWidget *window);
    void notifiyViewControllersOfStateChangeForWindow(QWidget *window);

    bool m_observesWindow = false;
};
