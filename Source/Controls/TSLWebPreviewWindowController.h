#pragma once

#include <QUrl>

// Web pages named by the application (release notes, help) open in the
// user's browser: no web engine is linked. Only http and https pages open;
// anything else is refused. Main thread only.
class TSLWebPreviewWindowController
{
public:
    TSLWebPreviewWindowController() = delete;

    // True when the browser was asked to show the page.
    static bool showPreviewForURL(const QUrl &url);
    static bool isWebURL(const QUrl &url);
};
