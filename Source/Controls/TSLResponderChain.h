#pragma once

class QWidget;

// Whether the window draws as the active one: the application is active and
// the window is its main window (Qt's active window; for a document window
// that is a tab, the selected tab of the active group). Main thread only.
bool shouldRenderAsActive(const QWidget *window);
