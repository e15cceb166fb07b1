#pragma once

#include "QKViewController.h"

class QKView;

// The base of the application's view controllers: knows whether it is the
// root of its window's view-controller tree, finds that root from anywhere
// below it, and coalesces requests to recalculate the window's keyboard
// focus order to one per event-loop turn. Main thread only.
class TSViewController : public QKViewController
{
    Q_OBJECT

public:
    explicit TSViewController(QObject *parent = nullptr);

    bool isRoot() const { return m_isRoot; }
    void setIsRoot(bool isRoot) { m_isRoot = isRoot; }

    // This controller when it is a root, else its nearest root ancestor; null when none.
    TSViewController *rootViewController();
    // The view when it is a QKView, else null.
    QKView *qkView();

    // Hooks for subclasses that follow their represented object.
    virtual void observeRepresentedObject() { }
    virtual void unobserveRepresentedObject() { }
    // The view that should take the keyboard first; null in the base.
    virtual QWidget *initialFirstResponder() { return nullptr; }

    // Asks for one recalculation on the next event-loop turn, however often it is called before.
    void setWindowKeyViewLoopNeedsRecalculation();
    // Answers the pending requests; subclasses that order focus themselves do it here.
    virtual void recalculateKeyViewLoop();

private:
    qint64 m_recalculationRequests = 0;
    bool m_isRoot = false;
};
