#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QWidget>

#include <functional>

class QKViewController;

// The imported kit's window-controller base. Its window is made when first
// asked for (loadWindow(); a plain top-level widget unless a subclass makes
// another), after which windowDidLoad() runs once. The controller owns its
// window and deletes it at teardown. View controllers registered with
// addViewController() are the controller's own; they and every child view
// controller below them are its sub-controllers, visited depth first in the
// order they were added (a parent before its children). Main thread only.
class QKWindowController : public QObject
{
    Q_OBJECT

public:
    explicit QKWindowController(QObject *parent = nullptr);
    ~QKWindowController() override;

    QWidget *window();
    bool isWindowLoaded() const { return !m_window.isNull(); }

    QList<QKViewController *> viewControllers() const;
    void addViewController(QKViewController *viewController);
    void removeViewController(QKViewController *viewController);

    // Calls the block with each sub-controller until the block sets stop.
    void enumerateSubControllers(const std::function<void(QKViewController *, bool &stop)> &block) const;
    // Calls the block once for each sub-controller; the options are accepted
    // for the callers' sake and change nothing of the visit.
    void enumerateSubControllersWithOptions(int options, const std::function<void(QKViewController *)> &block) const;

    // The sub-controller whose view tree holds the view most closely (the view
    // itself or its nearest ancestor that is a sub-controller's view); null when none.
    QKViewController *owningViewControllerForView(const QWidget *view) const;

protected:
    // Makes the window; the base makes a plain top-level widget.
    virtual void loadWindow();
    // Sent once the window exists; subclasses call the base first.
    virtual void windowDidLoad();
    void setWindow(QWidget *window);

private:
    QPointer<QWidget> m_window;
    QList<QPointer<QKViewController>> m_viewControllers;
};
