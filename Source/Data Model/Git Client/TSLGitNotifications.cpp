/*
 * Hands out the single announcement object, built on first use.
 */
#include "TSLGitNotifications.h"

TSLGitNotifications &TSLGitNotifications::defaultCenter()
{
    static TSLGitNotifications center;
    return center;
}
