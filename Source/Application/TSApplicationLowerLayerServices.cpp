#include "TSApplicationLowerLayerServices.h"

#include "TSApplicationController.h"
#include "TSMainWindowController.h"
#include "TSScopeLoadingViewController.h"
#include "TSStagingController.h"
#include "TSTextScopeClassRegistration.h"

void installApplicationServicesForLowerLayers()
{
    registerTextScopeViewControllerClass();
    TSScopeLoadingViewController::setMainMenuAdjustment([](QWidget *view) {
        if (TSApplicationController *delegate = TSApplicationController::sharedDelegate())
            delegate->adjustMainMenuTo(view);
    });
    TSMainWindowController::setDroppedFilesIntake([](const QList<QUrl> &fileURLs, TSMainWindowController *windowController) {
        TSStagingController::sharedController().addURLsFromDrag(fileURLs, windowController, true);
    });
}
