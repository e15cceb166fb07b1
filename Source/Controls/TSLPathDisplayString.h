#pragma once

#include <QString>
#include <QUrl>

// Paths as the interface shows them: never raw, but a chain of names with the
// home folder as "~", joined by a narrow angle-bracket ornament with no-break
// spaces so that no name wraps. Pure functions; any thread.

// U+202F ❭ U+202F.
QString TSLPathSeparatorDisplayString();
// A null string for a path shorter than two characters ("/" included): callers show nothing then.
QString TSLPathDisplayStringForPath(const QString &path);
// The display string of the URL's path.
QString TSLPathDisplayString(const QUrl &url);
