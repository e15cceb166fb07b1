/*
 * Turns the sampled state of one request into the panel's modality and the destination of its
 * files, without side effects.
 */
#include "TSLAddFilePanelDecision.h"

TSLAddFilePanelDecision TSLAddFilePanelDecisionForRequest(const TSLAddFileRequest &request)
{
    const bool plain = !request.alternateHeld && !request.fromToolbarItem;
    TSLAddFilePanelDecision decision;
    decision.applicationModal = plain || !request.hasMainWindow;
    if (plain && request.frontDocumentHasContent) {
        decision.showsNewDocumentCheckbox = true;
        return decision;
    }
    // Alt with a toolbar item gives a new comparison whatever is in front; Alt alone over a filled
    // document does so only behind the welcome window.
    if (!request.alternateHeld)
        decision.newDocument = request.welcomeWindowInFront;
    else
        decision.newDocument
            = request.welcomeWindowInFront || !request.frontDocumentHasContent || request.fromToolbarItem;
    return decision;
}
