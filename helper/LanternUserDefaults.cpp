/*
 * Gives typed access to the helper's settings in the defaults object passed in and keeps no state
 * of its own.
 */
#include "LanternUserDefaults.h"

#include "PLUserDefaults.h"

namespace LanternUserDefaults {

void registerStatusItemDefaults(PLUserDefaults &defaults)
{
    defaults.registerDefaults({{ShowStatusItemKey, true}, {StatusItemClickBehaviorKey, 0}});
}

bool dropPanelVisible(const PLUserDefaults &defaults)
{
    return defaults.boolForKey(DropPanelVisibleKey);
}

void setDropPanelVisible(PLUserDefaults &defaults, bool visible)
{
    defaults.setObject(visible, DropPanelVisibleKey);
}

bool showStatusItem(const PLUserDefaults &defaults)
{
    return defaults.boolForKey(ShowStatusItemKey);
}

bool statusItemClickTogglesPanel(const PLUserDefaults &defaults)
{
    // Compared with 1, not tested for non-zero: a stored 2 leaves a click opening the menu.
    return defaults.integerForKey(StatusItemClickBehaviorKey) == 1;
}

} // namespace LanternUserDefaults
