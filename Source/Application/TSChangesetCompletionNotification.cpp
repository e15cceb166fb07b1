#include "TSChangesetCompletionNotification.h"

#include "TSLUserNotificationCenter.h"

void postChangesetCompletionNotification(
    const TSChangesetSidebarContainerViewController::CompletionNotification &notification)
{
    // The request identifier is the changeset's own, so a changeset completing again replaces its earlier notice.
    TSLUserNotificationCenter::defaultUserNotificationCenter().postUserNotification(
        {notification.requestIdentifier, notification.threadIdentifier, notification.title, notification.body,
         TSLUserNotificationCenter::PresentationBanner},
        notification.defaultAction);
}
