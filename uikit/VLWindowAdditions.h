#pragma once

#include <QRectF>
#include <QString>

#include <functional>

class QObject;
class QWidget;

// Window and view helpers of the kit: a window's active state and the
// changes of it, which widget has the keyboard, and rectangles in device
// pixels. Qt has one active window where the platform had a key and a main
// window, so a window is main and key while it is the active window. Main
// thread only.

bool isMainAndKeyWindow(const QWidget *window);

// Calls handler whenever the window becomes or stops being active, until
// unregistered or until the view goes away.
void registerForMainAndKeyStateNotificationsForWindow(QWidget *view, QWidget *window, std::function<void()> handler);
void unregisterForMainAndKeyStateNotificationsForWindow(QWidget *view, QWidget *window);

// The window's keyboard focus is in the field (a line edit edits its own text).
bool textFieldIsFirstResponder(const QWidget *window, const QWidget *field);
// The window's keyboard focus is in a one-line text field.
bool isFirstResponderFieldEditor(const QWidget *window);

// Rectangles of the view in device pixels.
QRectF pixelRectForPointRect(const QWidget *view, const QRectF &rect);
QRectF pixelBounds(const QWidget *view);
QRectF pixelFrame(const QWidget *view);
QRectF pixelVisibleRect(const QWidget *view);

// "(x, y, width, height)", each truncated towards zero.
QString VLRectDescription(const QRectF &rect);
