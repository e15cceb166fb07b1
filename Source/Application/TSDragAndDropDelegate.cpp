#include "TSDragAndDropDelegate.h"

#include "TSWindow.h"
#include "TSWindowController.h"

TSDragAndDropDelegate *TSDragAndDropDelegateForWidget(const QWidget *widget)
{
    // A document window in a tab group is not its widgets' window(): look for the TSWindow itself.
    for (; widget; widget = widget->parentWidget()) {
        if (auto *window = qobject_cast<const TSWindow *>(widget))
            return dynamic_cast<TSDragAndDropDelegate *>(window->windowController());
    }
    return nullptr;
}
