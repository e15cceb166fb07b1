/*
 * Codes 4 and 260 count only within the Cocoa domain.
 */
#include "NSErrorTSAdditions.h"

bool isFileNotFound(const PLError &error)
{
    return error.domain() == PLError::CocoaDomain && (error.code() == 4 || error.code() == 260);
}
