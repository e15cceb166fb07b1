#pragma once

// Makes documents' windows with the main window controller and comparisons'
// path bars with the path bar view controller from now on. Called once at
// start, before the first document; main thread only.
void installDocumentWindowMakers();
