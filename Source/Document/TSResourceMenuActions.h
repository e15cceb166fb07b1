#pragma once

#include <memory>

class QMenu;
class TSResource;

// Menu items for one file of a comparison, made from what its resource
// offers (copy its path, copy its relative path) and what the file system
// offers for its data file (reveal it, open a terminal in a folder). Main thread.

// The resource's own entries, each acting on the resource while it lives.
void appendResourceMenuEntries(QMenu *menu, const std::shared_ptr<TSResource> &resource);
// The resource's entries, then the file-system entries of its data file unless it is a temporary copy.
void appendCombinedMenuEntries(QMenu *menu, const std::shared_ptr<TSResource> &resource);
