/*
 * Runs a stored function as an operation's work; an empty function makes main() do nothing.
 */
#include "VLBlockOperation.h"

std::shared_ptr<VLBlockOperation> VLBlockOperation::make(std::function<void()> block)
{
    return std::make_shared<VLBlockOperation>(std::move(block));
}

VLBlockOperation::VLBlockOperation(std::function<void()> block)
    : m_block(std::move(block))
{
}

void VLBlockOperation::main()
{
    if (m_block)
        m_block();
}
