#pragma once

// Fills in what the libraries below the application ask of it, so that none
// of them names the application: the document windows and the comparisons'
// path bars, the scope view-controller classes, the main menu's adjustment to
// a newly shown scope, and the intake of files dropped on a document window. Called once by the delegate's class
// initialisation. Main thread only.
void installApplicationServicesForLowerLayers();
