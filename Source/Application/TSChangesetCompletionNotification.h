#pragma once

#include "TSChangesetSidebarContainerViewController.h"

// Shows the sidebar's "changeset complete" announcement as a desktop
// notification: a banner whose click brings the changeset window forward.
void postChangesetCompletionNotification(
    const TSChangesetSidebarContainerViewController::CompletionNotification &notification);
