/*
 * Hands http and https addresses to the desktop to open; for others it returns false without
 * asking the desktop.
 */
#include "TSLWebPreviewWindowController.h"

#include <QDesktopServices>

bool TSLWebPreviewWindowController::isWebURL(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

bool TSLWebPreviewWindowController::showPreviewForURL(const QUrl &url)
{
    return isWebURL(url) && QDesktopServices::openUrl(url);
}
