#pragma once

#include <memory>

class TSResource;

// What the libraries need of one file of the application's documents: its
// resource. The application implements it; answers from any thread.
class TSFile
{
public:
    virtual ~TSFile() = default;

    virtual std::shared_ptr<TSResource> resource() const = 0;
};
