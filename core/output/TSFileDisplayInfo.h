#pragma once

#include <memory>

class TSResourceDisplayInfo;

// What the libraries need of one file of the application's documents: its
// resource. The application's TSFile implements it; answers from any thread.
class TSFileDisplayInfo
{
public:
    virtual ~TSFileDisplayInfo() = default;

    virtual std::shared_ptr<TSResourceDisplayInfo> resourceDisplayInfo() const = 0;
};
