#pragma once

#include <QString>
#include <QStringList>

#include <optional>

class TSResource;

// The names a file handed over by a caller is shown with: the path below the
// work tree or below a folder named like one side of a comparison, and the
// expression a debugger encodes in the names of the files it hands over.
namespace TSInvocationPaths {

inline const QStringList RelativePathFolderNames
    = {QStringLiteral("left"), QStringLiteral("right"), QStringLiteral("output"), QStringLiteral("before"),
       QStringLiteral("after")};
inline const QString DebuggerDisplayNameFormat = QStringLiteral("%1 ➙ %2");

// The path below the work tree, else below the first folder named like
// one side of a comparison; nothing when neither gives one.
std::optional<QString> relativePathOfPath(const QString &path, const QString &workTree);
// The path and the file name a side is shown with.
void setRelativePath(TSResource &resource, const QString &relativePath);
// The name a debugger gives a file it hands over: the Base64 of the
// expression, "#" and the other side's text, then "@" and a counter;
// empty when the file name is not of that form.
QString debuggerDisplayNameForPath(const QString &path);

} // namespace TSInvocationPaths
