#pragma once

// Makes the folder comparison scope's class known to the scope table by its
// name, "TSFolderScopeViewController", and lets the application's quit ask it
// first while a copy between folder sides runs. Called once at start-up.
void registerFolderScopeViewControllerClass();
