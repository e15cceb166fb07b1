/*
 * Copies the text scope's state and maps comparison index keys to its fields. The lookups compare
 * whole keys and answer an unknown one with false or null rather than an error. The base takes
 * part only in reading data: it has no selection here, and its data is set through the dataBase
 * field directly.
 */
#include "TSTextScopeStateDescriptor.h"

#include "TSDataRep.h"
#include "TSFile.h"
#include "VLComparisonIndex.h"

std::unique_ptr<TSScopeStateDescriptor> TSTextScopeStateDescriptor::copy() const
{
    return textCopy();
}

// copyStateTo handles the inherited part, and the fields declared in this class are copied by
// hand, so a new field has to be added here or copies lose it. The base's data is shared with the
// copy, not duplicated.
std::unique_ptr<TSTextScopeStateDescriptor> TSTextScopeStateDescriptor::textCopy() const
{
    auto copy = std::make_unique<TSTextScopeStateDescriptor>();
    copyStateTo(*copy);
    copy->dataBase = dataBase;
    copy->theme = theme;
    copy->shouldLimitFurtherViewUpdates = shouldLimitFurtherViewUpdates;
    return copy;
}

bool TSTextScopeStateDescriptor::hasSelectionForComparisonIndex(const QString &comparisonIndex) const
{
    if (comparisonIndex == VLComparisonIndexAKey)
        return hasSelectionA();
    if (comparisonIndex == VLComparisonIndexBKey)
        return hasSelectionB();
    return false;
}

std::shared_ptr<TSDataRep> TSTextScopeStateDescriptor::dataForComparisonIndex(const QString &comparisonIndex) const
{
    if (comparisonIndex == VLComparisonIndexAKey)
        return dataA;
    if (comparisonIndex == VLComparisonIndexBKey)
        return dataB;
    if (comparisonIndex == VLComparisonIndexBaseKey)
        return dataBase;
    return nullptr;
}

std::shared_ptr<TSFile> TSTextScopeStateDescriptor::selectionForComparisonIndex(const QString &comparisonIndex) const
{
    if (comparisonIndex == VLComparisonIndexAKey)
        return selectionA;
    if (comparisonIndex == VLComparisonIndexBKey)
        return selectionB;
    return nullptr;
}

// A key other than A or B, Base included, is ignored silently. Null data empties the slot.
void TSTextScopeStateDescriptor::setDataForComparisonIndex(const QString &comparisonIndex,
                                                           const std::shared_ptr<TSDataRep> &data)
{
    if (comparisonIndex == VLComparisonIndexAKey)
        dataA = data;
    else if (comparisonIndex == VLComparisonIndexBKey)
        dataB = data;
}
