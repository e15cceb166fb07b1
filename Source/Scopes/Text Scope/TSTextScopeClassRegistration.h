#pragma once

// Enters the text scope's view-controller class in the scope class registry,
// where the scope table finds it by name; the application calls it once at
// start-up, before any document shows a scope. Main thread only.
void registerTextScopeViewControllerClass();
