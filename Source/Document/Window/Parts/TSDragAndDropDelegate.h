#pragma once

#include <Qt>

class QDropEvent;
class QWidget;

// Where the drop targets inside a document window send every dragging
// message, with themselves as the target; the window's controller decides.
// Qt's copy action stands for the generic operation. Main thread only.
class TSDragAndDropDelegate
{
public:
    virtual ~TSDragAndDropDelegate() = default;
    virtual Qt::DropAction draggingEntered(QDropEvent *info, QWidget *draggingTarget) = 0;
    virtual Qt::DropAction draggingUpdated(QDropEvent *info, QWidget *draggingTarget) = 0;
    virtual bool performDragOperation(QDropEvent *info, QWidget *draggingTarget) = 0;
    // Qt's leave message carries no drag; the target alone is passed.
    virtual void draggingExited(QWidget *draggingTarget) = 0;
    virtual bool draggingTargetWantsPeriodicDraggingUpdates(QWidget *draggingTarget) = 0;
};

// The controller of the document window that shows the widget, when it
// handles drops; null otherwise.
TSDragAndDropDelegate *TSDragAndDropDelegateForWidget(const QWidget *widget);
