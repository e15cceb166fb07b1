#pragma once

#include <QString>

// Where the integration finds its own files: the scripts of
// "Integration/scripts" among the application's data, this application's
// tsdiff, and the link that puts it on the user's search path. Reentrant
// once the application object exists.
namespace TSIntegrationPaths {

QString defaultScriptsFolder();
// The tsdiff beside the application's program.
QString applicationToolPath();
// ~/.local/bin, and the link in it.
QString linkFolder();
QString linkPath();
// The path of a script of the folder, empty when it has none.
QString scriptPath(const QString &scriptsFolder, const QString &name);

} // namespace TSIntegrationPaths
