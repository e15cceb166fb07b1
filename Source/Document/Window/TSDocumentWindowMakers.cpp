#include "TSDocumentWindowMakers.h"

#include "TSComparisonViewController.h"
#include "TSDocumentWindowController.h"
#include "TSMainWindowController.h"
#include "TSPathBarViewController.h"

void installDocumentWindowMakers()
{
    TSDocumentWindowController::setMaker(TSMainWindowController::mainWindowController);
    TSComparisonViewController::setPathBarMaker(TSPathBarViewController::newViewControllerWithLayout);
}
