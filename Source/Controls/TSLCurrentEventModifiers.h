#pragma once

#include <QtCore/qnamespace.h>

// The modifier keys of the input event being handled: the key press (with a
// key press that forms a shortcut, its modifiers) or the click that sent a
// command. Commands that change their meaning with Alt read this, not the
// keyboard's state when they ask. Tracking starts with the call that installs
// it (once per application). Main thread only.
void TSLInstallCurrentEventTracking();
Qt::KeyboardModifiers TSLCurrentEventModifiers();
