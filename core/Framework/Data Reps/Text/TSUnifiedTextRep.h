#pragma once

#include "TSTextRep.h"

// The unified text of a two-way comparison, in which both sides are
// interleaved; made by the text difference rep. Stands for no data type of
// its own. Same ownership and threads as TSTextRep.
class TSUnifiedTextRep : public TSTextRep
{
public:
    using TSTextRep::TSTextRep;

protected:
    std::shared_ptr<TSTextRep> makeEmptyCopy() const override;
};
