/*
 * Hands each of two classes the factory function it is to use; neither function is called here.
 */
#include "TSDocumentWindowMakers.h"

#include "TSComparisonPathBar.h"
#include "TSDocumentWindowController.h"
#include "TSMainWindowController.h"
#include "TSPathBarViewController.h"

void installDocumentWindowMakers()
{
    TSDocumentWindowController::setMaker(TSMainWindowController::mainWindowController);
    TSComparisonPathBar::setMaker(TSPathBarViewController::newViewControllerWithLayout);
}
