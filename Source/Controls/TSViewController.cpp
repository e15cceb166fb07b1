#include "TSViewController.h"

#include "QKView.h"

#include <QTimer>

TSViewController::TSViewController(QObject *parent)
    : QKViewController(parent)
{
}

TSViewController *TSViewController::rootViewController()
{
    for (QKViewController *controller = this; controller; controller = controller->parentViewController()) {
        auto *candidate = qobject_cast<TSViewController *>(controller);
        if (candidate && candidate->isRoot())
            return candidate;
    }
    return nullptr;
}

QKView *TSViewController::qkView()
{
    return qobject_cast<QKView *>(view());
}

void TSViewController::setWindowKeyViewLoopNeedsRecalculation()
{
    if (m_recalculationRequests++ == 0)
        QTimer::singleShot(0, this, &TSViewController::recalculateKeyViewLoop);
}

void TSViewController::recalculateKeyViewLoop()
{
    // Qt keeps each window's focus chain in step with its widgets by itself,
    // so answering the requests is all that is left to do here.
    m_recalculationRequests = 0;
}
