#pragma once

#include "TSObjectController.h"
#include "TSTextDifferenceRep.h"
#include "TSUnifiedTextRep.h"

#include <QString>

// The unified text of the comparison the controller holds; a null string for none.
inline QString TSUnifiedTextOfController(const TSObjectController *controller)
{
    const auto difference = controller
        ? std::dynamic_pointer_cast<TSTextDifferenceRep>(controller->contentAs<std::shared_ptr<TSDataRep>>())
        : nullptr;
    return difference && difference->unifiedTextRep() ? difference->unifiedTextRep()->mergedText() : QString();
}
