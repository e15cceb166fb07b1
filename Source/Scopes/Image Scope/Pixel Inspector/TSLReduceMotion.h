#pragma once

#include <optional>

// Whether views should show new states at once instead of animating: Qt 6.4
// does not say, so the desktop's "enable-animations" setting is read through
// the settings portal at the first question and followed from then on;
// nothing waits for it, and without an answer animations stay on. Tests
// force the answer. Main thread.
bool TSLAccessibilityDisplayShouldReduceMotion();
// A forced answer, or none to follow the desktop again.
void TSLSetReduceMotionOverride(std::optional<bool> reduceMotion);
