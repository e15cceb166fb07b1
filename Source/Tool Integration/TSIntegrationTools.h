#pragma once

#include <QSet>
#include <QString>
#include <QStringList>

// The outside tools the integration window knows on this system, how each
// one's state is found and what a check's answer makes of it. Reentrant.
namespace TSIntegrationTools {

enum class Mark { Installed, Outdated, MissingSystemRequirements, Uninstalled };

// The tools the window lists, in its order.
QStringList windowTools();
// The tools checked by a script of their own, in the order they are started.
QStringList scriptCheckedTools();
QString prettyNameForTool(const QString &tool);
// The tools that work without tsdiff on the search path.
const QSet<QString> &scriptsNotNeedingTSDiff();

// What a check script's exit status says of a tool other than "tsdiff":
// 0 installed, 210 outdated, 209 missing system requirements, anything
// else (a failed launch included) uninstalled; a tool that needs tsdiff
// counts as uninstalled while tsdiff is not installed.
Mark markForCheckStatus(const QString &tool, int status, bool tsdiffInstalled);
// The check of "tsdiff": 0 installed; 2 (broken link) and 210 (another
// tsdiff) outdated; anything else uninstalled.
Mark markForTSDiffCheckStatus(int status);

} // namespace TSIntegrationTools
