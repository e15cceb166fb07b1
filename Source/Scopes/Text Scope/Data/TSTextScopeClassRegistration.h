#pragma once

#include <QString>

#include <functional>

// Enters the text scope's view-controller class in the scope class registry,
// where the scope table finds it by name; the application calls it once at
// start-up, before any document shows a scope. Main thread only.
void registerTextScopeViewControllerClass();

// Where the text scope's support mail goes (the application's support
// address) and the system profile its body ends with.
void setTextScopeSupportMailProviders(std::function<QString()> address, std::function<QString()> systemProfile);
