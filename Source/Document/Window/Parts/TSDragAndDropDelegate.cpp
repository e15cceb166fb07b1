/*
 * Finds a widget's drop handler by casting its window controller, giving null if the cast fails.
 */
#include "TSDragAndDropDelegate.h"

#include "TSLResponderChain.h"
#include "TSWindowController.h"

TSDragAndDropDelegate *TSDragAndDropDelegateForWidget(const QWidget *widget)
{
    return dynamic_cast<TSDragAndDropDelegate *>(windowControllerForWidget(widget));
}
