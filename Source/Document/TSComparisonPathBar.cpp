/*
 * Keeps the one installed maker of path bars and builds bars with it. For a host, the bar gets its
 * parent, badges and file list in that order before it joins the host's child controllers.
 */
#include "TSComparisonPathBar.h"

#include "TSScopeLoadingViewController.h"

namespace {

TSComparisonPathBar::Maker &installedMaker()
{
    // Built on first use, so a maker can be installed even during static initialization.
    static TSComparisonPathBar::Maker installed;
    return installed;
}

} // namespace

void TSComparisonPathBar::setMaker(Maker maker)
{
    installedMaker() = std::move(maker);
}

QKViewController *TSComparisonPathBar::make(int layoutType)
{
    return installedMaker() ? installedMaker()(layoutType) : nullptr;
}

QKViewController *TSComparisonPathBar::makeForHost(int layoutType, TSScopeLoadingViewController &host)
{
    QKViewController *controller = make(layoutType);
    if (!controller)
        return nullptr;
    controller->setParent(&host);
    auto *pathBar = dynamic_cast<TSComparisonPathBar *>(controller);
    if (host.changesetItem())
        pathBar->configureForChangesetItem(*host.changesetItem());
    pathBar->setFileArrayController(host.fileArrayController());
    host.addChildViewController(controller);
    return controller;
}
