#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QWidget>

// The imported kit's view-controller base. Its view is made when first asked
// for (a plain widget unless a subclass loads another), after which
// viewDidLoad() runs once. The controller deletes its view at teardown unless
// the view has been placed in another widget, which then owns it. Child view
// controllers are kept in the order they were added; the parent holds them
// weakly (their owners keep them alive). Main thread only.
class QKViewController : public QObject
{
    Q_OBJECT

public:
    explicit QKViewController(QObject *parent = nullptr);
    ~QKViewController() override;

    QWidget *view();
    bool isViewLoaded() const { return !m_view.isNull(); }

    // Called by the controller's owner before it lets the controller go:
    // subclasses remove their observations, then call the base (which has none).
    virtual void removeObservations();

    QKViewController *parentViewController() const { return m_parentViewController; }
    QList<QKViewController *> childViewControllers() const;
    // Moves the child here from any parent it had before.
    void addChildViewController(QKViewController *child);
    void removeFromParentViewController();

protected:
    // Makes the view; the base makes a plain widget.
    virtual void loadView();
    // Sent once the view exists; subclasses call the base first.
    virtual void viewDidLoad();
    void setView(QWidget *view);

private:
    QPointer<QWidget> m_view;
    QPointer<QKViewController> m_parentViewController;
    QList<QPointer<QKViewController>> m_childViewControllers;
};
