#pragma once

#include "TSObjectController.h"
#include "TSPlainTextRep.h"
#include "TSText3UpDifferenceRep.h"

#include <memory>

// The merged text rep of the merge the controller holds; null for none.
inline std::shared_ptr<TSPlainTextRep> TSCombinedTextRepOfController(const TSObjectController *controller)
{
    const auto merge = controller
        ? std::dynamic_pointer_cast<TSText3UpDifferenceRep>(controller->contentAs<std::shared_ptr<TSDataRep>>())
        : nullptr;
    return merge ? merge->combinedTextRep() : nullptr;
}
