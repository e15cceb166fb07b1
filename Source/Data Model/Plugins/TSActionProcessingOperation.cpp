/*
 * Announces an action's end, emitting the signal before the operation finishes.
 */
#include "TSActionProcessingOperation.h"

void TSActionProcessingOperation::taskFinishedWithUserInfo(const QVariantMap &userInfo)
{
    emit actionComplete(processingRequest(), userInfo);
    _finish();
}
