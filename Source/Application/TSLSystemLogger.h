#pragma once

#include <QString>

// The application's one logger: every Qt message goes to the system log under
// the bundle identifier with the category in the text; errors carry the
// source file, function and line. Installed once, before launch completes;
// any thread may log after that.
namespace TSLSystemLogger {

inline const QString Category = QStringLiteral("General");

void install(const QString &subsystem, const QString &category = Category);

} // namespace TSLSystemLogger
