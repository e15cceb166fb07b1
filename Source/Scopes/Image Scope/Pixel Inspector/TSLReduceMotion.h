#pragma once

#include <optional>

// Whether views should show new states at once instead of animating: Qt 6.4
// does not say, so the desktop's "enable-animations" setting is read once
// through the settings portal (org.freedesktop.portal.Settings); without an
// answer animations stay on. Tests force the answer. Main thread.
bool TSLAccessibilityDisplayShouldReduceMotion();
// A forced answer, or none to ask the desktop again.
void TSLSetReduceMotionOverride(std::optional<bool> reduceMotion);
