#pragma once

class TSFileArrayController;

// What a scope reads from its represented object, the host that installed
// it: the file list of the comparison. Main thread only.
class TSScopeViewControllerRepresentedObject
{
public:
    virtual ~TSScopeViewControllerRepresentedObject() = default;
    virtual TSFileArrayController *fileArrayController() const = 0;
};
