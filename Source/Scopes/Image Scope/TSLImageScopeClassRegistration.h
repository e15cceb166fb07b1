#pragma once

// Makes the image comparison scope's class known to the scope table by its
// name, "TSLImageScopeViewController". Called once at start-up.
void registerImageScopeViewControllerClass();
