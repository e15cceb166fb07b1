/*
 * Asks the installed function for a page's address, passing the running build number, and returns
 * an empty QUrl while no function is set.
 */
#include "TSLWelcomeWebLinks.h"

#include "TSLMainBundle.h"
#include "TSLWebPreviewWindowController.h"

namespace {

TSLWelcomeWebLinks::Lookup &welcomeWebLinksLookup()
{
    // Built on first use, so setLookup also works during another file's static initialisation.
    static TSLWelcomeWebLinks::Lookup lookup;
    return lookup;
}

} // namespace

void TSLWelcomeWebLinks::setLookup(Lookup lookup)
{
    welcomeWebLinksLookup() = std::move(lookup);
}

QUrl TSLWelcomeWebLinks::urlForPage(Page page)
{
    const Lookup &lookup = welcomeWebLinksLookup();
    return lookup ? lookup(page, TSLMainBundle::current().buildNumber) : QUrl();
}

bool TSLWelcomeWebLinks::openInBrowser(const QUrl &url)
{
    return TSLWebPreviewWindowController::showPreviewForURL(url);
}
