/*
 * Keeps one replaceable maker function for the process and creates document window controllers
 * through it.
 */
#include "TSDocumentWindowController.h"

static TSDocumentWindowController::Maker &installedWindowControllerMaker()
{
    // Built on first use, so the order in which files initialise their statics does not matter.
    static TSDocumentWindowController::Maker installed;
    return installed;
}

void TSDocumentWindowController::setMaker(Maker maker)
{
    installedWindowControllerMaker() = std::move(maker);
}

TSDocumentWindowController *TSDocumentWindowController::make()
{
    const Maker &maker = installedWindowControllerMaker();
    Q_ASSERT_X(maker, "TSDocumentWindowController::make", "no maker of document windows was installed");
    return maker();
}

TSDocumentWindowController::TSDocumentWindowController(QObject *parent)
    : TSWindowController(parent)
{
}
