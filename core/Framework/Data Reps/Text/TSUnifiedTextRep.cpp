/*
 * Gives callers of makeEmptyCopy() a default-constructed object of this same subclass.
 */
#include "TSUnifiedTextRep.h"

std::shared_ptr<TSTextRep> TSUnifiedTextRep::makeEmptyCopy() const
{
    return std::make_shared<TSUnifiedTextRep>();
}
