#pragma once

#include <QString>

// The find string that every find field of the application shares. It lives
// in this process only: other programs' find strings are not reachable on
// this desktop, and search terms never go to the X11 clipboard or selection.
// Any thread.

// The last string written, or a null string before the first.
QString stringFromFindPasteboard();
void updateFindPasteboardWithString(const QString &string);
