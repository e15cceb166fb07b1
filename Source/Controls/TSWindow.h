#pragma once

#include <QPointer>
#include <QWidget>

class TSWindowController;
class TSWindowDelegate;
class QKViewController;

// The base of every window of the application. Closing tells the delegate
// before and after the window hides, and a view can find the view controller
// that answers for it. The window controller owns the window and is usually
// its delegate. Main thread only.
class TSWindow : public QWidget
{
    Q_OBJECT

public:
    explicit TSWindow(QWidget *parent = nullptr);

    TSWindowDelegate *delegate() const { return m_delegate; }
    // Not owned; the delegate outlives the window or clears itself first.
    void setDelegate(TSWindowDelegate *delegate) { m_delegate = delegate; }

    TSWindowController *windowController() const;
    void setWindowController(TSWindowController *controller);

    // The window controller's root view controller of the view; when it has
    // none, the window controller itself answers for the view.
    QObject *rootViewControllerForView(const QWidget *view) const;

    // Whether the window draws as the one the user works in; a window that
    // is one of several tabs answers for its tab.
    virtual bool isKeyWindow() const;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    TSWindowDelegate *m_delegate = nullptr;
    QPointer<TSWindowController> m_windowController;
};
