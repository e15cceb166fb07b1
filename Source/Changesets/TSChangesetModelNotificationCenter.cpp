/*
 * Creates the one notification centre on first use and returns it.
 */
#include "TSChangesetModelNotificationCenter.h"

TSChangesetModelNotificationCenter &TSChangesetModelNotificationCenter::defaultCenter()
{
    static TSChangesetModelNotificationCenter center;
    return center;
}
