#include "TSComparisonPathBar.h"

namespace {

TSComparisonPathBar::Maker &installedMaker()
{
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
