#pragma once

#include <QString>

class PLUserDefaults;

// The helper's settings: the keys it reads and writes in its own user
// defaults, their registration and small accessors that read the current
// value at every call. Main thread.
namespace LanternUserDefaults {

inline const QString DropPanelVisibleKey = QStringLiteral("DropPanelVisible");
inline const QString ShowStatusItemKey = QStringLiteral("ShowStatusItem");
inline const QString StatusItemClickBehaviorKey = QStringLiteral("StatusItemClickBehavior");

// "ShowStatusItem" yes, "StatusItemClickBehavior" 0; "DropPanelVisible" has none.
void registerStatusItemDefaults(PLUserDefaults &defaults);

// The drop panel was visible when the helper last quit (no when never stored).
bool dropPanelVisible(const PLUserDefaults &defaults);
void setDropPanelVisible(PLUserDefaults &defaults, bool visible);
bool showStatusItem(const PLUserDefaults &defaults);
// Only the value 1 makes a click toggle the drop panel; anything else opens the menu.
bool statusItemClickTogglesPanel(const PLUserDefaults &defaults);

} // namespace LanternUserDefaults
