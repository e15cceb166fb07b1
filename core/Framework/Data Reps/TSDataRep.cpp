/*
 * Base defaults: asking for the data type throws, naming the rep's dynamic class, and cleaning up
 * does nothing.
 */
#include "TSDataRep.h"

#include "TSAbstractOperation.h"

QString TSDataRep::representedDataType() const
{
    TSRaiseAbstractOperation(typeid(*this), "representedDataType");
}

void TSDataRep::cleanUp()
{
}
