#pragma once

#include "VLOperation.h"

#include <functional>
#include <memory>

// An operation that runs one block; what a queue makes of a plain block.
class VLBlockOperation : public VLOperation
{
    Q_OBJECT

public:
    static std::shared_ptr<VLBlockOperation> make(std::function<void()> block);
    explicit VLBlockOperation(std::function<void()> block);

    void main() override;

private:
    std::function<void()> m_block;
};
